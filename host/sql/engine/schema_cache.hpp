// The tables and views of the database as the translator needs them: the
// engine's spelling of a name, its columns in order with their SQL Server
// types. A temporary table of the connection comes before a table of the
// file with the same name, as the engine itself resolves the name. Read
// from the engine once per table and kept until the schema changes (DDL
// through the gateway, native SQL, a rollback), so a statement costs no
// catalogue scan.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/sql/engine/sql_type.hpp"

namespace travex::host::sql {

struct ColumnInfo {
  std::string name;
  std::string declared;
  SqlType type;
  bool notNull = false;
};

struct TableInfo {
  std::string name;  // as the engine spells it
  bool view = false;
  std::vector<ColumnInfo> columns;
  // nullptr when the table has no such column (case-insensitive).
  const ColumnInfo* column(std::string_view name) const;
};

class SchemaCache {
 public:
  explicit SchemaCache(sqlite3* db) : db_(db) {}

  // nullptr when no table or view has that name (case-insensitive).
  const TableInfo* table(std::string_view name);
  // Forgets everything; the next look-up reads the engine again.
  void invalidate();
  // Changes whenever invalidate() runs.
  unsigned long long generation() const { return generation_; }

 private:
  sqlite3* db_;
  std::unordered_map<std::string, std::unique_ptr<TableInfo>> tables_;  // null: known to be absent
  unsigned long long generation_ = 1;
};

// The table name in a catalogue text such as "[dbo].[OSOBA_POWIAZANA]",
// "dbo.X" or "X"; empty when it names another owner's object.
std::string bareObjectName(std::string_view text);

// Upper-case ASCII, for case-insensitive keys of names.
std::string nameKey(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

}  // namespace travex::host::sql
