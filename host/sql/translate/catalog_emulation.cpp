// SQL Server's catalogue as the module asks it: sysobjects and sysindexes
// as views over the engine's own schema table, object_id() and
// OBJECTPROPERTY(). An object's id is the rowid of its row in the engine's
// schema table, so object_id() and sysobjects.id agree. Names from the
// statement are bound as values; none is ever pasted into SQL text.
#include <string>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/translate/translator_internal.hpp"

namespace travex::host::sql {

std::string Rewriter::catalogView(const std::string& name) const {
  const std::string key = nameKey(name);
  if (key == "SYSOBJECTS") {
    return "SELECT s.name COLLATE POLISH_CI_AS AS name, s.rowid AS id,"
           " CASE s.type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'UQ' END "
           "AS xtype,"
           " CASE s.type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'UQ' END "
           "AS type,"
           " 1 AS uid,"
           " CASE WHEN s.type IN ('index', 'trigger') THEN (SELECT t.rowid FROM sqlite_schema AS t"
           " WHERE t.type = 'table' AND t.name = s.tbl_name) ELSE 0 END AS parent_obj"
           " FROM sqlite_schema AS s WHERE substr(s.name, 1, 7) <> 'sqlite_'"
           " AND (s.type <> 'index' OR substr(upper(s.sql), 1, 13) = 'CREATE UNIQUE')";
  }
  if (key == "SYSINDEXES") {
    return "SELECT i.name COLLATE POLISH_CI_AS AS name, t.rowid AS id, i.rowid AS indid"
           " FROM sqlite_schema AS i JOIN sqlite_schema AS t ON t.type = 'table' AND t.name = i.tbl_name"
           " WHERE i.type = 'index'";
  }
  return {};
}

Value Rewriter::objectId(const Expr& e, const Scope& scope) {
  if (e.args.empty() || e.args.size() > 2) fail(174, "The object_id function requires 1 to 2 argument(s).");
  std::string types = "'table', 'view', 'trigger', 'index'";
  if (e.args.size() == 2) {
    const Expr& kind = *e.args[1];
    if (kind.kind != ExprKind::String) unsupported(kind.pos, "an object type that is not a literal");
    const std::string k = nameKey(kind.text);
    if (k == "U") {
      types = "'table'";
    } else if (k == "V") {
      types = "'view'";
    } else if (k == "TR") {
      types = "'trigger'";
    } else if (k == "UQ" || k == "PK") {
      types = "'index'";
    } else {
      types = "''";
    }
  }
  const Expr& arg = *e.args[0];
  std::string name;
  if (arg.kind == ExprKind::String) {
    // Resolved here: "[dbo].[X]" is the table X.
    name = literal(bareObjectName(arg.text));
  } else {
    name = "tsql_objname(" + toText(expr(arg, scope)) + ")";
  }
  Value v;
  v.sql = "(SELECT rowid FROM sqlite_schema WHERE type IN (" + types + ") AND name = " + name +
          " COLLATE NOCASE)";
  v.type = SqlType::of(SqlType::Kind::Integer);
  return v;
}

Value Rewriter::objectProperty(const Expr& e, const Scope& scope) {
  if (e.args.size() != 2) fail(174, "The objectproperty function requires 2 argument(s).");
  const Expr& prop = *e.args[1];
  if (prop.kind != ExprKind::String)
    unsupported(prop.pos, "an OBJECTPROPERTY property that is not a literal");
  const std::string p = nameKey(prop.text);
  std::string test;
  if (p == "ISUSERTABLE" || p == "ISTABLE") {
    test = "type = 'table' AND substr(name, 1, 7) <> 'sqlite_'";
  } else if (p == "ISVIEW") {
    test = "type = 'view'";
  } else if (p == "ISTRIGGER") {
    test = "type = 'trigger'";
  } else if (p == "ISCONSTRAINT" || p == "ISUNIQUECNST") {
    test = "type = 'index'";
  } else if (p == "ISPROCEDURE" || p == "ISSCALARFUNCTION" || p == "ISTABLEFUNCTION") {
    test = "0";
  }
  Value v;
  v.type = SqlType::of(SqlType::Kind::Integer);
  if (test.empty()) {
    // The server answers NULL for a property it does not know.
    v.sql = "NULL";
    return v;
  }
  const Value id = expr(*e.args[0], scope);
  v.sql = "(SELECT CASE WHEN " + test + " THEN 1 ELSE 0 END FROM sqlite_schema WHERE rowid = " + id.sql + ")";
  return v;
}

}  // namespace travex::host::sql
