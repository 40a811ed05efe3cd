// The contractors and prices modules from the demo database into an empty
// one: the price lists compared by natural keys (article index, contractor
// name and tax number, group, category and price names), and a second
// import adds no row.
#include <gtest/gtest.h>

#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

// Correlated on the alias x, which each query below gives its main table. A reference with no
// match yields NULL, so a dangling id shows up as a difference instead of dropping the row.
const std::string kPrice = "(SELECT NAZWA FROM CENA c WHERE c.ID_CENY=x.ID_CENY AND c.ID_FIRMY=1)";
const std::string kArticle =
    "(SELECT INDEKS_KATALOGOWY FROM ARTYKUL a WHERE a.ID_ARTYKULU=x.ID_ARTYKULU AND a.ID_MAGAZYNU=1)";
const std::string kGroup =
    "(SELECT NAZWA FROM GRUPA_KONTRAHENTA g WHERE g.ID_GRUPY=x.ID_GRUPY AND g.ID_FIRMY=1)";
// The price lists of the exported warehouse's articles travel with the file.
const std::string kOfWarehouse =
    " AND x.ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_MAGAZYNU=1)";

// COALESCE keeps the contractor's name when NIP is NULL, since || with a NULL operand gives NULL.
// The closing WHERE 1=1 lets a filter starting with " AND" be appended.
const std::string kContractorLists = "SELECT " + kArticle +
                                     ", (SELECT k.NAZWA || ' ' || COALESCE(k.NIP,'') FROM KONTRAHENT k WHERE "
                                     "k.ID_KONTRAHENTA=x.ID_KONTRAHENTA AND "
                                     "k.ID_FIRMY=1), x.SPRZEDAZ_ZAKUP, " +
                                     kPrice +
                                     ", x.NAZWA_ARTYKULU, x.INDEKS, x.CENA_NETTO, x.CENA_BRUTTO, x.RABAT, "
                                     "x.SYM_WAL, x.DATA_OD, x.DATA_DO FROM "
                                     "CENNIK_KONTRAHENTA x WHERE 1=1";
const std::string kGroupLists = "SELECT " + kArticle + ", " + kGroup + ", x.SPRZEDAZ_ZAKUP, " + kPrice +
                                ", x.NAZWA_ARTYKULU, x.INDEKS, x.CENA_NETTO, x.CENA_BRUTTO, x.RABAT FROM "
                                "CENNIK_INDYWIDUALNY x WHERE 1=1";
// These rows hang on a category, not an article, so kOfWarehouse does not fit them and compare()
// filters by the category's warehouse.
const std::string kGroupPrices =
    "SELECT (SELECT NAZWA FROM KATEGORIA_ARTYKULU k WHERE k.ID_KATEGORII=x.ID_KATEGORII AND "
    "k.ID_MAGAZYNU=1), " +
    kGroup + ", " + kPrice + ", x.NARZUT FROM CENA_GRUPY x WHERE 1=1";

class PricesRoundTrip : public EngineRoundTrip {
 protected:
  // Only the source is filtered to warehouse 1. The target is read whole, so a row that should not
  // have travelled is reported as extra.
  void compare(TripDatabase& source, TripDatabase& target) override {
    expectSame("contractor price lists", source, kContractorLists + kOfWarehouse, target, kContractorLists);
    expectSame("individual price lists", source, kGroupLists + kOfWarehouse, target, kGroupLists);
    expectSame("group prices", source,
               kGroupPrices +
                   " AND x.ID_KATEGORII IN (SELECT ID_KATEGORII FROM KATEGORIA_ARTYKULU WHERE ID_MAGAZYNU=1)",
               target, kGroupPrices);
  }

  // Runs only on the legs that import twice. exported() returns the file already written for this
  // source and module list, so the second import reads the same bytes.
  void again(TripDatabase& source, TripDatabase& target) override {
    const std::vector<std::string> tables = {
        "CENNIK_KONTRAHENTA", "CENNIK_INDYWIDUALNY", "CENA_GRUPY", "KONTRAHENT", "ARTYKUL", "CENA"};
    const std::vector<long> before = counts(target, tables);
    // Counts alone would miss a price list row rewritten in place, so the contractor lists' values
    // are kept too.
    const auto lists = rows(target, kContractorLists);
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    EXPECT_EQ(counts(target, tables), before);
    EXPECT_EQ(rows(target, kContractorLists), lists);
  }
};

TEST_F(PricesRoundTrip, ContractorsAndPricesCompareEqualByNaturalKeysAndASecondImportAddsNothing) {
  // Without a PostgreSQL server only the file to file leg runs, unless the run requires one.
  everyRoute("kontrahent,ceny");
}

}  // namespace
}  // namespace travex::import::testing
