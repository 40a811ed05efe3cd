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

// A value bound to a parameter marker ('?') of a statement text. The marker
// stands where the value's literal would stand; a marker inside a quoted
// text, a bracketed name or a comment is no marker.
struct SqlParam {
  enum class Kind {
    Null,    // NULL
    Text,    // a text: value is the text itself, not quoted
    Number,  // a number in plain decimal form ("-12", "0.50")
    Binary,  // a binary value: "0x" and hex digits
  };
  Kind kind = Kind::Null;
  std::string value;
  // NULL of a text or number column (kind says which; value is unused),
  // so that a statement binds it where the column's other values go.
  bool null = false;
  bool isNull() const { return null || kind == Kind::Null; }
  bool operator==(const SqlParam&) const = default;
};
using SqlParams = std::vector<SqlParam>;

// The statement with every marker replaced by its value's literal; nullopt
// when the markers and the values do not pair up. `at`, when given, receives
// the offset of each value's literal in the result.
std::optional<std::string> renderSql(std::string_view tsql, const SqlParams& params,
                                     std::vector<std::size_t>* at = nullptr);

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
  Snapshot,  // reads only, all of one state of the database (exports)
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

  // The same for a text with parameter markers and their values. A gateway
  // that cannot bind them itself runs the text with the literals put in
  // (renderSql), which is what these do unless overridden; one that can
  // prepares a statement once per text and binds the values for each call.
  virtual Result<std::unique_ptr<SqlCursor>> queryBound(std::string_view tsql, const SqlParams& params);
  virtual Status executeBound(std::string_view tsql, const SqlParams& params);

  // Whether the database can be written at all (its file, not another
  // program's lock): ok, or the reason why not, with the server's
  // read-only error code. Checked before a job reads a file it would then
  // not be able to import.
  virtual Status checkWritable() { return Status::ok(); }

  // Transactions on the connection; DDL inside one rolls back with the data.
  virtual Status begin(TransactionKind kind = TransactionKind::Deferred) = 0;
  virtual Status commit() = 0;
  virtual Status rollback() = 0;
  virtual bool inTransaction() const = 0;
};

}  // namespace travex
