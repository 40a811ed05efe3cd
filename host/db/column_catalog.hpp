// The column catalogue behind the view INFORMACJE_KOLUMNY: one row per
// column of every user table, with the SQL Server system type code of the
// column's declared type. Kept in a table of its own so that a one-column
// question is an index lookup, not a scan of every table's metadata.
#pragma once

#include <string>
#include <string_view>

#include "module/frame/status.hpp"

struct sqlite3;

namespace travex::host::db {

// Creates the catalogue table and the INFORMACJE_KOLUMNY view when missing.
Status ensureColumnCatalog(sqlite3* db);

// Rebuilds the catalogue rows of one table from the engine's schema (none
// when the table no longer exists), or of every table when table is empty.
// Runs inside the caller's transaction, if any, so DDL rolled back takes its
// catalogue rows with it.
Status refreshColumnCatalog(sqlite3* db, std::string_view table);

// SQL Server's system type number for a declared type name such as
// "numeric(18, 0)", "varchar(50)", "T_ID_TYP" (48 tinyint, 52 smallint,
// 56 int, 59 real, 61 datetime, 104 bit, 106 decimal, 108 numeric,
// 167 varchar, 173 binary, 36 uniqueidentifier, ...).
int sqlServerTypeCode(std::string_view declaredType);

}  // namespace travex::host::db
