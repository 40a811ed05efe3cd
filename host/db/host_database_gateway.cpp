// Host database creation through the gateway: the DDL goes through
// executeNative so that the gateway sees every schema change, and the
// catalogue is rebuilt by the gateway afterwards.
#include "host/db/base_data.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/schema.hpp"

namespace travex::host::db {

namespace {

template <typename Work>
Status inTransaction(SqliteGateway& gateway, Work&& work) {
  if (Status s = gateway.begin(TransactionKind::Write); !s) return s;
  Status result = work();
  if (!result) {
    (void)gateway.rollback();  // the work's failure is the one to report
    return result;
  }
  return gateway.commit();
}

}  // namespace

Status createHostDatabase(SqliteGateway& gateway, BaseRows rows) {
  if (Status s = checkNoSchema(gateway.handle()); !s) return s;
  return inTransaction(gateway, [&]() -> Status {
    for (const std::string& statement : schemaStatements()) {
      if (Status s = gateway.executeNative(statement); !s) {
        return Status::error(s.message() + " in: " + statement);
      }
    }
    if (Status s = gateway.refreshCatalog(); !s) return s;
    if (Status s = insertBaseData(gateway.handle()); !s) return s;
    return rows == BaseRows::Installation ? insertInstallationData(gateway.handle()) : Status::ok();
  });
}

Status fillDemoData(SqliteGateway& gateway, const DemoOptions& options) {
  return inTransaction(gateway, [&]() { return generateDemoData(gateway.handle(), options); });
}

}  // namespace travex::host::db
