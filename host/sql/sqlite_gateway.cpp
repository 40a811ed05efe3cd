/*
 * Runs SQL text on one SQLite connection and turns the engine's result codes into Status values.
 * query() and execute() share one loop that hands the text to the engine unchanged, statement by
 * statement. Cursors still reading from the engine are tied to live, through which rollback(),
 * executeNative() and the destructor cut them loose before the engine state under them changes or
 * goes away.
 */
#include "host/sql/sqlite_gateway.hpp"

#include <sqlite3.h>

#include <cctype>
#include <utility>

#include "host/db/column_catalog.hpp"
#include "host/sql/collation.hpp"
#include "host/sql/connection_state.hpp"
#include "host/sql/cursors.hpp"
#include "host/sql/server_errors.hpp"

namespace travex::host {

using sql::ConnectionState;
using sql::LiveCursors;
using sql::RowsCursor;
using sql::StatementCursor;

struct SqliteGateway::Impl {
  sqlite3* db = nullptr;
  ConnectionState state;
  LiveCursors live;

  // Cursors may outlive the gateway, so they are orphaned while the handle is still open.
  // sqlite3_close_v2 puts off the real close until the last statement is finalized.
  ~Impl() {
    live.orphanAll();
    if (db) sqlite3_close_v2(db);
  }

  Status failure(int rc) { return state.failure(db, rc); }

  // The copy gives sqlite3_exec its terminated string. Rows are dropped, as no callback is given,
  // and the engine's message is copied before it is freed.
  Status execNative(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return Status::ok();
    std::string m = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return sql::engineMessage(m, rc);
  }

  // Reads the statement to its end, so the rows returned no longer depend on the engine; an error
  // on a late row comes back in status.
  std::unique_ptr<SqlCursor> materialize(sqlite3_stmt* stmt, Status& status) {
    StatementCursor cursor(
        stmt, sql::declaredTypes(stmt), [](sqlite3_stmt* s) { sqlite3_finalize(s); },
        [this](int rc) { return failure(rc); }, nullptr);
    std::deque<SqlRow> rows;
    SqlRow row;
    while (cursor.next(row)) rows.push_back(std::move(row));
    status = cursor.status();
    return std::make_unique<RowsCursor>(cursor.columnNames(), std::move(rows));
  }

  // Runs every statement of the text; the rows of the last one that
  // returns rows are the result.
  Result<std::unique_ptr<SqlCursor>> run(std::string_view text, bool wantRows) {
    std::unique_ptr<SqlCursor> result = std::make_unique<RowsCursor>();
    std::string owned(text);
    const char* tail = owned.c_str();
    // Each statement is prepared only after those before it have run, so it can use a table they
    // created. A failure ends the loop without undoing them.
    while (*tail) {
      sqlite3_stmt* stmt = nullptr;
      const char* rest = nullptr;
      const int rc = sqlite3_prepare_v2(db, tail, -1, &stmt, &rest);
      if (rc != SQLITE_OK) return failure(rc);
      tail = rest;
      if (!stmt) continue;
      // Only the last statement may stay open as a cursor. In "SELECT 1; SELECT 2" the first is
      // read into memory and the second streams. A comment after the final semicolon counts as
      // more text, so then the second is read into memory too.
      bool last = true;
      for (const char* p = tail; *p; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
          last = false;
          break;
        }
      }
      if (sqlite3_column_count(stmt) > 0) {
        if (last && wantRows) {
          auto cursor = std::make_unique<StatementCursor>(
              stmt, sql::declaredTypes(stmt), [](sqlite3_stmt* s) { sqlite3_finalize(s); },
              [this](int code) { return failure(code); }, &live);
          if (!cursor->startStatus().isOk()) return cursor->startStatus();
          return std::unique_ptr<SqlCursor>(std::move(cursor));
        }
        Status status;
        auto rows = materialize(stmt, status);
        if (!status) return status;
        result = std::move(rows);
        continue;
      }
      const int step = sqlite3_step(stmt);
      Status status = step == SQLITE_DONE || step == SQLITE_ROW ? Status::ok() : failure(step);
      sqlite3_finalize(stmt);
      if (!status) return status;
    }
    return result;
  }
};

