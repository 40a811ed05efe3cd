// Conversions: CAST/CONVERT, values assigned to columns, + and / with the
// server's rules, numbers and dates read from text.
#include <climits>
#include <cmath>
#include <string>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/functions/functions.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

using K = SqlType::Kind;

// Only kind and scale are filled in. The other fields keep the defaults of SqlType.
SqlType typeOf(int kind, int scale) {
  SqlType t;
  t.kind = kindFromCode(kind);
  t.scale = scale;
  return t;
}

// Dates leave these functions as text. A kind other than Date and Time gets the full date and
// time.
void resultDate(sqlite3_context* ctx, const DateTime& d, K kind) {
  switch (kind) {
    case K::Date:
      fn::resultText(ctx, formatDate(d));
      break;
    case K::Time:
      fn::resultText(ctx, formatTime(d));
      break;
    default:
      fn::resultText(ctx, formatDateTime(d));
  }
}

// Styles of CONVERT that fix the order of a date's parts.
DateFormat styleFormat(int style, DateFormat connection) {
  // The style outranks DATEFORMAT only when it is listed here. Style 103 reads 01/02/2024 as 1
  // February and style 101 as 2 January, while style 0 leaves the order to the connection.
  switch (style) {
    case 101:
    case 110:
    case 1:
    case 10:
      return DateFormat::Mdy;
    case 103:
    case 104:
    case 105:
    case 3:
    case 4:
    case 5:
      return DateFormat::Dmy;
    case 102:
    case 111:
    case 112:
    case 120:
    case 121:
    case 126:
    case 127:
    case 20:
    case 21:
    case 23:
      return DateFormat::Ymd;
    default:
      return connection;
  }
}

// Numbers are taken as serial days and need no format; other values are parsed as text in the
// given order. An empty result means the value is no date, and raising the error is left to the
// caller. Callers deal with NULL beforehand.
std::optional<DateTime> dateOf(sqlite3_context* ctx, sqlite3_value* v, DateFormat format) {
  const int t = sqlite3_value_type(v);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return fromSerial(sqlite3_value_double(v));
  (void)ctx;
  return parseDateTime(fn::text(v), format);
}

// Sets the error as the function's result, so a caller must return at once and set nothing after
// it.
void dateError(sqlite3_context* ctx) {
  fn::raise(ctx, kDateConversion,
            "Conversion failed when converting date and/or time from character string.");
}

// Writes the date in the layout of a CONVERT style. A style without a case here gets the full
// delivered form. Returning buf builds a std::string from it, so the local buffer may go out of
// scope.
std::string styled(const DateTime& d, int style) {
  char buf[64];
  switch (style) {
    case 20:
    case 120:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                    d.minute, d.second);
      return buf;
    case 126:
    case 127:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour,
                    d.minute, d.second, d.millis);
      return buf;
    case 112:
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
      return buf;
    case 12:
      // The remainder keeps the last two digits of the year, so 5 March 2024 becomes 240305.
      std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.year % 100, d.month, d.day);
      return buf;
    case 102:
      std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day);
      return buf;
    case 111:
      std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
      return buf;
    case 104:
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
      return buf;
    case 4:
      std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", d.day, d.month, d.year % 100);
      return buf;
    case 103:
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
      return buf;
    case 105:
      std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day, d.month, d.year);
      return buf;
    case 101:
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year);
      return buf;
    case 110:
      std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
      return buf;
    case 23:
      return formatDate(d);
    case 8:
    case 108:
      return formatTime(d);
    default:
      return formatDateTime(d);
  }
}

// Integers are delivered as 64-bit integers, because a double cannot hold each whole number above
// 2^53 exactly.
void resultNumber(sqlite3_context* ctx, const ParsedNumber& n) {
  if (n.isInteger) {
    sqlite3_result_int64(ctx, n.integer);
  } else {
    sqlite3_result_double(ctx, n.real);
  }
}

