/*
 * Turns date and time text into DateTime values and back, and converts them to and from a count of
 * days since 1900. parseDateTime tries the delivered form first, then splits off the time, reads
 * it with parseTime, and reads the date by its shape and the format. The helpers mostly move
 * digits without checking ranges, so parsed and converted values pass through valid() before they
 * are returned. Day arithmetic goes through daysFromCivil and civilFromDays, which are inverses.
 * The format comes in as an argument, and the file keeps no state between calls.
 */
#include "host/sql/functions/datetime.hpp"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace travex::host::sql {
namespace {

// Howard Hinnant's days-from-civil: days since 1970-01-01 of a Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts the year from March, so that a leap day falls at its very end; January and February
  // belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to round down to their
  // 400-year era.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: the 153/5 step yields the uneven month lengths, so 1 March is 0 and 1
  // January is 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the year is 1969, era 4 and doe 135080; 4 * 146097 + 135080 is 719468, so the
  // result is 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Runs the steps of daysFromCivil backwards, again with years that begin in March.
void civilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far before dividing by 365. For doe 135080 this is (135080
  // - 92 + 3 - 0) / 365 = 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so the calendar year is one higher for them.
  year = static_cast<int>(y + (month <= 2));
}

// The month must be 1 to 12, since it indexes the table directly. Centuries are leap years when
// divisible by 400: 2000 has 29 February, 1900 does not.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// The year limits are those of the server's datetime. The month is tested before daysInMonth is
// called, which keeps its table index in range.
bool valid(const DateTime& v) {
  return v.year >= 1753 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
         v.day <= daysInMonth(v.year, v.month) && v.hour >= 0 && v.hour < 24 && v.minute >= 0 &&
         v.minute < 60 && v.second >= 0 && v.second < 60 && v.millis >= 0 && v.millis < 1000;
}

struct Field {
  std::string digits;
};

// Returns a view into the caller's characters, not a copy. The casts to unsigned char matter
// because isspace is undefined for negative char values.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool allDigits(std::string_view s) {
  // An empty field is not a number, which makes dates such as "2024--05" fail.
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Checks neither characters nor overflow. Callers pass at most four characters already known to be
// digits.
int toInt(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

int fullYear(std::string_view digits) {
  const int y = toInt(digits);
  // Two-digit years turn at 50: "49" is 2049 and "50" is 1950. Three digits are kept as they stand
  // and then fail the lower limit in valid().
  if (digits.size() <= 2) return y < 50 ? 2000 + y : 1900 + y;
  return y;
}

// "hh:mm[:ss[.fff]] [AM|PM]" into v.
bool parseTime(std::string_view s, DateTime& v) {
  s = trimBlanks(s);
  // No time means midnight, which v already holds by default.
  if (s.empty()) return true;
  // 0 is a 24-hour time, 1 is AM, 2 is PM.
  int ampm = 0;
  if (s.size() >= 2) {
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(s[s.size() - 2])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(s[s.size() - 1])));
    if ((a == 'A' || a == 'P') && b == 'M') {
      ampm = a == 'A' ? 1 : 2;
      s = trimBlanks(s.substr(0, s.size() - 2));
    }
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  std::string_view fraction;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ':' || s[i] == '.') {
      parts.push_back(s.substr(start, i - start));
      if (i < s.size() && s[i] == '.') {
        fraction = s.substr(i + 1);
        break;
      }
      start = i + 1;
    }
  }
  if (parts.size() < 2 || parts.size() > 4) return false;
  for (auto p : parts) {
    // Two digits at most per part. The upper limits of hour, minute and second are left to valid()
    // in the caller.
    if (!allDigits(p) || p.size() > 2) return false;
  }
  v.hour = toInt(parts[0]);
  v.minute = toInt(parts[1]);
  v.second = parts.size() > 2 ? toInt(parts[2]) : 0;
  if (parts.size() == 4) fraction = parts[3];
  if (!fraction.empty()) {
    if (!allDigits(fraction) || fraction.size() > 7) return false;
    // Digits past the third are cut, not rounded, and short fractions are padded on the right:
    // ".5" gives 500 and ".1239" gives 123.
    std::string ms(fraction.substr(0, 3));
    while (ms.size() < 3) ms.push_back('0');
    v.millis = toInt(ms);
  }
  if (ampm) {
    // With AM or PM the hour must be 1 to 12; 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    if (v.hour < 1 || v.hour > 12) return false;
    if (ampm == 1 && v.hour == 12) v.hour = 0;
    if (ampm == 2 && v.hour != 12) v.hour += 12;
  }
  return true;
}

