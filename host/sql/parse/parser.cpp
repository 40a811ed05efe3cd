// Statements of a batch: DML, control of flow, calls, SET and transactions.
#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/parse/parser.hpp"
#include "host/sql/parse/parser_impl.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

// Splits the text of a batch into tokens and builds one Statement tree per statement. parseBatch
// starts a Parser, batch loops over the text, and statement looks at the first token and hands
// over to the reader for that kind of statement. The readers share one token cursor: peek looks
// ahead, take and accept move on, so a reader must consume its tokens in the order they are
// written. An error leaves through fail or unsupported as a thrown ParseError, which parseBatch
// turns into a status, so the readers carry no error results. The constant here is the deepest
// nesting that Depth lets through.
constexpr int kMaxDepth = 200;

}  // namespace

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The set is built once, on the first call. Its entries must be upper case, because the word is
// raised to upper case before the lookup. Statement keywords have to stay in it: batch tests
// atName before it calls statement, so without "SELECT" here a leading SELECT would be read as the
// name of a procedure.
bool isReserved(std::string_view word) {
  static const std::unordered_set<std::string> kReserved = {
      "ADD",
      "ALL",
      "ALTER",
      "AND",
      "ANY",
      "AS",
      "ASC",
      "AUTHORIZATION",
      "BACKUP",
      "BEGIN",
      "BETWEEN",
      "BREAK",
      "BROWSE",
      "BULK",
      "BY",
      "CALL",
      "CASCADE",
      "CASE",
      "CHECK",
      "CHECKPOINT",
      "CLOSE",
      "CLUSTERED",
      "COALESCE",
      "COLLATE",
      "COLUMN",
      "COMMIT",
      "COMPUTE",
      "CONSTRAINT",
      "CONTAINS",
      "CONTINUE",
      "CONVERT",
      "CREATE",
      "CROSS",
      "CURRENT",
      "CURRENT_DATE",
      "CURRENT_TIME",
      "CURRENT_TIMESTAMP",
      "CURRENT_USER",
      "CURSOR",
      "DATABASE",
      "DBCC",
      "DEALLOCATE",
      "DECLARE",
      "DEFAULT",
      "DELETE",
      "DENY",
      "DESC",
      "DISTINCT",
      "DISTRIBUTED",
      "DOUBLE",
      "DROP",
      "ELSE",
      "END",
      "ESCAPE",
      "EXCEPT",
      "EXEC",
      "EXECUTE",
      "EXISTS",
      "EXIT",
      "EXTERNAL",
      "FETCH",
      "FOR",
      "FOREIGN",
      "FROM",
      "FULL",
      "FUNCTION",
      "GOTO",
      "GRANT",
      "GROUP",
      "HAVING",
      "HOLDLOCK",
      "IDENTITY",
      "IF",
      "IN",
      "INDEX",
      "INNER",
      "INSERT",
      "INTERSECT",
      "INTO",
      "IS",
      "JOIN",
      "KEY",
      "KILL",
      "LEFT",
      "LIKE",
      "MERGE",
      "NATIONAL",
      "NOCHECK",
      "NONCLUSTERED",
      "NOT",
      "NULL",
      "NULLIF",
      "OF",
      "OFF",
      "ON",
      "OPEN",
      "OPTION",
      "OR",
      "ORDER",
      "OUTER",
      "OVER",
      "PERCENT",
      "PIVOT",
      "PRIMARY",
      "PRINT",
      "PROC",
      "PROCEDURE",
      "RAISERROR",
      "REFERENCES",
      "RETURN",
      "REVOKE",
      "RIGHT",
      "ROLLBACK",
      "SAVE",
      "SELECT",
      "SET",
      "SOME",
      "TABLE",
      "THEN",
      "TO",
      "TOP",
      "TRAN",
      "TRANSACTION",
      "TRIGGER",
      "TRUNCATE",
      "TRY_CONVERT",
      "UNION",
      "UNIQUE",
      "UNPIVOT",
      "UPDATE",
      "USE",
      "VALUES",
      "VIEW",
      "WAITFOR",
      "WHEN",
      "WHERE",
      "WHILE",
      "WITH",
  };
  return kReserved.count(upperAscii(word)) > 0;
}

