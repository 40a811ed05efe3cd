#include "module/import/driver_modules.hpp"

#include "module/exchange/export_tables.hpp"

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
  exchange::ExportOptions options;
  exchange::ExportModule m = exchange::ExportModule::Contractors;
  switch (module) {
    case ImportModule::Contractors:
      m = exchange::ExportModule::Contractors;
      break;
    case ImportModule::Prices:
      m = exchange::ExportModule::Prices;
      break;
    case ImportModule::Articles:
      m = exchange::ExportModule::Articles;
      options.contractors = variant <= 2;
      options.prices = variant == 1;
      break;
    case ImportModule::Decrees:
      m = exchange::ExportModule::Decrees;
      break;
  }
  std::vector<std::string_view> names;
  for (const exchange::ExportTable& t : exchange::moduleTables(m, options)) names.push_back(t.name);
  return names;
}

}  // namespace travex::import
