/*
 * Splits a declared type name into a lower-case base name and its raw arguments, and derives from
 * these the parsed SqlType, the server's type number and the declaration to store for a column.
 * The functions that take a declared name share that one splitter, so brackets, letter case and
 * the owner are treated alike in each. The ranking and the code conversions work on the parsed
 * kind alone. Nothing is remembered between calls, and a name that is not recognised gives an
 * Unknown type, 0 or an empty string instead of an error.
 */
#include "host/sql/engine/sql_type.hpp"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace travex::host::sql {
namespace {

std::string lowerAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Splits "[numeric] (18, 0)" into "numeric" and {"18", "0"}.
void splitDeclared(std::string_view declared, std::string& name, std::vector<std::string>& args) {
  std::string cleaned;
  for (char c : declared) {
    if (c != '[' && c != ']' && c != '"') cleaned.push_back(c);
  }
  const std::size_t open = cleaned.find('(');
  std::string head = cleaned.substr(0, open);
  // Runs of whitespace shrink to one blank and leading ones are dropped, so that "double
  // precision" still equals the two-word name the callers compare with.
  std::string compact;
  for (char c : head) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!compact.empty() && compact.back() != ' ') compact.push_back(' ');
    } else {
      compact.push_back(c);
    }
  }
  while (!compact.empty() && compact.back() == ' ') compact.pop_back();
  name = lowerAscii(compact);
  if (name.rfind("dbo.", 0) == 0) name.erase(0, 4);
  args.clear();
  if (open == std::string::npos) return;
  // Without a closing parenthesis the rest of the text counts as arguments.
  const std::size_t close = cleaned.find(')', open);
  std::string inner =
      cleaned.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  std::string current;
  for (char c : inner) {
    if (c == ',') {
      args.push_back(current);
      current.clear();
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      current.push_back(c);
    }
  }
  // The last argument has no comma after it and is added here. "varchar()" therefore gives one
  // empty argument, not none, and argInt turns that into the fallback.
  args.push_back(current);
}

// A missing or empty argument gives the fallback; "max" gives -1, which SqlType::length reads as
// unbounded. Text that does not start with a number becomes 0 through atoi.
int argInt(const std::vector<std::string>& args, std::size_t i, int fallback) {
  if (i >= args.size() || args[i].empty()) return fallback;
  if (lowerAscii(args[i]) == "max") return -1;
  return std::atoi(args[i].c_str());
}

}  // namespace

std::string baseTypeName(std::string_view declared) {
  std::string name;
  std::vector<std::string> args;
  splitDeclared(declared, name, args);
  return name;
}

SqlType parseSqlType(std::string_view declared) {
  using K = SqlType::Kind;
  std::string name;
  std::vector<std::string> args;
  splitDeclared(declared, name, args);
  SqlType t;
  if (name == "t_id_typ") return SqlType::decimal(18, 0);
  if (name == "t_nazwa_typ") return SqlType::text(100);
  if (name == "tinyint" || name == "smallint" || name == "int" || name == "integer" || name == "bigint") {
    t.kind = K::Integer;
    // The precision is the digit count of the type's largest value, such as 5 for 32767. The exact
    // flag stays false here, which tells an int from a numeric(18, 0) that also has the Integer
    // kind.
    t.precision = name == "bigint" ? 19 : name == "smallint" ? 5 : name == "tinyint" ? 3 : 10;
    return t;
  }
  if (name == "numeric" || name == "decimal" || name == "dec") {
    // A bare numeric is (18, 0), and numeric(10) has scale 0. SqlType::decimal turns both into the
    // Integer kind with exact set; numeric(10, 2) becomes Decimal.
    return SqlType::decimal(argInt(args, 0, 18), argInt(args, 1, 0));
  }
  if (name == "money" || name == "smallmoney") return SqlType::decimal(19, 4);
  if (name == "float" || name == "real" || name == "double" || name == "double precision") {
    t.kind = K::Float;
    return t;
  }
  if (name == "bit") return SqlType::of(K::Bit);
  if (name == "varchar" || name == "nvarchar" || name == "text" || name == "ntext" || name == "sysname") {
    // A bare varchar or nvarchar is one character long, as in a server declaration, while text and
    // ntext have no bound.
    const int fallback = (name == "text" || name == "ntext") ? -1 : (name == "sysname" ? 128 : 1);
    return SqlType::text(args.empty() ? fallback : argInt(args, 0, fallback));
  }
  if (name == "char" || name == "nchar" || name == "character") {
    t.kind = K::FixedText;
    t.length = argInt(args, 0, 1);
    return t;
  }
  if (name == "datetime" || name == "smalldatetime" || name == "datetime2" || name == "datetimeoffset") {
    return SqlType::of(K::DateTime);
  }
  if (name == "date") return SqlType::of(K::Date);
  if (name == "time") return SqlType::of(K::Time);
  if (name == "binary" || name == "varbinary" || name == "image" || name == "timestamp" ||
      name == "rowversion") {
    t.kind = K::Binary;
    t.length = args.empty() ? -1 : argInt(args, 0, -1);
    return t;
  }
  if (name == "uniqueidentifier") return SqlType::of(K::Guid);
  return t;
}

