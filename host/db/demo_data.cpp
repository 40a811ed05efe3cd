#include "host/db/demo_data.hpp"

#include <sqlite3.h>

#include "host/db/demo_context.hpp"

namespace travex::host::db {

Status generateDemoData(sqlite3* db, const DemoOptions& options) {
  if (options.scale < 1) return Status::error("demo data: the scale must be 1 or more");
  {
    // Demo data goes on top of the minimal base rows, once: it brings its
    // own document types, units and currencies.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT CASE WHEN EXISTS (SELECT 1 FROM TYP_DOKUMENTU_HANDLOWEGO) THEN -1"
                           " ELSE (SELECT count(*) FROM FIRMA) END",
                           -1, &stmt, nullptr) != SQLITE_OK) {
      return Status::error(std::string("demo data: ") + sqlite3_errmsg(db));
    }
    const int companies = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (companies != 1)
      return Status::error("demo data: expected a new host database with only its base rows");
  }
  DemoContext ctx(db, options);
  if (Status s = generateCompanies(ctx); !s) return s;
  if (Status s = generateArticles(ctx); !s) return s;
  if (Status s = generateContractors(ctx); !s) return s;
  if (Status s = generateAccounting(ctx); !s) return s;
  if (Status s = generateDocuments(ctx); !s) return s;
  if (Status s = generateInvoices(ctx); !s) return s;
  if (Status s = generateIntrastat(ctx); !s) return s;
  return generateXmlPartners(ctx);
}

}  // namespace travex::host::db
