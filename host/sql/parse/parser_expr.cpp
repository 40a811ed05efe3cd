// Expressions, queries and table sources.
#include <cctype>
#include <string>

#include "host/sql/parse/parser.hpp"
#include "host/sql/parse/parser_impl.hpp"

namespace travex::host::sql {
namespace {

// Gives a node its kind and the byte offset that later messages point to; the other fields keep
// their defaults until the caller fills them. The expression nodes of this parser all start here.
ExprPtr makeExpr(ExprKind kind, std::size_t pos) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->pos = pos;
  return e;
}

// Puts the left operand in args[0] and the right one in args[1], which matters for operators such
// as "-" and "/". ExprKind::Binary_ is the operator node; ExprKind::Binary is a 0x... literal.
ExprPtr binary(std::string op, ExprPtr l, ExprPtr r, std::size_t pos) {
  auto e = makeExpr(ExprKind::Binary_, pos);
  e->text = std::move(op);
  e->args.push_back(std::move(l));
  e->args.push_back(std::move(r));
  return e;
}

// Decides two things: whether "name (" opens hints or function arguments in tablePrimary(), and
// which words tableHints() accepts. Token::is() matches bare words only, so a quoted [NOLOCK] is
// no hint.
bool isHint(const Token& t) {
  static const char* const kHints[] = {"NOLOCK",        "READUNCOMMITTED", "UPDLOCK",          "ROWLOCK",
                                       "PAGLOCK",       "TABLOCK",         "TABLOCKX",         "HOLDLOCK",
                                       "READCOMMITTED", "REPEATABLEREAD",  "SERIALIZABLE",     "READPAST",
                                       "XLOCK",         "NOWAIT",          "NOEXPAND",         "FORCESEEK",
                                       "FORCESCAN",     "INDEX",           "READCOMMITTEDLOCK"};
  for (const char* h : kHints) {
    if (t.is(h)) return true;
  }
  return false;
}

}  // namespace

// Entry to the loosest binding level; each method below reads its operands from the next tighter
// one. Parentheses, arguments and list items come back through here, so nesting is counted by
// Depth, whose destructor lowers the count even when an error unwinds.
ExprPtr Parser::expression() {
  Depth depth(*this);
  return orExpr();
}

ExprPtr Parser::orExpr() {
  ExprPtr left = andExpr();
  while (peek().is("OR")) {
    // The operator is taken in a statement of its own because the order in which call arguments
    // are evaluated is unspecified, and andExpr() must start after it.
    const std::size_t pos = take().pos;
    left = binary("OR", std::move(left), andExpr(), pos);
  }
  return left;
}

ExprPtr Parser::andExpr() {
  ExprPtr left = notExpr();
  while (peek().is("AND")) {
    const std::size_t pos = take().pos;
    // Folding into left makes the chain left-associative: a AND b AND c becomes ((a AND b) AND c).
    left = binary("AND", std::move(left), notExpr(), pos);
  }
  return left;
}

// NOT binds looser than a comparison and tighter than AND: NOT a = 1 AND b = 2 is (NOT (a = 1))
// AND (b = 2). It recurses without passing through expression(), so a run of NOTs needs its own
// depth guard.
ExprPtr Parser::notExpr() {
  if (peek().is("NOT")) {
    Depth depth(*this);
    const std::size_t pos = take().pos;
    auto e = makeExpr(ExprKind::Unary, pos);
    e->text = "NOT";
    e->args.push_back(notExpr());
    return e;
  }
  return predicate();
}

