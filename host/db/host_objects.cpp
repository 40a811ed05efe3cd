// Registration of the host database's procedures and functions. Kept apart
// from their implementations so that those can be used on a bare connection.
#include "host/db/host_objects.hpp"

#include "host/db/field_functions.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace travex::host::db {
namespace {

Result<ProcedureResult> spPkeys(ProcedureCall& call) {
  if (call.args.empty() || !call.args[0]) {
    return Status::error(
        "Procedure or function 'sp_pkeys' expects parameter '@table_name', which was not supplied.");
  }
  return primaryKeys(call.gateway->handle(), *call.args[0]);
}

}  // namespace

void registerHostObjects(sql::PgGateway& gateway) {
  registerIntrastatProcedures(gateway);
  registerFieldFunctions(gateway);
  registerArticleProcedures(gateway);
  registerXmlProfileProcedures(gateway);
  registerXmlOrderProcedures(gateway);
  registerXmlInvoiceProcedures(gateway);
  registerXmlImportProcedures(gateway);
  registerDocumentProcedures(gateway);
}

void registerHostObjects(SqliteGateway& gateway) {
  gateway.registerProcedure("sp_pkeys", spPkeys);
  registerFieldFunctions(gateway);
  registerArticleProcedures(gateway);
  registerDocumentProcedures(gateway);
  registerXmlInvoiceProcedures(gateway);
  registerXmlOrderProcedures(gateway);
  registerXmlProfileProcedures(gateway);
  registerIntrastatProcedures(gateway);
  registerXmlImportProcedures(gateway);
}

}  // namespace travex::host::db
