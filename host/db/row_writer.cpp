/*
 * Feeds rows into one table by whichever of four routes the target names: a COPY load, a server
 * connection, a gateway or a bare SQLite handle. The constructor picks the route and builds the
 * INSERT text where one is needed; if preparing it fails, the error waits in prepared_ and comes
 * back from each insert. insert binds one row, runs it and leaves the statement ready for the
 * next, counting the row in rows_ only after it was accepted. execOn and execNative run whole
 * statements on the same kinds of target and share no state with a writer.
 */
#include "host/db/row_writer.hpp"

#include <sqlite3.h>

#include <cassert>

#include "host/db/copy_load.hpp"
#include "host/db/native_db.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::db {

RowWriter::RowWriter(RowTarget target, std::string_view table, const std::vector<std::string>& columns)
    : db_(target.db),
      gateway_(target.gateway),
      copy_(target.copy),
      table_(table),
      columnCount_(columns.size()) {
  // A COPY load gets no statement text; the buffer number from open() is what insert passes back
  // with each row.
  if (copy_) {
    buffer_ = copy_->open(table, columns);
    return;
  }
  if (target.native) {
    std::string sql = "INSERT INTO " + table_ + " (";
    std::string marks;
    // Columns A and B of table T give "INSERT INTO T (A, B) VALUES (?1, ?2)".
    for (std::size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + columns[i];
      marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql += ") VALUES (" + marks + ")";
    // The server keeps the plan under a name of the text.
    std::uint64_t hash = 14695981039346656037ull;
    // An FNV-1a step, wrapping at 64 bits: equal texts give equal names, and another column list
    // gives another text to hash.
    for (const unsigned char c : sql) hash = (hash ^ c) * 1099511628211ull;
    auto stmt = target.native->prepare(sql.c_str(), "travex_rows_" + std::to_string(hash));
    if (stmt) {
      native_ = std::move(*stmt);
    } else {
      prepared_ = Status::error(table_ + ": " + stmt.status().message());
    }
    return;
  }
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
  // Only the text is kept here, so an error in it can first show at an insert.
  if (gateway_) {
    sql_ = std::move(sql);
    return;
  }
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    prepared_ = Status::error(table_ + ": " + sqlite3_errmsg(db_));
  }
}

// stmt_ stays null on the other routes and after a failed prepare; finalizing null does nothing.
RowWriter::~RowWriter() { sqlite3_finalize(stmt_); }

Status RowWriter::insert(const std::vector<DbValue>& values) {
  if (!prepared_) return prepared_;
  // Checked in debug builds only; callers owe exactly one value per column.
  assert(values.size() == columnCount_);
  if (gateway_) return insertThroughGateway(values);
  if (copy_) {
    if (Status s = copy_->add(buffer_, values); !s) return s;
    ++rows_;
    return Status::ok();
  }
  if (native_) return insertNative(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const DbValue& v = values[i];
    const int at = static_cast<int>(i + 1);
    switch (v.kind) {
      case DbValue::Kind::Null:
        sqlite3_bind_null(stmt_, at);
        break;
      case DbValue::Kind::Integer:
        sqlite3_bind_int64(stmt_, at, v.integer);
        break;
      case DbValue::Kind::Text:
        // The explicit length keeps embedded NUL bytes, and SQLITE_TRANSIENT makes SQLite copy the
        // text before the call returns.
        sqlite3_bind_text(stmt_, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
      case DbValue::Kind::Blob:
        sqlite3_bind_blob(stmt_, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
    }
  }
  const int rc = sqlite3_step(stmt_);
  // A stepped statement refuses new bindings until it is reset. The reset keeps the old values, so
  // they are cleared separately.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (rc != SQLITE_DONE) return Status::error(table_ + ": " + sqlite3_errmsg(db_));
  ++rows_;
  return Status::ok();
}

Status RowWriter::insertNative(const std::vector<DbValue>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const DbValue& v = values[i];
    const int at = static_cast<int>(i + 1);
    switch (v.kind) {
      case DbValue::Kind::Null:
        native_->bindNull(at);
        break;
      case DbValue::Kind::Integer:
        native_->bindInteger(at, v.integer);
        break;
      case DbValue::Kind::Text:
        native_->bindText(at, v.text);
        break;
      case DbValue::Kind::Blob: {
        // bytea's hex input form
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex = "\\x";
        for (const unsigned char c : v.text) {
          // High half first: the byte 0xAF becomes "af".
          hex.push_back(kHex[c >> 4]);
          hex.push_back(kHex[c & 15]);
        }
        native_->bindText(at, hex);
        break;
      }
    }
  }
  auto done = native_->step();
  // Reset before the result is checked, so a failed row also leaves the statement ready for the
  // next.
  native_->reset();
  if (!done) return Status::error(table_ + ": " + done.status().message());
  ++rows_;
  return Status::ok();
}

Status RowWriter::insertThroughGateway(const std::vector<DbValue>& values) {
  static constexpr char kHex[] = "0123456789abcdef";
  SqlParams params;
  params.reserve(values.size());
  for (const DbValue& v : values) {
    SqlParam p;
    switch (v.kind) {
      case DbValue::Kind::Null:
        break;
      case DbValue::Kind::Integer:
        p.kind = SqlParam::Kind::Number;
        p.value = std::to_string(v.integer);
        break;
      case DbValue::Kind::Text:
        p.kind = SqlParam::Kind::Text;
        p.value = v.text;
        break;
      case DbValue::Kind::Blob:
        p.kind = SqlParam::Kind::Binary;
        // Empty bytes stay a binary value, "0x" alone, distinct from NULL.
        p.value = "0x";
        for (unsigned char c : v.text) {
          p.value.push_back(kHex[c >> 4]);
          p.value.push_back(kHex[c & 15]);
        }
        break;
    }
    params.push_back(std::move(p));
  }
  if (Status s = gateway_->executeBound(sql_, params); !s) return Status::error(table_ + ": " + s.message());
  ++rows_;
  return Status::ok();
}

Status execOn(RowTarget target, std::string_view sql) {
  if (target.gateway) return target.gateway->execute(sql);
  if (target.native) return target.native->exec(sql);
  // A COPY target sets none of the three pointers tested here.
  if (!target.db) return Status::error("a COPY load runs no statements");
  return execNative(target.db, sql);
}

Status execNative(sqlite3* db, std::string_view sql) {
  char* message = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  const std::string text(sql);
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return Status::ok();
  // Copied before the free below; the connection's own message stands in when exec allocated none.
  std::string error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return Status::error(error);
}

}  // namespace travex::host::db