// Reads at most one comparison or test after the left operand. Comparisons do not chain: in a = b
// = c the second "=" is left to the caller.
ExprPtr Parser::predicate() {
  const Token& first = peek();
  if (first.is("EXISTS")) {
    const std::size_t pos = take().pos;
    expectOp("(");
    auto e = makeExpr(ExprKind::Exists, pos);
    e->select = select();
    expectOp(")");
    return e;
  }
  ExprPtr left = additive();
  // A reference into the token vector; take() only moves pos_, so t keeps naming the same token
  // afterwards.
  const Token& t = peek();
  static const char* const kComparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
  for (const char* op : kComparisons) {
    if (t.isOp(op)) {
      const std::size_t pos = take().pos;
      // Tested before additive() so that the message names the construct instead of a failed
      // operand.
      if (peek().is("ALL") || peek().is("ANY") || peek().is("SOME")) unsupported(peek(), "ALL/ANY/SOME");
      return binary(op, std::move(left), additive(), pos);
    }
  }
  if (t.is("IS")) {
    const std::size_t pos = take().pos;
    auto e = makeExpr(ExprKind::IsNull, pos);
    e->negated = accept("NOT");
    expect("NULL");
    e->args.push_back(std::move(left));
    return e;
  }
  bool negated = false;
  // NOT is taken only when the word after it shows that it belongs to this predicate; any other
  // NOT stays for the caller.
  if (t.is("NOT") && (peek(1).is("LIKE") || peek(1).is("IN") || peek(1).is("BETWEEN"))) {
    take();
    negated = true;
  }
  // Read again, since the NOT may have been taken and t would still name it.
  const Token& op = peek();
  if (op.is("LIKE")) {
    const std::size_t pos = take().pos;
    auto e = makeExpr(ExprKind::Like, pos);
    e->negated = negated;
    e->args.push_back(std::move(left));
    e->args.push_back(additive());
    // A third argument is present only with ESCAPE, so the size of args tells the two forms apart.
    if (accept("ESCAPE")) e->args.push_back(additive());
    return e;
  }
  if (op.is("IN")) {
    const std::size_t pos = take().pos;
    expectOp("(");
    // One token after "(" separates a subquery from a list. The list needs at least one item: IN
    // () fails in expression(), which finds ")" where an operand must start.
    if (peek().is("SELECT")) {
      auto e = makeExpr(ExprKind::InSelect, pos);
      e->negated = negated;
      e->args.push_back(std::move(left));
      e->select = select();
      expectOp(")");
      return e;
    }
    auto e = makeExpr(ExprKind::InList, pos);
    e->negated = negated;
    e->args.push_back(std::move(left));
    do {
      e->args.push_back(expression());
    } while (acceptOp(","));
    expectOp(")");
    return e;
  }
  if (op.is("BETWEEN")) {
    const std::size_t pos = take().pos;
    auto e = makeExpr(ExprKind::Between, pos);
    e->negated = negated;
    e->args.push_back(std::move(left));
    // The bounds are read with additive(), which stops at AND. In x BETWEEN 1 AND 5 AND y = 2 the
    // args become x, 1, 5, and the second AND goes to andExpr().
    e->args.push_back(additive());
    expect("AND");
    e->args.push_back(additive());
    return e;
  }
  return left;
}

// The bitwise operators share one level with "+" and "-", and all group to the left: 1 - 2 - 3 is
// ((1 - 2) - 3), while 1 + 2 * 3 keeps the product as the right operand.
ExprPtr Parser::additive() {
  ExprPtr left = multiplicative();
  while (true) {
    const Token& t = peek();
    if (t.isOp("+") || t.isOp("-") || t.isOp("&") || t.isOp("|") || t.isOp("^")) {
      const std::string op = t.text;
      const std::size_t pos = take().pos;
      left = binary(op, std::move(left), multiplicative(), pos);
    } else {
      return left;
    }
  }
}

ExprPtr Parser::multiplicative() {
  ExprPtr left = unary();
  while (true) {
    const Token& t = peek();
    if (t.isOp("*") || t.isOp("/") || t.isOp("%")) {
      const std::string op = t.text;
      const std::size_t pos = take().pos;
      left = binary(op, std::move(left), unary(), pos);
    } else {
      return left;
    }
  }
}

// Runs only where an operand is due, so in a -5 the minus has already been taken by additive() as
// a subtraction. A sign before anything but a number becomes a Unary node: - -5 is Unary "-" over
// the Number "-5".
ExprPtr Parser::unary() {
  const Token& t = peek();
  if (t.isOp("-") || t.isOp("+") || t.isOp("~")) {
    Depth depth(*this);
    const std::string op = t.text;
    const std::size_t pos = take().pos;
    // A signed number is one literal, so that "-5" is an argument value.
    if (op != "~" && peek().kind == TokenKind::Number) {
      auto e = makeExpr(ExprKind::Number, pos);
      // A plus sign is dropped: +5 gives the text "5".
      e->text = (op == "-" ? "-" : "") + take().text;
      return e;
    }
    auto e = makeExpr(ExprKind::Unary, pos);
    e->text = op;
    e->args.push_back(unary());
    return e;
  }
  ExprPtr e = primary();
  // Wraps the operand just read, so COLLATE binds tighter than every operator: in a + b COLLATE c
  // only b is wrapped.
  while (peek().is("COLLATE")) {
    const std::size_t pos = take().pos;
    auto c = makeExpr(ExprKind::Collate, pos);
    c->text = namePart("a collation name");
    c->args.push_back(std::move(e));
    e = std::move(c);
  }
  return e;
}

