// Dates and times as SQL Server's datetime reads and writes them as text.
//
// Reading follows SET DATEFORMAT, which is state of the connection: the order
// of day, month and year in a numeric date ("05.01.2024", "2024-01-05").
// As on the server, a date that begins with a four-digit year is read year
// first and then month and day in the order the format gives them ("ydm" and
// "dmy" read "2024-01-05" as 1 May). Forms that never depend on the format:
// "YYYYMMDD", ISO 8601 with a "T" ("2024-01-05T10:30:00"), and the form the
// gateway itself delivers, "YYYY-MM-DD HH:MM:SS.mmm" with its milliseconds,
// so that a value read out of one database and written into another under
// any date format stays the same date. An empty text is 1 January 1900, as
// on the server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travex::host::sql {

enum class DateFormat { Mdy, Dmy, Ymd, Ydm, Myd, Dym };

// "ymd", "DMY", ...; nullopt for anything else.
std::optional<DateFormat> parseDateFormat(std::string_view name);

struct DateTime {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millis = 0;
};

// nullopt when the text is not a date under the format (the server's
// "Conversion failed when converting date and/or time from character string.").
std::optional<DateTime> parseDateTime(std::string_view text, DateFormat format);

// "YYYY-MM-DD HH:MM:SS.mmm", the one stored and delivered form.
std::string formatDateTime(const DateTime& value);
// "YYYY-MM-DD".
std::string formatDate(const DateTime& value);
// "HH:MM:SS".
std::string formatTime(const DateTime& value);

// True when text is exactly in the delivered form (and a valid date).
bool isCanonicalDateTime(std::string_view text);

// Days since 1 January 1900 with the time as a fraction, as the server
// converts a datetime to float; and back.
double toSerial(const DateTime& value);
std::optional<DateTime> fromSerial(double serial);

// Whole days since 1 January 1900 (negative before it).
long long daysSince1900(int year, int month, int day);

// The local date and time now.
DateTime now();
// The UTC date and time now, in whole seconds.
DateTime utcNow();

}  // namespace travex::host::sql
