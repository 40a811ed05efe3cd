// Inserting rows natively with one prepared statement per table: the fast
// path for base and demo data. Values are bound, never pasted. The same
// writer also inserts through a gateway (a database on a server), with the
// same statement text and the values bound as parameters, or hands its rows
// to a COPY load for a server (copy_load.hpp), which sends them in bulk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace travex {
class SqlGateway;
}

namespace travex::host::db {

class CopyLoad;
class NativeDb;
class NativeStatement;

// Where rows go: a bare SQLite connection, a gateway (whatever its engine),
// which runs the statements as T-SQL, a server connection (one prepared
// statement per table, a round trip per row), or a COPY load for a server.
struct RowTarget {
  RowTarget(sqlite3* connection) : db(connection) {}  // NOLINT: a connection is a target
  RowTarget(SqlGateway& g) : gateway(&g) {}           // NOLINT: so is a gateway
  RowTarget(CopyLoad& load) : copy(&load) {}          // NOLINT: and a COPY load
  RowTarget(NativeDb& server) : native(&server) {}    // NOLINT: and a server connection
  sqlite3* db = nullptr;
  SqlGateway* gateway = nullptr;
  CopyLoad* copy = nullptr;
  NativeDb* native = nullptr;
};

// A value to bind: NULL, a whole number, a text, or bytes (binary columns).
// Decimals travel as text ("12.50"); the column's affinity stores the number.
struct DbValue {
  enum class Kind { Null, Integer, Text, Blob };
  DbValue() = default;
  DbValue(std::nullptr_t) {}  // NOLINT: NULL reads best as nullptr
  DbValue(int v) : kind(Kind::Integer), integer(v) {}
  DbValue(long v) : kind(Kind::Integer), integer(v) {}
  DbValue(long long v) : kind(Kind::Integer), integer(v) {}
  DbValue(const char* v) : kind(Kind::Text), text(v) {}
  DbValue(std::string v) : kind(Kind::Text), text(std::move(v)) {}
  DbValue(std::optional<std::string> v) {
    if (v) *this = DbValue(std::move(*v));
  }
  static DbValue blob(std::string bytes) {
    DbValue v(std::move(bytes));
    v.kind = Kind::Blob;
    return v;
  }

  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  std::string text;
};

class RowWriter {
 public:
  RowWriter(RowTarget target, std::string_view table, const std::vector<std::string>& columns);
  ~RowWriter();
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // One row, values in the order of the columns.
  Status insert(const std::vector<DbValue>& values);
  std::int64_t rows() const { return rows_; }

 private:
  Status insertThroughGateway(const std::vector<DbValue>& values);
  Status insertNative(const std::vector<DbValue>& values);

  sqlite3* db_;
  SqlGateway* gateway_;
  CopyLoad* copy_;
  std::size_t buffer_ = 0;  // of copy_
  std::unique_ptr<NativeStatement> native_;
  std::string sql_;  // the statement, for the gateway
  sqlite3_stmt* stmt_ = nullptr;
  std::string table_;
  std::size_t columnCount_;
  Status prepared_;
  std::int64_t rows_ = 0;
};

// Runs native SQL (one or more statements) on the connection.
Status execNative(sqlite3* db, std::string_view sql);

// Runs SQL that reads the same in T-SQL and in SQLite's dialect: natively
// on a connection, through the gateway otherwise (not on a COPY load).
Status execOn(RowTarget target, std::string_view sql);

}  // namespace travex::host::db