SqliteGateway::SqliteGateway() : impl_(std::make_unique<Impl>()) {}
SqliteGateway::~SqliteGateway() = default;

Result<std::unique_ptr<SqliteGateway>> SqliteGateway::open(const std::string& path) {
  std::unique_ptr<SqliteGateway> gateway(new SqliteGateway());
  Impl& impl = *gateway->impl_;
  impl.state.gateway = gateway.get();
  const int rc = sqlite3_open_v2(path.c_str(), &impl.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A failed open usually still leaves a handle, which holds the message and is closed by ~Impl on
  // return.
  if (rc != SQLITE_OK) {
    std::string message = impl.db ? sqlite3_errmsg(impl.db) : "out of memory";
    return Status::error("Cannot open database \"" + path + "\": " + message, sql::kEngine);
  }
  // Primary codes only: a unique index violation arrives as 19, not as the extended 2067.
  sqlite3_extended_result_codes(impl.db, 0);
  sqlite3_busy_timeout(impl.db, 10000);
  // SQLite keeps collations per connection, not in the file, so this one is registered at every
  // open.
  if (sql::registerPolishCollation(impl.db) != SQLITE_OK) return impl.failure(SQLITE_ERROR);
  if (Status s = db::ensureColumnCatalog(impl.db); !s) return s;
  return gateway;
}

Result<std::unique_ptr<SqlCursor>> SqliteGateway::query(std::string_view tsql) {
  return impl_->run(tsql, true);
}

// With wantRows false even a final SELECT is read to its end, so errors on late rows reach the
// returned Status.
Status SqliteGateway::execute(std::string_view tsql) {
  auto result = impl_->run(tsql, false);
  return result ? Status::ok() : result.status();
}

// BEGIN IMMEDIATE takes the write lock at once, so a competing writer is met here, after up to 10
// seconds' wait, and not midway.
Status SqliteGateway::begin(TransactionKind kind) {
  if (inTransaction()) {
    return sql::serverError(sql::kTransaction, "A transaction is already active on this connection.");
  }
  return impl_->execNative(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Status SqliteGateway::commit() {
  if (!inTransaction()) {
    return sql::serverError(sql::kTransaction,
                            "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  }
  return impl_->execNative("COMMIT");
}

Status SqliteGateway::rollback() {
  if (!inTransaction()) {
    return sql::serverError(sql::kTransaction,
                            "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  }
  // Open cursors keep the rows they have; the engine would abort them.
  impl_->live.detachAll();
  return impl_->execNative("ROLLBACK");
}

// Asks the engine instead of keeping a flag, so a transaction begun through executeNative() is
// seen as well.
bool SqliteGateway::inTransaction() const { return sqlite3_get_autocommit(impl_->db) == 0; }

void SqliteGateway::registerProcedure(std::string name, ProcedureFn fn) {
  impl_->state.procedures[sql::routineKey(name)] = std::move(fn);
}

void SqliteGateway::registerScalarFunction(std::string name, ScalarFn fn) {
  impl_->state.scalarFunctions[sql::routineKey(name)] = std::move(fn);
}

void SqliteGateway::registerTableFunction(std::string name, TableFn fn) {
  impl_->state.tableFunctions[sql::routineKey(name)] = std::move(fn);
}

Status SqliteGateway::executeNative(std::string_view sqliteSql) {
  impl_->live.detachAll();
  return impl_->execNative(sqliteSql);
}

sqlite3* SqliteGateway::handle() const { return impl_->db; }

Status SqliteGateway::refreshCatalog(std::string_view table) {
  return db::refreshColumnCatalog(impl_->db, table);
}

}  // namespace travex::host
