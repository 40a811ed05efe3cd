// The column catalogue behind the view INFORMACJE_KOLUMNY: one row per
// column of every user table, with the SQL Server system type code of the
// column's declared type. Kept in a table of its own so that a one-column
// question is an index lookup, not a scan of every table's metadata.
//
// INFORMACJE_KOLUMNY(name, Expr1, expr2, xtype, colid, typ): column name,
// table name, ordering key, SQL Server type code, 1-based position, declared
// type. expr2 counts positions from the end (the last column is 1), so
// "order by expr2 desc" gives the declaration order. Tables whose names begin
// with "sqlite_" or "TRAVEX_" (the engine's and the host's internal ones,
// this catalogue's TRAVEX_KOLUMNY among them) are not described.
#pragma once

#include <string>
#include <string_view>

#include "host/sql/engine/sql_type.hpp"  // sqlServerTypeCode, the code of the xtype column
#include "module/frame/status.hpp"

struct sqlite3;

namespace travex::host::sql {

// Creates the catalogue table and the INFORMACJE_KOLUMNY view when missing.
Status ensureColumnCatalog(sqlite3* db);

// Rebuilds the catalogue rows of one table from the engine's schema (none
// when the table no longer exists), or of every table when table is empty.
// Runs inside the caller's transaction, if any, so DDL rolled back takes its
// catalogue rows with it.
Status refreshColumnCatalog(sqlite3* db, std::string_view table);

}  // namespace travex::host::sql
