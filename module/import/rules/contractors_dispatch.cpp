// Which rule of the contractors family each module calls for a table. The
// decrees module gets the classification and group rules that leave the
// contractors alone.
#include "module/import/rules/contractors_rules.hpp"

namespace travex::import {
namespace {

struct Entry {
  std::string_view table;
  TableRule rule;
};

constexpr Entry kContractors[] = {
    {"KONTRAHENT", importContractor},
    {"KONTAKT", importContact},
    {"KLASYFIKACJA_KONTRAHENTA", importClassification},
    {"BANKI", importBank},
    {"WALUTY", importCurrency},
    {"RACHUNEK_KONTRAHENTA", importAccount},
    {"GRUPA_KONTRAHENTA", importContractorGroup},
    {"TABELA_ODSETEK", importInterestTable},
    {"ODSETKI", importInterestRate},
    {"OSOBA_POWIAZANA", importRelatedPerson},
};

constexpr Entry kDecrees[] = {
    {"KLASYFIKACJA_KONTRAHENTA", importClassificationOfDecrees},
    {"GRUPA_KONTRAHENTA", importContractorGroupOfDecrees},
};

template <std::size_t N>
TableRule find(const Entry (&entries)[N], std::string_view table) {
  for (const Entry& e : entries) {
    if (e.table == table) return e.rule;
  }
  return nullptr;
}

}  // namespace

TableRule contractorsModuleRule(std::string_view module, std::string_view table) {
  if (module == "KONTRAHENT") return find(kContractors, table);
  if (module == "DEKRETY") return find(kDecrees, table);
  return nullptr;
}

}  // namespace travex::import
