// What a Qt window test stands on: a folder of its own, a real host
// database in it (demo data unless asked otherwise), the host services on
// the Qt toolkit attached, and a session in company 1, warehouse 1, user 1
// with every folder the test folder. The folder is removed afterwards
// unless TRAVEX_KEEP_TEST_DB is set.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "tests/host/ui/ui_driver.hpp"
#include "tests/host/ui/widget_steps.hpp"

namespace travex::test {

inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The texts of one column of a list's rows.
inline QStringList rows(host::WindowView& v, const char* name, int column = 0) {
  QStringList out;
  if (auto* t = widget<QTreeWidget>(v, name)) {
    for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(column);
  }
  return out;
}

class QtDatabaseTest : public ::testing::Test {
 protected:
  struct Database {
    std::string name = "kronva.db";
    bool demo = true;
  };

  // Call first in SetUp: the application and the test folder.
  void makeFolder(const char* prefix) {
    qtApp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir = pattern;
  }

  // A new host database in the folder, attached, with the session set.
  void openDatabase(const Database& d) {
    closeDatabase();
    auto opened = host::SqliteGateway::open(dir + "/" + d.name);
    ASSERT_TRUE(opened) << opened.status().message();
    db = std::move(*opened);
    host::db::registerHostObjects(*db);
    ASSERT_TRUE(host::db::createHostDatabase(*db));
    if (d.demo) {
      ASSERT_TRUE(host::db::fillDemoData(*db, {.scale = 1}));
    }
    services = std::make_unique<host::HostServices>(*db, toolkit);
    attachHost(services.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir;
    s.GLO_PATH_INI = dir + "/kronva.ini";
  }
  void openDatabase() { openDatabase(Database{}); }

  void closeDatabase() {
    if (hostAttached()) attachHost(nullptr);
    services.reset();
    db.reset();
  }

  void TearDown() override {
    closeDatabase();
    std::error_code ignored;
    if (!dir.empty() && !std::getenv("TRAVEX_KEEP_TEST_DB")) std::filesystem::remove_all(dir, ignored);
  }

  // The first column of the query's first row; empty when there is none.
  std::string value(const std::string& sql) {
    auto cursor = db->query(sql);
    if (!cursor) return "<" + cursor.status().message() + ">";
    SqlRow row;
    if (!(*cursor)->next(row) || row.empty()) return {};
    return row[0].value_or("");
  }

  std::string dir;
  host::QtToolkit toolkit;
  std::unique_ptr<host::SqliteGateway> db;
  std::unique_ptr<host::HostServices> services;
};

}  // namespace travex::test
