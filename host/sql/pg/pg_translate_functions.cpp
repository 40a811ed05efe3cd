/*
 * Translates T-SQL function calls into PostgreSQL expressions. function tests the upper-cased name
 * against the built-ins one after another, translating arguments through expr and converting them
 * with asNumber, asText or dateLiteral; calls that start with a date part go on to
 * datePartFunction. A name that matches no built-in is looked up among the registered scalar
 * functions. Such a function is run during translation and its result written in as a literal, or,
 * when it is the current select item and its arguments mention columns, recorded in rowCalls_ and
 * rowArgs_ to be run for each row.
 */
#include "host/sql/pg/pg_builder.hpp"

namespace travex::host::sql::pgsql {

// The last part of the name decides, so a built-in is found whatever qualifier stands before it,
// and it wins over a registered function of the same name.
Val Builder::function(const Expr& e, const Scope& scope) {
  const std::string name = upper(e.name.back());
  // Checks for an exact count and must run before the arguments are indexed.
  auto args = [&](std::size_t n) {
    if (e.args.size() != n) {
      fail(174, "The " + name + " function requires " + std::to_string(n) + " argument(s).");
    }
  };
  Val v;
  if (name == "COUNT" || name == "COUNT_BIG") {
    v.type = SqlType::of(SqlType::Kind::Integer);
    if (e.star) {
      v.sql = "count(*)";
      return v;
    }
    Val a = expr(*e.args.at(0), scope);
    // Trimming makes 'a' and 'a ' one value for DISTINCT. rtrim of NULL is NULL, so the plain
    // count does not change.
    std::string arg = a.type.isText() ? "rtrim(" + a.sql + ")" : a.sql;
    v.sql = std::string("count(") + (e.distinct ? "DISTINCT " : "") + arg + ")";
    return v;
  }
  if (name == "SUM" || name == "MIN" || name == "MAX" || name == "AVG") {
    args(1);
    Val a = expr(*e.args[0], scope);
    v.type = a.type;
    v.type.literal = false;
    // SUM and AVG need numbers; MIN and MAX work on the value as it is and keep its type.
    std::string arg = name == "SUM" || name == "AVG" ? asNumber(a) : a.sql;
    v.sql = name + (e.distinct ? "(DISTINCT " : "(") + arg + ")";
    // PostgreSQL averages integers with decimals: 1 and 2 give 1.5, which is cut to 1 as on SQL
    // Server.
    if (name == "AVG" && a.type.kind == SqlType::Kind::Integer) v.sql = "trunc(" + v.sql + ")";
    if (name == "AVG" && a.type.kind == SqlType::Kind::Decimal) {
      // At least 6 decimals: an argument of scale 2 gives 6, one of scale 8 keeps 8.
      v.type = SqlType::decimal(38, std::max(6, a.type.scale));
      v.sql = "round(" + v.sql + ", " + std::to_string(v.type.scale) + ")";
    }
    return v;
  }
  if (name == "ISNULL") {
    args(2);
    Val a = expr(*e.args[0], scope);
    Val b = expr(*e.args[1], scope);
    // Unlike COALESCE below, the first argument sets the type and the second is converted to it; a
    // NULL first argument leaves the choice to the second.
    v.type = a.null ? b.type : a.type;
    v.type.literal = false;
    std::string second = b.sql;
    if (a.type.isText())
      second = asText(b);
    else if (a.type.isNumeric())
      second = asNumber(b);
    else if (a.type.kind == SqlType::Kind::DateTime && b.stringLiteral)
      second = dateLiteral(b);
    v.sql = "COALESCE(" + (a.null ? std::string("NULL") : a.sql) + ", " + second + ")";
    // The result keeps the first argument's length, so a longer replacement is cut: for a
    // varchar(3) column, 'abcdef' comes out as 'abc'. An explicit varchar cast in PostgreSQL cuts
    // without an error.
    if (a.type.isText() && a.type.length > 0) {
      v.sql = "CAST(" + v.sql + " AS varchar(" + std::to_string(a.type.length) + "))";
    }
    return v;
  }
  if (name == "COALESCE") {
    std::string out;
    SqlType type;
    std::vector<Val> vals;
    // The arguments are all translated before the text is built, because the common type is known
    // only after the last one has been seen.
    for (const ExprPtr& a : e.args) vals.push_back(expr(*a, scope));
    for (const Val& a : vals) {
      if (!a.null && (!type.known() || typeRank(a.type) > typeRank(type))) type = a.type;
    }
    for (const Val& a : vals) {
      out += (out.empty() ? "" : ", ") + (type.isText() ? asText(a) : type.isNumeric() ? asNumber(a) : a.sql);
    }
    v.sql = "COALESCE(" + out + ")";
    v.type = type;
    v.type.literal = false;
    return v;
  }
  if (name == "LEN") {
    args(1);
    // LEN leaves trailing blanks out: 'ab  ' has length 2.
    v.sql = "length(rtrim(" + asText(expr(*e.args[0], scope)) + "))";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "UPPER" || name == "LOWER" || name == "LTRIM" || name == "RTRIM" || name == "REVERSE") {
    args(1);
    Val a = expr(*e.args[0], scope);
    v.sql = name + "(" + asText(a) + ")";
    // A text argument passes its type on, length included; other arguments become plain text.
    v.type = a.type.isText() ? a.type : SqlType::text();
    v.type.literal = false;
    return v;
  }
  if (name == "LEFT" || name == "RIGHT") {
    args(2);
    // The count is cast because PostgreSQL's left and right take an integer and would not accept a
    // numeric.
    v.sql = name + "(" + asText(expr(*e.args[0], scope)) + ", CAST(" + asNumber(expr(*e.args[1], scope)) +
            " AS integer))";
    v.type = SqlType::text();
    return v;
  }
  if (name == "SUBSTRING") {
    args(3);
    v.sql = "substr(" + asText(expr(*e.args[0], scope)) + ", CAST(" + asNumber(expr(*e.args[1], scope)) +
            " AS integer), CAST(" + asNumber(expr(*e.args[2], scope)) + " AS integer))";
    v.type = SqlType::text();
    return v;
  }
  if (name == "REPLACE") {
    args(3);
    // The server's REPLACE ignores case under a case-insensitive collation;
    // an empty search text leaves the text as it is (a pattern matching
    // the empty text would put the replacement between all letters).
    const std::string source = asText(expr(*e.args[0], scope));
    const std::string search = asText(expr(*e.args[1], scope));
    // The inner regexp_replace puts a backslash before each special character of the search text,
    // so 'a.b' is searched as 'a\.b' and the dot matches a dot alone. Backslashes in the
    // replacement are doubled, or \1 there would be read as a group reference. The flags gi
    // replace every match and ignore case.
    v.sql = "CASE WHEN " + search + " = '' THEN CAST(" + source + " AS text) ELSE regexp_replace(CAST(" +
            source + " AS text) COLLATE \"und-x-icu\", regexp_replace(" + search +
            ", '([.^$*+?()\\[\\]{}|\\\\-])', '\\\\\\1', 'g'), replace(" + asText(expr(*e.args[2], scope)) +
            ", '\\', '\\\\'), 'gi') END";
    v.type = SqlType::text();
    return v;
  }
  if (name == "CHARINDEX") {
    // The form with a start position is refused with error 174.
    if (e.args.size() != 2) args(2);
    // An empty search text is found nowhere, as on SQL Server.
    const std::string search = asText(expr(*e.args[0], scope));
    const std::string target = asText(expr(*e.args[1], scope));
    // strpos takes the text first and the search second, the reverse of CHARINDEX. Both count from
    // 1 and give 0 when nothing is found. The test for a NULL target lets an empty search in NULL
    // fall to strpos, which returns NULL.
    v.sql = "CASE WHEN " + search + " = '' AND " + target + " IS NOT NULL THEN 0 ELSE strpos(lower(" +
            target + "), lower(" + search + ")) END";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "GETDATE" || name == "CURRENT_TIMESTAMP") {
    // localtimestamp is the start of the transaction in PostgreSQL, so repeated calls within one
    // agree. Three decimals keep milliseconds.
    v.sql = "CAST(localtimestamp AS timestamp(3))";
    v.type = SqlType::of(SqlType::Kind::DateTime);
    return v;
  }
  if (name == "ABS" || name == "FLOOR" || name == "CEILING" || name == "SIGN") {
    args(1);
    Val a = expr(*e.args[0], scope);
    v.sql = (name == "CEILING" ? std::string("ceil") : name) + "(" + asNumber(a) + ")";
    v.type = a.type;
    v.type.literal = false;
    // No decimals are left, and a scale carried over from the argument would enter the scales that
    // binary computes.
    if ((name == "FLOOR" || name == "CEILING") && a.type.kind == SqlType::Kind::Decimal) {
      v.type = SqlType::decimal(a.type.precision > 0 ? a.type.precision : 38, 0);
    }
    return v;
  }
  if (name == "ROUND") {
    if (e.args.size() < 2) args(2);
    Val a = expr(*e.args[0], scope);
    v.sql = "round(" + asNumber(a) + ", CAST(" + asNumber(expr(*e.args[1], scope)) + " AS integer))";
    v.type = a.type;
    v.type.literal = false;
    return v;
  }
  if (name == "YEAR" || name == "MONTH" || name == "DAY") {
    args(1);
    Val a = expr(*e.args[0], scope);
    const std::string d = a.stringLiteral ? dateLiteral(a) : a.sql;
    // The function's name doubles as the field name of extract, whose result is not an integer by
    // itself.
    v.sql = "CAST(extract(" + name + " FROM " + d + ") AS integer)";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "OBJECT_ID") {
    if (e.args.empty()) args(1);
    // The tree is tested, not a translated value, because the name has to be read during
    // translation.
    if (e.args[0]->kind != ExprKind::String)
      unsupported(e.args[0]->pos, "an OBJECT_ID of a name that is not a literal");
    // The name is read here, as the catalogue reads it; it reaches the
    // server as a value.
    const std::string object = bareObjectName(e.args[0]->text);
    // A text that yields no object name gives NULL without asking the catalogue.
    v.sql = object.empty() ? std::string("CAST(NULL AS bigint)") : "(" + objectIdOf(pgLiteral(object)) + ")";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "OBJECTPROPERTY") {
    args(2);
    Val id = expr(*e.args[0], scope);
    if (e.args[1]->kind != ExprKind::String)
      unsupported(e.args[1]->pos, "an OBJECTPROPERTY property that is not a literal");
    const std::string prop = upper(e.args[1]->text);
    // In pg_class, relkind is r for an ordinary table and v for a view. Other properties are
    // refused rather than answered with 0.
    std::string kind = prop == "ISUSERTABLE" ? "'r'" : prop == "ISVIEW" ? "'v'" : "";
    if (kind.empty()) unsupported(e.args[1]->pos, "OBJECTPROPERTY " + e.args[1]->text);
    // An id without a row in pg_class makes the subquery empty, so the result is NULL, not 0.
    v.sql = "(SELECT CASE WHEN c.relkind = " + kind +
            " THEN 1 ELSE 0 END FROM pg_class c WHERE c.oid = CAST(" + asNumber(id) + " AS bigint))";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "STR") {
    if (e.args.empty() || e.args.size() > 3) args(3);
    // Left out, the length is 10 and the decimals are 0.
    const std::string length = e.args.size() > 1 ? asNumber(expr(*e.args[1], scope)) : "10";
    const std::string decimals = e.args.size() > 2 ? asNumber(expr(*e.args[2], scope)) : "0";
    const std::string text = "CAST(round(CAST(" + asNumber(expr(*e.args[0], scope)) + " AS numeric), CAST(" +
                             decimals + " AS integer)) AS text)";
    // Too long for the length: the server writes asterisks.
    v.sql = "(CASE WHEN length(" + text + ") > " + length + " THEN repeat('*', CAST(" + length +
            " AS integer)) ELSE lpad(" + text + ", CAST(" + length + " AS integer)) END)";
    v.type = SqlType::text();
    return v;
  }
  if (name == "NULLIF") {
    args(2);
    Val a = expr(*e.args[0], scope);
    Val b = expr(*e.args[1], scope);
    v.type = a.type;
    v.type.literal = false;
    // Texts are equal as the comparison operator finds them: under the
    // collation, trailing blanks ignored.
    if (a.type.isText() || a.stringLiteral) {
      const std::string text = "CAST(" + asText(a) + " AS text)";
      // Nothing equals NULL, so with a NULL second argument the first comes back unchanged.
      v.sql = b.null ? text : "CASE WHEN " + compare("=", a, b) + " THEN NULL ELSE " + text + " END";
    } else {
      v.sql = "NULLIF(" + asNumber(a) + ", " + asNumber(b, a.type) + ")";
    }
    return v;
  }
  if (name == "IIF") {
    args(3);
    Val a = expr(*e.args[1], scope);
    Val b = expr(*e.args[2], scope);
    const bool text = textual(a) || textual(b);
    v.type = text ? SqlType::text() : (typeRank(a.type) >= typeRank(b.type) ? a.type : b.type);
    v.type.literal = false;
    // The first argument is a condition and goes through predicate; if either value is a text,
    // both are written as texts so that the CASE has one type.
    v.sql = "(CASE WHEN " + predicate(*e.args[0], scope) + " THEN " + (text ? asText(a) : a.sql) + " ELSE " +
            (text ? asText(b) : b.sql) + " END)";
    return v;
  }
  if (name == "POWER") {
    args(2);
    Val a = expr(*e.args[0], scope);
    v.sql = "power(" + asNumber(a) + ", " + asNumber(expr(*e.args[1], scope)) + ")";
    v.type = a.type;
    v.type.literal = false;
    // The result follows the type of the base, so an integer base gives an integer again.
    if (a.type.kind == SqlType::Kind::Integer) v.sql = "CAST(" + v.sql + " AS bigint)";
    return v;
  }
  if (name == "CHAR" || name == "NCHAR") {
    args(1);
    // CHAR takes a code of the Windows-1250 code page, the host's 8-bit text.
    const std::string code = "CAST(" + asNumber(expr(*e.args[0], scope)) + " AS integer)";
    // The code is written into a one-byte buffer and decoded from the code page: 65 gives A, 185
    // gives U+0105. Codes outside 1 to 255 find no WHEN and give NULL; this also keeps out 0,
    // which a PostgreSQL text cannot hold.
    v.sql = name == "NCHAR"
                ? "chr(" + code + ")"
                : "(CASE WHEN " + code + " BETWEEN 1 AND 255 THEN convert_from(set_byte('\\x00'::bytea, 0, " +
                      code + "), 'WIN1250') END)";
    v.type = SqlType::text(1);
    return v;
  }
  if (name == "ASCII") {
    args(1);
    v.sql = "get_byte(convert_to(substr(" + asText(expr(*e.args[0], scope)) + ", 1, 1), 'WIN1250'), 0)";
    // get_byte raises an error on an empty value, so an empty text is caught first and gives NULL.
    // The byte comes from the same code page that CHAR uses.
    v.sql = "(CASE WHEN length(" + asText(expr(*e.args[0], scope)) + ") > 0 THEN " + v.sql + " END)";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  // These go elsewhere because their first argument is the name of a date part, which expr would
  // try to resolve as a column.
  if (name == "DATEADD" || name == "DATEDIFF" || name == "DATEPART") {
    return datePartFunction(e, name, scope);
  }
  if (name == "NEWID") {
    // PostgreSQL prints a uuid in lower case, hence upper. The value is a text here although its
    // type says Guid; compare casts it back to uuid.
    v.sql = "upper(CAST(gen_random_uuid() AS text))";
    v.type = SqlType::of(SqlType::Kind::Guid);
    return v;
  }
  // A registered function is reached by its bare name or through dbo; any other qualifier ends in
  // the error below.
  const bool owner = e.name.size() == 1 || (e.name.size() == 2 && sameName(e.name[0], "dbo"));
  if (auto it = state_.scalarFunctions.find(routineKey(e.name.back()));
      owner && it != state_.scalarFunctions.end()) {
    const bool ofColumns =
        std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return a && mentionsColumn(*a); });
    // The address is compared, so this applies to the select item itself and not to a call nested
    // inside another expression.
    if (ofColumns && &e == rowItem_) {
      // Run per row on the client: the arguments become hidden columns.
      rowItem_ = nullptr;
      PgRowCall rc;
      rc.fn = it->second;
      rc.column = rowItemColumn_;
      for (const ExprPtr& a : e.args) {
        const Val av = expr(*a, scope);
        // The index is taken before the append, so it points at the entry added next; translating
        // the argument has to come before both.
        rc.args.push_back(rowArgs_.size());
        rowArgs_.emplace_back(av.stringLiteral ? pgLiteral(av.text)
                              : av.null        ? "CAST(NULL AS text)"
                                               : av.sql,
                              av.type);
      }
      rowCalls_.push_back(std::move(rc));
      // A NULL holds the item's place in the select list; rc.column records which column the call
      // belongs to.
      v.sql = "CAST(NULL AS text)";
      return v;
    }
    ProcedureCall call = routineCall(e.args, written(e.name));
    ScalarFn fn = it->second;  // copied: the function may register others
    // The function runs once, while the statement is being translated, and the outcome is a
    // constant in the SQL. A failed call ends the translation with its own status.
    Result<SqlValue> r = fn(call);
    if (!r) throw Fail{r.status()};
    v.sql = *r ? "CAST(" + pgLiteral(**r) + " AS text)" : std::string("CAST(NULL AS text)");
    // The flag lets compare and the other callers treat an empty result like a written NULL.
    v.null = !*r;
    return v;
  }
  if (e.name.size() >= 2) {
    fail(4121, "Cannot find either column \"" + e.name[0] +
                   "\" or the user-defined function or aggregate \"" + written(e.name) +
                   "\", or the name is ambiguous.");
  }
  fail(kUnknownFunction, "'" + e.name.back() + "' is not a recognized built-in function name.");
}

