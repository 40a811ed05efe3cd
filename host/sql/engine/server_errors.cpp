/*
 * Rewrites SQLite failures as SQL Server messages with their numbers. engineMessage() tries known
 * message prefixes one after another, cuts the object or column names out of the remainder and
 * builds the new text around them. The result code is consulted only after these tests, and a
 * message that nothing matches is passed on unchanged under kEngine.
 */
#include "host/sql/engine/server_errors.hpp"

#include <string>
#include <utility>

namespace travex::host::sql {
namespace {

// Leaves s untouched when the prefix does not match, so a chain of calls can test the same view.
// On a match s holds just what follows the prefix.
bool take(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// "T.c" -> table T, column c.
void splitQualified(std::string_view s, std::string& table, std::string& column) {
  // The first dot divides. Without one the whole text is the column, and table keeps what it held
  // before.
  const std::size_t dot = s.find('.');
  if (dot == std::string_view::npos) {
    column = std::string(s);
    return;
  }
  table = std::string(s.substr(0, dot));
  column = std::string(s.substr(dot + 1));
}

}  // namespace

Status serverError(int code, std::string message) { return Status::error(std::move(message), code); }

Status engineMessage(std::string_view m, int rc) {
  std::string_view s = m;
  if (take(s, "no such table: ")) {
    // Only the main prefix is dropped: main.T is reported as T, while temp.T keeps its qualifier.
    if (const std::size_t dot = s.find('.'); dot != std::string_view::npos && s.substr(0, dot) == "main") {
      s.remove_prefix(dot + 1);
    }
    return serverError(kInvalidObject, "Invalid object name '" + std::string(s) + "'.");
  }
  if (take(s, "no such column: ")) {
    // A dot means that the name was written with a qualifier, for which the server has a message
    // of its own.
    if (s.find('.') != std::string_view::npos) {
      return serverError(kUnbound,
                         "The multi-part identifier \"" + std::string(s) + "\" could not be bound.");
    }
    return serverError(kInvalidColumn, "Invalid column name '" + std::string(s) + "'.");
  }
  if (take(s, "no such function: ")) {
    return serverError(kUnknownFunction,
                       "'" + std::string(s) + "' is not a recognized built-in function name.");
  }
  if (take(s, "UNIQUE constraint failed: ") || take(s, "PRIMARY KEY constraint failed: ")) {
    std::string table;
    std::string columns;
    splitQualified(s, table, columns);
    std::string list;
    std::string_view rest = s;
    // Strips the table from each item of the list: for "T.a, T.b" the table is T and the loop
    // builds "a, b". The last item has no comma after it and ends the loop.
    while (!rest.empty()) {
      const std::size_t comma = rest.find(", ");
      std::string_view item = rest.substr(0, comma);
      if (const std::size_t dot = item.find('.'); dot != std::string_view::npos) item.remove_prefix(dot + 1);
      if (!list.empty()) list += ", ";
      list += item;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 2);
    }
    return serverError(kDuplicateKey,
                       "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object 'dbo." +
                           table + "'. The duplicate key is on (" + list + ").");
  }
  if (take(s, "CHECK constraint failed: ")) {
    return serverError(kConstraintConflict,
                       "The statement conflicted with the CHECK constraint \"" + std::string(s) + "\".");
  }
  if (m == "FOREIGN KEY constraint failed") {
    return serverError(kConstraintConflict, "The statement conflicted with a FOREIGN KEY constraint.");
  }
  if (take(s, "NOT NULL constraint failed: ")) {
    std::string table;
    std::string column;
    splitQualified(s, table, column);
    return serverError(kNotNull, "Cannot insert the value NULL into column '" + column + "', table 'dbo." +
                                     table + "'; column does not allow nulls.");
  }
  if (take(s, "table ") || take(s, "index ") || take(s, "view ")) {
    const std::size_t end = s.find(" already exists");
    if (end != std::string_view::npos) {
      std::string name(s.substr(0, end));
      // The engine may put the name in double quotes. The size test keeps a single quote character
      // from counting as both ends.
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
      return serverError(kObjectExists, "There is already an object named '" + name + "' in the database.");
    }
  }
  // The test above may have cut "table ", "index " or "view " off s without finding a match, so
  // the tests start again from the full message.
  s = m;
  if (take(s, "no such index: ")) {
    return serverError(kCannotDropIndex, "Cannot drop the index '" + std::string(s) +
                                             "', because it does not exist or you do not have permission.");
  }
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || m == "database is locked") {
    return serverError(kLockTimeout, "Lock request time out period exceeded.");
  }
  if (m == "integer overflow") return serverError(kArithmeticOverflow, "Arithmetic overflow error.");
  // Such messages carry the place in front, as in near "FROM": syntax error, so the words are
  // searched for anywhere and the whole text is kept.
  if (m.find("syntax error") != std::string_view::npos) {
    return serverError(kSyntaxError, "Incorrect syntax: " + std::string(m) + ".");
  }
  return serverError(kEngine, std::string(m));
}

// sqlite3_errmsg() describes the latest call on the connection, so this must run before another
// call is made on it.
Status engineError(sqlite3* db, int rc) { return engineMessage(sqlite3_errmsg(db), rc); }

}  // namespace travex::host::sql
