// DDL: tables, indexes, views and constraints, and the statement dispatch.
//
// Column types keep their SQL Server names (so the engine's column type and
// the catalogue report them), every text column gets the Polish_CI_AS
// collation, and a named UNIQUE constraint becomes a unique index of the
// same name, so that ALTER TABLE ... DROP CONSTRAINT can drop it again (the
// host database keeps AK_RACHKONTR_IDKONTR__RACHUNEK that way too). Index
// and constraint names from the statement are looked up with bound values;
// only the engine's own spelling of a found name is written into SQL.
#include <string>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator_internal.hpp"

namespace travex::host::sql {
namespace {

// The engine's spelling of an index of table, or empty.
std::string findIndex(sqlite3* db, const std::string& table, const std::string& index) {
  sqlite3_stmt* stmt = nullptr;
  std::string found;
  // If the prepare fails, found stays empty and callers treat it as no such index.
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_schema WHERE type = 'index' AND name = ?1 COLLATE NOCASE"
                         " AND tbl_name = ?2 COLLATE NOCASE",
                         -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, table.c_str(), -1, SQLITE_TRANSIENT);
    // The text is copied here because the engine's pointer dies with the statement. NOCASE lets
    // ak_x find AK_X, and the stored spelling is what callers get.
    if (sqlite3_step(stmt) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  return found;
}

// Looks at every kind of schema row, so a new index name also collides with a table, view or
// trigger of that name.
bool objectExists(sqlite3* db, const std::string& name) {
  sqlite3_stmt* stmt = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", -1, &stmt,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    found = sqlite3_step(stmt) == SQLITE_ROW;
  }
  sqlite3_finalize(stmt);
  return found;
}

}  // namespace

Result<Translation> Rewriter::statement(const Statement& s) {
  Translation t;
  // The handlers write into t through out_; the Translation they return is a copy that is ignored
  // here. out_ points at a local and is valid only during this call.
  out_ = &t;
  // Handlers switch these flags on and do not switch them off, so they are reset before each
  // statement.
  inlineLiterals_ = false;
  aliasOutputs_ = false;
  try {
    switch (s.kind) {
      case StatementKind::Select: {
        std::vector<ColumnSlot> columns;
        t.sql.push_back(select(*s.select, nullptr, &columns));
        for (const ColumnSlot& c : columns) t.types.push_back(c.type);
        t.returnsRows = true;
        break;
      }
      case StatementKind::Insert:
        insert(s);
        break;
      case StatementKind::Update:
        update(s);
        break;
      case StatementKind::Delete:
        remove(s);
        break;
      case StatementKind::Truncate:
        // SQLite has no TRUNCATE. After the DELETE the identity trigger finds no maximum, so
        // numbering starts at the seed again.
        t.sql.push_back("DELETE FROM " + quote(existingTable(s.table, s.pos).name));
        break;
      case StatementKind::CreateTable:
        createTable(s);
        break;
      case StatementKind::CreateIndex:
        createIndex(s);
        break;
      case StatementKind::CreateView:
        createView(s);
        break;
      case StatementKind::DropTable:
      case StatementKind::DropView:
        dropTable(s);
        break;
      case StatementKind::DropIndex:
        dropIndex(s);
        break;
      case StatementKind::AlterTable:
        alterTable(s);
        break;
      default:
        unsupported(s.pos, "this statement here");
    }
  } catch (const TranslateError& e) {
    return e.status;
  }
  return t;
}

