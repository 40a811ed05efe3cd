/*
 * Turns SQLite values into delivered text and reads numbers back from text. formatValue is the
 * centre: it picks a form by the column's type and, when the held value does not suit that type,
 * falls back to a form chosen by what SQLite holds. Dates go through dateText, decimals through
 * formatFixed, and doubles without a fixed scale through formatFloat, whose shortest digits
 * formatFixed also rounds on. The date and fixed-decimal paths try a quick formatter first and use
 * the general one when it returns false. The functions share no state.
 */
#include "host/sql/engine/values.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sql/functions/datetime.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

// The text call must come before the byte count: it may convert the value, and sqlite3_value_bytes
// then measures the converted form. Copying by length keeps embedded zero bytes; a null pointer
// gives an empty string.
std::string engineText(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)))
           : std::string();
}

// Without the cast to unsigned char, bytes above 127 could reach toupper as negative numbers,
// which is undefined.
std::string upperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// formatDateTime's "%04d-%02d-%02d %02d:%02d:%02d.%03d" for fields within
// their widths, digit by digit: datetime columns are among the most common
// of a result, and the formatted print was most of their cost.
bool formatDateTimeFields(const DateTime& d, std::string& out) {
  // A field outside its width would lose its leading digits in put, and a negative one would
  // produce characters below '0', so both are left to formatDateTime.
  const auto fits = [](int v, int limit) { return v >= 0 && v < limit; };
  if (!fits(d.year, 10000) || !fits(d.month, 100) || !fits(d.day, 100) || !fits(d.hour, 100) ||
      !fits(d.minute, 100) || !fits(d.second, 100) || !fits(d.millis, 1000)) {
    return false;
  }
  char buf[23];
  // Fills a slot from its right end, which pads with zeros: put(5, 7, 2) writes '7' at 6, then '0'
  // at 5.
  const auto put = [&buf](std::size_t at, int v, int width) {
    for (int i = width - 1; i >= 0; --i) {
      buf[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
  };
  put(0, d.year, 4);
  buf[4] = '-';
  put(5, d.month, 2);
  buf[7] = '-';
  put(8, d.day, 2);
  buf[10] = ' ';
  put(11, d.hour, 2);
  buf[13] = ':';
  put(14, d.minute, 2);
  buf[16] = ':';
  put(17, d.second, 2);
  buf[19] = '.';
  put(20, d.millis, 3);
  // The 23 bytes are exactly the text with no terminator, so the length has to be given.
  out.assign(buf, sizeof buf);
  return true;
}

// Numbers are read as serial days, other values as year-first text. What cannot be read as a date
// is delivered as it is held, not turned into NULL or an error.
std::string dateText(sqlite3_value* v, SqlType::Kind kind) {
  std::optional<DateTime> parsed;
  const int engineType = sqlite3_value_type(v);
  if (engineType == SQLITE_INTEGER || engineType == SQLITE_FLOAT) {
    // Days count from 1 January 1900, so 1.5 is noon on 2 January 1900.
    parsed = fromSerial(sqlite3_value_double(v));
  } else {
    parsed = parseDateTime(engineText(v), DateFormat::Ymd);
  }
  if (!parsed) return engineText(v);
  switch (kind) {
    case SqlType::Kind::Date:
      return formatDate(*parsed);
    case SqlType::Kind::Time:
      return formatTime(*parsed);
    default:
      if (std::string out; formatDateTimeFields(*parsed, out)) return out;
      return formatDateTime(*parsed);
  }
}

}  // namespace

namespace {

// formatFixed for the values most columns hold: the shortest decimal text of
// the double in plain form is the text formatFloat gives whenever that one
// has no exponent (from 1e-4 on and below 1e15; the range is kept narrower
// so that no rounding to 15 digits can cross its ends), and it is rounded
// half away from zero in place, without the strings of the general path.
constexpr double kPlainLow = 1e-3;
constexpr double kPlainHigh = 1e14;
// Bounds the fraction digits, and with them the fixed buffer all in formatPlainFixed.
constexpr int kPlainMaxScale = 30;

// Returns false, with out untouched, when the value is outside the quick range. The caller has
// already dealt with non-finite values and negative scales. With 2.345 and scale 2, all becomes
// "0234", the dropped '5' makes it "0235", and the result is "2.35".
bool formatPlainFixed(double v, int scale, std::string& out) {
  const double a = std::fabs(v);
  // Zero lies below kPlainLow but has a plain form, so it is let in separately.
  if (scale > kPlainMaxScale || !(a == 0 || (a >= kPlainLow && a < kPlainHigh))) return false;
  char digits[64];
  std::size_t n = 1;
  digits[0] = '0';
  if (a != 0) {
    n = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, a, std::chars_format::fixed).ptr - digits);
  }
  const std::string_view text(digits, n);
  const std::size_t dot = text.find('.');
  const std::string_view intPart = text.substr(0, dot);
  const std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // all = one spare digit for a carry, the integer digits, scale fraction digits.
  char all[64 + kPlainMaxScale + 2];
  std::size_t len = 0;
  all[len++] = '0';
  for (char c : intPart) all[len++] = c;
  const auto s = static_cast<std::size_t>(scale);
  for (std::size_t i = 0; i < s; ++i) all[len++] = i < fracPart.size() ? fracPart[i] : '0';
  // The decision rests on the decimal digit, not on the binary value: 1.005 at scale 2 gives
  // "1.01", although the double lies slightly below 1.005.
  if (fracPart.size() > s && fracPart[s] >= '5') {
    // For 9.99 at scale 1, "099" turns into "100" and the text is "10.0".
    std::size_t i = len;
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    ++all[i - 1];  // the spare digit stops every carry
  }
  const std::size_t intEnd = len - s;
  // Drops leading zeros but leaves one integer digit, so 0.5 keeps its "0" before the point.
  std::size_t first = 0;
  while (first + 1 < intEnd && all[first] == '0') ++first;
  const bool nonZero = std::any_of(all + first, all + len, [](char c) { return c != '0'; });
  out.clear();
  out.reserve(len - first + 2);
  // The sign depends on the rounded digits: -0.004 at scale 2 is "0.00".
  if (v < 0 && nonZero) out += '-';
  out.append(all + first, intEnd - first);
  if (s > 0) {
    out += '.';
    out.append(all + intEnd, s);
  }
  return true;
}

}  // namespace

