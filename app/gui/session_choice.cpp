/*
 * Reads id and name pairs from the host database and uses them both to show the session and to
 * check a change to it. Nothing is cached: each call queries again, so names and checks follow the
 * tables as they are at that moment. changeSession() writes the shared session only after its
 * checks pass, and sessionLine() reads the same session back.
 */
#include "app/gui/session_choice.hpp"

#include <cstdlib>

#include "module/frame/session.hpp"

namespace kronva {
namespace {

// Every id below is a number of ours (idText), never text from outside.
std::vector<NamedId> named(travex::SqlGateway& gateway, const std::string& sql) {
  std::vector<NamedId> out;
  auto cursor = gateway.query(sql);
  if (!cursor) return out;
  travex::SqlRow row;
  while ((*cursor)->next(row)) {
    // A row without an id is skipped, while a null name only becomes empty text: (5, NULL) is kept
    // as id 5 with no name.
    if (row.size() < 2 || !row[0]) continue;
    out.push_back(NamedId{std::strtod(row[0]->c_str(), nullptr), row[1].value_or("")});
  }
  return out;
}

std::string nameOf(const std::vector<NamedId>& list, double id) {
  for (const auto& n : list) {
    if (n.id == id) return travex::idText(id) + " " + n.name;
  }
  // An id missing from the list is still shown, as the bare number.
  return travex::idText(id);
}

}  // namespace

std::vector<NamedId> companies(travex::SqlGateway& gateway) {
  return named(gateway, "SELECT ID_FIRMY, NAZWA FROM FIRMA ORDER BY ID_FIRMY");
}

std::vector<NamedId> warehouses(travex::SqlGateway& gateway, double company) {
  return named(gateway, "SELECT ID_MAGAZYNU, NAZWA FROM MAGAZYN WHERE ID_FIRMY=" + travex::idText(company) +
                            " ORDER BY ID_MAGAZYNU");
}

std::vector<NamedId> users(travex::SqlGateway& gateway) {
  return named(gateway, "SELECT ID_UZYTKOWNIKA, NAZWA FROM UZYTKOWNICY ORDER BY ID_UZYTKOWNIKA");
}

std::string sessionLine(travex::SqlGateway& gateway) {
  const travex::Session& g = travex::session();
  return "Firma: " + nameOf(companies(gateway), g.GLO_ID_FIRMY) +
         "   |   Magazyn: " + nameOf(warehouses(gateway, g.GLO_ID_FIRMY), g.GLO_ID_MAGAZYNU) +
         "   |   Użytkownik: " + nameOf(users(gateway), g.GLO_ID_UZYTKOWNIKA);
}

travex::Status changeSession(travex::SqlGateway& gateway, double company, double warehouse, double user) {
  auto has = [](const std::vector<NamedId>& list, double id) {
    for (const auto& n : list) {
      if (n.id == id) return true;
    }
    return false;
  };
  if (!has(companies(gateway), company))
    return travex::Status::error("no company " + travex::idText(company));
  // The list holds only this company's warehouses, so an id that exists under another company is
  // refused as well.
  if (!has(warehouses(gateway, company), warehouse)) {
    return travex::Status::error("no warehouse " + travex::idText(warehouse) + " in company " +
                                 travex::idText(company));
  }
  if (!has(users(gateway), user)) return travex::Status::error("no user " + travex::idText(user));
  // The cash desk travels in the name field: the row (12, 3) arrives as id 12 and name "3", and
  // strtod below makes it 3 again. A null cash desk arrives as "" and becomes 0.
  auto staff = named(
      gateway, "SELECT ID_PRACOWNIKA, ID_KASY FROM UZYTKOWNICY WHERE ID_UZYTKOWNIKA=" + travex::idText(user));
  travex::Session& g = travex::session();
  g.GLO_ID_FIRMY = company;
  g.GLO_ID_MAGAZYNU = warehouse;
  g.GLO_ID_UZYTKOWNIKA = user;
  g.GLO_ID_PRACOWNIKA = staff.empty() ? 0 : staff.front().id;
  g.GLO_ID_KASY = staff.empty() ? 0 : std::strtod(staff.front().name.c_str(), nullptr);
  return travex::Status::ok();
}

}  // namespace kronva
