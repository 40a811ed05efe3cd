// Date functions. Their date arguments arrive in the delivered form (the
// translation passes them through tsql_dt first).
#include <cmath>
#include <ctime>
#include <string>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/functions/functions.hpp"

namespace travex::host::sql {
namespace {

// The result is empty both for NULL and for text that is no date. The callers that add, subtract
// or take parts therefore answer NULL in both cases.
std::optional<DateTime> argDate(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return std::nullopt;
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return fromSerial(sqlite3_value_double(v));
  return parseDateTime(fn::text(v), DateFormat::Ymd);
}

// Counts milliseconds from midnight on 1 January 1900, negative for earlier dates. The LL factors
// keep the arithmetic in 64 bits; year 9999 lies near 2.6e14.
long long totalMillis(const DateTime& d) {
  return (daysSince1900(d.year, d.month, d.day) * 86400LL + d.hour * 3600LL + d.minute * 60LL + d.second) *
             1000LL +
         d.millis;
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year and 1900 is not.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// C++ division cuts toward zero, which would merge the units on both sides of 1900. Rounding down
// keeps them apart: -1 / 7 is 0, but floorDiv(-1, 7) is -1.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void getDateFn(sqlite3_context* ctx, int, sqlite3_value**) { fn::resultText(ctx, formatDateTime(now())); }

void getUtcDateFn(sqlite3_context* ctx, int, sqlite3_value**) {
  fn::resultText(ctx, formatDateTime(utcNow()));
}

void dateAddFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  auto d = argDate(argv[2]);
  if (!d) return sqlite3_result_null(ctx);
  const std::string part = fn::text(argv[0]);
  // The fraction of the count is dropped toward zero, so 1.9 adds one unit and -1.9 takes one
  // away.
  const long long n = static_cast<long long>(std::trunc(sqlite3_value_double(argv[1])));
  // Months differ in length, so these parts move the calendar fields. The other parts are fixed
  // spans and are added as milliseconds below.
  if (part == "year" || part == "quarter" || part == "month") {
    const long long months = part == "year" ? n * 12 : part == "quarter" ? n * 3 : n;
    // Months are counted through the years with January as 0. For 31 January 2024 plus one month,
    // 24288 + 1 gives year 2024 and remainder 1, which is February.
    long long m = static_cast<long long>(d->year) * 12 + (d->month - 1) + months;
    d->year = static_cast<int>(floorDiv(m, 12));
    d->month = static_cast<int>(m - floorDiv(m, 12) * 12) + 1;
    if (d->year < 1753 || d->year > 9999) {
      return fn::raise(ctx, 517, "Adding a value to a 'datetime' column caused an overflow.");
    }
    // The day is cut to the length of the new month, so 31 January 2024 plus one month is 29
    // February.
    d->day = std::min(d->day, daysInMonth(d->year, d->month));
    return fn::resultText(ctx, formatDateTime(*d));
  }
  long long unit = 0;
  if (part == "day" || part == "dayofyear" || part == "weekday") unit = 86400000LL;
  if (part == "week") unit = 7 * 86400000LL;
  if (part == "hour") unit = 3600000LL;
  if (part == "minute") unit = 60000LL;
  if (part == "second") unit = 1000LL;
  if (part == "millisecond") unit = 1;
  const long long ms = totalMillis(*d) + n * unit;
  // The sum is split into whole days and a fraction of a day. Rounding down keeps the fraction
  // from going negative: six hours before 1 January 1900 is day -1 plus 0.75.
  auto r = fromSerial(static_cast<double>(floorDiv(ms, 86400000LL)) +
                      static_cast<double>(ms - floorDiv(ms, 86400000LL) * 86400000LL) / 86400000.0);
  // An empty result means the serial is outside the dates fromSerial accepts.
  if (!r) return fn::raise(ctx, 517, "Adding a value to a 'datetime' column caused an overflow.");
  fn::resultText(ctx, formatDateTime(*r));
}

// The number of part boundaries crossed from a to b, as the server counts.
void dateDiffFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto a = argDate(argv[1]);
  auto b = argDate(argv[2]);
  if (!a || !b) return sqlite3_result_null(ctx);
  const std::string part = fn::text(argv[0]);
  long long r = 0;
  if (part == "year") {
    // Only the year numbers count, so 31 December 2023 to 1 January 2024 is one year.
    r = b->year - a->year;
  } else if (part == "quarter") {
    // Quarters are numbered through the years: December 2023 is 2023 * 4 + 3 = 8095 and January
    // 2024 is 8096, one apart.
    r = (b->year * 4LL + (b->month - 1) / 3) - (a->year * 4LL + (a->month - 1) / 3);
  } else if (part == "month") {
    r = (b->year * 12LL + b->month) - (a->year * 12LL + a->month);
  } else if (part == "day" || part == "dayofyear" || part == "weekday") {
    r = daysSince1900(b->year, b->month, b->day) - daysSince1900(a->year, a->month, a->day);
  } else if (part == "week") {
    // Weeks begin on Sunday; 1 January 1900 was a Monday.
    r = floorDiv(daysSince1900(b->year, b->month, b->day) + 1, 7) -
        floorDiv(daysSince1900(a->year, a->month, a->day) + 1, 7);
  } else {
    const long long unit = part == "hour"     ? 3600000LL
                           : part == "minute" ? 60000LL
                           : part == "second" ? 1000LL
                                              : 1;
    // Each side is cut to its unit before subtracting, so 10:59 to 11:01 is one hour although only
    // two minutes passed.
    r = floorDiv(totalMillis(*b), unit) - floorDiv(totalMillis(*a), unit);
  }
  sqlite3_result_int64(ctx, r);
}

void datePartFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto d = argDate(argv[1]);
  if (!d) return sqlite3_result_null(ctx);
  const std::string part = fn::text(argv[0]);
  const long long days = daysSince1900(d->year, d->month, d->day);
  const long long yearStart = daysSince1900(d->year, 1, 1);
  long long r = 0;
  if (part == "year") r = d->year;
  if (part == "quarter") r = (d->month - 1) / 3 + 1;
  if (part == "month") r = d->month;
  if (part == "dayofyear") r = days - yearStart + 1;
  if (part == "day") r = d->day;
  if (part == "weekday") r = (days + 1) % 7 + 1;  // Sunday is 1
  // The week of 1 January is week 1 and each Sunday starts the next one. In 2024 the year began on
  // a Monday, so Sunday 7 January is in week 2.
  if (part == "week") r = floorDiv(days + 1, 7) - floorDiv(yearStart + 1, 7) + 1;
  if (part == "hour") r = d->hour;
  if (part == "minute") r = d->minute;
  if (part == "second") r = d->second;
  if (part == "millisecond") r = d->millis;
  sqlite3_result_int64(ctx, r);
}

void isDateFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  // Only text can count as a date here, so NULL and numbers answer 0, not NULL.
  if (t != SQLITE_TEXT) return sqlite3_result_int(ctx, 0);
  const std::string s = fn::text(argv[0]);
  if (s.find_first_not_of(' ') == std::string::npos) return sqlite3_result_int(ctx, 0);
  // The text is read in the connection's order, as a cast without a style reads it, so the answer
  // can change with DATEFORMAT.
  sqlite3_result_int(ctx, parseDateTime(s, fn::state(ctx).dateFormat) ? 1 : 0);
}

}  // namespace

namespace fn {

int registerDateFunctions(sqlite3* db, ConnectionState* state) {
  const FunctionDef defs[] = {
      {"tsql_getdate", 0, getDateFn, false}, {"tsql_getutcdate", 0, getUtcDateFn, false},
      {"tsql_dateadd", 3, dateAddFn},        {"tsql_datediff", 3, dateDiffFn},
      {"tsql_datepart", 2, datePartFn},      {"tsql_isdate", 1, isDateFn, false},
  };
  return registerAll(db, state, defs);
}

}  // namespace fn
}  // namespace travex::host::sql
