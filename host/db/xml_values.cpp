/*
 * Converts between stored texts and whole-number amounts, and runs the small queries that supply
 * them. Column text read through Query goes into scaled(), arithmetic stays in integers, and
 * fixed(), unitPrice() and hostDate() turn results back into text. Query keeps its first failure
 * in its status, so callers can bind and step without checking each call, then look at status()
 * once. setting() builds on Query and the flat XML reader to look up one key.
 */
#include "host/db/xml_values.hpp"

#include <cstdio>
#include <cstdlib>

#include "host/runtime/flat_xml_reader.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db::xmldata {

// Collects the digits as an unsigned magnitude and applies the sign last, so rounding goes away
// from zero on both sides: "12.345" at 2 places gives 1235, "-12.345" gives -1235.
std::optional<long long> scaled(std::string_view text, int places) {
  std::string_view s = text::trimView(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  __int128 whole = 0;
  int digits = 0;
  std::size_t i = 0;
  for (; i < s.size() && s[i] != '.'; ++i) {
    // At most 18 digits are taken before the point, leading zeros included; a longer text is
    // refused like any other non-number.
    if (s[i] < '0' || s[i] > '9' || ++digits > 18) return std::nullopt;
    whole = whole * 10 + (s[i] - '0');
  }
  int fraction = 0;
  bool roundUp = false;
  if (i < s.size()) {
    for (++i; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      if (fraction < places) {
        whole = whole * 10 + (s[i] - '0');
        ++fraction;
      } else if (fraction == places) {
        roundUp = s[i] >= '5';
        ++fraction;  // later digits do not matter for half away from zero
      }
    }
  }
  // Missing places are filled with zeros, so "7.5" at 2 places becomes 750.
  for (; fraction < places; ++fraction) whole *= 10;
  if (roundUp) whole += 1;
  // ".5" and "5." are accepted, but a lone point has no digit and is refused.
  if (digits == 0 && whole == 0 && s == ".") return std::nullopt;
  const long long value = static_cast<long long>(whole);
  return negative ? -value : value;
}

// Adds half the divisor to the magnitude before dividing: 5 / 2 gives (5 + 1) / 2 = 3, and -5 / 2
// gives -3. The divisor must not be zero.
long long divideRounded(__int128 units, __int128 divisor) {
  const bool negative = (units < 0) != (divisor < 0);
  __int128 a = units < 0 ? -units : units;
  const __int128 b = divisor < 0 ? -divisor : divisor;
  __int128 q = (a + b / 2) / b;
  return static_cast<long long>(negative ? -q : q);
}

std::string fixed(long long units, int places) {
  const bool negative = units < 0;
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
  // does not fit the signed type.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
  std::string digits = std::to_string(magnitude);
  if (places > 0) {
    if (digits.size() <= static_cast<std::size_t>(places)) {
      // Pads until one digit stands before the point: 5 at 2 places becomes "005", then "0.05".
      digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
  }
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

std::string unitPrice(long long units4) {
  // 125000 gives "12.50"; 1250 leaves a remainder of 50 and gives "0.1250".
  return units4 % 100 == 0 ? fixed(units4 / 100, 2) : fixed(units4, 4);
}

std::string hostDate(long long day) {
  // Civil date from days since 1970-01-01 (proleptic Gregorian); the host's
  // day 0, 1800-12-28, is day -61730 of that count.
  const long long z = day - 61730 + 719468;
  // Division truncates toward zero, so negative values are shifted first to land in the right
  // 400-year cycle of 146097 days.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  // The day is counted from 1 March, which puts the leap day at the end of the year. Host day 0
  // gives 302 here, then month 12 and day 28 of 1800.
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year that began before them, hence the extra
  // year.
  if (m <= 2) ++y;
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", y, m, d);
  return buffer;
}

Query::Query(NativeDb& db, const char* sql) { prepare(db, sql); }

// The wrapper is kept in sqlite_, declared before stmt_, so it is destroyed after the statement
// prepared on it.
Query::Query(sqlite3* db, const char* sql) : sqlite_(std::in_place, db) { prepare(*sqlite_, sql); }

// On failure stmt_ stays empty, which makes bind() do nothing and next() return false.
void Query::prepare(NativeDb& db, const char* sql) {
  auto made = db.prepare(sql, {});
  if (made) {
    stmt_ = std::move(*made);
  } else {
    status_ = made.status();
  }
}

Query& Query::bind(int index, const SqlValue& value) {
  if (!stmt_) return *this;
  if (value) {
    stmt_->bindText(index, *value);
  } else {
    stmt_->bindNull(index);
  }
  return *this;
}

Query& Query::bind(int index, long long value) {
  if (stmt_) stmt_->bindInteger(index, value);
  return *this;
}

bool Query::next() {
  // Once a step has failed, no further step is tried and the first failure stays in the status.
  if (!stmt_ || !status_) return false;
  auto more = stmt_->step();
  if (!more) {
    status_ = more.status();
    return false;
  }
  return *more;
}

// The column readers use stmt_ unchecked, so call them only after next() has returned true.
bool Query::isNull(int column) const { return stmt_->isNull(column); }

std::string Query::text(int column) const { return stmt_->text(column); }

long long Query::integer(int column) const { return stmt_->integer(column); }

// Text that scaled() refuses gives 0, just as NULL does.
long long Query::decimal(int column, int places) const {
  if (isNull(column)) return 0;
  // A whole number's text, or a REAL's, which is the shortest that reads
  // back as it: the decimal that was stored.
  return scaled(text(column), places).value_or(0);
}

std::string setting(sqlite3* db, std::string_view profile, std::string_view key) {
  SqliteNativeDb native(db);
  return setting(native, profile, key);
}

std::string setting(NativeDb& db, std::string_view profile, std::string_view key) {
  // Only a blank profile leads to the stored parameters. A profile that lacks the key yields an
  // empty text without falling back to them.
  if (text::trimView(profile).empty()) {
    Query q(db,
            "SELECT WARTOSC FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ = ?1 AND ZAKRES = 's' AND "
            "coalesce(ID_UZYTKOWNIKA, 0) = 0");
    q.bind(1, SqlValue(std::string(key)));
    return q.next() ? q.text(0) : std::string();
  }
  auto elements = readFlatXml(profile);
  if (!elements) return {};
  for (const FlatXmlElement& element : *elements) {
    // The first element of that name wins when there are several.
    if (element.name == key) return element.value;
  }
  return {};
}

Result<SqlValue> argument(const std::vector<SqlValue>& args, std::size_t index, const char* procedure,
                          const char* parameter) {
  // Only a list that is too short fails; a NULL that was passed comes back as a successful
  // nullopt.
  if (index >= args.size()) {
    return Status::error(std::string("Procedure or function '") + procedure + "' expects parameter '" +
                         parameter + "', which was not supplied.");
  }
  return args[index];
}

}  // namespace travex::host::db::xmldata
