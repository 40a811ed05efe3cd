// The host's catalogue on a PostgreSQL server, built from the server's own
// catalogue and the column comments the host schema and the gateway write
// (pg_schema.hpp): the view INFORMACJE_KOLUMNY and the rows of sp_pkeys,
// the same as the SQLite database gives (column_catalog.hpp,
// host_objects.hpp).
//
// INFORMACJE_KOLUMNY(name, Expr1, expr2, xtype, colid, typ) is a view of
// the current schema over pg_class and pg_attribute, so it is never out of
// date and rolls back with the DDL that changed it: one row per column of
// every table, names as declared, colid the 1-based position among the
// columns the table still has, expr2 the position from the end, typ the
// declared SQL Server type, xtype its SQL Server type code. Tables named
// TRAVEX_... (the host's internal ones) and views are not described.
#pragma once

#include <string>
#include <string_view>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_connection.hpp"

namespace travex::host::sql {

// The statement that makes the view INFORMACJE_KOLUMNY.
std::string pgColumnCatalogStatement();

// Makes the view in the current schema when it has none (inside the
// caller's transaction, if any, in a savepoint of its own). Two connections
// making it at once race harmlessly.
Status ensurePgColumnCatalog(PgConnection& conn);

// sp_pkeys: one row per primary-key column of the table of the current
// schema, in key order (TABLE_QUALIFIER the database, TABLE_OWNER dbo,
// TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME "PK_" and the table's name);
// none when the table has no key, does not exist or is internal. The name
// is matched case-insensitively and travels as a value.
Result<ProcedureResult> pgPrimaryKeys(PgConnection& conn, std::string_view table);

}  // namespace travex::host::sql
