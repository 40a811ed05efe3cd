// Marks in ZAZNACZONE as the host's browsers write them: when the user
// confirms a browser, the user's earlier marks of that usage are replaced
// by the objects now marked, ID_SESJI being the user id.
#pragma once

#include <string>
#include <vector>

#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"

namespace kronva {

// Whole, positive ids separated by commas; written back in their own digits
// (leading zeros dropped). option names the option in the error.
travex::Result<std::vector<std::string>> parseIds(const std::string& list, const char* option);

// Replaces the user's marks of one usage with the ids, in one transaction;
// every id must give a row when appended to existsQuery (what names the
// object in the error).
travex::Status markObjects(travex::SqlGateway& gateway, int usage, const std::vector<std::string>& ids,
                           const std::string& existsQuery, const char* what);

}  // namespace kronva
