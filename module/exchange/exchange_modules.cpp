/*
 * Holds the fixed section lists of the exchange files and hands them out by module or by document
 * kind. The master-data lists are written out one by one, in file order; moduleTables picks among
 * them and, for ARTYKULY, puts a front part that depends on what the file already carries before a
 * common rest. The document and order lists share one table of rows, whose place numbers
 * documentTables turns into an ordered list. The stop code is the one piece of changing state
 * here.
 */
#include "module/exchange/exchange_modules.hpp"

namespace travex::exchange {
namespace {

// The order of the rows is the order of the sections in the file, so moving a row changes the
// format for writer and reader alike. The list is built on the first call and then stays;
// moduleTables gives its callers a copy.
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

// MAGAZYN, KATEGORIA_ARTYKULU, JEDNOSTKA and ARTYKUL stand here, which is why ARTYKULY after CENY
// can start straight with the common tables. A table dropped here would be absent from that
// combination.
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

// The tail of ARTYKULY in all its forms: moduleTables appends it after the front part, or uses it
// alone when there is none.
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
  // FIRMA, KRAJE, ADRESY_FIRMY and CENA are the tables that KONTRAHENT carries when it is in the
  // file; the other four are carried by CENY.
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

// One row per table of the document and order files: its label and its
// place in each kind (0: not in that kind).
struct DocumentTableRow {
  std::string_view name;
  std::string_view label;
  // Places count from 1. Within one kind each number up to the highest must occur exactly once: a
  // gap would leave an empty entry in the result of documentTables, and a repeated number would
  // overwrite an entry. The four positions follow the order of DocumentKind.
  int place[4];  // document positions, documents, order positions, orders
};

constexpr DocumentTableRow kDocumentTableRows[] = {
    {"KONTRAHENT", "Eksport kontrahentów", {0, 1, 0, 1}},
    {"KONTAKT", "Eksport osób kontaktowych", {0, 2, 0, 2}},
    {"KLASYFIKACJA_KONTRAHENTA", "Eksport klasyfikacji kontrahentów", {0, 3, 0, 3}},
    {"BANKI", "Eksport danych banków", {0, 4, 0, 4}},
    {"RACHUNEK_KONTRAHENTA", "Eksport rachunków kontrahentów", {0, 5, 0, 5}},
    {"CENA", "Eksport cen", {1, 6, 1, 6}},
    {"GRUPA_KONTRAHENTA", "Eksport grup kontrahentów", {0, 7, 0, 7}},
    {"KATEGORIA_ARTYKULU", "Eksport kategorii artykułów", {2, 8, 2, 8}},
    {"CENA_KATEGORII", "Eksport cen kategorii", {3, 9, 0, 0}},
    {"JEDNOSTKA", "Eksport jednostek", {4, 10, 3, 9}},
    {"ARTYKUL", "Eksport artykułów", {5, 11, 4, 10}},
    {"CENA_ARTYKULU", "Eksport cen artykułów", {6, 12, 0, 0}},
    {"POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "Eksport pozycji dokumentów magazynowych", {7, 17, 0, 0}},
    {"ZAMIENNIK", "Eksport zamienników", {8, 13, 7, 11}},
    {"DEFINICJA_PRODUKTU", "Eksport definicji produktów", {9, 14, 8, 12}},
    {"KOD_EGZEMPLARZA", "Eksport kodów egzemplarzowych", {10, 18, 6, 15}},
    {"KOD_KRESKOWY", "Eksport kodów kreskowych", {11, 20, 0, 0}},
    {"MAGAZYN", "Eksport danych magazynów", {0, 15, 0, 0}},
    {"DOKUMENT_MAGAZYNOWY", "Eksport dokumentów magazynowych", {0, 16, 0, 0}},
    {"ZAMOWIENIE", "Eksport zamowień", {0, 0, 0, 13}},
    {"POZYCJA_ZAMOWIENIA", "Eksport pozycji zamówień", {0, 0, 5, 14}},
    {"OSOBA_POWIAZANA", "Eksport osób powiązanych", {0, 19, 0, 16}},
};

// The documents kind shows its own label for the positions.
constexpr std::string_view kDocumentsKindPositionsLabel = "Eksport pozycji dokumentów ";

// The rows must stay in the order of the DocumentKind values, since documentModule takes the enum
// value as the index.
constexpr DocumentModule kDocumentModuleRows[] = {
    {DocumentKind::DocumentPositions, "POZYCJE_DOKUMENTU_MAGAZYNOWEGO",
     "EKSPORT POZYCJI DOKUMENTU MAGAZYNOWEGO", "Eksport modułu POZYCJA DOKUMENTU MAGAZYNOWEGO"},
    {DocumentKind::Documents, "DOKUMENTY_MAGAZYNOWE", "EKSPORT DOKUMENTOW MAGAZYNOWYCH",
     "Eksport modułu DOKUMENT MAGAZYNOWY"},
    {DocumentKind::OrderPositions, "POZYCJE_ZAMOWIENIA", "EKSPORT POZYCJI ZAMOWIENIA",
     "Eksport modułu POZYCJA ZAMOWIENIA"},
    {DocumentKind::Orders, "ZAMOWIENIA", "EKSPORT ZAMOWIEN", "Eksport modułu ZAMOWIENIA"},
};

}  // namespace

const DocumentModule& documentModule(DocumentKind kind) {
  return kDocumentModuleRows[static_cast<int>(kind)];
}

std::optional<DocumentKind> documentKindByModule(std::string_view name) {
  for (const DocumentModule& m : kDocumentModuleRows) {
    if (m.name == name) return m.kind;
  }
  return std::nullopt;
}

// Collects the rows that have a place in this kind and puts each at its place, so the order of the
// rows in the source table does not matter.
std::vector<ExchangeTable> documentTables(DocumentKind kind) {
  const int k = static_cast<int>(kind);
  std::vector<ExchangeTable> tables;
  for (const DocumentTableRow& row : kDocumentTableRows) {
    const int place = row.place[k];
    if (place == 0) continue;
    // A place can come before the lower ones: for Documents the positions (17) follow place 12, so
    // the list grows to 17 at once and entries 13 to 16 stay empty until ZAMIENNIK,
    // DEFINICJA_PRODUKTU, MAGAZYN and DOKUMENT_MAGAZYNOWY fill them.
    if (tables.size() < static_cast<std::size_t>(place)) tables.resize(static_cast<std::size_t>(place));
    std::string_view label = row.label;
    if (kind == DocumentKind::Documents && row.name == "POZYCJA_DOKUMENTU_MAGAZYNOWEGO") {
      label = kDocumentsKindPositionsLabel;
    }
    tables[static_cast<std::size_t>(place) - 1] = ExchangeTable{row.name, label};
  }
  return tables;
}

// The reference is to the calling thread's own byte, so a value set on one thread is not seen by a
// job running on another.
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
    case ExchangeModule::Articles: {
      std::vector<ExchangeTable> tables;
      // Without KONTRAHENT, pricesBefore is not looked at. The module then has 8 + 6 = 14
      // sections; after KONTRAHENT alone it has 4 + 6 = 10, and after both only the 6 common ones.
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
  return {};
}

}  // namespace travex::exchange