// Gives either the whole list of statements or the first error, never a part of the list. A
// tokenizer error returns before a Parser exists; an error thrown at any depth of the readers is
// caught below and its status returned.
Result<std::vector<StatementPtr>> parseBatch(std::string_view text) {
  auto tokens = tokenize(text);
  if (!tokens) return tokens.status();
  Parser parser(text, std::move(*tokens));
  try {
    return parser.batch();
  } catch (const ParseError& e) {
    return e.status;
  }
}

// Counts one level for each nested reader that holds a Depth. With the limit at 200, level 200
// still passes and level 201 throws, so deeply nested IF or BEGIN blocks end in an error text and
// not in an exhausted call stack.
Parser::Depth::Depth(Parser& p) : parser(p) {
  if (++parser.depth_ > kMaxDepth) {
    throw ParseError{serverError(kSyntaxError, "The statement is nested too deeply (position " +
                                                   std::to_string(characterPosition(p.text_, p.peek().pos)) +
                                                   ").")};
  }
}

// Throws, so callers may rely on not getting control back. The end of the text has no token to
// show and gets its own wording. Otherwise the quotes or brackets are put back around the token's
// text, so that 'abc' and [abc] can be told apart in the message, and the result is cut to 40
// characters.
void Parser::fail(const Token& at, const std::string& expected) const {
  std::string near;
  if (at.kind == TokenKind::End) {
    near = "Incorrect syntax near the end of the statement";
  } else {
    std::string shown = at.kind == TokenKind::String       ? "'" + at.text + "'"
                        : at.kind == TokenKind::QuotedName ? "[" + at.text + "]"
                                                           : at.text;
    near = "Incorrect syntax near '" + text::left(shown, 40) + "'";
  }
  throw ParseError{serverError(kSyntaxError, near + ": expected " + expected + " (position " +
                                                 std::to_string(characterPosition(text_, at.pos)) + ").")};
}

void Parser::unsupported(const Token& at, const std::string& what) const { unsupported(at.pos, what); }

// For constructs that are recognised but refused, as opposed to fail, which is for text that does
// not fit the grammar. This form serves callers that hold an offset and no token.
void Parser::unsupported(std::size_t pos, const std::string& what) const {
  throw ParseError{serverError(kUnsupported, "Unsupported construct: " + what + " (position " +
                                                 std::to_string(characterPosition(text_, pos)) + ").")};
}

// For words the grammar demands: consumes the keyword or throws at the token found in its place.
// Optional words go through accept, whose result may be ignored.
void Parser::expect(std::string_view keyword) {
  if (!accept(keyword)) fail(peek(), "'" + upperAscii(keyword) + "'");
}

void Parser::expectOp(std::string_view op) {
  if (!acceptOp(op)) fail(peek(), "'" + std::string(op) + "'");
}

// A quoted name passes whatever it spells, so [ORDER] is a name while a bare ORDER is not.
bool Parser::atName() const {
  const Token& t = peek();
  return t.kind == TokenKind::QuotedName || (t.kind == TokenKind::Word && !isReserved(t.text));
}

std::string Parser::namePart(const std::string& expected) {
  if (!atName()) fail(peek(), expected);
  return take().text;
}

// Reads one or more parts joined by dots and throws if a dot is not followed by a part. Only the
// first part is held to the reserved words; after a dot any word is taken, so dbo.KEY reads as
// {"dbo", "KEY"}.
Name Parser::multipartName(const std::string& expected) {
  Name name;
  name.push_back(namePart(expected));
  while (peek().isOp(".")) {
    take();
    // "db..table" leaves the owner out.
    while (peek().isOp(".")) {
      take();
      // Each extra dot stands for one empty part, which keeps the remaining parts at their places:
      // db..table becomes {"db", "", "table"}.
      name.emplace_back();
    }
    const Token& t = peek();
    if (t.kind == TokenKind::QuotedName || t.kind == TokenKind::Word) {
      name.push_back(take().text);
    } else {
      fail(t, expected);
    }
  }
  return name;
}

