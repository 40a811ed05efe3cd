// The host database schema on a PostgreSQL server: the same areas as the
// SQLite schema (schema.hpp), as PostgreSQL DDL text.
//
// Names: every identifier is written quoted in lower case, which is what an
// unquoted name folds to, so statements that name tables and columns
// unquoted in any letter case find them, and names that are reserved words
// in PostgreSQL (DATA, TYP ...) still work. The declared spelling is kept
// in the object's comment: COMMENT ON TABLE gives the declared table name,
// COMMENT ON COLUMN "NAME type" with the declared SQL Server type
// ("ID_FIRMY numeric(18,0)"), so a catalogue of SQL Server names and type
// codes can be built from the server's own.
//
// Types (pgColumnType): numeric/decimal(p,s) stay numeric(p,s), exact;
// int, smallint, bigint, real stay; float is double precision; tinyint is
// smallint with a check of 0..255 and bit smallint with a check of 0 or 1
// (statements write and compare bits as the numbers 0 and 1, as SQL Server
// does; a boolean would refuse them); datetime is timestamp(3),
// smalldatetime timestamp(0), datetime2 timestamp(6); varchar(n), char(n)
// and text keep their widths (varchar(max) is text) and get the collation
// Polish_CI_AS; binary and varbinary are bytea, uniqueidentifier uuid,
// money numeric(19,4).
//
// Identities: the numbered columns stay numeric(18,0), the type every id of
// the module has: a bigint identity column would compare with the
// numeric(18,0) ids of the mapping tables and of other tables as numeric,
// where an index on the bigint column does not serve, and its values would
// text-format and divide as integers. Each numbered column gets a sequence
// and a BEFORE INSERT trigger instead, the numbering the gateway gives the
// identity columns of the tables it makes (pg_identity.hpp): a NULL (left
// out or given) takes the next value; an id given explicitly moves the
// sequence past it, so base rows and imported rows with their own ids
// never collide with later numbered ones. A column numbered
// per value of a scope column (KONTRAHENT.KOD_KONTRAHENTA per company) takes
// max + 1 within the scope under a transaction-level advisory lock of the
// two-key form, first key kIdentityLockKey, so two sessions never number
// alike (read committed: the lock holder's rows are seen once it commits).
//
// The collation: Polish_CI_AS is an ICU collation of the Polish alphabet at
// secondary strength, case-insensitive and accent-sensitive ('ABC' = 'abc',
// 'a' <> 'ą', ł after l, ż after ź). It is nondeterministic, and such
// collations compare every character, so 'abc' <> 'abc ' although SQL
// Server ignores trailing blanks. Statements must therefore compare varchar
// and text values with the trailing blanks cut off on both sides:
// rtrim(a) = rtrim(b) (char(n) values, bpchar, already compare so). A
// literal is cut at translation time for free; a column cut by rtrim does
// not use a plain index on the column. An equality with a literal keeps the
// index by adding the range of the literal's prefix, which holds every
// value that equals it up to trailing blanks:
//   col >= 'lit' AND col < 'lit' || U&'\FFFF' AND rtrim(col) = 'lit'
// (U+FFFF has the highest primary weight and the Polish alphabet has no
// contractions, so the range is exact); other comparisons, joins on text
// and ORDER BY either rtrim both sides (no index: a scan, or an expression
// index on rtrim(col) where one is needed) or accept the blank's weight.
// PostgreSQL 15 refuses LIKE on a nondeterministic collation: a LIKE has
// to name a deterministic one (col COLLATE "default" ILIKE pattern gives
// case-insensitive matching).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/schema.hpp"
#include "host/sql/pg/pg_identity.hpp"

namespace travex::host::db {

// The collation every text column of the server schema uses, as the server
// knows it (unquoted Polish_CI_AS folds to it).
inline constexpr const char* kPgPolishCollation = "polish_ci_as";

// The first key of the advisory locks that number scoped identity columns.
inline constexpr int kIdentityLockKey = sql::kPgIdentityLockKey;

// The longest identifier PostgreSQL keeps (longer ones it cuts silently).
inline constexpr std::size_t kPgMaxIdentifier = 63;

// A column type on the server: the type, whether text of it takes the
// collation, and a check the SQL Server type's range needs ("" for none),
// written over the column name given.
struct PgColumnType {
  std::string type;
  bool text = false;
  std::string check;
};

// The server type for a declared SQL Server type ("numeric(18,0)",
// "varchar(50)", "tinyint"); nullopt for a type it does not know.
std::optional<PgColumnType> pgColumnType(std::string_view declared, std::string_view column);

// An identifier as the server keeps it: lower case, quoted; a name longer
// than kPgMaxIdentifier is cut and given a hash of the whole name, so that
// two long names stay apart.
std::string pgName(std::string_view name);

// CREATE COLLATION of Polish_CI_AS (if it is not there yet).
std::string pgCollationStatement();

// The statements of one table: CREATE TABLE with its primary key and the
// comments of table and columns, then the numbering of its identity
// columns. temporary: a table of the session (CREATE TEMPORARY TABLE).
std::vector<std::string> pgTableStatements(const TableDef& table, const std::vector<IdentityDef>& identities,
                                           bool temporary = false);

// Every statement that creates the host schema in an empty database, in
// order: collation, tables with their numbering, indexes (the same names as
// on SQLite; a unique index marked as a constraint becomes a UNIQUE
// constraint of that name), views. They may run in one transaction.
std::vector<std::string> pgSchemaStatements();

// A load that gives every numbered column its value itself (the demo data)
// need not number row by row. Off: the numbering triggers switched off, in
// the load's transaction (the tables' owner only). On: switched back on,
// and each sequence moved past the largest id the load gave, as the
// triggers would have moved it.
std::vector<std::string> pgNumberingOffStatements();
std::vector<std::string> pgNumberingOnStatements();

}  // namespace travex::host::db
