// The tables and views of a PostgreSQL database as the translator needs
// them: the server's spelling of a name (names are matched
// case-insensitively, as SQL Server matches them), the columns in order
// with their SQL Server types. A column made through the gateway carries
// its declared SQL Server type as the column's comment ("varchar(40)"), one
// of the host schema its name as declared and the type ("NAZWA
// varchar(40)"), so tinyint, bit, datetime and the host's user types read
// back as they were declared; other columns get the type their server type
// denotes. Read once per table, kept until the schema changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/sql/engine/schema_cache.hpp"
#include "host/sql/pg/pg_connection.hpp"

namespace travex::host::sql {

// The SQL Server type a server type such as "character varying(40)" or
// "timestamp(3) without time zone" stands for.
SqlType sqlTypeOfServerType(std::string_view formatted);

class PgSchema {
 public:
  explicit PgSchema(PgConnection& conn) : conn_(conn) {}
  // nullptr when no table or view of the current schema has that name.
  const TableInfo* table(std::string_view name);
  void invalidate() {
    tables_.clear();
    shown_.clear();
  }
  // The server's spelling of a constraint of table (of any table of the
  // current schema when table is empty), or of an index of table; empty
  // when there is none. Names are matched case-insensitively.
  std::string constraintName(std::string_view table, std::string_view name);
  std::string indexName(std::string_view table, std::string_view name);
  // A column's name as declared (the host schema keeps names in lower case
  // on the server); the server's name when the comment has none.
  const std::string& shownName(const TableInfo& table, std::size_t column) const;

 private:
  PgConnection& conn_;
  std::unordered_map<std::string, std::unique_ptr<TableInfo>> tables_;
  std::unordered_map<const TableInfo*, std::vector<std::string>> shown_;
};

}  // namespace travex::host::sql