// A number held by v, text converted as the server converts it.
bool numberOf(sqlite3_value* v, ParsedNumber& n) {
  // The storage class of the value decides, not a declared type. NULL has no case of its own, so
  // callers must test for it first.
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      n.isInteger = true;
      n.integer = sqlite3_value_int64(v);
      // The real part is filled for integers too, because plusFn and divFn use it when the other
      // operand is a fraction, and divisionOperands tests it for zero.
      n.real = static_cast<double>(n.integer);
      return true;
    case SQLITE_FLOAT:
      n.isInteger = false;
      n.real = sqlite3_value_double(v);
      return true;
    // Text that is no number leaves n untouched and returns false. The caller words the error,
    // since the message depends on the target type.
    default: {
      auto parsed = parseNumber(fn::text(v));
      if (!parsed) return false;
      n = *parsed;
      return true;
    }
  }
}

double roundTo(double v, int scale) {
  const std::string s = formatFixed(v, scale);
  return std::strtod(s.c_str(), nullptr);
}

// Converts v to a number type; false (with the error raised) on failure.
void toNumber(sqlite3_context* ctx, sqlite3_value* v, K kind, int scale, bool rounds, bool fromDate) {
  // Works in two steps: the value first becomes a ParsedNumber, from a date's serial or from a
  // number or text, and then kind decides how it is delivered. For an integer target rounds
  // chooses between rounding and cutting, so the float 2.7 gives 3 or 2.
  ParsedNumber n;
  if (fromDate) {
    auto d = dateOf(ctx, v, fn::state(ctx).dateFormat);
    if (!d) return dateError(ctx);
    n.isInteger = false;
    // The serial counts days, with the time of day as a fraction. Noon on 2 January 1900 is 1.5
    // and becomes 2 in an integer target.
    n.real = toSerial(*d);
    // A datetime becomes a whole number of days by rounding.
    rounds = true;
  } else if (!numberOf(v, n)) {
    const std::string t = fn::text(v);
    // The message follows the target. An integer target that rounds shares the numeric message
    // with decimals; one that cuts gets the message quoting the text further down.
    if (kind == K::Decimal || (kind == K::Integer && rounds)) {
      return fn::raise(ctx, 8114, "Error converting data type varchar to numeric.");
    }
    if (kind == K::Float) return fn::raise(ctx, 8114, "Error converting data type varchar to float.");
    if (kind == K::Bit) {
      // Reached only when the text is no number, so '1' and '0' have already been read as numbers.
      // Letter case and outer blanks do not matter here.
      const std::string u = text::upper(text::trim(t));
      if (u == "TRUE") return sqlite3_result_int(ctx, 1);
      if (u == "FALSE") return sqlite3_result_int(ctx, 0);
      return fn::raise(ctx, kConversionFailed,
                       "Conversion failed when converting the varchar value '" + t + "' to data type bit.");
    }
    return fn::raise(ctx, kConversionFailed,
                     "Conversion failed when converting the varchar value '" + t + "' to data type int.");
  }
  switch (kind) {
    case K::Integer:
      if (n.isInteger) return sqlite3_result_int64(ctx, n.integer);
      // A text with a fraction is refused for an integer target that does not round, while the
      // float 2.5 is cut to 2 by the code below.
      if (sqlite3_value_type(v) == SQLITE_TEXT && !rounds) {
        return fn::raise(
            ctx, kConversionFailed,
            "Conversion failed when converting the varchar value '" + fn::text(v) + "' to data type int.");
      }
      // Converting a double outside the range of long long is undefined in C++. The limit lies
      // just under the largest value, about 9.22e18, so the cast below stays in range.
      if (std::fabs(n.real) >= 9.2e18)
        return fn::raise(ctx, kArithmeticOverflow, "Arithmetic overflow error.");
      // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. std::trunc drops
      // the fraction, so -2.7 gives -2.
      return sqlite3_result_int64(ctx,
                                  static_cast<long long>(rounds ? std::round(n.real) : std::trunc(n.real)));
    case K::Decimal:
      // A whole number has no digits to round, and passing it on as an integer avoids the detour
      // through a double.
      if (n.isInteger) return sqlite3_result_int64(ctx, n.integer);
      return sqlite3_result_double(ctx, roundTo(n.real, scale));
    case K::Float:
      return sqlite3_result_double(ctx, n.real);
    case K::Bit:
      // Any number other than zero counts as 1, so 0.5 and -3 both give 1.
      return sqlite3_result_int(ctx, n.real != 0 ? 1 : 0);
    default:
      return resultNumber(ctx, n);
  }
}

