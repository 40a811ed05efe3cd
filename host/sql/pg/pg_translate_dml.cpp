/*
 * Translates INSERT, UPDATE and DELETE, and converts each value to the type of the column that
 * receives it. insert() and update() resolve the target in the catalogue, render expressions
 * against a Scope and pass each value through assigned(), which column defaults use too. The
 * conversion is explicit because PostgreSQL assigns far fewer types to one another than SQL Server
 * does. update() also reshapes the FROM clause, since PostgreSQL does not repeat the changed table
 * there.
 */
#include "host/sql/pg/pg_builder.hpp"

namespace travex::host::sql::pgsql {

// Returns SQL for v that a column of type t accepts; declared is the type as written, from which
// the storage type is derived. Literals are handled apart from other expressions because their
// text is known here.
std::string Builder::assigned(const Val& v, const SqlType& t, std::string_view declared) {
  if (v.null) return "NULL";
  const std::string type = storageType(t, declared);
  if (t.kind == SqlType::Kind::DateTime || t.kind == SqlType::Kind::Date) {
    if (v.stringLiteral) return dateLiteral(v);
    if (v.type.isText()) return "CAST(" + v.sql + " AS " + type + ")";
    return v.sql;
  }
  if (t.isText()) {
    if (v.stringLiteral) return pgLiteral(v.text);
    return asText(v);
  }
  if (t.kind == SqlType::Kind::Guid) {
    // A text converts to the uuid (refused when it is none, as SQL Server
    // refuses it); the server does not assign a text to a uuid by itself.
    if (v.stringLiteral) return "CAST(" + pgLiteral(v.text) + " AS uuid)";
    return "CAST(" + (v.type.kind == SqlType::Kind::Guid ? v.sql : asText(v)) + " AS uuid)";
  }
  if (t.kind == SqlType::Kind::Bit) {
    // 'true'/'false' are bits; any other number than 0 is 1.
    if (v.stringLiteral && (upper(v.text) == "TRUE" || upper(v.text) == "FALSE")) {
      return upper(v.text) == "TRUE" ? "1" : "0";
    }
    // There is no ELSE, so a NULL matches neither branch and stays NULL: 5 gives 1, 0 gives 0. The
    // number's expression appears twice in the SQL.
    return "CAST(CASE WHEN " + asNumber(v) + " <> 0 THEN 1 WHEN " + asNumber(v) +
           " = 0 THEN 0 END AS smallint)";
  }
  if (t.kind == SqlType::Kind::Guid && v.stringLiteral) {
    // The literal untyped: the server reads it as the column's type
    // (uuid in the host schema), which a text value does not turn into.
    return pgLiteral(v.text);
  }
  if (t.isNumeric()) {
    if (v.stringLiteral) return "CAST(btrim(" + pgLiteral(v.text) + ") AS " + type + ")";
    if (v.type.isText()) return "CAST(btrim(" + v.sql + ") AS " + type + ")";
    // PostgreSQL rounds when it casts a numeric to an integer, while SQL Server cuts the fraction
    // off. With trunc() 2.7 is stored as 2 and -2.7 as -2; the bare cast would give 3 and -3.
    if (t.kind == SqlType::Kind::Integer && !t.exact && v.type.kind == SqlType::Kind::Decimal) {
      return "CAST(trunc(" + v.sql + ") AS " + type + ")";
    }
    return "CAST(" + v.sql + " AS " + type + ")";
  }
  return v.sql;
}

// Values are matched to columns by position: targets holds the listed columns in their written
// order, or all columns of the table when no list is given.
PgTranslation Builder::insert(const Statement& s) {
  const TableInfo& t = existing(s.table, s.pos);
  std::vector<const ColumnInfo*> targets;
  if (s.columns.empty()) {
    for (const ColumnInfo& c : t.columns) targets.push_back(&c);
  } else {
    for (const std::string& name : s.columns) {
      const ColumnInfo* c = t.column(name);
      if (c == nullptr) fail(kInvalidColumn, "Invalid column name '" + name + "'.");
      targets.push_back(c);
    }
  }
  std::string cols;
  for (const ColumnInfo* c : targets) cols += (cols.empty() ? "" : ", ") + pgIdentifier(c->name);
  std::string head = "INSERT INTO " + pgIdentifier(t.name);
  PgTranslation out;
  // Set before the first return, so that each form of INSERT carries it.
  out.grows = pgIdentifier(t.name);
  if (s.defaultValues) {
    out.sql.push_back(head + " DEFAULT VALUES");
    return out;
  }
  head += " (" + cols + ")";
  // The query is wrapped as a derived table whose columns are renamed c1, c2 and so on. Each one
  // can then be converted to its target's type, even when the query's own columns are unnamed or
  // share a name. Two columns give SELECT (c1 converted), (c2 converted) FROM (query) AS
  // tsql_s(c1, c2).
  if (s.select) {
    std::vector<Slot> slots;
    const std::string sub = select(*s.select, nullptr, &slots);
    if (slots.size() != targets.size()) {
      fail(120, "The select list for the INSERT statement contains " +
                    std::string(slots.size() < targets.size() ? "fewer" : "more") +
                    " items than the insert list. The number of SELECT values must match the number of "
                    "INSERT columns.");
    }
    std::string items;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Val v;
      v.sql = "tsql_s.c" + std::to_string(i + 1);
      v.type = slots[i].type;
      items += (items.empty() ? "" : ", ") + assigned(v, targets[i]->type, targets[i]->declared);
    }
    std::string names;
    for (std::size_t i = 0; i < slots.size(); ++i) names += (i ? ", c" : "c") + std::to_string(i + 1);
    out.sql.push_back(head + " SELECT " + items + " FROM (" + sub + ") AS tsql_s(" + names + ")");
    return out;
  }
  std::string rows;
  // Values in a VALUES list have no table to refer to, so they are rendered against an empty
  // scope.
  Scope none;
  for (const auto& row : s.rows) {
    if (row.size() > targets.size()) {
      fail(110,
           "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The "
           "number of values in the VALUES clause must match the number of columns specified in the INSERT "
           "statement.");
    }
    if (row.size() < targets.size()) {
      fail(109,
           "There are more columns in the INSERT statement than values specified in the VALUES clause. The "
           "number of values in the VALUES clause must match the number of columns specified in the INSERT "
           "statement.");
    }
    std::string r;
    for (std::size_t i = 0; i < row.size(); ++i) {
      r += (i ? ", " : "") + assigned(expr(*row[i], none), targets[i]->type, targets[i]->declared);
    }
    rows += (rows.empty() ? "(" : ", (") + r + ")";
  }
  out.sql.push_back(head + " VALUES " + rows);
  return out;
}

