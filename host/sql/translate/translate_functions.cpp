// Function calls and CAST/CONVERT: the server's built-in functions mapped to
// engine functions or to the gateway's own (tsql_*), and calls of the
// registered scalar functions of the host database. Built-ins are found in
// a table built once, by the upper-case name; each entry translates one
// function or a family that shares its shape.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator_internal.hpp"

namespace travex::host::sql {
namespace {

using K = SqlType::Kind;

// A value the engine computes: its SQL and its type, nothing else known.
Value computed(std::string sql, SqlType type) {
  Value v;
  v.sql = std::move(sql);
  v.type = type;
  return v;
}

// The date part named by DATEADD/DATEDIFF/DATEPART's first argument.
std::string datePart(const Expr& e) {
  // The part arrives as a bare word, which the parser gives as a one-part column name, or as a
  // string. Anything else leaves the word empty and ends in the empty result that dateFunction()
  // reports.
  std::string word;
  if (e.kind == ExprKind::Column && e.name.size() == 1) word = e.name[0];
  if (e.kind == ExprKind::String) word = e.text;
  const std::string k = nameKey(word);
  if (k == "YEAR" || k == "YY" || k == "YYYY") return "year";
  if (k == "QUARTER" || k == "QQ" || k == "Q") return "quarter";
  if (k == "MONTH" || k == "MM" || k == "M") return "month";
  // Y alone means the day of the year, not the year; likewise M is month and N is minute.
  if (k == "DAYOFYEAR" || k == "DY" || k == "Y") return "dayofyear";
  if (k == "DAY" || k == "DD" || k == "D") return "day";
  if (k == "WEEK" || k == "WK" || k == "WW") return "week";
  if (k == "WEEKDAY" || k == "DW") return "weekday";
  if (k == "HOUR" || k == "HH") return "hour";
  if (k == "MINUTE" || k == "MI" || k == "N") return "minute";
  if (k == "SECOND" || k == "SS" || k == "S") return "second";
  if (k == "MILLISECOND" || k == "MS") return "millisecond";
  return {};
}

// A sum of decimals keeps its scale and takes the full precision, so numeric(10,2) gives
// numeric(38,2). Bits add up to an integer, and other types stay as they are.
SqlType sumType(const SqlType& t) {
  if (t.kind == K::Decimal) return SqlType::decimal(38, t.scale);
  if (t.kind == K::Bit) return SqlType::of(K::Integer);
  return t;
}

// One call being translated, with the checks every built-in shares.
struct Call {
  Rewriter& t;
  const Expr& e;
  const Scope& scope;
  // Refers to a local string of Rewriter::function(), so a Call must not outlive the call that
  // made it.
  const std::string& name;  // upper case

