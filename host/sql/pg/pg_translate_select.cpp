/*
 * Turns a parsed SELECT into PostgreSQL text. For each SELECT of the query, select() has core()
 * translate the FROM list first through tableRef(), which records the sources in a Scope, and the
 * later clauses then resolve their names against that Scope. A derived table goes back through
 * select(), so the calls nest as the query does. ORDER BY and a lone TOP are added last, using the
 * output columns and the Scope kept from the first SELECT.
 */
#include "host/sql/pg/pg_builder.hpp"

namespace travex::host::sql::pgsql {

// Returns a parenthesized subquery for the caller to alias, and fills src.columns by hand; names
// and types there must match the subquery's columns, since star expansion and name lookup see only
// src. The UNION ALL takes its column names from the first branch, so the constraint branch needs
// no aliases. A unique constraint, for example, shows xtype 'UQ' and type 'K', a foreign key 'F'
// in both.
std::string Builder::catalogView(const std::string& name, Source& src) const {
  const std::string key = upper(name);
  auto slot = [](const char* n, SqlType t) { return Slot{n, t}; };
  if (key == "SYSOBJECTS") {
    src.columns = {slot("name", SqlType::text(128)), slot("id", SqlType::of(SqlType::Kind::Integer)),
                   slot("xtype", SqlType::text(2)), slot("type", SqlType::text(2))};
    return "(SELECT CAST(c.relname AS text) COLLATE " + std::string(kPgCollation) +
           " AS name, CAST(c.oid AS bigint) AS id, "
           "CAST(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS text) AS xtype, "
           "CAST(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS text) AS type FROM pg_class c "
           "WHERE c.relnamespace = " +
           std::string(kCurrentSchema) +
           " AND c.relkind IN ('r', 'v', 'p') "
           "UNION ALL SELECT CAST(k.conname AS text), CAST(k.oid AS bigint), "
           "CAST(CASE k.contype WHEN 'p' THEN 'PK' WHEN 'u' THEN 'UQ' WHEN 'x' THEN 'UQ' WHEN 'f' THEN 'F' "
           "ELSE 'C' END AS text), "
           "CAST(CASE k.contype WHEN 'p' THEN 'K' WHEN 'u' THEN 'K' WHEN 'x' THEN 'K' WHEN 'f' THEN 'F' ELSE "
           "'C' END AS text) "
           "FROM pg_constraint k WHERE k.connamespace = " +
           std::string(kCurrentSchema) + ")";
  }
  if (key == "SYSINDEXES") {
    src.columns = {slot("name", SqlType::text(128)), slot("id", SqlType::of(SqlType::Kind::Integer))};
    return "(SELECT CAST(i.relname AS text) COLLATE " + std::string(kPgCollation) +
           " AS name, CAST(x.indrelid AS bigint) AS id FROM pg_index x JOIN pg_class i ON i.oid = "
           "x.indexrelid "
           "WHERE i.relnamespace = " +
           std::string(kCurrentSchema) + ")";
  }
  // Empty means "not a catalogue view"; src is then untouched and tableRef() goes on to the real
  // tables.
  return {};
}

// Returns the FROM text of one reference and appends its sources to scope, left before right.
// SELECT * lists columns in that order, so the order of the pushes matters.
std::string Builder::tableRef(const TableRef& ref, Scope& scope) {
  switch (ref.kind) {
    case TableKind::Named: {
      Source src;
      const std::string name = objectPart(ref.name, ref.pos);
      // Asked before the schema lookup, so these two names reach the view even if a table has the
      // same name.
      const std::string view = catalogView(name, src);
      if (!view.empty()) {
        src.alias = ref.alias.empty() ? name : ref.alias;
        scope.sources.push_back(src);
        return view + " AS " + pgIdentifier(src.alias);
      }
      const TableInfo& t = existing(ref.name, ref.pos);
      src.table = t.name;
      src.alias = ref.alias.empty() ? t.name : ref.alias;
      for (std::size_t i = 0; i < t.columns.size(); ++i) {
        // Both spellings are kept: the first goes into the SQL, the shown one becomes the result
        // column's name when a star is expanded.
        src.columns.push_back({t.columns[i].name, t.columns[i].type, schema_.shownName(t, i)});
      }
      scope.sources.push_back(src);
      return pgIdentifier(t.name) + (ref.alias.empty() ? "" : " AS " + pgIdentifier(ref.alias));
    }
    case TableKind::Derived: {
      std::vector<Slot> cols;
      // Gets scope.parent, not scope: a derived table may see the enclosing query but not its
      // neighbours in the same FROM list.
      const std::string sub = select(*ref.select, scope.parent, &cols);
      Source src;
      src.alias = ref.alias;
      src.columns = cols;
      scope.sources.push_back(src);
      return "(" + sub + ") AS " + pgIdentifier(ref.alias);
    }
    case TableKind::Join: {
      // Two separate statements fix the order of the pushes, which operands of a single + would
      // not. Both sides must be in scope before the ON predicate is translated, as it may name
      // either.
      const std::string left = tableRef(*ref.left, scope);
      const std::string right = tableRef(*ref.right, scope);
      if (ref.join == "CROSS") return left + " CROSS JOIN " + right;
      return left + " " + ref.join + " JOIN " + right + " ON " + predicate(*ref.on, scope);
    }
    case TableKind::Function: {
      const bool owner = ref.name.size() == 1 || (ref.name.size() == 2 && sameName(ref.name[0], "dbo"));
      auto it = state_.tableFunctions.find(routineKey(ref.name.back()));
      if (!owner || it == state_.tableFunctions.end()) {
        fail(kInvalidObject, "Invalid object name '" + written(ref.name) + "'.");
      }
      ProcedureCall call = routineCall(ref.args, written(ref.name));
      TableFn fn = it->second;  // copied: the function may register others
      Result<ProcedureResult> r = fn(call);
      if (!r) throw Fail{r.status()};
      Source src;
      src.alias = ref.alias.empty() ? ref.name.back() : ref.alias;
      std::string names;
      std::string first;  // the first row, typed, so that no row is needed
      for (const std::string& c : r->columns) {
        src.columns.push_back({c, SqlType::text()});
        names += (names.empty() ? "" : ", ") + pgIdentifier(c);
        first += std::string(first.empty() ? "" : ", ") + "CAST(NULL AS text)";
      }
      // WHERE false yields no row but fixes the number and type of the columns. With two columns
      // and one row ('a', NULL) the text is SELECT CAST(NULL AS text), CAST(NULL AS text) WHERE
      // false UNION ALL SELECT 'a', NULL.
      std::string rows = "SELECT " + first + " WHERE false";
      for (const SqlRow& row : r->rows) {
        std::string values;
        for (std::size_t i = 0; i < r->columns.size(); ++i) {
          // A row shorter than the column list is filled up with NULL, and surplus cells are
          // dropped, because each branch of the UNION ALL must have the same number of columns.
          const SqlValue cell = i < row.size() ? row[i] : SqlValue();
          values += (i ? ", " : "") + (cell ? pgLiteral(*cell) : std::string("NULL"));
        }
        rows += " UNION ALL SELECT " + values;
      }
      scope.sources.push_back(src);
      return "(" + rows + ") AS " + pgIdentifier(src.alias) + " (" + names + ")";
    }
  }
  unsupported(ref.pos, "this table source");
}

// Fills the caller's scope rather than one of its own, because select() still needs it for TOP and
// ORDER BY. Columns are appended to out in the order of the select list.
std::string Builder::core(const SelectCore& c, const Scope* parent, std::vector<Slot>* out, Scope& scope) {
  scope.parent = parent;
  std::string from;
  for (const TableRefPtr& ref : c.from) from += (from.empty() ? "" : ", ") + tableRef(*ref, scope);
  // Texts group with trailing blanks cut off, as they compare; a grouped
  // text in the select list then shows the group's least value.
  std::vector<std::string> grouped;
  std::string group;
  for (const ExprPtr& e : c.groupBy) {
    Val v = expr(*e, scope);
    if (v.type.isText() && !v.stringLiteral) {
      // The text is recorded before rtrim is put around it, since add() finds a grouped item by
      // exact SQL text. GROUP BY name gives rtrim(name), and a selected name becomes min(name);
      // PostgreSQL would refuse the bare column.
      grouped.push_back(v.sql);
      v.sql = "rtrim(" + v.sql + ")";
    }
    group += (group.empty() ? "" : ", ") + v.sql;
  }
  std::string items;
  auto add = [&](std::string sql, const std::string& name, const SqlType& type) {
    if (std::find(grouped.begin(), grouped.end(), sql) != grouped.end()) sql = "min(" + sql + ")";
    items += (items.empty() ? "" : ", ") + sql + (name.empty() ? "" : " AS " + pgIdentifier(name));
    if (out != nullptr) out->push_back({name, type});
  };
  const bool top = &c == topCore_;
  std::size_t shown = 0;
  for (const SelectItem& item : c.items) {
    // Taken before the item is added, so it is the zero-based position of the item's own column,
    // counting those a star before it produced.
    if (out != nullptr) shown = out->size();
    if (item.expr->kind == ExprKind::Star) {
      bool any = false;
      for (const Source& src : scope.sources) {
        if (!item.expr->name.empty() && !sameName(item.expr->name.back(), src.alias)) continue;
        for (const Slot& col : src.columns) {
          add(pgIdentifier(src.alias.empty() ? src.table : src.alias) + "." + pgIdentifier(col.name),
              col.shown.empty() ? col.name : col.shown, col.type);
          any = true;
        }
      }
      if (!any)
        fail(kUnbound, "The multi-part identifier \"" + written(item.expr->name) + "\" could not be bound.");
      continue;
    }
    if (top) {
      // Set only while this item's expression is translated; WHERE and HAVING, translated later,
      // find it null.
      rowItem_ = item.expr.get();
      rowItemColumn_ = shown;
    }
    Val v = expr(*item.expr, scope);
    rowItem_ = nullptr;
    // A column without an alias keeps the spelling used in the query; other unnamed items get no
    // AS and an empty slot name.
    std::string name = item.hasAlias                         ? item.alias
                       : item.expr->kind == ExprKind::Column ? item.expr->name.back()
                                                             : "";
    std::string sql = v.sql;
    if (v.stringLiteral) sql = pgLiteral(v.text);
    if (v.null) sql = "CAST(NULL AS text)";
    // A bare comparison selected as a value is not SQL Server's; booleans
    // never reach a result.
    add(sql, name, v.type);
  }
  if (top) {
    // The arguments of row calls, after the shown columns.
    for (const auto& [sql, type] : rowArgs_) add(sql, "", type);
  }
  std::string text = std::string("SELECT ") + (c.distinct ? "DISTINCT " : "") + items;
  if (!from.empty()) text += " FROM " + from;
  if (c.where) text += " WHERE " + predicate(*c.where, scope);
  if (!group.empty()) text += " GROUP BY " + group;
  if (c.having) text += " HAVING " + predicate(*c.having, scope);
  return text;
}

std::string Builder::select(const Select& s, const Scope* parent, std::vector<Slot>* out) {
  std::string sql;
  // The first SELECT's scope and columns outlive the loop, because a UNION takes its output names
  // from its first SELECT.
  Scope first;
  std::vector<Slot> cols;
  std::string limit;
  for (std::size_t i = 0; i < s.cores.size(); ++i) {
    Scope scope;
    std::vector<Slot> coreCols;
    std::string part = core(s.cores[i], parent, i == 0 ? &cols : &coreCols, i == 0 ? first : scope);
    if (s.cores[i].top) {
      Val t = expr(*s.cores[i].top, i == 0 ? first : scope);
      // PostgreSQL wants LIMIT after ORDER BY, so a single SELECT's limit waits until the end. In
      // a UNION each TOP limits its own SELECT and stays inside that one's parentheses.
      if (s.cores.size() == 1) {
        limit = " LIMIT " + t.sql;
      } else {
        part = "(" + part + " LIMIT " + t.sql + ")";
      }
    }
    if (i > 0) sql += " " + s.operators[i - 1] + " ";
    sql += s.cores.size() > 1 ? "(" + part + ")" : part;
  }
  if (!s.orderBy.empty()) {
    std::string o;
    for (const OrderItem& item : s.orderBy) {
      std::string term;
      const Expr& e = *item.expr;
      if (e.kind == ExprKind::Number) {
        term = e.text;
      } else if (e.kind == ExprKind::Column && e.name.size() == 1) {
        // An output column's alias, else a column of the sources.
        for (const Slot& c : cols) {
          if (!c.name.empty() && sameName(c.name, e.name[0])) {
            bool isSource = false;
            for (const Source& src : first.sources) {
              for (const Slot& sc : src.columns) isSource = isSource || sameName(sc.name, c.name);
            }
            // An alias that is also a source column is left to expr() below, unless this is a
            // UNION, whose ORDER BY can name only output columns. SELECT a AS x sorts by "x" if no
            // source has a column x.
            if (!isSource || s.cores.size() > 1) term = pgIdentifier(c.name);
            break;
          }
        }
      }
      for (const PgRowCall& rc : rowCalls_) {
        // Its values are made after the server sorted (an alias that is a
        // column's name too is refused as well: SQL Server sorts by the item).
        if (s.cores.data() == topCore_ &&
            ((e.kind == ExprKind::Number && e.text == std::to_string(rc.column + 1)) ||
             (e.kind == ExprKind::Column && e.name.size() == 1 && rc.column < cols.size() &&
              sameName(cols[rc.column].name, e.name[0])))) {
          unsupported(e.pos, "ORDER BY a function of the host run per row");
        }
      }
      if (term.empty()) {
        if (s.cores.size() > 1) unsupported(e.pos, "ORDER BY an expression of a UNION");
        term = expr(e, first).sql;
      }
      // NULL sorts before every value, as on the server.
      o += (o.empty() ? "" : ", ") + term + (item.descending ? " DESC NULLS LAST" : " NULLS FIRST");
    }
    sql += " ORDER BY " + o;
  }
  sql += limit;
  if (out != nullptr) *out = cols;
  return sql;
}

}  // namespace travex::host::sql::pgsql
