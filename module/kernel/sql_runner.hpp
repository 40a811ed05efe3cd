// The module's one door to the host database: every statement the module
// sends goes through these functions, which take only typed SQL
// (sql_text.hpp) and hand its text to the host runtime or the gateway.
// scripts/check_sql_calls.sh keeps other module code from calling the host
// runtime's or the gateway's own statement functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::sql {

// EXECSQL: runs the statement on VAX and leaves its result open for
// nextRow(); 0 or the error code (the host keeps code and text).
int execSql(const Sql& statement);
// FUNCSQL: the first value of the first row as text; empty when none. A
// failure leaves its code and text in the host runtime.
std::string funcSql(const Sql& statement);
// EXECSQL then CLOSESQL: the statement's outcome with the host's error text.
Status exec(const Sql& statement);

// Versions of tables the module keeps answers about (the import's mapping
// tables): every statement sent through these functions that may write a
// watched table moves its version on. A table the module made itself (own)
// changes only with an INSERT, UPDATE or DELETE of that table or a
// statement that is no DML, call nor SELECT (DDL); it has no triggers and
// the host's procedures do not know it. Any other table changes with any
// statement but a SELECT. The first question about a table starts watching
// it. forgetTableVersions() moves them all on (a rollback).
std::uint64_t tableVersion(std::string_view table, bool own);
void forgetTableVersions();

// The gateway's own calls, for code that reads results through a cursor.
Result<std::unique_ptr<SqlCursor>> query(SqlGateway& gateway, const Sql& statement);
Status execute(SqlGateway& gateway, const Sql& statement);
// The value of one column of the statement's first row: NULL when there is
// no row or no such column; the failure of the statement or of the read.
Result<SqlValue> firstValue(SqlGateway& gateway, const Sql& statement, std::size_t column = 0);

}  // namespace travex::sql

namespace travex {

// A failure that is passed over on purpose; `why` says why, for the reader.
inline void ignoreFailure(const Status& status, std::string_view why) {
  (void)status;
  (void)why;
}

}  // namespace travex
