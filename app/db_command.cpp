// kronva db init PATH [--demo] [--scale N] [--seed N] [--force]
//
// Creates a host database file: the schema with its catalogue, the base
// rows (one company, warehouse and user) and what a fresh installation
// holds besides (document types of every kind, units, currencies); with
// --demo the base rows and the demo master data, which brings its own
// set-up. An existing file is refused unless --force, which replaces it (and
// its journal files); a directory is always refused. This is the only
// command that makes a database: the others open an existing one.
// Prints one line that says what was made.
//
// kronva db init postgresql://user@host:port/dbname (or postgres://...)
// creates the same (with --demo the same rows as in a file) in an existing
// empty database on a PostgreSQL server; one that holds the host schema
// already is refused, and --force never replaces it. The URI's password is
// never shown.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace kronva {
namespace {

struct DbInitOptions {
  std::string path;
  bool demo = false;
  int scale = 1;
  std::uint64_t seed = travex::host::db::DemoOptions{}.seed;
  bool force = false;
};

// The first column of the first row as text, empty on any failure.
std::string firstValue(travex::SqlGateway& gateway, const std::string& tsql) {
  auto cursor = gateway.query(tsql);
  if (!cursor) return {};
  travex::SqlRow row;
  if (!(*cursor)->next(row) || row.empty() || !row[0]) return {};
  return *row[0];
}

// The line that says what was made.
std::string madeLine(travex::SqlGateway& db, const DbInitOptions& options, const std::string& shown,
                     std::chrono::steady_clock::time_point started) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string line = "created " + shown + ": host database " +
                     firstValue(db, "SELECT DBWER FROM ZELTADBSTATE WHERE PRGKOD=3") + ", " +
                     firstValue(db, "SELECT count(*) FROM FIRMA") + " companies, " +
                     firstValue(db, "SELECT count(*) FROM MAGAZYN") + " warehouses, " +
                     firstValue(db, "SELECT count(*) FROM ARTYKUL") + " articles, " +
                     firstValue(db, "SELECT count(*) FROM KONTRAHENT") + " contractors";
  if (options.demo) {
    line += " (demo data, scale " + std::to_string(options.scale) + ", seed " + std::to_string(options.seed) +
            ")";
  }
  char timing[32];
  std::snprintf(timing, sizeof timing, " in %.1f s", seconds);
  return line + timing;
}

int runServerInit(const DbInitOptions& options) {
  namespace db = travex::host::db;
  const auto started = std::chrono::steady_clock::now();
  const std::string shown = db::maskedUri(options.path);
  if (options.force) {
    return fail("--force replaces database files only: a database on a server is never replaced (" + shown +
                ")");
  }
  auto gateway = db::openServerForInit(options.path);
  if (!gateway) return fail(gateway.status().message());
  db::registerHostObjects(**gateway);
  const travex::Status made = options.demo
                                  ? db::createDemoHostDatabase(**gateway, {options.scale, options.seed})
                                  : db::createHostDatabase(**gateway, db::BaseRows::Installation);
  if (!made) {
    return fail(db::withoutPassword("cannot create a host database in " + shown + ": " + made.message(),
                                    options.path));
  }
  std::printf("%s\n", madeLine(**gateway, options, shown, started).c_str());
  return 0;
}

int runInit(const DbInitOptions& options) {
  namespace fs = std::filesystem;
  if (options.scale < 1) return fail("--scale must be 1 or more");
  if (travex::host::db::isServerUri(options.path)) return runServerInit(options);
  const auto started = std::chrono::steady_clock::now();
  std::error_code error;
  // A directory is never a database, and --force replaces files only.
  if (fs::is_directory(options.path, error)) {
    return fail(options.path + " is a directory: give the path of a database file to create");
  }
  if (fs::exists(fs::symlink_status(options.path, error))) {
    if (!options.force) return fail(options.path + " already exists (use --force to replace it)");
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
      const std::string file = options.path + suffix;
      if (fs::is_directory(fs::symlink_status(file, error)))
        return fail("cannot replace " + file + ": it is a directory");
      std::error_code removeError;
      if (!fs::remove(file, removeError) && removeError) {
        return fail("cannot remove " + file + ": " + removeError.message());
      }
    }
  }

  auto gateway = travex::host::SqliteGateway::open(options.path);
  if (!gateway) return fail(gateway.status().message());
  travex::host::db::registerHostObjects(**gateway);
  const auto rows =
      options.demo ? travex::host::db::BaseRows::Minimal : travex::host::db::BaseRows::Installation;
  if (auto s = travex::host::db::createHostDatabase(**gateway, rows); !s) return fail(s.message());
  if (options.demo) {
    if (auto s = travex::host::db::fillDemoData(**gateway, {options.scale, options.seed}); !s) {
      return fail(s.message());
    }
  }
  std::printf("%s\n", madeLine(**gateway, options, options.path, started).c_str());
  return 0;
}

const RegisterCommand kDb{{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DbInitOptions>();
  auto* db = app.add_subcommand("db", "host database files");
  db->require_subcommand(1);
  auto* init =
      db->add_subcommand("init", "create a host database file (schema, base rows, optional demo data)");
  init->add_option("path", options->path, "the database file to create, or a postgresql:// URI")->required();
  init->add_flag("--demo", options->demo, "fill it with demo master data");
  init->add_option("--scale", options->scale, "demo size: about 1000 articles and 500 contractors per unit")
      ->check(CLI::Range(1, 100000));
  init->add_option("--seed", options->seed, "demo random seed: the same seed gives the same data");
  init->add_flag("--force", options->force, "replace an existing file (never a directory)");
  init->callback([options, &exitCode] { exitCode = runInit(*options); });
}}};

}  // namespace
}  // namespace kronva
