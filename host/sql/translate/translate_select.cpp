// Queries and table sources.
#include <string>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator_internal.hpp"

namespace travex::host::sql {
namespace {

// A JSON string literal of a UTF-8 text.
void appendJsonString(std::string& out, const std::string& s) {
  // Quotes, backslashes and control bytes are escaped; other bytes, UTF-8 sequences included, are
  // copied as they are.
  out.push_back('"');
  // The loop variable is unsigned because a UTF-8 byte of 0x80 or more could be negative as a
  // plain char, and would then pass the test for control characters.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

// Integers written the way the gateway delivers them travel as numbers, so
// that a function's identifiers compare equal to numeric columns.
bool isPlainInteger(const std::string& s) {
  // Skips a leading minus; a lone "-" or an empty text then has no digits left and is refused.
  std::size_t i = s.size() && s[0] == '-' ? 1 : 0;
  // Eighteen digits always fit a signed 64-bit integer; a longer number stays a text, so no digit
  // is lost.
  if (i >= s.size() || s.size() - i > 18) return false;
  // "007" stays a text: JSON allows no leading zeros, and as a number it would come back as 7.
  if (s[i] == '0' && s.size() - i > 1) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

}  // namespace

// Translates each core by selectCore and joins them with the set operators. ORDER BY and LIMIT
// come last, for the whole query. columns may be null; otherwise it receives the first core's
// output columns.
std::string Rewriter::select(const Select& s, const Scope* parent, std::vector<ColumnSlot>* columns) {
  const bool compound = s.cores.size() > 1;
  // The flag is taken and cleared before anything is translated, so that it reaches this query
  // only and not the subqueries, which also pass through here.
  const bool aliasOutputs = aliasOutputs_;
  aliasOutputs_ = false;
  std::string sql;
  Scope first;
  std::string limit;
  for (std::size_t i = 0; i < s.cores.size(); ++i) {
    const SelectCore& core = s.cores[i];
    std::vector<ColumnSlot> coreColumns;
    Scope coreScope;
    // Only the first core gets the generated names, since a compound query takes its column names
    // from its first SELECT.
    std::string text = selectCore(core, parent, &coreColumns, &coreScope, aliasOutputs && i == 0);
    if (core.top) {
      // TOP is translated against an empty scope, so it sees none of the query's tables.
      Scope none;
      const std::string n = numeric(expr(*core.top, none));
      // SQLite takes LIMIT only at the end of a compound query, so a core's own TOP is wrapped in
      // a subquery. In a single query the limit is held back until ORDER BY is written: TOP 5 with
      // a sort gives ORDER BY ... LIMIT 5.
      if (compound) {
        text = "SELECT * FROM (" + text + " LIMIT " + n + ")";
      } else {
        limit = " LIMIT " + n;
      }
    }
    if (i == 0) {
      if (columns) *columns = coreColumns;
      first = std::move(coreScope);
    } else {
      sql += " " + s.operators[i - 1] + " ";
    }
    sql += text;
  }
  if (!s.orderBy.empty()) {
    Scope outputs;
    outputs.parent = parent;
    // A single query sorts within its FROM scope, so it can sort by columns it does not select. A
    // compound one sees only its outputs, offered as one open source.
    const Scope* scope = &first;
    if (compound) {
      Source src;
      src.open = true;
      if (columns) src.columns = *columns;
      outputs.sources.push_back(std::move(src));
      scope = &outputs;
    }
    sql += " ORDER BY ";
    for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
      const OrderItem& item = s.orderBy[i];
      if (i) sql += ", ";
      // A bare number is the position of an output column. It must stand in the text, as a bound
      // parameter would be a constant and sort nothing; the text therefore depends on the
      // literal's value.
      if (item.expr->kind == ExprKind::Number) {
        valueDecides();
        sql += item.expr->text;
      } else {
        Value v = expr(*item.expr, *scope);
        sql += v.sql;
        // Computed texts, and values of unknown type, have no collation of their own and would
        // sort by bytes. Plain columns are left to the collation they were declared with. COLLATE
        // has to precede DESC.
        if (!v.collated && (v.type.isText() || !v.type.known()) && !v.column) {
          sql += std::string(" COLLATE ") + kPolishCollation;
        }
      }
      if (item.descending) sql += " DESC";
    }
  }
  return sql + limit;
}

std::string Rewriter::selectCore(const SelectCore& core, const Scope* parent,
                                 std::vector<ColumnSlot>* columns, Scope* scope, bool aliasOutputs) {
  // FROM is translated first, although its text comes later, because it fills the scope in which
  // the items, WHERE, GROUP BY and HAVING find their columns. The filled scope goes back to select
  // for ORDER BY.
  scope->parent = parent;
  std::string from;
  for (std::size_t i = 0; i < core.from.size(); ++i) {
    if (i) from += ", ";
    from += tableRef(*core.from[i], *scope, nullptr, nullptr);
  }
  std::string sql = core.distinct ? "SELECT DISTINCT " : "SELECT ";
  // Cleared once a star covers an open source: the number of columns it yields is then uncertain,
  // so the slots after it may not line up with the real result.
  bool typesKnown = true;
  for (std::size_t i = 0; i < core.items.size(); ++i) {
    const SelectItem& item = core.items[i];
    if (i) sql += ", ";
    if (item.expr->kind == ExprKind::Star) {
      const Name& q = item.expr->name;
      if (q.empty()) {
        if (scope->sources.empty()) fail(263, "Must specify table to select from.");
        sql += "*";
        for (const Source& src : scope->sources) {
          if (src.open) typesKnown = false;
          for (const ColumnSlot& c : src.columns) columns->push_back(c);
        }
      } else {
        const Source* found = nullptr;
        for (const Source& src : scope->sources) {
          // Only the last part of the qualifier counts, so dbo.T.* finds the source T.
          if (sameName(src.alias, q.back())) found = &src;
        }
        if (!found) {
          std::string written;
          for (const std::string& part : q) written += (written.empty() ? "" : ".") + part;
          fail(kUnbound, "The multi-part identifier \"" + written + "\" could not be bound.");
        }
        sql += quote(found->alias) + ".*";
        if (found->open) typesKnown = false;
        for (const ColumnSlot& c : found->columns) columns->push_back(c);
      }
      continue;
    }
    Value v = expr(*item.expr, *scope);
    std::string alias;
    if (item.hasAlias) {
      alias = item.alias;
    } else if (item.expr->kind == ExprKind::Column) {
      alias = item.expr->name.back();
    }
    // With aliasOutputs the items a, b are written as tsql_c1, tsql_c2, while the slots keep the
    // names a and b.
    const std::string shown = aliasOutputs ? "tsql_c" + std::to_string(i + 1) : alias;
    // An expression without a name gets an explicit empty one; otherwise SQLite would make up a
    // column name of its own.
    sql += v.sql + " AS " + (shown.empty() ? std::string("\"\"") : quote(shown));
    columns->push_back({alias, v.type, v.collated});
  }
  if (!typesKnown) {
    // All types are dropped rather than risk a type being applied to the wrong column.
    for (ColumnSlot& c : *columns) c.type = SqlType();
  }
  if (!from.empty()) sql += " FROM " + from;
  if (core.where) sql += " WHERE " + expr(*core.where, *scope).sql;
  if (!core.groupBy.empty()) {
    sql += " GROUP BY ";
    for (std::size_t i = 0; i < core.groupBy.size(); ++i) {
      if (i) sql += ", ";
      const Value v = expr(*core.groupBy[i], *scope);
      sql += v.sql;
      // Groups of texts form under the collation, as ORDER BY sorts.
      if (!v.collated && v.type.isText()) sql += std::string(" COLLATE ") + kPolishCollation;
    }
  }
  if (core.having) sql += " HAVING " + expr(*core.having, *scope).sql;
  return sql;
}

// Returns the text of one FROM entry and adds its sources to scope. For UPDATE and DELETE, skip is
// the table to leave out, matched by address, and moved collects the join conditions taken out of
// the text; both are null for a SELECT.
std::string Rewriter::tableRef(const TableRef& ref, Scope& scope, const TableRef* skip,
                               std::vector<std::string>* moved) {
  switch (ref.kind) {
    case TableKind::Named:
      // An empty text tells the join above that this side is gone. No source is added for it here.
      if (&ref == skip) return {};
      return namedTable(ref, scope);
    case TableKind::Function:
      return tableFunction(ref, scope);
    case TableKind::Derived: {
      std::vector<ColumnSlot> columns;
      // The subquery gets the parent scope, not this one: a derived table may not refer to its
      // neighbours in the same FROM.
      const std::string sub = select(*ref.select, scope.parent, &columns);
      Source src;
      src.alias = ref.alias;
      src.columns = std::move(columns);
      for (const ColumnSlot& c : src.columns) {
        // One unnamed or untyped column opens the whole source, so that a reference to it is
        // accepted with an unknown type instead of failing.
        if (c.name.empty() || !c.type.known()) src.open = true;
      }
      if (src.columns.empty()) src.open = true;
      scope.sources.push_back(std::move(src));
      return "(" + sub + ") AS " + quote(ref.alias);
    }
    case TableKind::Join: {
      // Both sides come before ON, whose condition needs the sources they add.
      std::string left = tableRef(*ref.left, scope, skip, moved);
      std::string right = tableRef(*ref.right, scope, skip, moved);
      // Joins group from the left in SQLite, so a join on the right side keeps its parentheses.
      if (ref.right->kind == TableKind::Join && !right.empty()) right = "(" + right + ")";
      std::string on = ref.on ? expr(*ref.on, scope).sql : std::string();
      if (moved) {
        // UPDATE/DELETE ... FROM: inner joins become a plain list with their
        // conditions in WHERE, so the target table can leave the list.
        if (ref.join == "INNER" || ref.join == "CROSS") {
          // With T skipped, T INNER JOIN U ON T.id = U.id returns just U, and the condition goes
          // to moved.
          if (!on.empty()) moved->push_back(on);
          if (left.empty()) return right;
          if (right.empty()) return left;
          return left + ", " + right;
        }
        // An outer join's condition also decides which rows are filled with nulls, so it cannot
        // move to WHERE when one side is gone.
        if (left.empty() || right.empty()) {
          unsupported(ref.pos, "an outer join of the table being changed");
        }
      }
      std::string sql = left + " " + ref.join + " JOIN " + right;
      if (!on.empty()) sql += " ON " + on;
      return sql;
    }
  }
  return {};
}

std::string Rewriter::namedTable(const TableRef& ref, Scope& scope) {
  const std::string name = objectName(ref.name, ref.pos);
  Source src;
  src.alias = ref.alias.empty() ? name : ref.alias;
  // Catalogue names are tried before the schema, so they need no entry in the schema cache.
  const std::string view = catalogView(name);
  if (!view.empty()) valueDecides();
  if (!view.empty()) {
    if (nameKey(name) == "SYSOBJECTS") {
      src.columns = {{"name", SqlType::text(128)},
                     {"id", SqlType::of(SqlType::Kind::Integer)},
                     {"xtype", SqlType::text(2)},
                     {"type", SqlType::text(2)},
                     {"uid", SqlType::of(SqlType::Kind::Integer)},
                     {"parent_obj", SqlType::of(SqlType::Kind::Integer)}};
    } else {
      // References resolve against these lists, so they must agree with the columns the view's
      // text delivers.
      src.columns = {{"name", SqlType::text(128)},
                     {"id", SqlType::of(SqlType::Kind::Integer)},
                     {"indid", SqlType::of(SqlType::Kind::Integer)}};
    }
    scope.sources.push_back(std::move(src));
    return "(" + view + ") AS " + quote(ref.alias.empty() ? name : ref.alias);
  }
  const TableInfo& table = existingTable(ref.name, ref.pos);
  src.table = table.name;
  for (const ColumnInfo& c : table.columns) src.columns.push_back({c.name, c.type, true});
  scope.sources.push_back(std::move(src));
  // The text uses the schema's spelling of the name, whatever the case in the statement.
  return quote(table.name) + (ref.alias.empty() ? std::string() : " AS " + quote(ref.alias));
}

std::string Rewriter::tableFunction(const TableRef& ref, Scope& scope) {
  const Name& n = ref.name;
  std::string written;
  for (const std::string& part : n) written += (written.empty() ? "" : ".") + part;
  if (n.size() > 2 || (n.size() == 2 && !sameName(n[0], "dbo")))
    fail(kInvalidObject, "Invalid object name '" + written + "'.");
  const std::string key = routineKey(n.back());
  auto fn = state_.tableFunctions.find(key);
  if (fn == state_.tableFunctions.end()) fail(kInvalidObject, "Invalid object name '" + written + "'.");

  ProcedureCall call;
  call.gateway = state_.gateway;
  call.sql = state_.gateway;
  for (const ExprPtr& a : ref.args) {
    Result<SqlValue> value = evaluate_(*a);
    if (!value) throw TranslateError{value.status()};
    call.args.push_back(std::move(*value));
  }
  Result<ProcedureResult> result = fn->second(call);
  if (!result) throw TranslateError{result.status()};
  if (result->columns.empty()) fail(kEngine, "The table function '" + written + "' returned no columns.");
  // The rows are data of this one execution: the statement is not cached.
  out_->cacheable = false;

  std::string json = "[";
  for (std::size_t r = 0; r < result->rows.size(); ++r) {
    if (r) json += ",";
    json += "[";
    const SqlRow& row = result->rows[r];
    for (std::size_t c = 0; c < result->columns.size(); ++c) {
      if (c) json += ",";
      const SqlValue& v = c < row.size() ? row[c] : SqlValue();
      if (!v) {
        json += "null";
      } else if (isPlainInteger(*v)) {
        json += *v;
      } else {
        appendJsonString(json, *v);
      }
    }
    json += "]";
  }
  json += "]";

  Source src;
  src.alias = ref.alias.empty() ? n.back() : ref.alias;
  std::string sql = "(SELECT ";
  for (std::size_t c = 0; c < result->columns.size(); ++c) {
    if (c) sql += ", ";
    sql += "json_extract(value, '$[" + std::to_string(c) + "]') AS " + quote(result->columns[c]);
    src.columns.push_back({result->columns[c], SqlType(), false});
  }
  sql += " FROM json_each(" + param(json) + ")) AS " + quote(src.alias);
  scope.sources.push_back(std::move(src));
  return sql;
}

std::string Rewriter::objectName(const Name& name, std::size_t pos) const {
  std::string written;
  for (const std::string& part : name) written += (written.empty() ? "" : ".") + part;
  if (name.size() > 3) unsupported(pos, "four-part names");
  if (name.size() >= 2) {
    const std::string& owner = name[name.size() - 2];
    // The server's standard catalogue views live under the catalogue's own
    // names here.
    if (sameName(owner, "INFORMATION_SCHEMA") && sameName(name.back(), "COLUMNS")) {
      return "TRAVEX_INFORMATION_SCHEMA_COLUMNS";
    }
    if (!owner.empty() && !sameName(owner, "dbo") && !sameName(owner, "sys")) {
      fail(kInvalidObject, "Invalid object name '" + written + "'.");
    }
  }
  if (!name.back().empty() && name.back()[0] == '#')
    unsupported(pos, "temporary tables (#" + name.back().substr(1) + ")");
  return name.back();
}

// Never returns without a table: an unknown name throws, so callers need no check of their own.
const TableInfo& Rewriter::existingTable(const Name& name, std::size_t pos) {
  const TableInfo* t = schema_.table(objectName(name, pos));
  if (!t) {
    std::string written;
    for (const std::string& part : name) written += (written.empty() ? "" : ".") + part;
    fail(kInvalidObject, "Invalid object name '" + written + "'.");
  }
  return *t;
}

}  // namespace travex::host::sql
