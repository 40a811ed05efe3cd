// The round trip of master data between two host databases made by the
// real program: `kronva db init --demo` as the source, the export of some
// modules with `kronva export`, `kronva db init` (no demo rows) as the
// target, `kronva import` of the file. Both databases are then read by
// natural keys: every query names a row by what identifies it to a user
// (names, symbols, years, signatures), and follows each reference to the
// natural key of the row it points at, so a reference left dangling or at
// 0 in the target reads differently from the source.
//
// Company 1 and its first warehouse are exported, and company 1 and
// warehouse 1 of the target receive them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/import_test_host.hpp"

namespace travex::import::testing {

class ExchangeRoundTrip : public ::testing::Test {
 protected:
  static std::string kronva() { return std::string(TRAVEX_BINARY_DIR) + "/app/kronva"; }

  // Runs kronva with arguments; its exit code.
  int run(const std::string& args) {
    std::string cmd = kronva() + " " + args + " >>" + dir_.file("kronva.out") + " 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  std::string source() const { return dir_.file("source.db"); }
  std::string target() const { return dir_.file("target.db"); }
  std::string file() const { return dir_.file("export.txt"); }
  std::string log() const { return dir_.file("mag_import_log.txt"); }
  std::string output() const { return readBytes(dir_.file("kronva.out")); }

  // Source with demo rows, the export of modules, an empty target.
  void prepare(const std::string& modules) {
    ASSERT_EQ(run("db init " + source() + " --demo"), 0) << output();
    ASSERT_EQ(run("export --db " + source() + " --file " + file() + " --modules " + modules + temp()), 0)
        << output();
    ASSERT_EQ(run("db init " + target()), 0) << output();
  }

  int import(const std::string& options = {}) {
    return run("import --db " + target() + " --file " + file() + temp() + options);
  }
  std::string temp() const { return " --temp-dir " + dir_.path(); }

  // The host database's columns name the server collation; reading them
  // here needs only some order under that name.
  static sqlite3* openDb(const std::string& db, int flags) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, flags, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << db;
      sqlite3_close(h);
      return nullptr;
    }
    sqlite3_create_collation(h, "POLISH_CI_AS", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                               int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
                               return c != 0 ? c : n1 - n2;
                             });
    return h;
  }

  // Rows of a query on one database file, each row its values joined by
  // " | " (NULL as "NULL"), sorted.
  static std::vector<std::string> rows(const std::string& db, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* h = openDb(db, SQLITE_OPEN_READONLY);
    if (!h) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    } else {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string line;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          if (i) line += " | ";
          const unsigned char* v = sqlite3_column_text(stmt, i);
          line += v ? reinterpret_cast<const char*>(v) : "NULL";
        }
        out.push_back(line);
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    std::sort(out.begin(), out.end());
    return out;
  }

  static long count(const std::string& db, const std::string& sql) {
    auto r = rows(db, sql);
    return r.empty() ? -1 : std::atol(r[0].c_str());
  }

  // The same query on source and target must give the same rows; the
  // first difference is reported.
  void expectSame(const std::string& what, const std::string& sourceSql, const std::string& targetSql) {
    const auto a = rows(source(), sourceSql);
    const auto b = rows(target(), targetSql);
    EXPECT_FALSE(a.empty()) << what << ": the source has no rows, the comparison proves nothing";
    if (a == b) return;
    std::vector<std::string> missing, extra;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(extra));
    ADD_FAILURE() << what << ": " << a.size() << " rows in the source, " << b.size() << " in the target"
                  << (missing.empty() ? "" : "\n  missing in the target: " + missing.front())
                  << (extra.empty() ? "" : "\n  only in the target:    " + extra.front());
  }
  void expectSame(const std::string& what, const std::string& sql) { expectSame(what, sql, sql); }

  // Row counts of the tables in the target.
  std::vector<long> counts(const std::vector<std::string>& tables) {
    std::vector<long> out;
    for (const std::string& t : tables) out.push_back(count(target(), "SELECT count(*) FROM " + t));
    return out;
  }

  TempDir dir_;
};

}  // namespace travex::import::testing