namespace {

// Matches a plain table by its alias or by the last part of its name; joins and derived tables do
// not match.
bool isTarget(const TableRef& ref, const std::string& target, const std::string& table) {
  if (ref.kind != TableKind::Named || ref.name.empty()) return false;
  (void)table;
  return sameName(ref.alias, target) || sameName(ref.name.back(), target);
}

}  // namespace

// Handles both UPDATE and DELETE. The changed table is taken out of the FROM clause and its inner
// join conditions move to the WHERE: UPDATE o ... FROM orders o INNER JOIN c ON p WHERE q becomes
// UPDATE orders AS o ... FROM c WHERE p AND q.
PgTranslation Builder::update(const Statement& s) {
  PgTranslation out;
  const std::string target = objectPart(s.table, s.pos);
  // The target is an alias of the FROM, or a table.
  const TableRef* self = nullptr;
  std::vector<const TableRef*> rest;
  std::vector<const Expr*> joins;
  std::function<void(const TableRef&, bool)> walk;
  std::vector<const TableRef*> tops;
  for (const TableRefPtr& r : s.from) tops.push_back(r.get());
  std::string tableName;
  // Flatten a left spine of inner joins whose leftmost source is the target.
  for (const TableRef* top : tops) {
    const TableRef* r = top;
    std::vector<const TableRef*> rights;
    std::vector<const Expr*> ons;
    // Walks down from the last join to the first. For t JOIN a ON p JOIN b ON q, rights becomes b,
    // a and is reversed below to restore the written order; the conditions are all joined by AND,
    // so theirs does not matter.
    while (r->kind == TableKind::Join && r->join == "INNER") {
      rights.push_back(r->right.get());
      ons.push_back(r->on.get());
      r = r->left.get();
    }
    // Only the first match becomes the target. A later mention of the same table stays in rest as
    // a source of its own, which is what a self-join needs.
    if (self == nullptr && r->kind == TableKind::Named) {
      const TableInfo* info = schema_.table(r->name.back());
      if (isTarget(*r, target, info != nullptr ? info->name : std::string())) {
        self = r;
        for (auto it = rights.rbegin(); it != rights.rend(); ++it) rest.push_back(*it);
        for (const Expr* on : ons) joins.push_back(on);
        continue;
      }
    }
    // The entry is kept as a whole, so joins that do not start with the target retain their
    // structure and their conditions.
    rest.push_back(top);
  }
  std::string tableAlias;
  const TableInfo* info = nullptr;
  if (self != nullptr) {
    info = &existing(self->name, self->pos);
    tableAlias = self->alias;
  } else {
    info = &existing(s.table, s.pos);
    for (const TableRef* r : rest) {
      if (r->kind == TableKind::Join) {
        // The target inside a join that is not a plain inner chain.
        std::function<bool(const TableRef&)> has = [&](const TableRef& x) {
          if (x.kind == TableKind::Join) return has(*x.left) || has(*x.right);
          return isTarget(x, target, info->name);
        };
        // Left in the FROM, the target would appear a second time, with nothing tying its rows to
        // those being changed. So UPDATE a ... FROM a LEFT JOIN b is refused.
        if (has(*r)) unsupported(r->pos, "an outer join of the table being changed");
      }
    }
  }
  Scope scope;
  Source src;
  src.table = info->name;
  src.alias = tableAlias.empty() ? info->name : tableAlias;
  for (const ColumnInfo& c : info->columns) src.columns.push_back({c.name, c.type});
  scope.sources.push_back(src);
  std::string from;
  // The other tables are rendered before the join conditions, the WHERE and the assignments, all
  // of which may name their columns.
  for (const TableRef* r : rest) from += (from.empty() ? "" : ", ") + tableRef(*r, scope);
  std::string where;
  for (const Expr* on : joins) where += (where.empty() ? "" : " AND ") + predicate(*on, scope);
  if (s.where) where += (where.empty() ? "" : " AND ") + predicate(*s.where, scope);
  const std::string head = (s.kind == StatementKind::Update ? "UPDATE " : "DELETE FROM ") +
                           pgIdentifier(info->name) +
                           (tableAlias.empty() ? "" : " AS " + pgIdentifier(tableAlias));
  std::string sql = head;
  if (s.kind == StatementKind::Update) {
    std::string sets;
    for (const Assignment& a : s.assignments) {
      // A qualified column in SET must carry the target's alias or its table name; any other
      // qualifier is reported as unbound.
      if (a.column.size() >= 2 && !sameName(a.column[a.column.size() - 2], src.alias) &&
          !sameName(a.column[a.column.size() - 2], info->name)) {
        std::string n;
        for (const std::string& part : a.column) n += (n.empty() ? "" : ".") + part;
        fail(kUnbound, "The multi-part identifier \"" + n + "\" could not be bound.");
      }
      const ColumnInfo* c = info->column(a.column.back());
      if (c == nullptr) fail(kInvalidColumn, "Invalid column name '" + a.column.back() + "'.");
      // The column is written without a qualifier, because PostgreSQL does not accept a table name
      // or alias before a SET target.
      sets += (sets.empty() ? "" : ", ") + pgIdentifier(c->name) + " = " +
              assigned(expr(*a.value, scope), c->type, c->declared);
    }
    sql += " SET " + sets;
    if (!from.empty()) sql += " FROM " + from;
  } else if (!from.empty()) {
    // PostgreSQL's DELETE lists its additional tables after USING, where UPDATE has FROM.
    sql += " USING " + from;
  }
  if (!where.empty()) sql += " WHERE " + where;
  out.sql.push_back(sql);
  return out;
}

}  // namespace travex::host::sql::pgsql
