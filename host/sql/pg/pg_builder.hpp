// The inside of the PostgreSQL translator, shared by its pg_translate_*.cpp
// files and nothing else: scopes, translated values and the builder that
// walks one statement. Everything outside goes through pg_translator.hpp.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/pg/pg_identity.hpp"
#include "host/sql/pg/pg_translator.hpp"

namespace travex::host::sql::pgsql {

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
  bool column = false;  // a plain column reference
  std::string text;     // a literal's value
};

// The schema the statements work in: the first of the search path.
inline constexpr const char* kCurrentSchema =
    "(SELECT n.oid FROM pg_namespace n WHERE n.nspname = current_schema())";

// The id of a table, view or constraint of the current schema by its name
// (a SQL text expression), as SQL Server's object_id gives it.
inline std::string objectIdOf(const std::string& name) {
  return std::string(
             "SELECT CAST(o.oid AS bigint) FROM (SELECT c.oid, c.relname AS n FROM pg_class c WHERE ") +
         "c.relkind IN ('r', 'v', 'p') AND c.relnamespace = " + kCurrentSchema +
         " UNION ALL SELECT k.oid, k.conname FROM pg_constraint k WHERE k.connamespace = " + kCurrentSchema +
         ") AS o WHERE upper(o.n) = upper(" + name + ") LIMIT 1";
}

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A LIKE pattern with SQL Server's wildcards (% _ [abc] [a-z] [^a]) as an
// anchored regular expression.
inline std::string likeToRegex(const std::string& p) {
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

inline bool textual(const Val& v) { return v.type.isText() || v.stringLiteral; }

// The server's type for a SQL Server type of a column or a CAST.
inline std::string storageType(const SqlType& t, std::string_view declared) {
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
      return "uuid";  // as the host schema has it
    case SqlType::Kind::Unknown:
      break;
  }
  return "text";
}

inline bool mentionsColumn(const Expr& e) {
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
  // A name given to a new table, view, column, constraint or index. The
  // server keeps the first 63 bytes of a name and drops the rest without
  // a word: the object would then answer to none of the names statements
  // use for it, and two long names could be one.
  const std::string& newName(const std::string& name) const {
    if (name.size() > kPgIdentifierLength) {
      std::size_t cut = kPgIdentifierLength;
      while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole letters
      fail(103, "The identifier that starts with '" + name.substr(0, cut) +
                    "' is too long. Maximum length is " + std::to_string(kPgIdentifierLength) +
                    " bytes on this server.");
    }
    return name;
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
    // The server writes a uuid in lower case, SQL Server in capitals.
    if (v.type.kind == SqlType::Kind::Guid) return "upper(CAST(" + v.sql + " AS text))";
    return "CAST(" + v.sql + " AS text)";
  }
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
  Val datePartFunction(const Expr& e, const std::string& name, const Scope& scope);
  // The value as a number; a text converts to the type of the number it
  // meets (like), so that a failure names that type as the server does.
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
  // Row calls (pg_translator.hpp): the core of the statement's own query,
  // the select item being translated there, and the arguments collected.
  const SelectCore* topCore_ = nullptr;
  const Expr* rowItem_ = nullptr;
  std::size_t rowItemColumn_ = 0;
  std::vector<PgRowCall> rowCalls_;
  std::vector<std::pair<std::string, SqlType>> rowArgs_;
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
  // The server's spelling of a column of that table (the name as written
  // when it has none: the server then says the column does not exist).
  std::string columnName(const std::string& name) const {
    for (const Slot& c : checkScope_.sources.front().columns) {
      if (sameName(c.name, name)) return c.name;
    }
    return name;
  }
};

}  // namespace travex::host::sql::pgsql
