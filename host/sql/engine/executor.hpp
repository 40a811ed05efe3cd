// Runs parsed batches on a connection: statements in order, the rows of the
// last one that returns rows as the result (streamed when it is the last
// statement of the batch, kept in memory otherwise). The statements that are
// not SQL for the engine run here: IF, BEGIN ... END, SET, calls of
// registered procedures, transactions. DDL runs in a savepoint together
// with the refresh of the column catalogue, so both stand or fall together.
// TRAVEX_SQL_TRACE=1 in the environment prints each translation on stderr.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/cursors.hpp"
#include "host/sql/engine/schema_cache.hpp"
#include "host/sql/engine/shape_cache.hpp"
#include "host/sql/engine/statement_cache.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex::host::sql {

class Executor {
 public:
  Executor(sqlite3* db, ConnectionState& state, SchemaCache& schema, LiveCursors& live, SqlGateway& gateway)
      : db_(db), state_(state), schema_(schema), live_(live), gateway_(gateway), prepared_(db) {}

  Result<std::unique_ptr<SqlCursor>> run(std::string_view text, bool wantRows);
  // A text with parameter markers and their values: prepared once for
  // values of the same classes (shape_cache.hpp), bound for each call.
  Result<std::unique_ptr<SqlCursor>> runBound(std::string_view text, const SqlParams& values, bool wantRows);

  // The schema changed behind the translator's back (native SQL, rollback).
  void schemaChanged() {
    schema_.invalidate();
    prepared_.clear();
  }
  void clearCache() {
    cache_.clear();
    shapes_.clear();
    bound_.clear();

    prepared_.clear();
  }

 private:
  using CursorResult = Result<std::unique_ptr<SqlCursor>>;

  CursorResult statement(const Statement& s, const std::shared_ptr<CachedBatch>& batch, bool stream);
  CursorResult block(const std::vector<StatementPtr>& body, const std::shared_ptr<CachedBatch>& batch,
                     bool stream);
  CursorResult setOption(const Statement& s);
  CursorResult call(const Statement& s, std::string_view text);
  Result<bool> condition(const Statement& s, const std::shared_ptr<CachedBatch>& batch);
  CursorResult translated(const Statement& s, const std::shared_ptr<CachedBatch>& batch, bool stream);
  CursorResult runTranslation(const Translation& t, bool stream) {
    return runTranslation(t, t.params, stream);
  }
  CursorResult runTranslation(const Translation& t, const std::vector<Param>& params, bool stream);
  Status runSchemaChange(const Translation& t);
  Result<SqlValue> evaluate(const Expr& e, std::string_view text);

  Translator translator(std::string_view text);
  // The shape of a single DML statement whose literals bind to it, made now
  // when none does; null for other texts (and for one that does not
  // translate: running it reports why). Nothing runs. params, when given,
  // receives the text's own values bound to the shape.
  std::shared_ptr<ShapeEntry> shapeOf(std::string_view text, std::vector<Token>& tokens,
                                      std::vector<std::size_t>& literals,
                                      std::vector<Param>* params = nullptr);
  Status failure(int rc) { return state_.failure(db_, rc); }

  sqlite3* db_;
  ConnectionState& state_;
  SchemaCache& schema_;
  LiveCursors& live_;
  SqlGateway& gateway_;
  StatementCache cache_;
  ShapeCache shapes_;
  BoundCache bound_;
  PreparedPool prepared_;
};

}  // namespace travex::host::sql
