// The export tests' world: a host database file in a fresh temporary folder
// (the host schema, its base rows replaced by the small master data of
// data/export_fixture.sql), the real gateway, the host services on a
// scripted toolkit, attached to the test's thread, and a session in company
// 1, warehouse 1, user 1. The folder is removed afterwards unless
// TRAVEX_KEEP_TEST_DB=1.
//
// Golden files live in data/; TRAVEX_UPDATE_GOLDEN=1 rewrites them from what
// the test produced (review every change by eye before committing it).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/exchange/export_driver.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"

namespace travex::exchange::testing {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool keepFiles() {
  const char* keep = std::getenv("TRAVEX_KEEP_TEST_DB");
  return keep && std::string(keep) == "1";
}

// Compares bytes with data/<name>; with TRAVEX_UPDATE_GOLDEN=1 writes them
// there instead. A difference is reported at its first differing line.
inline void expectGolden(const std::string& actual, const std::string& name) {
  const std::string path = std::string(TRAVEX_TEST_DATA) + "/" + name;
  const char* update = std::getenv("TRAVEX_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
    std::printf("golden file rewritten: %s\n", path.c_str());
    return;
  }
  const std::string expected = readFile(path);
  if (expected == actual) return;
  std::istringstream a(actual), e(expected);
  std::string la, le;
  int line = 0;
  while (true) {
    ++line;
    const bool ha = static_cast<bool>(std::getline(a, la));
    const bool he = static_cast<bool>(std::getline(e, le));
    if (!ha && !he) break;
    if (!ha || !he || la != le) {
      ADD_FAILURE() << name << " differs at line " << line << ":\n  expected: " << (he ? le : "<end>")
                    << "\n  actual:   " << (ha ? la : "<end>")
                    << "\n(TRAVEX_UPDATE_GOLDEN=1 rewrites the golden file)";
      return;
    }
  }
  ADD_FAILURE() << name << " differs (line ends?)";
}

// The real gateway with faults injected on demand: statements that a rule
// picks fail with a server-style text, or their results end early. Every
// statement is recorded.
class FaultyGateway : public SqlGateway {
 public:
  explicit FaultyGateway(SqlGateway& real) : real_(real) {}

  std::function<bool(std::string_view)> failWhen;
  std::function<bool(std::string_view)> truncateWhen;
  std::size_t truncateAfter = 0;
  std::vector<std::string> statements;

  Result<std::unique_ptr<SqlCursor>> query(std::string_view tsql) override {
    statements.emplace_back(tsql);
    if (failWhen && failWhen(tsql)) return Status::error("Injected failure of: " + std::string(tsql), 208);
    auto result = real_.query(tsql);
    if (!result || !truncateWhen || !truncateWhen(tsql)) return result;
    return std::unique_ptr<SqlCursor>(std::make_unique<Short>(std::move(*result), truncateAfter));
  }
  Status execute(std::string_view tsql) override {
    statements.emplace_back(tsql);
    if (failWhen && failWhen(tsql)) return Status::error("Injected failure of: " + std::string(tsql), 208);
    return real_.execute(tsql);
  }
  Status begin(TransactionKind kind) override {
    statements.emplace_back("<begin>");
    return real_.begin(kind);
  }
  Status commit() override {
    statements.emplace_back("<commit>");
    return real_.commit();
  }
  Status rollback() override {
    statements.emplace_back("<rollback>");
    return real_.rollback();
  }
  bool inTransaction() const override { return real_.inTransaction(); }

 private:
  class Short : public SqlCursor {
   public:
    Short(std::unique_ptr<SqlCursor> inner, std::size_t rows) : inner_(std::move(inner)), left_(rows) {}
    const std::vector<std::string>& columnNames() const override { return inner_->columnNames(); }
    bool next(SqlRow& row) override { return left_-- > 0 && inner_->next(row); }
    const Status& status() const override { return inner_->status(); }

