#include "module/kernel/sql_runner.hpp"

#include "module/frame/host_runtime.hpp"

namespace travex::sql {

// A statement without values goes as its text; one with values as its
// marked text and the values, which the gateway binds.

int execSql(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  if (statement.params().empty()) return host.execSql(statement.markedText());
  return host.execSql(statement.markedText(), statement.params());
}

std::string funcSql(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  if (statement.params().empty()) return host.funcSql(statement.markedText());
  return host.funcSql(statement.markedText(), statement.params());
}

Status exec(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  int rc = execSql(statement);
  host.closeSql();
  if (rc == 0) return Status::ok();
  return Status::error(host.errorText(), rc);
}

Result<std::unique_ptr<SqlCursor>> query(SqlGateway& gateway, const Sql& statement) {
  if (statement.params().empty()) return gateway.query(statement.markedText());
  return gateway.queryBound(statement.markedText(), statement.params());
}

Status execute(SqlGateway& gateway, const Sql& statement) {
  if (statement.params().empty()) return gateway.execute(statement.markedText());
  return gateway.executeBound(statement.markedText(), statement.params());
}

}  // namespace travex::sql
