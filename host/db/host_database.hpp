// Creating a host database: the schema with its catalogue, the database
// state row and the minimum a program needs to start (one company with its
// address, one warehouse with its document types, one user holding every
// right of the exchange module), with or without the rest of a fresh
// installation's set-up; and, on top of the minimum, deterministic demo
// master data at any scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/frame/status.hpp"

struct sqlite3;

namespace travex::host::sql {
class PgGateway;
}

namespace travex::host::db {

struct DemoOptions {
  int scale = 1;                  // row counts grow linearly with it (1 and up)
  std::uint64_t seed = 20240601;  // same seed and scale, same content
};

// Ids of the rows every database gets.
constexpr int kBaseCompanyId = 1;
constexpr int kBaseWarehouseId = 1;
constexpr int kBaseUserId = 1;

// The rows createHostDatabase puts into the new schema.
enum class BaseRows {
  // The minimum a program needs to start: the ground for demo data (which
  // brings its own document types, units and currencies) and for tests that
  // set up their own rows.
  Minimal,
  // The minimum and what a fresh installation of the host program holds on
  // top of it: the standard document types of every kind, units and
  // currencies, so that every module's exchange file imports into it
  // without rows failing for want of them (kronva db init without --demo).
  Installation,
};

// Creates the schema in an empty database opened through the gateway (DDL
// through executeNative, then refreshCatalog) and the base rows, in one
// transaction. Fails, changing nothing, when the schema already exists.
Status createHostDatabase(SqliteGateway& gateway, BaseRows rows = BaseRows::Minimal);

// Opens an existing host database for a command: the file must exist and
// hold the host schema (its state table with the host's row), which is
// checked without writing anything, so that a file of another kind is left
// exactly as it was; then the column catalogue is made current. The error
// is one line naming the file and what it is instead. Only
// createHostDatabase makes a database. Every lock wait, the check's own
// reads included, is bounded by lockTimeoutMs.
Result<std::unique_ptr<SqliteGateway>> openHostDatabase(
    const std::string& path, int lockTimeoutMs = SqliteGateway::kDefaultLockTimeoutMs);

// Adds demo data to a database made by createHostDatabase with the minimal
// base rows, in one transaction. Row counts per unit of scale: about 1000 articles and 500
// contractors.
Status fillDemoData(SqliteGateway& gateway, const DemoOptions& options = {});

// Fails, reading only, unless the database holds the host schema: the
// message says what the file holds instead.
Status checkHostSchema(sqlite3* db);

// A host database on a PostgreSQL server, named by a libpq connection URI
// ("postgresql://user@host:port/dbname" or "postgres://..."): any other
// text names a file.
bool isServerUri(std::string_view db);

// The URI as it may be shown: a password in it (user:password@, or a
// password= or sslpassword= parameter) reads "****".
std::string maskedUri(std::string_view uri);

// The URI with every byte of its passwords as '*', as long as the URI: for
// overwriting the program's own arguments, which other users can read.
std::string blankedUri(std::string_view uri);

// Fails, naming the URI masked, when libpq would read part of its password
// as the host or the port (an unencoded '@' or '/' in it).
Status checkServerUri(std::string_view uri);

// A message with the URI's password masked wherever it appears.
std::string withoutPassword(std::string text, std::string_view uri);

// Creates the server schema, the state row and the base rows in an existing
// empty database, in one transaction; fails, changing nothing, when the
// database holds the host schema already.
Status createHostDatabase(sql::PgGateway& gateway, BaseRows rows = BaseRows::Minimal);

// The same with the minimal base rows and, on them, the demo data (the
// rows fillDemoData gives a file, with the same ids), in one transaction:
// a failure leaves the database empty. The identity sequences continue
// above the ids the demo took.
Status createDemoHostDatabase(sql::PgGateway& gateway, const DemoOptions& options = {});

// Opens an empty database on a server for createHostDatabase: refused,
// with nothing made in it, unless its encoding is UTF8. Messages show the
// URI masked.
Result<std::unique_ptr<sql::PgGateway>> openServerForInit(const std::string& uri);

// Opens a host database on a server: the state table with the host's row
// must be there. Lock waits are bounded by lockTimeoutMs. Messages show the
// URI with its password masked.
Result<std::unique_ptr<sql::PgGateway>> openServerHostDatabase(
    const std::string& uri, int lockTimeoutMs = SqliteGateway::kDefaultLockTimeoutMs);

// The same on a bare connection, for tools and tests without a gateway. The
// connection must know the collation POLISH_CI_AS.
namespace native {
Status createHostDatabase(sqlite3* db, BaseRows rows = BaseRows::Minimal);
Status fillDemoData(sqlite3* db, const DemoOptions& options = {});
}  // namespace native

}  // namespace travex::host::db