// Tells a reader with an open end, such as the arguments of EXEC, that the next token belongs to
// something else. The list is wider than what statement can read. Words like DECLARE are in it so
// that they are refused by name, and ELSE and END so that a call inside IF or BEGIN stops before
// them.
bool Parser::atStatementStart() const {
  const Token& t = peek();
  if (t.kind != TokenKind::Word) return t.isOp(";") || t.isOp("{");
  static const char* const kStarts[] = {"SELECT", "INSERT", "UPDATE",   "DELETE",    "CREATE",  "DROP",
                                        "ALTER",  "IF",     "SET",      "CALL",      "EXEC",    "EXECUTE",
                                        "BEGIN",  "COMMIT", "ROLLBACK", "TRUNCATE",  "DECLARE", "WITH",
                                        "PRINT",  "WHILE",  "RETURN",   "ELSE",      "END",     "USE",
                                        "GOTO",   "MERGE",  "SAVE",     "RAISERROR", "GRANT",   "REVOKE"};
  return std::any_of(std::begin(kStarts), std::end(kStarts), [&](const char* k) { return t.is(k); });
}

std::vector<StatementPtr> Parser::batch() {
  std::vector<StatementPtr> out;
  while (true) {
    // Separators are optional and may repeat, so empty statements leave nothing in the result.
    while (acceptOp(";")) {
    }
    if (peek().kind == TokenKind::End) break;
    // Tested before statement, which has no branch for a bare name. It holds only while the result
    // is empty; a bare name later in the batch fails with "expected a statement". A misspelled
    // first keyword also lands here, as it is not a reserved word.
    if (out.empty() && atName()) {
      // As on the server, the first statement of a batch may name a
      // procedure without EXEC: "sp_pkeys 'KONTRAHENT'".
      const std::size_t start = peek().pos;
      StatementPtr call = execArguments(start);
      out.push_back(std::move(call));
      continue;
    }
    out.push_back(statement());
  }
  return out;
}

// Picks the reader by the first token without consuming it, so each reader takes its own keyword.
// IF and BEGIN blocks call back into this method for their inner statements, which is why the
// depth is counted here.
StatementPtr Parser::statement() {
  Depth depth(*this);
  const Token& t = peek();
  const std::size_t start = t.pos;
  StatementPtr s;
  if (t.is("SELECT") || t.isOp("(")) {
    s = std::make_unique<Statement>();
    s->kind = StatementKind::Select;
    s->pos = start;
    s->select = select();
  } else if (t.is("INSERT")) {
    s = insertStatement();
  } else if (t.is("UPDATE")) {
    s = updateStatement();
  } else if (t.is("DELETE")) {
    s = deleteStatement();
  } else if (t.is("CREATE")) {
    s = createStatement();
  } else if (t.is("DROP")) {
    s = dropStatement();
  } else if (t.is("ALTER")) {
    s = alterStatement();
  } else if (t.is("TRUNCATE")) {
    take();
    expect("TABLE");
    s = std::make_unique<Statement>();
    s->kind = StatementKind::Truncate;
    s->table = multipartName("a table name");
  } else if (t.is("IF")) {
    s = ifStatement();
  } else if (t.is("BEGIN")) {
    s = beginStatement();
  } else if (t.is("COMMIT")) {
    s = transactionEnd(StatementKind::Commit);
  } else if (t.is("ROLLBACK")) {
    s = transactionEnd(StatementKind::Rollback);
  } else if (t.is("SET")) {
    s = setStatement();
  } else if (t.is("CALL")) {
    s = callStatement(false);
  } else if (t.isOp("{")) {
    s = callStatement(true);
  } else if (t.is("EXEC") || t.is("EXECUTE")) {
    // What is left of the statement words here has no reader, for example DECLARE or MERGE, and is
    // refused by name. ELSE and END are kept out because they only continue or close something: on
    // their own they are a syntax error.
    s = execStatement();
  } else if (t.kind == TokenKind::Word && atStatementStart() && !t.is("ELSE") && !t.is("END")) {
    unsupported(t, upperAscii(t.text));
  } else {
    fail(t, "a statement");
  }
  // Set here for all kinds, over anything the reader stored. The end is the start of the next
  // token, so blanks before that token count as part of the statement: in "SELECT 1  SELECT 2" the
  // first one runs from 0 to 10.
  s->pos = start;
  s->end = peek().pos;
  return s;
}

