// A real SQLite database file in a fresh temporary folder, removed after the
// test unless TRAVEX_KEEP_TEST_DB=1. The raw handle carries a stand-in
// POLISH_CI_AS collation (ASCII case folding, trailing blanks ignored), enough
// for the schema to be created and used without the gateway.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/db/schema.hpp"

namespace travex::host::db::testing {

// A shell command's exit code and its output (stdout and stderr together).
struct CommandRun {
  // Holds -1 when the pipe could not be opened or the command did not exit normally, for example
  // when a signal ended it.
  int exitCode;
  std::string output;
};

inline CommandRun runCommand(const std::string& command) {
  CommandRun run{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  // pclose waits for the command and returns a wait status, not the exit code; a command that
  // exits with 3 yields 3 only after WEXITSTATUS.
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Owns one folder. Declare it before the RawDb objects that use it: destructors run in reverse
// order, so the connections close before the folder is removed.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "travex_db_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real name. An
    // empty path_ records a failure and keeps the destructor from removing anything.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    const char* keep = std::getenv("TRAVEX_KEEP_TEST_DB");
    if (!path_.empty() && !(keep && std::string(keep) == "1")) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// SQLite passes lengths in bytes, and the text need not end in a zero byte. Blanks are cut first,
// so "Ab  " equals "ab"; a prefix sorts before the longer text, so "ab" against "abc" gives -1.
inline int standInPolishCompare(void*, int na, const void* a, int nb, const void* b) {
  auto* pa = static_cast<const unsigned char*>(a);
  auto* pb = static_cast<const unsigned char*>(b);
  while (na > 0 && pa[na - 1] == ' ') --na;
  while (nb > 0 && pb[nb - 1] == ' ') --nb;
  for (int i = 0; i < na && i < nb; ++i) {
    int ca = std::tolower(pa[i]), cb = std::tolower(pb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Rows of a query as text (NULL as nullopt).
using Rows = std::vector<std::vector<std::optional<std::string>>>;

class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
    // A collation belongs to one connection, so each RawDb registers it anew for statements that
    // compare or sort with it.
    sqlite3_create_collation(db_, "POLISH_CI_AS", SQLITE_UTF8, nullptr, &standInPolishCompare);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  sqlite3* get() const { return db_; }

  void exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (message ? message : "");
    }
    // The message is allocated by SQLite and must go back through sqlite3_free, which accepts
    // null.
    sqlite3_free(message);
  }

  Rows rows(const std::string& sql) {
    Rows out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      auto& row = out.emplace_back();
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* p = sqlite3_column_text(stmt, i);
        if (p) {
          // The text pointer is valid only until the next step or finalize, so the cell is copied.
          row.emplace_back(std::string(reinterpret_cast<const char*>(p)));
        } else {
          row.emplace_back(std::nullopt);
        }
      }
    }
    sqlite3_finalize(stmt);
    return out;
  }

  // First cell of the first row. No row, NULL and a query that failed to prepare come back as the
  // same empty string, so numeric callers must test for it before parsing.
  std::string value(const std::string& sql) {
    Rows r = rows(sql);
    return r.empty() || r[0].empty() || !r[0][0] ? std::string() : *r[0][0];
  }

 private:
  sqlite3* db_ = nullptr;
};

// A hash of every row of every schema table (types and bytes, in rowid
// order): equal hashes mean equal content.
inline std::uint64_t contentHash(sqlite3* db) {
  std::uint64_t hash = 1469598103934665603ull;
  // Xor followed by multiplication makes the result depend on the order of the bytes, not just on
  // which bytes occur.
  auto mix = [&](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  for (const SchemaArea& area : allSchemaAreas()) {
    for (const TableDef& table : area.tables) {
      sqlite3_stmt* stmt = nullptr;
      const std::string sql = std::string("SELECT * FROM ") + table.name + " ORDER BY rowid";
      EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
      mix(table.name, std::strlen(table.name));
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          // The type is read before the blob, because fetching the value may convert it. Mixing it
          // in keeps NULL apart from an empty text, which adds no bytes either, and the number 1
          // apart from the text '1'.
          const int type = sqlite3_column_type(stmt, i);
          mix(&type, sizeof type);
          const void* blob = sqlite3_column_blob(stmt, i);
          if (blob) mix(blob, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        }
      }
      sqlite3_finalize(stmt);
    }
  }
  return hash;
}
inline std::uint64_t contentHash(RawDb& db) { return contentHash(db.get()); }

}  // namespace travex::host::db::testing
