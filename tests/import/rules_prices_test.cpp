// The prices module's rules on a real host database: pairs matched on a
// second import, absent price references, articles not in the file, group
// prices without their price.
#include <gtest/gtest.h>

#include "module/import/rules/prices_rules.hpp"
#include "rules_decrees_fixture.hpp"

namespace travex::import::testing {
namespace {

// The rules under test translate both halves of a row's key pair through mappings, so one known
// article, contractor, group, price and category are prepared for all tests.
class PricesRules : public RuleTest {
 protected:
  void SetUp() override {
    RuleTest::SetUp();
    // The mapping tables come from two modules: articles and their categories from CENY, the rest
    // from KONTRAHENT.
    mappings("CENY", {"ARTYKUL", "KATEGORIA_ARTYKULU"});
    mappings("KONTRAHENT", {"KONTRAHENT", "GRUPA_KONTRAHENTA", "CENA"});
    // Each new identifier is a tenth of the old one, so an untranslated value stands out in the
    // results.
    exec("INSERT INTO ARTYKUL_TYM (ID_STARE, ID_NOWE) VALUES (100, 10)");
    exec("INSERT INTO KONTRAHENT_TYM (ID_STARE, ID_NOWE) VALUES (200, 20)");
    exec("INSERT INTO GRUPA_KONTRAHENTA_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (300, 30, 'G')");
    exec("INSERT INTO CENA_TYM (ID_STARE, ID_NOWE) VALUES (400, 40)");
    exec("INSERT INTO KATEGORIA_ARTYKULU_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (500, 50, 'K')");
  }
  void contractorList(const std::string& price, const std::string& net) {
    // The key is the article and contractor pair; the list has no identifier of its own.
    row(importContractorPriceList, "CENNIK_KONTRAHENTA",
        {"ID_ARTYKULU", "ID_KONTRAHENTA", "SPRZEDAZ_ZAKUP", "ID_CENY", "NAZWA_ARTYKULU", "CENA_NETTO"},
        "000010", {"100", "200", "2", price, "Młotek", net}, {"ID_ARTYKULU", "ID_KONTRAHENTA"});
  }
  void groupList(const std::string& article, const std::string& price) {
    row(importGroupPriceList, "CENNIK_INDYWIDUALNY", {"ID_ARTYKULU", "ID_GRUPY", "ID_CENY", "NAZWA_ARTYKULU"},
        "0001", {article, "300", price, "Młotek"}, {"ID_ARTYKULU", "ID_GRUPY"});
  }
  void groupPrice(const std::string& price) {
    row(importGroupPrice, "CENA_GRUPY", {"ID_KATEGORII", "ID_GRUPY", "ID_CENY", "NARZUT"}, "0000",
        {"500", "300", price, "12.50"}, {"ID_KATEGORII", "ID_GRUPY"});
  }
};

TEST_F(PricesRules, AContractorListIsMatchedByItsPairAndAnAbsentPriceKeepsTheRowsOwn) {
  // On a new row there is no earlier price to keep, so the absent one is stored as NULL.
  contractorList("brak", "9.5");
  EXPECT_EQ(rows("SELECT ID_ARTYKULU, ID_KONTRAHENTA, SPRZEDAZ_ZAKUP, ID_CENY FROM CENNIK_KONTRAHENTA"),
            (std::vector<std::vector<std::string>>{{"10", "20", "2", "NULL"}}));
  contractorList("400", "9.5");
  EXPECT_EQ(value("SELECT ID_CENY FROM CENNIK_KONTRAHENTA"), "40");
  // The absent price leaves the stored 40 alone, while the net price in the same row is still
  // updated to 11.
  contractorList("brak", "11");
  EXPECT_EQ(rows("SELECT count(*), max(ID_CENY), max(CENA_NETTO) FROM CENNIK_KONTRAHENTA"),
            (std::vector<std::vector<std::string>>{{"1", "40", "11.0000"}}));
}

TEST_F(PricesRules, AGroupListOfAnArticleNotInTheFileWritesOnlyTheLogLine) {
  // Article 101 has no mapping, but the group and price do, so the missing article alone stops the
  // row.
  groupList("101", "400");
  EXPECT_EQ(value("SELECT count(*) FROM CENNIK_INDYWIDUALNY"), "0");
  EXPECT_TRUE(logHas("   Blad wstawiania CENNIKA_INDYWIDUALNEGO. Brak ARTYKULU o ID_ARTUKULU=101"));
}

TEST_F(PricesRules, ImportingTheSameListsTwiceUpdatesThem) {
  // No mapping is reset between the passes: the second must find its rows by their translated
  // pairs.
  for (int pass = 0; pass < 2; ++pass) {
    groupList("100", "400");
    groupPrice("400");
  }
  // A single row in each table shows that the second pass updated and didn't insert.
  EXPECT_EQ(rows("SELECT ID_ARTYKULU, ID_GRUPY, ID_CENY FROM CENNIK_INDYWIDUALNY"),
            (std::vector<std::vector<std::string>>{{"10", "30", "40"}}));
  EXPECT_EQ(rows("SELECT ID_KATEGORII, ID_GRUPY, ID_CENY, NARZUT FROM CENA_GRUPY"),
            (std::vector<std::vector<std::string>>{{"50", "30", "40", "12.50"}}));
}

TEST_F(PricesRules, AGroupPriceWhosePriceDidNotArriveGetsPriceZero) {
  // Price 401 has no mapping. Unlike a missing half of the pair, this doesn't drop the row; it is
  // written with price 0.
  groupPrice("401");
  EXPECT_EQ(value("SELECT ID_CENY FROM CENA_GRUPY"), "0");
}

TEST_F(PricesRules, RowsWhosePairDoesNotTranslateAreLeftOut) {
  // Category 501 is unknown here and contractor 201 in the next call. The other half of the pair
  // and price 400 do translate, so one unknown half is enough to leave a row out.
  row(importGroupPrice, "CENA_GRUPY", {"ID_KATEGORII", "ID_GRUPY", "ID_CENY"}, "000", {"501", "300", "400"},
      {"ID_KATEGORII", "ID_GRUPY"});
  row(importContractorPriceList, "CENNIK_KONTRAHENTA", {"ID_ARTYKULU", "ID_KONTRAHENTA", "ID_CENY"}, "000",
      {"100", "201", "400"}, {"ID_ARTYKULU", "ID_KONTRAHENTA"});
  EXPECT_EQ(value("SELECT count(*) FROM CENA_GRUPY"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM CENNIK_KONTRAHENTA"), "0");
}

}  // namespace
}  // namespace travex::import::testing