StatementPtr Parser::insertStatement() {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::Insert;
  take();  // INSERT
  if (peek().is("TOP")) unsupported(peek(), "INSERT TOP");
  accept("INTO");
  s->table = multipartName("a table name");
  if (peek().is("WITH")) tableHints();
  // A parenthesis may open the column list or a query in parentheses; the token after it decides.
  // With (SELECT the columns stay empty and the query is read further down.
  if (peek().isOp("(") && !peek(1).is("SELECT")) {
    s->columns = columnList();
  }
  if (peek().is("OUTPUT")) unsupported(peek(), "OUTPUT");
  if (accept("VALUES")) {
    do {
      expectOp("(");
      std::vector<ExprPtr> row;
      // An empty pair of parentheses is let through and gives a row without values. The number of
      // values is not compared with the column list or with the other rows here.
      if (!peek().isOp(")")) {
        do {
          if (peek().is("DEFAULT")) unsupported(peek(), "DEFAULT in VALUES");
          row.push_back(expression());
        } while (acceptOp(","));
      }
      expectOp(")");
      s->rows.push_back(std::move(row));
    } while (acceptOp(","));
  } else if (peek().is("SELECT") || peek().isOp("(")) {
    s->select = select();
  } else if (peek().is("DEFAULT")) {
    take();
    expect("VALUES");
    s->defaultValues = true;
  } else if (peek().is("EXEC") || peek().is("EXECUTE")) {
    unsupported(peek(), "INSERT ... EXEC");
  } else {
    fail(peek(), "VALUES or SELECT");
  }
  return s;
}

StatementPtr Parser::updateStatement() {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::Update;
  take();  // UPDATE
  if (peek().is("TOP")) unsupported(peek(), "UPDATE TOP");
  s->table = multipartName("a table name");
  if (peek().is("WITH")) tableHints();
  expect("SET");
  // At least one assignment is required. The column may carry a qualifier, so its name is kept in
  // parts.
  do {
    Assignment a;
    a.pos = peek().pos;
    if (peek().kind == TokenKind::Variable) unsupported(peek(), "variable assignment");
    a.column = multipartName("a column name");
    expectOp("=");
    a.value = expression();
    s->assignments.push_back(std::move(a));
  } while (acceptOp(","));
  fromAndWhere(*s);
  return s;
}

// The shared tail of UPDATE and DELETE. FROM and WHERE are both optional, and without WHERE the
// condition stays null. The order of the checks follows the order of the clauses in the text.
void Parser::fromAndWhere(Statement& s) {
  if (peek().is("OUTPUT")) unsupported(peek(), "OUTPUT");
  if (accept("FROM")) s.from = tableSources();
  if (accept("WHERE")) {
    if (peek().is("CURRENT")) unsupported(peek(), "WHERE CURRENT OF");
    s.where = expression();
  }
  if (peek().is("OPTION")) unsupported(peek(), "OPTION");
}

StatementPtr Parser::deleteStatement() {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::Delete;
  take();  // DELETE
  if (peek().is("TOP")) unsupported(peek(), "DELETE TOP");
  // This FROM only introduces the target. In "DELETE FROM a FROM b" the second one is left for
  // fromAndWhere, which reads it as the list of sources.
  accept("FROM");
  s->table = multipartName("a table name");
  if (peek().is("WITH")) tableHints();
  fromAndWhere(*s);
  return s;
}

StatementPtr Parser::ifStatement() {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::If;
  take();  // IF
  s->condition = expression();
  if (peek().kind == TokenKind::End) fail(peek(), "a statement after the IF condition");
  s->thenBranch = statement();
  // A separator may stand between the first branch and ELSE, so it has to be skipped before the
  // test. When no ELSE follows, the separators are simply gone, which batch does not mind. With
  // nested IFs the inner one looks for ELSE first and so gets it.
  while (acceptOp(";")) {
  }
  if (accept("ELSE")) s->elseBranch = statement();
  return s;
}

// BEGIN opens either a transaction or a block, and the next word decides. A block reads statements
// until its END, and running out of text names the position of the BEGIN that was left open.
StatementPtr Parser::beginStatement() {
  const Token& begin = take();  // BEGIN
  if (peek().is("TRAN") || peek().is("TRANSACTION")) {
    take();
    auto s = std::make_unique<Statement>();
    s->kind = StatementKind::Begin;
    // Read past and not stored; the node carries only its kind.
    if (atName() && !atStatementStart()) take();  // a transaction name
    return s;
  }
  if (peek().is("DISTRIBUTED")) unsupported(peek(), "BEGIN DISTRIBUTED TRANSACTION");
  if (peek().is("TRY") || peek().is("CATCH")) unsupported(peek(), "TRY ... CATCH");
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::Block;
  while (true) {
    while (acceptOp(";")) {
    }
    if (accept("END")) break;
    if (peek().kind == TokenKind::End)
      fail(peek(),
           "'END' closing the BEGIN at position " + std::to_string(characterPosition(text_, begin.pos)));
    s->body.push_back(statement());
  }
  return s;
}