// Tries formatPlainFixed first; the code after it serves very small or large values and scales
// above kPlainMaxScale. A negative scale counts as 0, and non-finite values get formatFloat's
// words.
std::string formatFixed(double v, int scale) {
  if (!std::isfinite(v)) return formatFloat(v);
  if (scale < 0) scale = 0;
  if (std::string out; formatPlainFixed(v, scale, out)) return out;
  // Round half away from zero on the decimal the double stands for: the
  // shortest decimal text of the double is what was written into it.
  std::string shortest = formatFloat(v);
  const bool negative = !shortest.empty() && shortest[0] == '-';
  // The digit work further down needs plain decimal text, so a value whose shortest form has an
  // exponent is printed by to_chars instead. A result of zeros loses its sign: -1e-5 at scale 2 is
  // "0.00".
  if (shortest.find_first_of("eE") != std::string::npos) {
    char buf[400];
    auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, scale).ptr;
    std::string out(buf, static_cast<std::size_t>(end - buf));
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
    return out;
  }
  // Rounding works on the magnitude, which is what makes a half go away from zero for negative
  // values too.
  std::string digits = negative ? shortest.substr(1) : shortest;
  std::string intPart = digits;
  std::string fracPart;
  if (const std::size_t dot = digits.find('.'); dot != std::string::npos) {
    intPart = digits.substr(0, dot);
    fracPart = digits.substr(dot + 1);
  }
  bool carry = false;
  if (static_cast<int>(fracPart.size()) > scale) {
    carry = fracPart[static_cast<std::size_t>(scale)] >= '5';
    fracPart.resize(static_cast<std::size_t>(scale));
  }
  while (static_cast<int>(fracPart.size()) < scale) fracPart.push_back('0');
  // Without the point, a carry can run from the fraction into the integer digits. For 0.00096 at
  // scale 4, "00009" becomes "00010", giving "0.0010".
  std::string all = intPart + fracPart;
  if (carry) {
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0) {
      if (all[static_cast<std::size_t>(i)] == '9') {
        all[static_cast<std::size_t>(i)] = '0';
        --i;
      } else {
        ++all[static_cast<std::size_t>(i)];
        break;
      }
    }
    // Reached when the carry passed through nothing but nines: 999999999999999.5 at scale 0
    // becomes "1000000000000000".
    if (i < 0) all.insert(all.begin(), '1');
  }
  std::string out = all.substr(0, all.size() - static_cast<std::size_t>(scale));
  if (out.empty()) out = "0";
  if (scale > 0) out += "." + all.substr(all.size() - static_cast<std::size_t>(scale));
  if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
  return out;
}

std::string formatFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  // Also catches negative zero, which would otherwise print as "-0".
  if (v == 0) return "0";
  // The %g form with the fewest digits from 15 up that reads back as the
  // same double: the shortest digits that do, padded to 15.
  char buf[64];
  const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  int digits = 0;
  // Counting stops at the 'e' so that exponent digits are left out: 0.1 is "1e-01" here and counts
  // one digit.
  for (const char* p = buf; p < end && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
  // The floor of 15 keeps ordinary numbers plain: with a precision of 1, a million would print as
  // "1e+06" rather than "1000000".
  end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, std::max(15, digits)).ptr;
  return std::string(buf, static_cast<std::size_t>(end - buf));
}

