// The SQL gateway: the one way SQL reaches the host database. The module
// speaks T-SQL (Microsoft SQL Server's dialect) and nothing else; what engine
// runs it is the host's business. Declared here, implemented in host/sql.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex {

// A value as SQL Server delivers it in text form; nullopt is NULL.
// Forms: integers and numeric(p,0) without decimals, decimal/numeric(p,s)
// with s decimals, bit as 0/1, datetime as "YYYY-MM-DD HH:MM:SS.mmm".
using SqlValue = std::optional<std::string>;
using SqlRow = std::vector<SqlValue>;

// Rows of one result. The cursor stays valid while other statements run on
// the same gateway; it must be destroyed before the gateway.
class SqlCursor {
 public:
  virtual ~SqlCursor() = default;
  virtual const std::vector<std::string>& columnNames() const = 0;
  // Fills row with the next row's values; false at the end or on a failure
  // (then status() is not ok).
  virtual bool next(SqlRow& row) = 0;
  virtual const Status& status() const = 0;
};

enum class TransactionKind {
  Deferred,  // locks taken as statements need them
  Write,     // the database's write lock is taken at once (imports)
};

class SqlGateway {
 public:
  virtual ~SqlGateway() = default;

  // Runs a T-SQL text: one statement or a batch of several without
  // separators. The cursor delivers the rows of the last statement of the
  // batch that returns rows (empty when none does). A failure carries the
  // server-style error text; statements of the batch before it have run.
  virtual Result<std::unique_ptr<SqlCursor>> query(std::string_view tsql) = 0;

  // Runs a T-SQL text and discards any rows.
  virtual Status execute(std::string_view tsql) = 0;

  // Transactions on the connection; DDL inside one rolls back with the data.
  virtual Status begin(TransactionKind kind = TransactionKind::Deferred) = 0;
  virtual Status commit() = 0;
  virtual Status rollback() = 0;
  virtual bool inTransaction() const = 0;
};

}  // namespace travex
