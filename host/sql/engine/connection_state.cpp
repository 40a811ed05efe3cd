/*
 * Builds the lookup keys of routines and carries a server message number past SQLite, whose
 * function errors hold only text here: raise() stores the number, failure() picks it up.
 */
#include "host/sql/engine/connection_state.hpp"

#include <cctype>

#include "host/sql/engine/server_errors.hpp"

namespace travex::host::sql {

std::string routineKey(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '[' || c == ']' || c == '"') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  // Brackets and quotes are already gone, so "[dbo].[x]" is "DBO.X" by now and loses its prefix
  // too.
  if (out.rfind("DBO.", 0) == 0) out.erase(0, 4);
  return out;
}

void ConnectionState::raise(sqlite3_context* ctx, int code, std::string message) {
  pendingCode = code;
  pendingMessage = std::move(message);
  sqlite3_result_error(ctx, pendingMessage.c_str(), static_cast<int>(pendingMessage.size()));
}

Status ConnectionState::failure(sqlite3* db, int rc) {
  const char* message = sqlite3_errmsg(db);
  // The texts must match, so a number left by an earlier failure is not attached to another error.
  if (pendingCode != 0 && pendingMessage == message) {
    Status s = serverError(pendingCode, pendingMessage);
    pendingCode = 0;
    pendingMessage.clear();
    return s;
  }
  pendingCode = 0;
  pendingMessage.clear();
  return engineMessage(message, rc);
}

}  // namespace travex::host::sql
