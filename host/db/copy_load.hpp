// Rows for a PostgreSQL server, sent in bulk with COPY ... FROM STDIN: the
// fast path of the demo data on a server. Rows are kept per table and
// column list in COPY's text format and go to the server when the buffers
// grow large, and on flush(). Rows still buffered are not yet visible to
// statements on the connection: flush before reading or changing the
// tables written. Row triggers run for copied rows as for inserted ones
// (the identity numbering moves past the ids given).
//
// The first failure sticks: every later add() and flush() returns it, so
// the caller reports the real cause, not the aborted transaction's echo.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::host::sql {
class PgConnection;
}

namespace travex::host::db {

struct DbValue;

class CopyLoad {
 public:
  // flushBytes: buffered text past which add() sends every buffer.
  explicit CopyLoad(sql::PgConnection& connection, std::size_t flushBytes = kDefaultFlushBytes);
  CopyLoad(const CopyLoad&) = delete;
  CopyLoad& operator=(const CopyLoad&) = delete;

  static constexpr std::size_t kDefaultFlushBytes = 4u << 20;

  // The buffer of a table and its columns (names as in the host schema,
  // unquoted); the same table and columns give the same buffer.
  std::size_t open(std::string_view table, const std::vector<std::string>& columns);
  // One row into buffer, values in the order of its columns.
  Status add(std::size_t buffer, const std::vector<DbValue>& values);
  // Every buffered row to the server.
  Status flush();
  const Status& failure() const { return failed_; }
  long long rowsSent() const { return sent_; }

 private:
  struct Buffer {
    std::string statement;  // COPY t (c, ...) FROM STDIN
    std::string data;
    long long rows = 0;
  };
  Status send(Buffer& buffer);

  sql::PgConnection& connection_;
  std::size_t flushBytes_;
  std::vector<Buffer> buffers_;
  std::size_t buffered_ = 0;
  long long sent_ = 0;
  Status failed_;
};

// A value in COPY's text format: \N for NULL, backslash, tab, line feed
// and carriage return escaped, bytes as bytea's hex form.
void appendCopyValue(std::string& out, const DbValue& value);

}  // namespace travex::host::db
