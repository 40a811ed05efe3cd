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

// A connection the server ended (a restart, an administrator) fails every
// later call with that reason, whatever state libpq left it in (a pipeline
// it could not leave included).
bool lost(pg_conn* conn) { return PQstatus(conn) == CONNECTION_BAD; }

Status lostFailure(PgError& error) {
  error = PgError();
  error.state = "08006";
  error.message = "no connection to the server";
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
  if (lost(conn_)) return lostFailure(error_);
  if (holdsNul(sql, params)) return nulFailure(error_);
  settle();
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
  if (lost(conn_)) return lostFailure(error_);
  if (holdsNul(sql, params)) return nulFailure(error_);
  settle();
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
  settle();
  if (prepared_.empty()) return Status::ok();
  prepared_.clear();
  return exec("DEALLOCATE ALL").status();
}

Status PgConnection::deallocate(const std::string& name) {
  auto it = std::find(prepared_.begin(), prepared_.end(), name);
  if (it == prepared_.end()) return Status::ok();
  if (!plainName(name)) return Status::error("invalid prepared statement name");
  settle();
  prepared_.erase(it);
  return exec("DEALLOCATE " + name).status();
}

Result<PgRows> PgConnection::execInSavepoint(const std::vector<std::string>& sql,
                                             std::string_view savepoint) {
  std::vector<PgStep> steps;
  steps.reserve(sql.size());
  for (const std::string& q : sql) steps.push_back({q, {}, {}});
  return execInSavepoint(steps, savepoint);
}

