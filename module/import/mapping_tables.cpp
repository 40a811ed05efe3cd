/*
 * Describes the import's mapping tables, which set old ids beside new ones, as plain data and
 * turns that data into the SQL that creates, indexes and drops them. Small builder functions give
 * the table shapes, and two section lists assign the shapes to the master-data modules and to the
 * document import. Flat lists derived from those sections decide what may run:
 * createMappingTable() and dropMappingTables() look their argument up there before any text
 * becomes Sql. A separate set of working indexes, chosen by module, is put on tables outside the
 * mapping set and taken off again.
 */
#include "module/import/mapping_tables.hpp"

#include <string_view>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

// Gives the bare bool a name at the call sites; the name and varchar builders default to a column
// that allows NULL.
constexpr bool kNotNull = true;

// The builders pair a column name with the SQL type text that columnDefinitions() prints
// unchanged. For example vc("NIP", 20) ends up as "[NIP] varchar(20) COLLATE Polish_CI_AS NULL".
MappingColumn num(std::string name) { return {std::move(name), "numeric(18, 0)"}; }
// T_ID_TYP here and T_NAZWA_TYP below are not built-in SQL Server types. The database has to
// define them already, or the CREATE TABLE that uses them fails.
MappingColumn tid(std::string name) { return {std::move(name), "T_ID_TYP"}; }
MappingColumn tname(std::string name, bool notNull = false) {
  return {std::move(name), "T_NAZWA_TYP", notNull};
}
MappingColumn vc(std::string name, int width, bool notNull = false) {
  return {std::move(name), "varchar(" + std::to_string(width) + ")", notNull};
}
MappingColumn tiny(std::string name) { return {std::move(name), "tinyint"}; }
MappingColumn integer(std::string name) { return {std::move(name), "int"}; }

// Most tables are looked up by their own old identifier.
const std::vector<std::vector<std::string>> kByOldId = {{"ID_STARE"}};

