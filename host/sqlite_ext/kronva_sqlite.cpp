// A loadable extension for the sqlite3 shell and other SQLite tools: it
// installs the collation every text column of a host database names
// (POLISH_CI_AS), with the comparison the gateway uses, so that a host
// database opens, checks and sorts outside the program:
//
//   sqlite3 -cmd '.load build/host/sqlite_ext/kronva_sqlite' host.db 'pragma integrity_check'
//
// The schema stores no call to the gateway's own scalar functions (views
// and triggers use SQLite's built-in ones), so the collation is all a tool
// needs.
#include <sqlite3ext.h>

#include "host/sql/engine/collation.hpp"

SQLITE_EXTENSION_INIT1

// The entry point SQLite derives from the file name kronva_sqlite.so, so its
// name is SQLite's, not ours.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" __attribute__((visibility("default"))) int sqlite3_kronvasqlite_init(
    sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int rc = sqlite3_create_collation(db, travex::host::sql::kPolishCollation, SQLITE_UTF8, nullptr,
                                          &travex::host::sql::collatePolish);
  if (rc != SQLITE_OK && errorMessage != nullptr) {
    *errorMessage = sqlite3_mprintf("cannot install the collation %s", travex::host::sql::kPolishCollation);
  }
  return rc;
}
