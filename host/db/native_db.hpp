// What the host's native code needs of its database connection, whichever
// engine holds it: statements prepared once per connection and kept,
// values bound (never pasted into SQL text), rows stepped with their
// columns read as text, whole number or NULL, a batch of statements run at
// once, and savepoints. SQLite (sqlite3) and PostgreSQL (PgConnection)
// stand behind it.
//
// The SQL of native code is written once for both engines, so it keeps to
// what both take alike:
// - parameters ?1, ?2 ... (numbered; one number may stand in several
//   places); on PostgreSQL they become $1, $2 ... Values go in as texts:
//   the server infers a parameter's type from where it stands (a column
//   compared with it or assigned from it). A parameter whose type nothing
//   fixes (in a select list, under coalesce of parameters only, on both
//   sides of an operator) is written CAST(?1 AS numeric(18,0)),
//   CAST(?1 AS varchar(n)) and the like, which both engines read alike;
// - names unquoted (both fold them alike for the host schema's names);
//   texts in single quotes, an apostrophe doubled;
// - functions: coalesce, nullif, abs, round(x, n), upper, lower, length,
//   substr(s, from, count), trim/ltrim/rtrim of one argument, min, max,
//   sum, count, and CASE; string concatenation with ||; round(x, n) on
//   exact numbers only (the server has no round of a double to places);
// - forms: SELECT with joins, subqueries, EXISTS, GROUP BY, ORDER BY,
//   LIMIT n; INSERT ... VALUES and INSERT ... SELECT; UPDATE ... SET c =
//   (subquery) ... WHERE; DELETE ... WHERE. Not: INSERT OR REPLACE,
//   ON CONFLICT, UPDATE ... FROM, RETURNING, rowid, GLOB, iif, ifnull,
//   total, printf, date functions, substr or text comparison of a datetime
//   column (SQLite keeps it as text, the server as a timestamp), integer
//   division (/ of two whole numbers truncates on SQLite and on PostgreSQL
//   integers but not on numeric), temporary tables and triggers (their DDL
//   differs).
// Results read as text differ by type: a numeric(18,4) column reads
// "12.5000" on PostgreSQL and "12.5" on SQLite; native code reads such
// values as numbers (Decimal::parse), never compares their texts.
// Text comparison: the server's Polish_CI_AS texts compare trailing blanks
// (schema_pg.hpp); native code compares texts it has cut itself.
// A failed statement inside a transaction leaves a PostgreSQL transaction
// failed until a rollback to a savepoint: native code gives up on the
// first failure (atomically in procedure_support.hpp rolls back).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace travex::host::sql {
class PgConnection;
}

namespace travex::host::db {

// One prepared statement of a connection. Parameters count from 1,
// columns from 0; the columns are readable after step() gave a row.
class NativeStatement {
 public:
  virtual ~NativeStatement() = default;
  NativeStatement() = default;
  NativeStatement(const NativeStatement&) = delete;
  NativeStatement& operator=(const NativeStatement&) = delete;

  virtual void bindText(int n, std::string_view value) = 0;
  virtual void bindInteger(int n, long long value) = 0;
  virtual void bindNull(int n) = 0;
  // true: a row is there; false: no more rows. The engine's message when
  // the statement fails.
  virtual Result<bool> step() = 0;
  virtual int columnCount() const = 0;
  virtual bool isNull(int c) const = 0;
  virtual std::string text(int c) const = 0;  // empty for NULL
  // The column as a whole number: 0 for NULL, decimals cut off.
  virtual long long integer(int c) const = 0;
  // Ready for the next run: rows dropped, bindings cleared.
  virtual void reset() = 0;
};

enum class NativeEngine { Sqlite, Postgres };

// A connection as native code uses it. Not owning: the gateway owns the
// connection.
class NativeDb {
 public:
  virtual ~NativeDb() = default;
  NativeDb() = default;
  NativeDb(const NativeDb&) = delete;
  NativeDb& operator=(const NativeDb&) = delete;

  virtual NativeEngine engine() const = 0;
  // sql with ?N parameters; name is unique for the text within the
  // process (the server keeps the plan under it); empty for a statement
  // of one run, which the server does not keep.
  virtual Result<std::unique_ptr<NativeStatement>> prepare(const char* sql, const std::string& name) = 0;
  // Statements separated by ';', no parameters, rows not read.
  virtual Status exec(std::string_view batch) = 0;
  // SQLite's savepoint semantics on both engines: a savepoint outside a
  // transaction opens one, which its release commits; a rollback to a
  // savepoint undoes its work and keeps it open.
  virtual Status savepoint(std::string_view name) = 0;
  virtual Status release(std::string_view name) = 0;
  virtual Status rollbackTo(std::string_view name) = 0;
};

class SqliteNativeDb final : public NativeDb {
 public:
  explicit SqliteNativeDb(sqlite3* db) : db_(db) {}
  NativeEngine engine() const override { return NativeEngine::Sqlite; }
  Result<std::unique_ptr<NativeStatement>> prepare(const char* sql, const std::string& name) override;
  Status exec(std::string_view batch) override;
  Status savepoint(std::string_view name) override;
  Status release(std::string_view name) override;
  Status rollbackTo(std::string_view name) override;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_;
};

class PgNativeDb final : public NativeDb {
 public:
  explicit PgNativeDb(sql::PgConnection& conn) : conn_(conn) {}
  NativeEngine engine() const override { return NativeEngine::Postgres; }
  Result<std::unique_ptr<NativeStatement>> prepare(const char* sql, const std::string& name) override;
  Status exec(std::string_view batch) override;
  Status savepoint(std::string_view name) override;
  Status release(std::string_view name) override;
  Status rollbackTo(std::string_view name) override;

 private:
  sql::PgConnection& conn_;
  // The savepoints open, each with whether it opened the transaction.
  std::vector<std::pair<std::string, bool>> open_;
};

// ?1, ?2 ... of sql as $1, $2 ... (quoted texts and names left alone).
std::string pgParameters(std::string_view sql);

}  // namespace travex::host::db
