// INSERT, UPDATE and DELETE, with values converted to their column's type.
//
// UPDATE ... FROM binds the target as the server does: when the table named
// after UPDATE (or an alias of it) stands in the FROM list, that reference
// is the row being changed, not a second copy of the table. The translation
// makes it the target of the engine's own UPDATE ... FROM and leaves it out
// of the FROM list, inner-join conditions moving to WHERE.
#include <string>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/translate/translator_internal.hpp"

namespace travex::host::sql {
namespace {

// The named table references of a FROM list, joins included.
void namedRefs(const TableRef& ref, std::vector<const TableRef*>& out) {
  if (ref.kind == TableKind::Named) out.push_back(&ref);
  if (ref.kind == TableKind::Join) {
    namedRefs(*ref.left, out);
    namedRefs(*ref.right, out);
  }
}

// The named tables of a statement's FROM list, joins taken apart.
std::vector<const TableRef*> fromTables(const Statement& s) {
  std::vector<const TableRef*> refs;
  for (const TableRefPtr& r : s.from) namedRefs(*r, refs);
  return refs;
}

// The last reference whose alias is the target's name: UPDATE a ... FROM T a.
const TableRef* aliased(const std::vector<const TableRef*>& refs, const std::string& targetName) {
  const TableRef* bound = nullptr;
  for (const TableRef* r : refs) {
    if (!r->alias.empty() && sameName(r->alias, targetName)) bound = r;
  }
  return bound;
}

}  // namespace

Translation Rewriter::insert(const Statement& s) {
  Translation& t = *out_;
  const TableInfo& table = existingTable(s.table, s.pos);
  std::vector<const ColumnInfo*> targets;
  if (s.columns.empty()) {
    for (const ColumnInfo& c : table.columns) targets.push_back(&c);
  } else {
    for (const std::string& name : s.columns) {
      const ColumnInfo* c = table.column(name);
      if (!c) fail(kInvalidColumn, "Invalid column name '" + name + "'.");
      targets.push_back(c);
    }
  }
  std::string sql = "INSERT INTO " + quote(table.name);
  if (s.defaultValues) {
    t.sql.push_back(sql + " DEFAULT VALUES");
    return t;
  }
  sql += " (";
  for (std::size_t i = 0; i < targets.size(); ++i) sql += (i ? ", " : "") + quote(targets[i]->name);
  sql += ")";
  Scope scope;
  if (!s.rows.empty()) {
    sql += " VALUES ";
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      const auto& row = s.rows[r];
      if (row.size() != targets.size()) {
        fail(
            109,
            row.size() < targets.size()
                ? "There are more columns in the INSERT statement than values specified in the VALUES clause."
                : "There are fewer columns in the INSERT statement than values specified in the VALUES "
                  "clause.");
      }
      sql += r ? ", (" : "(";
      for (std::size_t i = 0; i < row.size(); ++i) {
        sql += (i ? ", " : "") + assigned(expr(*row[i], scope), targets[i]->type);
      }
      sql += ")";
    }
    t.sql.push_back(sql);
    return t;
  }
  // INSERT ... SELECT: the query names its columns tsql_c1.. so that an
  // outer query can convert them to the target columns' types.
  bool star = false;
  for (const SelectItem& item : s.select->cores[0].items) {
    if (item.expr->kind == ExprKind::Star) star = true;
  }
  aliasOutputs_ = !star;
  std::vector<ColumnSlot> columns;
  const std::string query = select(*s.select, nullptr, &columns);
  if (!star && columns.size() != targets.size()) {
    fail(120, "The select list for the INSERT statement contains " +
                  std::string(columns.size() < targets.size() ? "fewer" : "more") +
                  " items than the insert list.");
  }
  bool direct = true;
  std::string outer = "SELECT ";
  for (std::size_t i = 0; !star && i < targets.size(); ++i) {
    Value v;
    v.sql = "\"tsql_c" + std::to_string(i + 1) + "\"";
    v.type = columns[i].type;
    const std::string a = assigned(v, targets[i]->type);
    if (a != v.sql) direct = false;
    outer += (i ? ", " : "") + a;
  }
  if (direct) {
    t.sql.push_back(sql + " " + query);
  } else {
    t.sql.push_back(sql + " " + outer + " FROM (" + query + ") AS \"tsql_q\"");
  }
  return t;
}