// FIRMA_TYM has two shapes. This one has four columns and serves the KONTRAHENT module;
// firmaArticles() adds NAZWA_PELNA and serves ARTYKULY and DEKRETY. Both use the same table name,
// so creating one replaces the other in the database.
MappingTable firmaContractors() {
  return {"FIRMA_TYM", {num("ID_STARE"), num("ID_NOWE"), vc("NAZWA", 100), vc("NIP", 20)}, kByOldId};
}
MappingTable firmaArticles() {
  return {"FIRMA_TYM",
          {num("ID_STARE"), num("ID_NOWE"), vc("NAZWA", 100), vc("NAZWA_PELNA", 100), vc("NIP", 20)},
          kByOldId};
}
MappingTable kontrahent() {
  // The payer update correlates imported contractors by their new id; the
  // account, group, classification and interest table of the contractors
  // are translated by their old ids once those sections are in.
  return {"KONTRAHENT_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_TABELI_ODSETEK_STARE"), num("ID_TABELI_ODSETEK_NOWE"),
           num("ID_GRUPY_STARE"), num("ID_GRUPY_NOWE"), num("ID_KLASYFIKACJI_STARE"),
           num("ID_KLASYFIKACJI_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"), num("ID_RACHUNKU_STARE"),
           num("ID_RACHUNKU_NOWE"), vc("NAZWA", 50), vc("NIP", 13), num("ID_PLATNIKA_STARE")},
          {{"ID_STARE"},
           {"ID_NOWE"},
           {"ID_RACHUNKU_STARE"},
           {"ID_GRUPY_STARE"},
           {"ID_KLASYFIKACJI_STARE"},
           {"ID_TABELI_ODSETEK_STARE"}}};
}
MappingTable kontakt() {
  return {"KONTAKT_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_KONTRAHENTA_STARE"), num("ID_KONTRAHENTA_NOWE"),
           vc("NAZWISKO", 50), vc("IMIE", 50)},
          kByOldId};
}
// The row's own ids use T_ID_TYP while the company ids are numeric(18, 0). The mix is part of the
// definition: sameDefinition() compares the type text, so a changed type makes a different table.
MappingTable klasyfikacja() {
  return {"KLASYFIKACJA_KONTRAHENTA_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"),
           tname("NAZWA", kNotNull)},
          kByOldId};
}
MappingTable banki() {
  return {"BANKI_TYM",
          {num("ID_STARE"), num("ID_NOWE"), vc("SYMBOL", 10), vc("NAZWA", 100), vc("NUMER_BANKU", 8)},
          kByOldId};
}
MappingTable rachunek() {
  return {"RACHUNEK_KONTRAHENTA_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_KONTRAHENTA_STARE"), num("ID_KONTRAHENTA_NOWE"),
           vc("NUMER_RACHUNKU", 100)},
          kByOldId};
}
MappingTable cena() {
  return {"CENA_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"), tname("NAZWA")},
          kByOldId};
}
// ID_FIRMY stands alone here, without the old and new pair that most other references in these
// tables have.
MappingTable grupa() {
  return {"GRUPA_KONTRAHENTA_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY"), tid("ID_CENY_STARE"), tid("ID_CENY_NOWE"),
           tname("NAZWA", kNotNull)},
          // The price of a group is set by the group's new id.
          {{"ID_STARE"}, {"ID_NOWE"}}};
}
MappingTable tabelaOdsetek() {
  return {"TABELA_ODSETEK_TYM", {num("ID_STARE"), num("ID_NOWE"), vc("NAZWA", 20), tiny("NOWA")}, kByOldId};
}
// An inner list is one index. {{"ID_STARE", "OD_DNIA"}} makes a single index over two columns,
// whereas the {{"ID_STARE"}, {"ID_NOWE"}} of grupa() makes two indexes of one column each.
MappingTable odsetki() {
  // A rate is identified by its table and its first day.
  return {"ODSETKI_TYM",
          {num("ID_STARE"), num("ID_NOWE"), integer("OD_DNIA"), integer("DO_DNIA")},
          {{"ID_STARE", "OD_DNIA"}}};
}
MappingTable osobaPowiazana() {
  return {"OSOBA_POWIAZANA_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_KONTRAHENTA_STARE"), num("ID_KONTRAHENTA_NOWE"),
           vc("NAZWA", 50)},
          kByOldId};
}
MappingTable magazynMaster() {
  // The master-data version keeps the company ids as text.
  return {"MAGAZYN_TYM",
          {num("ID_STARE"), num("ID_NOWE"), vc("ID_FIRMY_STARE", 50), vc("ID_FIRMY_NOWE", 50),
           vc("NAZWA", 50, kNotNull), vc("SYMBOL", 10, kNotNull)},
          kByOldId};
}
// Differs from magazynMaster() only in the type of the two company ids, numeric here and
// varchar(50) there. Name and column count are equal, so only a comparison of the column types
// tells the two apart.
MappingTable magazynDocuments() {
  return {"MAGAZYN_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"),
           vc("NAZWA", 50, kNotNull), vc("SYMBOL", 10, kNotNull)},
          kByOldId};
}
MappingTable kategoria() {
  return {"KATEGORIA_ARTYKULU_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), tid("ID_MAGAZYNU_STARE"), tid("ID_MAGAZYNU_NOWE"),
           tname("NAZWA", kNotNull)},
          kByOldId};
}
// The article ids are declared varchar(10) here but T_ID_TYP in artykul(), so a query that joins
// the two tables has to allow for both declarations.
MappingTable jednostka() {
  return {"JEDNOSTKA_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), vc("ID_ARTYKULU_STARE", 10), vc("ID_ARTYKULU_NOWE", 10),
           num("ID_FIRMY"), vc("NAZWA", 20, kNotNull), vc("SKROT", 10, kNotNull), vc("PRZELICZNIK", 20),
           vc("PODZIELNA", 20)},
          // An article's own units are read by the article's old id.
          {{"ID_STARE"}, {"ID_ARTYKULU_STARE"}}};
}
// The three unit columns hold only old ids and have no _NOWE partner. The new id of a unit has to
// come from elsewhere, such as JEDNOSTKA_TYM, which pairs ID_STARE with ID_NOWE.
MappingTable artykul() {
  return {"ARTYKUL_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), tid("ID_MAGAZYNU_STARE"), tid("ID_MAGAZYNU_NOWE"),
           tid("ID_KATEGORII_STARE"), tid("ID_KATEGORII_NOWE"), vc("NAZWA", 40), vc("INDEKS_KATALOGOWY", 20),
           tid("ID_ARTYKULU_PROD_STARE"), tid("ID_ARTYKULU_PROD_NOWE"), tid("ID_JEDNOSTKI_SPRZ_STARE"),
           tid("ID_JEDNOSTKI_ZAK_STARE"), tid("ID_JEDNOSTKI_STARE"), tid("ID_CENY_DOM")},
          kByOldId};
}
// A link row has no identifier of its own, so the pair of old ids is its key. kByOldId must not be
// used for such a table: its index would name a column that does not exist, and
// createMappingTable() passes over index failures, so the mistake would show only as slow lookups.
MappingTable cennikKontrahenta() {
  return {"CENNIK_KONTRAHENTA_TYM",
          {tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"), tid("ID_KONTRAHENTA_STARE"),
           tid("ID_KONTRAHENTA_NOWE"), tid("ID_CENY_STARE"), tid("ID_CENY_NOWE"), vc("INDEKS", 20)},
          {{"ID_ARTYKULU_STARE", "ID_KONTRAHENTA_STARE"}}};
}
MappingTable cennikIndywidualny() {
  return {"CENNIK_INDYWIDUALNY_TYM",
          {tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"), tid("ID_GRUPY_STARE"), tid("ID_GRUPY_NOWE"),
           tid("ID_CENY_STARE"), tid("ID_CENY_NOWE"), vc("INDEKS", 20)},
          {{"ID_ARTYKULU_STARE", "ID_GRUPY_STARE"}}};
}
MappingTable cenaGrupy() {
  return {"CENA_GRUPY_TYM",
          {tid("ID_KATEGORII_STARE"), tid("ID_KATEGORII_NOWE"), tid("ID_GRUPY_STARE"), tid("ID_GRUPY_NOWE"),
           tid("ID_CENY_STARE"), tid("ID_CENY_NOWE")},
          {{"ID_KATEGORII_STARE", "ID_GRUPY_STARE"}}};
}
MappingTable produktWariant() {
  return {"PRODUKT_WARIANT_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"),
           vc("NAZWA_STARE", 40), vc("NAZWA_NOWE", 40)},
          kByOldId};
}
// Ten columns, including the variant pair that definicjaProduktuDocuments() leaves out. The table
// name is the same in both, so code that reads the variant depends on this shape being the one
// created last.
MappingTable definicjaProduktuMaster() {
  return {"DEFINICJA_PRODUKTU_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"),
           tid("ID_SKLADNIKA_STARE"), tid("ID_SKLADNIKA_NOWE"), tid("ID_WARIANTU_STARE"),
           tid("ID_WARIANTU_NOWE"), vc("JEDNOSTKA_STARE", 10), vc("JEDNOSTKA_NOWE", 10)},
          kByOldId};
}
MappingTable definicjaProduktuDocuments() {
  // The document import never translates the variant.
  return {"DEFINICJA_PRODUKTU_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"),
           tid("ID_SKLADNIKA_STARE"), tid("ID_SKLADNIKA_NOWE"), vc("JEDNOSTKA_STARE", 10),
           vc("JEDNOSTKA_NOWE", 10)},
          kByOldId};
}
MappingTable zamiennik() {
  return {"ZAMIENNIK_TYM",
          {tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"), tid("ID_ZAMIENNIKA_STARE"),
           tid("ID_ZAMIENNIKA_NOWE"), tiny("USUNIETE")},
          {{"ID_ARTYKULU_STARE", "ID_ZAMIENNIKA_STARE"}}};
}
MappingTable cenaKategorii() {
  return {"CENA_KATEGORII_TYM",
          {tid("ID_KATEGORII_STARE"), tid("ID_KATEGORII_NOWE"), tid("ID_CENY_STARE"), tid("ID_CENY_NOWE")},
          {{"ID_KATEGORII_STARE", "ID_CENY_STARE"}}};
}
MappingTable cenaArtykulu() {
  return {"CENA_ARTYKULU_TYM",
          {tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"), tid("ID_CENY_STARE"), tid("ID_CENY_NOWE")},
          {{"ID_ARTYKULU_STARE", "ID_CENY_STARE"}}};
}
// The index starts with the article's old id, so it also helps a search by article alone. A search
// by barcode alone cannot seek in it, as KOD_KRESKOWY comes second.
MappingTable kodKreskowy() {
  return {"KOD_KRESKOWY_TYM",
          {vc("KOD_KRESKOWY", 20), tid("ID_ARTYKULU_STARE"), tid("ID_ARTYKULU_NOWE"),
           num("ID_MAGAZYNU_STARE"), num("ID_MAGAZYNU_NOWE")},
          {{"ID_ARTYKULU_STARE", "KOD_KRESKOWY"}}};
}
// Three document type tables share these columns and differ only in the name passed in. A column
// changed here therefore changes all three.
MappingTable typDokumentu(std::string name) {
  return {std::move(name),
          {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"),
           vc("SYGNATURA", 5, kNotNull), tname("NAZWA")},
          kByOldId};
}
MappingTable lataObrotowe() {
  return {
      "LATA_OBROTOWE_TYM",
      {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"), vc("ROK_OBROTOWY", 50)},
      kByOldId};
}
MappingTable paczka() {
  return {"PACZKA_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"), vc("KOD_PACZKI", 6)},
          kByOldId};
}
MappingTable schematKsiegowania() {
  return {"SCHEMAT_KSIEGOWANIA_TYM",
          {tid("ID_STARE"), tid("ID_NOWE"), num("ID_FIRMY_STARE"), num("ID_FIRMY_NOWE"), vc("SYGNATURA", 5),
           tname("NAZWA")},
          kByOldId};
}
MappingTable definicjaDekretu() {
  return {
      "DEFINICJA_DEKRETU_TYM",
      {tid("ID_STARE"), tid("ID_NOWE"), num("ID_TYPU_STARE"), num("ID_TYPU_NOWE"), num("ID_KATEGORII_STARE"),
       num("ID_KATEGORII_NOWE"), num("ID_GRUPY_STARE"), num("ID_GRUPY_NOWE"), num("ID_KLASYFIKACJI_STARE"),
       num("ID_KLASYFIKACJI_NOWE"), num("ID_SCHEMATU_STARE"), num("ID_SCHEMATU_NOWE"), tiny("DOKUMENT")},
      // A definition already matched by an earlier row is found by its new id.
      {{"ID_STARE"}, {"ID_NOWE"}}};
}
MappingTable interSchematTypdok() {
  return {"INTER_SCHEMAT_TYPDOK_TYM",
          {tid("ID_SCHEMATU_STARE"), tid("ID_SCHEMATU_NOWE"), num("ID_TYPU_STARE"), num("ID_TYPU_NOWE"),
           tiny("DOKUMENT")},
          {{"ID_SCHEMATU_STARE", "ID_TYPU_STARE"}}};
}
// Has the same form as pozZam(): the position's own ids, those of its parent and those of its
// article, with only the parent columns named differently.
MappingTable pozDokMag() {
  return {"POZ_DOK_MAG_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_DOK_MAGAZYNOWEGO_STARE"), num("ID_DOK_MAGAZYNOWEGO_NOWE"),
           num("ID_ARTYKULU_STARE"), num("ID_ARTYKULU_NOWE")},
          kByOldId};
}
MappingTable pozZam() {
  return {"POZ_ZAM_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_ZAMOWIENIA_STARE"), num("ID_ZAMOWIENIA_NOWE"),
           num("ID_ARTYKULU_STARE"), num("ID_ARTYKULU_NOWE")},
          kByOldId};
}
MappingTable dokumentMagazynowy() {
  return {"DOKUMENT_MAGAZYNOWY_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_KONTRAHENTA_STARE"), num("ID_KONTRAHENTA_NOWE"),
           num("ID_MAGAZYNU_STARE"), num("ID_MAGAZYNU_NOWE"), num("ID_MAGAZYNU_DOCELOWEGO_STARE"),
           num("ID_MAGAZYNU_DOCELOWEGO_NOWE"), vc("NUMER", 30)},
          kByOldId};
}
MappingTable zamowienie() {
  return {"ZAMOWIENIE_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_KONTRAHENTA_STARE"), num("ID_KONTRAHENTA_NOWE"),
           num("ID_MAGAZYNU_STARE"), num("ID_MAGAZYNU_NOWE"), vc("NUMER", 30)},
          kByOldId};
}
MappingTable kodEgzemplarza() {
  return {"KOD_EGZEMPLARZA_TYM",
          {num("ID_STARE"), num("ID_NOWE"), num("ID_POZ_ZAM_STARE"), num("ID_POZ_ZAM_NOWE"),
           num("ID_POZ_DOK_STARE"), num("ID_POZ_DOK_NOWE"), vc("NUMER", 30)},
          kByOldId};
}