  // Messages show the name as the query spelled it, while the handlers compare the upper-case one.
  const std::string& written() const { return e.name.back(); }
  std::string where() const {
    return " (position " + std::to_string(characterPosition(t.text_, e.pos)) + ")";
  }
  // Handlers call this before arg(), which indexes the arguments without a check of its own.
  void arity(std::size_t lo, std::size_t hi) const {
    if (e.args.size() < lo || e.args.size() > hi) {
      t.fail(174, "The " + written() + " function requires " +
                      (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                      " argument(s)" + where() + ".");
    }
  }
  // Translates the argument anew on each call, adding its literals to the parameter list again, so
  // a handler that needs a value twice keeps the first result.
  Value arg(std::size_t i) const { return t.expr(*e.args[i], scope); }
  std::string distinct() const { return e.distinct ? "DISTINCT " : ""; }
};

using Handler = Value (*)(Call&);

// The table entry for one name. function() refuses a star unless takesStar is set, so the other
// handlers need not look for it.
struct Builtin {
  Handler handler;
  bool takesStar = false;  // COUNT(*)
};

Value count(Call& c) {
  Value v;
  // The star form has no argument to translate, so it skips the count check.
  if (c.e.star) {
    v.sql = "count(*)";
  } else {
    c.arity(1, 1);
    v.sql = "count(" + c.distinct() + c.arg(0).sql + ")";
  }
  v.type = SqlType::of(K::Integer);
  return v;
}

Value aggregate(Call& c) {
  const std::string& name = c.name;
  c.arity(1, 1);
  Value a = c.arg(0);
  Value v;
  const std::string lower = name == "SUM" ? "sum" : name == "MIN" ? "min" : name == "MAX" ? "max" : "avg";
  // SUM and AVG need numbers, so a text column passes through tsql_num. MIN and MAX take the
  // argument's own SQL and keep its type.
  v.sql = lower + "(" + c.distinct() + (name == "SUM" || name == "AVG" ? c.t.numeric(a) : a.sql) + ")";
  v.type = name == "SUM" ? sumType(a.type) : a.type;
  if (name == "AVG") {
    if (a.type.kind == K::Integer || a.type.kind == K::Bit) {
      // The server's average of integers is an integer, cut toward zero.
      v.sql = "CAST(" + v.sql + " AS INTEGER)";
      v.type = SqlType::of(K::Integer);
    } else if (a.type.kind == K::Decimal) {
      // An average of decimals has at least 6 decimal places: numeric(10,2) gives numeric(38,6).
      v.type = SqlType::decimal(38, std::max(6, a.type.scale));
    }
  }
  v.collated = (name == "MIN" || name == "MAX") && a.collated;
  v.type.literal = false;
  return v;
}

Value isNull(Call& c) {
  c.arity(2, 2);
  Value a = c.arg(0);
  Value b = c.arg(1);
  Value v;
  // The result has the first argument's type; the replacement converts.
  std::string bs = b.sql;
  // With a numeric n, ISNULL(n, '0') falls back to the number 0. In the opposite case on the next
  // line, a text column with 1.50 falls back to the text 1.50, digits as written.
  if (a.type.isNumeric() && b.literal == Value::Literal::String) bs = c.t.numeric(b);
  if (a.type.isText() && b.literal == Value::Literal::Number) bs = c.t.toText(b);
  v.sql = "ifnull(" + a.sql + ", " + bs + ")";
  // A first argument of unknown type, such as a bare NULL, leaves the type to the replacement.
  v.type = a.type.known() ? a.type : b.type;
  v.type.literal = false;
  v.collated = a.collated;
  return v;
}

Value coalesce(Call& c) {
  // arity() is reached only with fewer than two arguments, so the upper bound serves the message
  // alone and is not enforced.
  if (c.e.args.size() < 2) c.arity(2, 1000);
  Value v;
  v.sql = "coalesce(";
  for (std::size_t i = 0; i < c.e.args.size(); ++i) {
    Value a = c.arg(i);
    // The highest-ranked type wins whatever its position, unlike ISNULL, where the first argument
    // decides.
    if (typeRank(a.type) > typeRank(v.type)) v.type = a.type;
    v.sql += (i ? ", " : "") + a.sql;
  }
  v.sql += ")";
  v.type.literal = false;
  return v;
}

Value nullIf(Call& c) {
  c.arity(2, 2);
  Value a = c.arg(0);
  Value b = c.arg(1);
  // The two are compared, so they need the same conversions as an = would get. The result's type
  // is still that of the first argument.
  auto [as, bs] = c.t.coerce(a, b);
  Value v;
  v.sql = "nullif(" + as + ", " + bs + ")";
  v.type = a.type;
  v.type.literal = false;
  return v;
}

Value iif(Call& c) {
  c.arity(3, 3);
  Value cond = c.arg(0);
  Value a = c.arg(1);
  Value b = c.arg(2);
  Value v;
  v.sql = "(CASE WHEN " + cond.sql + " THEN " + a.sql + " ELSE " + b.sql + " END)";
  // On equal rank the first branch gives the type.
  v.type = typeRank(a.type) >= typeRank(b.type) ? a.type : b.type;
  v.type.literal = false;
  return v;
}

// Texts.

Value length(Call& c) {
  c.arity(1, 1);
  // Both functions measure text, so a number is converted first: LEN(1.50) hands the helper the
  // text 1.50.
  return computed((c.name == "LEN" ? "tsql_len(" : "tsql_datalength(") + c.t.toText(c.arg(0)) + ")",
                  SqlType::of(K::Integer));
}

Value leftRight(Call& c) {
  c.arity(2, 2);
  Value a = c.arg(0);
  Value v;
  v.sql =
      (c.name == "LEFT" ? "tsql_left(" : "tsql_right(") + c.t.toText(a) + ", " + c.t.numeric(c.arg(1)) + ")";
  // The source's width is an upper bound for the piece. assigned() relies on it to skip the
  // run-time length check, so it must not be set too small; for a source that is not text it is
  // left unknown.
  v.type = SqlType::text(a.type.isText() ? a.type.length : -1);
  return v;
}

Value substring(Call& c) {
  c.arity(3, 3);
  Value a = c.arg(0);
  Value v;
  v.sql =
      "tsql_substring(" + c.t.toText(a) + ", " + c.t.numeric(c.arg(1)) + ", " + c.t.numeric(c.arg(2)) + ")";
  v.type = SqlType::text(a.type.isText() ? a.type.length : -1);
  return v;
}

// UPPER, LOWER, LTRIM, RTRIM, TRIM, REVERSE: one text in, the same width out.
Value textOfText(Call& c) {
  const std::string& name = c.name;
  c.arity(1, 1);
  Value a = c.arg(0);
  Value v;
  // Converted once, ahead of the tests on the name. The table sends only these six names here, so
  // one of the tests matches.
  const std::string t = c.t.toText(a);
  if (name == "UPPER") v.sql = "tsql_upper(" + t + ")";
  if (name == "LOWER") v.sql = "tsql_lower(" + t + ")";
  if (name == "LTRIM") v.sql = "ltrim(" + t + ", ' ')";
  if (name == "RTRIM") v.sql = "rtrim(" + t + ", ' ')";
  if (name == "TRIM") v.sql = "trim(" + t + ", ' ')";
  if (name == "REVERSE") v.sql = "tsql_reverse(" + t + ")";
  v.type = SqlType::text(a.type.isText() ? a.type.length : -1);
  return v;
}

Value replace(Call& c) {
  c.arity(3, 3);
  Value a = c.arg(0);
  // The result can be longer than its input, so no width is carried over. C++ does not fix the
  // order in which these operands are evaluated; the explicit parameter numbers keep each value in
  // its place all the same.
  return computed(
      "tsql_replace(" + c.t.toText(a) + ", " + c.t.toText(c.arg(1)) + ", " + c.t.toText(c.arg(2)) + ")",
      SqlType::text());
}

Value character(Call& c) {
  c.arity(1, 1);
  return computed((c.name == "CHAR" ? "tsql_char(" : "tsql_nchar(") + c.t.numeric(c.arg(0)) + ")",
                  SqlType::text(1));
}

Value characterCode(Call& c) {
  c.arity(1, 1);
  // Only ASCII needs a helper; UNICODE maps to the engine's own unicode().
  return computed((c.name == "ASCII" ? "tsql_ascii(" : "unicode(") + c.t.toText(c.arg(0)) + ")",
                  SqlType::of(K::Integer));
}

Value charIndex(Call& c) {
  c.arity(2, 3);
  Value v;
  // The text sought comes first and the text searched second. A start position is added only when
  // the call gives one.
  v.sql = "tsql_charindex(" + c.t.toText(c.arg(0)) + ", " + c.t.toText(c.arg(1));
  if (c.e.args.size() == 3) v.sql += ", " + c.t.numeric(c.arg(2));
  v.sql += ")";
  v.type = SqlType::of(K::Integer);
  return v;
}

Value space(Call& c) {
  c.arity(1, 1);
  // SPACE(n) is REPLICATE of one blank, so both share a helper.
  return computed("tsql_replicate(' ', " + c.t.numeric(c.arg(0)) + ")", SqlType::text());
}

Value replicate(Call& c) {
  c.arity(2, 2);
  return computed("tsql_replicate(" + c.t.toText(c.arg(0)) + ", " + c.t.numeric(c.arg(1)) + ")",
                  SqlType::text());
}

Value str(Call& c) {
  c.arity(1, 3);
  const std::size_t n = c.e.args.size();
  Value v;
  // Left-out arguments take the values 10 for the width and 0 for the decimals, so STR(x) equals
  // STR(x, 10, 0).
  v.sql = "tsql_str(" + c.t.numeric(c.arg(0)) + ", " + (n > 1 ? c.t.numeric(c.arg(1)) : "10") + ", " +
          (n > 2 ? c.t.numeric(c.arg(2)) : "0") + ")";
  v.type = SqlType::text();
  return v;
}

Value concat(Call& c) {
  if (c.e.args.size() < 2) c.arity(2, 254);
  Value v;
  // Each argument is wrapped in ifnull because || gives NULL as soon as one side is NULL.
  // CONCAT('a', NULL, 5) therefore gives a5, while + with a NULL gives NULL.
  v.sql = "(";
  for (std::size_t i = 0; i < c.e.args.size(); ++i)
    v.sql += (i ? " || " : "") + ("ifnull(" + c.t.toText(c.arg(i)) + ", '')");
  v.sql += ")";
  v.type = SqlType::text();
  return v;
}

// Numbers.

// ABS, SIGN, FLOOR, CEILING, SQRT, SQUARE, EXP, LOG, LOG10.
Value math(Call& c) {
  const std::string& name = c.name;
  c.arity(1, 1);
  Value a = c.arg(0);
  Value v;
  // One helper serves the whole family, told apart by the name in its first argument.
  v.sql = "tsql_math('" + name + "', " + c.t.numeric(a) + ")";
  v.type = a.type;
  // FLOOR and CEILING drop the decimals from the type, numeric(10,2) becoming numeric(10,0). ABS
  // and SIGN keep the argument's type, and the rest give a float.
  if (name == "FLOOR" || name == "CEILING") {
    if (a.type.kind == K::Decimal) v.type = SqlType::decimal(a.type.precision, 0);
  } else if (name != "ABS" && name != "SIGN") {
    v.type = SqlType::of(K::Float);
  }
  v.type.literal = false;
  return v;
}

Value power(Call& c) {
  c.arity(2, 2);
  Value a = c.arg(0);
  Value v;
  v.sql = "tsql_power(" + c.t.numeric(a) + ", " + c.t.numeric(c.arg(1)) + ")";
  // The base alone decides the type: an integer base gives an integer, and any other base a float.
  v.type = a.type.kind == K::Integer ? a.type : SqlType::of(K::Float);
  v.type.literal = false;
  return v;
}

Value round(Call& c) {
  c.arity(2, 3);
  Value a = c.arg(0);
  Value v;
  // A missing third argument is passed as 0, so the helper always gets three.
  v.sql = "tsql_round(" + c.t.numeric(a) + ", " + c.t.numeric(c.arg(1)) + ", " +
          (c.e.args.size() > 2 ? c.t.numeric(c.arg(2)) : "0") + ")";
  v.type = a.type;
  v.type.literal = false;
  return v;
}

Value pi(Call& c) {
  c.arity(0, 0);
  return computed("3.141592653589793", SqlType::of(K::Float));
}

Value isNumeric(Call& c) {
  c.arity(1, 1);
  // The argument goes in unconverted. numeric() would refuse a literal such as 'abc' during
  // translation, where this function has to return an answer.
  return computed("tsql_isnumeric(" + c.arg(0).sql + ")", SqlType::of(K::Integer));
}

// Dates.

Value now(Call& c) {
  c.arity(0, 0);
  // The two UTC names share one helper, and the two local ones share the other.
  return computed(
      (c.name == "GETUTCDATE" || c.name == "SYSUTCDATETIME") ? "tsql_getutcdate()" : "tsql_getdate()",
      SqlType::of(K::DateTime));
}

// DATEADD, DATEDIFF, DATEPART, DATENAME: a date part, then dates and numbers.
Value dateFunction(Call& c) {
  const std::string& name = c.name;
  const Expr& e = c.e;
  const std::size_t args = name == "DATEPART" || name == "DATENAME" ? 2 : 3;
  c.arity(args, args);
  // The part is written into the SQL text and not bound, so a part given as a string makes the
  // text depend on that string.
  if (e.args[0]->kind == ExprKind::String) c.t.valueDecides();
  const std::string part = datePart(*e.args[0]);
  // The first argument is read from the tree and never goes through arg(), which would treat a
  // bare word like day as a column. An unknown word is refused here, so the helpers get only names
  // that datePart() returns.
  if (part.empty())
    c.t.fail(155, "'" + (e.args[0]->name.empty() ? e.args[0]->text : e.args[0]->name.back()) +
                      "' is not a recognized " + c.written() + " option" + c.where() + ".");
  Value v;
  if (name == "DATEADD") {
    // The amount is taken as a number and the last argument as a date, in the server's order.
    v.sql = "tsql_dateadd('" + part + "', " + c.t.numeric(c.arg(1)) + ", " + c.t.dateArg(c.arg(2)) + ")";
    v.type = SqlType::of(K::DateTime);
  } else if (name == "DATEDIFF") {
    v.sql = "tsql_datediff('" + part + "', " + c.t.dateArg(c.arg(1)) + ", " + c.t.dateArg(c.arg(2)) + ")";
    v.type = SqlType::of(K::Integer);
  } else {
    v.sql = "tsql_datepart('" + part + "', " + c.t.dateArg(c.arg(1)) + ")";
    v.type = SqlType::of(K::Integer);
    // DATENAME is the DATEPART call with its number turned into text.
    if (name == "DATENAME") {
      v.sql = "CAST(" + v.sql + " AS TEXT)";
      v.type = SqlType::text();
    }
  }
  return v;
}

// YEAR, MONTH, DAY.
Value datePartOf(Call& c) {
  c.arity(1, 1);
  const std::string part = c.name == "YEAR" ? "year" : c.name == "MONTH" ? "month" : "day";
  return computed("tsql_datepart('" + part + "', " + c.t.dateArg(c.arg(0)) + ")", SqlType::of(K::Integer));
}

Value isDate(Call& c) {
  c.arity(1, 1);
  // Passed as it stands, without dateArg(), so the helper judges the value itself.
  return computed("tsql_isdate(" + c.arg(0).sql + ")", SqlType::of(K::Integer));
}

Value newId(Call& c) {
  c.arity(0, 0);
  return computed("tsql_newid()", SqlType::of(K::Guid));
}

// The catalogue: the answer depends on the named object, so the text does too.

Value objectId(Call& c) {
  c.t.valueDecides();
  return c.t.objectId(c.e, c.scope);
}

Value objectProperty(Call& c) {
  c.t.valueDecides();
  return c.t.objectProperty(c.e, c.scope);
}

// Built once; a lookup is one hash of the name, as cheap as the first few
// comparisons of a chain of names.
const std::unordered_map<std::string_view, Builtin>& builtins() {
  // The keys are views of string literals, which live as long as the program. They must be written
  // in upper case, since function() looks up the result of nameKey().
  static const std::unordered_map<std::string_view, Builtin> kBuiltins = {
      {"COUNT", {count, true}},
      {"COUNT_BIG", {count, true}},
      {"SUM", {aggregate}},
      {"MIN", {aggregate}},
      {"MAX", {aggregate}},
      {"AVG", {aggregate}},
      {"ISNULL", {isNull}},
      {"COALESCE", {coalesce}},
      {"NULLIF", {nullIf}},
      {"IIF", {iif}},
      {"LEN", {length}},
      {"DATALENGTH", {length}},
      {"LEFT", {leftRight}},
      {"RIGHT", {leftRight}},
      {"SUBSTRING", {substring}},
      {"UPPER", {textOfText}},
      {"LOWER", {textOfText}},
      {"LTRIM", {textOfText}},
      {"RTRIM", {textOfText}},
      {"TRIM", {textOfText}},
      {"REVERSE", {textOfText}},
      {"REPLACE", {replace}},
      {"CHAR", {character}},
      {"NCHAR", {character}},
      {"ASCII", {characterCode}},
      {"UNICODE", {characterCode}},
      {"CHARINDEX", {charIndex}},
      {"SPACE", {space}},
      {"REPLICATE", {replicate}},
      {"STR", {str}},
      {"CONCAT", {concat}},
      {"ABS", {math}},
      {"SIGN", {math}},
      {"FLOOR", {math}},
      {"CEILING", {math}},
      {"SQRT", {math}},
      {"SQUARE", {math}},
      {"EXP", {math}},
      {"LOG", {math}},
      {"LOG10", {math}},
      {"POWER", {power}},
      {"ROUND", {round}},
      {"PI", {pi}},
      {"ISNUMERIC", {isNumeric}},
      {"GETDATE", {now}},
      {"SYSDATETIME", {now}},
      {"GETUTCDATE", {now}},
      {"SYSUTCDATETIME", {now}},
      {"DATEADD", {dateFunction}},
      {"DATEDIFF", {dateFunction}},
      {"DATEPART", {dateFunction}},
      {"DATENAME", {dateFunction}},
      {"YEAR", {datePartOf}},
      {"MONTH", {datePartOf}},
      {"DAY", {datePartOf}},
      {"ISDATE", {isDate}},
      {"NEWID", {newId}},
      {"OBJECT_ID", {objectId}},
      {"OBJECTPROPERTY", {objectProperty}},
  };
  return kBuiltins;
}

}  // namespace

// Tries the registered functions first, then the built-in table, and runs the handler found there.
// A registered name is therefore taken even when the table has an entry spelled the same.
Value Rewriter::function(const Expr& e, const Scope& scope) {
  const Name& n = e.name;
  const std::string name = nameKey(n.back());

  // Registered functions of the host database: dbo.NAME(...), or NAME(...)
  // when the engine has no built-in of that name.
  const bool owned = n.size() >= 2;
  const std::string key = routineKey(n.back());
  if (owned || state_.scalarFunctions.count(key)) {
    // With exactly two parts the owner has to be dbo, even if the function is registered. Longer
    // names are looked up by their last part.
    if (owned && n.size() == 2 && !sameName(n[0], "dbo")) {
      fail(4121, "Cannot find either column \"" + n[0] + "\" or the user-defined function or aggregate \"" +
                     n[0] + "." + n[1] + "\", or the name is ambiguous.");
    }
    if (state_.scalarFunctions.count(key)) {
      Value v;
      // The function's key is the first argument of tsql_udf and the translated arguments follow
      // unconverted. The result's type stays unset.
      v.sql = "tsql_udf(" + literal(key);
      for (std::size_t i = 0; i < e.args.size(); ++i) v.sql += ", " + expr(*e.args[i], scope).sql;
      v.sql += ")";
      return v;
    }
    if (owned) {
      fail(4121, "Cannot find either column \"dbo\" or the user-defined function or aggregate \"dbo." +
                     n.back() + "\", or the name is ambiguous.");
    }
  }
  Call call{*this, e, scope, name};
  // DISTINCT means something only to aggregates, and handlers of other functions do not read it,
  // so it is refused here and not silently dropped.
  if (e.distinct && name != "COUNT" && name != "SUM" && name != "AVG" && name != "MIN" && name != "MAX") {
    fail(kSyntaxError, "DISTINCT is not allowed in " + n.back() + call.where() + ".");
  }
  const auto& table = builtins();
  const auto found = table.find(name);
  const Builtin* builtin = found == table.end() ? nullptr : &found->second;
  // Tested before the unknown name, so a star in a call to an unknown function is reported as a
  // syntax error.
  if (e.star && !(builtin && builtin->takesStar))
    fail(kSyntaxError, "Incorrect syntax near '*'" + call.where() + ".");
  if (!builtin) fail(kUnknownFunction, "'" + n.back() + "' is not a recognized built-in function name.");
  return builtin->handler(call);
}

Value Rewriter::cast(const Expr& e, const Scope& scope) {
  const SqlType target = parseSqlType(e.type.text);
  if (!target.known()) {
    fail(243, "Type " + e.type.text + " is not a defined system type (position " +
                  std::to_string(characterPosition(text_, e.type.pos)) + ").");
  }
  Value a = expr(*e.args[0], scope);
  std::string style = "0";
  if (e.args.size() > 1) {
    const Expr& s = *e.args[1];
    // The style's digits go straight into the SQL text, so only a number literal is accepted, and
    // the text then depends on its value.
    if (s.kind != ExprKind::Number) unsupported(s.pos, "a CONVERT style that is not a number");
    style = s.text;
    valueDecides();
  }
  Value v;
  v.type = target;
  if (target.isText()) {
    // CAST(x AS varchar) without a length is varchar(30).
    int length = target.length;
    // Looks for the parenthesis in the written type, so a stated length is told apart from a
    // default one.
    const bool written = e.type.text.find('(') != std::string::npos;
    if (!written) length = 30;
    // The text passes unchanged when nothing could alter it: no style, a variable-width target and
    // a source known to fit, such as varchar(10) cast to varchar(20). A fixed-width target goes
    // through tsql_text with its last argument set to 1.
    if (a.type.isText() && style == "0" && (length < 0 || (a.type.length >= 0 && a.type.length <= length)) &&
        target.kind == K::Text) {
      v.sql = a.sql;
    } else {
      v.sql = "tsql_text(" + a.sql + ", " + std::to_string(kindCode(a.type.kind)) + ", " +
              std::to_string(a.type.scale) + ", " + std::to_string(length) + ", " + style + ", " +
              (target.kind == K::FixedText ? "1" : "0") + ")";
    }
    // Stores the length in effect, so a cast without one carries 30 into later width checks.
    v.type.length = length;
    return v;
  }
  // Whole-number types cut decimals off; numeric(p,0) rounds them.
  const std::string base = baseTypeName(e.type.text);
  // The written type name decides, not the parsed kind: 2.7 becomes 2 as int but 3 as
  // numeric(5,0).
  const bool rounds = base == "numeric" || base == "decimal" || base == "money" || base == "smallmoney";
  v.sql = "tsql_cast(" + a.sql + ", " + std::to_string(kindCode(target.kind)) + ", " +
          std::to_string(target.scale) + ", " + std::to_string(kindCode(a.type.kind)) + ", " + style + ", " +
          (rounds ? "1" : "0") + ")";
  return v;
}

}  // namespace travex::host::sql
