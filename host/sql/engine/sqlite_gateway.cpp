/*
 * Prepares one SQLite connection for the dialect layer and runs SQL on it by two paths. T-SQL from
 * query(), execute() and their bound forms goes to the executor, while transaction control and
 * native SQL go through execNative() straight to the engine. The executor works with the state,
 * live cursors and schema cache in Impl, so rollback() and executeNative(), which go past it, call
 * detachAll() first and schemaChanged() afterwards.
 */
#include "host/sql/engine/sqlite_gateway.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/column_catalog.hpp"
#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/cursors.hpp"
#include "host/sql/engine/executor.hpp"
#include "host/sql/engine/schema_cache.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/functions/functions.hpp"

namespace travex::host {

struct SqliteGateway::Impl {
  // orphanAll() and the executor's destruction must run while the connection still exists.
  // sqlite3_close_v2() tolerates statements not yet finalized and frees the connection after the
  // last of them; db stays null when open() could not allocate it.
  ~Impl() {
    live.orphanAll();
    executor.reset();
    if (db) sqlite3_close_v2(db);
  }

  // Copies the text because sqlite3_exec() needs a terminated string, which a string_view does not
  // promise. The engine's message is copied too before its buffer is freed.
  Status execNative(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
    std::string m = message ? message : (rc == SQLITE_OK ? "" : sqlite3_errmsg(db));
    sqlite3_free(message);
    if (rc == SQLITE_OK) return Status::ok();
    return sql::engineMessage(m, rc);
  }