// What each master-data module creates, as (section, mapping table).
struct SectionMapping {
  // The two views do not own their text. The entries are made from string literals, which outlive
  // the list; a view of a temporary string would be left dangling.
  std::string_view module;
  std::string_view section;
  MappingTable table;
};

// Built once, on the first call, and constant afterwards, which is why masterMappingTable() can
// hand out pointers into it. The builders copy kByOldId, a global of this file, so that has to be
// constructed before the first call.
const std::vector<SectionMapping>& masterSections() {
  static const std::vector<SectionMapping> kSections = [] {
    std::vector<SectionMapping> v;
    auto add = [&v](std::string_view module, std::string_view section, MappingTable t) {
      v.push_back({module, section, std::move(t)});
    };
    add("KONTRAHENT", "FIRMA", firmaContractors());
    add("KONTRAHENT", "KONTRAHENT", kontrahent());
    add("KONTRAHENT", "KONTAKT", kontakt());
    add("KONTRAHENT", "KLASYFIKACJA_KONTRAHENTA", klasyfikacja());
    add("KONTRAHENT", "BANKI", banki());
    add("KONTRAHENT", "RACHUNEK_KONTRAHENTA", rachunek());
    add("KONTRAHENT", "CENA", cena());
    add("KONTRAHENT", "GRUPA_KONTRAHENTA", grupa());
    add("KONTRAHENT", "TABELA_ODSETEK", tabelaOdsetek());
    add("KONTRAHENT", "ODSETKI", odsetki());
    add("KONTRAHENT", "OSOBA_POWIAZANA", osobaPowiazana());

    // A section may occur in several modules: MAGAZYN is in CENY, ARTYKULY and DEKRETY, each time
    // from the same builder. Keep it so, because masterMappingTables() merges entries of equal
    // name and column count.
    add("CENY", "MAGAZYN", magazynMaster());
    add("CENY", "KATEGORIA_ARTYKULU", kategoria());
    add("CENY", "JEDNOSTKA", jednostka());
    add("CENY", "ARTYKUL", artykul());
    add("CENY", "CENNIK_KONTRAHENTA", cennikKontrahenta());
    add("CENY", "CENNIK_INDYWIDUALNY", cennikIndywidualny());
    add("CENY", "CENA_GRUPY", cenaGrupy());

    add("ARTYKULY", "FIRMA", firmaArticles());
    add("ARTYKULY", "MAGAZYN", magazynMaster());
    add("ARTYKULY", "JEDNOSTKA", jednostka());
    add("ARTYKULY", "KATEGORIA_ARTYKULU", kategoria());
    add("ARTYKULY", "ARTYKUL", artykul());
    add("ARTYKULY", "PRODUKT_WARIANT", produktWariant());
    add("ARTYKULY", "CENA", cena());
    add("ARTYKULY", "DEFINICJA_PRODUKTU", definicjaProduktuMaster());
    add("ARTYKULY", "ZAMIENNIK", zamiennik());
    add("ARTYKULY", "CENA_KATEGORII", cenaKategorii());
    add("ARTYKULY", "CENA_ARTYKULU", cenaArtykulu());
    add("ARTYKULY", "KOD_KRESKOWY", kodKreskowy());

    // DEKRETY takes its company table from firmaArticles(), the five-column shape, like ARTYKULY
    // and unlike KONTRAHENT.
    add("DEKRETY", "FIRMA", firmaArticles());
    add("DEKRETY", "MAGAZYN", magazynMaster());
    add("DEKRETY", "KATEGORIA_ARTYKULU", kategoria());
    add("DEKRETY", "KLASYFIKACJA_KONTRAHENTA", klasyfikacja());
    add("DEKRETY", "CENA", cena());
    add("DEKRETY", "GRUPA_KONTRAHENTA", grupa());
    add("DEKRETY", "TYP_DOKUMENTU_HANDLOWEGO", typDokumentu("TYP_DOKUMENTU_HANDLOWEGO_TYM"));
    add("DEKRETY", "TYP_DOKUMENTU_MAGAZYNOWEGO", typDokumentu("TYP_DOKUMENTU_MAGAZYNOWEGO_TYM"));
    add("DEKRETY", "TYP_DOKUMENTU_FINANSOWEGO", typDokumentu("TYP_DOKUMENTU_FINANSOWEGO_TYM"));
    add("DEKRETY", "PACZKA", paczka());
    add("DEKRETY", "LATA_OBROTOWE", lataObrotowe());
    add("DEKRETY", "SCHEMAT_KSIEGOWANIA", schematKsiegowania());
    add("DEKRETY", "DEFINICJA_DEKRETU", definicjaDekretu());
    add("DEKRETY", "INTER_SCHEMAT_TYPDOK", interSchematTypdok());
    return v;
  }();
  return kSections;
}

