// What the host's XML data procedures share: exact decimals (amounts are
// whole numbers of their smallest unit, never doubles), the texts they
// deliver (amounts with "." and 2 places, quantities with 3, dates
// yyyy-mm-dd), a small native query, and the setting lookup that reads a
// key from the profile text, or from the configuration parameters when no
// profile is given.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/db/native_db.hpp"
#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"

namespace travex::host::db::xmldata {

// The text of a stored number ("12.5", "-3", "1e2" is refused) as a whole
// number of 10^-places, rounded half away from zero; nullopt when the text
// is no plain decimal.
std::optional<long long> scaled(std::string_view text, int places);
// units / divisor rounded half away from zero.
long long divideRounded(__int128 units, __int128 divisor);
// "12.50": units of 10^-places in plain decimal form.
std::string fixed(long long units, int places);
// A unit price held in 10^-4: with 4 places when the last two are used,
// else with 2 ("12.50", "0.1235").
std::string unitPrice(long long units4);
// yyyy-mm-dd of a host day number (0 is 1800-12-28).
std::string hostDate(long long day);

// One statement on the connection: values bound as text, rows read as text.
// Prepared for the one run (on the server: unnamed); its SQL keeps to what
// both engines take (native_db.hpp).
class Query {
 public:
  Query(NativeDb& db, const char* sql);
  // On a SQLite connection of code that speaks to it directly.
  Query(sqlite3* db, const char* sql);
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(int index, const SqlValue& value);
  Query& bind(int index, long long value);
  // The next row; false past the last one or on a failure (status()).
  bool next();
  bool isNull(int column) const;
  std::string text(int column) const;  // empty for NULL
  long long integer(int column) const;
  // The column as a decimal of that many places; 0 for NULL.
  long long decimal(int column, int places) const;
  const Status& status() const { return status_; }

 private:
  void prepare(NativeDb& db, const char* sql);
  std::optional<SqliteNativeDb> sqlite_;
  std::unique_ptr<NativeStatement> stmt_;
  Status status_;
};

// The setting of a key: the element of that exact name in the profile text
// (empty when the text has none, or is not well-formed), or, when the
// profile text is empty or blank, the installation's configuration
// parameter of that key (scope 's').
std::string setting(NativeDb& db, std::string_view profile, std::string_view key);
std::string setting(sqlite3* db, std::string_view profile, std::string_view key);

// The argument of a procedure call, NULL as nullopt; a missing one fails
// with the server's text for that parameter.
Result<SqlValue> argument(const std::vector<SqlValue>& args, std::size_t index, const char* procedure,
                          const char* parameter);

}  // namespace travex::host::db::xmldata
