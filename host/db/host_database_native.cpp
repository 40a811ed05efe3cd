// Host database creation on a bare connection, and the checks shared with
// the gateway path.
#include <sqlite3.h>

#include "host/db/base_data.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/row_writer.hpp"
#include "host/db/schema.hpp"
#include "host/sql/engine/column_catalog.hpp"
#include "host/sql/engine/server_errors.hpp"

namespace travex::host::db {

Status checkNoSchema(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'ZELTADBSTATE'", -1,
                         &stmt, nullptr) != SQLITE_OK) {
    return Status::error(sqlite3_errmsg(db));
  }
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc == SQLITE_ROW) return Status::error("the database already holds a host database schema");
  if (rc != SQLITE_DONE) return Status::error(sqlite3_errmsg(db));
  return Status::ok();
}

Status checkHostSchema(sqlite3* db) {
  // A file that is no SQLite database fails the first read ("file is not a
  // database"); one without the state table, or whose state table lacks the
  // host's row, is a database of some other program. A lock another
  // program holds past the timeout fails as the server's lock time-out.
  struct Probe {
    const char* sql;
    const char* missing;  // what the file lacks when the probe finds no row
  };
  const Probe probes[] = {
      {"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'ZELTADBSTATE'",
       "it holds no host schema"},
      {"SELECT 1 FROM ZELTADBSTATE WHERE PRGKOD = 3", "its state table holds no row of the host program"},
  };
  for (const Probe& probe : probes) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, probe.sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return Status::error(probe.missing);
    if (rc != SQLITE_ROW) return sql::engineError(db, rc);
  }
  return Status::ok();
}

namespace {

// A savepoint works both inside and outside the caller's transaction.
template <typename Work>
Status inSavepoint(sqlite3* db, Work&& work) {
  if (Status s = execNative(db, "SAVEPOINT travex_host_database"); !s) return s;
  Status result = work();
  if (!result) {
    // The work's failure is the one to report; the savepoint goes either way.
    (void)execNative(db, "ROLLBACK TO travex_host_database");
    (void)execNative(db, "RELEASE travex_host_database");
    return result;
  }
  return execNative(db, "RELEASE travex_host_database");
}

}  // namespace

namespace native {

Status createHostDatabase(sqlite3* db, BaseRows rows) {
  if (Status s = checkNoSchema(db); !s) return s;
  return inSavepoint(db, [&]() -> Status {
    for (const std::string& statement : schemaStatements()) {
      if (Status s = execNative(db, statement); !s) return Status::error(s.message() + " in: " + statement);
    }
    if (Status s = sql::ensureColumnCatalog(db); !s) return s;
    if (Status s = sql::refreshColumnCatalog(db, {}); !s) return s;
    if (Status s = insertBaseData(db); !s) return s;
    return rows == BaseRows::Installation ? insertInstallationData(db) : Status::ok();
  });
}

Status fillDemoData(sqlite3* db, const DemoOptions& options) {
  return inSavepoint(db, [&]() { return generateDemoData(db, options); });
}

}  // namespace native
}  // namespace travex::host::db
