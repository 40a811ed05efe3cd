// The rows every host database starts with (see createHostDatabase), on a
// bare SQLite connection or through a gateway (a database on a server):
// the same rows either way.
#pragma once

#include "host/db/row_writer.hpp"
#include "module/frame/status.hpp"

struct sqlite3;

namespace travex::host::db {

class NativeDb;

Status insertBaseData(RowTarget db);

// What a fresh installation of the host program adds to the base rows for
// its first company: the standard financial and trade document types (the
// warehouse ones are base rows), the common units and the usual foreign
// currencies. A file from another installation maps its document types onto
// these by signature, so without them every decree definition would fail.
Status insertInstallationData(RowTarget db);

// Fails when the database already holds the host schema.
Status checkNoSchema(sqlite3* db);

// Warehouse document types of a company, ids from firstId on: the ones the
// exchange module looks up by signature (MP, ZO, ZD, MW, WZ, SU, ZU) among
// the usual others. Returns the next free id.
Result<int> insertWarehouseDocumentTypes(RowTarget db, int companyId, int firstId);

// Adds to every company the warehouse document types the exchange module
// looks up by signature (MP, MW, WZ, SU, ZU, ZO, ZD) that it lacks; the
// types a company has are left as they are.
Status ensureWarehouseDocumentTypes(sqlite3* db);
Status ensureWarehouseDocumentTypes(NativeDb& db);

// The numbering of the company's MP documents (kind 1) and ZO/ZD orders
// (kind 2) in the warehouse; the document types must exist.
Status insertNumberingRows(RowTarget db, int companyId, int warehouseId);

// The VAT rates of a company, ids from firstId on. Returns the next free id.
Result<int> insertVatRates(RowTarget db, int companyId, int firstId);

}  // namespace travex::host::db