// Reads one operand: literals by token kind, then parentheses, then words with a syntax of their
// own, and last a plain name, which the following token turns into a star, a call or a column.
ExprPtr Parser::primary() {
  const Token& t = peek();
  const std::size_t pos = t.pos;
  switch (t.kind) {
    case TokenKind::Number: {
      auto e = makeExpr(ExprKind::Number, pos);
      e->text = take().text;
      return e;
    }
    case TokenKind::String: {
      auto e = makeExpr(ExprKind::String, pos);
      e->unicode = t.unicode;
      e->text = take().text;
      return e;
    }
    case TokenKind::Binary: {
      auto e = makeExpr(ExprKind::Binary, pos);
      e->text = take().text;
      return e;
    }
    case TokenKind::Variable: {
      auto e = makeExpr(ExprKind::Variable, pos);
      e->text = take().text;
      return e;
    }
    case TokenKind::End:
      fail(t, "an expression");
    default:
      break;
  }
  if (t.isOp("(")) {
    take();
    if (peek().is("SELECT")) {
      auto e = makeExpr(ExprKind::Subquery, pos);
      e->select = select();
      expectOp(")");
      return e;
    }
    // Parentheses leave no node; the shape of the tree carries the grouping. (1 + 2) * 3 is a "*"
    // node whose args[0] is the "+" node.
    ExprPtr inner = expression();
    expectOp(")");
    return inner;
  }
  if (t.isOp("{")) unsupported(t, "ODBC escape sequence in an expression");
  if (t.kind == TokenKind::Word) {
    if (t.is("NULL")) {
      take();
      return makeExpr(ExprKind::Null, pos);
    }
    if (t.is("CASE")) {
      take();
      return caseExpr(pos);
    }
    if (t.is("CAST")) {
      take();
      return castExpr(pos, false);
    }
    if (t.is("CONVERT")) {
      take();
      return castExpr(pos, true);
    }
    if (t.is("TRY_CAST") || t.is("TRY_CONVERT")) unsupported(t, upperAscii(t.text));
    if (t.is("CURRENT_TIMESTAMP")) {
      take();
      auto e = makeExpr(ExprKind::Function, pos);
      // Rewritten as a call of GETDATE without arguments, so that users of the tree meet one form
      // of the function.
      e->name = {"GETDATE"};
      return e;
    }
    // Tested ahead of isReserved(), so that these calls are read whether or not the word is
    // reserved. The "(" is required because LEFT and RIGHT also begin joins.
    if ((t.is("LEFT") || t.is("RIGHT") || t.is("COALESCE") || t.is("NULLIF")) && peek(1).isOp("(")) {
      Name name{take().text};
      return functionCall(std::move(name), pos);
    }
    // Reached when EXISTS stands where only an operand was looked for, as on the right of a
    // comparison. predicate() handles it in its first branch, so this does not loop.
    if (t.is("EXISTS")) return predicate();
    // Only bare words are tested; a quoted [order] passes as a name.
    if (isReserved(t.text)) fail(t, "an expression");
  }
  if (!t.isName()) fail(t, "an expression");
  Name name;
  name.push_back(take().text);
  while (peek().isOp(".")) {
    take();
    if (peek().isOp("*")) {
      take();
      // For t.* the name holds the qualifier, {t}; the bare * of a select list is made in
      // selectItem() with an empty name.
      auto e = makeExpr(ExprKind::Star, pos);
      e->name = std::move(name);
      return e;
    }
    const Token& part = peek();
    // After a dot any word will do, reserved or not, since only a name can follow there.
    if (part.kind != TokenKind::Word && part.kind != TokenKind::QuotedName) fail(part, "a name after '.'");
    name.push_back(take().text);
  }
  if (peek().isOp("(")) return functionCall(std::move(name), pos);
  auto e = makeExpr(ExprKind::Column, pos);
  e->name = std::move(name);
  return e;
}

