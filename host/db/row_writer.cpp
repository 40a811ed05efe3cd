/*
 * Builds one INSERT statement when a writer is constructed and reuses it for each row, binding
 * every value by its kind. A failed prepare is remembered and returned by each insert, so callers
 * learn of it there. Table and column names go into the SQL text as given and must come from the
 * program itself. The separate execNative runs plain SQL text that needs no bound values.
 */
#include "host/db/row_writer.hpp"

#include <sqlite3.h>

namespace travex::host::db {

RowWriter::RowWriter(sqlite3* db, std::string_view table, const std::vector<std::string>& columns)
    : db_(db), table_(table), columnCount_(columns.size()) {
  std::string sql = "INSERT INTO " + table_ + " (";
  std::string marks;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) {
      sql += ", ";
      marks += ", ";
    }
    sql += columns[i];
    marks += "?";
  }
  sql += ") VALUES (" + marks + ")";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    prepared_ = Status::error(table_ + ": " + sqlite3_errmsg(db_));
  }
}

RowWriter::~RowWriter() { sqlite3_finalize(stmt_); }

Status RowWriter::insert(const std::vector<DbValue>& values) {
  if (!prepared_) return prepared_;
  assert(values.size() == columnCount_);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const DbValue& v = values[i];
    // SQLite numbers its parameters from 1, while the vector counts from 0.
    const int at = static_cast<int>(i + 1);
    switch (v.kind) {
      case DbValue::Kind::Null:
        sqlite3_bind_null(stmt_, at);
        break;
      case DbValue::Kind::Integer:
        sqlite3_bind_int64(stmt_, at, v.integer);
        break;
      case DbValue::Kind::Text:
        sqlite3_bind_text(stmt_, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
      case DbValue::Kind::Blob:
        sqlite3_bind_blob(stmt_, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
    }
  }
  const int rc = sqlite3_step(stmt_);
  // Reset runs after a failed step too, so the statement is ready for the next row; the outcome is
  // kept in rc beforehand.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (rc != SQLITE_DONE) return Status::error(table_ + ": " + sqlite3_errmsg(db_));
  ++rows_;
  return Status::ok();
}

Status execNative(sqlite3* db, std::string_view sql) {
  char* message = nullptr;
  const std::string text(sql);
  // sqlite3_exec stops at the first failing statement and leaves earlier ones in effect, so
  // undoing them is up to the caller's transaction or savepoint.
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return Status::ok();
  std::string error = message ? message : sqlite3_errmsg(db);
  // SQLite allocated the message, so it must be released with sqlite3_free, which accepts null.
  sqlite3_free(message);
  return Status::error(error);
}

}  // namespace travex::host::db
