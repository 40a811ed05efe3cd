// The SQL gateway on a PostgreSQL server: T-SQL in, translated by the
// dialect layer's PostgreSQL target (pg_translator.hpp) and run on one
// libpq connection. One gateway is one connection, not shared between
// threads.
//
// What it promises beyond the frame's SqlGateway contract, as the SQLite
// gateway does: values in SQL Server's text forms, widths enforced with the
// server's truncation error, SET DATEFORMAT as state of the connection
// (starting ymd), error texts and numbers in SQL Server's words. A
// statement that fails inside a transaction leaves the transaction usable
// (each statement runs in a savepoint), as on SQL Server. The catalogue
// view INFORMACJE_KOLUMNY (made on open when the schema has none) and
// sp_pkeys read the server's catalogue (pg_catalog.hpp); routines
// registered on the gateway run.
//
// How the work stays linear in the rows: inside a transaction a statement
// and its savepoint go to the server in one round trip, each statement text
// with its values as parameters (pg_shape.hpp) that comes again prepared
// once and run with them (texts that come once, such as inserts naming only
// the columns their row fills, take no place; of at most 500 prepared, the
// one used longest ago makes way); the rows of a query are read as the
// server sends them, never held whole; a table the connection fills gets
// its statistics taken anew each time its inserted rows double, so the
// planner sees its real size before the commit.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::sql {

class PgConnection;

// The key of the transaction-level advisory lock that a
// TransactionKind::Write transaction takes at its begin, in the database
// it runs in: such transactions (imports) take turns, while ordinary
// writes of other connections go on beside them. Another program joins
// the turns with SELECT pg_advisory_xact_lock(key) in its transaction.
inline constexpr long long kPgWriteLockKey = 0x4B524F4E5641;  // "KRONVA"

class PgGateway : public SqlGateway {
 public:
  // uri: a libpq connection URI ("postgresql://user@host:port/db"). Makes
  // the collation of text columns when the database has none. Lock waits
  // of the connection, its opening included, end after lockTimeoutMs when
  // that is above 0.
  static Result<std::unique_ptr<PgGateway>> open(const std::string& uri, int lockTimeoutMs = 0);
  ~PgGateway() override;

  Result<std::unique_ptr<SqlCursor>> query(std::string_view tsql) override;
  Status execute(std::string_view tsql) override;
  // Deferred: READ COMMITTED, as the server's default. Write: the same,
  // after the advisory lock of kPgWriteLockKey, waited for within the
  // connection's lock_timeout (a time-out is the lock time-out error, and
  // no transaction stays open). Snapshot: REPEATABLE READ READ ONLY.
  Status begin(TransactionKind kind = TransactionKind::Deferred) override;
  Status commit() override;
  Status rollback() override;
  bool inTransaction() const override;

  // Native SQL on the server itself, for host code only (schema creation,
  // test set-up). Never reached by module text. The schema in use
  // afterwards gets the catalogue view when it has none.
  Status executeNative(std::string_view sql);
  PgConnection& connection();

  // Routines of the host run as on SQLite (names case-insensitive, with or
  // without "dbo."); the call's `sql` is this gateway, its `gateway` null.
  void registerProcedure(std::string_view name, ProcedureFn fn);
  void registerScalarFunction(std::string_view name, ScalarFn fn);
  void registerTableFunction(std::string_view name, TableFn fn);

 private:
  PgGateway();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace travex::host::sql
