// Procedures and functions of the host database, implemented natively and
// registered with the gateway by name: the system procedure sp_pkeys, the
// article procedures and the document and order procedures of the imports.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/sql/engine/sqlite_gateway.hpp"

struct sqlite3;

namespace travex::host::sql {
class PgGateway;
}

namespace travex::host::db {

class NativeDb;

// Registers every host procedure and function with the gateway. Call once
// per gateway, after open.
void registerHostObjects(SqliteGateway& gateway);
// On a PostgreSQL gateway: the routines whose native code runs on either
// engine (so far the article procedures, the document and order procedures,
// the XML export's file names, window parameters and profiles, its order and
// invoice procedures, and the XML import's staging and processing); the
// others are
// refused by name with the server's "not available" error, instead of
// running on a connection they do not have.
void registerHostObjects(sql::PgGateway& gateway);

// sp_pkeys: one row per primary-key column of the table, in key order, with
// the columns TABLE_QUALIFIER, TABLE_OWNER, TABLE_NAME, COLUMN_NAME, KEY_SEQ,
// PK_NAME; no rows when the table has no key or does not exist. The name is
// matched case-insensitively and only ever bound as a value.
// AL_ZATWIERDZ_ARTYKUL, RM_SynchroKategorie, RM_SynchroArtykuly
// (procedures_articles.cpp).
void registerArticleProcedures(SqliteGateway& gateway);
void registerArticleProcedures(sql::PgGateway& gateway);
// JL_ZatwierdzDokumentMagazynowy, JL_ZatwierdzPozycje, RM_ZatwierdzZamowienie,
// RM_DodajPozycjeZamowienia, AP_WprowadzPrzeliczCenyDlaArt and the function
// dbo.RM_FUNC_PodajIdPozDostawyGuid (procedures_documents.cpp).
void registerDocumentProcedures(SqliteGateway& gateway);
void registerDocumentProcedures(sql::PgGateway& gateway);
// The XML export's data procedures (procedures_xml_invoices.cpp,
// procedures_xml_orders.cpp) and the routines of its windows: file names,
// window parameters, default and contractor profiles
// (procedures_xml_profiles.cpp).
void registerXmlInvoiceProcedures(SqliteGateway& gateway);
void registerXmlInvoiceProcedures(sql::PgGateway& gateway);
void registerXmlOrderProcedures(SqliteGateway& gateway);
void registerXmlOrderProcedures(sql::PgGateway& gateway);
void registerXmlProfileProcedures(SqliteGateway& gateway);
void registerXmlProfileProcedures(sql::PgGateway& gateway);
// The Intrastat declaration routines (procedures_intrastat.cpp), on either
// engine.
void registerIntrastatProcedures(sql::PgGateway& gateway);
void registerIntrastatProcedures(SqliteGateway& gateway);
// The XML import's staging, contractor and processing procedures
// (procedures_xml_import.cpp). On the server the staging tables are
// temporary tables of the session, under the same names.
void registerXmlImportProcedures(SqliteGateway& gateway);
void registerXmlImportProcedures(sql::PgGateway& gateway);

Result<ProcedureResult> primaryKeys(sqlite3* db, std::string_view table);

// The next number of an order, as RM_ZatwierdzZamowienie numbers one with
// automatic numbering: format ("" the default, signature/{NR}/{RRRR}
// yearly), period (0 continuous, 1 monthly, 2 yearly), one sequence for
// the company's warehouses or per warehouse, past numbers other orders of
// the type hold already.
struct OrderNumbering {
  std::string orderId;  // the order being numbered
  std::string typeId;
  std::string signature;  // ZO, ZD
  std::string format;
  long long period = 2;
  bool shared = false;
  std::string warehouseId;
  std::string warehouseSymbol;
  long long day = 0;  // host day number of the order's date
};
struct NumberingStatements;
// Numbers orders on one connection, its statements prepared there on the
// first call and kept: one per connection (kept beside the caller's own
// statements), never shared between connections or engines.
class OrderNumberer {
 public:
  OrderNumberer();
  ~OrderNumberer();
  OrderNumberer(const OrderNumberer&) = delete;
  OrderNumberer& operator=(const OrderNumberer&) = delete;
  Result<std::string> next(NativeDb& db, const char* procedure, const OrderNumbering& numbering);

 private:
  std::unique_ptr<NumberingStatements> kept_;
};

}  // namespace travex::host::db