Translation Rewriter::update(const Statement& s) {
  Translation& t = *out_;
  const std::string targetName = objectName(s.table, s.pos);
  // Which FROM reference is the target?
  const std::vector<const TableRef*> refs = fromTables(s);
  const TableRef* bound = aliased(refs, targetName);
  if (!bound) {
    std::vector<const TableRef*> same;
    for (const TableRef* r : refs) {
      if (sameName(objectName(r->name, r->pos), targetName)) same.push_back(r);
    }
    if (same.size() == 1) {
      bound = same[0];
    } else if (same.size() > 1) {
      for (const TableRef* r : same) {
        if (r->alias.empty()) bound = r;
      }
      if (!bound) fail(8154, "The table '" + targetName + "' is ambiguous.");
    }
  }
  const TableInfo& table = bound ? existingTable(bound->name, bound->pos) : existingTable(s.table, s.pos);
  Scope scope;
  Source target;
  target.alias = bound && !bound->alias.empty() ? bound->alias : targetName;
  target.table = table.name;
  for (const ColumnInfo& c : table.columns) target.columns.push_back({c.name, c.type, true});
  scope.sources.push_back(target);

  std::string from;
  std::vector<std::string> moved;
  for (const TableRefPtr& r : s.from) {
    const std::string item = tableRef(*r, scope, bound, &moved);
    if (item.empty()) continue;
    from += (from.empty() ? "" : ", ") + item;
  }

  std::string sql = "UPDATE " + quote(table.name);
  if (bound && !bound->alias.empty()) sql += " AS " + quote(bound->alias);
  sql += " SET ";
  for (std::size_t i = 0; i < s.assignments.size(); ++i) {
    const Assignment& a = s.assignments[i];
    if (a.column.size() >= 2 && !sameName(a.column[a.column.size() - 2], target.alias) &&
        !sameName(a.column[a.column.size() - 2], table.name)) {
      std::string written;
      for (const std::string& part : a.column) written += (written.empty() ? "" : ".") + part;
      fail(kUnbound, "The multi-part identifier \"" + written + "\" could not be bound.");
    }
    const ColumnInfo* c = table.column(a.column.back());
    if (!c) fail(kInvalidColumn, "Invalid column name '" + a.column.back() + "'.");
    sql += (i ? ", " : "") + quote(c->name) + " = " + assigned(expr(*a.value, scope), c->type);
  }
  if (!from.empty()) sql += " FROM " + from;
  std::string where;
  for (const std::string& m : moved) where += (where.empty() ? "" : " AND ") + m;
  if (s.where) where += (where.empty() ? "" : " AND ") + expr(*s.where, scope).sql;
  if (!where.empty()) sql += " WHERE " + where;
  t.sql.push_back(sql);
  return t;
}

Translation Rewriter::remove(const Statement& s) {
  Translation& t = *out_;
  const std::string targetName = objectName(s.table, s.pos);
  if (s.from.empty()) {
    const TableInfo& table = existingTable(s.table, s.pos);
    Scope scope;
    Source target;
    target.alias = targetName;
    target.table = table.name;
    for (const ColumnInfo& c : table.columns) target.columns.push_back({c.name, c.type, true});
    scope.sources.push_back(target);
    std::string sql = "DELETE FROM " + quote(table.name);
    if (s.where) sql += " WHERE " + expr(*s.where, scope).sql;
    t.sql.push_back(sql);
    return t;
  }
  // DELETE t FROM t a JOIN ...: the rows of the bound reference go.
  const std::vector<const TableRef*> refs = fromTables(s);
  const TableRef* bound = aliased(refs, targetName);
  if (!bound) {
    for (const TableRef* r : refs) {
      if (sameName(objectName(r->name, r->pos), targetName) && (r->alias.empty() || !bound)) bound = r;
    }
  }
  const TableInfo& table = bound ? existingTable(bound->name, bound->pos) : existingTable(s.table, s.pos);
  Scope scope;
  std::string from;
  if (!bound) {
    // The target joins the list as a table of its own.
    TableRef own;
    own.kind = TableKind::Named;
    own.name = s.table;
    own.pos = s.pos;
    from = namedTable(own, scope);
  }
  for (const TableRefPtr& r : s.from) {
    from += (from.empty() ? "" : ", ") + tableRef(*r, scope, nullptr, nullptr);
  }
  const std::string key = bound && !bound->alias.empty() ? bound->alias : targetName;
  std::string sql =
      "DELETE FROM " + quote(table.name) + " WHERE rowid IN (SELECT " + quote(key) + ".rowid FROM " + from;
  if (s.where) sql += " WHERE " + expr(*s.where, scope).sql;
  sql += ")";
  t.sql.push_back(sql);
  return t;
}

}  // namespace travex::host::sql
