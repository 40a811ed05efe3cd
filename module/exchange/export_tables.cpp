/*
 * Turns the chosen options into the ordered list of module sections, each with its titles and
 * tables. Prices are tested inside the contractors branch, so prices without contractors add no
 * section.
 */
#include "module/exchange/export_tables.hpp"

namespace travex::exchange {

std::vector<ExportTable> moduleTables(ExportModule module, const ExportOptions& options) {
  // Only the contractor and price choices reach the shared list; the marked and whole-company
  // options play no part in which tables a module has.
  return moduleTables(module, options.contractors, options.prices);
}

std::vector<ModulePlan> exportPlan(const ExportOptions& options) {
  std::vector<ModulePlan> plan;
  if (options.contractors) {
    plan.push_back({ExportModule::Contractors, "KONTRAHENT", "EKSPORT MODULU KONTRAHENT",
                    "Eksport modułu KONTRAHENT", moduleTables(ExportModule::Contractors, options), true});
    if (options.prices) {
      plan.push_back({ExportModule::Prices, "CENY", "EKSPORT MODULU CENY", "Eksport modułu CENY",
                      moduleTables(ExportModule::Prices, options), false});
    }
  }
  if (options.articles) {
    plan.push_back({ExportModule::Articles, "ARTYKULY", "EKSPORT MODULU ARTYKULY", "Eksport modułu ARTYKUŁ",
                    moduleTables(ExportModule::Articles, options), false});
  }
  if (options.decrees) {
    plan.push_back({ExportModule::Decrees, "DEKRETY", "EKSPORT MODULU DEKRETY", "Eksport modułu DEKRETY",
                    moduleTables(ExportModule::Decrees, options), true});
  }
  return plan;
}

}  // namespace travex::exchange