// Expects the name to be taken and "(" to be next. An empty argument list returns early, because
// expression() would fail on ")".
ExprPtr Parser::functionCall(Name name, std::size_t pos) {
  Depth depth(*this);
  expectOp("(");
  auto e = makeExpr(ExprKind::Function, pos);
  e->name = std::move(name);
  if (acceptOp(")")) {
    if (peek().is("OVER")) unsupported(peek(), "window functions (OVER)");
    return e;
  }
  if (accept("DISTINCT")) {
    e->distinct = true;
  } else {
    accept("ALL");
  }
  // The star counts only when ")" follows directly, as in COUNT(*); it sets a flag and adds no
  // argument.
  if (peek().isOp("*") && peek(1).isOp(")")) {
    take();
    e->star = true;
  } else {
    do {
      e->args.push_back(expression());
    } while (acceptOp(","));
  }
  expectOp(")");
  if (peek().is("OVER")) unsupported(peek(), "window functions (OVER)");
  if (peek().is("WITHIN")) unsupported(peek(), "WITHIN GROUP");
  return e;
}

// Both forms give one node: the target in type and the value in args[0], though CONVERT writes the
// type first. CONVERT(VARCHAR(10), d, 120) has the args d and 120.
ExprPtr Parser::castExpr(std::size_t pos, bool convert) {
  auto e = makeExpr(ExprKind::Cast, pos);
  e->text = convert ? "CONVERT" : "CAST";
  expectOp("(");
  if (convert) {
    e->type = typeName();
    expectOp(",");
    e->args.push_back(expression());
    if (acceptOp(",")) e->args.push_back(expression());
  } else {
    e->args.push_back(expression());
    expect("AS");
    e->type = typeName();
  }
  expectOp(")");
  return e;
}

// All parts go into one flat list: the operand if any, WHEN/THEN pairs, then the ELSE value. CASE
// x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b'. The flags are needed to read it back: three
// args may be an operand and a pair, or a pair and an ELSE.
ExprPtr Parser::caseExpr(std::size_t pos) {
  Depth depth(*this);
  auto e = makeExpr(ExprKind::Case, pos);
  if (!peek().is("WHEN")) {
    e->hasOperand = true;
    e->args.push_back(expression());
  }
  // The loop below would accept no branch at all, so the first WHEN is demanded here.
  if (!peek().is("WHEN")) fail(peek(), "'WHEN'");
  while (accept("WHEN")) {
    e->args.push_back(expression());
    expect("THEN");
    e->args.push_back(expression());
  }
  if (accept("ELSE")) {
    e->hasElse = true;
    e->args.push_back(expression());
  }
  expect("END");
  return e;
}

// Keeps set operations as a flat list in source order: operators[i] stands between cores[i] and
// cores[i + 1], so there is always one core more than operators. ORDER BY is read after the last
// core and belongs to the whole query.
SelectPtr Parser::select() {
  Depth depth(*this);
  auto s = std::make_unique<Select>();
  s->pos = peek().pos;
  if (peek().isOp("(")) {
    // A parenthesised query as the first part of a union is read as a
    // derived table would be: its own query.
    unsupported(peek(), "a parenthesised query at the start of a statement");
  }
  s->cores.push_back(selectCore());
  while (true) {
    if (peek().is("UNION")) {
      take();
      s->operators.push_back(accept("ALL") ? "UNION ALL" : "UNION");
    } else if (peek().is("EXCEPT")) {
      take();
      s->operators.push_back("EXCEPT");
    } else if (peek().is("INTERSECT")) {
      take();
      s->operators.push_back("INTERSECT");
    } else {
      break;
    }
    if (!peek().is("SELECT")) fail(peek(), "SELECT");
    s->cores.push_back(selectCore());
  }
  if (peek().is("ORDER")) {
    take();
    expect("BY");
    do {
      OrderItem item;
      item.expr = expression();
      if (accept("DESC")) {
        item.descending = true;
      } else {
        accept("ASC");
      }
      s->orderBy.push_back(std::move(item));
    } while (acceptOp(","));
    if (peek().is("OFFSET")) unsupported(peek(), "OFFSET ... FETCH");
  }
  if (peek().is("FOR")) unsupported(peek(), "FOR XML/BROWSE");
  if (peek().is("OPTION")) unsupported(peek(), "OPTION");
  return s;
}

