// A translated statement's values as parameters: the statement's text with
// $1, $2 ... in place of the literals the translator wrote for the values
// of the T-SQL text, and those values. Statements that differ only in their
// values share one text, which the server then parses and plans once (a
// prepared statement) instead of once per row.
//
// Only literals whose meaning cannot change are taken: a quoted text after
// an operator, '(' or ',' (a parameter of unknown type takes the type the
// context gives it, as an untyped literal does), and a parenthesised number
// "(12)" or "(1.50)" after one of those, as a parameter cast to the type the
// server gives the number itself (integer, bigint, numeric). Texts after a
// type name (timestamp '...'), after U& or E, numbers anywhere else (type
// modifiers, ORDER BY positions, LIMIT) stay as written. A text holding a
// comment, a dollar sign or parameters already is left alone, and so is
// any statement but SELECT, INSERT, UPDATE and DELETE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/sql/pg/pg_connection.hpp"

namespace travex::host::sql {

struct PgShape {
  std::string text;  // with $1, $2 ...
  PgParams params;
};

// nullopt when the statement is left as written (see above) or has no
// literal to take.
std::optional<PgShape> pgShapeOf(std::string_view sql);

}  // namespace travex::host::sql