// Turns the spelling of the date part into one short name, then builds the SQL for the three
// functions from that.
Val Builder::datePartFunction(const Expr& e, const std::string& name, const Scope& scope) {
  const std::size_t want = name == "DATEPART" ? 2 : 3;
  if (e.args.size() != want) {
    fail(174, "The " + name + " function requires " + std::to_string(want) + " argument(s).");
  }
  // A date part such as day is parsed as a column with a one-part name; its text is read here and
  // not looked up in the scope.
  if (e.args[0]->kind != ExprKind::Column || e.args[0]->name.size() != 1) {
    unsupported(e.args[0]->pos, "a date part that is not a name");
  }
  const std::string written = upper(e.args[0]->name[0]);
  // Several spellings share one unit, so the branches below test just the names on the right. M is
  // month, while MI and N are minute.
  static const std::pair<const char*, const char*> kParts[] = {
      {"YEAR", "year"},      {"YY", "year"},       {"YYYY", "year"},     {"QUARTER", "quarter"},
      {"QQ", "quarter"},     {"MONTH", "month"},   {"MM", "month"},      {"M", "month"},
      {"DAY", "day"},        {"DD", "day"},        {"D", "day"},         {"DAYOFYEAR", "doy"},
      {"DY", "doy"},         {"Y", "doy"},         {"WEEKDAY", "dow"},   {"DW", "dow"},
      {"HOUR", "hour"},      {"HH", "hour"},       {"MINUTE", "minute"}, {"MI", "minute"},
      {"N", "minute"},       {"SECOND", "second"}, {"SS", "second"},     {"S", "second"},
      {"MILLISECOND", "ms"}, {"MS", "ms"},         {"WEEK", "week"},     {"WK", "week"},
      {"WW", "week"}};
  std::string part;
  for (const auto& [k, p] : kParts) {
    if (written == k) part = p;
  }
  if (part.empty()) fail(155, "'" + e.args[0]->name[0] + "' is not a recognized " + name + " option.");
  Val v;
  if (name == "DATEPART") {
    const std::string d = dateArg(expr(*e.args[1], scope));
    // PostgreSQL's milliseconds field includes the seconds: 12.345 s gives 12345, and the
    // remainder by 1000 leaves 345. Seconds carry a fraction, so 12.9 is floored to 12 where a
    // cast alone would round to 13.
    v.type = SqlType::of(SqlType::Kind::Integer);
    // Weekdays count from Sunday = 1 (the server's DATEFIRST 7).
    if (part == "dow")
      v.sql = "(CAST(extract(dow FROM " + d + ") AS integer) + 1)";
    else if (part == "ms")
      v.sql = "(CAST(extract(milliseconds FROM " + d + ") AS integer) % 1000)";
    else if (part == "second")
      v.sql = "CAST(floor(extract(second FROM " + d + ")) AS integer)";
    else
      v.sql = "CAST(extract(" + part + " FROM " + d + ") AS integer)";
    return v;
  }
  // The second argument is the count for DATEADD but the start date for DATEDIFF.
  const Val n = expr(*e.args[1], scope);
  if (name == "DATEADD") {
    const std::string d = dateArg(expr(*e.args[2], scope));
    std::string unit = part == "doy" || part == "dow" ? "day" : part == "ms" ? "millisecond" : part;
    // A fractional count is cut, not rounded: 1.9 days add 1.
    std::string count = "CAST(trunc(" + asNumber(n) + ") AS integer)";
    // PostgreSQL intervals have no quarter unit, so 2 quarters are added as 6 months.
    if (unit == "quarter") {
      unit = "month";
      count = "(3 * " + count + ")";
    }
    v.sql = "CAST(" + d + " + " + count + " * interval '1 " + unit + "' AS timestamp(3))";
    v.type = SqlType::of(SqlType::Kind::DateTime);
    return v;
  }
  // DATEDIFF counts the boundaries crossed between the two dates.
  const std::string a = dateArg(n);
  // The result is the end minus the start, so it is negative when the second date is the earlier
  // one.
  const std::string b = dateArg(expr(*e.args[2], scope));
  // Cutting both dates to the unit first makes the difference count boundaries: 10:59 to 11:01
  // becomes 10:00 to 11:00, 3600 seconds, one hour.
  auto trunc = [&](const std::string& unit, const std::string& d) {
    return "date_trunc('" + unit + "', " + d + ")";
  };
  auto epoch = [](const std::string& x) { return "extract(epoch FROM " + x + ")"; };
  // From November 2023 to February 2024 the months are 1 * 12 + 2 - 11 = 3 and the quarters 1 * 4
  // + 1 - 4 = 1. For weeks each date is moved back to its Sunday, so the difference is a multiple
  // of 7, and Saturday to the next day counts as one week.
  if (part == "year")
    v.sql = "(extract(year FROM " + b + ") - extract(year FROM " + a + "))";
  else if (part == "quarter")
    v.sql = "((extract(year FROM " + b + ") - extract(year FROM " + a + ")) * 4 + extract(quarter FROM " + b +
            ") - extract(quarter FROM " + a + "))";
  else if (part == "month")
    v.sql = "((extract(year FROM " + b + ") - extract(year FROM " + a + ")) * 12 + extract(month FROM " + b +
            ") - extract(month FROM " + a + "))";
  else if (part == "day" || part == "doy" || part == "dow")
    v.sql = "(CAST(" + b + " AS date) - CAST(" + a + " AS date))";
  else if (part == "week")
    v.sql = "((CAST(" + b + " AS date) - CAST(extract(dow FROM " + b + ") AS integer)) - (CAST(" + a +
            " AS date) - CAST(extract(dow FROM " + a + ") AS integer))) / 7";
  else if (part == "hour")
    v.sql = "(" + epoch(trunc("hour", b)) + " - " + epoch(trunc("hour", a)) + ") / 3600";
  else if (part == "minute")
    v.sql = "(" + epoch(trunc("minute", b)) + " - " + epoch(trunc("minute", a)) + ") / 60";
  else if (part == "second")
    v.sql = "(" + epoch(trunc("second", b)) + " - " + epoch(trunc("second", a)) + ")";
  else
    v.sql = "((" + epoch(b) + " - " + epoch(a) + ") * 1000)";
  // Some branches yield a numeric, so the result is brought to integer here. PostgreSQL raises an
  // error beyond that range, which milliseconds reach after about 24 days.
  v.sql = "CAST(" + v.sql + " AS integer)";
  v.type = SqlType::of(SqlType::Kind::Integer);
  return v;
}

}  // namespace travex::host::sql::pgsql
