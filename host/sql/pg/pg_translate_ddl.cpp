/*
 * Turns parsed T-SQL statements into PostgreSQL ones; statement() dispatches on the kind and
 * passes INSERT, UPDATE and DELETE to insert() and update(). Existing tables are resolved through
 * the catalogue first, so the SQL carries the server's spelling and many errors are raised here
 * with SQL Server's wording. CREATE TABLE and ALTER TABLE fill checkScope_ with the table's
 * columns before constraintDefinition() renders a CHECK against it. Statements that need a new
 * column to exist are collected apart and placed behind the one that makes it. changesSchema marks
 * results that make the cached catalogue stale.
 */
#include "host/sql/pg/pg_builder.hpp"
#include "host/sql/pg/pg_identity.hpp"

namespace travex::host::sql::pgsql {

// Returns the column's text for CREATE TABLE or ALTER TABLE ADD. What can run only once the column
// exists (numbering, type comment) is appended to after, and the caller has to emit that list
// behind its own statement.
std::string Builder::columnDefinition(const ColumnDef& c, std::vector<std::string>& after,
                                      const std::string& table) {
  newName(c.name);
  const SqlType t = parseSqlType(c.type.text);
  if (!t.known()) fail(2715, "Column, parameter, or variable #1: Cannot find data type " + c.type.text + ".");
  std::string def = pgIdentifier(c.name) + " " + storageType(t, c.type.text);
  if (c.identity) {
    // Numbered as the host schema's ids are: the declared type kept, a
    // sequence and a trigger (pg_identity.hpp).
    if (t.kind != SqlType::Kind::Integer && !(t.kind == SqlType::Kind::Decimal && t.scale == 0)) {
      // numeric(18,0) and the integer types pass the test; numeric(10,2) ends here because of its
      // scale.
      fail(2749, "Identity column '" + c.name + "' must be of data type int, bigint, smallint, tinyint, or " +
                     "decimal or numeric with a scale of 0, and constrained to be nonnullable.");
    }
    PgNumbering numbering;
    numbering.table = pgIdentifier(table);
    numbering.column = pgIdentifier(c.name);
    // Table orders with column id gets orders_id_seq and orders_id_nowy. The name is bounded
    // before it is quoted, so that the server does not cut a long one itself and let two of them
    // meet.
    numbering.sequence = pgIdentifier(pgBoundedName(table + "_" + c.name + "_seq"));
    numbering.function = pgIdentifier(pgBoundedName(table + "_" + c.name + "_nowy"));
    numbering.start = c.identitySeed;
    numbering.maxValue = pgNumberingMaxValue(c.type.text);
    for (std::string& n : pgNumberingStatements(numbering)) after.push_back(std::move(n));
  } else {
    // A declared collation is only checked, not passed on: Polish_CI_AS and DATABASE_DEFAULT are
    // accepted, Polish_CS_AS is refused, and every text column accepted here gets kPgCollation.
    if (!c.collation.empty()) {
      const std::string key = upper(c.collation);
      if (key != "DATABASE_DEFAULT" && key.find("_CI_") == std::string::npos) {
        fail(448, "Invalid collation '" + c.collation + "' (position " + std::to_string(c.pos + 1) + ").");
      }
    }
    if (t.isText()) def += " COLLATE " + std::string(kPgCollation);
  }
  // An identity column can be NOT NULL although inserts leave it out, because PostgreSQL checks
  // the constraint after the BEFORE INSERT trigger has filled in the number.
  if (c.notNull || c.primaryKey || c.identity) def += " NOT NULL";
  if (c.defaultValue) {
    // A default is rendered against an empty scope, as it has no table whose columns it could
    // name. assigned() then converts it to the column's type, just as it does for an inserted
    // value.
    Scope none;
    Val v = expr(*c.defaultValue, none);
    def += " DEFAULT " + assigned(v, t, c.type.text);
  }
  if (c.primaryKey) def += " PRIMARY KEY";
  if (c.unique) def += " UNIQUE";
  if (!c.references.empty()) {
    const TableInfo& ref = existing(c.references, c.pos);
    def += " REFERENCES " + pgIdentifier(ref.name);
    if (!c.referencedColumns.empty()) def += " (" + pgIdentifier(c.referencedColumns[0]) + ")";
  }
  // The declared type with the host's user types spelled out, as the
  // SQLite database keeps it and the column catalogue reports it.
  const std::string stored = storedTypeName(c.type.text);
  // PgSchema::table() reads this comment back as the declared type. Without it the column would
  // come back with the type its storage type denotes, and a distinction such as tinyint would be
  // lost.
  after.push_back("COMMENT ON COLUMN " + pgIdentifier(table) + "." + pgIdentifier(c.name) + " IS " +
                  pgLiteral(stored.empty() ? c.type.text : stored));
  return def;
}

// Serves both CREATE TABLE and ALTER TABLE ADD. The caller must have set checkScope_ to the
// columns of the table concerned, since a CHECK is rendered against it.
std::string Builder::constraintDefinition(const TableConstraint& c) {
  if (!c.name.empty()) {
    newName(c.name);
    // The empty table name widens the search to the whole current schema, so a name used by a
    // constraint of another table is refused too.
    if (const std::string id = schema_.constraintName({}, c.name); !id.empty()) {
      fail(kObjectExists, "There is already an object named '" + id + "' in the database.");
    }
  }
  // An unnamed constraint gets no CONSTRAINT part, which leaves the choice of a name to the
  // server.
  std::string def = c.name.empty() ? "" : "CONSTRAINT " + pgIdentifier(c.name) + " ";
  auto list = [this](const std::vector<std::string>& cols) {
    std::string out;
    for (const std::string& n : cols) out += (out.empty() ? "" : ", ") + pgIdentifier(columnName(n));
    return out;
  };
  switch (c.kind) {
    case TableConstraint::Kind::PrimaryKey:
      return def + "PRIMARY KEY (" + list(c.columns) + ")";
    case TableConstraint::Kind::Unique: {
      // Texts are unique under the collation with trailing blanks cut off,
      // as the server compares them: an exclusion constraint on rtrim() of
      // the text columns, which a plain UNIQUE cannot express.
      std::string keys;
      // Keys are built for all columns, but used only if one of them is a text. A text column kod
      // and an integer nr give EXCLUDE USING btree (rtrim(kod) WITH =, nr WITH =), so 'A' and 'A '
      // with the same nr collide.
      bool text = false;
      for (const std::string& n : c.columns) {
        const SqlType t = columnType(n);
        text = text || t.isText();
        keys += (keys.empty() ? "" : ", ") +
                (t.isText() ? "rtrim(" + pgIdentifier(columnName(n)) + ")" : pgIdentifier(columnName(n))) +
                " WITH =";
      }
      // Without a text column a plain UNIQUE is enough. It is also the form a foreign key can
      // refer to; PostgreSQL accepts no reference to an exclusion constraint.
      if (!text) return def + "UNIQUE (" + list(c.columns) + ")";
      return def + "EXCLUDE USING btree (" + keys + ")";
    }
    case TableConstraint::Kind::ForeignKey: {
      const TableInfo& ref = existing(c.references, c.pos);
      std::string referenced;
      for (const std::string& n : c.referencedColumns) {
        // A referenced column that the catalogue does not know is passed on as written, so the
        // server is the one to reject it.
        const ColumnInfo* col = ref.column(n);
        referenced += (referenced.empty() ? "" : ", ") + pgIdentifier(col != nullptr ? col->name : n);
      }
      return def + "FOREIGN KEY (" + list(c.columns) + ") REFERENCES " + pgIdentifier(ref.name) +
             (referenced.empty() ? "" : " (" + referenced + ")");
    }
    case TableConstraint::Kind::Check: {
      // The flag applies to this one predicate. The earlier value is put back instead of false, so
      // a caller that had already set it keeps its setting.
      const bool was = bareColumns_;
      bareColumns_ = true;
      const std::string check = predicate(*c.check, checkScope_);
      bareColumns_ = was;
      return def + "CHECK " + check;
    }
  }
  return def;
}

PgTranslation Builder::createTable(const Statement& s) {
  const std::string name = newName(objectPart(s.table, s.pos));
  // Views are found here as well as tables, so a new table cannot take the name of either.
  if (const TableInfo* t = schema_.table(name); t != nullptr) {
    fail(kObjectExists, "There is already an object named '" + t->name + "' in the database.");
  }
  PgTranslation out;
  std::vector<std::string> after;
  std::string defs;
  checkScope_ = Scope();
  Source self;
  self.table = name;
  // The table is not in the catalogue yet, so the scope for its constraints is built from the
  // definitions in the statement itself.
  for (const ColumnDef& c : s.columnDefs) self.columns.push_back({c.name, parseSqlType(c.type.text)});
  checkScope_.sources.push_back(self);
  for (const ColumnDef& c : s.columnDefs)
    defs += (defs.empty() ? "" : ", ") + columnDefinition(c, after, name);
  for (const TableConstraint& c : s.constraints) defs += ", " + constraintDefinition(c);
  // The table comes first: the sequence is owned by one of its columns, the trigger is attached to
  // it, and COMMENT ON COLUMN needs the column to be there.
  out.sql.push_back("CREATE TABLE " + pgIdentifier(name) + " (" + defs + ")");
  for (std::string& a : after) out.sql.push_back(std::move(a));
  // The look-up at the top has cached this name as absent, so the new table is found only after
  // the cache has been invalidated.
  out.changesSchema = true;
  return out;
}

PgTranslation Builder::createIndex(const Statement& s) {
  newName(s.index);
  const TableInfo& t = existing(s.table, s.pos);
  std::string cols;
  for (const IndexColumn& c : s.indexColumns) {
    const ColumnInfo* col = t.column(c.name);
    if (col == nullptr)
      fail(1911, "Column name '" + c.name + "' does not exist in the target table or view.");
    // A unique index compares texts as the server does (see UNIQUE).
    const std::string key =
        s.unique && col->type.isText() ? "rtrim(" + pgIdentifier(col->name) + ")" : pgIdentifier(col->name);
    cols += (cols.empty() ? "" : ", ") + key + (c.descending ? " DESC" : "");
  }
  // PostgreSQL keeps tables, views and indexes of a schema in one namespace, so an index may not
  // share a table's name. Constraints are checked as well, because a primary key or unique
  // constraint owns an index of its own name.
  if (const TableInfo* other = schema_.table(s.index); other != nullptr ||
                                                       !schema_.constraintName({}, s.index).empty() ||
                                                       !schema_.indexName(t.name, s.index).empty()) {
    (void)other;
    fail(1913, "The operation failed because an index or statistics with name '" + s.index +
                   "' already exists on table '" + t.name + "'.");
  }
  PgTranslation out;
  out.sql.push_back(std::string(s.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + pgIdentifier(s.index) +
                    " ON " + pgIdentifier(t.name) + " (" + cols + ")");
  out.changesSchema = true;
  return out;
}

// Unlike createTable(), this builds checkScope_ from the catalogue, as the statement does not list
// the columns already there. Each constraint or column added becomes an ALTER TABLE of its own.
PgTranslation Builder::alterTable(const Statement& s) {
  const TableInfo& t = existing(s.table, s.pos);
  PgTranslation out;
  out.changesSchema = true;
  const std::string head = "ALTER TABLE " + pgIdentifier(t.name) + " ";
  checkScope_ = Scope();
  Source self;
  self.table = t.name;
  for (const ColumnInfo& c : t.columns) self.columns.push_back({c.name, c.type});
  checkScope_.sources.push_back(self);
  switch (s.alter) {
    case AlterAction::AddConstraint:
      for (const TableConstraint& c : s.constraints) {
        if (c.kind == TableConstraint::Kind::PrimaryKey)
          unsupported(c.pos, "adding a PRIMARY KEY to an existing table");
        out.sql.push_back(head + "ADD " + constraintDefinition(c));
      }
      return out;
    case AlterAction::DropConstraint:
      // The constraint's own spelling comes from the catalogue at run time.
      {
        // t.name is passed and not the name in the statement, because constraintName() compares
        // the table's name exactly.
        const std::string name = schema_.constraintName(t.name, s.constraint);
        if (name.empty()) {
          fail(kNotAConstraint,
               "'" + s.constraint + "' is not a constraint. Could not drop constraint. See previous errors.");
        }
        out.sql.push_back(head + "DROP CONSTRAINT " + pgIdentifier(name));
        return out;
      }
    case AlterAction::AddColumns: {
      std::vector<std::string> after;
      for (const ColumnDef& c : s.columnDefs) {
        if (c.identity || c.primaryKey || c.unique) {
          unsupported(c.pos, "adding an IDENTITY, PRIMARY KEY or UNIQUE column to an existing table");
        }
        out.sql.push_back(head + "ADD " + columnDefinition(c, after, t.name));
      }
      // The type comments follow after all the ADD statements, when each column they name exists.
      for (std::string& a : after) out.sql.push_back(std::move(a));
      return out;
    }
    case AlterAction::DropColumn: {
      // For this action the parser's constraint field holds the name of the column to drop.
      const ColumnInfo* c = t.column(s.constraint);
      if (c == nullptr)
        fail(4924, "ALTER TABLE DROP COLUMN failed because column '" + s.constraint +
                       "' does not exist in table '" + t.name + "'.");
      out.sql.push_back(head + "DROP COLUMN " + pgIdentifier(c->name));
      return out;
    }
  }
  return out;
}

// Translates one statement. A result may hold several SQL statements, to be run in their order, or
// none when IF EXISTS finds nothing to drop.
PgTranslation Builder::statement(const Statement& s) {
  PgTranslation out;
  switch (s.kind) {
    case StatementKind::Select: {
      std::vector<Slot> cols;
      // Only a plain query with a single core and no DISTINCT is marked as the top core, and this
      // has to happen before select() runs. In a UNION or under DISTINCT, extra columns would
      // change which rows count as equal.
      if (s.select->cores.size() == 1 && !s.select->cores[0].distinct) topCore_ = s.select->cores.data();
      out.sql.push_back(select(*s.select, nullptr, &cols));
      out.returnsRows = true;
      for (const Slot& c : cols) {
        out.types.push_back(c.type);
        out.columns.push_back(c.name);
      }
      if (!rowCalls_.empty()) {
        // The arguments of row calls are selected as extra columns behind the visible ones. With 5
        // slots and 2 arguments, shown is 3, and argument positions 0 and 1 become columns 3 and
        // 4. types and columns describe all 5.
        out.shown = cols.size() - rowArgs_.size();
        for (PgRowCall& rc : rowCalls_) {
          for (std::size_t& a : rc.args) a += out.shown;
        }
        out.rowCalls = std::move(rowCalls_);
      }
      return out;
    }
    case StatementKind::Insert:
      return insert(s);
    case StatementKind::Update:
    case StatementKind::Delete:
      return update(s);
    case StatementKind::CreateTable:
      return createTable(s);
    case StatementKind::CreateIndex:
      return createIndex(s);
    case StatementKind::AlterTable:
      return alterTable(s);
    case StatementKind::CreateView: {
      const std::string name = newName(objectPart(s.table, s.pos));
      if (const TableInfo* t = schema_.table(name); t != nullptr) {
        fail(kObjectExists, "There is already an object named '" + t->name + "' in the database.");
      }
      // No column comments are written for a view, so PgSchema later derives its column types from
      // the server's types.
      out.sql.push_back("CREATE VIEW " + pgIdentifier(name) + " AS " + select(*s.select, nullptr, nullptr));
      out.changesSchema = true;
      return out;
    }
    case StatementKind::DropTable:
    case StatementKind::DropView: {
      const bool view = s.kind == StatementKind::DropView;
      std::string names;
      // All names are resolved before anything is emitted, so a missing one fails the whole
      // statement. With IF EXISTS it is left out: of a and b with only b present, the result is a
      // single DROP TABLE b.
      for (const Name& n : s.names) {
        const TableInfo* t = schema_.table(objectPart(n, s.pos));
        if (t == nullptr) {
          if (s.ifExists) continue;
          fail(kCannotDropTable, "Cannot drop the " + std::string(view ? "view" : "table") + " '" +
                                     written(n) +
                                     "', because it does not exist or you do not have permission.");
        }
        names += (names.empty() ? "" : ", ") + pgIdentifier(t->name);
      }
      if (!names.empty()) out.sql.push_back(std::string(view ? "DROP VIEW " : "DROP TABLE ") + names);
      out.changesSchema = true;
      return out;
    }
    case StatementKind::DropIndex: {
      // The name has the T-SQL form table.index: the last part is the index and the parts before
      // it name the table, so at least two are needed.
      if (s.names.empty() || s.names[0].size() < 2) fail(kSyntaxError, "An index name is missing.");
      const Name& spec = s.names[0];
      const Name table(spec.begin(), spec.end() - 1);
      const TableInfo* found = schema_.table(objectPart(table, s.pos));
      if (found == nullptr) {
        if (s.ifExists) return out;
        fail(kCannotDropIndex, "Cannot drop the index '" + written(spec) +
                                   "', because it does not exist or you do not have permission.");
      }
      const TableInfo& t = *found;
      const std::string index = spec.back();
      const std::string name = schema_.indexName(t.name, index);
      if (name.empty()) {
        if (s.ifExists) return out;
        fail(kCannotDropIndex, "Cannot drop the index '" + t.name + "." + index +
                                   "', because it does not exist or you do not have permission.");
      }
      // PostgreSQL's DROP INDEX takes no table; the table served only to find the index and its
      // spelling.
      out.sql.push_back("DROP INDEX " + pgIdentifier(name));
      out.changesSchema = true;
      return out;
    }
    case StatementKind::Truncate: {
      const TableInfo& t = existing(s.table, s.pos);
      out.sql.push_back("TRUNCATE TABLE " + pgIdentifier(t.name));
      return out;
    }
    default:
      // unsupported() must not return, as no return statement follows the switch.
      unsupported(s.pos, "this statement here");
  }
}

}  // namespace travex::host::sql::pgsql
