/*
 * Looks up tables, views, constraints and indexes in the PostgreSQL catalogue and describes
 * columns with SQL Server types. table() is the cached path: one query yields the columns, whose
 * type comes from the column's comment when that parses and otherwise from the server's type name
 * through sqlTypeOfServerType(). The declared spellings go to a second map, which shownName()
 * reads. Both maps are emptied together by invalidate(), which also destroys the TableInfo objects
 * handed out before. constraintName() and indexName() ask the server on each call.
 */
#include "host/sql/pg/pg_schema.hpp"

#include <algorithm>
#include <cstdlib>

namespace travex::host::sql {
namespace {

bool starts(std::string_view s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// "(40)" after a type name, or -1.
int firstArgument(std::string_view s) {
  const std::size_t open = s.find('(');
  if (open == std::string_view::npos) return -1;
  return std::atoi(std::string(s.substr(open + 1)).c_str());
}

}  // namespace

// The order of the tests matters: "character varying" also begins with "character", and
// "timestamp" with "time", so the longer prefix comes first. "character varying(40)" gives
// varchar(40), the same without a length varchar(max), and a bare "character" char(1).
SqlType sqlTypeOfServerType(std::string_view f) {
  if (starts(f, "character varying")) {
    const int n = firstArgument(f);
    return parseSqlType(n > 0 ? "varchar(" + std::to_string(n) + ")" : std::string("varchar(max)"));
  }
  if (starts(f, "character"))
    return parseSqlType("char(" + std::to_string(std::max(1, firstArgument(f))) + ")");
  if (f == "text") return parseSqlType("varchar(max)");
  if (starts(f, "timestamp")) return parseSqlType("datetime");
  if (starts(f, "time")) return parseSqlType("time");
  if (f == "double precision") return parseSqlType("float");
  if (f == "bytea") return parseSqlType("varbinary(max)");
  if (f == "uuid") return parseSqlType("uniqueidentifier");
  if (f == "boolean") return parseSqlType("bit");
  if (f == "integer") return parseSqlType("int");
  return parseSqlType(f);  // numeric(p,s), smallint, bigint, real, date
}

// The cache owns the result, so callers must not keep the pointer past invalidate(). A successful
// query without rows is cached as a null entry, and a table created later stays unseen until then.
const TableInfo* PgSchema::table(std::string_view name) {
  const std::string key = nameKey(name);
  if (auto it = tables_.find(key); it != tables_.end()) return it->second.get();
  // The table of the first schema of the search path that has one; the
  // session's temporary tables come first, as the server resolves names.
  auto rows = conn_.exec(
      "SELECT c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), "
      "col_description(c.oid, a.attnum), a.attnotnull, c.oid "
      "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
      "WHERE upper(c.relname) = upper($1) AND c.relkind IN ('r', 'v', 'p') "
      "AND (n.nspname = ANY (current_schemas(false)) OR n.oid = pg_my_temp_schema()) "
      "ORDER BY n.oid = pg_my_temp_schema() DESC, array_position(current_schemas(false), n.nspname::text), "
      "c.relname, c.oid, a.attnum",
      {std::string(name)});
  std::unique_ptr<TableInfo> info;
  std::vector<std::string> names;
  if (rows && !rows->rows.empty()) {
    info = std::make_unique<TableInfo>();
    const std::string first = *rows->rows.front()[0];
    const std::string oid = *rows->rows.front()[6];
    info->name = first;
    info->view = *rows->rows.front()[1] == "v";
    for (const auto& r : rows->rows) {
      // Several tables can match, such as a temporary and a permanent one; the sort puts the
      // preferred one first and only its run of rows is read. The oid tells tables of the same
      // name apart.
      if (*r[0] != first || *r[6] != oid) break;
      ColumnInfo c;
      c.name = *r[2];
      std::string comment = r[4] ? *r[4] : std::string();
      std::string shown = c.name;
      // On column nazwa the comment "NAZWA varchar(40)" splits at its first blank into the shown
      // name NAZWA and the type varchar(40). A comment such as "numeric(18, 0)" stays whole,
      // because "numeric(18," is not the column's name.
      if (const std::size_t blank = comment.find(' ');
          blank != std::string::npos && sameName(comment.substr(0, blank), c.name)) {
        shown = comment.substr(0, blank);
        comment = comment.substr(blank + 1);
      }
      c.declared = comment.empty() ? *r[3] : comment;
      c.type = comment.empty() ? SqlType() : parseSqlType(comment);
      if (!c.type.known()) c.type = sqlTypeOfServerType(*r[3]);
      c.notNull = *r[5] == "t";
      info->columns.push_back(std::move(c));
      names.push_back(std::move(shown));
    }
  }
  const TableInfo* out = info.get();
  // The key is the object's address, which does not change when the unique_ptr moves into tables_
  // below.
  if (out != nullptr) shown_[out] = std::move(names);
  // Failures are not remembered: the next look-up asks again.
  if (rows) tables_[key] = std::move(info);
  return out;
}

const std::string& PgSchema::shownName(const TableInfo& table, std::size_t column) const {
  auto it = shown_.find(&table);
  if (it == shown_.end() || column >= it->second.size()) return table.columns.at(column).name;
  return it->second[column];
}

// The table name is compared exactly, so callers pass the server's spelling; only the constraint's
// name ignores case. A failed query gives the same empty result as no match.
std::string PgSchema::constraintName(std::string_view table, std::string_view name) {
  auto rows = conn_.exec(
      "SELECT k.conname FROM pg_constraint k JOIN pg_namespace n ON n.oid = k.connamespace "
      "LEFT JOIN pg_class c ON c.oid = k.conrelid WHERE n.nspname = current_schema() "
      "AND upper(k.conname) = upper($1) AND ($2 = '' OR c.relname = $2) LIMIT 1",
      {std::string(name), std::string(table)});
  if (!rows || rows->rows.empty()) return {};
  return *rows->rows[0][0];
}

std::string PgSchema::indexName(std::string_view table, std::string_view name) {
  auto rows = conn_.exec(
      "SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
      "JOIN pg_class c ON c.oid = x.indrelid JOIN pg_namespace n ON n.oid = i.relnamespace "
      "WHERE n.nspname = current_schema() AND upper(i.relname) = upper($1) AND c.relname = $2 LIMIT 1",
      {std::string(name), std::string(table)});
  if (!rows || rows->rows.empty()) return {};
  return *rows->rows[0][0];
}

}  // namespace travex::host::sql
