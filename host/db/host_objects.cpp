// Registration of the host database's procedures and functions. Kept apart
// from their implementations so that those can be used on a bare connection.
#include "host/db/host_objects.hpp"

#include "host/db/field_functions.hpp"
#include "host/sql/engine/server_errors.hpp"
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

// The routines of the host database. On a server, those whose native code
// has not yet been checked there are refused by name first; the ones that
// run on either engine then take their names over.
constexpr const char* kProceduresPendingOnServer[] = {
    "AL_ZATWIERDZ_ARTYKUL",
    "RM_SynchroKategorie",
    "RM_SynchroArtykuly",
    "RM_XMLZamowienieNaglowekExport",
    "RM_XMLZamowieniePartiesExport",
    "RM_XMLZamowieniePozycjeExport",
    "RM_XMLZamowienieSummaryExport",
    "AL_XMLObliczNazwePliku",
    "RM_ZapiszParamOkna",
    "RM_InicjujProfilXMLKontrahentow",
};
constexpr const char* kTableFunctionsPendingOnServer[] = {"RM_Func_PodajProfilXMLKontrahenta"};

Status notOnServer(const char* name) {
  return sql::serverError(sql::kUnsupported,
                          std::string(name) + " is not available on the PostgreSQL backend yet.");
}

}  // namespace

void registerHostObjects(sql::PgGateway& gateway) {
  for (const char* name : kProceduresPendingOnServer) {
    gateway.registerProcedure(
        name, [name](ProcedureCall&) -> Result<ProcedureResult> { return notOnServer(name); });
  }
  for (const char* name : kTableFunctionsPendingOnServer) {
    gateway.registerTableFunction(
        name, [name](ProcedureCall&) -> Result<ProcedureResult> { return notOnServer(name); });
  }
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