bool PgConnection::send(const PgStep& step, std::string& preparing) {
  preparing.clear();
  if (step.name.empty()) {
    return PQsendQueryParams(conn_, step.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  }
  if (!isPrepared(step.name)) {
    if (PQsendPrepare(conn_, step.name.c_str(), step.sql.c_str(), 0, nullptr) != 1) return false;
    preparing = step.name;
  }
  const std::vector<const char*> values = pointers(step.params);
  return PQsendQueryPrepared(conn_, step.name.c_str(), static_cast<int>(values.size()), values.data(),
                             nullptr, nullptr, 0) == 1;
}

Result<PgRows> PgConnection::execInSavepoint(const std::vector<PgStep>& steps, std::string_view savepoint,
                                             bool* prepareFailed) {
  if (!plainName(savepoint)) return Status::error("invalid savepoint name");
  if (lost(conn_)) return lostFailure(error_);
  for (const PgStep& step : steps) {
    if (holdsNul(step.sql, step.params)) return nulFailure(error_);
  }
  settle();
  noLockWaitsAfterCancel(conn_);
  const Running running(cancel_);
  if (prepareFailed != nullptr) *prepareFailed = false;
  const std::string name(savepoint);
  // What each result the server sends back answers.
  enum class Kind { Savepoint, Prepare, Statement, Release };
  struct Expected {
    Kind kind;
    std::string name;  // of a Prepare
  };
  std::vector<Expected> expected;
  bool any = false;
  for (const PgStep& step : steps) any = any || !step.sql.empty();
  if (!any) return PgRows();
  if (PQenterPipelineMode(conn_) != 1) return failureOf(nullptr, conn_, error_);
  const std::string open = "SAVEPOINT " + name;
  const std::string release = "RELEASE SAVEPOINT " + name;
  bool sent = PQsendQueryParams(conn_, open.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  expected.push_back({Kind::Savepoint, {}});
  for (const PgStep& step : steps) {
    if (step.sql.empty()) continue;
    std::string preparing;
    sent = sent && send(step, preparing);
    if (!preparing.empty()) expected.push_back({Kind::Prepare, preparing});
    expected.push_back({Kind::Statement, {}});
  }
  sent = sent && PQsendQueryParams(conn_, release.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  expected.push_back({Kind::Release, {}});
  sent = sent && PQpipelineSync(conn_) == 1;
  // Every result is read, each query's followed by a null, then the sync.
  std::optional<Status> failure;
  bool savepointMade = false;
  PgRows last;
  for (std::size_t i = 0; sent && i < expected.size(); ++i) {
    PGresult* res = PQgetResult(conn_);
    if (res == nullptr) {
      sent = false;
      break;
    }
    const ExecStatusType st = PQresultStatus(res);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok && st != PGRES_PIPELINE_ABORTED && !failure) {
      failure = failureOf(res, conn_, error_);
      if (prepareFailed != nullptr && expected[i].kind == Kind::Prepare) *prepareFailed = true;
    }
    if (ok && expected[i].kind == Kind::Savepoint) savepointMade = true;
    if (ok && expected[i].kind == Kind::Prepare) prepared_.push_back(expected[i].name);
    if (ok && expected[i].kind == Kind::Statement) {
      auto rows = rowsOf(res, conn_, error_);  // takes res
      if (rows) last = std::move(*rows);
    } else {
      PQclear(res);
    }
    while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  }
  bool synced = false;
  if (sent) {
    if (PGresult* res = PQgetResult(conn_)) {
      synced = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
      PQclear(res);
    }
  }
  if (!synced || PQexitPipelineMode(conn_) != 1) {
    // The connection is broken: what it says is the failure.
    return failureOf(nullptr, conn_, error_);
  }
  if (failure) {
    // The failure's report stays on the connection: only failures replace
    // it, and this does not fail on a sound connection.
    if (savepointMade) (void)exec("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name);
    return *failure;
  }
  return last;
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
  // A query under way shows as active: the state before it counts.
  if (active_) return active_->inTransaction_;
  // A lost connection holds no transaction any more (the server rolled it
  // back): its calls fail with the loss, not as calls in a transaction.
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN;
}

Result<std::shared_ptr<PgRowStream>> PgConnection::stream(const PgStep& step, std::string_view savepoint,
                                                          bool* prepareFailed) {
  if (prepareFailed != nullptr) *prepareFailed = false;
  if (!plainName(savepoint)) return Status::error("invalid savepoint name");
  if (lost(conn_)) return lostFailure(error_);
  if (holdsNul(step.sql, step.params)) return nulFailure(error_);
  settle();
  noLockWaitsAfterCancel(conn_);
  const Running running(cancel_);
  std::shared_ptr<PgRowStream> s(new PgRowStream(*this));
  s->inTransaction_ = PQtransactionStatus(conn_) != PQTRANS_IDLE;
  if (s->inTransaction_) {
    s->pipelined_ = true;
    s->savepoint_ = std::string(savepoint);
    const std::string open = "SAVEPOINT " + s->savepoint_;
    const std::string release = "RELEASE SAVEPOINT " + s->savepoint_;
    if (PQenterPipelineMode(conn_) != 1) return failureOf(nullptr, conn_, error_);
    std::string preparing;
    const bool sent =
        PQsendQueryParams(conn_, open.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        send(step, preparing) &&
        PQsendQueryParams(conn_, release.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        PQpipelineSync(conn_) == 1;
    PGresult* made = sent ? PQgetResult(conn_) : nullptr;
    bool opened = made != nullptr && PQresultStatus(made) == PGRES_COMMAND_OK;
    if (made != nullptr && !opened) s->status_ = failureOf(made, conn_, error_);
    PQclear(made);
    if (!sent || made == nullptr) return failureOf(nullptr, conn_, error_);
    while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    if (opened && !preparing.empty()) {
      // The statement's preparation answers before its rows.
      PGresult* prepared = PQgetResult(conn_);
      if (prepared != nullptr && PQresultStatus(prepared) == PGRES_COMMAND_OK) {
        prepared_.push_back(preparing);
      } else {
        s->status_ = failureOf(prepared, conn_, error_);
        if (prepareFailed != nullptr) *prepareFailed = true;
        opened = false;
      }
      PQclear(prepared);
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
      if (!opened) {
        // The savepoint stands: the rest of the pipeline is skipped, and
        // finish() rolls back to it.
        s->live_ = false;
        active_ = s;
        finish(*s);
        return s->status_;
      }
    }
    if (!opened) {
      // The savepoint itself failed (an aborted transaction): the rest is
      // skipped by the server; read to the sync.
      s->savepoint_.clear();
      s->live_ = false;
      active_ = s;
      finish(*s);
      return s->status_;
    }
  } else if (PQsendQuery(conn_, step.sql.c_str()) != 1) {
    return failureOf(nullptr, conn_, error_);
  }
  // Should single-row mode be refused, the rows come in one result.
  (void)PQsetSingleRowMode(conn_);
  active_ = s;
  pull(*s);
  if (!s->status_) return s->status_;
  return s;
}

void PgConnection::pull(PgRowStream& s) {
  const Running running(cancel_);
  PGresult* res = PQgetResult(conn_);
  if (res == nullptr) {
    s.status_ = failureOf(nullptr, conn_, error_);
    s.live_ = false;
    finish(s);
    return;
  }
  const ExecStatusType st = PQresultStatus(res);
  if (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) {
    if (!s.described_) {
      s.described_ = true;
      const int nf = PQnfields(res);
      for (int f = 0; f < nf; ++f) {
        s.columns_.emplace_back(PQfname(res, f));
        s.types_.push_back(PQftype(res, f));
      }
    }
    for (int t = 0; t < PQntuples(res); ++t) {
      std::vector<std::optional<std::string>> row;
      row.reserve(s.columns_.size());
      for (int f = 0; f < static_cast<int>(s.columns_.size()); ++f) {
        if (PQgetisnull(res, t, f)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(
              std::string(PQgetvalue(res, t, f), static_cast<std::size_t>(PQgetlength(res, t, f))));
        }
      }
      s.buffered_.push_back(std::move(row));
    }
    PQclear(res);
    if (st == PGRES_TUPLES_OK) {
      s.live_ = false;
      finish(s);
    }
    return;
  }
  s.status_ = failureOf(res, conn_, error_);
  PQclear(res);
  s.live_ = false;
  finish(s);
}

void PgConnection::finish(PgRowStream& s) {
  // The query's own results end with a null; in a pipeline the release
  // (or its skipping) and the sync follow.
  while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  if (s.pipelined_) {
    bool released = false;
    if (PGresult* res = PQgetResult(conn_)) {
      released = PQresultStatus(res) == PGRES_COMMAND_OK;
      if (s.status_ && !released && PQresultStatus(res) != PGRES_PIPELINE_ABORTED)
        s.status_ = failureOf(res, conn_, error_);
      PQclear(res);
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    }
    if (PGresult* sync = PQgetResult(conn_)) PQclear(sync);
    (void)PQexitPipelineMode(conn_);
    active_.reset();
    if (!released && !s.savepoint_.empty()) {
      // The failure's report stays on the connection: only failures
      // replace it, and this does not fail on a sound connection.
      (void)exec("ROLLBACK TO SAVEPOINT " + s.savepoint_ + "; RELEASE SAVEPOINT " + s.savepoint_);
    }
    return;
  }
  active_.reset();
}

void PgConnection::settle() {
  if (!active_) return;
  std::shared_ptr<PgRowStream> s = active_;
  // Held by the connection and this function only: nobody reads the rest.
  const bool kept = s.use_count() > 2;
  while (s->live_) {
    const std::size_t before = s->buffered_.size();
    pull(*s);
    if (!kept && s->buffered_.size() > before) s->buffered_.resize(before);
  }
}

bool PgRowStream::next(std::vector<std::optional<std::string>>& row) {
  while (read_ >= buffered_.size()) {
    if (read_ > 0) {
      buffered_.clear();
      read_ = 0;
    }
    if (!live_) return false;
    conn_.pull(*this);
  }
  row = std::move(buffered_[read_++]);
  return true;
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