// Builds the column text shared by CREATE TABLE and ADD COLUMN. What can only run once the table
// exists, the identity trigger, goes to after, and the caller must run it later.
std::string Rewriter::columnDefinition(const ColumnDef& c, std::vector<std::string>& after,
                                       const std::string& table) {
  const std::string stored = storedTypeName(c.type.text);
  // An empty stored name means the type is unknown, so createTable can parse the same type again
  // after this call without checking.
  if (stored.empty()) {
    fail(2715, "Column, parameter, or variable '" + c.name + "': Cannot find data type " + c.type.text + ".");
  }
  const SqlType type = parseSqlType(stored);
  std::string sql = quote(c.name) + " " + stored;
  // Text columns always get an explicit COLLATE, the written one or else the Polish one; a COLLATE
  // on any other type is refused.
  if (type.isText()) {
    sql += " COLLATE " +
           (c.collation.empty() ? std::string(kPolishCollation) : collationName(c.collation, c.pos));
  } else if (!c.collation.empty()) {
    fail(447, "Expression type " + c.type.text + " is invalid for COLLATE clause.");
  }
  // An identity column is filled by a trigger after the insert, so it takes
  // NULL on the way in.
  if (c.notNull && !c.identity) sql += " NOT NULL";
  if (c.defaultValue) {
    // The empty scope offers no columns, as a default cannot refer to the row being inserted.
    Scope none;
    // SQLite has no GETDATE, so the default becomes a strftime call that runs at each insert and
    // gives local time with milliseconds, ending for example in 13:45:07.123. A qualified name has
    // more than one part and is not matched.
    if (c.defaultValue->kind == ExprKind::Function && c.defaultValue->name.size() == 1 &&
        (sameName(c.defaultValue->name[0], "GETDATE") ||
         sameName(c.defaultValue->name[0], "CURRENT_TIMESTAMP"))) {
      sql += " DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))";
    } else {
      const Value v = expr(*c.defaultValue, none);
      // The default is converted to the column's type, as an inserted value would be. SQLite
      // requires the parentheses around any default that is not a plain literal.
      sql += " DEFAULT (" + assigned(v, type) + ")";
    }
  }
  if (c.primaryKey) sql += " PRIMARY KEY";
  if (c.unique) sql += " UNIQUE";
  if (!c.references.empty()) {
    sql += " REFERENCES " + quote(objectName(c.references, c.pos));
    // Without a column list SQLite takes the primary key of the referenced table.
    if (!c.referencedColumns.empty()) {
      sql += " (";
      for (std::size_t i = 0; i < c.referencedColumns.size(); ++i)
        sql += (i ? ", " : "") + quote(c.referencedColumns[i]);
      sql += ")";
    }
  }
  if (c.identity) {
    // Holds the value before the first one. With a seed of 1 it is 0: in an empty table the new
    // row's NULL does not count for max, ifnull gives 0, and the row gets 1. When the highest
    // value is 7, the next row gets 8. A row that brings its own value does not fire the trigger.
    const std::string seed = std::to_string(c.identitySeed - 1);
    after.push_back("CREATE TRIGGER " + quote(table + "__identity_" + c.name) + " AFTER INSERT ON " +
                    quote(table) + " FOR EACH ROW WHEN NEW." + quote(c.name) + " IS NULL BEGIN UPDATE " +
                    quote(table) + " SET " + quote(c.name) + " = (SELECT ifnull(max(" + quote(c.name) +
                    "), " + seed + ") + 1 FROM " + quote(table) + ") WHERE rowid = NEW.rowid; END");
  }
  return sql;
}

// Puts columns and constraints into one CREATE TABLE and collects in after the triggers and unique
// indexes that need the finished table.
Translation Rewriter::createTable(const Statement& s) {
  Translation& t = *out_;
  // SQLite refuses bound parameters in DEFAULT and CHECK expressions, so their values must stand
  // in the text itself.
  inlineLiterals_ = true;
  const std::string name = objectName(s.table, s.pos);
  std::vector<std::string> after;
  std::string sql = "CREATE TABLE " + quote(name) + " (";
  bool first = true;
  // Columns and constraints share one comma-separated list. The flag is needed because a named
  // UNIQUE adds no piece to it.
  auto add = [&](const std::string& piece) {
    sql += (first ? "" : ", ") + piece;
    first = false;
  };
  Scope checks;
  Source own;
  own.alias = name;
  for (const ColumnDef& c : s.columnDefs) {
    add(columnDefinition(c, after, name));
    own.columns.push_back({c.name, parseSqlType(storedTypeName(c.type.text)), true});
  }
  // The scope is filled only after all columns are read, so a CHECK can name any of them, wherever
  // it was declared.
  checks.sources.push_back(own);
  auto list = [&](const std::vector<std::string>& cols) {
    std::string out = "(";
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? ", " : "") + quote(cols[i]);
    return out + ")";
  };
  for (const TableConstraint& k : s.constraints) {
    const std::string named = k.name.empty() ? std::string() : "CONSTRAINT " + quote(k.name) + " ";
    switch (k.kind) {
      case TableConstraint::Kind::PrimaryKey:
        add(named + "PRIMARY KEY " + list(k.columns));
        break;
      case TableConstraint::Kind::Unique:
        // An unnamed UNIQUE stays inside the table, where the engine backs it with a
        // sqlite_autoindex index that dropIndex() and DROP CONSTRAINT refuse.
        if (k.name.empty()) {
          add("UNIQUE " + list(k.columns));
        } else {
          after.push_back("CREATE UNIQUE INDEX " + quote(k.name) + " ON " + quote(name) + " " +
                          list(k.columns));
        }
        break;
      case TableConstraint::Kind::ForeignKey:
        add(named + "FOREIGN KEY " + list(k.columns) + " REFERENCES " +
            quote(objectName(k.references, k.pos)) +
            (k.referencedColumns.empty() ? std::string() : " " + list(k.referencedColumns)));
        break;
      case TableConstraint::Kind::Check:
        add(named + "CHECK (" + expr(*k.check, checks).sql + ")");
        break;
    }
  }
  sql += ")";
  t.sql.push_back(sql);
  // These follow the CREATE TABLE because each of them names the new table.
  for (std::string& a : after) t.sql.push_back(std::move(a));
  t.changesSchema = true;
  t.refreshTables.push_back(name);
  return t;
}