// COMMIT and ROLLBACK share this form. A name is looked for only after TRAN, TRANSACTION or WORK,
// and it is not kept.
StatementPtr Parser::transactionEnd(StatementKind kind) {
  take();  // COMMIT / ROLLBACK
  auto s = std::make_unique<Statement>();
  s->kind = kind;
  if (accept("TRAN") || accept("TRANSACTION") || accept("WORK")) {
    if (atName() && !atStatementStart()) take();
  }
  return s;
}

// Reads exactly one option word and one value: SET NOCOUNT ON gives option "NOCOUNT" and value
// "ON". The option is raised to upper case for comparison, the value stays as written.
StatementPtr Parser::setStatement() {
  take();  // SET
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::SetOption;
  const Token& option = peek();
  if (option.kind == TokenKind::Variable) unsupported(option, "variable assignment");
  if (option.kind != TokenKind::Word) fail(option, "a SET option");
  s->option = upperAscii(take().text);
  const Token& value = peek();
  if (value.kind == TokenKind::Word || value.kind == TokenKind::String ||
      value.kind == TokenKind::QuotedName) {
    s->value = take().text;
  } else if (value.kind == TokenKind::Variable) {
    unsupported(value, "SET " + s->option + " from a variable");
  } else {
    fail(value, "a value for SET " + s->option);
  }
  return s;
}

// Reads CALL p(...) and, with odbcEscape, the same inside braces, where the closing brace is then
// required. "CALL p" and "CALL p()" both give an empty argument list.
StatementPtr Parser::callStatement(bool odbcEscape) {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::Call;
  if (odbcEscape) {
    take();  // {
    if (!peek().is("CALL")) fail(peek(), "'CALL'");
  }
  take();  // CALL
  s->procedure = multipartName("a procedure name");
  if (acceptOp("(")) {
    if (!peek().isOp(")")) {
      do {
        s->args.push_back(expression());
      } while (acceptOp(","));
    }
    expectOp(")");
  }
  if (odbcEscape) expectOp("}");
  return s;
}

StatementPtr Parser::execStatement() {
  const std::size_t start = take().pos;  // EXEC / EXECUTE
  if (peek().isOp("(")) unsupported(peek(), "EXEC of a dynamic statement");
  if (peek().kind == TokenKind::Variable) unsupported(peek(), "EXEC with a return variable");
  return execArguments(start);
}

// Serves EXEC and the bare procedure name that opens a batch. The start is the offset of EXEC in
// one case and of the name in the other. The bare call does not pass through statement, so
// position and end have to be set here.
StatementPtr Parser::execArguments(std::size_t start) {
  auto s = std::make_unique<Statement>();
  s->kind = StatementKind::Call;
  s->pos = start;
  s->procedure = multipartName("a procedure name");
  const Token& next = peek();
  // Arguments have no parentheses around them, so a call without any is recognised by what
  // follows: the end, a separator or a word that starts a statement. In "EXEC p SELECT 1" the
  // SELECT is left for the next statement.
  if (next.kind == TokenKind::End || next.isOp(";") || atStatementStart()) {
    s->end = peek().pos;
    return s;
  }
  do {
    // Has to be tested before expression is called, with a look one token ahead: "@a = 1" names a
    // parameter, while "@a" alone is a value.
    if (peek().kind == TokenKind::Variable && peek(1).isOp("="))
      unsupported(peek(), "named procedure arguments");
    if (peek().is("DEFAULT")) unsupported(peek(), "DEFAULT as a procedure argument");
    s->args.push_back(expression());
    if (peek().is("OUTPUT") || peek().is("OUT")) unsupported(peek(), "OUTPUT arguments");
  } while (acceptOp(","));
  s->end = peek().pos;
  return s;
}

}  // namespace travex::host::sql