// The document import is not split into modules, so the section alone is the key and must occur
// once in the list.
struct DocumentMapping {
  std::string_view section;
  MappingTable table;
};

// The section is not always the table name less "_TYM": POZYCJA_DOKUMENTU_MAGAZYNOWEGO leads to
// POZ_DOK_MAG_TYM and POZYCJA_ZAMOWIENIA to POZ_ZAM_TYM. Look a table up by section instead of
// building its name.
const std::vector<DocumentMapping>& documentSections() {
  static const std::vector<DocumentMapping> kSections = {
      {"KONTRAHENT", kontrahent()},
      {"KONTAKT", kontakt()},
      {"BANKI", banki()},
      {"KLASYFIKACJA_KONTRAHENTA", klasyfikacja()},
      {"RACHUNEK_KONTRAHENTA", rachunek()},
      {"GRUPA_KONTRAHENTA", grupa()},
      {"CENA", cena()},
      {"KATEGORIA_ARTYKULU", kategoria()},
      {"JEDNOSTKA", jednostka()},
      {"ARTYKUL", artykul()},
      {"POZYCJA_DOKUMENTU_MAGAZYNOWEGO", pozDokMag()},
      {"POZYCJA_ZAMOWIENIA", pozZam()},
      {"DEFINICJA_PRODUKTU", definicjaProduktuDocuments()},
      {"ZAMIENNIK", zamiennik()},
      {"MAGAZYN", magazynDocuments()},
      {"DOKUMENT_MAGAZYNOWY", dokumentMagazynowy()},
      {"ZAMOWIENIE", zamowienie()},
      {"KOD_EGZEMPLARZA", kodEgzemplarza()},
      {"OSOBA_POWIAZANA", osobaPowiazana()},
      {"KOD_KRESKOWY", kodKreskowy()},
  };
  return kSections;
}

