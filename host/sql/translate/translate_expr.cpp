// Expressions: column references, operators with the server's conversions,
// and the conversion of assigned values.
#include <algorithm>
#include <cctype>
#include <string>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator_internal.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

// Turns a parsed T-SQL expression tree into SQL text for SQLite, giving each node a Value with its
// fragment, its type and a mark for plain literals. condition() and value() point out_ at a fresh
// Translation and start expr(), which calls itself for operands and hands columns, operators,
// functions and subqueries to their own methods. coerce(), numeric(), dateArg() and toText() add
// conversions where operand types call for them. Literals become numbered parameters in
// out_->params or, with inlineLiterals_, part of the text, so out_ must be set before expr() runs.
// Errors thrown by fail() are caught in those two entry methods.
SqlType numberType(const std::string& text) {
  // An exponent makes the literal a float whatever else it holds: 1e3 and 1.5E2 both leave here,
  // before digits are counted.
  if (text.find_first_of("eE") != std::string::npos) return SqlType::of(SqlType::Kind::Float);
  const std::size_t dot = text.find('.');
  std::size_t digits = 0;
  for (char c : text) digits += c >= '0' && c <= '9';
  if (dot == std::string::npos) {
    // As on the server: an int, or a numeric when it does not fit one.
    SqlType t = SqlType::of(SqlType::Kind::Integer);
    // Nine digits or fewer keep the int precision of 10. The literal 12345678901 gets precision 11
    // and the exact mark, which sends it to the numeric rules in arithmeticType.
    t.precision = digits > 9 ? static_cast<int>(digits) : 10;
    t.exact = digits > 9;
    t.literal = true;
    return t;
  }
  // A literal such as 1.50 is numeric(3, 2).
  SqlType t = SqlType::decimal(static_cast<int>(std::max<std::size_t>(digits, 1)),
                               static_cast<int>(text.size() - dot - 1));
  // Sets the kind outright, so a literal such as 5. with scale 0 is still a decimal and not a
  // whole number.
  t.kind = SqlType::Kind::Decimal;
  t.literal = true;
  return t;
}

// Names the target type in conversion messages. An Integer wider than 10 digits is reported as
// numeric, and kinds without a case of their own read as int.
std::string typeWord(const SqlType& t) {
  switch (t.kind) {
    case SqlType::Kind::Integer:
      return t.precision > 10 ? "numeric" : "int";
    case SqlType::Kind::Decimal:
      return "numeric";
    case SqlType::Kind::Float:
      return "float";
    case SqlType::Kind::Bit:
      return "bit";
    default:
      return "int";
  }
}

}  // namespace

Rewriter::Rewriter(sqlite3* db, SchemaCache& schema, ConnectionState& state, const Evaluator& evaluate,
                   std::string_view text)
    : db_(db), schema_(schema), state_(state), evaluate_(evaluate), text_(text) {}

// Leaves by exception, so no code after a call runs. Cases in expr() that end in fail() have
// neither return nor break for that reason.
void Rewriter::fail(int code, const std::string& message) const {
  throw TranslateError{serverError(code, message)};
}

void Rewriter::unsupported(std::size_t pos, const std::string& what) const {
  fail(kUnsupported, "Unsupported construct: " + what + " (position " +
                         std::to_string(characterPosition(text_, pos)) + ").");
}