// Reads the clauses in their fixed order; one that is absent leaves its field at the default, so a
// null where or having means there was none.
SelectCore Parser::selectCore() {
  SelectCore core;
  core.pos = peek().pos;
  expect("SELECT");
  if (accept("DISTINCT")) {
    core.distinct = true;
  } else {
    accept("ALL");
  }
  if (peek().is("TOP")) {
    take();
    if (acceptOp("(")) {
      core.top = expression();
      expectOp(")");
    } else if (peek().kind == TokenKind::Number) {
      auto e = makeExpr(ExprKind::Number, peek().pos);
      e->text = take().text;
      core.top = std::move(e);
    } else {
      fail(peek(), "a number after TOP");
    }
    if (peek().is("PERCENT")) unsupported(peek(), "TOP ... PERCENT");
    if (peek().is("WITH")) unsupported(peek(), "TOP ... WITH TIES");
  }
  do {
    core.items.push_back(selectItem());
  } while (acceptOp(","));
  if (peek().is("INTO")) unsupported(peek(), "SELECT ... INTO");
  if (accept("FROM")) core.from = tableSources();
  if (accept("WHERE")) core.where = expression();
  if (peek().is("GROUP")) {
    take();
    expect("BY");
    if (peek().is("ALL")) unsupported(peek(), "GROUP BY ALL");
    do {
      core.groupBy.push_back(expression());
    } while (acceptOp(","));
    if (peek().is("WITH")) unsupported(peek(), "WITH ROLLUP/CUBE");
  }
  if (accept("HAVING")) core.having = expression();
  return core;
}

// Two tokens of lookahead settle the form before anything is taken, because an alias in front and
// a comparison start alike.
SelectItem Parser::selectItem() {
  SelectItem item;
  const Token& t = peek();
  if (t.isOp("*")) {
    item.expr = makeExpr(ExprKind::Star, take().pos);
    return item;
  }
  if (t.kind == TokenKind::Variable && peek(1).isOp("=")) unsupported(t, "variable assignment in SELECT");
  // alias = expression
  if ((t.kind == TokenKind::QuotedName || (t.kind == TokenKind::Word && !isReserved(t.text))) &&
      peek(1).isOp("=")) {
    // Without this branch, total = a + b would be parsed as a comparison. A qualified t.total = 1
    // has "." as its second token and does not come here.
    item.alias = take().text;
    item.hasAlias = true;
    take();  // =
    item.expr = expression();
    return item;
  }
  item.expr = expression();
  if (accept("AS")) {
    const Token& a = peek();
    // After AS even a reserved word serves as an alias; without AS only what atName() accepts, or
    // a string, does.
    if (a.kind == TokenKind::String || a.isName()) {
      item.alias = take().text;
      item.hasAlias = true;
    } else {
      fail(a, "a column alias");
    }
  } else if (atName() || peek().kind == TokenKind::String) {
    // Statements of a batch may follow each other without a separator, so a word that starts one
    // is left alone.
    if (!atStatementStart()) {
      item.alias = take().text;
      item.hasAlias = true;
    }
  }
  return item;
}

// Each comma-separated entry is a whole join tree: FROM a, b JOIN c ON ... gives two entries, a
// and the join of b with c.
std::vector<TableRefPtr> Parser::tableSources() {
  std::vector<TableRefPtr> out;
  do {
    out.push_back(tableSource());
  } while (acceptOp(","));
  return out;
}

// Builds a left-deep tree: a JOIN b ON ... LEFT JOIN c ON ... is a LEFT join whose left side is
// the INNER join of a and b.
TableRefPtr Parser::tableSource() {
  Depth depth(*this);
  TableRefPtr left = tablePrimary();
  while (true) {
    const Token& t = peek();
    std::string join;
    if (t.is("JOIN")) {
      // JOIN itself is not taken here; the expect("JOIN") below takes it for every kind of join.
      join = "INNER";
    } else if (t.is("INNER")) {
      take();
      join = "INNER";
    } else if (t.is("LEFT") || t.is("RIGHT") || t.is("FULL")) {
      join = upperAscii(take().text);
      accept("OUTER");
    } else if (t.is("CROSS")) {
      take();
      if (peek().is("APPLY")) unsupported(peek(), "CROSS APPLY");
      join = "CROSS";
    } else if (t.is("OUTER") && peek(1).is("APPLY")) {
      unsupported(t, "OUTER APPLY");
    } else {
      return left;
    }
    if (peek().is("HASH") || peek().is("LOOP") || peek().is("MERGE") || peek().is("REMOTE")) {
      unsupported(peek(), "join hints");
    }
    const std::size_t pos = peek().pos;
    expect("JOIN");
    auto j = std::make_unique<TableRef>();
    j->kind = TableKind::Join;
    j->pos = pos;
    j->join = join;
    j->left = std::move(left);
    // tablePrimary() rather than tableSource(), so that a following JOIN applies to the tree built
    // so far. A join on the right side needs parentheses.
    j->right = tablePrimary();
    // A cross join takes no ON, and its condition stays null.
    if (join != "CROSS") {
      expect("ON");
      j->on = expression();
    }
    left = std::move(j);
  }
}

