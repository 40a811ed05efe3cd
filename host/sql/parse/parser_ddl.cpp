// DDL: CREATE/DROP TABLE, INDEX and VIEW, ALTER TABLE.
#include <cctype>
#include <cstdlib>
#include <string>

#include "host/sql/parse/parser.hpp"
#include "host/sql/parse/parser_impl.hpp"

namespace travex::host::sql {

// Reads the statements that create, drop or alter tables, indexes and views. The three entry
// methods take their first keyword and choose by the next word; a word they do not handle is
// refused by name, and anything else is a syntax error. columnDefinition and tableConstraint serve
// both CREATE TABLE and ALTER TABLE ADD, so a change in them reaches both. Storage details such as
// filegroups and CLUSTERED are read past and not kept, while clauses that would change the meaning
// are mostly refused. The end offset is not set here, as statement fills it in after the reader
// returns.
StatementPtr Parser::createStatement() {
  const std::size_t pos = take().pos;  // CREATE
  if (peek().is("TABLE")) {
    take();
    return createTable(pos);
  }
  if (peek().is("VIEW")) {
    take();
    return createView(pos);
  }
  if (peek().is("UNIQUE") || peek().is("CLUSTERED") || peek().is("NONCLUSTERED") || peek().is("INDEX")) {
    return createIndex(pos);
  }
  if (peek().kind == TokenKind::Word) unsupported(peek(), "CREATE " + upperAscii(peek().text));
  fail(peek(), "TABLE, INDEX or VIEW");
}

// Takes any number of these clauses in any order, including none, and drops the names. PRIMARY
// needs its own test because it is a reserved word.
void Parser::skipFilegroup() {
  // ON [PRIMARY] / TEXTIMAGE_ON [PRIMARY]: one file holds everything here.
  while (true) {
    if (peek().is("ON") || peek().is("TEXTIMAGE_ON")) {
      take();
      if (peek().is("PRIMARY") || peek().isName() || peek().kind == TokenKind::String) {
        take();
      } else {
        fail(peek(), "a filegroup name");
      }
    } else {
      return;
    }
  }
}

// Puts the type together again from its tokens, so spacing comes out uniform: "numeric( 18,0 )"
// becomes "numeric(18, 0)". The case of the words is kept, and whether the type exists is not
// checked here.
TypeName Parser::typeName() {
  TypeName t;
  t.pos = peek().pos;
  std::string name;
  // DOUBLE is a reserved word, which multipartName would refuse, so the two-word type is read
  // apart and gets a fixed spelling.
  if (peek().is("DOUBLE")) {
    take();
    expect("PRECISION");
    name = "double precision";
  } else {
    Name parts = multipartName("a data type");
    // Only dbo may stand before a type, in any case, and it is dropped: dbo.T_ID_TYP becomes
    // "T_ID_TYP".
    if (parts.size() > 2 || (parts.size() == 2 && upperAscii(parts[0]) != "DBO")) {
      fail(peek(), "a data type");
    }
    name = parts.back();
  }
  if (acceptOp("(")) {
    name += '(';
    bool first = true;
    do {
      if (!first) name += ", ";
      first = false;
      const Token& a = peek();
      if (a.kind == TokenKind::Number || a.is("MAX")) {
        name += take().text;
      } else {
        fail(a, "a length, precision or MAX");
      }
    } while (acceptOp(","));
    expectOp(")");
    name += ')';
  }
  if (peek().is("VARYING")) unsupported(peek(), "VARYING");
  t.text = name;
  return t;
}

// Needs the parentheses and at least one name. A direction after a column is accepted but lost;
// createIndex, which must keep it, reads its columns itself. INSERT uses this list too.
std::vector<std::string> Parser::columnList() {
  std::vector<std::string> out;
  expectOp("(");
  do {
    out.push_back(namePart("a column name"));
    if (peek().is("ASC") || peek().is("DESC")) take();
  } while (acceptOp(","));
  expectOp(")");
  return out;
}

StatementPtr Parser::createTable(std::size_t pos) {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::CreateTable;
  s->pos = pos;
  s->table = multipartName("a table name");
  if (peek().is("AS")) unsupported(peek(), "CREATE TABLE ... AS");
  expectOp("(");
  // Columns and table constraints may be mixed in the list, and the first word of each entry tells
  // them apart; a bare column name cannot clash, as these words are reserved. Each kind goes to
  // its own vector in written order, so how the two were interleaved is not kept.
  do {
    const Token& t = peek();
    if (t.is("CONSTRAINT")) {
      take();
      std::string name = namePart("a constraint name");
      s->constraints.push_back(tableConstraint(std::move(name)));
    } else if (t.is("PRIMARY") || t.is("UNIQUE") || t.is("FOREIGN") || t.is("CHECK")) {
      // The empty name marks a constraint that was not named.
      s->constraints.push_back(tableConstraint({}));
    } else if (t.is("INDEX")) {
      unsupported(t, "an inline INDEX in CREATE TABLE");
    } else {
      ColumnDef c = columnDefinition();
      s->columnDefs.push_back(std::move(c));
    }
  } while (acceptOp(","));
  expectOp(")");
  skipFilegroup();
  if (peek().is("WITH")) unsupported(peek(), "table options (WITH)");
  return s;
}

// After name and type, takes the column's options in any order, one per turn of the loop. The
// first token that is no option, normally a comma or the closing parenthesis, ends the column and
// stays for the caller.
ColumnDef Parser::columnDefinition() {
  ColumnDef c;
  c.pos = peek().pos;
  c.name = namePart("a column name");
  if (peek().is("AS")) unsupported(peek(), "computed columns");
  c.type = typeName();
  while (true) {
    const Token& t = peek();
    if (t.is("COLLATE")) {
      take();
      c.collation = namePart("a collation name");
    } else if (t.is("NULL")) {
      take();
    } else if (t.is("NOT")) {
      take();
      if (peek().is("FOR")) unsupported(peek(), "NOT FOR REPLICATION");
      expect("NULL");
      c.notNull = true;
    } else if (t.is("IDENTITY")) {
      take();
      c.identity = true;
      // The pair in parentheses is optional, and without it the seed stays 1. IDENTITY(100, 1)
      // gives seed 100. The increment is compared as text and has no field in ColumnDef, so any
      // other value must be refused here or it would be lost.
      if (acceptOp("(")) {
        const Token& seed = peek();
        if (seed.kind != TokenKind::Number) fail(seed, "the identity seed");
        c.identitySeed = std::atoll(take().text.c_str());
        expectOp(",");
        const Token& step = peek();
        if (step.kind != TokenKind::Number) fail(step, "the identity increment");
        if (step.text != "1") unsupported(step, "an identity increment other than 1");
        take();
        expectOp(")");
      }
    } else if (t.is("CONSTRAINT")) {
      take();
      // The clause it names is handled by the next turn: in "CONSTRAINT DF_A DEFAULT 0" the name
      // is dropped here and DEFAULT is read as if it stood alone.
      namePart("a constraint name");  // the name of a column constraint is not kept
    } else if (t.is("DEFAULT")) {
      take();
      c.defaultValue = expression();
    } else if (t.is("PRIMARY")) {
      take();
      expect("KEY");
      if (!accept("CLUSTERED")) accept("NONCLUSTERED");
      c.primaryKey = true;
    } else if (t.is("UNIQUE")) {
      take();
      if (!accept("CLUSTERED")) accept("NONCLUSTERED");
      c.unique = true;
    } else if (t.is("REFERENCES")) {
      take();
      c.references = multipartName("a table name");
      // Without a list the referenced columns stay empty, and only the table is known.
      if (peek().isOp("(")) c.referencedColumns = columnList();
      while (peek().is("ON") && (peek(1).is("DELETE") || peek(1).is("UPDATE"))) {
        unsupported(peek(), "ON DELETE/ON UPDATE actions");
      }
    } else if (t.is("CHECK")) {
      unsupported(t, "a column CHECK constraint");
    } else if (t.is("ROWGUIDCOL") || t.is("SPARSE") || t.is("FILESTREAM")) {
      unsupported(t, upperAscii(t.text));
    } else {
      return c;
    }
  }
}

// Expects the cursor on the word that gives the kind, with CONSTRAINT and the name already taken
// by the caller. The stored position is therefore that of PRIMARY, UNIQUE and so on, not of
// CONSTRAINT.
TableConstraint Parser::tableConstraint(std::string name) {
  TableConstraint k;
  k.pos = peek().pos;
  k.name = std::move(name);
  if (accept("PRIMARY")) {
    expect("KEY");
    k.kind = TableConstraint::Kind::PrimaryKey;
    if (!accept("CLUSTERED")) accept("NONCLUSTERED");
    k.columns = columnList();
  } else if (accept("UNIQUE")) {
    k.kind = TableConstraint::Kind::Unique;
    if (!accept("CLUSTERED")) accept("NONCLUSTERED");
    k.columns = columnList();
  } else if (accept("FOREIGN")) {
    expect("KEY");
    k.kind = TableConstraint::Kind::ForeignKey;
    k.columns = columnList();
    expect("REFERENCES");
    k.references = multipartName("a table name");
    if (peek().isOp("(")) k.referencedColumns = columnList();
    if (peek().is("ON") && (peek(1).is("DELETE") || peek(1).is("UPDATE"))) {
      unsupported(peek(), "ON DELETE/ON UPDATE actions");
    }
  } else if (accept("CHECK")) {
    k.kind = TableConstraint::Kind::Check;
    expectOp("(");
    k.check = expression();
    expectOp(")");
  } else if (peek().is("DEFAULT")) {
    unsupported(peek(), "a DEFAULT constraint");
  } else {
    fail(peek(), "PRIMARY KEY, UNIQUE, FOREIGN KEY or CHECK");
  }
  if (peek().is("WITH")) unsupported(peek(), "index options (WITH)");
  // Here ON names a filegroup, which is read and dropped. ON followed by DELETE or UPDATE is a
  // different clause and must not be consumed as one.
  if (peek().is("ON") && !peek(1).is("DELETE") && !peek(1).is("UPDATE")) {
    take();
    if (peek().is("PRIMARY") || peek().isName()) {
      take();
    } else {
      fail(peek(), "a filegroup name");
    }
  }
  return k;
}

// createStatement only looked at the next word, so the cursor may still be on UNIQUE, CLUSTERED,
// NONCLUSTERED or INDEX. UNIQUE is kept; the clustering word is not.
StatementPtr Parser::createIndex(std::size_t pos) {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::CreateIndex;
  s->pos = pos;
  s->unique = accept("UNIQUE");
  if (!accept("CLUSTERED")) accept("NONCLUSTERED");
  expect("INDEX");
  s->index = namePart("an index name");
  expect("ON");
  s->table = multipartName("a table name");
  expectOp("(");
  do {
    IndexColumn c;
    c.name = namePart("a column name");
    // Ascending is the default, so a written ASC is consumed without a trace.
    if (accept("DESC")) {
      c.descending = true;
    } else {
      accept("ASC");
    }
    s->indexColumns.push_back(std::move(c));
  } while (acceptOp(","));
  expectOp(")");
  // Named here because these clauses would change the index or its rows. Left unread, INCLUDE or
  // WHERE would surface as a plain "expected a statement" error from the next call of statement.
  if (peek().is("INCLUDE")) unsupported(peek(), "INCLUDE columns");
  if (peek().is("WHERE")) unsupported(peek(), "filtered indexes");
  if (peek().is("WITH")) unsupported(peek(), "index options (WITH)");
  skipFilegroup();
  return s;
}

// The name goes into table and the query into select. The column list and options are tested
// before AS, where they would stand, and WITH CHECK OPTION after the query.
StatementPtr Parser::createView(std::size_t pos) {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::CreateView;
  s->pos = pos;
  s->table = multipartName("a view name");
  if (peek().isOp("(")) unsupported(peek(), "a column list of a view");
  if (peek().is("WITH")) unsupported(peek(), "view options (WITH)");
  expect("AS");
  s->select = select();
  if (peek().is("WITH")) unsupported(peek(), "WITH CHECK OPTION");
  return s;
}

// The dropped objects go into names, even when there is just one; table stays empty. IF EXISTS
// covers the whole list.
StatementPtr Parser::dropStatement() {
  const std::size_t pos = take().pos;  // DROP
  auto s = std::make_unique<Statement>();
  s->pos = pos;
  if (peek().is("TABLE") || peek().is("VIEW")) {
    const bool view = take().is("VIEW");
    s->kind = view ? StatementKind::DropView : StatementKind::DropTable;
    if (peek().is("IF") && peek(1).is("EXISTS")) {
      take();
      take();
      s->ifExists = true;
    }
    do {
      s->names.push_back(multipartName(view ? "a view name" : "a table name"));
    } while (acceptOp(","));
    return s;
  }
  if (accept("INDEX")) {
    s->kind = StatementKind::DropIndex;
    if (peek().is("IF") && peek(1).is("EXISTS")) {
      take();
      take();
      s->ifExists = true;
    }
    do {
      // Both spellings end in the same form, with the index as the last part: "DROP INDEX ix ON
      // dbo.t" and "DROP INDEX dbo.t.ix" both give {"dbo", "t", "ix"}. With ON the index must be a
      // single part, and without ON at least two parts are needed, or the table would be unknown.
      Name spec = multipartName("an index name");
      if (accept("ON")) {
        // DROP INDEX ix ON t
        if (spec.size() != 1) fail(peek(), "an index name");
        Name table = multipartName("a table name");
        table.push_back(spec[0]);
        spec = std::move(table);
      } else if (spec.size() < 2) {
        fail(peek(), "'ON' and a table name, or the index named as table.index");
      }
      s->names.push_back(std::move(spec));
    } while (acceptOp(","));
    return s;
  }
  if (peek().kind == TokenKind::Word) unsupported(peek(), "DROP " + upperAscii(peek().text));
  fail(peek(), "TABLE, INDEX or VIEW");
}

// Each statement carries one action, stored in alter, which tells the reader of the tree which of
// the other fields are filled.
StatementPtr Parser::alterStatement() {
  const std::size_t pos = take().pos;  // ALTER
  if (!peek().is("TABLE")) {
    if (peek().kind == TokenKind::Word) unsupported(peek(), "ALTER " + upperAscii(peek().text));
    fail(peek(), "TABLE");
  }
  take();
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::AlterTable;
  s->pos = pos;
  s->table = multipartName("a table name");
  if (peek().is("WITH") || peek().is("CHECK") || peek().is("NOCHECK")) {
    unsupported(peek(), "ALTER TABLE ... " + upperAscii(peek().text));
  }
  if (accept("ADD")) {
    const Token& t = peek();
    if (t.is("CONSTRAINT")) {
      take();
      s->alter = AlterAction::AddConstraint;
      std::string name = namePart("a constraint name");
      // The name is stored twice, here and in the constraint itself. A constraint added without a
      // name leaves both empty.
      s->constraint = name;
      s->constraints.push_back(tableConstraint(std::move(name)));
      return s;
    }
    if (t.is("PRIMARY") || t.is("UNIQUE") || t.is("FOREIGN") || t.is("CHECK")) {
      s->alter = AlterAction::AddConstraint;
      s->constraints.push_back(tableConstraint({}));
      return s;
    }
    s->alter = AlterAction::AddColumns;
    // Several columns may be added at once, but a constraint cannot be mixed in: columnDefinition
    // needs a name first, and CONSTRAINT is a reserved word.
    do {
      s->columnDefs.push_back(columnDefinition());
    } while (acceptOp(","));
    return s;
  }
  if (accept("DROP")) {
    if (accept("COLUMN")) {
      s->alter = AlterAction::DropColumn;
      // The constraint field holds the column's name in this case; only alter tells the two uses
      // apart.
      s->constraint = namePart("a column name");
      if (peek().isOp(",")) unsupported(peek(), "dropping several columns at once");
      return s;
    }
    // The word is optional, so "DROP CK_A" drops a constraint. COLUMN therefore has to be tested
    // before this point.
    accept("CONSTRAINT");
    if (peek().is("IF")) unsupported(peek(), "DROP CONSTRAINT IF EXISTS");
    s->alter = AlterAction::DropConstraint;
    s->constraint = namePart("a constraint name");
    if (peek().isOp(",")) unsupported(peek(), "dropping several constraints at once");
    return s;
  }
  if (peek().is("ALTER")) unsupported(peek(), "ALTER TABLE ... ALTER COLUMN");
  if (peek().kind == TokenKind::Word) unsupported(peek(), "ALTER TABLE ... " + upperAscii(peek().text));
  fail(peek(), "ADD or DROP");
}

}  // namespace travex::host::sql
