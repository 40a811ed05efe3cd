// What a connection remembers between statements (SET DATEFORMAT) and the
// registered procedures and functions, shared by the gateway and the SQL
// functions it installs on the engine.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/functions/datetime.hpp"

namespace travex::host::sql {

// "dbo.X", "[dbo].[x]", "x" all give "X".
std::string routineKey(std::string_view name);

struct ConnectionState {
  // The host's connections start year-month-day.
  DateFormat dateFormat = DateFormat::Ymd;

  std::unordered_map<std::string, ProcedureFn> procedures;
  std::unordered_map<std::string, ScalarFn> scalarFunctions;
  std::unordered_map<std::string, TableFn> tableFunctions;
  SqliteGateway* gateway = nullptr;

  // A failure raised by one of the gateway's SQL functions, with the
  // server's message number, so that the statement's error carries it.
  int pendingCode = 0;
  std::string pendingMessage;

  void raise(sqlite3_context* ctx, int code, std::string message);
  // The failure of a statement on db, in the server's words.
  Status failure(sqlite3* db, int rc);
};

}  // namespace travex::host::sql
