// The SQL gateway of the stand-in host: T-SQL in, run on an embedded SQLite
// database file through the dialect layer (tokenizer, parser, rewriter).
// Procedures and functions of the host database are C++ code registered
// here by name. One gateway is one connection; it is not shared between
// threads.
//
// What the dialect layer promises, beyond the frame's SqlGateway contract:
// - Widths are enforced as the server enforces them: a value longer than
//   its varchar(n)/char(n) column fails an INSERT or UPDATE with "String or
//   binary data would be truncated." (blanks beyond the width are cut
//   instead), so what fits here fits on the server. Widths count
//   characters. SQL run through executeNative() is not checked.
// - Assigned values are converted to the column's type as the server does:
//   '12' into a numeric column is the number 12, a decimal is rounded to its
//   scale, a datetime is stored as "YYYY-MM-DD HH:MM:SS.mmm" whatever text
//   it came from; a text that is no number or date fails with the server's
//   conversion error. Native SQL should store datetimes in that form too.
// - SET DATEFORMAT is state of the connection and starts as ymd; the form
//   the gateway delivers reads as the same date under every format.
// - Text columns of tables created through the gateway compare under
//   POLISH_CI_AS (case-insensitive, accent-sensitive, trailing blanks
//   ignored), and so do texts compared with each other.
// - A construct the layer does not understand fails with a text naming it
//   ("Unsupported construct: ..."); error codes are the server's message
//   numbers (208 invalid object, 102 syntax, 2812 unknown procedure, ...).
// - TRAVEX_SQL_TRACE=1 in the environment prints each translation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/sql_gateway.hpp"

struct sqlite3;

namespace travex::host {

class SqliteGateway;

// A procedure's arguments as the call text gave them (literals already
// evaluated; NULL as nullopt) and the rows it returns.
struct ProcedureCall {
  std::vector<SqlValue> args;
  SqliteGateway* gateway = nullptr;  // set on SQLite only
  SqlGateway* sql = nullptr;         // the gateway the routine runs on, whatever its engine
};
struct ProcedureResult {
  std::vector<std::string> columns;
  std::vector<SqlRow> rows;
};
using ProcedureFn = std::function<Result<ProcedureResult>(ProcedureCall& call)>;
// Scalar and table-valued functions (called as dbo.NAME(...)).
using ScalarFn = std::function<Result<SqlValue>(ProcedureCall& call)>;
using TableFn = std::function<Result<ProcedureResult>(ProcedureCall& call)>;

// How open() treats the file.
enum class OpenMode {
  // Creates the file when it is missing and the column catalogue when the
  // database has none: for new databases.
  Create,
  // The file must exist, and opening writes nothing to it: the caller
  // checks what the database is before it calls ensureCatalog().
  Existing,
};

class SqliteGateway : public SqlGateway {
 public:
  // Opens the database file and prepares the connection: Polish_CI_AS
  // collation, helper functions, and (OpenMode::Create) the catalogue.
  static Result<std::unique_ptr<SqliteGateway>> open(const std::string& path,
                                                     OpenMode mode = OpenMode::Create);
  ~SqliteGateway() override;

  Result<std::unique_ptr<SqlCursor>> query(std::string_view tsql) override;
  Status execute(std::string_view tsql) override;
  // Prepared once per text (and classes of values), bound for each call.
  Result<std::unique_ptr<SqlCursor>> queryBound(std::string_view tsql, const SqlParams& params) override;
  Status executeBound(std::string_view tsql, const SqlParams& params) override;
  // TransactionKind::Write takes the exclusive lock at once, waiting for
  // readers and writers within the lock timeout, so that the transaction
  // never waits again (its commit, or a spill of its cache to the file,
  // would otherwise wait for every reader). Fails at once, changing
  // nothing, when the database cannot be written. TransactionKind::Snapshot
  // is a deferred transaction: its first read takes the shared lock, which
  // keeps writers' commits out until its end, so it reads one state.
  Status begin(TransactionKind kind = TransactionKind::Deferred) override;
  Status commit() override;
  Status rollback() override;
  bool inTransaction() const override;

  // Names are matched case-insensitively, with or without "dbo.".
  void registerProcedure(std::string_view name, ProcedureFn fn);
  void registerScalarFunction(std::string_view name, ScalarFn fn);
  void registerTableFunction(std::string_view name, TableFn fn);

  // Native SQL on the engine itself, for host code only (schema creation,
  // demo data). Never reached by module text.
  Status executeNative(std::string_view sqliteSql);
  sqlite3* handle() const;

  // Creates the column catalogue behind INFORMACJE_KOLUMNY when the database
  // has none (writes nothing when it is current). OpenMode::Create does it
  // on opening.
  Status ensureCatalog();

  // Why the database cannot take a write transaction (the file or its
  // folder, where the journal goes, is read-only); empty when it can.
  std::string whyNotWritable() const;
  Status checkWritable() override;

  // The longest any statement waits for a lock another connection holds;
  // past it the statement fails with the server's lock time-out error.
  void setLockTimeout(int milliseconds);
  static constexpr int kDefaultLockTimeoutMs = 10000;

  // Rebuilds the column catalogue behind INFORMACJE_KOLUMNY for one table,
  // or for every table when name is empty. DDL run through query/execute
  // keeps it up to date by itself; host code that creates tables natively
  // calls this afterwards.
  Status refreshCatalog(std::string_view table = {});

 private:
  SqliteGateway();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace travex::host