// Shared by casts, column assignments and comparisons, which differ only in the format they pass.
// The argument must not be NULL.
void toDate(sqlite3_context* ctx, sqlite3_value* v, K kind, DateFormat format) {
  auto d = dateOf(ctx, v, format);
  if (!d) return dateError(ctx);
  resultDate(ctx, *d, kind);
}

// tsql_text(x, sourceKind, scale, length, style, fixed)
void textFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const SqlType source = typeOf(sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]));
  const int length = sqlite3_value_int(argv[3]);
  // The function is registered with five and with six arguments. Without the sixth, short texts
  // are not padded.
  const int style = argc > 4 ? sqlite3_value_int(argv[4]) : 0;
  const bool fixed = argc > 5 && sqlite3_value_int(argv[5]) != 0;
  std::string out;
  if (source.kind == K::DateTime || source.kind == K::Date || source.kind == K::Time) {
    // A value whose source is already a date type is read year-month-day, whatever the
    // connection's DATEFORMAT says.
    auto d = dateOf(ctx, argv[0], DateFormat::Ymd);
    // A Date with style 0 shows no time, which styled would add by default. A text that does not
    // parse as a date passes through as it is instead of failing.
    out = d ? (source.kind == K::Date && style == 0 ? formatDate(*d) : styled(*d, style)) : fn::text(argv[0]);
  } else {
    out = fn::asText(argv[0], source);
  }
  // A negative length means no limit. Lengths count characters, not bytes, so a Polish letter of
  // two bytes counts once.
  if (length >= 0) {
    const std::size_t chars = text::length(out);
    if (chars > static_cast<std::size_t>(length)) {
      out = text::left(out, static_cast<std::size_t>(length));
    } else if (fixed) {
      // Fixed-length text is filled with blanks on the right: 'ab' with length 5 gets three.
      out.append(static_cast<std::size_t>(length) - chars, ' ');
    }
  }
  fn::resultText(ctx, out);
}

