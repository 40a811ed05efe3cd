// What the native host procedures share: statements prepared once per
// connection, their runs with values bound (never pasted into SQL), the
// checking of a call's arguments as the server checks a call, and exact
// decimal amounts.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/native_db.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"

namespace travex::host::db {

// The server's message numbers of the refusals the procedures give.
enum ProcedureError : int {
  kFunctionArguments = 174,   // a function called with another number of arguments
  kMissingParameter = 201,    // a parameter was not supplied
  kTooManyArguments = 8144,   // more arguments than parameters
  kConvertToNumber = 8114,    // a text where a number goes
  kTextTooLong = 8152,        // a text longer than its column
  kProcedureRefusal = 50000,  // the procedure's own refusal (RAISERROR)
};

// A statement of a procedure, prepared on its first call and kept for the
// connection's life: the imports call these procedures for every row. Its
// SQL keeps to what both engines take (native_db.hpp).
class KeptStatement {
 public:
  explicit KeptStatement(const char* sql);
  KeptStatement(const KeptStatement&) = delete;
  KeptStatement& operator=(const KeptStatement&) = delete;

  // Null when it cannot be prepared (tried again on the next call); the
  // engine's message is then error().
  NativeStatement* get(NativeDb& db);
  const std::string& error() const { return error_; }

 private:
  const char* sql_;
  std::string name_;  // unique in the process: the server keeps the plan under it
  std::unique_ptr<NativeStatement> stmt_;
  std::string error_;
};

// The connection a routine's call runs on, for native code: the SQLite
// gateway's or the PostgreSQL gateway's.
class CallDb {
 public:
  explicit CallDb(const ProcedureCall& call);
  NativeDb& db() { return *db_; }

 private:
  std::optional<SqliteNativeDb> sqlite_;
  std::optional<PgNativeDb> pg_;
  NativeDb* db_ = nullptr;
};

// One run of a kept statement: bound, stepped, then reset and unbound for
// the next call. Values are bound as texts (NULL as NULL); the columns'
// types make numbers of them where numbers are stored.
class Statement {
 public:
  Statement(NativeDb& db, KeptStatement& kept) : kept_(kept), stmt_(kept.get(db)) {}
  // On a SQLite connection of code that speaks to it directly.
  Statement(sqlite3* db, KeptStatement& kept) : sqlite_(db), kept_(kept), stmt_(kept.get(*sqlite_)) {}
  ~Statement() {
    if (stmt_ != nullptr) stmt_->reset();
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::initializer_list<SqlValue> values) {
    if (stmt_ == nullptr) return *this;
    int i = 1;
    for (const SqlValue& v : values) {
      if (v) {
        stmt_->bindText(i, *v);
      } else {
        stmt_->bindNull(i);
      }
      ++i;
    }
    return *this;
  }

  // Runs to the end; the first column of the first row, if any.
  Result<SqlValue> run(const char* procedure) {
    auto all = rows(procedure);
    if (!all) return all.status();
    if (all->empty() || all->front().empty()) return SqlValue{};
    return all->front().front();
  }

  // Runs to the end; every row, each column as its text (NULL as nullopt).
  Result<std::vector<SqlRow>> rows(const char* procedure);

 private:
  std::optional<SqliteNativeDb> sqlite_;
  KeptStatement& kept_;
  NativeStatement* stmt_;
};

// An exact decimal with four places, the scale of the host's quantities and
// amounts: a whole number of ten-thousandths. Products are exact before they
// are rounded; rounding is half away from zero, as the server rounds.
class Decimal {
 public:
  static constexpr int kPlaces = 4;
  constexpr Decimal() = default;
  static constexpr Decimal fromUnits(long long units) {
    Decimal d;
    d.units_ = units;
    return d;
  }
  // "12", "-3.5", " 0.25 ", "1e3" (blanks around it allowed); more places
  // than four are rounded. Nullopt for anything that is not a number.
  static std::optional<Decimal> parse(std::string_view text);

  long long units() const { return units_; }
  bool isZero() const { return units_ == 0; }
  bool isNegative() const { return units_ < 0; }
  Decimal abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }
  Decimal operator-() const { return fromUnits(-units_); }
  Decimal operator+(Decimal o) const { return fromUnits(units_ + o.units_); }
  Decimal operator-(Decimal o) const { return fromUnits(units_ - o.units_); }
  bool operator==(const Decimal&) const = default;
  auto operator<=>(const Decimal&) const = default;

  // This times o, rounded to places (0 to 4).
  Decimal times(Decimal o, int places = kPlaces) const;
  // Rounded to places (0 to 4).
  Decimal rounded(int places) const;
  // Plain decimal text with places decimals (rounded first): "12.50".
  std::string text(int places = kPlaces) const;

 private:
  long long units_ = 0;
};

// How a parameter's argument is checked and read.
enum class ParamKind {
  Id,      // an identifier: a whole number (NULL and 0 mean none)
  Whole,   // a whole number (a flag, a day number, a count)
  Number,  // a decimal number
  Text,    // a text of at most `width` characters (0: any length)
};
struct Param {
  const char* name;  // "@id_dokumentu", for the server's messages
  ParamKind kind;
  std::size_t width = 0;
};

// The arguments of one call, checked against the procedure's parameters.
class Arguments {
 public:
  // Refuses a call with too many arguments, one with a parameter left out,
  // a number that is no number and a text longer than its parameter, each
  // with the server's message. Missing trailing parameters are refused
  // unless they are beyond `required`.
  static Result<Arguments> check(const char* procedure, const ProcedureCall& call,
                                 std::span<const Param> params, std::size_t required);
  static Result<Arguments> check(const char* procedure, const ProcedureCall& call,
                                 std::span<const Param> params) {
    return check(procedure, call, params, params.size());
  }

  // By 1-based position, as the argument tables number them.
  bool given(std::size_t n) const { return n <= values_.size() && values_[n - 1].has_value(); }
  long long whole(std::size_t n) const;   // 0 when NULL or not given
  Decimal number(std::size_t n) const;    // 0 when NULL or not given
  std::string text(std::size_t n) const;  // empty when NULL or not given
  // An identifier as a bound value: NULL for none (NULL or 0).
  SqlValue id(std::size_t n) const;
  // The argument as given, for binding (a number in its checked form).
  SqlValue value(std::size_t n) const;
  // A text as a bound value: NULL when NULL or empty.
  SqlValue textOrNull(std::size_t n) const;

 private:
  std::vector<SqlValue> values_;
};

// A refusal of the procedure itself, as RAISERROR reports it.
Status refusal(std::string message);

// Runs body inside a savepoint of the connection: released when body
// succeeds, rolled back when it fails, so that a procedure that fails
// half-way leaves nothing of itself behind (and an outer transaction, such
// as an import's, goes on).
Status atomically(NativeDb& db, const char* procedure, const std::function<Status()>& body);
inline Status atomically(sqlite3* db, const char* procedure, const std::function<Status()>& body) {
  SqliteNativeDb native(db);
  return atomically(native, procedure, body);
}

}  // namespace travex::host::db
