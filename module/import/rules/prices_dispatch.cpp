// Which rule of the prices family the CENY module calls for a table.
#include "module/import/rules/prices_rules.hpp"

namespace travex::import {

TableRule pricesModuleRule(std::string_view module, std::string_view table) {
  if (module != "CENY") return nullptr;
  if (table == "CENNIK_KONTRAHENTA") return importContractorPriceList;
  if (table == "CENNIK_INDYWIDUALNY") return importGroupPriceList;
  if (table == "CENA_GRUPY") return importGroupPrice;
  return nullptr;
}

}  // namespace travex::import
