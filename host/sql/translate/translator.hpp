// The translator: one parsed T-SQL statement into SQLite text with the same
// meaning. It knows the types of the columns (from the schema cache) so that
// + adds numbers and joins texts, comparisons convert as the server does,
// assigned values are converted to the column's type (dates normalised,
// varchar widths enforced), and delivered values get the server's text
// forms. String literals travel as bound parameters (inline only in DDL,
// where the engine allows no parameters); names are always quoted, so no
// text of the statement can become SQL of its own.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/schema_cache.hpp"
#include "host/sql/engine/sql_type.hpp"
#include "host/sql/parse/ast.hpp"
#include "module/frame/status.hpp"

namespace travex::host::sql {

// A value bound to one parameter of an engine statement. Literals of the
// statement travel this way, so texts that differ only in their values
// share one prepared engine statement.
struct Param {
  enum class Kind { Text, Integer, Real, Blob, Null };  // Blob: text holds hex digits
  Kind kind = Kind::Text;
  std::string text;
  long long integer = 0;
  double real = 0;
  // Byte offset of the literal this value copies unchanged; npos when the
  // value was computed by the translator.
  std::size_t source = std::string::npos;
  // The value fitted a column of this many characters (-1: no limit).
  int maxLength = -1;
  bool upperAscii = false;  // the literal in upper case (uniqueidentifier)
  // A number assigned to a numeric column: it converts when the statement
  // runs, so any other number may take its place.
  bool anyNumber = false;
};

struct Translation {
  std::vector<std::string> sql;  // SQLite statements, run in order
  std::vector<Param> params;     // bound to ?1.. of sql[0]
  std::vector<SqlType> types;    // result columns of sql[0], where known
  bool returnsRows = false;
  bool cacheable = true;                   // false when the text depends on data (table functions)
  bool shapeSafe = true;                   // false when a literal's value decided the text
  bool changesSchema = false;              // DDL: caches are stale afterwards
  std::vector<std::string> refreshTables;  // catalogue rows to rebuild afterwards
};

// Evaluates a constant expression (arguments of a table function).
using Evaluator = std::function<Result<SqlValue>(const Expr&)>;

// Translates statements of one batch. Cheap to make: the executor makes one
// per batch text; the schema cache, the connection state and evaluate must
// outlive it.
class Translator {
 public:
  // text is the batch the statements were parsed from (for positions).
  Translator(sqlite3* db, SchemaCache& schema, ConnectionState& state, Evaluator evaluate,
             std::string_view text);

  // SELECT, INSERT, UPDATE, DELETE, TRUNCATE and the DDL statements.
  Result<Translation> statement(const Statement& s);
  // "SELECT CASE WHEN condition THEN 1 ELSE 0 END" for IF.
  Result<Translation> condition(const Expr& e);
  // "SELECT expression" for a call's argument.
  Result<Translation> value(const Expr& e);

 private:
  sqlite3* db_;
  SchemaCache& schema_;
  ConnectionState& state_;
  Evaluator evaluate_;
  std::string_view text_;
};

}  // namespace travex::host::sql
