#include "module/exchange/export_tables.hpp"

#include "module/exchange/export_selection.hpp"

namespace travex::exchange {
namespace {

const std::vector<ExportTable>& contractorTables() {
  static const std::vector<ExportTable> tables = {
      {"FIRMA", "Eksport danych firm"},
      {"KRAJE", "Eksport danych krajów"},
      {"ADRESY_FIRMY", "Eksport adresów firm"},
      {"KONTRAHENT", "Eksport kontrahentów"},
      {"KONTAKT", "Eksport osób kontaktowych"},
      {"KLASYFIKACJA_KONTRAHENTA", "Eksport klasyfikacji kontrahentów"},
      {"BANKI", "Eksport danych banków"},
      {"WALUTY", "Eksport walut"},
      {"RACHUNEK_KONTRAHENTA", "Eksport rachunków kontrahentów"},
      {"CENA", "Eksport cen"},
      {"GRUPA_KONTRAHENTA", "Eksport grup kontrahentów"},
      {"TABELA_ODSETEK", "Eksport tabeli odsetek"},
      {"ODSETKI", "Eksport odsetek"},
      {"OSOBA_POWIAZANA", "Eksport osób powiązanych"},
  };
  return tables;
}

const std::vector<ExportTable>& priceTables() {
  static const std::vector<ExportTable> tables = {
      {"MAGAZYN", "Eksport danych magazynów"},
      {"KATEGORIA_ARTYKULU", "Eksport kategorii asortymentowych"},
      {"JEDNOSTKA", "Eksport jednostek"},
      {"ARTYKUL", "Eksport artykułów"},
      {"CENNIK_KONTRAHENTA", "Eksport cenników kontrahentów"},
      {"CENNIK_INDYWIDUALNY", "Eksport cenników indywidualnych"},
      {"CENA_GRUPY", "Eksport cen grup"},
  };
  return tables;
}

const std::vector<ExportTable>& commonArticleTables() {
  static const std::vector<ExportTable> tables = {
      {"PRODUKT_WARIANT", "Eksport wariantów produktów"},
      {"DEFINICJA_PRODUKTU", "Eksport definicji produktów"},
      {"ZAMIENNIK", "Eksport definicji zamienników"},
      {"CENA_KATEGORII", "Eksport cen kategorii"},
      {"CENA_ARTYKULU", "Eksport cen artykułów"},
      {"KOD_KRESKOWY", "Eksport kodów kreskowych"},
  };
  return tables;
}

// ARTYKULY in a file without KONTRAHENT.
const std::vector<ExportTable>& articleTablesAlone() {
  static const std::vector<ExportTable> tables = {
      {"FIRMA", "Eksport danych firm"},
      {"KRAJE", "Eksport danych krajów"},
      {"ADRESY_FIRMY", "Eksport adresów firm"},
      {"MAGAZYN", "Eksport danych magazynów"},
      {"JEDNOSTKA", "Eksport jednostek"},
      {"CENA", "Eksport cen"},
      {"KATEGORIA_ARTYKULU", "Eksport kategorii asortymentowych"},
      {"ARTYKUL", "Eksport artykułów"},
  };
  return tables;
}

// ARTYKULY after KONTRAHENT without CENY. (The warehouses' label is the
// host's own spelling.)
const std::vector<ExportTable>& articleTablesAfterContractors() {
  static const std::vector<ExportTable> tables = {
      {"MAGAZYN", "Eksport danych magazyów"},
      {"JEDNOSTKA", "Eksport jednostek"},
      {"KATEGORIA_ARTYKULU", "Eksport kategorii asortymentowych"},
      {"ARTYKUL", "Eksport artykułów"},
  };
  return tables;
}

const std::vector<ExportTable>& decreeTables() {
  static const std::vector<ExportTable> tables = {
      {"FIRMA", "Eksport danych firm"},
      {"ADRESY_FIRMY", "Eksport adresów firmy"},
      {"MAGAZYN", "Eksport magazynów"},
      {"KATEGORIA_ARTYKULU", "Eksport kategorii artykułów"},
      {"KLASYFIKACJA_KONTRAHENTA", "Eksport klasyfikacji kontrahentów"},
      {"CENA", "Eksport cen"},
      {"GRUPA_KONTRAHENTA", "Eksport grup kontrahentów"},
      {"TYP_DOKUMENTU_FINANSOWEGO", "Eksport typów dokumentów finansowych"},
      {"TYP_DOKUMENTU_HANDLOWEGO", "Eksport typów dokumentów handlowych"},
      {"TYP_DOKUMENTU_MAGAZYNOWEGO", "Eksport typów dokumentów magazynowych"},
      {"LATA_OBROTOWE", "Eksport danych lat obrotowych"},
      {"PACZKA", "Eksport danych dzienników"},
      {"SCHEMAT_KSIEGOWANIA", "Eksport schematów księgowania"},
      {"DEFINICJA_DEKRETU", "Eksport definicji dekretów"},
      {"TYP_DOK", "Eksport typów dokumentów"},
      {"INTER_SCHEMAT_TYPDOK", "Eksport tabeli inter_schemat_typdok"},
  };
  return tables;
}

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
  return {};
}

}  // namespace

std::vector<ExportTable> moduleTables(ExportModule module, const ExportOptions& options) {
  switch (module) {
    case ExportModule::Contractors:
      return contractorTables();
    case ExportModule::Prices:
      return priceTables();
    case ExportModule::Articles: {
      std::vector<ExportTable> tables;
      if (!options.contractors) {
        tables = articleTablesAlone();
      } else if (!options.prices) {
        tables = articleTablesAfterContractors();
      }
      tables.insert(tables.end(), commonArticleTables().begin(), commonArticleTables().end());
      return tables;
    }
    case ExportModule::Decrees:
      return decreeTables();
  }
  return {};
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