   private:
    std::unique_ptr<SqlCursor> inner_;
    std::size_t left_;
  };
  SqlGateway& real_;
};

// A host database filled from a fixture's SQL in a fresh temporary folder,
// the real gateway behind a FaultyGateway, the host services on a scripted
// toolkit attached to the test's thread, a session in company 1 and
// warehouse 1; everything removed afterwards (unless TRAVEX_KEEP_TEST_DB=1).
class FixtureDatabaseTest : public ::testing::Test {
 protected:
  struct FixtureFiles {
    const char* folderPrefix;         // of the temporary folder
    const char* databaseName;         // the file in it
    const char* ownerDatabase;        // the database name of GLO_OWNERNAME
    std::vector<const char*> tables;  // emptied of the base rows first
    const char* sqlFile;              // in TRAVEX_TEST_DATA
  };

  void openFixture(const FixtureFiles& files) {
    ownerDatabase_ = files.ownerDatabase;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(files.folderPrefix) + "_XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    dbPath_ = dir_ + "/" + files.databaseName;
    auto opened = host::SqliteGateway::open(dbPath_);
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    db_ = std::move(*opened);
    host::db::registerHostObjects(*db_);
    ASSERT_TRUE(host::db::createHostDatabase(*db_).isOk());
    for (const char* table : files.tables) {
      ASSERT_TRUE(db_->executeNative(std::string("DELETE FROM ") + table).isOk()) << table;
    }
    Status filled = db_->executeNative(readFile(std::string(TRAVEX_TEST_DATA) + "/" + files.sqlFile));
    ASSERT_TRUE(filled.isOk()) << filled.message();
    gateway_ = std::make_unique<FaultyGateway>(*db_);
    attach({});
    // The stop code is the thread's, and outlives a test.
    stopCode() = kRunning;
  }

  void TearDown() override {
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
    toolkit_.reset();
    gateway_.reset();
    db_.reset();
    std::error_code ignored;
    if (!keepFiles()) std::filesystem::remove_all(dir_, ignored);
  }