// The drop lists are written by hand and not derived from masterSections(). This one names the
// tables of all eleven KONTRAHENT sections; a section added there needs its table added here, or
// masterDropList() will not return it.
const std::vector<std::string> kDropKontrahent = {"FIRMA_TYM",          "KONTRAHENT_TYM",
                                                  "KONTAKT_TYM",        "KLASYFIKACJA_KONTRAHENTA_TYM",
                                                  "BANKI_TYM",          "RACHUNEK_KONTRAHENTA_TYM",
                                                  "CENA_TYM",           "GRUPA_KONTRAHENTA_TYM",
                                                  "TABELA_ODSETEK_TYM", "ODSETKI_TYM",
                                                  "OSOBA_POWIAZANA_TYM"};
const std::vector<std::string> kDropCeny = {
    "MAGAZYN_TYM",   "KATEGORIA_ARTYKULU_TYM", "JEDNOSTKA_TYM",
    "ARTYKUL_TYM",   "CENNIK_KONTRAHENTA_TYM", "CENNIK_INDYWIDUALNY_TYM",
    "CENA_GRUPY_TYM"};
// The six tables that no module but ARTYKULY creates, so they are dropped in every variant. The
// tables it shares with other modules are in the two lists below.
const std::vector<std::string> kDropArticlesCommon = {"PRODUKT_WARIANT_TYM", "DEFINICJA_PRODUKTU_TYM",
                                                      "ZAMIENNIK_TYM",       "CENA_KATEGORII_TYM",
                                                      "CENA_ARTYKULU_TYM",   "KOD_KRESKOWY_TYM"};
// With the six common names this makes ten tables. FIRMA_TYM and CENA_TYM, which the module also
// defines, are not among them and stay in place.
const std::vector<std::string> kDropArticlesTen = {"MAGAZYN_TYM", "JEDNOSTKA_TYM", "KATEGORIA_ARTYKULU_TYM",
                                                   "ARTYKUL_TYM"};
// With the six common names this makes twelve, the tables of all twelve ARTYKULY sections.
const std::vector<std::string> kDropArticlesFourteen = {
    "FIRMA_TYM", "MAGAZYN_TYM", "JEDNOSTKA_TYM", "KATEGORIA_ARTYKULU_TYM", "ARTYKUL_TYM", "CENA_TYM"};
