// Function calls and CAST/CONVERT: the server's built-in functions mapped to
// engine functions or to the gateway's own (tsql_*), and calls of the
// registered scalar functions of the host database.
#include <string>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "host/sql/translate/translator.hpp"

namespace travex::host::sql {
namespace {

using K = SqlType::Kind;

// The date part named by DATEADD/DATEDIFF/DATEPART's first argument.
std::string datePart(const Expr& e) {
  std::string word;
  if (e.kind == ExprKind::Column && e.name.size() == 1) word = e.name[0];
  if (e.kind == ExprKind::String) word = e.text;
  const std::string k = nameKey(word);
  if (k == "YEAR" || k == "YY" || k == "YYYY") return "year";
  if (k == "QUARTER" || k == "QQ" || k == "Q") return "quarter";
  if (k == "MONTH" || k == "MM" || k == "M") return "month";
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

SqlType sumType(const SqlType& t) {
  if (t.kind == K::Decimal) return SqlType::decimal(38, t.scale);
  if (t.kind == K::Bit) return SqlType::of(K::Integer);
  return t;
}

}  // namespace

Value Translator::function(const Expr& e, const Scope& scope) {
  const Name& n = e.name;
  const std::string name = nameKey(n.back());
  auto where = [&] { return " (position " + std::to_string(characterPosition(text_, e.pos)) + ")"; };
  auto arity = [&](std::size_t lo, std::size_t hi) {
    if (e.args.size() < lo || e.args.size() > hi) {
      fail(174, "The " + n.back() + " function requires " +
                    (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                    " argument(s)" + where() + ".");
    }
  };
  auto arg = [&](std::size_t i) { return expr(*e.args[i], scope); };
  Value v;

  // Registered functions of the host database: dbo.NAME(...), or NAME(...)
  // when the engine has no built-in of that name.
  const bool owned = n.size() >= 2;
  const std::string key = routineKey(n.back());
  if (owned || state_.scalarFunctions.count(key)) {
    if (owned && n.size() == 2 && !sameName(n[0], "dbo")) {
      fail(4121, "Cannot find either column \"" + n[0] + "\" or the user-defined function or aggregate \"" +
                     n[0] + "." + n[1] + "\", or the name is ambiguous.");
    }
    if (state_.scalarFunctions.count(key)) {
      v.sql = "tsql_udf(" + literal(key);
      for (std::size_t i = 0; i < e.args.size(); ++i) v.sql += ", " + arg(i).sql;
      v.sql += ")";
      return v;
    }
    if (owned) {
      fail(4121, "Cannot find either column \"dbo\" or the user-defined function or aggregate \"dbo." +
                     n.back() + "\", or the name is ambiguous.");
    }
  }
  if (e.distinct && name != "COUNT" && name != "SUM" && name != "AVG" && name != "MIN" && name != "MAX") {
    fail(kSyntaxError, "DISTINCT is not allowed in " + n.back() + where() + ".");
  }
  const std::string distinct = e.distinct ? "DISTINCT " : "";

  if (name == "COUNT" || name == "COUNT_BIG") {
    if (e.star) {
      v.sql = "count(*)";
    } else {
      arity(1, 1);
      v.sql = "count(" + distinct + arg(0).sql + ")";
    }
    v.type = SqlType::of(K::Integer);
    return v;
  }
  if (e.star) fail(kSyntaxError, "Incorrect syntax near '*'" + where() + ".");
  if (name == "SUM" || name == "MIN" || name == "MAX" || name == "AVG") {
    arity(1, 1);
    Value a = arg(0);
    const std::string lower = name == "SUM" ? "sum" : name == "MIN" ? "min" : name == "MAX" ? "max" : "avg";
    v.sql = lower + "(" + distinct + (name == "SUM" || name == "AVG" ? numeric(a) : a.sql) + ")";
    v.type = name == "SUM" ? sumType(a.type) : a.type;
    if (name == "AVG") {
      if (a.type.kind == K::Integer || a.type.kind == K::Bit) {
        // The server's average of integers is an integer, cut toward zero.
        v.sql = "CAST(" + v.sql + " AS INTEGER)";
        v.type = SqlType::of(K::Integer);
      } else if (a.type.kind == K::Decimal) {
        v.type = SqlType::decimal(38, std::max(6, a.type.scale));
      }
    }
    v.collated = (name == "MIN" || name == "MAX") && a.collated;
    v.type.literal = false;
    return v;
  }
  if (name == "ISNULL") {
    arity(2, 2);
    Value a = arg(0);
    Value b = arg(1);
    // The result has the first argument's type; the replacement converts.
    std::string bs = b.sql;
    if (a.type.isNumeric() && b.literal == Value::Literal::String) bs = numeric(b);
    if (a.type.isText() && b.literal == Value::Literal::Number) bs = toText(b);
    v.sql = "ifnull(" + a.sql + ", " + bs + ")";
    v.type = a.type.known() ? a.type : b.type;
    v.type.literal = false;
    v.collated = a.collated;
    return v;
  }
  if (name == "COALESCE") {
    if (e.args.size() < 2) arity(2, 1000);
    v.sql = "coalesce(";
    for (std::size_t i = 0; i < e.args.size(); ++i) {
      Value a = arg(i);
      if (typeRank(a.type) > typeRank(v.type)) v.type = a.type;
      v.sql += (i ? ", " : "") + a.sql;
    }
    v.sql += ")";
    v.type.literal = false;
    return v;
  }
  if (name == "NULLIF") {
    arity(2, 2);
    Value a = arg(0);
    Value b = arg(1);
    auto [as, bs] = coerce(a, b);
    v.sql = "nullif(" + as + ", " + bs + ")";
    v.type = a.type;
    v.type.literal = false;
    return v;
  }
  if (name == "IIF") {
    arity(3, 3);
    Value c = arg(0);
    Value a = arg(1);
    Value b = arg(2);
    v.sql = "(CASE WHEN " + c.sql + " THEN " + a.sql + " ELSE " + b.sql + " END)";
    v.type = typeRank(a.type) >= typeRank(b.type) ? a.type : b.type;
    v.type.literal = false;
    return v;
  }
  // Texts.
  if (name == "LEN" || name == "DATALENGTH") {
    arity(1, 1);
    v.sql = (name == "LEN" ? "tsql_len(" : "tsql_datalength(") + toText(arg(0)) + ")";
    v.type = SqlType::of(K::Integer);
    return v;
  }
  if (name == "LEFT" || name == "RIGHT") {
    arity(2, 2);
    Value a = arg(0);
    v.sql = (name == "LEFT" ? "tsql_left(" : "tsql_right(") + toText(a) + ", " + numeric(arg(1)) + ")";
    v.type = SqlType::text(a.type.isText() ? a.type.length : -1);
    return v;
  }
  if (name == "SUBSTRING") {
    arity(3, 3);
    Value a = arg(0);
    v.sql = "tsql_substring(" + toText(a) + ", " + numeric(arg(1)) + ", " + numeric(arg(2)) + ")";
    v.type = SqlType::text(a.type.isText() ? a.type.length : -1);
    return v;
  }
  if (name == "UPPER" || name == "LOWER" || name == "LTRIM" || name == "RTRIM" || name == "TRIM" ||
      name == "REVERSE") {
    arity(1, 1);
    Value a = arg(0);
    const std::string t = toText(a);
    if (name == "UPPER") v.sql = "tsql_upper(" + t + ")";
    if (name == "LOWER") v.sql = "tsql_lower(" + t + ")";
    if (name == "LTRIM") v.sql = "ltrim(" + t + ", ' ')";
    if (name == "RTRIM") v.sql = "rtrim(" + t + ", ' ')";
    if (name == "TRIM") v.sql = "trim(" + t + ", ' ')";
    if (name == "REVERSE") v.sql = "tsql_reverse(" + t + ")";
    v.type = SqlType::text(a.type.isText() ? a.type.length : -1);
    return v;
  }
  if (name == "REPLACE") {
    arity(3, 3);
    Value a = arg(0);
    v.sql = "tsql_replace(" + toText(a) + ", " + toText(arg(1)) + ", " + toText(arg(2)) + ")";
    v.type = SqlType::text();
    return v;
  }
  if (name == "CHAR" || name == "NCHAR") {
    arity(1, 1);
    v.sql = (name == "CHAR" ? "tsql_char(" : "tsql_nchar(") + numeric(arg(0)) + ")";
    v.type = SqlType::text(1);
    return v;
  }
  if (name == "ASCII" || name == "UNICODE") {
    arity(1, 1);
    v.sql = (name == "ASCII" ? "tsql_ascii(" : "unicode(") + toText(arg(0)) + ")";
    v.type = SqlType::of(K::Integer);
    return v;
  }
  if (name == "CHARINDEX") {
    arity(2, 3);
    v.sql = "tsql_charindex(" + toText(arg(0)) + ", " + toText(arg(1));
    if (e.args.size() == 3) v.sql += ", " + numeric(arg(2));
    v.sql += ")";
    v.type = SqlType::of(K::Integer);
    return v;
  }
  if (name == "SPACE") {
    arity(1, 1);
    v.sql = "tsql_replicate(' ', " + numeric(arg(0)) + ")";
    v.type = SqlType::text();
    return v;
  }
  if (name == "REPLICATE") {
    arity(2, 2);
    v.sql = "tsql_replicate(" + toText(arg(0)) + ", " + numeric(arg(1)) + ")";
    v.type = SqlType::text();
    return v;
  }
  if (name == "STR") {
    arity(1, 3);
    v.sql = "tsql_str(" + numeric(arg(0)) + ", " + (e.args.size() > 1 ? numeric(arg(1)) : "10") + ", " +
            (e.args.size() > 2 ? numeric(arg(2)) : "0") + ")";
    v.type = SqlType::text();
    return v;
  }
  if (name == "CONCAT") {
    if (e.args.size() < 2) arity(2, 254);
    v.sql = "(";
    for (std::size_t i = 0; i < e.args.size(); ++i)
      v.sql += (i ? " || " : "") + ("ifnull(" + toText(arg(i)) + ", '')");
    v.sql += ")";
    v.type = SqlType::text();
    return v;
  }
  // Numbers.
  if (name == "ABS" || name == "SIGN" || name == "FLOOR" || name == "CEILING" || name == "SQRT" ||
      name == "SQUARE" || name == "EXP" || name == "LOG" || name == "LOG10") {
    arity(1, 1);
    Value a = arg(0);
    v.sql = "tsql_math('" + name + "', " + numeric(a) + ")";
    v.type = a.type;
    if (name == "FLOOR" || name == "CEILING") {
      if (a.type.kind == K::Decimal) v.type = SqlType::decimal(a.type.precision, 0);
    } else if (name != "ABS" && name != "SIGN") {
      v.type = SqlType::of(K::Float);
    }
    v.type.literal = false;
    return v;
  }
  if (name == "POWER") {
    arity(2, 2);
    Value a = arg(0);
    v.sql = "tsql_power(" + numeric(a) + ", " + numeric(arg(1)) + ")";
    v.type = a.type.kind == K::Integer ? a.type : SqlType::of(K::Float);
    v.type.literal = false;
    return v;
  }
  if (name == "ROUND") {
    arity(2, 3);
    Value a = arg(0);
    v.sql = "tsql_round(" + numeric(a) + ", " + numeric(arg(1)) + ", " +
            (e.args.size() > 2 ? numeric(arg(2)) : "0") + ")";
    v.type = a.type;
    v.type.literal = false;
    return v;
  }
  if (name == "PI") {
    arity(0, 0);
    v.sql = "3.141592653589793";
    v.type = SqlType::of(K::Float);
    return v;
  }
  if (name == "ISNUMERIC") {
    arity(1, 1);
    v.sql = "tsql_isnumeric(" + arg(0).sql + ")";
    v.type = SqlType::of(K::Integer);
    return v;
  }
  // Dates.
  if (name == "GETDATE" || name == "SYSDATETIME" || name == "GETUTCDATE" || name == "SYSUTCDATETIME") {
    arity(0, 0);
    v.sql = (name == "GETUTCDATE" || name == "SYSUTCDATETIME") ? "tsql_getutcdate()" : "tsql_getdate()";
    v.type = SqlType::of(K::DateTime);
    return v;
  }
  if (name == "DATEADD" || name == "DATEDIFF" || name == "DATEPART" || name == "DATENAME") {
    arity(name == "DATEPART" || name == "DATENAME" ? 2 : 3, name == "DATEPART" || name == "DATENAME" ? 2 : 3);
    if (e.args[0]->kind == ExprKind::String) valueDecides();
    const std::string part = datePart(*e.args[0]);
    if (part.empty())
      fail(155, "'" + (e.args[0]->name.empty() ? e.args[0]->text : e.args[0]->name.back()) +
                    "' is not a recognized " + n.back() + " option" + where() + ".");
    if (name == "DATEADD") {
      v.sql = "tsql_dateadd('" + part + "', " + numeric(arg(1)) + ", " + dateArg(arg(2)) + ")";
      v.type = SqlType::of(K::DateTime);
    } else if (name == "DATEDIFF") {
      v.sql = "tsql_datediff('" + part + "', " + dateArg(arg(1)) + ", " + dateArg(arg(2)) + ")";
      v.type = SqlType::of(K::Integer);
    } else {
      v.sql = "tsql_datepart('" + part + "', " + dateArg(arg(1)) + ")";
      v.type = SqlType::of(K::Integer);
      if (name == "DATENAME") {
        v.sql = "CAST(" + v.sql + " AS TEXT)";
        v.type = SqlType::text();
      }
    }
    return v;
  }
  if (name == "YEAR" || name == "MONTH" || name == "DAY") {
    arity(1, 1);
    const std::string part = name == "YEAR" ? "year" : name == "MONTH" ? "month" : "day";
    v.sql = "tsql_datepart('" + part + "', " + dateArg(arg(0)) + ")";
    v.type = SqlType::of(K::Integer);
    return v;
  }
  if (name == "ISDATE") {
    arity(1, 1);
    v.sql = "tsql_isdate(" + arg(0).sql + ")";
    v.type = SqlType::of(K::Integer);
    return v;
  }
  if (name == "NEWID") {
    arity(0, 0);
    v.sql = "tsql_newid()";
    v.type = SqlType::of(K::Guid);
    return v;
  }
  // The catalogue.
  if (name == "OBJECT_ID" || name == "OBJECTPROPERTY") valueDecides();
  if (name == "OBJECT_ID") return objectId(e, scope);
  if (name == "OBJECTPROPERTY") return objectProperty(e, scope);
  fail(kUnknownFunction, "'" + n.back() + "' is not a recognized built-in function name.");
}

Value Translator::cast(const Expr& e, const Scope& scope) {
  const SqlType target = parseSqlType(e.type.text);
  if (!target.known()) {
    fail(243, "Type " + e.type.text + " is not a defined system type (position " +
                  std::to_string(characterPosition(text_, e.type.pos)) + ").");
  }
  Value a = expr(*e.args[0], scope);
  std::string style = "0";
  if (e.args.size() > 1) {
    const Expr& s = *e.args[1];
    if (s.kind != ExprKind::Number) unsupported(s.pos, "a CONVERT style that is not a number");
    style = s.text;
    valueDecides();
  }
  Value v;
  v.type = target;
  if (target.isText()) {
    // CAST(x AS varchar) without a length is varchar(30).
    int length = target.length;
    const bool written = e.type.text.find('(') != std::string::npos;
    if (!written) length = 30;
    if (a.type.isText() && style == "0" && (length < 0 || (a.type.length >= 0 && a.type.length <= length)) &&
        target.kind == K::Text) {
      v.sql = a.sql;
    } else {
      v.sql = "tsql_text(" + a.sql + ", " + std::to_string(kindCode(a.type.kind)) + ", " +
              std::to_string(a.type.scale) + ", " + std::to_string(length) + ", " + style + ", " +
              (target.kind == K::FixedText ? "1" : "0") + ")";
    }
    v.type.length = length;
    return v;
  }
  // Whole-number types cut decimals off; numeric(p,0) rounds them.
  const std::string base = baseTypeName(e.type.text);
  const bool rounds = base == "numeric" || base == "decimal" || base == "money" || base == "smallmoney";
  v.sql = "tsql_cast(" + a.sql + ", " + std::to_string(kindCode(target.kind)) + ", " +
          std::to_string(target.scale) + ", " + std::to_string(kindCode(a.type.kind)) + ", " + style + ", " +
          (rounds ? "1" : "0") + ")";
  return v;
}

}  // namespace travex::host::sql
