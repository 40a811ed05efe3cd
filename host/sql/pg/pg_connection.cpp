#include "host/sql/pg/pg_connection.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

namespace travex::host::sql {
namespace {

constexpr std::string_view kStatePrefix = "SQLSTATE ";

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
  pg_conn* conn = PQconnectdb(uri.c_str());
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
  // Texts travel as UTF-8 whatever the server's default is; the server's
  // own messages stay in English so that they can be matched.
  if (Status s = c->exec("SET client_encoding = 'UTF8'; SET lc_messages = 'C'").status(); !s) {
    // lc_messages needs a superuser: the encoding alone is enough.
    if (Status e = c->exec("SET client_encoding = 'UTF8'").status(); !e) return e;
  }
  return c;
}

PgConnection::~PgConnection() { PQfinish(conn_); }

Result<PgRows> PgConnection::exec(std::string_view sql, const PgParams& params) {
  settle();
  const std::string text(sql);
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
  settle();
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
  settle();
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
Status PgConnection::commit() { return exec("COMMIT").status(); }
Status PgConnection::rollback() { return exec("ROLLBACK").status(); }

bool PgConnection::inTransaction() const {
  // A query under way shows as active: the state before it counts.
  if (active_) return active_->inTransaction_;
  return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

Result<std::shared_ptr<PgRowStream>> PgConnection::stream(const PgStep& step, std::string_view savepoint,
                                                          bool* prepareFailed) {
  if (prepareFailed != nullptr) *prepareFailed = false;
  if (!plainName(savepoint)) return Status::error("invalid savepoint name");
  settle();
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
