/*
 * Registers one scalar function that reads a single value from ARTYKUL_POLA_IE over the gateway's
 * own connection. A wrong argument count or an SQLite failure comes back as an error status, while
 * a NULL argument, an unknown kind or a missing row comes back as an empty SqlValue.
 */
#include "host/db/field_functions.hpp"

#include <sqlite3.h>

#include <string>

namespace travex::host::db {
namespace {

// Arguments are bound as values; nothing of them is pasted into SQL.
Result<SqlValue> podajPoleArtykulu(ProcedureCall& call) {
  if (call.args.size() != 3) {
    return Status::error("The function 'AP_Func_PodajPoleArtykulu' requires 3 argument(s).");
  }
  if (!call.args[0] || !call.args[1] || !call.args[2]) return SqlValue{};
  const std::string& kind = *call.args[2];
  // A column name cannot be bound as a parameter, so the kind only picks one of two literals. The
  // match is on exact text: "2" works, "02" gives NULL.
  const char* column = kind == "2" ? "NAZWA_TRANSFER" : kind == "1" ? "nazwa" : nullptr;
  if (!column) return SqlValue{};
  std::string sql = std::string("SELECT ") + column +
                    " FROM ARTYKUL_POLA_IE WHERE id_firmy = ?1 AND rtrim(nazwa) = rtrim(?2) COLLATE NOCASE";
  sqlite3* db = call.gateway->handle();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    // The message is copied before finalize, since later calls on the connection may overwrite it.
    Status st = Status::error(std::string("AP_Func_PodajPoleArtykulu: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return st;
  }
  sqlite3_bind_text(stmt, 1, call.args[0]->c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, call.args[1]->c_str(), -1, SQLITE_TRANSIENT);
  SqlValue result;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form; both must
    // be read before finalize frees the buffer.
    const unsigned char* p = sqlite3_column_text(stmt, 0);
    result = std::string(reinterpret_cast<const char*>(p),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Status st = Status::error(std::string("AP_Func_PodajPoleArtykulu: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return st;
  }
  sqlite3_finalize(stmt);
  return result;
}

}  // namespace

void registerFieldFunctions(SqliteGateway& gateway) {
  gateway.registerScalarFunction("AP_Func_PodajPoleArtykulu", podajPoleArtykulu);
}

}  // namespace travex::host::db
