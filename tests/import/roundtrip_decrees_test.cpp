// The decrees module from the demo database into an empty one and back
// again: compared by natural keys, and a second import changes nothing.
#include <gtest/gtest.h>

#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

// The signature of the document type a row's ID_TYPU points at by its
// DOKUMENT (1 warehouse, 2 trade, otherwise financial) in company 1.
std::string typeOf(const std::string& row) {
  return "CASE " + row +
         ".DOKUMENT WHEN 1 THEN (SELECT SYGNATURA FROM TYP_DOKUMENTU_MAGAZYNOWEGO t WHERE t.ID_TYPU=" + row +
         ".ID_TYPU AND t.ID_FIRMY=1) WHEN 2 THEN (SELECT SYGNATURA FROM TYP_DOKUMENTU_HANDLOWEGO t WHERE "
         "t.ID_TYPU=" +
         row +
         ".ID_TYPU AND t.ID_FIRMY=1) ELSE (SELECT SYGNATURA FROM TYP_DOKUMENTU_FINANSOWEGO t WHERE "
         "t.ID_TYPU=" +
         row + ".ID_TYPU AND t.ID_FIRMY=1) END";
}

std::string yearOf(const std::string& column) {
  return "(SELECT ROK_OBROTOWY FROM LATA_OBROTOWE l WHERE l.ID_LATA_OBROT=" + column + " AND l.ID_FIRMY=1)";
}

// A reference read as the name it points at; "-" when absent.
std::string nameOf(const std::string& column, const std::string& table, const std::string& key,
                   const std::string& name, const std::string& scope) {
  return "CASE WHEN " + column + " IS NULL THEN '-' ELSE (SELECT " + name + " FROM " + table + " r WHERE r." +
         key + "=" + column + " AND " + scope + ") END";
}

const std::string kDefinitions =
    "SELECT s.NAZWA, " + yearOf("s.ID_LATA_OBROT") + ", " + typeOf("d") + ", d.DOKUMENT, " +
    nameOf("d.ID_GRUPY", "GRUPA_KONTRAHENTA", "ID_GRUPY", "NAZWA", "r.ID_FIRMY=1") + ", " +
    nameOf("d.ID_KLASYFIKACJI", "KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", "NAZWA", "r.ID_FIRMY=1") +
    ", " + nameOf("d.ID_KATEGORII", "KATEGORIA_ARTYKULU", "ID_KATEGORII", "NAZWA", "r.ID_MAGAZYNU=1") +
    ", ifnull(d.KOD_VAT,''), ifnull(d.RODZAJ_ARTYKULU,''), d.KONTO_WN, d.KONTO_MA, d.KWOTA, d.OPIS, "
    "d.KOLEJNOSC "
    "FROM DEFINICJA_DEKRETU d JOIN SCHEMAT_KSIEGOWANIA s ON s.ID_SCHEMATU=d.ID_SCHEMATU WHERE s.ID_FIRMY=1";
// Only the categories of the exported warehouse travel with the file.
const std::string kOfExportedCategories =
    " AND (d.ID_KATEGORII IS NULL OR d.ID_KATEGORII IN (SELECT ID_KATEGORII FROM KATEGORIA_ARTYKULU WHERE "
    "ID_MAGAZYNU=1))";

const std::string kLinks =
    "SELECT s.NAZWA, " + yearOf("s.ID_LATA_OBROT") + ", " + typeOf("x") +
    ", x.DOKUMENT, (SELECT p.KOD_PACZKI || ' ' || " + yearOf("p.ID_LATA_OBROT") +
    " FROM PACZKA p WHERE p.ID_PACZKA=x.ID_DZIENNIKA AND p.ID_FIRMY=1), x.FK_KOD_DOKUMENTU "
    "FROM INTER_SCHEMAT_TYPDOK x JOIN SCHEMAT_KSIEGOWANIA s ON s.ID_SCHEMATU=x.ID_SCHEMATU "
    "WHERE s.ID_FIRMY=1";

const std::vector<std::string> kTables = {"LATA_OBROTOWE",
                                          "PACZKA",
                                          "SCHEMAT_KSIEGOWANIA",
                                          "TYP_DOKUMENTU_MAGAZYNOWEGO",
                                          "TYP_DOK",
                                          "INTER_SCHEMAT_TYPDOK",
                                          "DEFINICJA_DEKRETU",
                                          "KATEGORIA_ARTYKULU",
                                          "CENA",
                                          "GRUPA_KONTRAHENTA",
                                          "KLASYFIKACJA_KONTRAHENTA"};

