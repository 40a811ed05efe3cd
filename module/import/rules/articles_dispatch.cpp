// Which rule of the articles family each module calls for a table.
#include <string_view>

#include "module/import/rules/rule_context.hpp"

namespace travex::import {
namespace {

// Pairs a table name with its rule. Names are compared exactly, so case matters.
struct Entry {
  std::string_view table;
  TableRule rule;
};

// Rules are found by name, so the order of entries does not set the order of import. A table that
// another module calls too must also be added to that module's list below.
constexpr Entry kArticles[] = {
    {"FIRMA", importCompany},
    {"KRAJE", importCountry},
    {"ADRESY_FIRMY", importCompanyAddress},
    {"MAGAZYN", importWarehouse},
    {"JEDNOSTKA", importUnit},
    {"KATEGORIA_ARTYKULU", importCategory},
    {"ARTYKUL", importArticle},
    {"CENA", importPrice},
    {"PRODUKT_WARIANT", importVariant},
    {"DEFINICJA_PRODUKTU", importProductDefinition},
    {"ZAMIENNIK", importSubstitute},
    {"CENA_KATEGORII", importCategoryPrice},
    {"CENA_ARTYKULU", importArticlePrice},
    {"KOD_KRESKOWY", importBarCode},
};

// The tables of this family that the other modules call as well.
constexpr std::string_view kContractors[] = {"FIRMA", "KRAJE", "ADRESY_FIRMY", "CENA"};
constexpr std::string_view kPrices[] = {"MAGAZYN", "KATEGORIA_ARTYKULU", "JEDNOSTKA", "ARTYKUL"};
constexpr std::string_view kDecrees[] = {"FIRMA", "ADRESY_FIRMY", "MAGAZYN", "KATEGORIA_ARTYKULU", "CENA"};

// N is deduced from the array, so a list can grow without a length to keep in step.
template <std::size_t N>
bool among(const std::string_view (&names)[N], std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

// The module is checked first, then the rule is looked up. CENY with CENA gives null although a
// rule exists, because kPrices does not name it. ARTYKULY skips the list check, and a table it
// does not know falls through to null at the end.
TableRule articlesModuleRule(std::string_view module, std::string_view table) {
  bool called = module == "ARTYKULY" || (module == "KONTRAHENT" && among(kContractors, table)) ||
                (module == "CENY" && among(kPrices, table)) ||
                (module == "DEKRETY" && among(kDecrees, table));
  if (!called) return nullptr;
  for (const Entry& e : kArticles) {
    if (e.table == table) return e.rule;
  }
  return nullptr;
}

}  // namespace travex::import