// tsql_cast(x, targetKind, scale, sourceKind, style, rounds)
void castFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const K target = kindFromCode(sqlite3_value_int(argv[1]));
  const int scale = sqlite3_value_int(argv[2]);
  const K source = kindFromCode(sqlite3_value_int(argv[3]));
  const int style = sqlite3_value_int(argv[4]);
  const bool rounds = sqlite3_value_int(argv[5]) != 0;
  const bool fromDate = source == K::DateTime || source == K::Date;
  // Number targets go through toNumber and date targets through toDate, which also raise the
  // errors. The remaining kinds are finished here.
  switch (target) {
    case K::Integer:
    case K::Decimal:
    case K::Float:
    case K::Bit:
      return toNumber(ctx, argv[0], target, scale, rounds, fromDate);
    case K::DateTime:
    case K::Date:
    case K::Time: {
      // A date source is already in year-month-day order, so neither the style nor DATEFORMAT may
      // reorder its parts. For other sources the style decides first, then the connection.
      const DateFormat f = fromDate ? DateFormat::Ymd : styleFormat(style, fn::state(ctx).dateFormat);
      return toDate(ctx, argv[0], target, f);
    }
    case K::Guid:
      // Upper case gives one spelling to an identifier written in either case; assignFn does the
      // same for stored values.
      return fn::resultText(ctx, text::upper(fn::text(argv[0])));
    case K::Binary:
      if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_value(ctx, argv[0]);
      {
        // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. The copy is needed
        // because t is destroyed at the end of this block.
        const std::string t = fn::text(argv[0]);
        return sqlite3_result_blob(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    default:
      return sqlite3_result_value(ctx, argv[0]);
  }
}

// tsql_assign(x, kind, scale, length, exact, sourceKind, sourceScale): a
// value stored into a column; the source's type gives a number its text.
void assignFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const K kind = kindFromCode(sqlite3_value_int(argv[1]));
  const int scale = sqlite3_value_int(argv[2]);
  const int length = sqlite3_value_int(argv[3]);
  const bool exact = sqlite3_value_int(argv[4]) != 0;
  switch (kind) {
    case K::Integer:
    case K::Decimal:
    case K::Float:
    case K::Bit:
      // Here exact plays the part of rounds: a fraction stored into an integer column is rounded
      // when it is set and cut when it is not.
      return toNumber(ctx, argv[0], kind, scale, exact, false);
    case K::Text:
    case K::FixedText: {
      std::string s = fn::asText(argv[0], typeOf(sqlite3_value_int(argv[5]), sqlite3_value_int(argv[6])));
      if (length >= 0 && text::length(s) > static_cast<std::size_t>(length)) {
        // Only trailing blanks may be lost without an error. For length 3, 'abc  ' is stored as
        // 'abc', while 'abcd' raises the truncation error.
        if (text::length(text::trimEnd(s)) > static_cast<std::size_t>(length)) {
          return fn::raise(ctx, kTruncation, "String or binary data would be truncated.");
        }
        s = text::left(s, static_cast<std::size_t>(length));
      }
      return fn::resultText(ctx, s);
    }
    case K::DateTime:
    case K::Date:
    case K::Time:
      // Unlike a cast, an assignment has no style, so texts follow DATEFORMAT alone.
      return toDate(ctx, argv[0], kind, fn::state(ctx).dateFormat);
    case K::Guid:
      return fn::resultText(ctx, text::upper(fn::text(argv[0])));
    default:
      return sqlite3_result_value(ctx, argv[0]);
  }
}

// tsql_dt(x, stored): a date for comparing, in the delivered form. Stored
// values read year-month-day, texts of the statement follow DATEFORMAT.
void dtFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (t == SQLITE_TEXT) {
    const std::string s = fn::text(argv[0]);
    // A text already in the delivered form is passed on unparsed, so DATEFORMAT cannot swap its
    // day and month.
    if (isCanonicalDateTime(s)) return sqlite3_result_value(ctx, argv[0]);
  }
  const bool stored = sqlite3_value_int(argv[1]) != 0;
  toDate(ctx, argv[0], K::DateTime, stored ? DateFormat::Ymd : fn::state(ctx).dateFormat);
}

// tsql_num(x): text compared with a number becomes a number.
void numFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  ParsedNumber n;
  if (!numberOf(argv[0], n)) {
    return fn::raise(
        ctx, kConversionFailed,
        "Conversion failed when converting the varchar value '" + fn::text(argv[0]) + "' to data type int.");
  }
  // The number keeps its kind: an integer stays an integer, and a value with a fraction is
  // delivered as a double.
  resultNumber(ctx, n);
}