int sqlServerTypeCode(std::string_view declared) {
  // Only the base name decides; lengths, precision and brackets do not. A
  // blank left after the "dbo." owner is dropped here as well (the type
  // parser above never took "dbo. int" for a type).
  std::string name = baseTypeName(declared);
  if (!name.empty() && name[0] == ' ') name.erase(0, 1);
  // Kept apart from parseSqlType because types of one kind need different numbers here, and
  // because xml and sql_variant have a number though the parser leaves them Unknown.
  static const std::pair<const char*, int> kCodes[] = {
      {"tinyint", 48},
      {"smallint", 52},
      {"int", 56},
      {"integer", 56},
      {"real", 59},
      {"float", 62},
      {"double", 62},
      {"double precision", 62},
      {"bit", 104},
      {"decimal", 106},
      {"numeric", 108},
      {"bigint", 127},
      {"money", 60},
      {"smallmoney", 122},
      {"varchar", 167},
      {"char", 175},
      {"text", 35},
      {"nvarchar", 231},
      {"sysname", 231},
      {"nchar", 239},
      {"ntext", 99},
      {"binary", 173},
      {"varbinary", 165},
      {"image", 34},
      {"uniqueidentifier", 36},
      {"datetime", 61},
      {"smalldatetime", 58},
      {"date", 40},
      {"time", 41},
      {"datetime2", 42},
      {"timestamp", 189},
      {"xml", 241},
      {"sql_variant", 98},
      // The host database's own types.
      {"t_id_typ", 108},
      {"t_nazwa_typ", 167},
  };
  for (const auto& [typeName, code] : kCodes) {
    if (name == typeName) return code;
  }
  return 0;
}

std::string storedTypeName(std::string_view declared) {
  std::string name;
  std::vector<std::string> args;
  splitDeclared(declared, name, args);
  // SQLite derives a column's affinity from words inside the declared type. "t_nazwa_typ" and
  // "sysname" contain none of the text words and would get numeric affinity, which stores '007' as
  // 7.
  if (name == "t_id_typ") return "numeric(18, 0)";
  if (name == "t_nazwa_typ") return "varchar(100)";
  if (name == "sysname") return "nvarchar(128)";
  // The base name is enough for this test, since arguments never decide whether a type is known.
  if (!parseSqlType(name).known() && name != "sql_variant" && name != "xml") return {};
  std::string out = name;
  if (!args.empty()) {
    out += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) out += ", ";
      out += lowerAscii(args[i]);
    }
    out += ')';
  }
  return out;
}

// Only the order of the ranks matters. A Text operand (2) beside an Integer one (5) yields to the
// integer, and a whole-number numeric ranks as an integer because it has that kind.
int typeRank(const SqlType& t) {
  using K = SqlType::Kind;
  switch (t.kind) {
    case K::DateTime:
      return 10;
    case K::Date:
      return 9;
    case K::Time:
      return 8;
    case K::Float:
      return 7;
    case K::Decimal:
      return 6;
    case K::Integer:
      return 5;
    case K::Bit:
      return 4;
    case K::Guid:
      return 3;
    case K::Text:
    case K::FixedText:
      return 2;
    case K::Binary:
      return 1;
    case K::Unknown:
      return 0;
  }
  return 0;
}

int kindCode(SqlType::Kind k) { return static_cast<int>(k); }
SqlType::Kind kindFromCode(int code) {
  // Guid must stay the last enumerator, or the kinds after it would come back as Unknown. The
  // codes are the enumerators' positions, so both directions must use the same order.
  if (code < 0 || code > static_cast<int>(SqlType::Kind::Guid)) return SqlType::Kind::Unknown;
  return static_cast<SqlType::Kind>(code);
}

}  // namespace travex::host::sql