// Sets the date and leaves the time fields that parseTime filled. Ranges are not checked here; the
// result is true in all cases.
bool assign(DateTime& v, int y, int m, int d) {
  v.year = y;
  v.month = m;
  v.day = d;
  return true;
}

}  // namespace

std::optional<DateFormat> parseDateFormat(std::string_view name) {
  std::string n;
  for (char c : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (n == "mdy") return DateFormat::Mdy;
  if (n == "dmy") return DateFormat::Dmy;
  if (n == "ymd") return DateFormat::Ymd;
  if (n == "ydm") return DateFormat::Ydm;
  if (n == "myd") return DateFormat::Myd;
  if (n == "dym") return DateFormat::Dym;
  return std::nullopt;
}

bool isCanonicalDateTime(std::string_view text) {
  // The length is fixed first, so the indexing and substr calls below stay inside the text.
  if (text.size() != 23) return false;
  static const char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
  for (std::size_t i = 0; i < 23; ++i) {
    // In the shape a 'd' stands for a digit; other characters must match exactly. This must come
    // before toInt, which trusts its input.
    if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != kShape[i])
      return false;
  }
  DateTime v;
  v.year = toInt(text.substr(0, 4));
  v.month = toInt(text.substr(5, 2));
  v.day = toInt(text.substr(8, 2));
  v.hour = toInt(text.substr(11, 2));
  v.minute = toInt(text.substr(14, 2));
  v.second = toInt(text.substr(17, 2));
  v.millis = toInt(text.substr(20, 3));
  return valid(v);
}

std::optional<DateTime> parseDateTime(std::string_view text, DateFormat format) {
  std::string_view s = trimBlanks(text);
  DateTime v;
  if (s.empty()) return v;
  // Tested before the format is looked at. Under Dmy "2024-01-05 00:00:00.000" stays 5 January,
  // while the shorter "2024-01-05 00:00" is read as 1 May.
  if (isCanonicalDateTime(s)) {
    v.year = toInt(s.substr(0, 4));
    v.month = toInt(s.substr(5, 2));
    v.day = toInt(s.substr(8, 2));
    v.hour = toInt(s.substr(11, 2));
    v.minute = toInt(s.substr(14, 2));
    v.second = toInt(s.substr(17, 2));
    v.millis = toInt(s.substr(20, 3));
    return v;
  }
  // Split the date part from the time part.
  std::string_view datePart = s;
  std::string_view timePart;
  bool iso = false;
  // A 'T' counts as the ISO separator just at index 10, right after "YYYY-MM-DD".
  if (const std::size_t t = s.find('T'); t == 10) {
    datePart = s.substr(0, t);
    timePart = s.substr(t + 1);
    iso = true;
  } else if (const std::size_t sp = s.find(' '); sp != std::string_view::npos) {
    datePart = s.substr(0, sp);
    timePart = s.substr(sp + 1);
  } else if (s.find(':') != std::string_view::npos) {
    datePart = {};
    timePart = s;
  }
  if (!parseTime(timePart, v)) return std::nullopt;
  // A time alone keeps the default date, 1 January 1900.
  if (datePart.empty()) return valid(v) ? std::optional<DateTime>(v) : std::nullopt;

  if (allDigits(datePart)) {
    // Unseparated: yyyymmdd or yymmdd, whatever the format.
    if (datePart.size() == 8) {
      assign(v, toInt(datePart.substr(0, 4)), toInt(datePart.substr(4, 2)), toInt(datePart.substr(6, 2)));
    } else if (datePart.size() == 6) {
      assign(v, fullYear(datePart.substr(0, 2)), toInt(datePart.substr(2, 2)), toInt(datePart.substr(4, 2)));
    } else {
      return std::nullopt;
    }
    return valid(v) ? std::optional<DateTime>(v) : std::nullopt;
  }

  // Without a separator the last character is taken instead. The split then ends in an empty
  // field, which allDigits refuses below.
  const char sep = datePart[std::min<std::size_t>(datePart.find_first_of("-/."), datePart.size() - 1)];
  std::vector<std::string_view> f;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= datePart.size(); ++i) {
    if (i == datePart.size() || datePart[i] == sep) {
      f.push_back(datePart.substr(start, i - start));
      start = i + 1;
    }
  }
  // Splitting uses the first separator found, so mixed ones fail: "05.01-2024" gives two fields.
  if (f.size() != 3) return std::nullopt;
  for (auto p : f) {
    if (!allDigits(p) || p.size() > 4) return std::nullopt;
  }
  if (iso) {
    if (f[0].size() != 4) return std::nullopt;
    assign(v, toInt(f[0]), toInt(f[1]), toInt(f[2]));
  } else if (f[0].size() == 4) {
    // These are the formats that name the day before the month; the year's own place in them does
    // not matter here.
    const bool dayFirst = format == DateFormat::Ydm || format == DateFormat::Dmy || format == DateFormat::Dym;
    if (dayFirst) {
      assign(v, toInt(f[0]), toInt(f[2]), toInt(f[1]));
    } else {
      assign(v, toInt(f[0]), toInt(f[1]), toInt(f[2]));
    }
  } else {
    // The format alone decides: "05.01.2024" is 5 January under Dmy and 1 May under Mdy. Under Ymd
    // it gives day 2024, which valid() refuses.
    switch (format) {
      case DateFormat::Mdy:
        assign(v, fullYear(f[2]), toInt(f[0]), toInt(f[1]));
        break;
      case DateFormat::Dmy:
        assign(v, fullYear(f[2]), toInt(f[1]), toInt(f[0]));
        break;
      case DateFormat::Ymd:
        assign(v, fullYear(f[0]), toInt(f[1]), toInt(f[2]));
        break;
      case DateFormat::Ydm:
        assign(v, fullYear(f[0]), toInt(f[2]), toInt(f[1]));
        break;
      case DateFormat::Myd:
        assign(v, fullYear(f[1]), toInt(f[0]), toInt(f[2]));
        break;
      case DateFormat::Dym:
        assign(v, fullYear(f[1]), toInt(f[2]), toInt(f[0]));
        break;
    }
  }
  return valid(v) ? std::optional<DateTime>(v) : std::nullopt;
}