// Reads one table, derived table, table function or parenthesised join, together with its alias
// and hints.
TableRefPtr Parser::tablePrimary() {
  auto ref = std::make_unique<TableRef>();
  const Token& t = peek();
  ref->pos = t.pos;
  if (t.isOp("(")) {
    take();
    if (peek().is("SELECT")) {
      ref->kind = TableKind::Derived;
      ref->select = select();
      expectOp(")");
      ref->alias = optionalAlias();
      if (ref->alias.empty()) fail(peek(), "an alias for the derived table");
      if (peek().isOp("(")) unsupported(peek(), "column aliases of a derived table");
      return ref;
    }
    // A parenthesised join returns its own tree, and the ref made above is dropped.
    TableRefPtr inner = tableSource();
    expectOp(")");
    return inner;
  }
  if (t.is("OPENQUERY") || t.is("OPENROWSET") || t.is("OPENXML") || t.is("OPENDATASOURCE")) {
    unsupported(t, upperAscii(t.text));
  }
  if (t.kind == TokenKind::Variable) unsupported(t, "table variables");
  ref->name = multipartName("a table name");
  // Orders (NOLOCK) and dbo.f(1) look the same up to the "("; the token after it decides.
  if (peek().isOp("(") && !isHint(peek(1))) {
    ref->kind = TableKind::Function;
    take();
    if (!peek().isOp(")")) {
      do {
        ref->args.push_back(expression());
      } while (acceptOp(","));
    }
    expectOp(")");
  }
  // Hints may stand before the alias, T (NOLOCK) t, or after it, T t WITH (NOLOCK), hence the
  // second test below.
  if (peek().isOp("(")) tableHints();
  ref->alias = optionalAlias();
  if (peek().is("WITH") || peek().isOp("(")) tableHints();
  if (peek().is("TABLESAMPLE")) unsupported(peek(), "TABLESAMPLE");
  if (peek().is("PIVOT") || peek().is("UNPIVOT")) unsupported(peek(), upperAscii(peek().text));
  return ref;
}

// Checks the hints and drops them; nothing reaches the tree. Unknown ones still raise an error.
void Parser::tableHints() {
  // WITH (NOLOCK, ...) or the old form (NOLOCK): locking hints mean nothing
  // to an embedded engine that locks the whole file.
  if (peek().is("WITH")) {
    // Nothing has been taken yet, so a WITH that opens no hint list stays for the caller.
    if (!peek(1).isOp("(")) return;
    take();
  }
  expectOp("(");
  do {
    const Token& h = peek();
    if (!isHint(h)) {
      if (h.kind == TokenKind::Word) unsupported(h, "table hint " + upperAscii(h.text));
      fail(h, "a table hint");
    }
    take();
    // h still names the hint after take(). INDEX alone carries a value, written INDEX = name or
    // INDEX(...).
    if (h.is("INDEX")) {
      if (acceptOp("=")) {
        take();
      } else {
        expectOp("(");
        int level = 1;
        // level starts at 1 for the "(" just taken, and the ")" that brings it to 0 is taken too.
        // The End test is needed because take() never moves past the last token, and an unclosed
        // list would loop forever.
        while (level > 0 && peek().kind != TokenKind::End) {
          if (peek().isOp("(")) ++level;
          if (peek().isOp(")")) --level;
          take();
        }
      }
    }
  } while (acceptOp(","));
  expectOp(")");
}

// An empty result means no alias. After AS a name is required; without it, a word that starts a
// new statement is not taken as one.
std::string Parser::optionalAlias() {
  if (accept("AS")) return namePart("an alias");
  if (atName() && !atStatementStart()) return take().text;
  return {};
}

}  // namespace travex::host::sql