Translation Rewriter::createIndex(const Statement& s) {
  Translation& t = *out_;
  const TableInfo& table = existingTable(s.table, s.pos);
  std::string sql = std::string(s.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + quote(s.index) +
                    " ON " + quote(table.name) + " (";
  for (std::size_t i = 0; i < s.indexColumns.size(); ++i) {
    const IndexColumn& c = s.indexColumns[i];
    // Checked here so that a missing column gives the server's error 1911 and not the engine's own
    // message.
    if (!table.column(c.name)) {
      fail(1911, "Column name '" + c.name + "' does not exist in the target table or view.");
    }
    sql += (i ? ", " : "") + quote(c.name) + (c.descending ? " DESC" : "");
  }
  sql += ")";
  t.sql.push_back(sql);
  // An index leaves the columns as they are, so no table is listed in refreshTables.
  t.changesSchema = true;
  return t;
}

Translation Rewriter::createView(const Statement& s) {
  Translation& t = *out_;
  // SQLite does not allow parameters in a view, so the query's values must be part of the stored
  // text.
  inlineLiterals_ = true;
  const std::string name = objectName(s.table, s.pos);
  t.sql.push_back("CREATE VIEW " + quote(name) + " AS " + select(*s.select, nullptr, nullptr));
  t.changesSchema = true;
  return t;
}

// Handles tables and views alike; view tells which kind the statement asked for.
Translation Rewriter::dropTable(const Statement& s) {
  Translation& t = *out_;
  const bool view = s.kind == StatementKind::DropView;
  for (const Name& n : s.names) {
    const std::string name = objectName(n, s.pos);
    const TableInfo* table = schema_.table(name);
    if (!table || table->view != view) {
      // DROP TABLE on a view fails even with IF EXISTS, as this test comes first. DROP VIEW on a
      // table counts as not found, so IF EXISTS skips it.
      if (table && !view) {
        fail(3705,
             "Cannot use DROP TABLE with '" + name + "' because '" + name + "' is a view. Use DROP VIEW.");
      }
      if (s.ifExists) continue;
      fail(3701, "Cannot drop the " + std::string(view ? "view" : "table") + " '" + name +
                     "', because it does not exist or you do not have permission.");
    }
    t.sql.push_back(std::string(view ? "DROP VIEW " : "DROP TABLE ") + quote(table->name));
    if (!view) t.refreshTables.push_back(table->name);
  }
  t.changesSchema = true;
  return t;
}

Translation Rewriter::dropIndex(const Statement& s) {
  Translation& t = *out_;
  for (const Name& n : s.names) {
    // The last part is the index and the rest the table: dbo.T.IX gives table dbo.T and index IX.
    // The name must have at least one part.
    Name tableName(n.begin(), n.end() - 1);
    const std::string tableWritten = objectName(tableName, s.pos);
    // The table is not checked on its own: an unknown one matches no index and ends in the same
    // error 3701.
    const std::string found = findIndex(db_, tableWritten, n.back());
    if (found.empty()) {
      if (s.ifExists) continue;
      fail(3701, "Cannot drop the index '" + tableWritten + "." + n.back() +
                     "', because it does not exist or you do not have permission.");
    }
    // rfind with position 0 tests for the prefix. The engine gives such names to the indexes
    // behind UNIQUE and PRIMARY KEY, and it does not let them be dropped.
    if (found.rfind("sqlite_autoindex", 0) == 0) {
      fail(3723, "An explicit DROP INDEX is not allowed on index '" + tableWritten + "." + n.back() +
                     "'. It is being used for UNIQUE KEY constraint enforcement.");
    }
    t.sql.push_back("DROP INDEX " + quote(found));
  }
  t.changesSchema = true;
  return t;
}

Translation Rewriter::alterTable(const Statement& s) {
  Translation& t = *out_;
  const TableInfo& table = existingTable(s.table, s.pos);
  const std::string name = table.name;
  // Set before the switch, so every action that succeeds reports the schema change and the table
  // to refresh.
  t.changesSchema = true;
  t.refreshTables.push_back(name);
  switch (s.alter) {
    case AlterAction::AddConstraint: {
      const TableConstraint& k = s.constraints.at(0);
      // SQLite cannot add a constraint to an existing table. Only UNIQUE has a substitute, a
      // unique index.
      if (k.kind != TableConstraint::Kind::Unique) {
        unsupported(
            k.pos, k.kind == TableConstraint::Kind::PrimaryKey   ? "adding a PRIMARY KEY to an existing table"
                   : k.kind == TableConstraint::Kind::ForeignKey ? "adding a FOREIGN KEY to an existing table"
                                                                 : "adding a CHECK to an existing table");
      }
      std::string index = k.name;
      // An unnamed constraint gets a name made from its table and columns: A and B of T give
      // UQ__T__A__B. Adding the same one twice therefore fails the check below.
      if (index.empty()) {
        index = "UQ__" + name;
        for (const std::string& c : k.columns) index += "__" + c;
      }
      if (objectExists(db_, index)) {
        fail(kObjectExists,
             "There is already an object named '" + index +
                 "' in the database. Could not create constraint or index. See previous errors.");
      }
      std::string sql = "CREATE UNIQUE INDEX " + quote(index) + " ON " + quote(name) + " (";
      for (std::size_t i = 0; i < k.columns.size(); ++i) {
        if (!table.column(k.columns[i])) {
          fail(1911, "Column name '" + k.columns[i] + "' does not exist in the target table or view.");
        }
        sql += (i ? ", " : "") + quote(k.columns[i]);
      }
      t.sql.push_back(sql + ")");
      return t;
    }
    case AlterAction::DropConstraint: {
      const std::string found = findIndex(db_, name, s.constraint);
      // A PRIMARY KEY, FOREIGN KEY or CHECK creates no index under its own name, so asking to drop
      // one ends here unless another index of the table bears that name.
      if (found.empty() || found.rfind("sqlite_autoindex", 0) == 0) {
        fail(kNotAConstraint,
             "'" + s.constraint + "' is not a constraint. Could not drop constraint. See previous errors.");
      }
      t.sql.push_back("DROP INDEX " + quote(found));
      return t;
    }
    case AlterAction::AddColumns:
      inlineLiterals_ = true;
      for (const ColumnDef& c : s.columnDefs) {
        // SQLite's ADD COLUMN takes neither PRIMARY KEY nor UNIQUE, and the identity trigger is
        // only set up when a table is created.
        if (c.identity || c.primaryKey || c.unique) {
          unsupported(c.pos, "adding an IDENTITY, PRIMARY KEY or UNIQUE column to an existing table");
        }
        // Stays empty, since only an identity column fills it and those were refused above.
        std::vector<std::string> after;
        // SQLite adds one column per ALTER TABLE, so a list of columns becomes several statements,
        // run in the written order.
        t.sql.push_back("ALTER TABLE " + quote(name) + " ADD COLUMN " + columnDefinition(c, after, name));
      }
      return t;
    case AlterAction::DropColumn:
      // For this action s.constraint carries the name of the column.
      if (!table.column(s.constraint)) {
        fail(4924, "ALTER TABLE DROP COLUMN failed because column '" + s.constraint +
                       "' does not exist in table '" + name + "'.");
      }
      t.sql.push_back("ALTER TABLE " + quote(name) + " DROP COLUMN " + quote(s.constraint));
      return t;
  }
  return t;
}

}  // namespace travex::host::sql
