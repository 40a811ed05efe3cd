// The decrees module from the demo database into an empty one and back
// again: compared by natural keys, and a second import changes nothing.
#include <gtest/gtest.h>

#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

// The signature of the document type a row's ID_TYPU points at by its
// DOKUMENT (1 warehouse, 2 trade, otherwise financial) in company 1.
std::string typeOf(const std::string& row) {
  // The caller passes the alias of the outer row, so typeOf("d") gives CASE d.DOKUMENT WHEN 1 and
  // so on. The alias must not be t: inside the subqueries t is the type table, and t.ID_TYPU would
  // then be compared with itself. A type that is missing in company 1 reads as NULL.
  return "CASE " + row +
         ".DOKUMENT WHEN 1 THEN (SELECT SYGNATURA FROM TYP_DOKUMENTU_MAGAZYNOWEGO t WHERE t.ID_TYPU=" + row +
         ".ID_TYPU AND t.ID_FIRMY=1) WHEN 2 THEN (SELECT SYGNATURA FROM TYP_DOKUMENTU_HANDLOWEGO t WHERE "
         "t.ID_TYPU=" +
         row +
         ".ID_TYPU AND t.ID_FIRMY=1) ELSE (SELECT SYGNATURA FROM TYP_DOKUMENTU_FINANSOWEGO t WHERE "
         "t.ID_TYPU=" +
         row + ".ID_TYPU AND t.ID_FIRMY=1) END";
}

// The year as a value instead of its identifier, which differs between the databases. The column
// must carry its outer alias, and an identifier without a year in company 1 gives NULL.
std::string yearOf(const std::string& column) {
  return "(SELECT ROK_OBROTOWY FROM LATA_OBROTOWE l WHERE l.ID_LATA_OBROT=" + column + " AND l.ID_FIRMY=1)";
}

// A reference read as the name it points at; "-" when absent.
std::string nameOf(const std::string& column, const std::string& table, const std::string& key,
                   const std::string& name, const std::string& scope) {
  // A reference that is set but finds no row within the scope gives NULL, not '-', so in SQL a
  // dangling reference stays distinct from an absent one. The scope is written against the inner
  // alias r, which the outer query must not use for itself.
  return "CASE WHEN " + column + " IS NULL THEN '-' ELSE (SELECT " + name + " FROM " + table + " r WHERE r." +
         key + "=" + column + " AND " + scope + ") END";
}

// Ends in an open WHERE so that callers can append further AND conditions. KOD_VAT and
// RODZAJ_ARTYKULU are coalesced because a NULL in the source is stored as a non-NULL value in the
// target.
const std::string kDefinitions =
    "SELECT s.NAZWA, " + yearOf("s.ID_LATA_OBROT") + ", " + typeOf("d") + ", d.DOKUMENT, " +
    nameOf("d.ID_GRUPY", "GRUPA_KONTRAHENTA", "ID_GRUPY", "NAZWA", "r.ID_FIRMY=1") + ", " +
    nameOf("d.ID_KLASYFIKACJI", "KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", "NAZWA", "r.ID_FIRMY=1") +
    ", " + nameOf("d.ID_KATEGORII", "KATEGORIA_ARTYKULU", "ID_KATEGORII", "NAZWA", "r.ID_MAGAZYNU=1") +
    ", COALESCE(d.KOD_VAT,''), COALESCE(d.RODZAJ_ARTYKULU,''), d.KONTO_WN, d.KONTO_MA, d.KWOTA, d.OPIS, "
    "d.KOLEJNOSC "
    "FROM DEFINICJA_DEKRETU d JOIN SCHEMAT_KSIEGOWANIA s ON s.ID_SCHEMATU=d.ID_SCHEMATU WHERE s.ID_FIRMY=1";
// Only the categories of the exported warehouse travel with the file.
const std::string kOfExportedCategories =
    " AND (d.ID_KATEGORII IS NULL OR d.ID_KATEGORII IN (SELECT ID_KATEGORII FROM KATEGORIA_ARTYKULU WHERE "
    "ID_MAGAZYNU=1))";

// A journal is named by its code together with its fiscal year. Concatenation with NULL is NULL,
// so a journal whose year does not resolve loses its whole name here.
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

// The target's document types are put in place once, in carry; again relies on them and only
// repeats the import, as a second insert would bring the same identifiers.
class DecreesRoundTrip : public EngineRoundTrip {
 protected:
  // The financial and trade document types are the target's own set-up,
  // never created by an import: the target gets the source's, under other
  // identifiers, as its installation would hold them.
  static void giveTargetDocumentTypes(TripDatabase& source, TripDatabase& target) {
    struct Types {
      const char* table;
      const char* columns;  // after ID_TYPU
      // Added to the source's ID_TYPU: type 3 becomes 503 as a financial type and 703 as a trade
      // type. A reference copied over without translation therefore does not match its type by
      // accident.
      int offset;
    };
    const Types types[] = {
        {"TYP_DOKUMENTU_FINANSOWEGO", "ID_FIRMY, SYGNATURA, NAZWA, PRZYCHOD, FORMAT_NUMERACJI, AKTYWNY", 500},
        {"TYP_DOKUMENTU_HANDLOWEGO",
         "ID_FIRMY, SYGNATURA, NAZWA, SPRZEDAZ, KOREKTA, FORMAT_NUMERACJI, AKTYWNY", 700},
    };
    for (const Types& t : types) {
      const auto rows = source.query("SELECT ID_TYPU+" + std::to_string(t.offset) + ", " + t.columns +
                                     " FROM " + t.table + " WHERE ID_FIRMY=1");
      // Also guards rows[0] below, which needs at least one row.
      ASSERT_FALSE(rows.empty()) << t.table;
      std::string params;
      // One placeholder per selected column, the shifted identifier included: the financial types
      // have 1 + 6 columns and give "$1, $2, ..., $7".
      for (std::size_t i = 1; i <= rows[0].size(); ++i) params += (i > 1 ? ", $" : "$") + std::to_string(i);
      for (const TripDatabase::Values& row : rows) {
        ASSERT_TRUE(target.execute(
            std::string("INSERT INTO ") + t.table + " (ID_TYPU, " + t.columns + ") VALUES (" + params + ")",
            row));
      }
    }
  }