// Fixed width with the largest unit first, so comparing two such texts as strings also orders them
// by time.
std::string formatDateTime(const DateTime& v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", v.year, v.month, v.day, v.hour,
                v.minute, v.second, v.millis);
  return buf;
}

std::string formatDate(const DateTime& v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.year, v.month, v.day);
  return buf;
}

std::string formatTime(const DateTime& v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", v.hour, v.minute, v.second);
  return buf;
}

long long daysSince1900(int year, int month, int day) {
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
         daysFromCivil(1900, 1, 1);
}

// The time is added as a fraction of a day: 2 January 1900 at 12:00 gives 1.5.
double toSerial(const DateTime& v) {
  const double dayMs = 86400000.0;
  const double ms = ((v.hour * 60.0 + v.minute) * 60.0 + v.second) * 1000.0 + v.millis;
  return static_cast<double>(daysSince1900(v.year, v.month, v.day)) + ms / dayMs;
}

std::optional<DateTime> fromSerial(double serial) {
  // Keeps the casts below in range. The upper limit lets through the day after 9999-12-31, which
  // valid() refuses at the end.
  if (!std::isfinite(serial) || serial < -53690 || serial > 2958464) return std::nullopt;
  // Floor, not truncation, keeps the time positive before 1900: -0.25 is day -1 plus 0.75, so
  // 1899-12-31 18:00.
  const double whole = std::floor(serial);
  long long totalMs = std::llround((serial - whole) * 86400000.0);
  long long days = static_cast<long long>(whole);
  // Rounding to milliseconds can reach a full day, which must carry over or the hour would become
  // 24.
  if (totalMs >= 86400000) {
    totalMs -= 86400000;
    ++days;
  }
  DateTime v;
  civilFromDays(days + daysFromCivil(1900, 1, 1), v.year, v.month, v.day);
  // Units are peeled off from the smallest up: 0.5 is 43200000 ms, then 43200 s, 720 min and hour
  // 12.
  v.millis = static_cast<int>(totalMs % 1000);
  totalMs /= 1000;
  v.second = static_cast<int>(totalMs % 60);
  totalMs /= 60;
  v.minute = static_cast<int>(totalMs % 60);
  v.hour = static_cast<int>(totalMs / 60);
  if (!valid(v)) return std::nullopt;
  return v;
}

namespace {

// Whole seconds of a broken-down time; milliseconds are the caller's.
DateTime fromCalendar(const std::tm& tm) {
  DateTime v;
  // std::tm counts years from 1900 and months from 0.
  v.year = tm.tm_year + 1900;
  v.month = tm.tm_mon + 1;
  v.day = tm.tm_mday;
  v.hour = tm.tm_hour;
  v.minute = tm.tm_min;
  v.second = tm.tm_sec;
  return v;
}

}  // namespace

DateTime now() {
  // One clock reading serves both the calendar fields and the milliseconds, so the two describe
  // the same instant.
  const auto clock = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(clock);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime v = fromCalendar(local);
  v.millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000);
  return v;
}

DateTime utcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return fromCalendar(utc);
}

}  // namespace travex::host::sql
