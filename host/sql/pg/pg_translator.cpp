#include "host/sql/pg/pg_translator.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <utility>

#include "host/sql/engine/server_errors.hpp"

namespace travex::host::sql {

std::string pgLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\0') continue;  // the server refuses NUL in texts; SQL Server's texts never hold one here
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string pgIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '\0') continue;
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

namespace {

struct Fail {
  Status status;
};

struct Slot {
  Slot(std::string n, SqlType t, std::string s = {}) : name(std::move(n)), type(t), shown(std::move(s)) {}
  std::string name;  // the server's
  SqlType type;
  std::string shown;  // as declared, where it differs
};

struct Source {
  std::string alias;  // what references use
  std::string table;  // the server's name of a named table; empty otherwise
  std::vector<Slot> columns;
};

struct Scope {
  std::vector<Source> sources;
  const Scope* parent = nullptr;
};

struct Val {
  std::string sql;
  SqlType type;
  bool stringLiteral = false;
  bool null = false;
  std::string text;  // a literal's value
};

// The schema the statements work in: the first of the search path.
constexpr const char* kCurrentSchema =
    "(SELECT n.oid FROM pg_namespace n WHERE n.nspname = current_schema())";

// The id of a table, view or constraint of the current schema by its name
// (a SQL text expression), as SQL Server's object_id gives it.
std::string objectIdOf(const std::string& name) {
  return std::string(
             "SELECT CAST(o.oid AS bigint) FROM (SELECT c.oid, c.relname AS n FROM pg_class c WHERE ") +
         "c.relkind IN ('r', 'v', 'p') AND c.relnamespace = " + kCurrentSchema +
         " UNION ALL SELECT k.oid, k.conname FROM pg_constraint k WHERE k.connamespace = " + kCurrentSchema +
         ") AS o WHERE upper(o.n) = upper(" + name + ") LIMIT 1";
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A LIKE pattern with SQL Server's wildcards (% _ [abc] [a-z] [^a]) as an
// anchored regular expression.
std::string likeToRegex(const std::string& p) {
  std::string out = "^";
  bool inClass = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (inClass) {
      if (c == ']') inClass = false;
      if (c == '\\') out += '\\';
      out += c;
      continue;
    }
    if (c == '%') {
      out += ".*";
    } else if (c == '_') {
      out += '.';
    } else if (c == '[') {
      inClass = true;
      out += '[';
    } else if (std::string_view(".^$*+?(){}|\\]").find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "$";
}

bool textual(const Val& v) { return v.type.isText() || v.stringLiteral; }

// The server's type for a SQL Server type of a column or a CAST.
std::string storageType(const SqlType& t, std::string_view declared) {
  const std::string base = baseTypeName(declared);
  switch (t.kind) {
    case SqlType::Kind::Integer:
      if (base == "tinyint" || base == "smallint") return "smallint";
      if (base == "int" || base == "integer") return "integer";
      if (base == "bigint") return "bigint";
      return "numeric(" + std::to_string(t.precision > 0 ? t.precision : 18) + ",0)";
    case SqlType::Kind::Decimal:
      return "numeric(" + std::to_string(t.precision > 0 ? t.precision : 18) + "," + std::to_string(t.scale) +
             ")";
    case SqlType::Kind::Float:
      return base == "real" ? "real" : "double precision";
    case SqlType::Kind::Bit:
      return "smallint";
    case SqlType::Kind::Text:
      return t.length > 0 ? "varchar(" + std::to_string(t.length) + ")" : std::string("text");
    case SqlType::Kind::FixedText:
      return "char(" + std::to_string(t.length > 0 ? t.length : 1) + ")";
    case SqlType::Kind::DateTime:
      return "timestamp(3)";
    case SqlType::Kind::Date:
      return "date";
    case SqlType::Kind::Time:
      return "time(0)";
    case SqlType::Kind::Binary:
      return "bytea";
    case SqlType::Kind::Guid:
      return "varchar(36)";
    case SqlType::Kind::Unknown:
      break;
  }
  return "text";
}

bool mentionsColumn(const Expr& e) {
  if (e.kind == ExprKind::Column || e.kind == ExprKind::Star || e.select) return true;
  for (const ExprPtr& a : e.args) {
    if (a && mentionsColumn(*a)) return true;
  }
  return false;
}

class Builder {
 public:
  Builder(PgSchema& schema, ConnectionState& state, SqlGateway& gateway, const PgEvaluator& evaluate,
          std::string_view text)
      : schema_(schema),
        format_(state.dateFormat),
        text_(text),
        state_(state),
        gateway_(gateway),
        evaluate_(evaluate) {}

  PgTranslation value(const Expr& e) {
    PgTranslation t;
    Scope none;
    Val v = expr(e, none);
    t.sql.push_back("SELECT " + (v.stringLiteral ? pgLiteral(v.text) : v.null ? std::string("NULL") : v.sql));
    t.returnsRows = true;
    t.types.push_back(v.type);
    t.columns.emplace_back();
    return t;
  }
  // A registered routine's call: the arguments evaluated, the routine run.
  ProcedureCall routineCall(const std::vector<ExprPtr>& args, const std::string& name) {
    ProcedureCall call;
    call.sql = &gateway_;
    for (const ExprPtr& a : args) {
      if (mentionsColumn(*a)) {
        unsupported(a->pos, "a column as an argument of " + name + " on this engine");
      }
      Result<SqlValue> v = evaluate_(*a);
      if (!v) throw Fail{v.status()};
      call.args.push_back(std::move(*v));
    }
    return call;
  }

  [[noreturn]] void fail(int code, const std::string& message) const {
    throw Fail{serverError(code, message)};
  }
  [[noreturn]] void unsupported(std::size_t pos, const std::string& what) const {
    fail(kUnsupported, "Unsupported construct: " + what + " (position " + std::to_string(pos + 1) + ").");
  }

  PgTranslation statement(const Statement& s);
  PgTranslation condition(const Expr& e) {
    PgTranslation t;
    Scope none;
    t.sql.push_back("SELECT CASE WHEN " + predicate(e, none) + " THEN 1 ELSE 0 END");
    t.returnsRows = true;
    t.types.push_back(SqlType::of(SqlType::Kind::Integer));
    t.columns.emplace_back();
    return t;
  }

 private:
  // Names.
  static std::string written(const Name& n) {
    std::string out;
    for (const std::string& p : n) out += (out.empty() ? "" : ".") + p;
    return out;
  }
  // The object name of a multi-part name: the last part, under dbo only.
  std::string objectPart(const Name& n, std::size_t pos) const {
    if (n.empty()) fail(kSyntaxError, "An object name is missing.");
    if (n.size() > 3) unsupported(pos, "four-part names");
    if (!n.back().empty() && n.back()[0] == '#') unsupported(pos, "temporary tables (" + n.back() + ")");
    if (n.size() >= 2 && !n[n.size() - 2].empty() && upper(n[n.size() - 2]) != "DBO") {
      fail(kInvalidObject, "Invalid object name '" + written(n) + "'.");
    }
    return n.back();
  }
  const TableInfo& existing(const Name& n, std::size_t pos) {
    const std::string name = objectPart(n, pos);
    const TableInfo* t = schema_.table(name);
    if (t == nullptr) fail(kInvalidObject, "Invalid object name '" + written(n) + "'.");
    return *t;
  }

  // Expressions.
  Val expr(const Expr& e, const Scope& scope);
  Val column(const Expr& e, const Scope& scope);
  Val function(const Expr& e, const Scope& scope);
  Val cast(const Expr& e, const Scope& scope);
  Val binary(const Expr& e, const Scope& scope);
  std::string predicate(const Expr& e, const Scope& scope) {
    Val v = expr(e, scope);
    return v.sql;
  }
  std::string compare(const std::string& op, const Val& l, const Val& r);
  std::string asText(const Val& v) const {
    if (v.null) return "CAST(NULL AS text)";
    if (v.stringLiteral) return v.sql;
    if (v.type.isText()) return v.sql;
    if (v.type.kind == SqlType::Kind::DateTime) {
      return "to_char(" + v.sql + ", 'YYYY-MM-DD HH24:MI:SS.MS')";
    }
    if (v.type.kind == SqlType::Kind::FixedText) return v.sql;
    if (v.type.kind == SqlType::Kind::Binary) return "('0x' || upper(encode(" + v.sql + ", 'hex')))";
    return "CAST(" + v.sql + " AS text)";
  }
  // The value as a number; a text converts to the type of the number it
  // meets (like), so that a failure names that type as the server does.
  // A char(n) value keeps its blanks where texts are joined.
  std::string padded(const Val& v) const {
    if (v.type.kind == SqlType::Kind::FixedText && v.type.length > 0) {
      return "rpad(CAST(" + v.sql + " AS text), " + std::to_string(v.type.length) + ")";
    }
    return asText(v);
  }
  // A date as text in a CONVERT style (or the default of CAST).
  std::string dateText(const Val& a, const Expr& e) const {
    int style = 121;  // CAST gives the one delivered form
    if (e.args.size() > 1) {
      if (e.args[1]->kind != ExprKind::Number)
        unsupported(e.args[1]->pos, "a CONVERT style that is not a number");
      style = std::atoi(e.args[1]->text.c_str());
    }
    const char* format = nullptr;
    switch (style) {
      case 23:
        format = "YYYY-MM-DD";
        break;
      case 102:
        format = "YYYY.MM.DD";
        break;
      case 104:
        format = "DD.MM.YYYY";
        break;
      case 108:
        format = "HH24:MI:SS";
        break;
      case 112:
        format = "YYYYMMDD";
        break;
      case 120:
        format = "YYYY-MM-DD HH24:MI:SS";
        break;
      case 121:
      case 126:
        format = style == 121 ? "YYYY-MM-DD HH24:MI:SS.MS" : "YYYY-MM-DD\"T\"HH24:MI:SS.MS";
        break;
      case 0:
      case 100:
        format = "Mon DD YYYY HH12:MIAM";
        break;
      default:
        unsupported(e.pos, "CONVERT style " + std::to_string(style));
    }
    std::string out = "to_char(" + a.sql + ", " + pgLiteral(format) + ")";
    // Style 0 writes the day without a leading zero, padded with a blank.
    if (style == 0 || style == 100) out = "regexp_replace(" + out + ", '^(...) 0', '\\1  ')";
    if (style == 0 || style == 100) out = "regexp_replace(" + out + ", ' 0([0-9]:)', '  \\1')";
    return out;
  }
  // A date argument: a text literal read under DATEFORMAT, a number as days
  // since 1900-01-01.
  std::string dateArg(const Val& v) const {
    if (v.stringLiteral) return dateLiteral(v);
    if (v.type.isNumeric()) return "(timestamp '1900-01-01' + " + v.sql + " * interval '1 day')";
    if (v.type.isText()) return "CAST(" + v.sql + " AS timestamp(3))";
    return v.sql;
  }
  Val datePartFunction(const Expr& e, const std::string& name, const Scope& scope) {
    const std::size_t want = name == "DATEPART" ? 2 : 3;
    if (e.args.size() != want) {
      fail(174, "The " + name + " function requires " + std::to_string(want) + " argument(s).");
    }
    if (e.args[0]->kind != ExprKind::Column || e.args[0]->name.size() != 1) {
      unsupported(e.args[0]->pos, "a date part that is not a name");
    }
    const std::string written = upper(e.args[0]->name[0]);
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
    const Val n = expr(*e.args[1], scope);
    if (name == "DATEADD") {
      const std::string d = dateArg(expr(*e.args[2], scope));
      std::string unit = part == "doy" || part == "dow" ? "day" : part == "ms" ? "millisecond" : part;
      std::string count = "CAST(trunc(" + asNumber(n) + ") AS integer)";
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
    const std::string b = dateArg(expr(*e.args[2], scope));
    auto trunc = [&](const std::string& unit, const std::string& d) {
      return "date_trunc('" + unit + "', " + d + ")";
    };
    auto epoch = [](const std::string& x) { return "extract(epoch FROM " + x + ")"; };
    if (part == "year")
      v.sql = "(extract(year FROM " + b + ") - extract(year FROM " + a + "))";
    else if (part == "quarter")
      v.sql = "((extract(year FROM " + b + ") - extract(year FROM " + a + ")) * 4 + extract(quarter FROM " +
              b + ") - extract(quarter FROM " + a + "))";
    else if (part == "month")
      v.sql = "((extract(year FROM " + b + ") - extract(year FROM " + a + ")) * 12 + extract(month FROM " +
              b + ") - extract(month FROM " + a + "))";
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
    v.sql = "CAST(" + v.sql + " AS integer)";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  std::string asNumber(const Val& v, const SqlType& like = SqlType()) const {
    if (v.type.isNumeric()) return v.sql;
    if (v.null) return "CAST(NULL AS numeric)";
    std::string type = "numeric";
    if (like.kind == SqlType::Kind::Integer) type = like.exact ? "bigint" : "integer";
    if (like.kind == SqlType::Kind::Float) type = "double precision";
    return "CAST(btrim(" + v.sql + ") AS " + type + ")";
  }
  std::string dateLiteral(const Val& v) const {
    const auto d = parseDateTime(v.text, format_);
    if (!d)
      fail(kDateConversion, "Conversion failed when converting date and/or time from character string.");
    return "CAST(" + pgLiteral(formatDateTime(*d)) + " AS timestamp(3))";
  }
  // The value converted for storing into a column of type t.
  std::string assigned(const Val& v, const SqlType& t, std::string_view declared);

  // Queries.
  std::string select(const Select& s, const Scope* parent, std::vector<Slot>* out);
  std::string core(const SelectCore& c, const Scope* parent, std::vector<Slot>* out, Scope& scope);
  std::string tableRef(const TableRef& ref, Scope& scope);
  std::string catalogView(const std::string& name, Source& src) const;

  PgTranslation insert(const Statement& s);
  PgTranslation update(const Statement& s);
  PgTranslation createTable(const Statement& s);
  PgTranslation createIndex(const Statement& s);
  PgTranslation alterTable(const Statement& s);
  std::string columnDefinition(const ColumnDef& c, std::vector<std::string>& after, const std::string& table);
  std::string constraintDefinition(const TableConstraint& c);

  PgSchema& schema_;
  DateFormat format_;
  std::string_view text_;
  ConnectionState& state_;
  SqlGateway& gateway_;
  const PgEvaluator& evaluate_;
  // Column references without a table (CHECK constraints), resolved in
  // checkScope_, the columns of the table being made or changed.
  bool bareColumns_ = false;
  Scope checkScope_;
  SqlType columnType(const std::string& name) const {
    for (const Slot& c : checkScope_.sources.front().columns) {
      if (sameName(c.name, name)) return c.type;
    }
    return {};
  }
};

Val Builder::column(const Expr& e, const Scope& scope) {
  const Name& n = e.name;
  const std::string& col = n.back();
  for (const Scope* s = &scope; s != nullptr; s = s->parent) {
    const Source* found = nullptr;
    const Slot* slot = nullptr;
    for (const Source& src : s->sources) {
      if (n.size() >= 2) {
        const std::string& q = n[n.size() - 2];
        if (!sameName(q, src.alias) && !(src.alias.empty() && sameName(q, src.table))) continue;
      }
      for (const Slot& c : src.columns) {
        if (sameName(c.name, col)) {
          if (found != nullptr && n.size() == 1) fail(209, "Ambiguous column name '" + col + "'.");
          found = &src;
          slot = &c;
        }
      }
      if (n.size() >= 2 && found == nullptr && (sameName(n[n.size() - 2], src.alias))) {
        fail(kInvalidColumn, "Invalid column name '" + col + "'.");
      }
    }
    if (slot != nullptr) {
      Val v;
      v.sql = bareColumns_
                  ? pgIdentifier(slot->name)
                  : (found->alias.empty() ? pgIdentifier(found->table) : pgIdentifier(found->alias)) + "." +
                        pgIdentifier(slot->name);
      v.type = slot->type;
      return v;
    }
  }
  if (n.size() >= 2) fail(kUnbound, "The multi-part identifier \"" + written(n) + "\" could not be bound.");
  fail(kInvalidColumn, "Invalid column name '" + col + "'.");
}

std::string Builder::compare(const std::string& op, const Val& l, const Val& r) {
  std::string o = op == "!=" ? "<>" : op;
  if (textual(l) && textual(r)) {
    return "(rtrim(" + asText(l) + ") COLLATE " + std::string(kPgCollation) + " " + o + " rtrim(" +
           asText(r) + "))";
  }
  if (l.type.kind == SqlType::Kind::DateTime || r.type.kind == SqlType::Kind::DateTime ||
      l.type.kind == SqlType::Kind::Date || r.type.kind == SqlType::Kind::Date) {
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
    std::string a = asNumber(l, r.type);
    std::string b = asNumber(r, l.type);
    if (l.null || r.null) {
      v.sql = "CAST(NULL AS numeric)";
      v.type = SqlType::of(SqlType::Kind::Integer);
      return v;
    }
    v.sql = "(" + a + " " + op + " " + b + ")";
    if (op == "/" && (l.type.kind == SqlType::Kind::Decimal || r.type.kind == SqlType::Kind::Decimal)) {
      // The server's scale of a decimal quotient.
      auto precision = [](const SqlType& t) { return t.precision > 0 ? t.precision : 10; };
      const int p1 = precision(l.type);
      const int s1 = l.type.scale;
      const int p2 = precision(r.type);
      const int s2 = r.type.scale;
      int scale = std::max(6, s1 + p2 + 1);
      const int p = p1 - s1 + s2 + scale;
      if (p > 38) scale = std::max(std::min(scale, 6), scale - (p - 38));
      v.sql = "round(" + v.sql + ", " + std::to_string(scale) + ")";
      v.type = SqlType::decimal(38, scale);
      return v;
    }
    const SqlType& lt = l.type;
    const SqlType& rt = r.type;
    v.type = typeRank(lt) >= typeRank(rt) ? lt : rt;
    if (lt.kind == SqlType::Kind::Decimal || rt.kind == SqlType::Kind::Decimal) {
      v.type = SqlType::decimal(38, std::max(lt.scale, rt.scale));
      if (op == "*") v.type.scale = lt.scale + rt.scale;
      if (op == "/") v.type = SqlType();  // the server's own scale
    }
    if (v.type.kind == SqlType::Kind::Text || !v.type.known()) v.type = SqlType();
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
      fail(137, "Must declare the scalar variable \"" + e.text + "\".");
    case ExprKind::Unary: {
      const std::string op = upper(e.text);
      Val a = expr(*e.args[0], scope);
      if (op == "NOT") {
        v.sql = "(NOT " + a.sql + ")";
        v.type = SqlType::of(SqlType::Kind::Bit);
      } else {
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
      std::size_t i = 0;
      Val operand;
      if (e.hasOperand) operand = expr(*e.args[i++], scope);
      const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
      std::vector<std::string> whens;
      std::vector<Val> results;
      for (; i + 1 < end + 1 && i < end; i += 2) {
        whens.push_back(e.hasOperand ? compare("=", operand, expr(*e.args[i], scope))
                                     : predicate(*e.args[i], scope));
        results.push_back(expr(*e.args[i + 1], scope));
      }
      if (e.hasElse) results.push_back(expr(*e.args.back(), scope));
      // The result's type: the highest of the branches.
      SqlType type;
      for (const Val& r : results) {
        if (!r.null && (!type.known() || typeRank(r.type) > typeRank(type))) type = r.type;
      }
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
      if (e.args.size() > 2) out += " ESCAPE " + asText(expr(*e.args[2], scope));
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
      a.sql = "(" + asText(a) + " COLLATE " + std::string(kPgCollation) + ")";
      return a;
    }
    case ExprKind::Star:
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
    if (a.type.kind == SqlType::Kind::DateTime || a.type.kind == SqlType::Kind::Date) src = dateText(a, e);
    v.sql = "CAST(" + src + " AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  if (a.type.kind == SqlType::Kind::DateTime && t.isNumeric()) {
    // Days since 1900-01-01, the time as a fraction; int rounds to the day.
    const std::string days = "(extract(epoch FROM (" + a.sql + " - timestamp '1900-01-01')) / 86400)";
    v.sql = t.kind == SqlType::Kind::Float
                ? "CAST(" + days + " AS double precision)"
                : "CAST(round(" + days + ") AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  if (t.kind == SqlType::Kind::Integer && !t.exact && a.type.isNumeric()) {
    // int cuts the decimals off; numeric(p,0) rounds.
    v.sql = "CAST(trunc(" + a.sql + ") AS " + storageType(t, e.type.text) + ")";
    return v;
  }
  std::string src = a.sql;
  if (textual(a) && t.isNumeric()) src = "btrim(" + asText(a) + ")";
  v.sql = "CAST(" + src + " AS " + storageType(t, e.type.text) + ")";
  return v;
}

Val Builder::function(const Expr& e, const Scope& scope) {
  const std::string name = upper(e.name.back());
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
    std::string arg = a.type.isText() ? "rtrim(" + a.sql + ")" : a.sql;
    v.sql = std::string("count(") + (e.distinct ? "DISTINCT " : "") + arg + ")";
    return v;
  }
  if (name == "SUM" || name == "MIN" || name == "MAX" || name == "AVG") {
    args(1);
    Val a = expr(*e.args[0], scope);
    v.type = a.type;
    v.type.literal = false;
    std::string arg = name == "SUM" || name == "AVG" ? asNumber(a) : a.sql;
    v.sql = name + (e.distinct ? "(DISTINCT " : "(") + arg + ")";
    if (name == "AVG" && a.type.kind == SqlType::Kind::Integer) v.sql = "trunc(" + v.sql + ")";
    if (name == "AVG" && a.type.kind == SqlType::Kind::Decimal) {
      v.type = SqlType::decimal(38, std::max(6, a.type.scale));
      v.sql = "round(" + v.sql + ", " + std::to_string(v.type.scale) + ")";
    }
    return v;
  }
  if (name == "ISNULL") {
    args(2);
    Val a = expr(*e.args[0], scope);
    Val b = expr(*e.args[1], scope);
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
    if (a.type.isText() && a.type.length > 0) {
      v.sql = "CAST(" + v.sql + " AS varchar(" + std::to_string(a.type.length) + "))";
    }
    return v;
  }
  if (name == "COALESCE") {
    std::string out;
    SqlType type;
    std::vector<Val> vals;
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
    v.sql = "length(rtrim(" + asText(expr(*e.args[0], scope)) + "))";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "UPPER" || name == "LOWER" || name == "LTRIM" || name == "RTRIM" || name == "REVERSE") {
    args(1);
    Val a = expr(*e.args[0], scope);
    v.sql = name + "(" + asText(a) + ")";
    v.type = a.type.isText() ? a.type : SqlType::text();
    v.type.literal = false;
    return v;
  }
  if (name == "LEFT" || name == "RIGHT") {
    args(2);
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
    // The server's REPLACE ignores case under a case-insensitive collation.
    v.sql = "regexp_replace(CAST(" + asText(expr(*e.args[0], scope)) +
            " AS text) COLLATE \"und-x-icu\", regexp_replace(" + asText(expr(*e.args[1], scope)) +
            ", '([.^$*+?()\\[\\]{}|\\\\-])', '\\\\\\1', 'g'), replace(" + asText(expr(*e.args[2], scope)) +
            ", '\\', '\\\\'), 'gi')";
    v.type = SqlType::text();
    return v;
  }
  if (name == "CHARINDEX") {
    if (e.args.size() != 2) args(2);
    v.sql = "strpos(lower(" + asText(expr(*e.args[1], scope)) + "), lower(" +
            asText(expr(*e.args[0], scope)) + "))";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "GETDATE" || name == "CURRENT_TIMESTAMP") {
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
    v.sql = "CAST(extract(" + name + " FROM " + d + ") AS integer)";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "OBJECT_ID") {
    if (e.args.empty()) args(1);
    if (e.args[0]->kind != ExprKind::String)
      unsupported(e.args[0]->pos, "an OBJECT_ID of a name that is not a literal");
    // The name is read here, as the catalogue reads it; it reaches the
    // server as a value.
    const std::string object = bareObjectName(e.args[0]->text);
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
    std::string kind = prop == "ISUSERTABLE" ? "'r'" : prop == "ISVIEW" ? "'v'" : "";
    if (kind.empty()) unsupported(e.args[1]->pos, "OBJECTPROPERTY " + e.args[1]->text);
    v.sql = "(SELECT CASE WHEN c.relkind = " + kind +
            " THEN 1 ELSE 0 END FROM pg_class c WHERE c.oid = CAST(" + asNumber(id) + " AS bigint))";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "STR") {
    if (e.args.empty() || e.args.size() > 3) args(3);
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
    v.sql = a.type.isText() || a.stringLiteral ? "NULLIF(" + asText(a) + ", " + asText(b) + ")"
                                               : "NULLIF(" + asNumber(a) + ", " + asNumber(b, a.type) + ")";
    return v;
  }
  if (name == "IIF") {
    args(3);
    Val a = expr(*e.args[1], scope);
    Val b = expr(*e.args[2], scope);
    const bool text = textual(a) || textual(b);
    v.type = text ? SqlType::text() : (typeRank(a.type) >= typeRank(b.type) ? a.type : b.type);
    v.type.literal = false;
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
    if (a.type.kind == SqlType::Kind::Integer) v.sql = "CAST(" + v.sql + " AS bigint)";
    return v;
  }
  if (name == "CHAR" || name == "NCHAR") {
    args(1);
    // CHAR takes a code of the Windows-1250 code page, the host's 8-bit text.
    const std::string code = "CAST(" + asNumber(expr(*e.args[0], scope)) + " AS integer)";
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
    v.sql = "(CASE WHEN length(" + asText(expr(*e.args[0], scope)) + ") > 0 THEN " + v.sql + " END)";
    v.type = SqlType::of(SqlType::Kind::Integer);
    return v;
  }
  if (name == "DATEADD" || name == "DATEDIFF" || name == "DATEPART") {
    return datePartFunction(e, name, scope);
  }
  if (name == "NEWID") {
    v.sql = "upper(CAST(gen_random_uuid() AS text))";
    v.type = SqlType::of(SqlType::Kind::Guid);
    return v;
  }
  const bool owner = e.name.size() == 1 || (e.name.size() == 2 && sameName(e.name[0], "dbo"));
  if (auto it = state_.scalarFunctions.find(routineKey(e.name.back()));
      owner && it != state_.scalarFunctions.end()) {
    ProcedureCall call = routineCall(e.args, written(e.name));
    ScalarFn fn = it->second;  // copied: the function may register others
    Result<SqlValue> r = fn(call);
    if (!r) throw Fail{r.status()};
    v.sql = *r ? "CAST(" + pgLiteral(**r) + " AS text)" : std::string("CAST(NULL AS text)");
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

std::string Builder::catalogView(const std::string& name, Source& src) const {
  const std::string key = upper(name);
  auto slot = [](const char* n, SqlType t) { return Slot{n, t}; };
  if (key == "SYSOBJECTS") {
    src.columns = {slot("name", SqlType::text(128)), slot("id", SqlType::of(SqlType::Kind::Integer)),
                   slot("xtype", SqlType::text(2)), slot("type", SqlType::text(2))};
    return "(SELECT CAST(c.relname AS text) COLLATE " + std::string(kPgCollation) +
           " AS name, CAST(c.oid AS bigint) AS id, "
           "CAST(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS text) AS xtype, "
           "CAST(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS text) AS type FROM pg_class c "
           "WHERE c.relnamespace = " +
           std::string(kCurrentSchema) +
           " AND c.relkind IN ('r', 'v', 'p') "
           "UNION ALL SELECT CAST(k.conname AS text), CAST(k.oid AS bigint), "
           "CAST(CASE k.contype WHEN 'p' THEN 'PK' WHEN 'u' THEN 'UQ' WHEN 'x' THEN 'UQ' WHEN 'f' THEN 'F' "
           "ELSE 'C' END AS text), "
           "CAST(CASE k.contype WHEN 'p' THEN 'K' WHEN 'u' THEN 'K' WHEN 'x' THEN 'K' WHEN 'f' THEN 'F' ELSE "
           "'C' END AS text) "
           "FROM pg_constraint k WHERE k.connamespace = " +
           std::string(kCurrentSchema) + ")";
  }
  if (key == "SYSINDEXES") {
    src.columns = {slot("name", SqlType::text(128)), slot("id", SqlType::of(SqlType::Kind::Integer))};
    return "(SELECT CAST(i.relname AS text) COLLATE " + std::string(kPgCollation) +
           " AS name, CAST(x.indrelid AS bigint) AS id FROM pg_index x JOIN pg_class i ON i.oid = "
           "x.indexrelid "
           "WHERE i.relnamespace = " +
           std::string(kCurrentSchema) + ")";
  }
  return {};
}

std::string Builder::tableRef(const TableRef& ref, Scope& scope) {
  switch (ref.kind) {
    case TableKind::Named: {
      Source src;
      const std::string name = objectPart(ref.name, ref.pos);
      const std::string view = catalogView(name, src);
      if (!view.empty()) {
        src.alias = ref.alias.empty() ? name : ref.alias;
        scope.sources.push_back(src);
        return view + " AS " + pgIdentifier(src.alias);
      }
      if (sameName(name, "INFORMACJE_KOLUMNY") && schema_.table(name) == nullptr) {
        fail(kUnsupported, "INFORMACJE_KOLUMNY is not available on the PostgreSQL backend yet (position " +
                               std::to_string(ref.pos + 1) + ").");
      }
      const TableInfo& t = existing(ref.name, ref.pos);
      src.table = t.name;
      src.alias = ref.alias.empty() ? t.name : ref.alias;
      for (std::size_t i = 0; i < t.columns.size(); ++i) {
        src.columns.push_back({t.columns[i].name, t.columns[i].type, schema_.shownName(t, i)});
      }
      scope.sources.push_back(src);
      return pgIdentifier(t.name) + (ref.alias.empty() ? "" : " AS " + pgIdentifier(ref.alias));
    }
    case TableKind::Derived: {
      std::vector<Slot> cols;
      const std::string sub = select(*ref.select, scope.parent, &cols);
      Source src;
      src.alias = ref.alias;
      src.columns = cols;
      scope.sources.push_back(src);
      return "(" + sub + ") AS " + pgIdentifier(ref.alias);
    }
    case TableKind::Join: {
      const std::string left = tableRef(*ref.left, scope);
      const std::string right = tableRef(*ref.right, scope);
      if (ref.join == "CROSS") return left + " CROSS JOIN " + right;
      return left + " " + ref.join + " JOIN " + right + " ON " + predicate(*ref.on, scope);
    }
    case TableKind::Function: {
      const bool owner = ref.name.size() == 1 || (ref.name.size() == 2 && sameName(ref.name[0], "dbo"));
      auto it = state_.tableFunctions.find(routineKey(ref.name.back()));
      if (!owner || it == state_.tableFunctions.end()) {
        fail(kInvalidObject, "Invalid object name '" + written(ref.name) + "'.");
      }
      ProcedureCall call = routineCall(ref.args, written(ref.name));
      TableFn fn = it->second;  // copied: the function may register others
      Result<ProcedureResult> r = fn(call);
      if (!r) throw Fail{r.status()};
      Source src;
      src.alias = ref.alias.empty() ? ref.name.back() : ref.alias;
      std::string names;
      std::string first;  // the first row, typed, so that no row is needed
      for (const std::string& c : r->columns) {
        src.columns.push_back({c, SqlType::text()});
        names += (names.empty() ? "" : ", ") + pgIdentifier(c);
        first += std::string(first.empty() ? "" : ", ") + "CAST(NULL AS text)";
      }
      std::string rows = "SELECT " + first + " WHERE false";
      for (const SqlRow& row : r->rows) {
        std::string values;
        for (std::size_t i = 0; i < r->columns.size(); ++i) {
          const SqlValue cell = i < row.size() ? row[i] : SqlValue();
          values += (i ? ", " : "") + (cell ? pgLiteral(*cell) : std::string("NULL"));
        }
        rows += " UNION ALL SELECT " + values;
      }
      scope.sources.push_back(src);
      return "(" + rows + ") AS " + pgIdentifier(src.alias) + " (" + names + ")";
    }
  }
  unsupported(ref.pos, "this table source");
}

std::string Builder::core(const SelectCore& c, const Scope* parent, std::vector<Slot>* out, Scope& scope) {
  scope.parent = parent;
  std::string from;
  for (const TableRefPtr& ref : c.from) from += (from.empty() ? "" : ", ") + tableRef(*ref, scope);
  // Texts group with trailing blanks cut off, as they compare; a grouped
  // text in the select list then shows the group's least value.
  std::vector<std::string> grouped;
  std::string group;
  for (const ExprPtr& e : c.groupBy) {
    Val v = expr(*e, scope);
    if (v.type.isText() && !v.stringLiteral) {
      grouped.push_back(v.sql);
      v.sql = "rtrim(" + v.sql + ")";
    }
    group += (group.empty() ? "" : ", ") + v.sql;
  }
  std::string items;
  auto add = [&](std::string sql, const std::string& name, const SqlType& type) {
    if (std::find(grouped.begin(), grouped.end(), sql) != grouped.end()) sql = "min(" + sql + ")";
    items += (items.empty() ? "" : ", ") + sql + (name.empty() ? "" : " AS " + pgIdentifier(name));
    if (out != nullptr) out->push_back({name, type});
  };
  for (const SelectItem& item : c.items) {
    if (item.expr->kind == ExprKind::Star) {
      bool any = false;
      for (const Source& src : scope.sources) {
        if (!item.expr->name.empty() && !sameName(item.expr->name.back(), src.alias)) continue;
        for (const Slot& col : src.columns) {
          add(pgIdentifier(src.alias.empty() ? src.table : src.alias) + "." + pgIdentifier(col.name),
              col.shown.empty() ? col.name : col.shown, col.type);
          any = true;
        }
      }
      if (!any)
        fail(kUnbound, "The multi-part identifier \"" + written(item.expr->name) + "\" could not be bound.");
      continue;
    }
    Val v = expr(*item.expr, scope);
    std::string name = item.hasAlias                         ? item.alias
                       : item.expr->kind == ExprKind::Column ? item.expr->name.back()
                                                             : "";
    std::string sql = v.sql;
    if (v.stringLiteral) sql = pgLiteral(v.text);
    if (v.null) sql = "CAST(NULL AS text)";
    // A bare comparison selected as a value is not SQL Server's; booleans
    // never reach a result.
    add(sql, name, v.type);
  }
  std::string out_sql = std::string("SELECT ") + (c.distinct ? "DISTINCT " : "") + items;
  if (!from.empty()) out_sql += " FROM " + from;
  if (c.where) out_sql += " WHERE " + predicate(*c.where, scope);
  if (!group.empty()) out_sql += " GROUP BY " + group;
  if (c.having) out_sql += " HAVING " + predicate(*c.having, scope);
  return out_sql;
}

std::string Builder::select(const Select& s, const Scope* parent, std::vector<Slot>* out) {
  std::string sql;
  Scope first;
  std::vector<Slot> cols;
  std::string limit;
  for (std::size_t i = 0; i < s.cores.size(); ++i) {
    Scope scope;
    std::vector<Slot> coreCols;
    std::string part = core(s.cores[i], parent, i == 0 ? &cols : &coreCols, i == 0 ? first : scope);
    if (s.cores[i].top) {
      Val t = expr(*s.cores[i].top, i == 0 ? first : scope);
      if (s.cores.size() == 1) {
        limit = " LIMIT " + t.sql;
      } else {
        part = "(" + part + " LIMIT " + t.sql + ")";
      }
    }
    if (i > 0) sql += " " + s.operators[i - 1] + " ";
    sql += s.cores.size() > 1 ? "(" + part + ")" : part;
  }
  if (!s.orderBy.empty()) {
    std::string o;
    for (const OrderItem& item : s.orderBy) {
      std::string term;
      const Expr& e = *item.expr;
      if (e.kind == ExprKind::Number) {
        term = e.text;
      } else if (e.kind == ExprKind::Column && e.name.size() == 1) {
        // An output column's alias, else a column of the sources.
        for (const Slot& c : cols) {
          if (!c.name.empty() && sameName(c.name, e.name[0])) {
            bool isSource = false;
            for (const Source& src : first.sources) {
              for (const Slot& sc : src.columns) isSource = isSource || sameName(sc.name, c.name);
            }
            if (!isSource || s.cores.size() > 1) term = pgIdentifier(c.name);
            break;
          }
        }
      }
      if (term.empty()) {
        if (s.cores.size() > 1) unsupported(e.pos, "ORDER BY an expression of a UNION");
        term = expr(e, first).sql;
      }
      // NULL sorts before every value, as on the server.
      o += (o.empty() ? "" : ", ") + term + (item.descending ? " DESC NULLS LAST" : " NULLS FIRST");
    }
    sql += " ORDER BY " + o;
  }
  sql += limit;
  if (out != nullptr) *out = cols;
  return sql;
}

std::string Builder::assigned(const Val& v, const SqlType& t, std::string_view declared) {
  if (v.null) return "NULL";
  const std::string type = storageType(t, declared);
  if (t.kind == SqlType::Kind::DateTime || t.kind == SqlType::Kind::Date) {
    if (v.stringLiteral) return dateLiteral(v);
    if (v.type.isText()) return "CAST(" + v.sql + " AS " + type + ")";
    return v.sql;
  }
  if (t.isText()) {
    if (v.stringLiteral) return pgLiteral(v.text);
    return asText(v);
  }
  if (t.kind == SqlType::Kind::Bit) {
    // 'true'/'false' are bits; any other number than 0 is 1.
    if (v.stringLiteral && (upper(v.text) == "TRUE" || upper(v.text) == "FALSE")) {
      return upper(v.text) == "TRUE" ? "1" : "0";
    }
    return "CAST(CASE WHEN " + asNumber(v) + " <> 0 THEN 1 WHEN " + asNumber(v) +
           " = 0 THEN 0 END AS smallint)";
  }
  if (t.isNumeric()) {
    if (v.stringLiteral) return "CAST(btrim(" + pgLiteral(v.text) + ") AS " + type + ")";
    if (v.type.isText()) return "CAST(btrim(" + v.sql + ") AS " + type + ")";
    if (t.kind == SqlType::Kind::Integer && !t.exact && v.type.kind == SqlType::Kind::Decimal) {
      return "CAST(trunc(" + v.sql + ") AS " + type + ")";
    }
    return "CAST(" + v.sql + " AS " + type + ")";
  }
  return v.sql;
}

PgTranslation Builder::insert(const Statement& s) {
  const TableInfo& t = existing(s.table, s.pos);
  std::vector<const ColumnInfo*> targets;
  if (s.columns.empty()) {
    for (const ColumnInfo& c : t.columns) targets.push_back(&c);
  } else {
    for (const std::string& name : s.columns) {
      const ColumnInfo* c = t.column(name);
      if (c == nullptr) fail(kInvalidColumn, "Invalid column name '" + name + "'.");
      targets.push_back(c);
    }
  }
  std::string cols;
  for (const ColumnInfo* c : targets) cols += (cols.empty() ? "" : ", ") + pgIdentifier(c->name);
  std::string head = "INSERT INTO " + pgIdentifier(t.name);
  PgTranslation out;
  if (s.defaultValues) {
    out.sql.push_back(head + " DEFAULT VALUES");
    return out;
  }
  head += " (" + cols + ")";
  if (s.select) {
    std::vector<Slot> slots;
    const std::string sub = select(*s.select, nullptr, &slots);
    if (slots.size() != targets.size()) {
      fail(120, "The select list for the INSERT statement contains " +
                    std::string(slots.size() < targets.size() ? "fewer" : "more") +
                    " items than the insert list. The number of SELECT values must match the number of "
                    "INSERT columns.");
    }
    std::string items;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Val v;
      v.sql = "tsql_s.c" + std::to_string(i + 1);
      v.type = slots[i].type;
      items += (items.empty() ? "" : ", ") + assigned(v, targets[i]->type, targets[i]->declared);
    }
    std::string names;
    for (std::size_t i = 0; i < slots.size(); ++i) names += (i ? ", c" : "c") + std::to_string(i + 1);
    out.sql.push_back(head + " SELECT " + items + " FROM (" + sub + ") AS tsql_s(" + names + ")");
    return out;
  }
  std::string rows;
  Scope none;
  for (const auto& row : s.rows) {
    if (row.size() > targets.size()) {
      fail(110,
           "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The "
           "number of values in the VALUES clause must match the number of columns specified in the INSERT "
           "statement.");
    }
    if (row.size() < targets.size()) {
      fail(109,
           "There are more columns in the INSERT statement than values specified in the VALUES clause. The "
           "number of values in the VALUES clause must match the number of columns specified in the INSERT "
           "statement.");
    }
    std::string r;
    for (std::size_t i = 0; i < row.size(); ++i) {
      r += (i ? ", " : "") + assigned(expr(*row[i], none), targets[i]->type, targets[i]->declared);
    }
    rows += (rows.empty() ? "(" : ", (") + r + ")";
  }
  out.sql.push_back(head + " VALUES " + rows);
  return out;
}

// The target's own entry in an UPDATE or DELETE's FROM, taken out of it,
// with the conditions of the inner joins that tied it to the rest.
struct Unlinked {
  bool found = false;
  std::string alias;
  std::vector<const Expr*> conditions;
};

bool isTarget(const TableRef& ref, const std::string& target, const std::string& table) {
  if (ref.kind != TableKind::Named || ref.name.empty()) return false;
  (void)table;
  return sameName(ref.alias, target) || sameName(ref.name.back(), target);
}

PgTranslation Builder::update(const Statement& s) {
  PgTranslation out;
  const std::string target = objectPart(s.table, s.pos);
  // The target is an alias of the FROM, or a table.
  const TableRef* self = nullptr;
  std::vector<const TableRef*> rest;
  std::vector<const Expr*> joins;
  std::function<void(const TableRef&, bool)> walk;
  std::vector<const TableRef*> tops;
  for (const TableRefPtr& r : s.from) tops.push_back(r.get());
  std::string tableName;
  // Flatten a left spine of inner joins whose leftmost source is the target.
  for (const TableRef* top : tops) {
    const TableRef* r = top;
    std::vector<const TableRef*> rights;
    std::vector<const Expr*> ons;
    while (r->kind == TableKind::Join && r->join == "INNER") {
      rights.push_back(r->right.get());
      ons.push_back(r->on.get());
      r = r->left.get();
    }
    if (self == nullptr && r->kind == TableKind::Named) {
      const TableInfo* info = schema_.table(r->name.back());
      if (isTarget(*r, target, info != nullptr ? info->name : std::string())) {
        self = r;
        for (auto it = rights.rbegin(); it != rights.rend(); ++it) rest.push_back(*it);
        for (const Expr* on : ons) joins.push_back(on);
        continue;
      }
    }
    rest.push_back(top);
  }
  std::string tableAlias;
  const TableInfo* info = nullptr;
  if (self != nullptr) {
    info = &existing(self->name, self->pos);
    tableAlias = self->alias;
  } else {
    info = &existing(s.table, s.pos);
    for (const TableRef* r : rest) {
      if (r->kind == TableKind::Join) {
        // The target inside a join that is not a plain inner chain.
        std::function<bool(const TableRef&)> has = [&](const TableRef& x) {
          if (x.kind == TableKind::Join) return has(*x.left) || has(*x.right);
          return isTarget(x, target, info->name);
        };
        if (has(*r)) unsupported(r->pos, "an outer join of the table being changed");
      }
    }
  }
  Scope scope;
  Source src;
  src.table = info->name;
  src.alias = tableAlias.empty() ? info->name : tableAlias;
  for (const ColumnInfo& c : info->columns) src.columns.push_back({c.name, c.type});
  scope.sources.push_back(src);
  std::string from;
  for (const TableRef* r : rest) from += (from.empty() ? "" : ", ") + tableRef(*r, scope);
  std::string where;
  for (const Expr* on : joins) where += (where.empty() ? "" : " AND ") + predicate(*on, scope);
  if (s.where) where += (where.empty() ? "" : " AND ") + predicate(*s.where, scope);
  const std::string head = (s.kind == StatementKind::Update ? "UPDATE " : "DELETE FROM ") +
                           pgIdentifier(info->name) +
                           (tableAlias.empty() ? "" : " AS " + pgIdentifier(tableAlias));
  std::string sql = head;
  if (s.kind == StatementKind::Update) {
    std::string sets;
    for (const Assignment& a : s.assignments) {
      if (a.column.size() >= 2 && !sameName(a.column[a.column.size() - 2], src.alias) &&
          !sameName(a.column[a.column.size() - 2], info->name)) {
        std::string n;
        for (const std::string& part : a.column) n += (n.empty() ? "" : ".") + part;
        fail(kUnbound, "The multi-part identifier \"" + n + "\" could not be bound.");
      }
      const ColumnInfo* c = info->column(a.column.back());
      if (c == nullptr) fail(kInvalidColumn, "Invalid column name '" + a.column.back() + "'.");
      sets += (sets.empty() ? "" : ", ") + pgIdentifier(c->name) + " = " +
              assigned(expr(*a.value, scope), c->type, c->declared);
    }
    sql += " SET " + sets;
    if (!from.empty()) sql += " FROM " + from;
  } else if (!from.empty()) {
    sql += " USING " + from;
  }
  if (!where.empty()) sql += " WHERE " + where;
  out.sql.push_back(sql);
  return out;
}

std::string Builder::columnDefinition(const ColumnDef& c, std::vector<std::string>& after,
                                      const std::string& table) {
  const SqlType t = parseSqlType(c.type.text);
  if (!t.known()) fail(2715, "Column, parameter, or variable #1: Cannot find data type " + c.type.text + ".");
  std::string def = pgIdentifier(c.name) + " ";
  if (c.identity) {
    def += "bigint GENERATED BY DEFAULT AS IDENTITY (START WITH " + std::to_string(c.identitySeed) + ")";
  } else {
    def += storageType(t, c.type.text);
    if (!c.collation.empty()) {
      const std::string key = upper(c.collation);
      if (key != "DATABASE_DEFAULT" && key.find("_CI_") == std::string::npos) {
        fail(448, "Invalid collation '" + c.collation + "' (position " + std::to_string(c.pos + 1) + ").");
      }
    }
    if (t.isText()) def += " COLLATE " + std::string(kPgCollation);
  }
  if (c.notNull || c.primaryKey) def += " NOT NULL";
  if (c.defaultValue) {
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
  after.push_back("COMMENT ON COLUMN " + pgIdentifier(table) + "." + pgIdentifier(c.name) + " IS " +
                  pgLiteral(c.type.text));
  return def;
}

std::string Builder::constraintDefinition(const TableConstraint& c) {
  if (!c.name.empty()) {
    if (const std::string id = schema_.constraintName({}, c.name); !id.empty()) {
      fail(kObjectExists, "There is already an object named '" + id + "' in the database.");
    }
  }
  std::string def = c.name.empty() ? "" : "CONSTRAINT " + pgIdentifier(c.name) + " ";
  auto list = [](const std::vector<std::string>& cols) {
    std::string out;
    for (const std::string& n : cols) out += (out.empty() ? "" : ", ") + pgIdentifier(n);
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
      bool text = false;
      for (const std::string& n : c.columns) {
        const SqlType t = columnType(n);
        text = text || t.isText();
        keys += (keys.empty() ? "" : ", ") +
                (t.isText() ? "rtrim(" + pgIdentifier(n) + ")" : pgIdentifier(n)) + " WITH =";
      }
      if (!text) return def + "UNIQUE (" + list(c.columns) + ")";
      return def + "EXCLUDE USING btree (" + keys + ")";
    }
    case TableConstraint::Kind::ForeignKey: {
      const TableInfo& ref = existing(c.references, c.pos);
      return def + "FOREIGN KEY (" + list(c.columns) + ") REFERENCES " + pgIdentifier(ref.name) +
             (c.referencedColumns.empty() ? "" : " (" + list(c.referencedColumns) + ")");
    }
    case TableConstraint::Kind::Check: {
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
  const std::string name = objectPart(s.table, s.pos);
  if (const TableInfo* t = schema_.table(name); t != nullptr) {
    fail(kObjectExists, "There is already an object named '" + t->name + "' in the database.");
  }
  PgTranslation out;
  std::vector<std::string> after;
  std::string defs;
  checkScope_ = Scope();
  Source self;
  self.table = name;
  for (const ColumnDef& c : s.columnDefs) self.columns.push_back({c.name, parseSqlType(c.type.text)});
  checkScope_.sources.push_back(self);
  for (const ColumnDef& c : s.columnDefs)
    defs += (defs.empty() ? "" : ", ") + columnDefinition(c, after, name);
  for (const TableConstraint& c : s.constraints) defs += ", " + constraintDefinition(c);
  out.sql.push_back("CREATE TABLE " + pgIdentifier(name) + " (" + defs + ")");
  for (std::string& a : after) out.sql.push_back(std::move(a));
  out.changesSchema = true;
  return out;
}

PgTranslation Builder::createIndex(const Statement& s) {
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
      for (std::string& a : after) out.sql.push_back(std::move(a));
      return out;
    }
    case AlterAction::DropColumn: {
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

PgTranslation Builder::statement(const Statement& s) {
  PgTranslation out;
  switch (s.kind) {
    case StatementKind::Select: {
      std::vector<Slot> cols;
      out.sql.push_back(select(*s.select, nullptr, &cols));
      out.returnsRows = true;
      for (const Slot& c : cols) {
        out.types.push_back(c.type);
        out.columns.push_back(c.name);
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
      const std::string name = objectPart(s.table, s.pos);
      if (const TableInfo* t = schema_.table(name); t != nullptr) {
        fail(kObjectExists, "There is already an object named '" + t->name + "' in the database.");
      }
      out.sql.push_back("CREATE VIEW " + pgIdentifier(name) + " AS " + select(*s.select, nullptr, nullptr));
      out.changesSchema = true;
      return out;
    }
    case StatementKind::DropTable:
    case StatementKind::DropView: {
      const bool view = s.kind == StatementKind::DropView;
      std::string names;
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
      unsupported(s.pos, "this statement here");
  }
}

}  // namespace

Result<PgTranslation> PgTranslator::statement(const Statement& s) {
  try {
    return Builder(schema_, state_, gateway_, evaluate_, text_).statement(s);
  } catch (const Fail& f) {
    return f.status;
  }
}

Result<PgTranslation> PgTranslator::condition(const Expr& e) {
  try {
    return Builder(schema_, state_, gateway_, evaluate_, text_).condition(e);
  } catch (const Fail& f) {
    return f.status;
  }
}

Result<PgTranslation> PgTranslator::value(const Expr& e) {
  try {
    return Builder(schema_, state_, gateway_, evaluate_, text_).value(e);
  } catch (const Fail& f) {
    return f.status;
  }
}

}  // namespace travex::host::sql
