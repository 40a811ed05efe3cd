// The dialect layer's second target: one parsed T-SQL statement into
// PostgreSQL SQL with SQL Server's meaning. The same syntax tree and the
// same SQL Server types as the SQLite target (parse/ast.hpp,
// engine/sql_type.hpp); what differs is the text made from them:
// - names are resolved case-insensitively against the server's catalogue
//   and always quoted, so no text of the statement becomes SQL of its own;
//   literals are quoted by the one literal helper;
// - + joins texts with || (NULL stays NULL) and adds numbers, as the types
//   of its operands decide; ISNULL is COALESCE in the first argument's type;
// - texts compare under the collation of the host's text columns
//   (Polish_CI_AS: an ICU collation at secondary strength, case-insensitive
//   and accent-sensitive) with trailing blanks cut off both sides (rtrim),
//   which is how SQL Server compares them: the collation cannot ignore
//   them. A column equal to a literal keeps the column's index (a range of
//   the literal's prefix, then rtrim); other comparisons of a text column
//   (<, joins, IN, GROUP BY) cut it with rtrim and use no plain index on
//   it; unique constraints and unique indexes on texts are on rtrim() of
//   the column, so 'a' and 'a ' are one key;
// - LIKE runs as ILIKE under a deterministic collation (PostgreSQL has no
//   LIKE under a nondeterministic one), a pattern with [...] classes as a
//   regular expression;
// - date literals are read on the client under the connection's
//   DATEFORMAT and reach the server in the one ISO form;
// - numeric(18,0) stays numeric: 18-digit ids never pass through a double.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/sql_type.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/parse/ast.hpp"
#include "host/sql/pg/pg_schema.hpp"
#include "module/frame/status.hpp"

namespace travex::host::sql {

// The collation of text columns made through the gateway.
inline constexpr std::string_view kPgCollation = "\"public\".\"polish_ci_as\"";

// A registered scalar function of a column in the select list: run on the
// client for every row, with the values of its arguments, which the query
// returns in columns after the shown ones.
struct PgRowCall {
  ScalarFn fn;
  std::size_t column = 0;         // the shown column it fills
  std::vector<std::size_t> args;  // its arguments' columns
};

struct PgTranslation {
  std::vector<std::string> sql;  // run in order; the rows come from the last
  std::vector<SqlType> types;    // result columns, where known
  std::vector<std::string> columns;
  bool returnsRows = false;
  bool changesSchema = false;
  std::vector<PgRowCall> rowCalls;
  std::size_t shown = 0;  // with row calls: the columns the caller sees
  std::string grows;      // the table (quoted) an INSERT adds rows to
};

// Evaluates a constant expression on the server (arguments of a routine).
using PgEvaluator = std::function<Result<SqlValue>(const Expr&)>;

// The state of the connection (DATEFORMAT, the registered routines) is the
// same structure the SQLite target reads. Registered scalar and table
// functions run on the client: their arguments are constants, evaluated
// first and the results put into the statement as values. One exception: a
// scalar function that makes a whole item of the select list of a plain
// query (one SELECT, no DISTINCT, not ordered by that item) may take columns;
// it then runs once per row on the rows the server returns (rowCalls).
class PgTranslator {
 public:
  // text: the batch the statement was parsed from (for positions); every
  // argument outlives the translator.
  PgTranslator(PgSchema& schema, ConnectionState& state, SqlGateway& gateway, PgEvaluator evaluate,
               std::string_view text)
      : schema_(schema), state_(state), gateway_(gateway), evaluate_(std::move(evaluate)), text_(text) {}

  Result<PgTranslation> statement(const Statement& s);
  // "SELECT CASE WHEN condition THEN 1 ELSE 0 END" for IF.
  Result<PgTranslation> condition(const Expr& e);
  // "SELECT expression" for a call's argument.
  Result<PgTranslation> value(const Expr& e);

 private:
  PgSchema& schema_;
  ConnectionState& state_;
  SqlGateway& gateway_;
  PgEvaluator evaluate_;
  std::string_view text_;
};

// A text as a PostgreSQL string literal ('it''s'); the one way a value
// enters statement text.
std::string pgLiteral(std::string_view text);
// A name as a PostgreSQL quoted identifier.
std::string pgIdentifier(std::string_view name);

}  // namespace travex::host::sql
