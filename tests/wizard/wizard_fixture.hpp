// The wizard tests' world: a demo host database (kronva db init --demo) and
// a plain one, copied per test into a fresh temporary folder from templates
// made once per run; the real gateway on the demo copy (or the plain one),
// the host services on a scripted toolkit, and a session in company 1,
// warehouse 1, user 1 whose folders are the test's folder. The folder is
// removed afterwards unless TRAVEX_KEEP_TEST_DB=1.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/wizard/import_eksport_wizard.hpp"
#include "module/wizard/wizard_state.hpp"

namespace travex::wizard::testing {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string makeTempDir(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

inline bool keepFiles() {
  const char* keep = std::getenv("TRAVEX_KEEP_TEST_DB");
  return keep && std::string(keep) == "1";
}

// Template databases, made once per test binary.
struct Templates {
  std::string dir;
  std::string demo;
  std::string plain;
  std::string error;
  ~Templates() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

inline Templates& templates() {
  static Templates t = [] {
    Templates made;
    made.dir = makeTempDir("travex_wizard_templates");
    auto create = [&](const std::string& path, bool demo) {
      auto opened = host::SqliteGateway::open(path);
      if (!opened) return opened.status();
      host::db::registerHostObjects(**opened);
      if (Status s = host::db::createHostDatabase(**opened); !s) return s;
      if (demo) return host::db::fillDemoData(**opened, {.scale = 1});
      return Status::ok();
    };
    made.demo = made.dir + "/demo.db";
    made.plain = made.dir + "/plain.db";
    Status a = create(made.demo, true);
    Status b = a ? create(made.plain, false) : a;
    if (!b) made.error = b.message();
    return made;
  }();
  return t;
}

class WizardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(templates().error.empty()) << templates().error;
    dir_ = makeTempDir("travex_wizard");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::copy_file(templates().demo, path("demo.db"));
    std::filesystem::copy_file(templates().plain, path("plain.db"));
    useDatabase("demo.db");
    wizardState() = WizardState{};
    exchange::stopCode() = exchange::kRunning;
  }

  void TearDown() override {
    detach();
    db_.reset();
    std::error_code ignored;
    if (!keepFiles()) std::filesystem::remove_all(dir_, ignored);
  }

  void detach() {
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
  }

  // The database the next run works on (a file of the test's folder).
  void useDatabase(const std::string& name) {
    detach();
    db_.reset();
    auto opened = host::SqliteGateway::open(path(name));
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    db_ = std::move(*opened);
    host::db::registerHostObjects(*db_);
    dbName_ = name;
    prepare({});
  }

  // A fresh toolkit with this script and host services on it, attached.
  void prepare(const std::vector<std::string>& script) {
    detach();
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(text));
    services_ = std::make_unique<host::HostServices>(*db_, *toolkit_);
    attachHost(services_.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_OWNERNAME = "sqlite,KRONVA_" + dbName_ + "," + path(dbName_);
    s.GLO_CUTEMP = dir_;
    s.GLO_CUDOCUMENTS = dir_;
    s.GLO_LOCALPATH = dir_;
    s.GLO_PATH = dir_;
    s.GLO_PATH_INI = path("kronva.ini");
  }

  // Runs the wizard with the script; rights revoked first. The run must use
  // up the script without failing unless expectFailure.
  int run(const std::vector<std::string>& script, const WizardDrivers& drivers = defaultDrivers(),
          const std::vector<std::string>& revoked = {}) {
    prepare(script);
    for (const char* right : {"ImportEksport", "EksportDanych", "ImportDanych", "EDanePodm", "EMag"}) {
      const bool revoke = std::find(revoked.begin(), revoked.end(), right) != revoked.end();
      EXPECT_TRUE(services_->setRight(right, !revoke).isOk()) << right;
    }
    int result = runImportEksport(drivers);
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure() << "\n" << transcript();
    EXPECT_EQ(toolkit_->remaining(), 0u) << transcript();
    return result;
  }

  std::string transcript() const { return toolkit_->transcriptText(); }
  bool shown(const std::string& line) const { return transcript().find(line) != std::string::npos; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The first value of a query on the current database.
  std::string value(const std::string& sql) {
    auto cursor = db_->query(sql);
    if (!cursor) return "<" + cursor.status().message() + ">";
    SqlRow row;
    if (!(*cursor)->next(row) || row.empty()) return {};
    return row[0].value_or("");
  }

  std::string dir_;
  std::string dbName_;
  std::unique_ptr<host::SqliteGateway> db_;
  std::unique_ptr<host::ScriptedToolkit> toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

}  // namespace travex::wizard::testing
