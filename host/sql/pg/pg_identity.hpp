// Identity columns on a PostgreSQL server, one mechanism for the host
// schema's tables and the tables made through the gateway: the column keeps
// its declared type (numeric(18,0) for every id of the host), a sequence
// numbers it and a BEFORE INSERT trigger takes the next value for a NULL
// (the column left out or given NULL). An id given explicitly moves the
// sequence past it, as SQL Server's identity does with IDENTITY_INSERT, so
// rows with their own ids never collide with later numbered ones; the move
// runs under a transaction-level advisory lock of the two-key form (first
// key kPgIdentityLockKey, second the sequence's oid), so two sessions
// never move it backwards. PostgreSQL's own identity columns are integer
// only and would compare with numeric ids as numeric, where their index
// does not serve.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travex::host::sql {

// The first key of the advisory locks that number identity columns.
inline constexpr int kPgIdentityLockKey = 0x54524158;

// The longest identifier the server keeps (longer ones it cuts silently).
inline constexpr std::size_t kPgIdentifierLength = 63;

// A name cut to kPgIdentifierLength and given a hash of the whole name when
// longer, so that two long names stay apart; letter case is kept.
std::string pgBoundedName(std::string_view name);

struct PgNumbering {
  std::string table;     // quoted, as the server names it
  std::string column;    // quoted
  std::string sequence;  // quoted
  std::string function;  // quoted: the trigger's function
  long long start = 1;   // the first value handed out
  std::string maxValue;  // the largest value the column's type holds
};

// CREATE SEQUENCE (owned by the column, dropped with the table), the
// trigger's function (replaced when it is there from a table of that name
// dropped before) and CREATE TRIGGER.
std::vector<std::string> pgNumberingStatements(const PgNumbering& numbering);

// The largest value a numbered column of a declared SQL Server type holds:
// numeric(p,0) p nines (up to 18), int, smallint, tinyint their ranges,
// bigint and others bigint's.
std::string pgNumberingMaxValue(std::string_view declared);

}  // namespace travex::host::sql