class DecreesRoundTrip : public ExchangeRoundTrip {
 protected:
  // The financial and trade document types are the target's own set-up,
  // never created by an import: the target gets the source's, under other
  // identifiers, as its installation would hold them.
  void giveTargetDocumentTypes() {
    sqlite3* h = openDb(target(), SQLITE_OPEN_READWRITE);
    ASSERT_NE(h, nullptr);
    std::string sql =
        "ATTACH '" + source() +
        "' AS src; "
        "INSERT INTO TYP_DOKUMENTU_FINANSOWEGO SELECT ID_TYPU+500, ID_FIRMY, SYGNATURA, NAZWA, "
        "PRZYCHOD, FORMAT_NUMERACJI, AKTYWNY FROM src.TYP_DOKUMENTU_FINANSOWEGO WHERE ID_FIRMY=1; "
        "INSERT INTO TYP_DOKUMENTU_HANDLOWEGO SELECT ID_TYPU+700, ID_FIRMY, SYGNATURA, NAZWA, "
        "SPRZEDAZ, KOREKTA, FORMAT_NUMERACJI, AKTYWNY FROM src.TYP_DOKUMENTU_HANDLOWEGO WHERE "
        "ID_FIRMY=1;";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
  }
};

TEST_F(DecreesRoundTrip, ComparesEqualByNaturalKeysAndASecondImportChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(prepare("dekrety"));
  giveTargetDocumentTypes();
  ASSERT_EQ(import(), 0) << output();

  expectSame("fiscal years",
             "SELECT ROK_OBROTOWY, DATA_OD, DATA_DO, ZAMKNIETY FROM LATA_OBROTOWE WHERE ID_FIRMY=1");
  expectSame("journals", "SELECT KOD_PACZKI, " + yearOf("p.ID_LATA_OBROT") +
                             ", NAZWA, OPIS FROM PACZKA p WHERE ID_FIRMY=1");
  expectSame("posting schemes", "SELECT NAZWA, " + yearOf("s.ID_LATA_OBROT") +
                                    ", SYGNATURA, OPIS, AKTYWNY FROM SCHEMAT_KSIEGOWANIA s WHERE ID_FIRMY=1");
  expectSame("warehouse document types",
             "SELECT SYGNATURA, NAZWA, PRZYCHOD, ROZCHOD, FORMAT_NUMERACJI, AKTYWNY FROM "
             "TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1");
  expectSame(
      "user document types",
      "SELECT SYM_TYP_DOK_UZ, NAZWA, DOKUMENT FROM TYP_DOK WHERE ID_FIRMY=1 AND SYM_TYP_DOK_UZ IN (SELECT "
      "FK_KOD_DOKUMENTU FROM INTER_SCHEMAT_TYPDOK)",
      "SELECT SYM_TYP_DOK_UZ, NAZWA, DOKUMENT FROM TYP_DOK WHERE ID_FIRMY=1");
  expectSame("scheme links", kLinks);
  expectSame("decree definitions", kDefinitions + kOfExportedCategories,
             kDefinitions + " AND (d.ID_KATEGORII IS NULL OR d.ID_KATEGORII<>0)");
  // The definitions of categories that stayed behind arrive as well, with
  // category 0.
  EXPECT_EQ(count(target(), "SELECT count(*) FROM DEFINICJA_DEKRETU"),
            count(source(),
                  "SELECT count(*) FROM DEFINICJA_DEKRETU d JOIN SCHEMAT_KSIEGOWANIA s ON "
                  "s.ID_SCHEMATU=d.ID_SCHEMATU WHERE s.ID_FIRMY=1"));
  EXPECT_EQ(count(target(),
                  "SELECT count(*) FROM DEFINICJA_DEKRETU WHERE KOD_VAT IS NULL OR RODZAJ_ARTYKULU IS NULL"),
            0);
  // The categories come before the prices in this module; their default
  // prices point at the imported prices all the same.
  expectSame("categories with their default prices",
             "SELECT k.NAZWA, " + nameOf("k.id_domyslnej_ceny", "CENA", "ID_CENY", "NAZWA", "r.ID_FIRMY=1") +
                 " FROM KATEGORIA_ARTYKULU k WHERE k.ID_MAGAZYNU=1");

  const std::vector<long> before = counts(kTables);
  const std::vector<std::string> sample = rows(target(), kDefinitions);
  ASSERT_EQ(import(), 0) << output();
  EXPECT_EQ(counts(kTables), before);
  EXPECT_EQ(rows(target(), kDefinitions), sample);
}

}  // namespace
}  // namespace travex::import::testing
