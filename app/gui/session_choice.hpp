// The session the desktop host shows and lets the user change: company,
// warehouse (of that company) and user, with their names from the host
// database. Changing it writes the session context (GLO_ values) the
// module reads on its next call.
#pragma once

#include <string>
#include <vector>

#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"

namespace kronva {

struct NamedId {
  double id = 0;
  std::string name;
};

std::vector<NamedId> companies(travex::SqlGateway& gateway);
std::vector<NamedId> warehouses(travex::SqlGateway& gateway, double company);
std::vector<NamedId> users(travex::SqlGateway& gateway);

// "Firma: 1 Hurtownia ...  |  Magazyn: ...  |  Użytkownik: ..."
std::string sessionLine(travex::SqlGateway& gateway);

// Sets company, warehouse and user (with the user's employee and cash
// desk) in the calling thread's session; fails, changing nothing, when the
// warehouse is not the company's or an id is unknown.
travex::Status changeSession(travex::SqlGateway& gateway, double company, double warehouse, double user);

}  // namespace kronva
