// The content of a database file for comparing two of them: every table
// with its rows, each row as text, sorted. Opened afresh with the engine
// alone, so that it rolls back what a killed writer left behind.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace travex::testing {

inline std::string contentOf(const std::filesystem::path& db) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return "cannot open";
  }
  std::vector<std::string> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(
      h, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", -1,
      &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  std::string out;
  for (const std::string& t : tables) {
    std::vector<std::string> rows;
    const std::string sql = "SELECT * FROM \"" + t + "\"";
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      out += t + ": " + sqlite3_errmsg(h) + "\n";
      continue;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const unsigned char* v = sqlite3_column_text(s, i);
        row += (sqlite3_column_type(s, i) == SQLITE_NULL ? std::string("NULL")
                                                         : reinterpret_cast<const char*>(v));
        row += '\x1f';
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    std::sort(rows.begin(), rows.end());
    out += "[" + t + "] " + std::to_string(rows.size()) + "\n";
    for (const std::string& r : rows) out += r + "\n";
  }
  sqlite3_close(h);
  return out;
}

}  // namespace travex::testing