// The high half of a byte comes first, so 0x0A gives "0A". With size 0 the pointer is not read, so
// an empty blob's null pointer is fine.
std::string formatHex(const void* data, int size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(static_cast<std::size_t>(size) * 2);
  const auto* p = static_cast<const unsigned char*>(data);
  for (int i = 0; i < size; ++i) {
    out.push_back(kDigits[p[i] >> 4]);
    out.push_back(kDigits[p[i] & 15]);
  }
  return out;
}

// Checks the whole text against the number grammar before converting, because strtod alone would
// also take forms such as "inf" or "0x1F". ".5" and "5." pass; "." does not.
std::optional<ParsedNumber> parseNumber(std::string_view text) {
  std::string s(text::trim(text));
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digits = false;
  bool dot = false;
  bool exponent = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c == '.' && !dot && !exponent) {
      dot = true;
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) ++i;
      // Digits are required again after the exponent mark, so "1e" is refused and "1e3" passes.
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  ParsedNumber n;
  if (!dot && !exponent) {
    // strtoll reports overflow through errno, which must be cleared first. An integer beyond 64
    // bits falls through to strtod and comes back with isInteger false.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == 0 && end && *end == '\0') {
      n.isInteger = true;
      n.integer = v;
      n.real = static_cast<double>(v);
      return n;
    }
  }
  n.real = std::strtod(s.c_str(), nullptr);
  return n;
}

// A case returns when the held type suits the column and otherwise breaks to the second switch, so
// a mismatched value is still delivered. NULL gives nullopt, distinct from empty text.
SqlValue formatValue(sqlite3_value* v, const SqlType& type) {
  using K = SqlType::Kind;
  const int engineType = sqlite3_value_type(v);
  if (engineType == SQLITE_NULL) return std::nullopt;
  switch (type.kind) {
    case K::Integer:
      if (engineType == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
      if (engineType == SQLITE_FLOAT) return formatFixed(sqlite3_value_double(v), 0);
      break;
    case K::Decimal:
      if (engineType == SQLITE_INTEGER || engineType == SQLITE_FLOAT) {
        // Appending the zeros to the integer's own digits avoids a double, which is exact only up
        // to 2^53: 5 at scale 2 is "5.00".
        if (engineType == SQLITE_INTEGER && type.scale > 0) {
          return std::to_string(sqlite3_value_int64(v)) + "." +
                 std::string(static_cast<std::size_t>(type.scale), '0');
        }
        return formatFixed(sqlite3_value_double(v), type.scale);
      }
      break;
    case K::Float:
      if (engineType == SQLITE_INTEGER || engineType == SQLITE_FLOAT)
        return formatFloat(sqlite3_value_double(v));
      break;
    case K::Bit:
      if (engineType == SQLITE_INTEGER || engineType == SQLITE_FLOAT) {
        return sqlite3_value_double(v) != 0 ? "1" : "0";
      }
      if (engineType == SQLITE_TEXT) {
        const std::string t = upperAscii(engineText(v));
        if (t == "TRUE") return "1";
        if (t == "FALSE") return "0";
      }
      break;
    case K::FixedText: {
      std::string t = engineType == SQLITE_FLOAT ? formatFloat(sqlite3_value_double(v)) : engineText(v);
      // Pads with blanks up to the declared length, so "AB" in a length of 5 gets three; longer
      // text is not cut.
      if (type.length > 0) {
        const std::size_t chars = text::length(t);
        if (chars < static_cast<std::size_t>(type.length)) t.append(type.length - chars, ' ');
      }
      return t;
    }
    case K::Text:
      // SQLite's own text for a whole double would be "1.0"; formatFloat gives "1".
      if (engineType == SQLITE_FLOAT) return formatFloat(sqlite3_value_double(v));
      return engineText(v);
    case K::DateTime:
    case K::Date:
    case K::Time:
      return dateText(v, type.kind);
    case K::Binary:
      // With its 0x, the delivered text is a binary literal again.
      if (engineType == SQLITE_BLOB) return "0x" + formatHex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
      break;
    case K::Guid:
      if (engineType == SQLITE_TEXT) return upperAscii(engineText(v));
      // Sixteen bytes make 32 digits, grouped 8-4-4-4-12 in the order the bytes are stored.
      if (engineType == SQLITE_BLOB && sqlite3_value_bytes(v) == 16) {
        const std::string h = formatHex(sqlite3_value_blob(v), 16);
        return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
               h.substr(20);
      }
      break;
    case K::Unknown:
      break;
  }
  switch (engineType) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return formatFloat(sqlite3_value_double(v));
    case SQLITE_BLOB:
      return "0x" + formatHex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
    default:
      return engineText(v);
  }
}

}  // namespace travex::host::sql
