// The cursors the gateway hands out: one over a running engine statement,
// one over rows already in memory (procedure results, rows of a statement
// that is not the last of its batch, a statement stopped by DDL).
#pragma once

#include <sqlite3.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/sql/engine/sql_type.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::sql {

class RowsCursor : public SqlCursor {
 public:
  RowsCursor() = default;
  RowsCursor(std::vector<std::string> columns, std::deque<SqlRow> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  const std::vector<std::string>& columnNames() const override { return columns_; }
  bool next(SqlRow& row) override;
  const Status& status() const override { return status_; }

 private:
  std::vector<std::string> columns_;
  std::deque<SqlRow> rows_;
  Status status_;
};

class LiveCursors;

// Steps an engine statement row by row. The first row is read when the
// cursor is made, so that a failing statement fails at once. When the
// connection must run something that cannot share it with a running
// statement (DDL, rollback), detach() reads the remaining rows into memory
// and lets the statement go.
class StatementCursor : public SqlCursor {
 public:
  using Release = std::function<void(sqlite3_stmt*)>;
  using ErrorMapper = std::function<Status(int rc)>;

  // Takes stmt, positioned before its first row; release gets it back when
  // the cursor is done with it (at the end, on detach or destruction).
  StatementCursor(sqlite3_stmt* stmt, std::vector<SqlType> types, Release release, ErrorMapper errors,
                  LiveCursors* live);
  ~StatementCursor() override;
  StatementCursor(const StatementCursor&) = delete;
  StatementCursor& operator=(const StatementCursor&) = delete;

  // Status of the first step (an error means the statement failed).
  const Status& startStatus() const { return status_; }

  const std::vector<std::string>& columnNames() const override { return columns_; }
  bool next(SqlRow& row) override;
  const Status& status() const override { return status_; }

  void detach();
  // The connection is going away: detach and forget it.
  void orphan() {
    detach();
    live_ = nullptr;
  }

 private:
  void step();
  void readRow(SqlRow& row);
  void finish();

  sqlite3_stmt* stmt_;
  std::vector<SqlType> types_;
  Release release_;
  ErrorMapper errors_;
  LiveCursors* live_;
  std::vector<std::string> columns_;
  bool hasRow_ = false;
  bool detached_ = false;
  std::deque<SqlRow> buffered_;
  Status status_;
};

// The statement cursors open on one connection.
class LiveCursors {
 public:
  void add(StatementCursor* c) { cursors_.push_back(c); }
  void remove(StatementCursor* c);
  // Moves every open cursor's remaining rows into memory.
  void detachAll();
  // Detaches every cursor for good (the connection closes).
  void orphanAll();
  bool empty() const { return cursors_.empty(); }

 private:
  std::vector<StatementCursor*> cursors_;
};

// The declared types of a statement's result columns.
std::vector<SqlType> declaredTypes(sqlite3_stmt* stmt);

}  // namespace travex::host::sql