const std::vector<std::string> kDropDekrety = {"FIRMA_TYM",
                                               "MAGAZYN_TYM",
                                               "KATEGORIA_ARTYKULU_TYM",
                                               "KLASYFIKACJA_KONTRAHENTA_TYM",
                                               "CENA_TYM",
                                               "GRUPA_KONTRAHENTA_TYM",
                                               "TYP_DOKUMENTU_FINANSOWEGO_TYM",
                                               "TYP_DOKUMENTU_HANDLOWEGO_TYM",
                                               "TYP_DOKUMENTU_MAGAZYNOWEGO_TYM",
                                               "PACZKA_TYM",
                                               "LATA_OBROTOWE_TYM",
                                               "SCHEMAT_KSIEGOWANIA_TYM",
                                               "DEFINICJA_DEKRETU_TYM",
                                               "INTER_SCHEMAT_TYPDOK_TYM"};

// A "]" inside the name would end the quoting early, as it is not doubled here. Names of tables,
// columns and indexes in this file must therefore not contain one.
std::string bracketed(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '[';
  out += name;
  out += ']';
  return out;
}

// Keeps the order of the columns, which decides what an index can be searched by: {"ID_STARE",
// "OD_DNIA"} gives "[ID_STARE], [OD_DNIA]".
std::string bracketedList(const std::vector<std::string>& columns) {
  std::string out;
  for (const std::string& c : columns) {
    if (!out.empty()) out += ", ";
    out += bracketed(c);
  }
  return out;
}

// moduleWorkingIndexes() returns a reference, so the empty answer needs an object that outlives
// the call.
const std::vector<WorkingIndex> kNoWorkingIndexes;
// The columns of AK_RACHKONTR_IDKONTR__RACHUNEK and SOBA_POWIAZANA_NAZWA,
// which the module drops while it runs.
const std::vector<WorkingIndex> kContractorsWorkingIndexes = {
    {"IX_IMPORT_RACHUNEK_KONTRAHENTA", "RACHUNEK_KONTRAHENTA", {"ID_KONTRAHENTA", "NUMER_RACHUNKU"}},
    {"IX_IMPORT_OSOBA_POWIAZANA", "OSOBA_POWIAZANA", {"ID_KONTRAHENTA", "FUNKCJA", "DOKUMENT", "NAZWA"}},
};
// Every definition row clears the NULL texts of the whole table.
const std::vector<WorkingIndex> kDecreesWorkingIndexes = {
    {"IX_IMPORT_DEFINICJA_DEKRETU_KOD_VAT", "DEFINICJA_DEKRETU", {"KOD_VAT"}},
    {"IX_IMPORT_DEFINICJA_DEKRETU_RODZAJ", "DEFINICJA_DEKRETU", {"RODZAJ_ARTYKULU"}},
};

// Compares everything that reaches the SQL text: name, column order, types, nullability and
// indexes, with case counting. The sizes are compared first, which keeps b.columns[i] in range in
// the loop.
bool sameDefinition(const MappingTable& a, const MappingTable& b) {
  if (a.name != b.name || a.indexes != b.indexes || a.columns.size() != b.columns.size()) return false;
  for (std::size_t i = 0; i < a.columns.size(); ++i) {
    const MappingColumn& x = a.columns[i];
    const MappingColumn& y = b.columns[i];
    if (x.name != y.name || x.type != y.type || x.notNull != y.notNull) return false;
  }
  return true;
}

// One of the definitions of this file, column for column.
bool isOwnDefinition(const MappingTable& table) {
  for (const std::vector<MappingTable>* all : {&masterMappingTables(), &documentMappingTables()}) {
    for (const MappingTable& t : *all) {
      if (sameDefinition(t, table)) return true;
    }
  }
  return false;
}

// Compares the name only, since a DROP uses nothing else of the table. Either shape of FIRMA_TYM
// is therefore covered by the one name.
bool isOwnName(std::string_view name) {
  for (const std::vector<MappingTable>* all : {&masterMappingTables(), &documentMappingTables()}) {
    for (const MappingTable& t : *all) {
      if (t.name == name) return true;
    }
  }
  return false;
}

}  // namespace

// The statements above are text made only from this file's definitions;
// they become SQL once the table or name was found among them.
struct MappingTableText {
  // The callers in this file either check their argument with isOwnDefinition() or isOwnName()
  // first, or use the constant working indexes. A new caller has to do the same, since nothing is
  // checked here.
  static Sql of(std::string statement) { return Sql(Sql::Owned{}, std::move(statement)); }
};

// Ignores case, so "id_stare" finds ID_STARE. The lookups of modules, sections and table names
// below compare exactly.
bool MappingTable::hasColumn(std::string_view column) const {
  for (const MappingColumn& c : columns) {
    if (text::equalsIgnoreCase(c.name, column)) return true;
  }
  return false;
}

// The second argument is the section, not the table name: ("DEKRETY", "PACZKA") finds PACZKA_TYM,
// while ("DEKRETY", "PACZKA_TYM") gives null. The pointer leads into the static list, so the
// caller must not free it and may keep it.
const MappingTable* masterMappingTable(std::string_view module, std::string_view table) {
  for (const SectionMapping& s : masterSections()) {
    if (s.module == module && s.section == table) return &s.table;
  }
  return nullptr;
}

