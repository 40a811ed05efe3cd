// Host database creation through the gateway: the DDL goes through
// executeNative so that the gateway sees every schema change, and the
// catalogue is rebuilt by the gateway afterwards.
#include <filesystem>
#include <system_error>

#include "host/db/base_data.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/schema.hpp"
#include "host/sql/engine/server_errors.hpp"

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

Result<std::unique_ptr<SqliteGateway>> openHostDatabase(const std::string& path, int lockTimeoutMs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return Status::error("no host database " + path + ": the file does not exist");
  if (fs::is_directory(status)) return Status::error(path + " is not a host database: it is a directory");
  if (!fs::is_regular_file(status))
    return Status::error(path + " is not a host database: it is no plain file");
  auto gateway = SqliteGateway::open(path, OpenMode::Existing);
  if (!gateway) return Status::error("cannot open " + path + ": " + gateway.status().message());
  (*gateway)->setLockTimeout(lockTimeoutMs);
  if (Status s = checkHostSchema((*gateway)->handle()); !s) {
    if (s.code() == sql::kLockTimeout)
      return Status::error("cannot open " + path + ": " + s.message(), s.code());
    return Status::error(path + " is not a host database: " + s.message(), s.code());
  }
  if (Status s = (*gateway)->ensureCatalog(); !s) {
    return Status::error("cannot open " + path + ": " + s.message(), s.code());
  }
  return gateway;
}

Status fillDemoData(SqliteGateway& gateway, const DemoOptions& options) {
  return inTransaction(gateway, [&]() {
    if (Status s = generateDemoData(gateway.handle(), options); !s) return s;
    // Every company of the demo can take warehouse documents and orders.
    return ensureWarehouseDocumentTypes(gateway.handle());
  });
}

}  // namespace travex::host::db
