#include "host/db/demo_data.hpp"

namespace travex::host::db {

Status generateDemoData(sqlite3*, const DemoOptions&) { return Status::ok(); }

}  // namespace travex::host::db