  void carry(TripDatabase& source, TripDatabase& target) override {
    // A fatal assertion leaves only the helper it fails in; this wrapper makes carry stop as well.
    // The types must exist before the import, which has to find them by something other than their
    // identifiers.
    ASSERT_NO_FATAL_FAILURE(giveTargetDocumentTypes(source, target));
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
  }

  void compare(TripDatabase& source, TripDatabase& target) override {
    expectSame("fiscal years", source, target,
               "SELECT ROK_OBROTOWY, DATA_OD, DATA_DO, ZAMKNIETY FROM LATA_OBROTOWE WHERE ID_FIRMY=1");
    expectSame(
        "journals", source, target,
        "SELECT KOD_PACZKI, " + yearOf("p.ID_LATA_OBROT") + ", NAZWA, OPIS FROM PACZKA p WHERE ID_FIRMY=1");
    expectSame("posting schemes", source, target,
               "SELECT NAZWA, " + yearOf("s.ID_LATA_OBROT") +
                   ", SYGNATURA, OPIS, AKTYWNY FROM SCHEMAT_KSIEGOWANIA s WHERE ID_FIRMY=1");
    expectSame("warehouse document types", source, target,
               "SELECT SYGNATURA, NAZWA, PRZYCHOD, ROZCHOD, FORMAT_NUMERACJI, AKTYWNY FROM "
               "TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1");
    // Only the user types that some scheme link mentions are expected to arrive. The target is
    // read without that filter, so a type too many shows up as a difference.
    expectSame("user document types", source,
               "SELECT SYM_TYP_DOK_UZ, NAZWA, DOKUMENT FROM TYP_DOK WHERE ID_FIRMY=1 AND SYM_TYP_DOK_UZ IN "
               "(SELECT FK_KOD_DOKUMENTU FROM INTER_SCHEMAT_TYPDOK)",
               target, "SELECT SYM_TYP_DOK_UZ, NAZWA, DOKUMENT FROM TYP_DOK WHERE ID_FIRMY=1");
    expectSame("scheme links", source, target, kLinks);
    // A definition for a category of another warehouse is dropped on both sides: in the source by
    // its warehouse, in the target by its category 0. The IS NULL test is needed because NULL<>0
    // is not true in SQL and would drop the definitions without a category.
    expectSame("decree definitions", source, kDefinitions + kOfExportedCategories, target,
               kDefinitions + " AND (d.ID_KATEGORII IS NULL OR d.ID_KATEGORII<>0)");
    // The definitions of categories that stayed behind arrive as well, with
    // category 0.
    EXPECT_EQ(count(target, "SELECT count(*) FROM DEFINICJA_DEKRETU"),
              count(source,
                    "SELECT count(*) FROM DEFINICJA_DEKRETU d JOIN SCHEMAT_KSIEGOWANIA s ON "
                    "s.ID_SCHEMATU=d.ID_SCHEMATU WHERE s.ID_FIRMY=1"));
    // Checked apart, since the COALESCE in kDefinitions would hide a NULL.
    EXPECT_EQ(
        count(target,
              "SELECT count(*) FROM DEFINICJA_DEKRETU WHERE KOD_VAT IS NULL OR RODZAJ_ARTYKULU IS NULL"),
        0);
    // The categories come before the prices in this module; their default
    // prices point at the imported prices all the same.
    expectSame("categories with their default prices", source, target,
               "SELECT k.NAZWA, " +
                   nameOf("k.id_domyslnej_ceny", "CENA", "ID_CENY", "NAZWA", "r.ID_FIRMY=1") +
                   " FROM KATEGORIA_ARTYKULU k WHERE k.ID_MAGAZYNU=1");
  }

  void again(TripDatabase& source, TripDatabase& target) override {
    const std::vector<long> before = counts(target, kTables);
    // Taken without either category filter, so the definitions that arrived with category 0 are
    // held to their values too.
    const std::vector<std::string> sample = rows(target, kDefinitions);
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    EXPECT_EQ(counts(target, kTables), before);
    // Equal counts would not reveal a definition rewritten in place; this compares the contents
    // before and after.
    EXPECT_EQ(rows(target, kDefinitions), sample);
  }
};

TEST_F(DecreesRoundTrip, ComparesEqualByNaturalKeysAndASecondImportChangesNothing) { everyRoute("dekrety"); }

}  // namespace
}  // namespace travex::import::testing
