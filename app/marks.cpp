/*
 * Turns a comma-separated id list into clean digit strings, then stores them as the session user's
 * marks for one usage in ZAZNACZONE, replacing the earlier ones. The ids are pasted into SQL text
 * unquoted, so callers of the second step must pass ids that went through the first.
 */
#include "app/marks.hpp"

#include <algorithm>
#include <sstream>

#include "module/frame/session.hpp"
#include "module/frame/text.hpp"

namespace kronva {

travex::Result<std::vector<std::string>> parseIds(const std::string& list, const char* option) {
  std::vector<std::string> ids;
  std::stringstream in(list);
  std::string id;
  // Blank items are dropped and leading zeros cut: " 007, ,12" gives "7" and "12", while "000" is
  // an error.
  while (std::getline(in, id, ',')) {
    id = travex::text::trim(id);
    if (id.empty()) continue;
    const bool digits = std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || id.size() > 18 || id.find_first_not_of('0') == std::string::npos) {
      return travex::Status::error(std::string(option) + ": '" + id + "' is not an id");
    }
    ids.push_back(id.substr(id.find_first_not_of('0')));
  }
  return ids;
}

travex::Status markObjects(travex::SqlGateway& gateway, int usage, const std::vector<std::string>& ids,
                           const std::string& existsQuery, const char* what) {
  const std::string user = travex::idText(travex::session().GLO_ID_UZYTKOWNIKA);
  // Every id is looked up before the transaction opens, so an unknown one leaves the old marks
  // untouched.
  for (const std::string& id : ids) {
    auto found = gateway.query(existsQuery + id);
    if (!found) return found.status();
    travex::SqlRow row;
    if (!(*found)->next(row)) {
      // No row can also mean a failed read, which is reported as itself.
      if (!(*found)->status().isOk()) return (*found)->status();
      return travex::Status::error(std::string("no ") + what + " " + id + " in company " +
                                   travex::idText(travex::session().GLO_ID_FIRMY));
    }
  }
  if (travex::Status s = gateway.begin(); !s) return s;
  // With an empty id list this only clears the marks.
  travex::Status s = gateway.execute("DELETE FROM ZAZNACZONE WHERE UZYCIE=" + std::to_string(usage) +
                                     " AND ID_SESJI=" + user);
  for (std::size_t i = 0; s && i < ids.size(); ++i) {
    s = gateway.execute("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (" + ids[i] + ", " +
                        std::to_string(usage) + ", " + user + ")");
  }
  if (!s) {
    (void)gateway.rollback();  // the statement's failure is the one to report
    return s;
  }
  return gateway.commit();
}

}  // namespace kronva
