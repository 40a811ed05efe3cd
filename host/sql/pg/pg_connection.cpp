#include "host/sql/pg/pg_connection.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace travex::host::sql {
namespace {

constexpr std::string_view kStatePrefix = "SQLSTATE ";

// The cancel handle of the connection whose statement runs now.
std::atomic<PGcancel*> gRunning{nullptr};
static_assert(std::atomic<PGcancel*>::is_always_lock_free);

// Set by cancelRunningStatement(): from then on no statement waits for a
// lock, so that the job's remaining statements up to its stop (the rest of
// a row, the rollback) do not wait where the cancelled one did.
std::atomic<bool> gCancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void noLockWaitsAfterCancel(pg_conn* conn) {
  // Each time: a rollback takes a SET of the transaction back. A failure
  // (a failed transaction) leaves the statement to fail by itself.
  if (gCancelled.load()) PQclear(PQexec(conn, "SET lock_timeout = 1"));
}

// Marks the connection's statement as the one running while it lives.
// (Connections of other threads, as in tests, may take the mark over; a
// mark is only ever taken off by its own connection, so none outlives it.)
class Running {
 public:
  explicit Running(PGcancel* cancel) : cancel_(cancel) { gRunning.store(cancel); }
  ~Running() {
    PGcancel* expected = cancel_;
    gRunning.compare_exchange_strong(expected, nullptr);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  PGcancel* cancel_;
};

// The failure of a result in the form sqlStateOf() reads back. libpq's own
// failures (connection lost) carry no SQLSTATE; they get 08006.
std::string field(PGresult* res, int code) {
  const char* v = res != nullptr ? PQresultErrorField(res, code) : nullptr;
  return v != nullptr ? std::string(v) : std::string();
}

Status failureOf(PGresult* res, pg_conn* conn, PgError& error) {
  std::string state = field(res, PG_DIAG_SQLSTATE);
  std::string message = field(res, PG_DIAG_MESSAGE_PRIMARY);
  error.detail = field(res, PG_DIAG_MESSAGE_DETAIL);
  error.table = field(res, PG_DIAG_TABLE_NAME);
  error.column = field(res, PG_DIAG_COLUMN_NAME);
  error.constraint = field(res, PG_DIAG_CONSTRAINT_NAME);
  if (message.empty()) {
    message = res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  }
  if (state.empty()) state = "08006";
  error.state = state;
  error.message = message;
  return Status::error(std::string(kStatePrefix) + state + ": " + message, 1);
}

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result<PgRows> rowsOf(PGresult* raw, pg_conn* conn, PgError& error) {
  ResultPtr res(raw, &PQclear);
  if (raw == nullptr) return failureOf(nullptr, conn, error);
  const ExecStatusType st = PQresultStatus(raw);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) return failureOf(raw, conn, error);
  PgRows out;
  const int nf = PQnfields(raw);
  const int nt = PQntuples(raw);
  out.columns.reserve(static_cast<std::size_t>(nf));
  for (int f = 0; f < nf; ++f) {
    out.columns.emplace_back(PQfname(raw, f));
    out.types.push_back(PQftype(raw, f));
  }
  out.rows.reserve(static_cast<std::size_t>(nt));
  for (int t = 0; t < nt; ++t) {
    std::vector<std::optional<std::string>> row;
    row.reserve(static_cast<std::size_t>(nf));
    for (int f = 0; f < nf; ++f) {
      if (PQgetisnull(raw, t, f)) {
        row.emplace_back(std::nullopt);
      } else {
        row.emplace_back(
            std::string(PQgetvalue(raw, t, f), static_cast<std::size_t>(PQgetlength(raw, t, f))));
      }
    }
    out.rows.push_back(std::move(row));
  }
  const char* tuples = PQcmdTuples(raw);
  if (tuples != nullptr && *tuples != '\0') out.affected = std::strtoll(tuples, nullptr, 10);
  return out;
}

// libpq takes texts up to their first NUL, and the server keeps no NUL in
// a text: a value holding one is refused, as the server refuses such a
// text itself, rather than cut short without a word.
Status nulFailure(PgError& error) {
  error = PgError();
  error.state = "22021";
  error.message = "invalid byte sequence for encoding \"UTF8\": 0x00";
  return Status::error(std::string(kStatePrefix) + error.state + ": " + error.message, 1);
}

bool holdsNul(std::string_view sql, const PgParams& params) {
  if (sql.find('\0') != std::string_view::npos) return true;
  return std::any_of(params.begin(), params.end(),
                     [](const auto& p) { return p && p->find('\0') != std::string::npos; });
}

std::vector<const char*> pointers(const PgParams& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return values;
}

// Savepoint names come from the gateway's own code, never from SQL text;
// anything but letters, digits and '_' is refused rather than quoted.
bool plainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

std::string sqlStateOf(const Status& status) {
  const std::string& m = status.message();
  if (status || m.rfind(kStatePrefix, 0) != 0 || m.size() < kStatePrefix.size() + 5) return {};
  return m.substr(kStatePrefix.size(), 5);
}

std::string serverMessageOf(const Status& status) {
  if (sqlStateOf(status).empty()) return status.message();
  const std::size_t start = kStatePrefix.size() + 7;  // "SQLSTATE xxxxx: "
  return status.message().size() > start ? status.message().substr(start) : std::string();
}

Result<std::unique_ptr<PgConnection>> PgConnection::connect(const std::string& uri) {
  // A server that takes the connection but never answers (stopped, hung,
  // or something else on the port) would be waited for without end: unless
  // the URI or PGCONNECT_TIMEOUT says otherwise, the wait is bounded. The
  // URI's own connect_timeout, expanded after it, overrides this one.
  const char* environment = std::getenv("PGCONNECT_TIMEOUT");
  const bool bounded = environment == nullptr || *environment == '\0';
  const std::string seconds = std::to_string(kConnectTimeoutSeconds);
  const char* keys[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {seconds.c_str(), uri.c_str(), nullptr};
  pg_conn* conn = bounded ? PQconnectdbParams(keys, values, 1) : PQconnectdb(uri.c_str());
  if (conn == nullptr) return Status::error(std::string(kStatePrefix) + "08001: out of memory");
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string why = PQerrorMessage(conn);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    PQfinish(conn);
    return Status::error(std::string(kStatePrefix) + "08001: " + why);
  }
  // Notices (e.g. of DROP ... IF EXISTS) are no business of the caller.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  std::unique_ptr<PgConnection> c(new PgConnection(conn));
  // What the statements and the reading of values rely on, whatever the
  // server, the database or the role set as their defaults: texts travel
  // as UTF-8; a backslash in a quoted text is a plain character (with
  // standard_conforming_strings off it would escape the closing quote);
  // dates come back in the ISO form and binary values in hex.
  if (Status s = c->exec("SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; "
                         "SET DateStyle = 'ISO'; SET bytea_output = 'hex'")
                     .status();
      !s) {
    return s;
  }
  // The server's own messages in English, so that they can be matched;
  // the setting needs a superuser, and the messages are only nicer for it.
  (void)c->exec("SET lc_messages = 'C'");
  return c;
}

void cancelRunningStatement() {
  gCancelled.store(true);
  if (PGcancel* cancel = gRunning.load(); cancel != nullptr) {
    char reason[256];
    (void)PQcancel(cancel, reason, sizeof reason);  // nothing to report it to
  }
}

PgConnection::PgConnection(pg_conn* conn) : conn_(conn), cancel_(PQgetCancel(conn)) {}

PgConnection::~PgConnection() {
  if (cancel_ != nullptr) {
    // Not the running one any more, should a signal come now.
    PGcancel* expected = cancel_;
    gRunning.compare_exchange_strong(expected, nullptr);
    PQfreeCancel(cancel_);
  }
  PQfinish(conn_);
}

Result<PgRows> PgConnection::exec(std::string_view sql, const PgParams& params) {
  if (holdsNul(sql, params)) return nulFailure(error_);
  const std::string text(sql);
  noLockWaitsAfterCancel(conn_);
  const Running running(cancel_);
  if (params.empty()) return rowsOf(PQexec(conn_, text.c_str()), conn_, error_);
  const std::vector<const char*> values = pointers(params);
  return rowsOf(PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0),
                conn_, error_);
}

