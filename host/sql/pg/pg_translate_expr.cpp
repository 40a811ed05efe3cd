/*
 * Translates a parsed T-SQL expression tree into PostgreSQL text. expr switches on the kind of a
 * node and calls itself for the children, handing names to column, operators to binary, and calls
 * and casts to function and cast. Each step returns a Val: the SQL text with its type and flags
 * for NULL, literal or column, which the caller reads to pick conversions. Equality, whether
 * written with an operator, in a CASE or in an IN list, goes through compare so that blanks,
 * collation and mixed types are treated alike. Scopes are chained through parent, which is how
 * subqueries see outer columns.
 */
#include "host/sql/pg/pg_builder.hpp"

namespace travex::host::sql::pgsql {

// Searches the innermost scope first and moves to the parent when nothing matched, so an inner
// source hides an outer column of the same name. The last two parts of the name count: dbo.t.c is
// looked up as t.c.
Val Builder::column(const Expr& e, const Scope& scope) {
  const Name& n = e.name;
  const std::string& col = n.back();
  for (const Scope* s = &scope; s != nullptr; s = s->parent) {
    const Source* found = nullptr;
    const Slot* slot = nullptr;
    for (const Source& src : s->sources) {
      if (n.size() >= 2) {
        const std::string& q = n[n.size() - 2];
        // A source with an alias answers to that alias; its table name works as a qualifier when
        // it has none.
        if (!sameName(q, src.alias) && !(src.alias.empty() && sameName(q, src.table))) continue;
      }
      for (const Slot& c : src.columns) {
        if (sameName(c.name, col)) {
          // A bare name is ambiguous within one scope, not across scopes: found starts empty for
          // each scope.
          if (found != nullptr && n.size() == 1) fail(209, "Ambiguous column name '" + col + "'.");
          found = &src;
          slot = &c;
        }
      }
      // The qualifier named this alias but the column is not in it. The search stops here instead
      // of going on to an outer scope that may use the same alias.
      if (n.size() >= 2 && found == nullptr && (sameName(n[n.size() - 2], src.alias))) {
        fail(kInvalidColumn, "Invalid column name '" + col + "'.");
      }
    }
    if (slot != nullptr) {
      Val v;
      // The qualifier follows the lookup above: the alias if there is one, since PostgreSQL hides
      // the table name behind it, otherwise the table.
      v.sql = bareColumns_
                  ? pgIdentifier(slot->name)
                  : (found->alias.empty() ? pgIdentifier(found->table) : pgIdentifier(found->alias)) + "." +
                        pgIdentifier(slot->name);
      v.type = slot->type;
      // compare reads this flag to choose the form that can use an index.
      v.column = true;
      return v;
    }
  }
  if (n.size() >= 2) fail(kUnbound, "The multi-part identifier \"" + written(n) + "\" could not be bound.");
  fail(kInvalidColumn, "Invalid column name '" + col + "'.");
}

// The order of the tests matters. The uniqueidentifier and date cases must come before the last
// text test, which would convert a text operand to a number.
std::string Builder::compare(const std::string& op, const Val& l, const Val& r) {
  std::string o = op == "!=" ? "<>" : op;
  // NULL compares unknown with anything (ANSI_NULLS), whatever the other
  // side's type: no conversion of a text to a number for it.
  if (l.null || r.null) return "CAST(NULL AS boolean)";
  // Equality is symmetric, so the column may be put first whichever side it was on. For c = 'abc
  // ' the literal is cut to 'abc', giving c >= 'abc', c < 'abc' followed by U+FFFF, and rtrim(c) =
  // 'abc'.
  if (o == "=" && (l.column || r.column) && (l.stringLiteral || r.stringLiteral)) {
    const Val& col = l.column ? l : r;
    const Val& lit = l.column ? r : l;
    if (col.type.kind == SqlType::Kind::Text) {
      // A column equal to a literal keeps the column's index: every value
      // equal to the literal up to trailing blanks lies in the range from
      // the literal to the literal followed by U+FFFF (the highest primary
      // weight; the Polish alphabet has no contractions); rtrim() then
      // takes out the longer values of the range.
      std::string text = lit.text;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      const std::string value = pgLiteral(text);
      const std::string collation = " COLLATE " + std::string(kPgCollation);
      return "(" + col.sql + " >= " + value + collation + " AND " + col.sql + " < (" + value +
             " || U&'\\FFFF')" + collation + " AND rtrim(" + col.sql + ") = " + value + collation + ")";
    }
  }
  if (l.type.kind == SqlType::Kind::Guid || r.type.kind == SqlType::Kind::Guid) {
    // A text compared with a uniqueidentifier converts to one.
    auto guid = [&](const Val& v) {
      if (v.stringLiteral) return "CAST(" + pgLiteral(v.text) + " AS uuid)";
      return "CAST(" + (v.type.kind == SqlType::Kind::Guid ? v.sql : asText(v)) + " AS uuid)";
    };
    return "(" + guid(l) + " " + o + " " + guid(r) + ")";
  }
  if (textual(l) && textual(r)) {
    // Trimming both sides makes 'ab' equal to 'ab  '. One explicit COLLATE is enough, as
    // PostgreSQL applies it to the whole comparison.
    return "(rtrim(" + asText(l) + ") COLLATE " + std::string(kPgCollation) + " " + o + " rtrim(" +
           asText(r) + "))";
  }
  if (l.type.kind == SqlType::Kind::DateTime || r.type.kind == SqlType::Kind::DateTime ||
      l.type.kind == SqlType::Kind::Date || r.type.kind == SqlType::Kind::Date) {
    // A literal's sql is already cast to text, which PostgreSQL will not compare with a timestamp,
    // so dateLiteral is given the literal instead.
    std::string a = l.stringLiteral ? dateLiteral(l) : l.sql;
    std::string b = r.stringLiteral ? dateLiteral(r) : r.sql;
    return "(" + a + " " + o + " " + b + ")";
  }
  if (textual(l) || textual(r)) {
    // A text meets a number: the text converts to the number's type.
    return "(" + asNumber(l, r.type) + " " + o + " " + asNumber(r, l.type) + ")";
  }
  return "(" + l.sql + " " + o + " " + r.sql + ")";
}

Val Builder::binary(const Expr& e, const Scope& scope) {
  const std::string op = upper(e.text);
  // The operands of AND and OR are conditions and go through predicate; this must be settled
  // before the operands are translated as values below.
  if (op == "AND" || op == "OR") {
    Val v;
    v.sql = "(" + predicate(*e.args[0], scope) + " " + op + " " + predicate(*e.args[1], scope) + ")";
    v.type = SqlType::of(SqlType::Kind::Bit);
    return v;
  }
  Val l = expr(*e.args[0], scope);
  Val r = expr(*e.args[1], scope);
  Val v;
  if (op == "=" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=") {
    v.sql = compare(op, l, r);
    v.type = SqlType::of(SqlType::Kind::Bit);
    return v;
  }
  if (op == "+") {
    const bool dates = l.type.kind == SqlType::Kind::DateTime || r.type.kind == SqlType::Kind::DateTime;
    // A date and a number add up in either order: d + 1 and 1 + d both become d plus 1 times a
    // one-day interval, because PostgreSQL has no operator for a timestamp plus a plain number.
    if (dates && !(l.stringLiteral || r.stringLiteral)) {
      const Val& d = l.type.kind == SqlType::Kind::DateTime ? l : r;
      const Val& n = l.type.kind == SqlType::Kind::DateTime ? r : l;
      v.sql = "(" + d.sql + " + " + asNumber(n) + " * interval '1 day')";
      v.type = SqlType::of(SqlType::Kind::DateTime);
      return v;
    }
    // Texts join when both are texts or one is a literal text; a text
    // column and a number add up.
    const bool join = (textual(l) && textual(r)) || l.stringLiteral || r.stringLiteral ||
                      (l.null && textual(r)) || (r.null && textual(l));
    if (join) {
      v.sql = "(" + padded(l) + " || " + padded(r) + ")";
      v.type = SqlType::text();
      return v;
    }
  }
  if (op == "+" || op == "-" || op == "*" || op == "/" || op == "%") {
    // Each side is converted with the other side's type at hand, so a text operand can follow the
    // number it meets.
    std::string a = asNumber(l, r.type);
    std::string b = asNumber(r, l.type);
    if (l.null || r.null) {
      v.sql = "CAST(NULL AS numeric)";
      v.type = SqlType::of(SqlType::Kind::Integer);
      return v;
    }
    v.sql = "(" + a + " " + op + " " + b + ")";
    // numeric(p,0) (every id of the host) is a decimal here too.
    auto decimal = [](const SqlType& t) {
      return t.kind == SqlType::Kind::Decimal || (t.kind == SqlType::Kind::Integer && t.exact);
    };
    if (op == "/" && (decimal(l.type) || decimal(r.type))) {
      // The server's scale of a decimal quotient.
      auto precision = [](const SqlType& t) { return t.precision > 0 ? t.precision : 10; };
      // A type without a known precision counts as 10 digits.
      const int p1 = precision(l.type);
      const int s1 = l.type.scale;
      const int p2 = precision(r.type);
      const int s2 = r.type.scale;
      // For decimal(10,2) / decimal(10,2) this gives max(6, 2 + 10 + 1) = 13, and p = 10 - 2 + 2 +
      // 13 = 23 fits, so 13 decimals stay.
      int scale = std::max(6, s1 + p2 + 1);
      const int p = p1 - s1 + s2 + scale;
      // Above 38 digits the scale gives way, but not below 6 if it had that many. For
      // decimal(38,2) / decimal(38,2) the scale is 41 and p is 79; 41 - 41 = 0, so 6 is used.
      if (p > 38) scale = std::max(std::min(scale, 6), scale - (p - 38));
      v.sql = "round(" + v.sql + ", " + std::to_string(scale) + ")";
      v.type = SqlType::decimal(38, scale);
      return v;
    }
    const SqlType& lt = l.type;
    const SqlType& rt = r.type;
    // On equal rank the left operand's type wins.
    v.type = typeRank(lt) >= typeRank(rt) ? lt : rt;
    if (lt.kind == SqlType::Kind::Decimal || rt.kind == SqlType::Kind::Decimal) {
      // With scales 1 and 2, as in 1.5 and 2.25, a sum has scale 2 and a product scale 3.
      v.type = SqlType::decimal(38, std::max(lt.scale, rt.scale));
      if (op == "*") v.type.scale = lt.scale + rt.scale;
      if (op == "/") v.type = SqlType();  // the server's own scale
    }
    if (v.type.kind == SqlType::Kind::Text || !v.type.known()) v.type = SqlType();
    // The type was copied from an operand that may be a literal; the computed value is not one.
    v.type.literal = false;
    return v;
  }
  unsupported(e.pos, "the operator " + e.text);
}

Val Builder::expr(const Expr& e, const Scope& scope) {
  Val v;
  switch (e.kind) {
    case ExprKind::Null:
      v.sql = "NULL";
      v.null = true;
      return v;
    case ExprKind::Number: {
      v.sql = e.text;
      v.text = e.text;
      // The digits after the point give the scale: in 12.50 the dot is at 2 and the size is 5, so
      // the scale is 2. An exponent is tested first, making 1.5e3 a float despite its point.
      const std::size_t dot = e.text.find('.');
      const bool exp = e.text.find_first_of("eE") != std::string::npos;
      if (exp) {
        v.type = SqlType::of(SqlType::Kind::Float);
      } else if (dot == std::string::npos) {
        v.type = SqlType::of(SqlType::Kind::Integer);
      } else {
        v.type = SqlType::decimal(38, static_cast<int>(e.text.size() - dot - 1));
      }
      v.type.literal = true;
      v.sql = "(" + e.text + ")";
      return v;
    }
    case ExprKind::String:
      v.sql = "CAST(" + pgLiteral(e.text) + " AS text)";
      // The raw text is kept beside the SQL because compare and the LIKE case work on the unquoted
      // value.
      v.text = e.text;
      v.stringLiteral = true;
      v.type = SqlType::text();
      v.type.literal = true;
      return v;
    case ExprKind::Binary:
      v.sql = "'\\x" + e.text + "'::bytea";
      v.type = SqlType::of(SqlType::Kind::Binary);
      return v;
    case ExprKind::Column:
      return column(e, scope);
    case ExprKind::Variable:
      // There is no break here: the case relies on fail not returning, or control would run on
      // into the unary operators.
      fail(137, "Must declare the scalar variable \"" + e.text + "\".");
    case ExprKind::Unary: {
      const std::string op = upper(e.text);
      Val a = expr(*e.args[0], scope);
      if (op == "NOT") {
        v.sql = "(NOT " + a.sql + ")";
        v.type = SqlType::of(SqlType::Kind::Bit);
      } else {
        // The blank after the operator keeps a minus and a leading minus of the operand from
        // forming --, which starts an SQL comment.
        v.sql = "(" + op + " " + asNumber(a) + ")";
        v.type = a.type;
      }
      return v;
    }
    case ExprKind::Binary_:
      return binary(e, scope);
    case ExprKind::Function:
      return function(e, scope);
    case ExprKind::Cast:
      return cast(e, scope);
    case ExprKind::Case: {
      // The arguments lie as optional operand, WHEN and THEN pairs, optional ELSE. With an
      // operand, two pairs and an ELSE there are 6: i starts at 1, end is 5, and the pairs begin
      // at 1 and 3.
      std::size_t i = 0;
      Val operand;
      if (e.hasOperand) operand = expr(*e.args[i++], scope);
      const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
      std::vector<std::string> whens;
      std::vector<Val> results;
      for (; i + 1 < end + 1 && i < end; i += 2) {
        // The simple form becomes a searched one, repeating the operand's SQL in each WHEN, so
        // that compare's rules apply to it.
        whens.push_back(e.hasOperand ? compare("=", operand, expr(*e.args[i], scope))
                                     : predicate(*e.args[i], scope));
        results.push_back(expr(*e.args[i + 1], scope));
      }
      if (e.hasElse) results.push_back(expr(*e.args.back(), scope));
      // The result's type: the highest of the branches.
      SqlType type;
      for (const Val& r : results) {
        // NULL branches have no say in the type; among equal ranks the first branch wins.
        if (!r.null && (!type.known() || typeRank(r.type) > typeRank(type))) type = r.type;
      }
      // PostgreSQL needs one common type for all branches, so each is converted to the chosen one.
      // NULL stays bare and adopts it.
      auto branch = [&](const Val& r) {
        if (r.null) return std::string("NULL");
        if (type.isText()) return asText(r);
        if (type.isNumeric()) return asNumber(r);
        if (type.kind == SqlType::Kind::DateTime && r.stringLiteral) return dateLiteral(r);
        return r.sql;
      };
      std::string out = "(CASE";
      for (std::size_t k = 0; k < whens.size(); ++k)
        out += " WHEN " + whens[k] + " THEN " + branch(results[k]);
      if (e.hasElse) out += " ELSE " + branch(results.back());
      v.sql = out + " END)";
      v.type = type;
      v.type.literal = false;
      return v;
    }
    case ExprKind::Subquery: {
      std::vector<Slot> cols;
      // Passing this scope as the parent lets the subquery refer to columns of the outer query;
      // the value takes the type of its first column.
      v.sql = "(" + select(*e.select, &scope, &cols) + ")";
      if (!cols.empty()) v.type = cols[0].type;
      return v;
    }
    case ExprKind::Exists:
      v.sql =
          std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + select(*e.select, &scope, nullptr) + "))";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    case ExprKind::InList: {
      Val a = expr(*e.args[0], scope);
      std::string out;
      for (std::size_t i = 1; i < e.args.size(); ++i) {
        // The list is spelled out as equalities joined by OR, so each element gets its own
        // conversion. A NULL element yields an unknown, and NOT IN with one is therefore not true
        // for any row.
        out += (out.empty() ? "" : " OR ") + compare("=", a, expr(*e.args[i], scope));
      }
      v.sql = std::string(e.negated ? "(NOT (" : "((") + out + "))";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::InSelect: {
      Val a = expr(*e.args[0], scope);
      std::vector<Slot> cols;
      const std::string sub = select(*e.select, &scope, &cols);
      // The derived table names the subquery's column c, whatever it was called, so that rtrim can
      // be applied to it. Both sides are trimmed, as in compare.
      if (textual(a) && !cols.empty() && cols[0].type.isText()) {
        v.sql = "(rtrim(" + asText(a) + ") COLLATE " + std::string(kPgCollation) +
                (e.negated ? " NOT IN " : " IN ") + "(SELECT rtrim(tsql_in.c) FROM (" + sub +
                ") AS tsql_in(c)))";
      } else {
        v.sql = "(" + a.sql + (e.negated ? " NOT IN (" : " IN (") + sub + "))";
      }
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::Between: {
      Val a = expr(*e.args[0], scope);
      v.sql = std::string(e.negated ? "(NOT " : "(") + compare(">=", a, expr(*e.args[1], scope)) + " AND " +
              compare("<=", a, expr(*e.args[2], scope)) + ")";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::Like: {
      Val a = expr(*e.args[0], scope);
      Val p = expr(*e.args[1], scope);
      // The rewriting happens during translation, so it needs a pattern known now: a literal, and
      // one without ESCAPE.
      if (p.stringLiteral && e.args.size() == 2 && p.text.find('[') != std::string::npos) {
        // Character classes: the pattern as an anchored regular expression.
        v.sql = "(CAST(" + asText(a) + " AS text) COLLATE \"und-x-icu\"" + (e.negated ? " !~* " : " ~* ") +
                pgLiteral(likeToRegex(p.text)) + ")";
        v.type = SqlType::of(SqlType::Kind::Bit);
        return v;
      }
      // LIKE is not defined for a nondeterministic collation: ILIKE under
      // a deterministic one ignores case the same way.
      std::string out = "(CAST(" + asText(a) + " AS text) COLLATE \"und-x-icu\"" +
                        (e.negated ? " NOT ILIKE " : " ILIKE ") + "CAST(" + asText(p) + " AS text)";
      // Without ESCAPE a backslash is a plain character of the pattern, as
      // on SQL Server; the server's LIKE would take it as its escape.
      out += " ESCAPE " + (e.args.size() > 2 ? asText(expr(*e.args[2], scope)) : std::string("''"));
      v.sql = out + ")";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::IsNull:
      v.sql = "(" + expr(*e.args[0], scope).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    case ExprKind::Collate: {
      Val a = expr(*e.args[0], scope);
      // The flags of the operand are kept, so a collated column or literal still takes the same
      // path in compare.
      a.sql = "(" + asText(a) + " COLLATE " + std::string(kPgCollation) + ")";
      return a;
    }
    case ExprKind::Star:
      // The stored position counts from 0, the message from 1.
      fail(kSyntaxError, "Incorrect syntax near '*' (position " + std::to_string(e.pos + 1) + ").");
  }
  unsupported(e.pos, "this expression");
}

Val Builder::cast(const Expr& e, const Scope& scope) {
  Val a = expr(*e.args[0], scope);
  SqlType t = parseSqlType(e.type.text);
  // CAST and CONVERT to a text type without a length give 30 characters.
  if (t.isText() && e.type.text.find('(') == std::string::npos) t.length = 30;
  if (!t.known()) {
    fail(243, "Type " + e.type.text + " is not a defined system type.");
  }
  Val v;
  v.type = t;
  // The NULL is given the target's type, and the flag is passed on so that callers still treat the
  // result as NULL.
  if (a.null) {
    v.sql = "CAST(NULL AS " + storageType(t, e.type.text) + ")";
    v.null = true;
    return v;
  }
  if (t.kind == SqlType::Kind::DateTime || t.kind == SqlType::Kind::Date) {
    v.sql = a.stringLiteral ? dateLiteral(a) : "CAST(" + a.sql + " AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  if (t.isText()) {
    std::string src = asText(a);
    // A date is written by dateText, which gets the whole cast node, not by PostgreSQL's own text
    // form.
    if (a.type.kind == SqlType::Kind::DateTime || a.type.kind == SqlType::Kind::Date) src = dateText(a, e);
    v.sql = "CAST(" + src + " AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  if (a.type.kind == SqlType::Kind::DateTime && t.isNumeric()) {
    // Days since 1900-01-01, the time as a fraction; int rounds to the day.
    const std::string days = "(extract(epoch FROM (" + a.sql + " - timestamp '1900-01-01')) / 86400)";
    // Noon on 1900-01-02 is 129600 seconds after the base date, or 1.5 days: float keeps 1.5, int
    // gets 2.
    v.sql = t.kind == SqlType::Kind::Float
                ? "CAST(" + days + " AS double precision)"
                : "CAST(round(" + days + ") AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  // A plain PostgreSQL cast would round 2.9 to 3; trunc makes it 2, and -2.9 becomes -2.
  if (t.kind == SqlType::Kind::Integer && !t.exact && a.type.isNumeric()) {
    // int cuts the decimals off; numeric(p,0) rounds.
    v.sql = "CAST(trunc(" + a.sql + ") AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  std::string src = a.sql;
  // Blanks around the digits are removed first: ' 12 ' reaches the cast as '12'.
  if (textual(a) && t.isNumeric()) src = "btrim(" + asText(a) + ")";
  v.sql = "CAST(" + src + " AS " + storageType(t, e.type.text) + ")";
  return v;
}

}  // namespace travex::host::sql::pgsql