  // A fresh toolkit with this script, and host services on it; the session
  // of the user.
  void attach(const std::vector<std::string>& scriptLines, double user = 1) {
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
    std::string text;
    for (const std::string& line : scriptLines) text += line + "\n";
    toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(text));
    services_ = std::make_unique<host::HostServices>(*gateway_, *toolkit_);
    attachHost(services_.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = user;
    s.GLO_OWNERNAME = "sqlite," + ownerDatabase_ + "," + dbPath_;
    s.GLO_CUTEMP = dir_;
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string transcript() const { return toolkit_->transcriptText(); }

  std::string dir_;
  std::string dbPath_;
  std::string ownerDatabase_;
  std::unique_ptr<host::SqliteGateway> db_;
  std::unique_ptr<FaultyGateway> gateway_;
  std::unique_ptr<host::ScriptedToolkit> toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

class ExportFixture : public FixtureDatabaseTest {
 protected:
  void SetUp() override {
    openFixture({"travex_export",
                 "fixture.db",
                 "KRONVA_TEST",
                 {std::begin(kFixtureTables), std::end(kFixtureTables)},
                 "export_fixture.sql"});
  }

  // Marks objects of a usage for user 1, as a browser does.
  void mark(int usage, const std::vector<int>& ids) {
    for (int id : ids) {
      ASSERT_TRUE(db_->executeNative("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (" +
                                     std::to_string(id) + ", " + std::to_string(usage) + ", 1)")
                      .isOk());
    }
  }

  static ExportTimestamp fixedClock() { return ExportTimestamp{2024, 3, 7, 9, 5}; }

  ExportResult exportFile(const ExportOptions& options, const std::string& name = "export.txt") {
    ExportRequest request;
    request.options = options;
    request.fileName = path(name);
    request.scope = sessionScope();
    request.clock = fixedClock;
    return runMasterDataExport(request);
  }

  std::string fileText(const std::string& name = "export.txt") const { return readFile(path(name)); }

  // Every table the fixture fills (the base rows of a new database go).
  static constexpr const char* kFixtureTables[] = {
      "ZAZNACZONE",
      "FIRMA",
      "KRAJE",
      "ADRESY_FIRMY",
      "MAGAZYN",
      "KATEGORIA_ARTYKULU",
      "JEDNOSTKA",
      "ARTYKUL",
      "PRODUKT_WARIANT",
      "DEFINICJA_PRODUKTU",
      "ZAMIENNIK",
      "KOD_KRESKOWY",
      "CENA",
      "CENA_KATEGORII",
      "CENA_ARTYKULU",
      "KLASYFIKACJA_KONTRAHENTA",
      "GRUPA_KONTRAHENTA",
      "TABELA_ODSETEK",
      "ODSETKI",
      "WALUTY",
      "KONTRAHENT",
      "KONTAKT",
      "BANKI",
      "RACHUNEK_KONTRAHENTA",
      "OSOBA_POWIAZANA",
      "CENNIK_KONTRAHENTA",
      "CENNIK_INDYWIDUALNY",
      "CENA_GRUPY",
      "STAWKA_VAT",
      "TYP_DOKUMENTU_FINANSOWEGO",
      "TYP_DOKUMENTU_HANDLOWEGO",
      "TYP_DOKUMENTU_MAGAZYNOWEGO",
      "LATA_OBROTOWE",
      "PACZKA",
      "SCHEMAT_KSIEGOWANIA",
      "DEFINICJA_DEKRETU",
      "INTER_SCHEMAT_TYPDOK",
      "TYP_DOK",
      "KATEGORIA_ARTYKULU_TREE",
  };
};

// What one table section of a file holds, read with the format's readers.
struct SectionRead {
  std::string table{};
  std::vector<std::string> columns{};
  std::string types;
  std::uint64_t declared = 0;
  std::vector<std::vector<std::string>> rows;  // values as readers store them
  bool closed = false;                         // "</HT>" seen
};

// Every table section of a file, in order (a section left open ends at the
// next structural line). Values are read whole (no 500-character cut).
inline std::vector<SectionRead> readSections(const std::string& bytes) {
  std::vector<SectionRead> out;
  ExchangeLineReader reader = ExchangeLineReader::fromBytes(bytes);
  std::string line;
  SectionRead* current = nullptr;
  while (reader.next(line)) {
    if (line.find("<HT>") != std::string::npos) {
      auto name = parseTableLine(line, reader.lineNumber());
      out.emplace_back();
      out.back().table = name ? *name : std::string("?");
      current = &out.back();
    } else if (!current) {
      continue;
    } else if (line.find("<HA>") != std::string::npos) {
      auto names = readColumnHeader(reader, line);
      if (names) current->columns = *names;
    } else if (line.find("<LT>") != std::string::npos) {
      auto flags = parseColumnTypes(line, reader.lineNumber(), current->columns.size());
      if (flags) current->types = *flags;
    } else if (line.find("<LR>") != std::string::npos) {
      auto count = parseRowCount(line, reader.lineNumber());
      if (count) current->declared = *count;
    } else if (line.find("<SL>") != std::string::npos) {
      auto values = readRowValues(reader, current->columns.size(), 1u << 20);
      EXPECT_TRUE(values.isOk()) << current->table << ": " << values.status().message();
      if (values) current->rows.push_back(*values);
    } else if (line.find("</HT>") != std::string::npos) {
      current->closed = true;
      current = nullptr;
    } else if (line.find("<HM>") != std::string::npos || line.find("</HM>") != std::string::npos) {
      current = nullptr;
    }
  }
  return out;
}

inline const SectionRead* findSection(const std::vector<SectionRead>& sections, std::string_view table) {
  for (const SectionRead& s : sections) {
    if (s.table == table) return &s;
  }
  return nullptr;
}

// The values of one column of a section, row by row.
inline std::vector<std::string> columnValues(const SectionRead& section, std::string_view column) {
  std::vector<std::string> values;
  for (std::size_t c = 0; c < section.columns.size(); ++c) {
    if (section.columns[c] != column) continue;
    for (const auto& row : section.rows) values.push_back(row[c]);
  }
  return values;
}

}  // namespace travex::exchange::testing