bool PgConnection::isPrepared(const std::string& name) const {
  return std::find(prepared_.begin(), prepared_.end(), name) != prepared_.end();
}

Result<PgRows> PgConnection::execPrepared(const std::string& name, std::string_view sql,
                                          const PgParams& params) {
  if (holdsNul(sql, params)) return nulFailure(error_);
  noLockWaitsAfterCancel(conn_);
  const Running running(cancel_);
  if (!isPrepared(name)) {
    const std::string text(sql);
    auto made = rowsOf(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr), conn_, error_);
    if (!made) return made.status();
    prepared_.push_back(name);
  }
  const std::vector<const char*> values = pointers(params);
  return rowsOf(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                               nullptr, 0),
                conn_, error_);
}

Status PgConnection::deallocateAll() {
  if (prepared_.empty()) return Status::ok();
  prepared_.clear();
  return exec("DEALLOCATE ALL").status();
}

Status PgConnection::begin() { return exec("BEGIN").status(); }
Status PgConnection::commit() {
  // The server answers COMMIT of a failed transaction by rolling it back,
  // without an error.
  const bool failed = PQtransactionStatus(conn_) == PQTRANS_INERROR;
  auto done = exec("COMMIT");
  if (!done) return done.status();
  if (!failed) return Status::ok();
  error_ = PgError();
  error_.state = "25P02";
  error_.message = "the transaction was rolled back, not committed: a statement in it failed";
  return Status::error(std::string(kStatePrefix) + error_.state + ": " + error_.message, 1);
}
Status PgConnection::rollback() { return exec("ROLLBACK").status(); }

bool PgConnection::inTransaction() const {
  // A lost connection holds no transaction any more (the server rolled it
  // back): its calls fail with the loss, not as calls in a transaction.
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN;
}

Status PgConnection::savepoint(std::string_view name) {
  if (!plainName(name)) return Status::error("invalid savepoint name");
  return exec("SAVEPOINT " + std::string(name)).status();
}

Status PgConnection::releaseSavepoint(std::string_view name) {
  if (!plainName(name)) return Status::error("invalid savepoint name");
  return exec("RELEASE SAVEPOINT " + std::string(name)).status();
}

Status PgConnection::rollbackToSavepoint(std::string_view name) {
  if (!plainName(name)) return Status::error("invalid savepoint name");
  return exec("ROLLBACK TO SAVEPOINT " + std::string(name)).status();
}

}  // namespace travex::host::sql
