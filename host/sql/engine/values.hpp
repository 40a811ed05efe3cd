// Values as SQL Server delivers them in text form, from what the engine
// holds. The engine stores integers (numeric(p,0) included) as 64-bit
// integers, so 18-digit identifiers never pass through a double; decimals
// with a scale are held as doubles and printed with exactly their scale,
// which gives back the decimal written as long as it has at most 15
// significant digits (prices, quantities, rates); datetimes are held as text
// in the one form formatDateTime() gives; binary values are delivered as
// binary literals (0x0A1B), so a delivered value written back into SQL is
// the same value.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/sql/engine/sql_type.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::sql {

// The delivered text of one engine value of a column of the given type
// (Unknown: decided by what the engine holds).
SqlValue formatValue(sqlite3_value* value, const SqlType& type);

// The text of a double with exactly scale decimals, rounded half away from
// zero at the last place ("12.5000"); no "-0".
std::string formatFixed(double v, int scale);
// The shortest text that reads back as the same double ("0.1", "1e+20").
std::string formatFloat(double v);
// Upper-case hexadecimal of bytes.
std::string formatHex(const void* data, int size);

// A number in text ("  12", "-3.50", "1e3") as the server converts varchar
// to a number: blanks around it are allowed, nothing else. Integer texts that
// fit 64 bits give isInteger with the exact value.
struct ParsedNumber {
  bool isInteger = false;
  long long integer = 0;
  double real = 0;
};
std::optional<ParsedNumber> parseNumber(std::string_view text);

}  // namespace travex::host::sql
