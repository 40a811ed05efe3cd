// The rows of a SQLite host database copied into a server database with the
// host schema, table by table, so that both engines hold the same rows:
// every table the server has too is emptied there and given the file's
// rows, values as the file's texts (the server reads them into its column
// types; blobs as bytea). Ids arrive as given: the numbering triggers move
// their sequences past them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/host/pg/pg_fixture.hpp"

namespace travex::host::pg::testing {

inline std::string pgQuotedText(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

inline std::string pgQuotedName(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out + "\"";
}

// false (with a test failure) when a table could not be copied.
inline bool copySqliteRows(const std::string& sqlitePath, PgConn& pg) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "open " << sqlitePath;
    sqlite3_close(db);
    return false;
  }
  std::vector<std::string> tables;
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                     -1, &list, nullptr);
  while (sqlite3_step(list) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
  sqlite3_finalize(list);

  std::string batch = "BEGIN;\n";
  for (const std::string& table : tables) {
    const std::string lower = pgQuotedName(table);
    if (pg.value("SELECT count(*) FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                 "current_schema()::regnamespace AND relname = " +
                 pgQuotedText(lower.substr(1, lower.size() - 2))) != "1") {
      continue;
    }
    batch += "DELETE FROM " + lower + ";\n";
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr) !=
        SQLITE_OK) {
      ADD_FAILURE() << table << ": " << sqlite3_errmsg(db);
      sqlite3_close(db);
      return false;
    }
    const int n = sqlite3_column_count(rows);
    std::string columns;
    for (int i = 0; i < n; ++i) columns += (i ? ", " : "") + pgQuotedName(sqlite3_column_name(rows, i));
    std::string values;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < n; ++i) {
        row += i ? ", " : "";
        switch (sqlite3_column_type(rows, i)) {
          case SQLITE_NULL:
            row += "NULL";
            break;
          case SQLITE_BLOB: {
            static const char* hex = "0123456789abcdef";
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(rows, i));
            std::string text = "'\\x";
            for (int b = 0; b < sqlite3_column_bytes(rows, i); ++b) {
              text += hex[bytes[b] >> 4];
              text += hex[bytes[b] & 15];
            }
            row += text + "'";
            break;
          }
          default:
            row += pgQuotedText(reinterpret_cast<const char*>(sqlite3_column_text(rows, i)));
        }
      }
      values += (values.empty() ? "(" : ",\n(") + row + ")";
    }
    sqlite3_finalize(rows);
    if (!values.empty()) batch += "INSERT INTO " + lower + " (" + columns + ") VALUES " + values + ";\n";
  }
  sqlite3_close(db);
  const std::string error = pg.tryExec(batch + "COMMIT;\n");
  if (!error.empty()) ADD_FAILURE() << "copy to the server: " << error;
  return error.empty();
}

}  // namespace travex::host::pg::testing
