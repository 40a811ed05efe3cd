/*
 * Decides which module sections an export writes and builds the statement that estimates their
 * rows. exportPlan pairs each chosen module with its titles and the table list from the shared
 * moduleTables. moduleTotalStatement works from a separate list, countedTables, so a table added
 * to one is not counted or written through the other.
 */
#include "module/exchange/export_tables.hpp"

#include "module/exchange/export_selection.hpp"

namespace travex::exchange {
namespace {

// The Articles list depends on what earlier modules counted. Alone it includes FIRMA, CENA and the
// address tables; after contractors it starts at MAGAZYN; after contractors and prices only the
// five tables added at the end remain, because the Prices list already holds the warehouse, unit,
// category and article tables.
std::vector<SqlName> countedTables(ExportModule module, const ExportOptions& options) {
  switch (module) {
    case ExportModule::Contractors:
      return {"FIRMA",
              "KONTRAHENT",
              "KONTAKT",
              "KLASYFIKACJA_KONTRAHENTA",
              "BANKI",
              "WALUTY",
              "CENA",
              "RACHUNEK_KONTRAHENTA",
              "GRUPA_KONTRAHENTA",
              "TABELA_ODSETEK",
              "ODSETKI",
              "ADRESY_FIRMY",
              "KRAJE",
              "OSOBA_POWIAZANA"};
    case ExportModule::Prices:
      return {"MAGAZYN",   "KATEGORIA_ARTYKULU",  "JEDNOSTKA",
              "ARTYKUL",   "CENNIK_INDYWIDUALNY", "CENNIK_KONTRAHENTA",
              "CENA_GRUPY"};
    case ExportModule::Articles: {
      std::vector<SqlName> tables;
      if (!options.contractors) {
        tables = {"FIRMA",   "MAGAZYN",      "JEDNOSTKA", "CENA", "KATEGORIA_ARTYKULU",
                  "ARTYKUL", "ADRESY_FIRMY", "KRAJE"};
      } else if (!options.prices) {
        tables = {"MAGAZYN", "JEDNOSTKA", "KATEGORIA_ARTYKULU", "ARTYKUL"};
      }
      for (const SqlName& t : {SqlName("DEFINICJA_PRODUKTU"), SqlName("KOD_KRESKOWY"), SqlName("ZAMIENNIK"),
                               SqlName("CENA_KATEGORII"), SqlName("CENA_ARTYKULU")}) {
        tables.push_back(t);
      }
      return tables;
    }
    case ExportModule::Decrees:
      return {"MAGAZYN",
              "KATEGORIA_ARTYKULU",
              "STAWKA_VAT",
              "KLASYFIKACJA_KONTRAHENTA",
              "CENA",
              "TYP_DOKUMENTU_FINANSOWEGO",
              "TYP_DOKUMENTU_HANDLOWEGO",
              "TYP_DOKUMENTU_MAGAZYNOWEGO",
              "INTER_SCHEMAT_TYPDOK",
              "SCHEMAT_KSIEGOWANIA",
              "DEFINICJA_DEKRETU",
              "GRUPA_KONTRAHENTA",
              "LATA_OBROTOWE",
              "PACZKA"};
  }
  // Reached only by a module value that has no case above.
  return {};
}

}  // namespace

// Only contractors and prices shape a table list; the marks and the whole-company option act
// later, through the row selection.
std::vector<ExportTable> moduleTables(ExportModule module, const ExportOptions& options) {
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

// Gives one row with one number, in the form "SELECT (SELECT count(*) FROM A WHERE ...)+(SELECT
// count(*) FROM B ...)". For Articles after contractors and prices that is five counts joined by
// four plus signs. Because rowSelection's limits are absent, the total can exceed the rows
// written, and the percentage may then end below 100.
Sql moduleTotalStatement(ExportModule module, const ExportOptions& options, const ExportScope& scope) {
  Sql sql = "SELECT ";
  bool first = true;
  for (const SqlName& table : countedTables(module, options)) {
    if (!first) sql += "+";
    first = false;
    sql += "(SELECT count(*) FROM " + table + baseFilter(table, options, scope) + ")";
  }
  return sql;
}

}  // namespace travex::exchange
