/*
 * Holds the fixed table of import modules and derives from it which table sections a module must
 * contain. FileCheck and the import driver both take their lists from here, so they agree on the
 * expected sections.
 */
#include "module/import/driver_modules.hpp"

#include "module/exchange/exchange_modules.hpp"

namespace travex::import {
namespace {

constexpr ModuleInfo kModules[] = {
    {ImportModule::Contractors, "KONTRAHENT", "Import modulu KONTRAHENT", "Import modułu KONTRAHENT", 0},
    {ImportModule::Prices, "CENY", "Import modulu CENY", "Import modułu CENY", 1},
    {ImportModule::Articles, "ARTYKULY", "Import modulu ARTYKULY", "Import modułu ARTYKUŁ", 2},
    {ImportModule::Decrees, "DEKRETY", "Import modulu DEKRETY", "Import modułu DEKRETY", 3},
};

}  // namespace

std::optional<ModuleInfo> moduleByName(std::string_view name) {
  for (const ModuleInfo& m : kModules) {
    // The match is exact, including case, and the returned copy's views refer to the constants,
    // not to the caller's text.
    if (m.name == name) return m;
  }
  return std::nullopt;
}

int articlesVariant(bool contractorsBefore, bool pricesBefore) {
  if (!contractorsBefore) return 3;
  return pricesBefore ? 1 : 2;
}

std::vector<std::string_view> moduleTableList(ImportModule module, int variant) {
  // The export's own lists, so that what one side writes the other expects.
  exchange::ExchangeModule m = exchange::ExchangeModule::Contractors;
  switch (module) {
    case ImportModule::Contractors:
      m = exchange::ExchangeModule::Contractors;
      break;
    case ImportModule::Prices:
      m = exchange::ExchangeModule::Prices;
      break;
    case ImportModule::Articles:
      m = exchange::ExchangeModule::Articles;
      break;
    case ImportModule::Decrees:
      m = exchange::ExchangeModule::Decrees;
      break;
  }
  std::vector<std::string_view> names;
  // For ARTYKULY the two flags turn variant 1 into true, true, variant 2 into true, false and
  // variant 3 into false, false.
  for (const exchange::ExchangeTable& t : exchange::moduleTables(m, variant <= 2, variant == 1)) {
    names.push_back(t.name);
  }
  return names;
}

}  // namespace travex::import