std::string Rewriter::quote(std::string_view name) const {
  if (name.empty()) fail(kSyntaxError, "An object or column name is missing or empty.");
  if (text::length(name) > 128) {
    fail(kSyntaxError, "The identifier that starts with '" + text::left(name, 30) + "' is too long.");
  }
  std::string out = "\"";
  // Doubles each inner quote, so a"b becomes "a""b" and cannot end the identifier early. A NUL is
  // refused because SQLite reads statement text only up to the first one.
  for (char c : name) {
    if (c == '\0') fail(kSyntaxError, "An identifier holds a NUL character.");
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Picks how a text constant reaches the engine. As a parameter it keeps source and maxLength;
// inline, apostrophes are doubled (it's becomes 'it''s') and those two arguments play no part.
std::string Rewriter::literal(const std::string& text, std::size_t source, int maxLength) {
  if (!inlineLiterals_) return param(text, source, maxLength);
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

// The number is the list's size after the push, so the first parameter is ?1. Explicit numbers let
// a fragment be repeated in the text, as arithmetic() does for ^, and still bind one value. They
// also let an entry go unused: when numeric() replaces a string literal, the literal's first
// parameter stays in the list and later numbers do not shift.
std::string Rewriter::param(const std::string& text, std::size_t source, int maxLength) {
  Param p;
  p.text = text;
  p.source = source;
  p.maxLength = maxLength;
  out_->params.push_back(std::move(p));
  return "?" + std::to_string(out_->params.size());
}

std::string Rewriter::number(const std::string& text, std::size_t source) {
  // The parentheses keep a negative number's sign apart from an operator before it; two minus
  // signs in a row would start an SQL comment.
  if (inlineLiterals_) return text[0] == '-' ? "(" + text + ")" : text;
  auto n = parseNumber(text);
  if (!n) fail(kSyntaxError, "Incorrect syntax near '" + text + "'.");
  Param p;
  // parseNumber decides whether the value binds as an integer or a real. The difference matters to
  // SQLite's operators: 7 / 2 is 3, but 7.0 / 2 is 3.5.
  if (n->isInteger) {
    p.kind = Param::Kind::Integer;
    p.integer = n->integer;
  } else {
    p.kind = Param::Kind::Real;
    p.real = n->real;
  }
  p.text = text;
  p.source = source;
  out_->params.push_back(std::move(p));
  return "?" + std::to_string(out_->params.size());
}

Result<Translation> Rewriter::condition(const Expr& e) {
  Translation t;
  out_ = &t;
  try {
    // The scope is empty, so a qualified column fails as unbound while a bare name goes to the
    // engine as written.
    Scope scope;
    Value v = expr(e, scope);
    // CASE folds three-valued logic into two: a condition that comes out NULL takes the ELSE
    // branch and yields 0, the same as false.
    t.sql.push_back("SELECT CASE WHEN " + v.sql + " THEN 1 ELSE 0 END");
    t.returnsRows = true;
  } catch (const TranslateError& err) {
    return err.status;
  }
  return t;
}

Result<Translation> Rewriter::value(const Expr& e) {
  Translation t;
  out_ = &t;
  try {
    Scope scope;
    Value v = expr(e, scope);
    t.sql.push_back("SELECT " + v.sql);
    t.types.push_back(v.type);
    t.returnsRows = true;
  } catch (const TranslateError& err) {
    return err.status;
  }
  return t;
}

Value Rewriter::expr(const Expr& e, const Scope& scope) {
  Value v;
  switch (e.kind) {
    case ExprKind::Null:
      v.sql = "NULL";
      v.literal = Value::Literal::Null;
      return v;
    case ExprKind::Number:
      v.sql = number(e.text, e.pos);
      v.text = e.text;
      v.pos = e.pos;
      v.type = numberType(e.text);
      v.literal = Value::Literal::Number;
      return v;
    case ExprKind::String:
      v.text = e.text;
      v.pos = e.pos;
      v.sql = literal(e.text, e.pos);
      v.type = SqlType::text(static_cast<int>(text::length(e.text)));
      v.type.literal = true;
      v.literal = Value::Literal::String;
      return v;
    case ExprKind::Binary: {
      if (inlineLiterals_) {
        std::string hex = e.text;
        if (hex.size() % 2) hex.insert(hex.begin(), '0');
        v.sql = "X'" + hex + "'";
      } else {
        Param p;
        p.kind = Param::Kind::Blob;
        p.text = e.text;
        p.source = e.pos;
        out_->params.push_back(std::move(p));
        v.sql = "?" + std::to_string(out_->params.size());
      }
      v.type = SqlType::of(SqlType::Kind::Binary);
      return v;
    }
    case ExprKind::Variable:
      fail(137, "Must declare the scalar variable \"" + e.text + "\".");
    case ExprKind::Column:
      return column(e, scope);
    case ExprKind::Star:
      fail(kSyntaxError,
           "Incorrect syntax near '*' (position " + std::to_string(characterPosition(text_, e.pos)) + ").");
    case ExprKind::Unary: {
      Value a = expr(*e.args[0], scope);
      if (e.text == "NOT") {
        v.sql = "(NOT " + a.sql + ")";
        v.type = SqlType::of(SqlType::Kind::Bit);
      } else if (e.text == "-") {
        v.sql = "(- " + numeric(a) + ")";
        v.type = a.type;
      } else if (e.text == "~") {
        v.sql = "(~ " + numeric(a) + ")";
        v.type = a.type;
      } else {
        return a;
      }
      v.type.literal = false;
      return v;
    }
    case ExprKind::Binary_: {
      const std::string& op = e.text;
      if (op == "AND" || op == "OR") {
        Value l = expr(*e.args[0], scope);
        Value r = expr(*e.args[1], scope);
        v.sql = "(" + l.sql + " " + op + " " + r.sql + ")";
        v.type = SqlType::of(SqlType::Kind::Bit);
        return v;
      }
      Value l = expr(*e.args[0], scope);
      Value r = expr(*e.args[1], scope);
      if (op == "+") return plus(l, r);
      if (op == "-" || op == "*" || op == "/" || op == "%" || op == "&" || op == "|" || op == "^") {
        return arithmetic(op, l, r);
      }
      return compare(op, l, r);
    }
    case ExprKind::Function:
      return function(e, scope);
    case ExprKind::Cast:
      return cast(e, scope);
    case ExprKind::Case: {
      std::string sql = "CASE";
      std::size_t i = 0;
      Value operand;
      if (e.hasOperand) {
        operand = expr(*e.args[0], scope);
        sql += " " + operand.sql;
        if (!operand.collated) sql += std::string(" COLLATE ") + kPolishCollation;
        i = 1;
      }
      const std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
      SqlType type;
      for (; i < pairsEnd; i += 2) {
        Value when = expr(*e.args[i], scope);
        Value then = expr(*e.args[i + 1], scope);
        if (e.hasOperand) {
          sql += " WHEN " + coerce(operand, when).second;
        } else {
          sql += " WHEN " + when.sql;
        }
        sql += " THEN " + then.sql;
        if (typeRank(then.type) > typeRank(type)) type = then.type;
      }
      if (e.hasElse) {
        Value other = expr(*e.args.back(), scope);
        sql += " ELSE " + other.sql;
        if (typeRank(other.type) > typeRank(type)) type = other.type;
      }
      sql += " END";
      v.sql = "(" + sql + ")";
      v.type = type;
      v.type.literal = false;
      return v;
    }
    case ExprKind::Subquery: {
      std::vector<ColumnSlot> columns;
      v.sql = "(" + select(*e.select, &scope, &columns) + ")";
      if (!columns.empty()) v.type = columns[0].type;
      return v;
    }
    case ExprKind::Exists:
      v.sql =
          std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + select(*e.select, &scope, nullptr) + "))";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    case ExprKind::InList: {
      Value left = expr(*e.args[0], scope);
      std::string list;
      std::string leftSql;
      for (std::size_t i = 1; i < e.args.size(); ++i) {
        Value item = expr(*e.args[i], scope);
        auto [l, r] = coerce(left, item);
        if (i == 1) leftSql = l;
        if (i > 1) list += ", ";
        list += r;
      }
      v.sql = "(" + leftSql + (e.negated ? " NOT IN (" : " IN (") + list + "))";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::InSelect: {
      Value left = expr(*e.args[0], scope);
      std::vector<ColumnSlot> columns;
      const std::string sub = select(*e.select, &scope, &columns);
      Value right;
      right.sql = "NULL";
      if (!columns.empty()) right.type = columns[0].type;
      right.collated = true;
      std::string leftSql = left.sql;
      if (left.type.isText() && right.type.isNumeric()) leftSql = numeric(left);
      v.sql = "(" + leftSql + (e.negated ? " NOT IN (" : " IN (") + sub + "))";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::Between: {
      Value x = expr(*e.args[0], scope);
      Value lo = expr(*e.args[1], scope);
      Value hi = expr(*e.args[2], scope);
      // Both bounds convert against x; x itself converts the same way for both.
      const std::string los = coerce(x, lo).second;
      const std::string his = coerce(x, hi).second;
      v.sql =
          "(" + coerce(x, lo).first + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + los + " AND " + his + ")";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::Like: {
      Value x = expr(*e.args[0], scope);
      Value p = expr(*e.args[1], scope);
      v.sql = "(" + toText(x) + (e.negated ? " NOT LIKE " : " LIKE ") + toText(p);
      if (e.args.size() > 2) v.sql += " ESCAPE " + toText(expr(*e.args[2], scope));
      v.sql += ")";
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::IsNull: {
      Value x = expr(*e.args[0], scope);
      v.sql = "(" + x.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
      v.type = SqlType::of(SqlType::Kind::Bit);
      return v;
    }
    case ExprKind::Collate: {
      Value x = expr(*e.args[0], scope);
      v = x;
      v.sql = "(" + x.sql + " COLLATE " + collationName(e.text, e.pos) + ")";
      v.collated = true;
      v.column = false;
      return v;
    }
  }
  return v;
}

std::string Rewriter::collationName(const std::string& written, std::size_t pos) const {
  const std::string key = nameKey(written);
  // Written names are reduced to two choices: a name with _CI_ gets the Polish collation, and one
  // with _CS_ or _BIN gets SQLite's byte comparison. The _CI_ test comes first and anything else
  // is refused.
  if (key == "DATABASE_DEFAULT" || key.find("_CI_") != std::string::npos) return kPolishCollation;
  if (key.find("_CS_") != std::string::npos || key.find("_BIN") != std::string::npos) return "BINARY";
  fail(448, "Invalid collation '" + written + "' (position " + std::to_string(characterPosition(text_, pos)) +
                ").");
}

Value Rewriter::column(const Expr& e, const Scope& scope) {
  const Name& n = e.name;
  if (n.size() > 4) fail(kSyntaxError, "The name '" + n.back() + "' has too many parts.");
  const std::string& name = n.back();
  Value v;
  v.column = true;
  if (n.size() >= 2) {
    // t.c, dbo.t.c, db.dbo.t.c: the part before the column names the source.
    const std::string& qualifier = n[n.size() - 2];
    // Scopes are searched from the innermost outwards and the first source with a matching alias
    // decides, so an inner alias hides an outer one. Both db.dbo.t.c and t.c come out as "t"."c".
    for (const Scope* s = &scope; s; s = s->parent) {
      for (const Source& src : s->sources) {
        if (!sameName(src.alias, qualifier)) continue;
        v.sql = quote(src.alias) + "." + quote(name);
        for (const ColumnSlot& c : src.columns) {
          if (sameName(c.name, name)) {
            v.type = c.type;
            v.collated = c.collated;
            return v;
          }
        }
        // A source marked open may have columns that are not listed, so a missing name is an error
        // only for the others. For an open one the type stays unset.
        if (!src.open) fail(kInvalidColumn, "Invalid column name '" + name + "'.");
        return v;
      }
    }
    std::string written;
    for (const std::string& part : n) written += (written.empty() ? "" : ".") + part;
    fail(kUnbound, "The multi-part identifier \"" + written + "\" could not be bound.");
  }
  v.sql = quote(name);
  // The search only finds the type and the collation mark. The SQL keeps the bare name, and
  // binding it is left to the engine.
  for (const Scope* s = &scope; s; s = s->parent) {
    for (const Source& src : s->sources) {
      for (const ColumnSlot& c : src.columns) {
        if (sameName(c.name, name)) {
          v.type = c.type;
          v.collated = c.collated;
          return v;
        }
      }
    }
  }
  // Not a column of a known source (an output alias in ORDER BY, a column
  // of a source whose columns are not known): the engine resolves it.
  return v;
}

std::pair<std::string, std::string> Rewriter::coerce(const Value& l, const Value& r) {
  using K = SqlType::Kind;
  // The order of the tests matters. NULL needs no conversion; a date on either side takes both
  // through tsql_dt, even when the other side is text or a number; only then does a number pull
  // text to its side, as in n = '12', which compares n with the number 12.
  if (l.literal == Value::Literal::Null || r.literal == Value::Literal::Null) return {l.sql, r.sql};
  const bool lDate = l.type.kind == K::DateTime || l.type.kind == K::Date;
  const bool rDate = r.type.kind == K::DateTime || r.type.kind == K::Date;
  if (lDate || rDate) return {dateArg(l), dateArg(r)};
  if (l.type.isNumeric() && (r.type.isText() || r.literal == Value::Literal::String))
    return {l.sql, numeric(r)};
  if (r.type.isNumeric() && (l.type.isText() || l.literal == Value::Literal::String))
    return {numeric(l), r.sql};
  // One COLLATE is enough for the comparison, and it is left out when either side is already
  // collated: an added one could override a BINARY that the query asked for.
  if (!l.collated && !r.collated) return {l.sql + " COLLATE " + kPolishCollation, r.sql};
  return {l.sql, r.sql};
}

Value Rewriter::compare(const std::string& op, const Value& l, const Value& r) {
  std::string sqlOp = op;
  // The server's "not less than" and "not greater than" are rewritten to operators the engine has:
  // a !< 5 becomes (a >= 5).
  if (op == "!=") sqlOp = "<>";
  if (op == "!<") sqlOp = ">=";
  if (op == "!>") sqlOp = "<=";
  auto [ls, rs] = coerce(l, r);
  Value v;
  v.sql = "(" + ls + " " + sqlOp + " " + rs + ")";
  v.type = SqlType::of(SqlType::Kind::Bit);
  return v;
}

std::string Rewriter::numeric(const Value& v) {
  if (v.literal == Value::Literal::String) {
    // The literal is converted now, so both the outcome and a possible refusal depend on what it
    // holds. Text known only at run time goes to tsql_num instead.
    valueDecides();
    auto n = parseNumber(v.text);
    if (!n)
      fail(kConversionFailed,
           "Conversion failed when converting the varchar value '" + v.text + "' to data type int.");
    // No source is passed, because the number is respelled and is no longer the literal as
    // written: '007' is bound as 7.
    return number(n->isInteger ? std::to_string(n->integer) : formatFloat(n->real));
  }
  if (v.type.isText()) return "tsql_num(" + v.sql + ")";
  return v.sql;
}

std::string Rewriter::dateArg(const Value& v) {
  using K = SqlType::Kind;
  if (v.literal == Value::Literal::Null) return "NULL";
  const bool stored = v.type.kind == K::DateTime || v.type.kind == K::Date;
  // The flag tells tsql_dt whether the value comes from a date type (1) or is text, a number or of
  // unknown type (0).
  return "tsql_dt(" + v.sql + (stored ? ", 1)" : ", 0)");
}

std::string Rewriter::toText(const Value& v) {
  if (v.literal == Value::Literal::Null) return "NULL";
  if (v.literal == Value::Literal::Number) {
    std::string t = v.text;
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    // Only an unchanged spelling keeps its source position. +5 turns into the text 5, so it gets a
    // parameter without one.
    return t == v.text ? literal(t, v.pos) : literal(t);
  }
  if (v.type.isText() || v.literal == Value::Literal::String) return v.sql;
  // The last three arguments are the ones cast() fills in: no length limit, style 0 and not fixed
  // width.
  return "tsql_text(" + v.sql + ", " + std::to_string(kindCode(v.type.kind)) + ", " +
         std::to_string(v.type.scale) + ", -1, 0, 0)";
}

Value Rewriter::plus(const Value& l, const Value& r) {
  using K = SqlType::Kind;
  Value v;
  const bool lNull = l.literal == Value::Literal::Null;
  const bool rNull = r.literal == Value::Literal::Null;
  // NULL plus anything is NULL, so no helper is called; the type comes from the other side.
  if (lNull || rNull) {
    v.sql = "NULL";
    v.type = lNull ? r.type : l.type;
    v.type.literal = false;
    return v;
  }
  const bool lDate = l.type.kind == K::DateTime;
  const bool rDate = r.type.kind == K::DateTime;
  // A number added to a datetime counts as days, in either order. This test has to come before the
  // numeric and text ones.
  if ((lDate && r.type.isNumeric()) || (rDate && l.type.isNumeric())) {
    v.sql = lDate ? "tsql_dateadd('day', " + r.sql + ", " + dateArg(l) + ")"
                  : "tsql_dateadd('day', " + l.sql + ", " + dateArg(r) + ")";
    v.type = SqlType::of(K::DateTime);
    return v;
  }
  if (l.type.isNumeric() && r.type.isNumeric()) return arithmetic("+", l, r);
  const bool lString = l.literal == Value::Literal::String;
  const bool rString = r.literal == Value::Literal::String;
  // A string literal on one side is enough to join as text, while a text column next to a number
  // is added as a number further down.
  if (lString || rString || (l.type.isText() && r.type.isText())) {
    v.sql = "(" + toText(l) + " || " + toText(r) + ")";
    // The widths add up, 10 and 5 giving 15; if either is unknown the sum is unknown too.
    v.type = SqlType::text(l.type.length >= 0 && r.type.length >= 0 ? l.type.length + r.type.length : -1);
    return v;
  }
  if (l.type.isText() && r.type.isNumeric()) return arithmetic("+", l, r);
  if (r.type.isText() && l.type.isNumeric()) return arithmetic("+", l, r);
  // Types seen only at run time: the helper decides as the server would.
  v.sql = "tsql_plus(" + l.sql + ", " + r.sql + ")";
  if (l.type.isText() || r.type.isText()) v.type = SqlType::text();
  return v;
}

namespace {

// The result type of an arithmetic operator by the server's rules for exact
// numbers: int with int stays int; with a numeric(p,s) the result's scale
// is max(s1, s2) for + - %, s1 + s2 for *, max(6, s1 + p2 + 1) for /, and a
// precision beyond 38 gives up scale down to 6.
SqlType arithmeticType(const std::string& op, SqlType l, SqlType r) {
  using K = SqlType::Kind;
  // Brings both sides to a form the formulas can use: a bit counts as an integer of one digit, and
  // a missing precision becomes 10 for integers and 18 otherwise.
  auto exactOf = [](SqlType t) {
    if (t.kind == K::Bit) {
      t.kind = K::Integer;
      t.precision = 1;
    }
    if (t.precision == 0) t.precision = t.kind == K::Integer ? 10 : 18;
    return t;
  };
  l = exactOf(l);
  r = exactOf(r);
  if (l.kind == K::Float || r.kind == K::Float) return SqlType::of(K::Float);
  const bool wholeNumbers = l.kind == K::Integer && r.kind == K::Integer && !l.exact && !r.exact;
  if (wholeNumbers || op == "&" || op == "|" || op == "^") {
    SqlType t = SqlType::of(K::Integer);
    t.precision = std::max(l.precision, r.precision);
    return t;
  }
  const int p1 = l.precision, s1 = l.scale, p2 = r.precision, s2 = r.scale;
  int s = 0;
  int p = 0;
  // numeric(10,2) * numeric(5,3) gives scale 5 and precision 16.
  if (op == "*") {
    s = s1 + s2;
    p = p1 + p2 + 1;
  } else if (op == "/") {
    // numeric(10,2) / numeric(5,2) gives scale max(6, 8) = 8 and precision 10 - 2 + 2 + 8 = 18.
    s = std::max(6, s1 + p2 + 1);
    p = p1 - s1 + s2 + s;
  } else if (op == "%") {
    s = std::max(s1, s2);
    p = std::min(p1 - s1, p2 - s2) + s;
  } else {
    s = std::max(s1, s2);
    p = std::max(p1 - s1, p2 - s2) + s + 1;
  }
  // Digits before the point are kept first. For numeric(30,10) * numeric(20,10), p is 51 and s is
  // 20, so 31 whole digits leave a scale of 7. With no such room the scale stops at 6, or at s if
  // that is smaller.
  if (p > 38) {
    const int integral = p - s;
    s = std::max(std::min(s, 38 - integral), std::min(s, 6));
    p = 38;
  }
  return SqlType::decimal(p, s);
}

}  // namespace

Value Rewriter::arithmetic(const std::string& op, const Value& l, const Value& r) {
  using K = SqlType::Kind;
  Value v;
  const std::string ls = numeric(l);
  const std::string rs = numeric(r);
  // Text has been turned into a number by numeric() above, so for the result type it counts as an
  // integer.
  SqlType lt = l.type.isText() || l.literal == Value::Literal::String ? SqlType::of(K::Integer) : l.type;
  SqlType rt = r.type.isText() || r.literal == Value::Literal::String ? SqlType::of(K::Integer) : r.type;
  if (lt.isNumeric() && rt.isNumeric()) {
    v.type = arithmeticType(op, lt, rt);
  }
  // The engine has no XOR, so it is built from OR minus AND: 6 ^ 3 is 7 - 2 = 5. Each operand
  // appears twice in the text.
  if (op == "^") {
    v.sql = "((" + ls + " | " + rs + ") - (" + ls + " & " + rs + "))";
  } else if (op == "/") {
    // A division with decimals does not cut to a whole number as the
    // engine's integer division would.
    const bool real = v.type.kind == K::Decimal || v.type.kind == K::Float;
    v.sql = "tsql_div(" + (real ? "(" + ls + " * 1.0)" : ls) + ", " + rs + ")";
  } else if (op == "%" && v.type.kind != K::Integer) {
    // The engine's % works on integers only.
    v.sql = "tsql_mod(" + ls + ", " + rs + ")";
  } else {
    v.sql = "(" + ls + " " + op + " " + rs + ")";
  }
  v.type.literal = false;
  return v;
}

std::string Rewriter::assigned(const Value& v, const SqlType& t) {
  using K = SqlType::Kind;
  if (v.literal == Value::Literal::Null) return "NULL";
  std::string wrap = "tsql_assign(" + v.sql + ", " + std::to_string(kindCode(t.kind)) + ", " +
                     std::to_string(t.scale) + ", " + std::to_string(t.length) + ", " +
                     (t.exact ? "1" : "0") + ", " + std::to_string(kindCode(v.type.kind)) + ", " +
                     std::to_string(v.type.scale) + ")";
  switch (t.kind) {
    case K::Integer:
    case K::Decimal:
    case K::Float:
    case K::Bit: {
      if (v.literal == Value::Literal::Number && !inlineLiterals_ && v.sql.starts_with('?')) {
        // The number converts to the column when the statement runs (the
        // source's type does not matter for a numeric column), so the text
        // holds for every other number.
        out_->params.at(std::stoul(v.sql.substr(1)) - 1).anyNumber = true;
        return "tsql_assign(" + v.sql + ", " + std::to_string(kindCode(t.kind)) + ", " +
               std::to_string(t.scale) + ", " + std::to_string(t.length) + ", " + (t.exact ? "1" : "0") +
               ", 0, 0)";
      }
      if (v.literal == Value::Literal::String) {
        valueDecides();
        auto n = parseNumber(v.text);
        if (!n && t.kind == K::Bit) {
          const std::string word = text::upper(text::trim(v.text));
          if (word == "TRUE" || word == "FALSE") return word == "TRUE" ? "1" : "0";
          fail(kConversionFailed,
               "Conversion failed when converting the varchar value '" + v.text + "' to data type bit.");
        }
        if (!n) {
          if (t.kind == K::Decimal || t.precision > 10)
            fail(8114, "Error converting data type varchar to numeric.");
          fail(kConversionFailed, "Conversion failed when converting the varchar value '" + v.text +
                                      "' to data type " + typeWord(t) + ".");
        }
        if (t.kind == K::Integer && !n->isInteger) return wrap;
        if (t.kind == K::Bit) return n->real != 0 ? "1" : "0";
        return number(n->isInteger ? std::to_string(n->integer) : formatFloat(n->real));
      }
      if (v.type.isNumeric()) {
        if (t.kind == K::Bit ||
            (t.kind == K::Integer && (v.type.kind == K::Decimal || v.type.kind == K::Float))) {
          return wrap;
        }
        if (t.kind == K::Decimal && v.type.kind == K::Decimal && v.type.scale > t.scale) return wrap;
        return v.sql;
      }
      return wrap;
    }
    case K::Text:
    case K::FixedText: {
      if (v.literal == Value::Literal::String || v.literal == Value::Literal::Number) {
        std::string s = v.text;
        if (v.literal == Value::Literal::Number && !s.empty() && s[0] == '+') s.erase(0, 1);
        if (t.length >= 0 && text::length(s) > static_cast<std::size_t>(t.length)) {
          if (text::length(text::trimEnd(s)) > static_cast<std::size_t>(t.length)) {
            fail(kTruncation, "String or binary data would be truncated.");
          }
          s = text::left(s, static_cast<std::size_t>(t.length));
          valueDecides();
        }
        // Another value of the same statement takes this form while it fits.
        return s == v.text ? literal(s, v.pos, t.length) : literal(s);
      }
      if (v.type.isText() && (t.length < 0 || (v.type.length >= 0 && v.type.length <= t.length)))
        return v.sql;
      return wrap;
    }
    case K::DateTime:
    case K::Date:
    case K::Time:
      return wrap;
    case K::Guid:
      if (v.literal == Value::Literal::String) {
        std::string s = v.text;
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string sql = literal(s, v.pos);
        if (!inlineLiterals_) out_->params.back().upperAscii = true;
        return sql;
      }
      return v.sql;
    default:
      return v.sql;
  }
}

}  // namespace travex::host::sql
