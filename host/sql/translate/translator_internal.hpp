// The translator's inside, shared by the translate_*.cpp files and nothing
// else: the scopes that column references resolve in, translated
// expressions, and the rewriter that walks one statement. Everything
// outside this folder goes through translator.hpp.
#pragma once

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "host/sql/translate/translator.hpp"

namespace travex::host::sql {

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

// One translation: lives for one statement, condition or value, and holds
// the Translation being built. The members are open to the translator's
// own files; the folder's public face is Translator.
class Rewriter {
 public:
  // text is the batch the statements were parsed from (for positions);
  // evaluate outlives the rewriter.
  Rewriter(sqlite3* db, SchemaCache& schema, ConnectionState& state, const Evaluator& evaluate,
           std::string_view text);

  Result<Translation> statement(const Statement& s);
  Result<Translation> condition(const Expr& e);
  Result<Translation> value(const Expr& e);

  [[noreturn]] void fail(int code, const std::string& message) const;
  [[noreturn]] void unsupported(std::size_t pos, const std::string& what) const;

  Value expr(const Expr& e, const Scope& scope);
  Value function(const Expr& e, const Scope& scope);
  Value cast(const Expr& e, const Scope& scope);
  Value column(const Expr& e, const Scope& scope);
  Value compare(const std::string& op, const Value& l, const Value& r);
  std::pair<std::string, std::string> coerce(const Value& l, const Value& r);
  Value plus(const Value& l, const Value& r);
  Value arithmetic(const std::string& op, const Value& l, const Value& r);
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
  const Evaluator& evaluate_;
  std::string_view text_;
  Translation* out_ = nullptr;
  bool inlineLiterals_ = false;
  // The next query names its output columns tsql_c1.. (INSERT ... SELECT).
  bool aliasOutputs_ = false;
};

struct TranslateError {
  Status status;
};

}  // namespace travex::host::sql
