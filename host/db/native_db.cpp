#include "host/db/native_db.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "host/sql/pg/pg_connection.hpp"

namespace travex::host::db {
namespace {

std::string sqliteError(sqlite3* db) { return sqlite3_errmsg(db); }

class SqliteStatement final : public NativeStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bindText(int n, std::string_view value) override {
    sqlite3_bind_text(stmt_, n, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  void bindInteger(int n, long long value) override { sqlite3_bind_int64(stmt_, n, value); }
  void bindNull(int n) override { sqlite3_bind_null(stmt_, n); }
  Result<bool> step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return Status::error(sqliteError(db_));
  }
  int columnCount() const override { return sqlite3_column_count(stmt_); }
  bool isNull(int c) const override { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
  std::string text(int c) const override {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    if (p == nullptr) return {};
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))};
  }
  long long integer(int c) const override { return sqlite3_column_int64(stmt_, c); }
  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// Runs on the first step with the values bound, then hands out the fetched
// rows one by one.
class PgStatement final : public NativeStatement {
 public:
  PgStatement(sql::PgConnection& conn, std::string name, std::string sql)
      : conn_(conn), name_(std::move(name)), sql_(std::move(sql)) {}

  void bindText(int n, std::string_view value) override { slot(n) = std::string(value); }
  void bindInteger(int n, long long value) override { slot(n) = std::to_string(value); }
  void bindNull(int n) override { slot(n).reset(); }
  Result<bool> step() override {
    if (!ran_) {
      auto rows = name_.empty() ? conn_.exec(sql_, params_) : conn_.execPrepared(name_, sql_, params_);
      if (!rows) return rows.status();
      rows_ = std::move(*rows);
      ran_ = true;
      next_ = 0;
    }
    if (next_ >= rows_.rows.size()) return false;
    row_ = next_++;
    return true;
  }
  int columnCount() const override { return static_cast<int>(rows_.columns.size()); }
  bool isNull(int c) const override { return !cell(c).has_value(); }
  std::string text(int c) const override { return cell(c).value_or(std::string()); }
  long long integer(int c) const override {
    const auto& v = cell(c);
    return v ? std::strtoll(v->c_str(), nullptr, 10) : 0;
  }
  void reset() override {
    ran_ = false;
    rows_ = {};
    std::fill(params_.begin(), params_.end(), std::nullopt);
  }

 private:
  std::optional<std::string>& slot(int n) {
    const auto i = static_cast<std::size_t>(n - 1);
    if (params_.size() <= i) params_.resize(i + 1);
    return params_[i];
  }
  const std::optional<std::string>& cell(int c) const {
    return rows_.rows[row_][static_cast<std::size_t>(c)];
  }

  sql::PgConnection& conn_;
  std::string name_;
  std::string sql_;
  sql::PgParams params_;
  sql::PgRows rows_;
  bool ran_ = false;
  std::size_t next_ = 0;
  std::size_t row_ = 0;
};

}  // namespace

Result<std::unique_ptr<NativeStatement>> SqliteNativeDb::prepare(const char* sql,
                                                                 const std::string& /*name*/) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK ||
      stmt == nullptr) {
    sqlite3_finalize(stmt);
    return Status::error(sqliteError(db_));
  }
  return std::unique_ptr<NativeStatement>(std::make_unique<SqliteStatement>(db_, stmt));
}

Status SqliteNativeDb::exec(std::string_view batch) {
  const std::string text(batch);
  char* message = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return Status::ok();
  Status s = Status::error(message != nullptr ? message : sqliteError(db_));
  sqlite3_free(message);
  return s;
}

Status SqliteNativeDb::savepoint(std::string_view name) { return exec("SAVEPOINT " + std::string(name)); }
Status SqliteNativeDb::release(std::string_view name) { return exec("RELEASE " + std::string(name)); }
Status SqliteNativeDb::rollbackTo(std::string_view name) { return exec("ROLLBACK TO " + std::string(name)); }

Result<std::unique_ptr<NativeStatement>> PgNativeDb::prepare(const char* sql, const std::string& name) {
  return std::unique_ptr<NativeStatement>(std::make_unique<PgStatement>(conn_, name, pgParameters(sql)));
}

Status PgNativeDb::exec(std::string_view batch) { return conn_.exec(batch).status(); }

Status PgNativeDb::savepoint(std::string_view name) {
  const bool opens = !conn_.inTransaction();
  if (opens) {
    if (Status s = conn_.begin(); !s) return s;
  }
  if (Status s = conn_.savepoint(name); !s) {
    if (opens) (void)conn_.rollback();
    return s;
  }
  open_.emplace_back(std::string(name), opens);
  return Status::ok();
}

Status PgNativeDb::release(std::string_view name) {
  if (Status s = conn_.releaseSavepoint(name); !s) return s;
  // Releasing a savepoint releases the ones opened after it, too.
  bool opened = false;
  const auto it = std::find_if(open_.rbegin(), open_.rend(), [&](const auto& p) { return p.first == name; });
  if (it != open_.rend()) {
    opened = it->second;
    open_.erase(std::prev(it.base()), open_.end());
  }
  return opened ? conn_.commit() : Status::ok();
}

Status PgNativeDb::rollbackTo(std::string_view name) {
  if (Status s = conn_.rollbackToSavepoint(name); !s) return s;
  // Savepoints opened after it are gone; it stays.
  while (!open_.empty() && open_.back().first != name) open_.pop_back();
  return Status::ok();
}

std::string pgParameters(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote != 0) {
      if (c == quote) quote = 0;  // a doubled quote closes and reopens
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
      out += '$';
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace travex::host::db
