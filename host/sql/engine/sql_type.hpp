// SQL Server data types as the dialect layer knows them: parsed from a
// declared type name ("numeric(18, 0)", "[varchar](50)", "T_ID_TYP") and used
// to format delivered values, to convert assigned values and to decide what
// an operator such as + means.
#pragma once

#include <string>
#include <string_view>

namespace travex::host::sql {

struct SqlType {
  enum class Kind {
    Unknown,  // not known until the value is seen
    Integer,  // tinyint .. bigint, numeric(p,0), decimal(p,0)
    Decimal,  // numeric(p,s), decimal(p,s), money with s > 0
    Float,    // float, real
    Bit,
    Text,       // varchar, nvarchar, text, ntext
    FixedText,  // char(n), nchar(n): padded with blanks to n
    DateTime,   // datetime, smalldatetime, datetime2
    Date,
    Time,
    Binary,
    Guid,
  };
  Kind kind = Kind::Unknown;
  int length = -1;  // characters of a text type; -1 when unbounded or unknown
  int precision = 0;
  int scale = 0;
  bool literal = false;  // the type of a literal in the statement text
  bool exact = false;    // numeric/decimal: a whole-number one rounds, int cuts

  bool isNumeric() const {
    return kind == Kind::Integer || kind == Kind::Decimal || kind == Kind::Float || kind == Kind::Bit;
  }
  bool isText() const { return kind == Kind::Text || kind == Kind::FixedText; }
  bool known() const { return kind != Kind::Unknown; }

  static SqlType of(Kind k) {
    SqlType t;
    t.kind = k;
    return t;
  }
  static SqlType text(int length = -1) {
    SqlType t;
    t.kind = Kind::Text;
    t.length = length;
    return t;
  }
  static SqlType decimal(int precision, int scale) {
    SqlType t;
    t.kind = scale > 0 ? Kind::Decimal : Kind::Integer;
    t.precision = precision;
    t.scale = scale;
    t.exact = true;
    return t;
  }
};

// The type a declared type name denotes; Unknown for a name it does not know.
// Brackets, a "dbo." owner, letter case and blanks do not matter. The host
// database's own types: T_ID_TYP is numeric(18, 0), T_NAZWA_TYP varchar(100).
SqlType parseSqlType(std::string_view declared);

// The base name of a declared type, lower case, without brackets, owner and
// arguments: "[numeric] (18, 0)" gives "numeric".
std::string baseTypeName(std::string_view declared);

// SQL Server's system type number for a declared type name such as
// "numeric(18, 0)", "varchar(50)", "T_ID_TYP" (48 tinyint, 52 smallint,
// 56 int, 59 real, 61 datetime, 104 bit, 106 decimal, 108 numeric,
// 167 varchar, 173 binary, 36 uniqueidentifier, ...); 0 for a name it does
// not know. The column catalogue reports it.
int sqlServerTypeCode(std::string_view declared);

// The declaration to store for a column of a table created through the
// gateway: the SQL Server type name itself (so the engine's column type and
// the catalogue report it), with the host's user types spelled out as their
// base types so that the engine gives the column the right affinity.
// Empty when the name is not a type the gateway knows.
std::string storedTypeName(std::string_view declared);

// SQL Server's precedence of data types: when two types meet in an
// operator, the one with the higher rank wins.
int typeRank(const SqlType& t);

// The number a type kind travels as in the arguments of the gateway's helper
// functions (tsql_cast, tsql_text, tsql_assign), and back.
int kindCode(SqlType::Kind k);
SqlType::Kind kindFromCode(int code);

}  // namespace travex::host::sql
