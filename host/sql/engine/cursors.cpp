/*
 * Serves query results row by row, either from memory or from a live SQLite statement.
 * StatementCursor stays one step ahead of its reader: next() copies out the current row and then
 * steps. LiveCursors lists the open cursors so that all can be detached, which moves their
 * remaining rows into memory and releases their statements.
 */
#include "host/sql/engine/cursors.hpp"

#include <algorithm>

#include "host/sql/engine/values.hpp"

namespace travex::host::sql {

bool RowsCursor::next(SqlRow& row) {
  if (rows_.empty()) return false;
  row = std::move(rows_.front());
  rows_.pop_front();
  return true;
}

std::vector<SqlType> declaredTypes(sqlite3_stmt* stmt) {
  std::vector<SqlType> types;
  const int n = sqlite3_column_count(stmt);
  types.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char* decl = sqlite3_column_decltype(stmt, i);
    // SQLite gives no declared type for a computed column, so it gets the default SqlType.
    types.push_back(decl ? parseSqlType(decl) : SqlType());
  }
  return types;
}

StatementCursor::StatementCursor(sqlite3_stmt* stmt, std::vector<SqlType> types, Release release,
                                 ErrorMapper errors, LiveCursors* live)
    : stmt_(stmt),
      types_(std::move(types)),
      release_(std::move(release)),
      errors_(std::move(errors)),
      live_(live) {
  const int n = sqlite3_column_count(stmt_);
  columns_.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(stmt_, i);
    columns_.emplace_back(name ? name : "");
  }
  // Pads or cuts the types to one per column, because readRow() indexes them by column.
  types_.resize(static_cast<std::size_t>(n));
  if (live_) live_->add(this);
  step();
  // The first step re-prepares a statement whose schema changed under it
  // (another connection's DDL): its columns are then read again.
  if (stmt_ && sqlite3_column_count(stmt_) != n) {
    columns_.clear();
    for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
      const char* name = sqlite3_column_name(stmt_, i);
      columns_.emplace_back(name ? name : "");
    }
    types_ = declaredTypes(stmt_);
  }
}

StatementCursor::~StatementCursor() {
  finish();
  if (live_) live_->remove(this);
}

void StatementCursor::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    hasRow_ = true;
    return;
  }
  hasRow_ = false;
  // The error is mapped before finish(), since releasing the statement could change the error the
  // connection reports.
  if (rc != SQLITE_DONE) status_ = errors_(rc);
  finish();
}

void StatementCursor::finish() {
  if (stmt_) {
    // Clearing stmt_ first means each statement is released once, though step(), detach() and the
    // destructor can all get here.
    sqlite3_stmt* s = stmt_;
    stmt_ = nullptr;
    release_(s);
  }
}

void StatementCursor::readRow(SqlRow& row) {
  const int n = static_cast<int>(columns_.size());
  row.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    row[static_cast<std::size_t>(i)] =
        formatValue(sqlite3_column_value(stmt_, i), types_[static_cast<std::size_t>(i)]);
}

bool StatementCursor::next(SqlRow& row) {
  if (detached_) {
    if (buffered_.empty()) return false;
    row = std::move(buffered_.front());
    buffered_.pop_front();
    return true;
  }
  if (!hasRow_ || !stmt_) return false;
  // The row must be read before stepping, which invalidates its values. If that step fails, this
  // row is still returned and the failure stays in status_.
  readRow(row);
  step();
  return true;
}

void StatementCursor::detach() {
  if (detached_) return;
  detached_ = true;
  // The current row is buffered too: with three rows and one already read, two are kept for
  // next().
  while (hasRow_ && stmt_) {
    SqlRow row;
    readRow(row);
    buffered_.push_back(std::move(row));
    step();
  }
  finish();
}

void LiveCursors::remove(StatementCursor* c) {
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), c), cursors_.end());
}

void LiveCursors::detachAll() {
  // detach() leaves cursors_ unchanged, so the loop can run over it directly.
  for (StatementCursor* c : cursors_) c->detach();
}

void LiveCursors::orphanAll() {
  std::vector<StatementCursor*> all;
  // Emptying the list first keeps the loop valid even if a cursor is removed from it meanwhile.
  all.swap(cursors_);
  for (StatementCursor* c : all) c->orphan();
}

}  // namespace travex::host::sql
