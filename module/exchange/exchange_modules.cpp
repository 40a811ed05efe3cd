/*
 * Holds the fixed lists of table sections for each master-data module and picks the right one for
 * a given file, and keeps the stop code of the exchange jobs. moduleTables copies the chosen list;
 * only for ARTYKULY does it put one together, from a part that depends on the modules earlier in
 * the file and a common part. The order inside each list is the order of the sections in the file,
 * so reordering, adding or removing an entry changes the file layout.
 */
#include "module/exchange/exchange_modules.hpp"

namespace travex::exchange {
namespace {

// Built on the first call and shared afterwards; initialization of a function's static is
// thread-safe. The views in it point at string literals, so copies of the entries stay valid.
const std::vector<ExchangeTable>& contractorTables() {
  static const std::vector<ExchangeTable> tables = {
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

// Holds MAGAZYN, KATEGORIA_ARTYKULU, JEDNOSTKA and ARTYKUL, which is why ARTYKULY leaves these
// four out when CENY came before it.
const std::vector<ExchangeTable>& priceTables() {
  static const std::vector<ExchangeTable> tables = {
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

// The part of ARTYKULY that is present in every case; moduleTables puts it last, behind the tables
// that depend on the earlier modules.
const std::vector<ExchangeTable>& commonArticleTables() {
  static const std::vector<ExchangeTable> tables = {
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
const std::vector<ExchangeTable>& articleTablesAlone() {
  static const std::vector<ExchangeTable> tables = {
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
const std::vector<ExchangeTable>& articleTablesAfterContractors() {
  static const std::vector<ExchangeTable> tables = {
      {"MAGAZYN", "Eksport danych magazyów"},
      {"JEDNOSTKA", "Eksport jednostek"},
      {"KATEGORIA_ARTYKULU", "Eksport kategorii asortymentowych"},
      {"ARTYKUL", "Eksport artykułów"},
  };
  return tables;
}

// Some names also occur in other modules under another label, such as ADRESY_FIRMY and MAGAZYN, so
// entries cannot simply be shared between the lists.
const std::vector<ExchangeTable>& decreeTables() {
  static const std::vector<ExchangeTable> tables = {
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

}  // namespace

// The reference leads to the calling thread's own byte, which starts as kRunning. A value set on
// one thread is not seen on another, so a stop must be set on the thread that runs the job.
std::uint8_t& stopCode() {
  thread_local std::uint8_t code = kRunning;
  return code;
}

std::vector<ExchangeTable> moduleTables(ExchangeModule module, bool contractorsBefore, bool pricesBefore) {
  switch (module) {
    case ExchangeModule::Contractors:
      return contractorTables();
    case ExchangeModule::Prices:
      return priceTables();
    // Without KONTRAHENT the result has 8 + 6 = 14 tables, after KONTRAHENT alone 4 + 6 = 10,
    // after KONTRAHENT and CENY just the 6 common ones. pricesBefore has no effect while
    // contractorsBefore is false.
    case ExchangeModule::Articles: {
      std::vector<ExchangeTable> tables;
      if (!contractorsBefore) {
        tables = articleTablesAlone();
      } else if (!pricesBefore) {
        tables = articleTablesAfterContractors();
      }
      tables.insert(tables.end(), commonArticleTables().begin(), commonArticleTables().end());
      return tables;
    }
    case ExchangeModule::Decrees:
      return decreeTables();
  }
  // Reached only with a value that is none of the enumerators. The switch has no default, so
  // compilers can warn when a new module is not handled.
  return {};
}

}  // namespace travex::exchange
