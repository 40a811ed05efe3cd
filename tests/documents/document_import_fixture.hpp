// kronva import-documents between real host database files: the runs of
// the command and what the tests read back from the target (every row of
// every table, the mapping tables left, a file rewritten in place).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/import/roundtrip_fixture.hpp"

namespace travex::documents::testing {

class DocumentImportRun : public import::testing::ExchangeRoundTrip {
 protected:
  // The documents' target-warehouse question is answered "Kontynuuj"
  // unless the options answer it.
  int importDocuments(const std::string& options) { return importInto(target(), options); }
  int importInto(const std::string& db, const std::string& options) {
    const std::string answer =
        options.find("--answer-warehouse") == std::string::npos ? " --answer-warehouse kontynuuj" : "";
    return run("import-documents --db " + db + " --file " + file() + temp() + options + answer);
  }

  // Every row of every table of the target, table by table.
  std::vector<std::string> snapshot() {
    std::vector<std::string> out;
    for (const std::string& t :
         rows(target(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")) {
      out.push_back("== " + t);
      for (const std::string& r : rows(target(), "SELECT * FROM \"" + t + "\"")) out.push_back(r);
    }
    return out;
  }

  // The mapping tables left in the database (the target unless named).
  std::vector<std::string> mappingTables(const std::string& db = {}) {
    return rows(db.empty() ? target() : db,
                "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE '%\\_TYM' ESCAPE '\\'");
  }

  void rewriteFile(const std::string& from, const std::string& to) {
    std::string bytes = import::testing::readBytes(file());
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
  }

  void exec(const std::string& db, const std::string& sql) {
    sqlite3* h = openDb(db, SQLITE_OPEN_READWRITE);
    ASSERT_NE(h, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(h);
  }
};

}  // namespace travex::documents::testing
