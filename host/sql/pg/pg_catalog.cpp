// Both catalogues read the server's pg_class, pg_attribute and
// pg_constraint of the current schema. A comment "NAME type" (the host
// schema's) gives the declared names and type, a comment "type" (a table
// made through the gateway) the type; a column without one reads as the
// SQL Server type its server type stands for.
#include "host/sql/pg/pg_catalog.hpp"

#include <utility>

#include "host/sql/engine/sql_type.hpp"
#include "host/sql/pg/pg_translator.hpp"

namespace travex::host::sql {
namespace {

constexpr const char* kSchemaOid = "(SELECT n.oid FROM pg_namespace n WHERE n.nspname = current_schema())";

// The declared name of table c (its comment when that spells the name).
constexpr const char* kTableName =
    "CASE WHEN upper(obj_description(c.oid, 'pg_class')) = upper(c.relname) "
    "THEN obj_description(c.oid, 'pg_class') ELSE c.relname END";

// User tables of the current schema, the internal TRAVEX_ ones left out.
std::string userTables() {
  return std::string("c.relnamespace = ") + kSchemaOid +
         " AND c.relkind IN ('r', 'p') AND upper(c.relname) NOT LIKE 'TRAVEX\\_%'";
}

// The declared name of column a given its comment d.
constexpr const char* kColumnName =
    "CASE WHEN strpos(d.d, ' ') > 0 AND upper(split_part(d.d, ' ', 1)) = upper(a.attname) "
    "THEN split_part(d.d, ' ', 1) ELSE a.attname END";

// The declared type of column a given its comment d and server type f.
constexpr const char* kColumnType =
    "CASE WHEN strpos(d.d, ' ') > 0 AND upper(split_part(d.d, ' ', 1)) = upper(a.attname) "
    "THEN substr(d.d, strpos(d.d, ' ') + 1) WHEN d.d IS NOT NULL AND d.d <> '' THEN d.d "
    "WHEN d.f LIKE 'character varying(%' THEN 'varchar' || substr(d.f, 18) "
    "WHEN d.f = 'character varying' OR d.f = 'text' THEN 'varchar(max)' "
    "WHEN d.f LIKE 'character(%' THEN 'char' || substr(d.f, 10) "
    "WHEN d.f LIKE 'timestamp%' THEN 'datetime' WHEN d.f LIKE 'time%' THEN 'time' "
    "WHEN d.f = 'double precision' THEN 'float' WHEN d.f = 'bytea' THEN 'varbinary(max)' "
    "WHEN d.f = 'uuid' THEN 'uniqueidentifier' WHEN d.f = 'boolean' THEN 'bit' "
    "WHEN d.f = 'integer' THEN 'int' ELSE d.f END";

// The SQL Server type code of a type's base name b, as sqlServerTypeCode
// gives it.
std::string typeCodeCase() {
  static const char* const kNames[] = {"tinyint",
                                       "smallint",
                                       "int",
                                       "integer",
                                       "real",
                                       "float",
                                       "double",
                                       "double precision",
                                       "bit",
                                       "decimal",
                                       "numeric",
                                       "bigint",
                                       "money",
                                       "smallmoney",
                                       "varchar",
                                       "char",
                                       "text",
                                       "nvarchar",
                                       "sysname",
                                       "nchar",
                                       "ntext",
                                       "binary",
                                       "varbinary",
                                       "image",
                                       "uniqueidentifier",
                                       "datetime",
                                       "smalldatetime",
                                       "date",
                                       "time",
                                       "datetime2",
                                       "timestamp",
                                       "xml",
                                       "sql_variant",
                                       "t_id_typ",
                                       "t_nazwa_typ"};
  std::string out = "CASE t.b";
  for (const char* name : kNames)
    out += " WHEN " + pgLiteral(name) + " THEN " + std::to_string(sqlServerTypeCode(name));
  return out + " ELSE 0 END";
}

constexpr const char* kPkeys =
    "SELECT current_database(), t.n, "
    "CASE WHEN strpos(d.d, ' ') > 0 AND upper(split_part(d.d, ' ', 1)) = upper(a.attname) "
    "THEN split_part(d.d, ' ', 1) ELSE a.attname END, k.ord "
    "FROM pg_class c CROSS JOIN LATERAL (SELECT ";

}  // namespace

std::string pgColumnCatalogStatement() {
  const std::string positions =
      "(SELECT count(*) FROM pg_attribute b WHERE b.attrelid = c.oid AND b.attnum > 0 AND NOT b.attisdropped "
      "AND b.attnum ";
  const std::string collate = " COLLATE " + std::string(kPgCollation);
  // The comments joined, not read by obj_description per row: a question
  // about one table's column stays a few milliseconds' scan of the schema.
  return "CREATE VIEW \"informacje_kolumny\" AS SELECT CAST(k.kolumna AS text)" + collate +
         " AS \"name\", CAST(tn.tabela AS text)" + collate + " AS \"Expr1\", CAST(" + positions +
         ">= a.attnum) AS integer) AS \"expr2\", " + typeCodeCase() + " AS \"xtype\", CAST(" + positions +
         "<= a.attnum) AS integer) AS \"colid\", CAST(k.typ AS text)" + collate +
         " AS \"typ\" "
         "FROM pg_class c LEFT JOIN pg_description td ON td.objoid = c.oid "
         "AND td.classoid = 'pg_catalog.pg_class'::regclass AND td.objsubid = 0 "
         "CROSS JOIN LATERAL (SELECT CASE WHEN upper(td.description) = upper(c.relname) THEN td.description "
         "ELSE CAST(c.relname AS text) END AS tabela) tn "
         "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
         "LEFT JOIN pg_description cd ON cd.objoid = c.oid "
         "AND cd.classoid = 'pg_catalog.pg_class'::regclass AND cd.objsubid = a.attnum "
         "CROSS JOIN LATERAL (SELECT cd.description AS d, format_type(a.atttypid, a.atttypmod) AS f) d "
         "CROSS JOIN LATERAL (SELECT " +
         kColumnName + " AS kolumna, " + kColumnType +
         " AS typ) k "
         "CROSS JOIN LATERAL (SELECT regexp_replace(lower(btrim(translate(split_part(k.typ, '(', 1), '[]', "
         "''))), '^dbo\\.\\s*', '') AS b) t WHERE " +
         userTables();
}

Status ensurePgColumnCatalog(PgConnection& conn) {
  const std::string probe = std::string(
                                "SELECT current_schema() IS NULL OR EXISTS (SELECT 1 FROM pg_class c "
                                "WHERE c.relnamespace = ") +
                            kSchemaOid + " AND upper(c.relname) = 'INFORMACJE_KOLUMNY')";
  auto has = conn.exec(probe);
  if (!has) return has.status();
  // No schema in use (the search path names none that exists), or made.
  if (has->rows.empty() || has->rows[0][0] == std::string("t")) return Status::ok();
  // Inside a transaction a failure must not take the transaction with it.
  const bool nested = conn.inTransaction();
  if (nested) {
    if (Status st = conn.savepoint("travex_catalog"); !st) return st;
  }
  auto made = conn.exec(pgColumnCatalogStatement() + "; COMMENT ON VIEW \"informacje_kolumny\" IS " +
                        pgLiteral("INFORMACJE_KOLUMNY"));
  if (nested) {
    if (!made) (void)conn.rollbackToSavepoint("travex_catalog");  // the failure below is the one to report
    if (Status st = conn.releaseSavepoint("travex_catalog"); !st) return st;
  }
  if (made) return Status::ok();
  // Another connection made it meanwhile (23505, 42P07), or this one may
  // not make objects here (42501, 25006): a read of the view then finds no
  // such object, the same as on a database made without it.
  const std::string state = sqlStateOf(made.status());
  if (state == "23505" || state == "42P07" || state == "42501" || state == "25006") return Status::ok();
  return made.status();
}

Result<ProcedureResult> pgPrimaryKeys(PgConnection& conn, std::string_view table) {
  ProcedureResult result;
  result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"};
  const std::string sql = std::string(kPkeys) + kTableName +
                          " AS n) t JOIN pg_constraint p ON p.conrelid = c.oid AND p.contype = 'p' "
                          "CROSS JOIN LATERAL unnest(p.conkey) WITH ORDINALITY AS k(attnum, ord) "
                          "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
                          "CROSS JOIN LATERAL (SELECT col_description(c.oid, a.attnum) AS d) d WHERE " +
                          userTables() + " AND upper(c.relname) = upper($1) ORDER BY k.ord";
  auto rows = conn.exec(sql, {std::string(table)});
  if (!rows) return Status::error("sp_pkeys: " + serverMessageOf(rows.status()));
  for (const auto& r : rows->rows) {
    const std::string name = r[1].value_or("");
    result.rows.push_back({r[0], std::string("dbo"), name, r[2], r[3], "PK_" + name});
  }
  return result;
}

}  // namespace travex::host::sql