// tsql_plus(a, b): + when the operand types were not known beforehand.
void plusFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int a = sqlite3_value_type(argv[0]);
  const int b = sqlite3_value_type(argv[1]);
  if (a == SQLITE_NULL || b == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Only two texts are joined. With a number on either side the text is converted and added, so
  // '5' + 2 gives 7.
  if (a == SQLITE_TEXT && b == SQLITE_TEXT) return fn::resultText(ctx, fn::text(argv[0]) + fn::text(argv[1]));
  ParsedNumber x;
  ParsedNumber y;
  if (!numberOf(argv[0], x)) {
    return fn::raise(
        ctx, kConversionFailed,
        "Conversion failed when converting the varchar value '" + fn::text(argv[0]) + "' to data type int.");
  }
  if (!numberOf(argv[1], y)) {
    return fn::raise(
        ctx, kConversionFailed,
        "Conversion failed when converting the varchar value '" + fn::text(argv[1]) + "' to data type int.");
  }
  long long sum = 0;
  // The builtin returns true on overflow, and the sum is then formed from the doubles below.
  // 9223372036854775807 + 1 so gives about 9.22e18 instead of wrapping to a negative number.
  if (x.isInteger && y.isInteger && !__builtin_add_overflow(x.integer, y.integer, &sum)) {
    return sqlite3_result_int64(ctx, sum);
  }
  sqlite3_result_double(ctx, x.real + y.real);
}

// The operands of / and %: false when the result is already set (NULL for a
// NULL operand, the server's error for a text that is no number or a zero
// divisor).
bool divisionOperands(sqlite3_context* ctx, sqlite3_value** argv, ParsedNumber& x, ParsedNumber& y) {
  // NULL is tested before the conversions and the divisor, so NULL / 0 is NULL and not an error.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return false;
  }
  if (!numberOf(argv[0], x) || !numberOf(argv[1], y)) {
    fn::raise(ctx, kConversionFailed, "Conversion failed when converting a varchar value to data type int.");
    return false;
  }
  // One test on the real part serves integer and fractional divisors alike. It must come before
  // divFn and modFn divide, since integer division by zero is undefined.
  if (y.real == 0) {
    fn::raise(ctx, kDivideByZero, "Divide by zero error encountered.");
    return false;
  }
  return true;
}

// tsql_div(a, b): the server fails a division by zero.
void divFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ParsedNumber x;
  ParsedNumber y;
  if (!divisionOperands(ctx, argv, x, y)) return;
  if (x.isInteger && y.isInteger) {
    // The quotient would be 2^63, one more than long long can hold, and the integer division is
    // undefined. The result is delivered as a double instead.
    if (x.integer == LLONG_MIN && y.integer == -1)
      return sqlite3_result_double(ctx, -static_cast<double>(x.integer));
    // Integer division drops the fraction: 7 / 2 gives 3 and -7 / 2 gives -3. With a fractional
    // operand, as in 7 / 2.0, the line below gives 3.5.
    return sqlite3_result_int64(ctx, x.integer / y.integer);
  }
  sqlite3_result_double(ctx, x.real / y.real);
}

// tsql_mod(a, b): the remainder of decimals too.
void modFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ParsedNumber x;
  ParsedNumber y;
  if (!divisionOperands(ctx, argv, x, y)) return;
  // A remainder by -1 is 0 for each integer, and answering it directly avoids LLONG_MIN % -1,
  // which is undefined. Otherwise the sign follows the dividend, so -7 % 3 gives -1.
  if (x.isInteger && y.isInteger)
    return sqlite3_result_int64(ctx, y.integer == -1 ? 0 : x.integer % y.integer);
  // std::fmod keeps the dividend's sign as well: 7.5 and 2 leave 1.5.
  sqlite3_result_double(ctx, std::fmod(x.real, y.real));
}

}  // namespace

namespace fn {

int registerConversions(sqlite3* db, ConnectionState* state) {
  // SQLite picks a function by name and argument count, so tsql_text needs an entry for each of
  // its two forms.
  const FunctionDef defs[] = {
      {"tsql_text", 5, textFn, false},     {"tsql_text", 6, textFn, false}, {"tsql_cast", 6, castFn, false},
      {"tsql_assign", 7, assignFn, false}, {"tsql_dt", 2, dtFn, false},     {"tsql_num", 1, numFn, false},
      {"tsql_plus", 2, plusFn, false},     {"tsql_div", 2, divFn, false},   {"tsql_mod", 2, modFn, false},
  };
  return registerAll(db, state, defs);
}

}  // namespace fn
}  // namespace travex::host::sql
