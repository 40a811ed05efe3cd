// The engine functions the translation calls (tsql_*), which carry SQL
// Server's meaning where the engine's own functions differ: conversions with
// the server's rules and errors, text functions counting characters and
// ignoring case as Polish_CI_AS does, datetime arithmetic, LIKE with the
// server's patterns, and the bridge to the registered scalar functions.
#pragma once

#include <sqlite3.h>

#include <span>
#include <string>

#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/sql_type.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::sql {

// Installs every function on the connection; state outlives it.
int registerFunctions(sqlite3* db, ConnectionState* state);

// Pieces shared by the function files.
namespace fn {

ConnectionState& state(sqlite3_context* ctx);
void raise(sqlite3_context* ctx, int code, const std::string& message);
std::string text(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const std::string& s);
// The value as SQL Server's text form under a type (Unknown: as it is held).
std::string asText(sqlite3_value* v, const SqlType& type);

// One engine function of a family: its name, number of arguments and
// whether the engine may take equal arguments to give equal results.
struct FunctionDef {
  const char* name;
  int args;
  void (*f)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic = true;
};
// Installs defs with state as their user data; stops at the first failure.
int registerAll(sqlite3* db, ConnectionState* state, std::span<const FunctionDef> defs);

int registerConversions(sqlite3* db, ConnectionState* state);
int registerTextFunctions(sqlite3* db, ConnectionState* state);
int registerDateFunctions(sqlite3* db, ConnectionState* state);
int registerOtherFunctions(sqlite3* db, ConnectionState* state);

}  // namespace fn
}  // namespace travex::host::sql
