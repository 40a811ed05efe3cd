/*
 * Turns raw file values into SQL literals and identifiers by working on their characters, so no
 * digit is lost to rounding. plainNumber() is the core: the number literal and both identifier
 * functions go through it, and sqlLiteral() picks between absent, text, binary and number. Failure
 * is a return value here: nullopt, identifier "0" or a LiteralOutcome.
 */
#include "module/import/sql_literals.hpp"

#include "module/frame/text.hpp"

namespace travex::import {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Beyond this an exponent would make a literal of hundreds of digits that no
// numeric column holds; such a value is treated as not a number.
constexpr long kMaxExponent = 400;

// Whether s is already a number in plain decimal form: an optional minus,
// digits without a leading zero (or a single zero) and at most a point
// followed by digits. Most values of a file are, and stay as they are.
bool isPlainAlready(std::string_view s) {
  std::size_t i = s.starts_with('-') ? 1 : 0;
  const std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  const std::size_t whole = i - start;
  // "007" and ".5" are refused here and rewritten by the slower path of plainNumber(), to "7" and
  // "0.5".
  if (whole == 0 || (whole > 1 && s[start] == '0')) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  const std::size_t point = ++i;
  while (i < s.size() && isDigit(s[i])) ++i;
  // A point needs a digit after it: "5." is refused here, and the slower path turns it into "5".
  return i == s.size() && i > point;
}

}  // namespace

std::optional<std::string> plainNumber(std::string_view input) {
  const std::string_view view = text::trimView(input);
  if (isPlainAlready(view)) return std::string(view);
  const std::string_view s = view;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string whole;
  while (i < s.size() && isDigit(s[i])) whole += s[i++];
  std::string fraction;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) fraction += s[i++];
  }
  // One side of the point may be empty, but not both, so "." and "-" are not numbers.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      ++i;
    }
    std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) {
      exponent = exponent * 10 + (s[i] - '0');
      // Checked after each digit, so a long run of exponent digits stops here before it can
      // overflow the long.
      if (exponent > kMaxExponent) return std::nullopt;
      ++i;
    }
    if (i == start) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  // Leftover characters refuse the whole value: "12abc" stops at "a" and gives nullopt, not 12.
  if (i != s.size()) return std::nullopt;

  // Move the decimal point by the exponent over the digits as written.
  std::string digits = whole + fraction;
  // point is where the decimal point falls, counted in digits from the left. For "1.25e1" the
  // digits are "125" and point is 1 + 1 = 2, which gives "12.5".
  long point = static_cast<long>(whole.size()) + exponent;
  std::string intPart;
  std::string fracPart;
  // The point falls before the first digit, so zeros fill the gap: "5e-3" has point 1 - 3 = -2 and
  // becomes "0." + "00" + "5".
  if (point <= 0) {
    intPart = "0";
    fracPart = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // The point falls at or past the last digit: "1e5" has point 6 and one digit, so five zeros
    // follow.
    intPart = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    intPart = digits.substr(0, static_cast<std::size_t>(point));
    fracPart = digits.substr(static_cast<std::size_t>(point));
  }
  // Only the whole part is stripped, and one zero stays if nothing else is left; zeros ending the
  // fraction are kept as written.
  std::size_t firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

  std::string out = negative ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  return out;
}

bool isBinaryLiteral(std::string_view input) {
  const std::string_view s = text::trimView(input);
  if (s.size() < 2 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  for (std::size_t i = 2; i < s.size(); ++i) {
    if (!isHexDigit(s[i])) return false;
  }
  return true;
}

bool isAbsentValue(std::string_view value) { return text::trimView(value) == "brak"; }

Sql textLiteral(std::string_view text) { return Sql::quoted(text); }

std::optional<Sql> numberLiteral(std::string_view text) {
  std::optional<std::string> number = plainNumber(text);
  if (!number) return std::nullopt;
  return Sql::decimal(std::move(*number));
}

// Unlike idFromNumber(), this hands a fraction such as ".0" to SqlId::parse() as it stands; a
// refused parse gives "0".
SqlId plainId(std::string_view text) {
  std::optional<std::string> n = plainNumber(text);
  if (!n) return SqlId();
  return SqlId::parse(std::move(*n)).value_or(SqlId());
}

SqlId idFromNumber(std::string_view text) {
  std::optional<std::string> n = plainNumber(text);
  if (!n) return SqlId();
  // Identifiers are whole numbers; "12.0" from a numeric column is 12.
  std::string& s = *n;
  if (std::size_t dot = s.find('.'); dot != std::string::npos) {
    // Only a fraction made of zeros is cut; "12.5" keeps its fraction and is left to
    // SqlId::parse().
    if (s.find_first_not_of('0', dot + 1) == std::string::npos) s.erase(dot);
  }
  // Tested after the cut, so that "-0.0", now "-0", is caught too.
  if (s.empty() || s == "-0") return SqlId();
  return SqlId::parse(std::move(s)).value_or(SqlId());
}

Literal sqlLiteral(std::string_view value, char flag) {
  // Comes before the flag test, so the absent marker is never quoted as text in a text column.
  if (isAbsentValue(value)) return {LiteralOutcome::Absent, {}};
  // Text is quoted untrimmed, and an empty text is a real value; only number columns treat empty
  // as absent.
  if (flag != kNumberFlag) return {LiteralOutcome::Ok, textLiteral(value)};
  const std::string_view trimmed = text::trimView(value);
  if (trimmed.empty()) return {LiteralOutcome::Absent, {}};
  // Must come before the number test, since plainNumber() reads the "0", stops at the "x" and
  // refuses the value.
  if (isBinaryLiteral(trimmed)) {
    if (std::optional<Sql> binary = Sql::decimal(std::string(trimmed))) return {LiteralOutcome::Ok, *binary};
    return {LiteralOutcome::NotANumber, {}};
  }
  if (std::optional<Sql> number = numberLiteral(trimmed)) return {LiteralOutcome::Ok, std::move(*number)};
  return {LiteralOutcome::NotANumber, {}};
}

Sql literalOrNull(std::string_view value, char flag) {
  Literal literal = sqlLiteral(value, flag);
  return literal.ok() ? std::move(literal.sql) : Sql::null();
}

}  // namespace travex::import
