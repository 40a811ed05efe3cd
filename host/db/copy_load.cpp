/*
 * Turns rows into COPY text and sends them in bulk through libpq. open() hands out a buffer index,
 * add() appends rows to that buffer, and flush() runs once the text in all buffers together
 * reaches the limit. flush() goes through the buffers in the order they were opened, so rows reach
 * the server table by table and not in the order they were added. A failed send is kept in failed_
 * and ends all later work.
 */
#include "host/db/copy_load.hpp"

#include <libpq-fe.h>

#include <cassert>
#include <memory>

#include "host/db/row_writer.hpp"
#include "host/sql/pg/pg_connection.hpp"

namespace travex::host::db {
namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The server's failure in the form PgConnection gives its own.
Status failureOf(PGresult* res, pg_conn* conn) {
  // Without a result, or without its fields, the text comes from the connection and the state
  // falls back to 08006, the standard code for a connection failure.
  const char* state = res != nullptr ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = res != nullptr ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string message = primary != nullptr ? primary : PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (const char* context = res != nullptr ? PQresultErrorField(res, PG_DIAG_CONTEXT) : nullptr) {
    message += " (" + std::string(context) + ")";
  }
  return Status::error("SQLSTATE " + std::string(state != nullptr ? state : "08006") + ": " + message, 1);
}

}  // namespace

void appendCopyValue(std::string& out, const DbValue& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (value.kind) {
    case DbValue::Kind::Null:
      out += "\\N";
      return;
    case DbValue::Kind::Integer:
      out += std::to_string(value.integer);
      return;
    case DbValue::Kind::Text:
      for (const char c : value.text) {
        switch (c) {
          case '\\':
            out += "\\\\";
            break;
          case '\t':
            out += "\\t";
            break;
          case '\n':
            out += "\\n";
            break;
          case '\r':
            out += "\\r";
            break;
          default:
            out.push_back(c);
        }
      }
      return;
    case DbValue::Kind::Blob:
      // bytea's hex input \x..., its backslash escaped for COPY
      out += "\\\\x";
      // The bytes must be unsigned: 0xAF gives indexes 10 and 15, hence "af", while a negative
      // char would index before kHex.
      for (const unsigned char c : value.text) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
      return;
  }
}

CopyLoad::CopyLoad(sql::PgConnection& connection, std::size_t flushBytes)
    : connection_(connection), flushBytes_(flushBytes) {}

std::size_t CopyLoad::open(std::string_view table, const std::vector<std::string>& columns) {
  std::string statement = "COPY " + std::string(table) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) statement += ", ";
    statement += columns[i];
  }
  statement += ") FROM STDIN";
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    // Callers hold an index, not a pointer, because a later open() may move the vector's elements;
    // buffers are never removed, so an index stays valid.
    if (buffers_[i].statement == statement) return i;
  }
  buffers_.push_back({std::move(statement), {}, 0});
  return buffers_.size() - 1;
}

Status CopyLoad::add(std::size_t buffer, const std::vector<DbValue>& values) {
  if (!failed_) return failed_;
  assert(buffer < buffers_.size());
  Buffer& b = buffers_[buffer];
  const std::size_t before = b.data.size();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) b.data.push_back('\t');
    appendCopyValue(b.data, values[i]);
  }
  b.data.push_back('\n');
  ++b.rows;
  // Counts the growth of this one row, so buffered_ is the total over all buffers and many small
  // tables can trigger a flush together.
  buffered_ += b.data.size() - before;
  return buffered_ >= flushBytes_ ? flush() : Status::ok();
}

Status CopyLoad::flush() {
  if (!failed_) return failed_;
  for (Buffer& b : buffers_) {
    if (b.rows == 0) continue;
    if (Status s = send(b); !s) {
      failed_ = s;
      return s;
    }
  }
  buffered_ = 0;
  return Status::ok();
}

Status CopyLoad::send(Buffer& b) {
  pg_conn* conn = connection_.handle();
  ResultPtr start(PQexec(conn, b.statement.c_str()), &PQclear);
  if (PQresultStatus(start.get()) != PGRES_COPY_IN) return failureOf(start.get(), conn);
  const bool put = PQputCopyData(conn, b.data.data(), static_cast<int>(b.data.size())) == 1;
  // The end is sent either way: a failed put ends the COPY with an error.
  const bool ended = PQputCopyEnd(conn, put ? nullptr : "the rows could not be sent") == 1;
  Status result = Status::ok();
  // libpq accepts no new command until PQgetResult has returned null, so the loop drains every
  // result even after a failure and keeps the first one.
  for (PGresult* raw = PQgetResult(conn); raw != nullptr; raw = PQgetResult(conn)) {
    ResultPtr res(raw, &PQclear);
    if (PQresultStatus(raw) != PGRES_COMMAND_OK && result) result = failureOf(raw, conn);
  }
  if (result && (!put || !ended)) result = failureOf(nullptr, conn);
  if (!result) return result;
  // Rows count as sent, and leave the buffer, only once the server has confirmed the COPY.
  sent_ += b.rows;
  b.data.clear();
  b.rows = 0;
  return Status::ok();
}

}  // namespace travex::host::db
