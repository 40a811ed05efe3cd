// The demo-data generator behind fillDemoData: realistic Polish master data
// for the contractors, prices, articles and decrees modules, with warehouse
// documents, orders and the user's marks on top of it, from a seeded
// generator of its own (never the clock or std::rand), so that a seed and a
// scale always give the same database, on either engine: the same rows
// with the same ids on SQLite and on a PostgreSQL server.
#pragma once

#include "host/db/host_database.hpp"

namespace travex::host::sql {
class PgConnection;
}

namespace travex::host::db {

// Inserts the demo rows on top of the base rows. The caller owns the
// transaction.
Status generateDemoData(sqlite3* db, const DemoOptions& options);

// How the rows reach a server: in bulk by COPY, or by a prepared INSERT
// per row (the reference the benchmark measures COPY against).
enum class DemoLoad { Copy, Statements };

// The same on a server, the numbering triggers off while it loads (the
// demo gives every id) and each sequence moved past the demo's ids after
// it. The caller owns the transaction (which a failure leaves aborted).
Status generateDemoData(sql::PgConnection& connection, const DemoOptions& options,
                        DemoLoad load = DemoLoad::Copy);

}  // namespace travex::host::db
