// SQL literals from values of an exchange file: the one way such a value
// enters SQL text. The column-type line of a section says, per column,
// how: "1" quotes the value as text, "0" writes it as a number.
//
//   text   ("1"): an apostrophe, the value with every apostrophe doubled, an
//                 apostrophe.
//   number ("0"): the whole trimmed value must be one number: an optional
//                 sign, digits with at most one decimal point (at least one
//                 digit), an optional exponent ("e"/"E", optional sign,
//                 digits). It is written in plain decimal form with its own
//                 digits, never through a floating-point value, so an
//                 18-digit identifier is written exactly: "+" is dropped,
//                 leading zeros of the whole part go, an exponent is applied
//                 by moving the decimal point ("1e5" -> "100000",
//                 "12.50" stays "12.50", ".5" -> "0.5").
//                 A binary value, "0x" followed by hex digits, passes as it
//                 stands. Anything else ("abc", "12abc", "5 OR 1=1") is not
//                 a number and is left out.
//   either:       the text "brak" (trimmed) is an absent value and is left
//                 out; so is an empty value of a number column.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "module/kernel/sql_text.hpp"

namespace travex::import {

inline constexpr char kNumberFlag = '0';
inline constexpr char kTextFlag = '1';

enum class LiteralOutcome {
  Ok,          // sql holds the literal
  Absent,      // "brak", or an empty number: left out silently
  NotANumber,  // a number column's value that is not one: left out, worth a log line
};

struct Literal {
  LiteralOutcome outcome = LiteralOutcome::Absent;
  Sql sql;
  bool ok() const { return outcome == LiteralOutcome::Ok; }
};

// The literal of a file value for the column-type flag ("0" number, any
// other flag text).
Literal sqlLiteral(std::string_view value, char flag);

// The literal, or "NULL" when the value is absent or not a number: for a
// rule's own statements, which must never store the word "brak".
Sql literalOrNull(std::string_view value, char flag);

// A text literal of any text, apostrophes doubled ("brak" included): for
// names and constants that a statement compares as text.
Sql textLiteral(std::string_view text);

// The plain decimal form of a number as described above; nullopt when the
// trimmed input is not exactly one number. Binary values are not numbers here.
std::optional<std::string> plainNumber(std::string_view input);
// The same as a number literal.
std::optional<Sql> numberLiteral(std::string_view text);

// The plain decimal form as an identifier; "0" when the text is not a number.
SqlId plainId(std::string_view text);

// An identifier from its plain decimal form: a whole number ("12.0" from a
// numeric column is 12, "-0" is 0); "0" when the text is not a number.
SqlId idFromNumber(std::string_view text);

// "0x" followed by hex digits only.
bool isBinaryLiteral(std::string_view input);

// "brak" after trimming.
bool isAbsentValue(std::string_view value);

}  // namespace travex::import
