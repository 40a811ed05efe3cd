#include "host/db/demo_data.hpp"

#include "host/db/copy_load.hpp"
#include "host/db/demo_context.hpp"
#include "host/db/native_db.hpp"
#include "host/db/schema_pg.hpp"
#include "host/sql/pg/pg_connection.hpp"

namespace travex::host::db {
namespace {

Status generate(DemoContext& ctx) {
  if (Status s = generateCompanies(ctx); !s) return s;
  if (Status s = generateArticles(ctx); !s) return s;
  if (Status s = generateContractors(ctx); !s) return s;
  if (Status s = generateAccounting(ctx); !s) return s;
  if (Status s = generateDocuments(ctx); !s) return s;
  if (Status s = generateInvoices(ctx); !s) return s;
  if (Status s = generateIntrastat(ctx); !s) return s;
  return generateXmlPartners(ctx);
}

Status run(RowTarget rows, NativeDb& db, const DemoOptions& options) {
  if (options.scale < 1) return Status::error("demo data: the scale must be 1 or more");
  {
    // Demo data goes on top of the minimal base rows, once: it brings its
    // own document types, units and currencies.
    auto stmt = db.prepare(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM TYP_DOKUMENTU_HANDLOWEGO) THEN -1"
        " ELSE (SELECT count(*) FROM FIRMA) END",
        "");
    if (!stmt) return Status::error("demo data: " + stmt.status().message());
    auto row = (*stmt)->step();
    if (!row) return Status::error("demo data: " + row.status().message());
    if (!*row || (*stmt)->integer(0) != 1)
      return Status::error("demo data: expected a new host database with only its base rows");
  }
  DemoContext ctx(rows, db, options);
  Status result = generate(ctx);
  if (rows.copy) {
    // The load's own failure is the cause; what failed after it only echoes.
    if (Status s = rows.copy->flush(); !s) return s;
  }
  return result;
}

}  // namespace

Status generateDemoData(sqlite3* db, const DemoOptions& options) {
  SqliteNativeDb native(db);
  return run(db, native, options);
}

Status generateDemoData(sql::PgConnection& connection, const DemoOptions& options, DemoLoad load) {
  // The demo gives every id itself: the numbering triggers stay off while
  // it loads, and the sequences are moved once afterwards.
  for (const std::string& statement : pgNumberingOffStatements()) {
    if (Status s = connection.exec(statement).status(); !s) return s;
  }
  PgNativeDb native(connection);
  Status loaded = Status::ok();
  if (load == DemoLoad::Statements) {
    loaded = run(native, native, options);
  } else {
    CopyLoad copy(connection);
    loaded = run(copy, native, options);
  }
  if (!loaded) return loaded;
  for (const std::string& statement : pgNumberingOnStatements()) {
    if (Status s = connection.exec(statement).status(); !s) return s;
  }
  return Status::ok();
}

}  // namespace travex::host::db