  sqlite3* db = nullptr;
  sql::ConnectionState state;
  sql::LiveCursors live;
  std::unique_ptr<sql::SchemaCache> schema;
  std::unique_ptr<sql::Executor> executor;
};

SqliteGateway::SqliteGateway() : impl_(std::make_unique<Impl>()) {}
SqliteGateway::~SqliteGateway() = default;

Result<std::unique_ptr<SqliteGateway>> SqliteGateway::open(const std::string& path, OpenMode mode) {
  std::unique_ptr<SqliteGateway> gateway(new SqliteGateway());
  // The engine's memory statistics take a global lock on every allocation;
  // nothing here reads them. Only possible before the engine's first use.
  static const int kNoMemoryStatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)kNoMemoryStatus;
  Impl& impl = *gateway->impl_;
  impl.state.gateway = gateway.get();
  // Without SQLITE_OPEN_CREATE a missing file fails here; a file that cannot
  // be written is opened read-only (whyNotWritable() says so).
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
  // A failed open usually still yields a handle. The gateway already owns it through Impl, so each
  // early return below closes it.
  const int rc = sqlite3_open_v2(path.c_str(), &impl.db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = impl.db ? sqlite3_errmsg(impl.db) : "out of memory";
    return Status::error("Cannot open database \"" + path + "\": " + message, sql::kEngine);
  }
  // Calls return primary result codes only, so one code such as SQLITE_BUSY stands for all its
  // extended variants.
  sqlite3_extended_result_codes(impl.db, 0);
  // A double-quoted name must never turn into a string when no column has
  // that name.
  sqlite3_db_config(impl.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(impl.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(impl.db, kDefaultLockTimeoutMs);
  // The functions are registered with a pointer to the state, which stays valid because Impl lives
  // on the heap and does not move when the gateway is returned.
  if (sqlite3_create_collation(impl.db, sql::kPolishCollation, SQLITE_UTF8, nullptr, &sql::collatePolish) !=
          SQLITE_OK ||
      sql::registerFunctions(impl.db, &impl.state) != SQLITE_OK) {
    return sql::engineError(impl.db, SQLITE_ERROR);
  }
  impl.schema = std::make_unique<sql::SchemaCache>(impl.db);
  impl.executor = std::make_unique<sql::Executor>(impl.db, impl.state, *impl.schema, impl.live, *gateway);
  if (mode == OpenMode::Create) {
    if (Status s = sql::ensureColumnCatalog(impl.db); !s) return s;
  }
  return gateway;
}

Status SqliteGateway::ensureCatalog() {
  impl_->executor->schemaChanged();
  return sql::ensureColumnCatalog(impl_->db);
}

std::string SqliteGateway::whyNotWritable() const {
  if (sqlite3_db_readonly(impl_->db, "main") == 1) return "the file is read-only";
  // The journal of a write transaction is made beside the file.
  const char* file = sqlite3_db_filename(impl_->db, "main");
  // An in-memory or temporary database has no file name, so the folder test is skipped.
  if (file && *file) {
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      return "its folder " + folder.string() + " is read-only (no journal can be made there)";
    }
  }
  return {};
}

// Replaces the timeout set by open(); zero or less turns waiting off, so a held lock fails the
// statement at once.
void SqliteGateway::setLockTimeout(int milliseconds) { sqlite3_busy_timeout(impl_->db, milliseconds); }

Result<std::unique_ptr<SqlCursor>> SqliteGateway::query(std::string_view tsql) {
  return impl_->executor->run(tsql, true);
}

Status SqliteGateway::execute(std::string_view tsql) {
  auto result = impl_->executor->run(tsql, false);
  return result ? Status::ok() : result.status();
}

Result<std::unique_ptr<SqlCursor>> SqliteGateway::queryBound(std::string_view tsql, const SqlParams& params) {
  return impl_->executor->runBound(tsql, params, true);
}

Status SqliteGateway::executeBound(std::string_view tsql, const SqlParams& params) {
  auto result = impl_->executor->runBound(tsql, params, false);
  return result ? Status::ok() : result.status();
}

Status SqliteGateway::checkWritable() {
  const std::string why = whyNotWritable();
  if (why.empty()) return Status::ok();
  const char* file = sqlite3_db_filename(impl_->db, "main");
  return sql::serverError(sql::kReadOnlyDatabase, "Failed to update database \"" +
                                                      std::string(file ? file : "") +
                                                      "\" because the database is read-only (" + why + ").");
}

// Write asks checkWritable() before it takes a lock, so a read-only file is reported with its
// reason. The other kinds use a plain BEGIN, which SQLite defers: no lock is taken before the
// first read or write.
Status SqliteGateway::begin(TransactionKind kind) {
  if (inTransaction()) {
    return sql::serverError(sql::kTransaction, "A transaction is already active on this connection.");
  }
  if (kind == TransactionKind::Write) {
    if (Status writable = checkWritable(); !writable) return writable;
    return impl_->execNative("BEGIN EXCLUSIVE");
  }
  return impl_->execNative("BEGIN");
}

Status SqliteGateway::commit() {
  if (!inTransaction()) {
    return sql::serverError(sql::kTransaction,
                            "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  }
  // A COMMIT refused because of another connection's lock leaves the transaction open, so it can
  // be tried again.
  return impl_->execNative("COMMIT");
}

Status SqliteGateway::rollback() {
  if (!inTransaction()) {
    return sql::serverError(sql::kTransaction,
                            "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  }
  // Open cursors keep the rows they have; the engine would abort them.
  impl_->live.detachAll();
  Status s = impl_->execNative("ROLLBACK");
  // DDL of the transaction is undone too.
  impl_->executor->schemaChanged();
  return s;
}

// Asks the engine instead of keeping a flag, so a transaction begun through executeNative() or
// rolled back by SQLite itself is seen too.
bool SqliteGateway::inTransaction() const { return sqlite3_get_autocommit(impl_->db) == 0; }

// Registering a name again replaces the earlier function, as the map holds one per key.
void SqliteGateway::registerProcedure(std::string_view name, ProcedureFn fn) {
  impl_->state.procedures[sql::routineKey(name)] = std::move(fn);
}

void SqliteGateway::registerScalarFunction(std::string_view name, ScalarFn fn) {
  impl_->state.scalarFunctions[sql::routineKey(name)] = std::move(fn);
  impl_->executor->schemaChanged();
}

void SqliteGateway::registerTableFunction(std::string_view name, TableFn fn) {
  impl_->state.tableFunctions[sql::routineKey(name)] = std::move(fn);
}

Status SqliteGateway::executeNative(std::string_view sqliteSql) {
  impl_->live.detachAll();
  Status s = impl_->execNative(sqliteSql);
  // Runs after a failure as well: of three statements in the text, the first may have changed a
  // table before the second failed.
  impl_->executor->schemaChanged();
  return s;
}

// The gateway keeps ownership; callers must not close the handle.
sqlite3* SqliteGateway::handle() const { return impl_->db; }

Status SqliteGateway::refreshCatalog(std::string_view table) {
  impl_->executor->schemaChanged();
  return sql::refreshColumnCatalog(impl_->db, table);
}

}  // namespace travex::host
