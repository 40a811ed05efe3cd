// Shared pieces of the engine functions, the numeric ones, and the bridge to
// the scalar functions registered with the gateway.
#include "host/sql/functions/functions.hpp"

#include <cmath>
#include <string>

#include "host/sql/engine/schema_cache.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"

namespace travex::host::sql {
namespace fn {

// Relies on registerAll having passed the ConnectionState as user data; a function registered with
// another pointer must not call this.
ConnectionState& state(sqlite3_context* ctx) {
  return *static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

// Hands the server's error number and text to the connection state. Callers here return straight
// after it, so they set no result over the error.
void raise(sqlite3_context* ctx, int code, const std::string& message) {
  state(ctx).raise(ctx, code, message);
}

std::string text(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)))
           : std::string();
}

void resultText(sqlite3_context* ctx, const std::string& s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, which is needed because callers
  // pass temporary strings.
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A blob under a non-binary type is read as its raw bytes, not as the "0x" literal formatValue
// would give. NULL becomes an empty string, so a caller that must tell them apart has to test for
// NULL first.
std::string asText(sqlite3_value* v, const SqlType& type) {
  if (sqlite3_value_type(v) == SQLITE_BLOB && type.kind != SqlType::Kind::Binary) return text(v);
  SqlValue s = formatValue(v, type);
  return s ? *s : std::string();
}

}  // namespace fn

namespace {

// One SQL function serves several: argv[0] holds the upper-case function name, argv[1] the
// operand. FLOOR with -2.5 gives the integer -3. A name that matches nothing gives NULL.
void mathFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string name = fn::text(argv[0]);
  // ABS, FLOOR and CEILING take integers on their own path, since x as a double is exact only up
  // to 2^53.
  const bool integer = sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
  const double x = sqlite3_value_double(argv[1]);
  if (name == "ABS") {
    if (integer) return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[1])));
    return sqlite3_result_double(ctx, std::fabs(x));
  }
  if (name == "SIGN") return sqlite3_result_int(ctx, x > 0 ? 1 : x < 0 ? -1 : 0);
  if (name == "FLOOR" || name == "CEILING") {
    if (integer) return sqlite3_result_value(ctx, argv[1]);
    const double r = name == "FLOOR" ? std::floor(x) : std::ceil(x);
    // The limit sits just under 2^63, beyond which the cast to long long would be undefined;
    // larger results stay doubles.
    if (std::fabs(r) < 9.2e18) return sqlite3_result_int64(ctx, static_cast<long long>(r));
    return sqlite3_result_double(ctx, r);
  }
  // Tested before computing, since the library functions would answer with NaN or an infinity
  // instead of an error.
  if ((name == "SQRT" && x < 0) || ((name == "LOG" || name == "LOG10") && x <= 0)) {
    return fn::raise(ctx, 3623, "An invalid floating point operation occurred.");
  }
  if (name == "SQRT") return sqlite3_result_double(ctx, std::sqrt(x));
  if (name == "SQUARE") return sqlite3_result_double(ctx, x * x);
  if (name == "EXP") return sqlite3_result_double(ctx, std::exp(x));
  if (name == "LOG") return sqlite3_result_double(ctx, std::log(x));
  if (name == "LOG10") return sqlite3_result_double(ctx, std::log10(x));
  sqlite3_result_null(ctx);
}

void powerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    return sqlite3_result_null(ctx);
  }
  const double r = std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]));
  // An integer base gives an integer result, with the fraction cut off: 2 to the power -1 is 0.5
  // and comes back as 0.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && std::fabs(r) < 9.2e18) {
    return sqlite3_result_int64(ctx, static_cast<long long>(r));
  }
  sqlite3_result_double(ctx, r);
}

// ROUND(x, n[, cut]): half away from zero, the type of x kept.
void roundFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    return sqlite3_result_null(ctx);
  }
  const long long n = sqlite3_value_int64(argv[1]);
  const bool cut = sqlite3_value_int(argv[2]) != 0;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    const long long v = sqlite3_value_int64(argv[0]);
    if (n >= 0) return sqlite3_result_int64(ctx, v);
    long long unit = 1;
    // Builds 10 to the power -n and stops at 10^18, so the multiplication cannot overflow however
    // negative n is.
    for (long long i = 0; i < -n && unit < 1000000000000000000LL; ++i) unit *= 10;
    long long q = v / unit;
    const long long rest = v % unit;
    // The direction comes from v because q may be 0: for -60 and n = -2, q is 0 and rest -60, so q
    // becomes -1 and the result -100. With cut set, the rest is simply dropped.
    if (!cut && std::llabs(rest) * 2 >= unit) q += v < 0 ? -1 : 1;
    return sqlite3_result_int64(ctx, q * unit);
  }
  const double v = sqlite3_value_double(argv[0]);
  if (n >= 0) {
    if (cut) {
      const double unit = std::pow(10.0, static_cast<double>(n));
      return sqlite3_result_double(ctx, std::trunc(v * unit) / unit);
    }
    // Going through the decimal text makes 1.005 at two places 1.01; multiplying by 100 first
    // would give slightly less than 100.5 and round down. The limit of 30 also keeps n within int.
    return sqlite3_result_double(
        ctx, std::strtod(formatFixed(v, static_cast<int>(std::min(n, 30LL))).c_str(), nullptr));
  }
  // Rounds left of the point: 1250.0 with n = -2 gives q = 12.5, then 13, then 1300.
  const double unit = std::pow(10.0, static_cast<double>(-n));
  const double q = v / unit;
  sqlite3_result_double(ctx, (cut ? std::trunc(q) : std::round(q)) * unit);
}

