/*
 * Unwraps typed SQL to its text and forwards it to the host runtime or a gateway; exec() also
 * closes the result and turns the return code into a Status.
 */
#include "module/kernel/sql_runner.hpp"

#include "module/frame/host_runtime.hpp"

namespace travex::sql {

int execSql(const Sql& statement) { return hostRuntime().execSql(statement.text()); }

std::string funcSql(const Sql& statement) { return hostRuntime().funcSql(statement.text()); }

Status exec(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  int rc = host.execSql(statement.text());
  // rc was taken before this, so the code judged below is the statement's own.
  host.closeSql();
  if (rc == 0) return Status::ok();
  return Status::error(host.errorText(), rc);
}

Result<std::unique_ptr<SqlCursor>> query(SqlGateway& gateway, const Sql& statement) {
  return gateway.query(statement.text());
}

Status execute(SqlGateway& gateway, const Sql& statement) { return gateway.execute(statement.text()); }

}  // namespace travex::sql
