// One connection to a PostgreSQL server through libpq: statements with
// text parameters ($1, $2, ...), rows as text, NULLs as nullopt, the
// server's SQLSTATE with every failure, transactions and savepoints.
// Values never travel inside the statement text: every value a caller has
// goes in as a parameter. A connection is not shared between threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

struct pg_conn;
struct pg_cancel;

namespace travex::host::sql {

// The rows of one statement, fully fetched.
struct PgRows {
  std::vector<std::string> columns;
  std::vector<unsigned> types;  // the server's type oid of each column
  std::vector<std::vector<std::optional<std::string>>> rows;
  long long affected = 0;  // rows an INSERT, UPDATE or DELETE touched
};

using PgParams = std::vector<std::optional<std::string>>;  // nullopt: NULL

// The fields of the server's last error report on a connection.
struct PgError {
  std::string state;  // SQLSTATE
  std::string message;
  std::string detail;
  std::string table;
  std::string column;
  std::string constraint;
};

// The SQLSTATE a failure of PgConnection carries ("23505"); empty for a
// Status that did not come from the server.
std::string sqlStateOf(const Status& status);
// The server's own message of such a failure, without the SQLSTATE.
std::string serverMessageOf(const Status& status);

// Asks the server to cancel the statement a connection of this process is
// waiting for, if any: the statement then fails with SQLSTATE 57014. From
// then on, for the rest of the process, statements give up at once where
// they would wait for a lock. Safe in a signal handler (Ctrl-C); the
// connections are used by one thread, the one the signal interrupts.
void cancelRunningStatement();

class PgConnection {
 public:
  static constexpr int kConnectTimeoutSeconds = 10;
  // uri: a libpq connection URI or key=value string. Fails with the
  // server's (or libpq's) reason when the server cannot be reached, or
  // does not answer within kConnectTimeoutSeconds (unless the URI's
  // connect_timeout or PGCONNECT_TIMEOUT sets another bound).
  static Result<std::unique_ptr<PgConnection>> connect(const std::string& uri);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs sql (a single statement when params is not empty; several
  // separated by ';' otherwise) and returns the rows of the last one.
  Result<PgRows> exec(std::string_view sql, const PgParams& params = {});

  // Prepares sql once under name (the caller keeps names unique per
  // text) and runs it with params; later calls with the same name reuse
  // the server's plan.
  Result<PgRows> execPrepared(const std::string& name, std::string_view sql, const PgParams& params);
  bool isPrepared(const std::string& name) const;
  // Forgets the prepared statements (after a change of the schema).
  Status deallocateAll();

  Status begin();
  Status commit();
  Status rollback();
  bool inTransaction() const;
  // A failed statement inside a transaction aborts it on the server; a
  // savepoint around it keeps the rest of the transaction usable.
  Status savepoint(std::string_view name);
  Status releaseSavepoint(std::string_view name);
  Status rollbackToSavepoint(std::string_view name);

  pg_conn* handle() const { return conn_; }
  // The last failure's report (cleared by nothing: read it right after).
  const PgError& lastError() const { return error_; }

 private:
  explicit PgConnection(pg_conn* conn);
  pg_conn* conn_;
  pg_cancel* cancel_;  // for cancelRunningStatement()
  std::vector<std::string> prepared_;
  PgError error_;
};

}  // namespace travex::host::sql