// May give a different shape than the master lookup for the same section: MAGAZYN has numeric
// company ids here and varchar(50) ones there. Null means that the document import has no such
// section.
const MappingTable* documentMappingTable(std::string_view table) {
  for (const DocumentMapping& s : documentSections()) {
    if (s.section == table) return &s.table;
  }
  return nullptr;
}

// Flattens the sections into distinct tables, in order of first appearance. isOwnDefinition() and
// isOwnName() search the result, so a table left out here cannot be created through the master
// lists.
const std::vector<MappingTable>& masterMappingTables() {
  static const std::vector<MappingTable> kTables = [] {
    std::vector<MappingTable> v;
    for (const SectionMapping& s : masterSections()) {
      bool seen = false;
      for (const MappingTable& t : v) {
        // The column count keeps both shapes of FIRMA_TYM, with four and five columns, while
        // repeats such as CENA_TYM are stored once. Two master shapes with equal name and count
        // but different types would count as one, and createMappingTable() would then refuse the
        // second.
        if (t.name == s.table.name && t.columns.size() == s.table.columns.size()) seen = true;
      }
      if (!seen) v.push_back(s.table);
    }
    return v;
  }();
  return kTables;
}

const std::vector<MappingTable>& documentMappingTables() {
  static const std::vector<MappingTable> kTables = [] {
    std::vector<MappingTable> v;
    // No check for repeats is needed, since each document section has a table name of its own.
    for (const DocumentMapping& s : documentSections()) v.push_back(s.table);
    return v;
  }();
  return kTables;
}

// articlesVariant matters only for ARTYKULY: 2 gives 6 + 4 = 10 names, 3 gives 6 + 6 = 12, and any
// other value just the six common ones. An unknown module gives an empty list, so nothing is
// dropped for it.
std::vector<std::string> masterDropList(std::string_view module, int articlesVariant) {
  if (module == "KONTRAHENT") return kDropKontrahent;
  if (module == "CENY") return kDropCeny;
  if (module == "DEKRETY") return kDropDekrety;
  if (module != "ARTYKULY") return {};
  std::vector<std::string> names = kDropArticlesCommon;
  if (articlesVariant == 2) names.insert(names.end(), kDropArticlesTen.begin(), kDropArticlesTen.end());
  if (articlesVariant == 3)
    names.insert(names.end(), kDropArticlesFourteen.begin(), kDropArticlesFourteen.end());
  return names;
}

// Not a copy of the names in documentSections(). CENA_ARTYKULU_TYM and CENA_KATEGORII_TYM are
// defined only for the master data, and dropMappingTables() accepts them because isOwnName()
// searches both lists.
const std::vector<std::string>& documentDropList() {
  static const std::vector<std::string> kNames = {"KONTRAHENT_TYM",
                                                  "KLASYFIKACJA_KONTRAHENTA_TYM",
                                                  "GRUPA_KONTRAHENTA_TYM",
                                                  "RACHUNEK_KONTRAHENTA_TYM",
                                                  "MAGAZYN_TYM",
                                                  "DOKUMENT_MAGAZYNOWY_TYM",
                                                  "KONTAKT_TYM",
                                                  "BANKI_TYM",
                                                  "POZ_DOK_MAG_TYM",
                                                  "POZ_ZAM_TYM",
                                                  "CENA_TYM",
                                                  "KATEGORIA_ARTYKULU_TYM",
                                                  "JEDNOSTKA_TYM",
                                                  "ARTYKUL_TYM",
                                                  "ZAMIENNIK_TYM",
                                                  "DEFINICJA_PRODUKTU_TYM",
                                                  "KOD_EGZEMPLARZA_TYM",
                                                  "CENA_ARTYKULU_TYM",
                                                  "CENA_KATEGORII_TYM"};
  return kNames;
}

// A module without working indexes, or an unknown one, gets the empty list, so the create and drop
// loops below simply do nothing.
const std::vector<WorkingIndex>& moduleWorkingIndexes(std::string_view module) {
  if (module == "KONTRAHENT") return kContractorsWorkingIndexes;
  if (module == "DEKRETY") return kDecreesWorkingIndexes;
  return kNoWorkingIndexes;
}

// The index is not UNIQUE, so repeated values in the table do not stop its creation. The first
// decree index becomes "CREATE INDEX [IX_IMPORT_DEFINICJA_DEKRETU_KOD_VAT] ON
// [dbo].[DEFINICJA_DEKRETU]([KOD_VAT]) ON [PRIMARY]".
std::string createIndexStatement(const WorkingIndex& index) {
  return "CREATE INDEX " + bracketed(index.name) + " ON [dbo]." + bracketed(index.table) + "(" +
         bracketedList(index.columns) + ") ON [PRIMARY]";
}

// Looks for the index by name and table together, because SQL Server keeps index names unique only
// within a table. If it is absent the statement does nothing, so it can run before a first
// creation or be repeated.
std::string dropIndexStatement(const WorkingIndex& index) {
  return "if exists (select * from dbo.sysindexes where name = N'" + index.name +
         "' and id = object_id(N'[dbo].[" + index.table + "]'))  drop index [dbo]." + bracketed(index.table) +
         "." + bracketed(index.name) + " ";
}

