/*
 * Turns the arguments of a procedure call into checked texts, computes with four-place decimals,
 * and runs prepared statements on whichever engine the call came through. A call passes
 * Arguments::check first; its accessors then hand out values that a Statement binds and steps to
 * the end. The prepared statement itself stays in a KeptStatement between runs, so that object
 * belongs to one connection, while CallDb only wraps the connection for the length of a call. Work
 * of several statements goes through atomically, which relies on the body reporting failure in its
 * Status. Failures travel as Status values, with the procedure's name put before engine messages.
 */
#include "host/db/procedure_support.hpp"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace travex::host::db {
namespace {

// Indexed by the number of decimals to drop or add. The highest index used is 2 * kPlaces = 8,
// when times() rounds a product to a whole number, so a larger kPlaces needs a longer table.
constexpr long long kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// a / b rounded half away from zero (b > 0).
__int128 divideRounded(__int128 a, __int128 b) {
  const __int128 q = a / b;
  const __int128 r = a % b;
  if (r == 0) return q;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  // The direction comes from a, not q, because q may be 0: for -5 / 10, q is 0 and r is -5, twice
  // is 10 and reaches b, so the result is -1.
  if (twice >= b) return a < 0 ? q - 1 : q + 1;
  return q;
}

// Results beyond the range stop at the nearest limit instead of wrapping round to the other sign.
long long clampToLong(__int128 v) {
  if (v > std::numeric_limits<long long>::max()) return std::numeric_limits<long long>::max();
  if (v < std::numeric_limits<long long>::min()) return std::numeric_limits<long long>::min();
  return static_cast<long long>(v);
}

// The result is a view into the caller's text and must not outlive it. A text of blanks alone
// comes back empty.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Characters of a UTF-8 text (continuation bytes are not counted).
std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// A whole number written plainly ("123456789012345678", "-7", "5.000"),
// exact to every digit, in its plain form; nullopt for any other text.
// Identifiers have 18 digits, more than a Decimal of four places holds.
std::optional<std::string> plainWhole(std::string_view text) {
  std::string_view s = trimmed(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Without a point, substr takes the whole rest and the fraction stays empty. A second point
  // lands in the fraction, where it is not a '0', so "5.0.0" is refused.
  const std::size_t point = s.find('.');
  std::string_view digits = s.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
      fraction.find_first_not_of('0') != std::string_view::npos) {
    return std::nullopt;
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Zero loses its sign, so "-0" and "-0.00" both become "0"; "+007.0" becomes "7".
  if (digits == "0") negative = false;
  return (negative ? "-" : "") + std::string(digits);
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
  std::string_view s = trimmed(text);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  std::string_view digits = s;
  if (digits.front() == '-' || digits.front() == '+') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  const bool plain = !digits.empty() && digits.find_first_not_of("0123456789.") == std::string_view::npos &&
                     digits.find('.') == digits.rfind('.') && digits != ".";
  if (!plain) {
    // An exponent form, as the engine prints very large or small reals.
    auto parsed = sql::parseNumber(s);
    if (!parsed) return std::nullopt;
    const double v = parsed->isInteger ? static_cast<double>(parsed->integer) : parsed->real;
    // The bound keeps the scaled value within a long long: 9e14 times 10000 is 9e18. "1e3" passes
    // through here and gives 10000000 units.
    if (!std::isfinite(v) || std::fabs(v) > 9e14) return std::nullopt;
    return fromUnits(std::llround(v * static_cast<double>(kPow10[kPlaces])));
  }
  __int128 units = 0;
  int places = -1;  // decimals read so far, -1 before the point
  bool roundUp = false;
  for (const char c : digits) {
    if (c == '.') {
      places = 0;
      continue;
    }
    if (places >= kPlaces) {
      // The first digit beyond the scale decides the rounding.
      if (places == kPlaces) roundUp = c >= '5';
      ++places;
      continue;
    }
    units = units * 10 + (c - '0');
    // The limit is 9 * 10^18, tested after each digit, so a long run of digits is refused before
    // the 128-bit total can overflow; scaling by up to 10000 below still fits too.
    if (units > static_cast<__int128>(9) * kPow10[8] * kPow10[8] * kPow10[2]) return std::nullopt;
    if (places >= 0) ++places;
  }
  // Brings what was read to four places: "12.5" has units 125 and one place, so it is multiplied
  // by 1000 to 125000. Digits past the fourth never entered units, hence the cap.
  const int read = places < 0 ? 0 : (places > kPlaces ? kPlaces : places);
  units *= kPow10[kPlaces - read];
  // Applied to the magnitude before the sign, which rounds away from zero: "-1.23455" reads 12345,
  // becomes 12346 and ends as -12346 units.
  if (roundUp) units += 1;
  return fromUnits(clampToLong(negative ? -units : units));
}

Decimal Decimal::times(Decimal o, int places) const {
  const __int128 exact = static_cast<__int128>(units_) * o.units_;  // 2 * kPlaces decimals
  // Rounds once, straight from the exact product, since rounding to four places first could shift
  // a half. 0.5 times 0.5 at one place: 25000000 / 10^7 is 2.5, kept is 3, and 3 * 1000 units is
  // 0.3.
  const __int128 kept = divideRounded(exact, kPow10[2 * kPlaces - places]);
  return fromUnits(clampToLong(kept * kPow10[kPlaces - places]));
}

Decimal Decimal::rounded(int places) const {
  const __int128 kept = divideRounded(units_, kPow10[kPlaces - places]);
  return fromUnits(clampToLong(kept * kPow10[kPlaces - places]));
}

std::string Decimal::text(int places) const {
  // Rounding comes before the sign is read, so -0.004 at two places prints "0.00" without a minus.
  const long long units = rounded(places).units_;
  // Negated as unsigned because the lowest long long has no positive counterpart.
  const unsigned long long magnitude =
      units < 0 ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
  const auto scale = static_cast<unsigned long long>(kPow10[kPlaces]);
  std::string out = units < 0 ? "-" : "";
  out += std::to_string(magnitude / scale);
  if (places > 0) {
    std::string fraction = std::to_string(magnitude % scale);
    // Leading zeros are restored before cutting: 12.05 leaves a remainder of 500, padded to
    // "0500", and two places give "05".
    fraction.insert(0, static_cast<std::size_t>(kPlaces) - fraction.size(), '0');
    out += "." + fraction.substr(0, static_cast<std::size_t>(places));
  }
  return out;
}

Result<Arguments> Arguments::check(const char* procedure, const ProcedureCall& call,
                                   std::span<const Param> params, std::size_t required) {
  if (call.args.size() > params.size()) {
    return sql::serverError(kTooManyArguments, std::string("Procedure or function ") + procedure +
                                                   " has too many arguments specified.");
  }
  // The count of arguments given is also the index of the first one missing. This needs required
  // to be no larger than params.size().
  if (call.args.size() < required) {
    return sql::serverError(kMissingParameter, std::string("Procedure or function '") + procedure +
                                                   "' expects parameter '" + params[call.args.size()].name +
                                                   "', which was not supplied.");
  }
  Arguments out;
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    const Param& p = params[i];
    const SqlValue& v = call.args[i];
    // NULL passes for every kind, and still takes its slot so that positions stay aligned with the
    // parameters.
    if (!v) {
      out.values_.emplace_back();
      continue;
    }
    const std::string where = std::string(" (") + procedure + ", parameter '" + p.name + "': '" + *v + "')";
    switch (p.kind) {
      case ParamKind::Id:
      case ParamKind::Whole: {
        // Tried before Decimal because an 18-digit identifier times 10000 exceeds a long long.
        // Forms such as "1e3" fall through to Decimal and are stored as "1000".
        if (auto exact = plainWhole(*v)) {
          out.values_.push_back(std::move(exact));
          break;
        }
        auto d = Decimal::parse(*v);
        if (!d || d->rounded(0) != *d) {
          return sql::serverError(kConvertToNumber, "Error converting data type varchar to numeric." + where);
        }
        out.values_.emplace_back(d->text(0));
        break;
      }
      case ParamKind::Number: {
        auto d = Decimal::parse(*v);
        if (!d)
          return sql::serverError(kConvertToNumber, "Error converting data type varchar to numeric." + where);
        // Kept as given (a rate may have more places than an amount).
        out.values_.emplace_back(std::string(trimmed(*v)));
        break;
      }
      case ParamKind::Text:
        if (p.width > 0 && characters(*v) > p.width) {
          return sql::serverError(kTextTooLong, std::string("String or binary data would be truncated. (") +
                                                    procedure + ", parameter '" + p.name + "', at most " +
                                                    std::to_string(p.width) + " characters)");
        }
        out.values_.push_back(v);
        break;
    }
  }
  return out;
}

// Positions start at 1. The divisor is 10 to the power kPlaces and must change with it. Exact up
// to 922337203685477, the whole part of the largest Decimal; id() and value() return the stored
// text with its digits.
long long Arguments::whole(std::size_t n) const {
  if (!given(n)) return 0;
  auto d = Decimal::parse(*values_[n - 1]);
  return d ? d->units() / 10000 : 0;
}

Decimal Arguments::number(std::size_t n) const {
  if (!given(n)) return {};
  auto d = Decimal::parse(*values_[n - 1]);
  return d ? *d : Decimal{};
}

std::string Arguments::text(std::size_t n) const { return given(n) ? *values_[n - 1] : std::string(); }

SqlValue Arguments::id(std::size_t n) const {
  // Only the test for zero goes through whole(); what is returned is the checked text.
  if (whole(n) == 0) return std::nullopt;
  return values_[n - 1];
}

SqlValue Arguments::value(std::size_t n) const { return given(n) ? values_[n - 1] : SqlValue{}; }

SqlValue Arguments::textOrNull(std::size_t n) const {
  if (!given(n) || values_[n - 1]->empty()) return std::nullopt;
  return values_[n - 1];
}

Status refusal(std::string message) { return sql::serverError(kProcedureRefusal, std::move(message)); }

Status atomically(NativeDb& db, const char* procedure, const std::function<Status()>& body) {
  auto failed = [&](const Status& s) { return Status::error(std::string(procedure) + ": " + s.message()); };
  if (Status s = db.savepoint("travex_procedure"); !s) return failed(s);
  Status done = body();
  // A rollback leaves the savepoint open, so the release must follow it. Their results are dropped
  // so that the caller sees the body's own error.
  if (!done) {
    (void)db.rollbackTo("travex_procedure");
    (void)db.release("travex_procedure");
    return done;
  }
  if (Status s = db.release("travex_procedure"); !s) return failed(s);
  return Status::ok();
}

namespace {
std::atomic<unsigned> keptCount{0};
}  // namespace

// Keeps the pointer, not a copy, so the SQL text must live as long as this object; string literals
// do.
KeptStatement::KeptStatement(const char* sql)
    : sql_(sql), name_("travex_native_" + std::to_string(keptCount.fetch_add(1) + 1)) {}

NativeStatement* KeptStatement::get(NativeDb& db) {
  // Once prepared, db is no longer looked at, so later calls must come with the same connection.
  // The statement outlives the NativeDb wrapper it was made through.
  if (stmt_ == nullptr) {
    auto made = db.prepare(sql_, name_);
    if (made) {
      stmt_ = std::move(*made);
      error_.clear();
    } else {
      error_ = made.status().message();
    }
  }
  return stmt_.get();
}

// db_ points into one of this object's optionals, so a reference from db() is valid only while the
// CallDb lives.
CallDb::CallDb(const ProcedureCall& call) {
  if (call.gateway != nullptr) {
    db_ = &sqlite_.emplace(call.gateway->handle());
  } else if (auto* pg = dynamic_cast<sql::PgGateway*>(call.sql); pg != nullptr) {
    db_ = &pg_.emplace(pg->connection());
  } else {
    db_ = &sqlite_.emplace(nullptr);  // no connection: every statement fails
  }
}

Result<std::vector<SqlRow>> Statement::rows(const char* procedure) {
  auto fail = [&](const std::string& message) {
    return Status::error(std::string(procedure) + ": " + message);
  };
  if (stmt_ == nullptr) return fail(kept_.error());
  std::vector<SqlRow> out;
  while (true) {
    // Stepping is what executes the statement, so an UPDATE or INSERT needs this loop too and
    // yields an empty list. On a failure midway, the rows already read are discarded.
    auto more = stmt_->step();
    if (!more) return fail(more.status().message());
    if (!*more) break;
    SqlRow& row = out.emplace_back();
    const int n = stmt_->columnCount();
    for (int c = 0; c < n; ++c) {
      if (stmt_->isNull(c)) {
        row.emplace_back();
      } else {
        row.emplace_back(stmt_->text(c));
      }
    }
  }
  return out;
}

}  // namespace travex::host::db
