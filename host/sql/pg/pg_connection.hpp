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

// One statement of a round trip: a text as it stands, or (with a name) a
// statement prepared under that name on its first use and run with params.
struct PgStep {
  std::string sql;
  std::string name;
  PgParams params;
};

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

class PgConnection;

// The rows of one query as the server sends them (libpq's single-row
// mode), so that a large result never sits whole in the client. While a
// stream is open, anything else asked of its connection first reads the
// rest of its rows into the stream (or drops them when nothing holds the
// stream any more), so statements may still be run between two rows.
class PgRowStream {
 public:
  // The next row; false at the end or on a failure (then status() says
  // which).
  bool next(std::vector<std::optional<std::string>>& row);
  const std::vector<std::string>& columns() const { return columns_; }
  const std::vector<unsigned>& types() const { return types_; }
  const Status& status() const { return status_; }

 private:
  friend class PgConnection;
  explicit PgRowStream(PgConnection& conn) : conn_(conn) {}
  PgConnection& conn_;
  std::vector<std::vector<std::optional<std::string>>> buffered_;
  std::size_t read_ = 0;  // rows of buffered_ handed out
  bool live_ = true;      // rows may still come from the server
  bool pipelined_ = false;
  bool inTransaction_ = false;
  bool described_ = false;
  std::string savepoint_;
  Status status_;
  std::vector<std::string> columns_;
  std::vector<unsigned> types_;
};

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
  // Forgets the prepared statement name (nothing when it is not prepared).
  Status deallocate(const std::string& name);

  // Inside a transaction: the statements in one round trip to the server
  // between a savepoint and its release, each its own statement (the
  // extended protocol's pipeline); the rows of the last. When one fails,
  // the rest are skipped, the work of the others is rolled back to the
  // savepoint and the transaction stays usable; the failure is the first
  // one's.
  Result<PgRows> execInSavepoint(const std::vector<std::string>& sql, std::string_view savepoint);
  // The same with steps; prepareFailed (when given) tells whether a
  // failure was a statement the server could not prepare.
  Result<PgRows> execInSavepoint(const std::vector<PgStep>& steps, std::string_view savepoint,
                                 bool* prepareFailed = nullptr);
  // One query whose rows are read as they come; inside a transaction
  // between a savepoint and its release as execInSavepoint does. The first
  // row (or the end) is read at once, so a query that fails from the start
  // fails here.
  Result<std::shared_ptr<PgRowStream>> stream(const PgStep& step, std::string_view savepoint,
                                              bool* prepareFailed = nullptr);

  Status begin();
  Status commit();
  Status rollback();
  bool inTransaction() const;
  // A failed statement inside a transaction aborts it on the server; a
  // savepoint around it keeps the rest of the transaction usable.
  Status savepoint(std::string_view name);
  Status releaseSavepoint(std::string_view name);
  Status rollbackToSavepoint(std::string_view name);

  // The libpq connection, an open stream read to its end first.
  pg_conn* handle() {
    settle();
    return conn_;
  }
  // The last failure's report (cleared by nothing: read it right after).
  const PgError& lastError() const { return error_; }

 private:
  friend class PgRowStream;
  explicit PgConnection(pg_conn* conn);
  // Sends step (preparing it first when it is named and not prepared
  // yet); the name to note as prepared once the server took it, or empty.
  bool send(const PgStep& step, std::string& preparing);
  // Reads the open stream's rest (kept for its holder, or dropped) and
  // ends its query.
  void settle();
  // One more row (or the end, or the failure) of the open stream.
  void pull(PgRowStream& s);
  void finish(PgRowStream& s);
  pg_conn* conn_;
  pg_cancel* cancel_;  // for cancelRunningStatement()
  std::shared_ptr<PgRowStream> active_;
  std::vector<std::string> prepared_;
  PgError error_;
};

}  // namespace travex::host::sql