// Joins the columns in list order into the body of CREATE TABLE.
std::string columnDefinitions(const MappingTable& table) {
  std::string out;
  for (const MappingColumn& c : table.columns) {
    if (!out.empty()) out += ", ";
    out += bracketed(c.name) + " " + c.type;
    // A fixed collation keeps text comparisons independent of the database default. Numbers have
    // no collation, and SQL Server refuses the clause on user-defined types, so T_NAZWA_TYP
    // columns go without it.
    if (text::startsWith(c.type, "varchar")) out += " COLLATE Polish_CI_AS";
    // NULL is written out because an omitted choice would be settled by session settings or by the
    // user-defined type.
    out += c.notNull ? " NOT NULL" : " NULL";
  }
  return out;
}

// A table left behind by an interrupted import is dropped first, together with its rows, so each
// import starts with an empty one. Only a user table is dropped; if another kind of object had the
// name, the CREATE would fail and createMappingTable() would report it.
std::string createStatement(const MappingTable& table) {
  const std::string& n = table.name;
  return "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[" + n +
         "]') and  OBJECTPROPERTY(id, N'IsUserTable') = 1) drop table [dbo].[" + n +
         "]  CREATE TABLE [dbo].[" + n + "] (" + columnDefinitions(table) + ") ON [PRIMARY]";
}

// Numbers the indexes from 1 for each table: the six of KONTRAHENT_TYM are IX_KONTRAHENT_TYM_1 to
// IX_KONTRAHENT_TYM_6. They need no drop statement, since they go with their table.
std::vector<std::string> indexStatements(const MappingTable& table) {
  std::vector<std::string> out;
  int number = 0;
  for (const std::vector<std::string>& index : table.indexes) {
    out.push_back("CREATE INDEX [IX_" + table.name + "_" + std::to_string(++number) + "] ON [dbo].[" +
                  table.name + "](" + bracketedList(index) + ") ON [PRIMARY]");
  }
  return out;
}

// Fails if the table does not exist, which dropMappingTables() tolerates. Use
// guardedDropStatement() where a missing table must not raise an error.
std::string dropStatement(std::string_view name) { return "DROP TABLE " + std::string(name); }

// Does nothing when the name is not in the database. It returns plain text and does not check the
// name against this file's tables.
std::string guardedDropStatement(std::string_view name) {
  return "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[" + std::string(name) +
         "]')) DROP TABLE " + std::string(name);
}

// Refuses a table that does not match a definition of this file exactly, before any SQL runs; a
// copy of PACZKA_TYM with one type altered gets the error. The table must exist before its
// indexes, so a failed CREATE returns at once and skips them.
Status createMappingTable(const MappingTable& table) {
  if (!isOwnDefinition(table)) return Status::error("Nieznana tabela mapowania " + table.name);
  HostRuntime& host = hostRuntime();
  if (sql::execSql(MappingTableText::of(createStatement(table))) != 0) {
    return Status::error(host.errorText(), host.errorCode());
  }
  // A missing index only costs speed: its failure is passed over.
  for (std::string& statement : indexStatements(table))
    sql::execSql(MappingTableText::of(std::move(statement)));
  host.closeSql();
  return Status::ok();
}

// Drops each index before creating it, so one left by an interrupted run is rebuilt instead of
// making the CREATE fail. Call dropWorkingIndexes() with the same module once the import is done.
void createWorkingIndexes(std::string_view module) {
  HostRuntime& host = hostRuntime();
  for (const WorkingIndex& index : moduleWorkingIndexes(module)) {
    // A missing index only costs speed: its failure is passed over.
    (void)sql::execSql(MappingTableText::of(dropIndexStatement(index)));
    (void)sql::execSql(MappingTableText::of(createIndexStatement(index)));
  }
  host.closeSql();
}

// Failures are reported here, unlike on creation: an index that stays behind remains on a table
// that outlives the import and slows later writes.
Status dropWorkingIndexes(std::string_view module) {
  HostRuntime& host = hostRuntime();
  Status result = Status::ok();
  for (const WorkingIndex& index : moduleWorkingIndexes(module)) {
    // The loop goes on after a failure, so the other indexes are still dropped. The first error is
    // the one kept, and it is read before the next statement runs.
    if (sql::execSql(MappingTableText::of(dropIndexStatement(index))) != 0 && result.isOk()) {
      result = Status::error(host.errorText(), host.errorCode());
    }
  }
  host.closeSql();
  return result;
}

// Drops by name and reports nothing back, so a caller cannot learn from it whether a table is
// really gone.
void dropMappingTables(const std::vector<std::string>& names) {
  HostRuntime& host = hostRuntime();
  for (const std::string& name : names) {
    // The comparison is exact, so a name in another case or from outside this file's definitions
    // is skipped without a message and no SQL is built from it.
    if (!isOwnName(name)) continue;
    // A table named twice or already gone is passed over, as the import expects.
    sql::execSql(MappingTableText::of(dropStatement(name)));
  }
  host.closeSql();
}

}  // namespace travex::import
