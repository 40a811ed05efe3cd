// The translator: one parsed T-SQL statement into SQLite text with the same
// meaning. It knows the types of the columns (from the schema cache) so that
// + adds numbers and joins texts, comparisons convert as the server does,
// assigned values are converted to the column's type (dates normalised,
// varchar widths enforced), and delivered values get the server's text
// forms. String literals travel as bound parameters (inline only in DDL,
// where the engine allows no parameters); names are always quoted, so no
// text of the statement can become SQL of its own.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/schema_cache.hpp"
#include "host/sql/engine/sql_type.hpp"
#include "host/sql/parse/ast.hpp"

namespace travex::host::sql {

// A value bound to one parameter of an engine statement. Literals of the
// statement travel this way, so texts that differ only in their values
// share one prepared engine statement.
struct Param {
  enum class Kind { Text, Integer, Real };
  Kind kind = Kind::Text;
  std::string text;
  long long integer = 0;
  double real = 0;
  // Byte offset of the literal this value copies unchanged; npos when the
  // value was computed by the translator.
  std::size_t source = std::string::npos;
  // The value fitted a column of this many characters (-1: no limit).
  int maxLength = -1;
  bool upperAscii = false;  // the literal in upper case (uniqueidentifier)
};

struct Translation {
  std::vector<std::string> sql;  // SQLite statements, run in order
  std::vector<Param> params;     // bound to ?1.. of sql[0]
  std::vector<SqlType> types;    // result columns of sql[0], where known
  bool returnsRows = false;
  bool cacheable = true;                   // false when the text depends on data (table functions)
  bool shapeSafe = true;                   // false when a literal's value decided the text
  bool changesSchema = false;              // DDL: caches are stale afterwards
  std::vector<std::string> refreshTables;  // catalogue rows to rebuild afterwards
};

// Evaluates a constant expression (arguments of a table function).
using Evaluator = std::function<Result<SqlValue>(const Expr&)>;

// A column of a query's result or of a table source.
struct ColumnSlot {
  std::string name;
  SqlType type;
  bool collated = true;  // the engine knows the column's collation
};

// A table source visible to column references.
struct Source {
  std::string alias;  // what references use: the alias, else the table's name
  std::string table;  // the engine's table name for a named table
  std::vector<ColumnSlot> columns;
  bool open = false;  // columns not known: any name is accepted, type unknown
};

struct Scope {
  std::vector<Source> sources;
  const Scope* parent = nullptr;
};

// A translated expression.
struct Value {
  enum class Literal { None, String, Number, Null };
  std::string sql;
  SqlType type;
  bool column = false;    // a plain column reference
  bool collated = false;  // the engine compares it with a known collation
  Literal literal = Literal::None;
  std::string text;                     // the literal's value
  std::size_t pos = std::string::npos;  // a literal's byte offset
};

class Translator {
 public:
  // text is the batch the statements were parsed from (for positions).
  Translator(sqlite3* db, SchemaCache& schema, ConnectionState& state, Evaluator evaluate,
             std::string_view text);

  // SELECT, INSERT, UPDATE, DELETE, TRUNCATE and the DDL statements.
  Result<Translation> statement(const Statement& s);
  // "SELECT CASE WHEN condition THEN 1 ELSE 0 END" for IF.
  Result<Translation> condition(const Expr& e);
  // "SELECT expression" for a call's argument.
  Result<Translation> value(const Expr& e);

  // Internal pieces, used across the translator's source files.
  [[noreturn]] void fail(int code, const std::string& message) const;
  [[noreturn]] void unsupported(std::size_t pos, const std::string& what) const;

  Value expr(const Expr& e, const Scope& scope);
  Value function(const Expr& e, const Scope& scope);
  Value cast(const Expr& e, const Scope& scope);
  Value column(const Expr& e, const Scope& scope);
  Value compare(const std::string& op, Value l, Value r);
  std::pair<std::string, std::string> coerce(const Value& l, const Value& r);
  Value plus(Value l, Value r);
  Value arithmetic(const std::string& op, Value l, Value r);
  std::string toText(const Value& v);
  std::string numeric(const Value& v);
  std::string dateArg(const Value& v);
  // The value converted for storing into a column of type t.
  std::string assigned(const Value& v, const SqlType& t);

  std::string select(const Select& s, const Scope* parent, std::vector<ColumnSlot>* columns);
  std::string selectCore(const SelectCore& core, const Scope* parent, std::vector<ColumnSlot>* columns,
                         Scope* coreScope, bool aliasOutputs);
  std::string tableRef(const TableRef& ref, Scope& scope, const TableRef* skip,
                       std::vector<std::string>* moved);
  std::string namedTable(const TableRef& ref, Scope& scope);
  std::string tableFunction(const TableRef& ref, Scope& scope);
  // The emulated catalogue views (sysobjects, sysindexes); empty for others.
  std::string catalogView(const std::string& name) const;
  Value objectId(const Expr& e, const Scope& scope);
  Value objectProperty(const Expr& e, const Scope& scope);

  Translation insert(const Statement& s);
  Translation update(const Statement& s);
  Translation remove(const Statement& s);
  Translation createTable(const Statement& s);
  Translation createIndex(const Statement& s);
  Translation createView(const Statement& s);
  Translation dropTable(const Statement& s);
  Translation dropIndex(const Statement& s);
  Translation alterTable(const Statement& s);

  // Names.
  std::string quote(std::string_view name) const;
  // The table a multi-part name denotes ("dbo.X", "[dbo].[X]", "X").
  std::string objectName(const Name& name, std::size_t pos) const;
  const TableInfo& existingTable(const Name& name, std::size_t pos);
  std::string literal(const std::string& text, std::size_t source = std::string::npos, int maxLength = -1);
  std::string param(const std::string& text, std::size_t source = std::string::npos, int maxLength = -1);
  // A number of the statement: a parameter, or inline where the engine
  // takes none (DDL).
  std::string number(const std::string& text, std::size_t source = std::string::npos);
  void valueDecides() { out_->shapeSafe = false; }
  std::string columnDefinition(const ColumnDef& c, std::vector<std::string>& after, const std::string& table);
  std::string collationName(const std::string& written, std::size_t pos) const;

  sqlite3* db_;
  SchemaCache& schema_;
  ConnectionState& state_;
  Evaluator evaluate_;
  std::string_view text_;
  Translation* out_ = nullptr;
  bool inlineLiterals_ = false;
  // The next query names its output columns tsql_c1.. (INSERT ... SELECT).
  bool aliasOutputs_ = false;
};

struct TranslateError {
  Status status;
};

// The name written for a SQL Server type kind in the helper functions'
// arguments.
int kindCode(SqlType::Kind k);
SqlType::Kind kindFromCode(int code);

}  // namespace travex::host::sql
