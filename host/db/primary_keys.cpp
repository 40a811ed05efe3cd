// sp_pkeys over the engine's own key information (pragma_table_info).
#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "host/db/host_objects.hpp"

namespace travex::host::db {
namespace {

std::string columnText(sqlite3_stmt* stmt, int i) {
  const unsigned char* p = sqlite3_column_text(stmt, i);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, i)) : std::string();
}

// SQL Server names the database here; ours is the file's stem.
std::string qualifier(sqlite3* db) {
  // SQLite gives an empty name for in-memory and temporary databases, which then report "main"; a
  // file such as /data/firma.db reports "firma".
  const char* file = sqlite3_db_filename(db, "main");
  if (!file || !*file) return "main";
  return std::filesystem::path(file).stem().string();
}

// Only the table's side is upper-cased, so prefixes must be passed in upper case: "sqlite_schema"
// matches "SQLITE_", and a name shorter than the prefix never does.
bool isInternal(std::string_view table) {
  auto starts = [&](std::string_view prefix) {
    if (table.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(table[i])) != prefix[i]) return false;
    }
    return true;
  };
  return starts("SQLITE_") || starts("TRAVEX_");
}

}  // namespace

Result<ProcedureResult> primaryKeys(sqlite3* db, std::string_view table) {
  ProcedureResult result;
  result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"};
  // Internal tables answer like unknown ones: the column headings are set, but there are no rows
  // and no error.
  if (isInternal(table)) return result;

  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "SELECT s.name, p.name, p.pk FROM sqlite_schema s, pragma_table_info(s.name) p"
      " WHERE s.type = 'table' AND s.name = ?1 COLLATE NOCASE AND p.pk > 0 ORDER BY p.pk";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    return Status::error(std::string("sp_pkeys: ") + sqlite3_errmsg(db));
  }
  // The length is passed explicitly because a string_view need not end in a null byte.
  sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
  const std::string owner = "dbo";
  const std::string database = qualifier(db);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::string name = columnText(stmt, 0);
    result.rows.push_back({database, owner, name, columnText(stmt, 1),
                           std::to_string(sqlite3_column_int(stmt, 2)), "PK_" + name});
  }
  Status status =
      rc == SQLITE_DONE ? Status::ok() : Status::error(std::string("sp_pkeys: ") + sqlite3_errmsg(db));
  sqlite3_finalize(stmt);
  if (!status) return status;
  return result;
}

}  // namespace travex::host::db
