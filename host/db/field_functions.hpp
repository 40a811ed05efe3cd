// Host database functions about article fields, registered with the
// gateway by name.
//
// dbo.AP_Func_PodajPoleArtykulu(company, field name, kind): the field of
// ARTYKUL_POLA_IE for the company and name (any case, trailing blanks
// ignored; case as ASCII letters fold). Kind 2 gives its transfer name (NAZWA_TRANSFER), kind 1 the
// field name as stored; NULL when there is no such field or kind.
#pragma once

#include "host/sql/engine/sqlite_gateway.hpp"

namespace travex::host::sql {
class PgGateway;
}

namespace travex::host::db {

void registerFieldFunctions(SqliteGateway& gateway);
void registerFieldFunctions(sql::PgGateway& gateway);

}  // namespace travex::host::db