// Held numbers count as numeric, NULL and blobs do not, and text is judged by parseNumber: "1e3"
// gives 1, "1e" gives 0.
void isNumericFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_int(ctx, 1);
  if (t != SQLITE_TEXT) return sqlite3_result_int(ctx, 0);
  sqlite3_result_int(ctx, parseNumber(fn::text(argv[0])) ? 1 : 0);
}

void newIdFn(sqlite3_context* ctx, int, sqlite3_value**) {
  unsigned char b[16];
  sqlite3_randomness(sizeof b, b);
  // Sets the version and variant bits of a random (version 4) UUID, leaving the other bits random:
  // a byte 8 of 0xFF becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  const std::string h = formatHex(b, 16);
  fn::resultText(ctx, h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
                          "-" + h.substr(20));
}

void objNameFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Without this test fn::text would turn NULL into an empty name.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  fn::resultText(ctx, bareObjectName(fn::text(argv[0])));
}

// tsql_udf(name, args...): a scalar function of the host database.
void udfFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  ConnectionState& s = fn::state(ctx);
  const std::string key = fn::text(argv[0]);
  auto it = s.scalarFunctions.find(key);
  if (it == s.scalarFunctions.end()) {
    return fn::raise(ctx, 4121, "Cannot find the user-defined function \"dbo." + key + "\".");
  }
  ProcedureCall call;
  call.gateway = s.gateway;
  call.sql = s.gateway;
  // Arguments start at 1, after the function's name, and are passed in text form, with NULL as
  // nullopt.
  for (int i = 1; i < argc; ++i) call.args.push_back(formatValue(argv[i], SqlType()));
  // Copied: the function may register others while it runs.
  ScalarFn f = it->second;
  Result<SqlValue> r = f(call);
  // Two levels are tested in turn: the call may have failed, or succeeded with NULL. Another
  // result goes back to SQLite as text, even when it spells a number.
  if (!r) return fn::raise(ctx, r.status().code(), r.status().message());
  if (!*r) return sqlite3_result_null(ctx);
  fn::resultText(ctx, **r);
}

}  // namespace

namespace fn {

// SQLite keeps the state pointer without owning it, as no destructor is passed. On a failure the
// functions installed before it stay on the connection.
int registerAll(sqlite3* db, ConnectionState* state, std::span<const FunctionDef> defs) {
  for (const FunctionDef& d : defs) {
    const int rc = sqlite3_create_function(db, d.name, d.args,
                                           SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0), state,
                                           d.f, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int registerOtherFunctions(sqlite3* db, ConnectionState* state) {
  // tsql_newid and tsql_udf are marked non-deterministic: SQLite could otherwise reuse one result
  // for equal arguments, repeating an identifier or skipping a host function's call. An argument
  // count of -1 accepts a varying number.
  const FunctionDef defs[] = {
      {"tsql_math", 2, mathFn},           {"tsql_power", 2, powerFn},        {"tsql_round", 3, roundFn},
      {"tsql_isnumeric", 1, isNumericFn}, {"tsql_newid", 0, newIdFn, false}, {"tsql_objname", 1, objNameFn},
      {"tsql_udf", -1, udfFn, false},
  };
  return registerAll(db, state, defs);
}

}  // namespace fn

// Runs the families in turn and skips the rest after a failure, so the code returned is that of
// the first one that failed.
int registerFunctions(sqlite3* db, ConnectionState* state) {
  int rc = fn::registerConversions(db, state);
  if (rc == SQLITE_OK) rc = fn::registerTextFunctions(db, state);
  if (rc == SQLITE_OK) rc = fn::registerDateFunctions(db, state);
  if (rc == SQLITE_OK) rc = fn::registerOtherFunctions(db, state);
  return rc;
}

}  // namespace travex::host::sql
