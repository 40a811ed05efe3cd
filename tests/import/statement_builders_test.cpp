// The insert-list and set-list builders on a real host database: which
// columns of a row reach the statement and how, the by-table additions, the
// catalogue check and its cache, and the key columns from sp_pkeys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "module/import/import_log.hpp"
#include "module/import/mapping_tables.hpp"
#include "module/import/statement_builders.hpp"
#include "support/import_test_db.hpp"

namespace travex::import {
namespace {

using testing::ImportDbTest;
using testing::readLines;

// Checks the column lists and set items built from one row of an exchange file, and runs some of
// them against a real database. Cells are loaded into a row store, the flags come back as a
// string, and a section is started with the table's key columns before the builder is asked for
// its lists. The builder keeps the company, the transfer list and its catalogue cache between
// calls, so the order of calls within a test matters. The fixture adds a second warehouse and a
// mapping from 7 to 2, on which the expected identifiers rest.
struct Cell {
  std::string name;
  char flag;
  std::string value;
};

class StatementBuildersTest : public ImportDbTest {
 protected:
  void SetUp() override {
    ImportDbTest::SetUp();
    // A fatal failure in the base setup returns only from that function. Without this check the
    // code below would run with no database behind it.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(log_.open(dir_.file("mag_import_log.txt")).isOk());
    builder_.setLog(&log_);
    // A second warehouse with its own category tree; the file's warehouse 7
    // is that one in the target.
    exec("INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (2, 1, 'Magazyn drugi', 'M2')");
    // Two categories for warehouse 2: number 5 at level 0 and number 6 at level 1. An article
    // placed in that warehouse is expected in 5, so the level must count in the choice.
    exec(
        "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, POZIOM, NAZWA) VALUES (5, 2, "
        "0, "
        "'Wszystkie')");
    exec(
        "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, POZIOM, NAZWA) VALUES (6, 2, "
        "1, "
        "'Narzędzia')");
    // Creates the table that the next statement fills, so the two can't change places.
    ASSERT_TRUE(createMappingTable(*masterMappingTable("ARTYKULY", "MAGAZYN")).isOk());
    exec("INSERT INTO MAGAZYN_TYM (ID_STARE, ID_NOWE, NAZWA, SYMBOL) VALUES (7, 2, 'Magazyn drugi', 'M2')");
  }

  // Fills the store and returns the flags.
  std::string load(const std::vector<Cell>& cells) {
    // Three parallel sequences: position i in the names, the values and the flags belongs to the
    // same cell.
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::string flags;
    for (const Cell& c : cells) {
      names.push_back(c.name);
      values.push_back(c.value);
      flags += c.flag;
    }
    // The columns are set before the values, which are matched to them by position.
    row_.setColumns(names);
    row_.setValues(values);
    return flags;
  }

  void startSection(const std::string& table) {
    // The keys are read anew for each section, because the builder leaves key columns out of its
    // lists and they differ from table to table.
    auto keys = readKeyColumns(table, false);
    ASSERT_TRUE(keys.isOk()) << keys.status().message();
    builder_.beginSection(*keys);
  }

  std::vector<std::string> logLines() {
    EXPECT_TRUE(log_.close().isOk());
    return readLines(dir_.file("mag_import_log.txt"));
  }

  ImportLog log_;
  RowStore row_;
  StatementBuilder builder_;
};

// Fourteen cells, nearly each with its own reason to be kept, changed or dropped: a key, a mapped
// warehouse, a quote in a text, two values that aren't numbers, a category from the source, an
// absent value, 18 digits, a hexadecimal number, a column the target lacks, and a text that merely
// begins with digits.
const std::vector<Cell> kArticleRow = {
    {"UWAGI", '1', "Uwaga: tylko do wnętrz"},
    {"ID_ARTYKULU", '0', "100"},
    {"ID_MAGAZYNU", '0', "7"},
    {"NAZWA", '1', "O'Brien"},
    {"CENA_ZAKUPU", '0', "12.50"},
    {"MARZA", '0', "abc"},
    {"WAGA", '0', "5 OR 1=1"},
    {"STAN", '0', "3"},
    {"ID_KATEGORII_TREE", '0', "99"},
    {"KOD_VAT", '1', "brak"},
    {"ID_DOSTAWCY", '0', "123456789012345678"},
    {"ZNACZNIKI", '0', "0x1F"},
    {"NOWA_KOLUMNA", '1', "x"},
    {"OPIS", '1', "12abc"},
};

TEST_F(StatementBuildersTest, InsertListsCarryOnlyWhatTheTargetTakes) {
  startSection("ARTYKUL");
  std::string flags = load(kArticleRow);
  InsertLists lists = builder_.insertLists(flags, "ARTYKUL", row_);
  EXPECT_FALSE(lists.warehouseMissing);
  // Values left out of columns without a default are written as the NULL
  // they would get anyway (MARZA, WAGA: not numbers; KOD_VAT: "brak").
  EXPECT_EQ(
      lists.columns.literalText(),
      "UWAGI, NAZWA, CENA_ZAKUPU, MARZA, WAGA, STAN, KOD_VAT, ID_DOSTAWCY, ZNACZNIKI, OPIS, ID_MAGAZYNU, "
      "ID_KATEGORII_TREE");
  EXPECT_EQ(lists.values.literalText(),
            "'Uwaga: tylko do wnętrz', 'O''Brien', 12.50, NULL, NULL, 3, NULL, 123456789012345678, 0x1F, "
            "'12abc', 2, 5");
  // Rows that lack other values share the statement text.
  EXPECT_EQ(lists.values.markedText(), "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");

  // The rule puts its own key first; the row then reaches the database as the file had it.
  lists.columns.prepend("ID_ARTYKULU");
  lists.values.prepend("100");
  exec("INSERT INTO ARTYKUL (" + std::string(lists.columns.literalText()) + ") VALUES (" +
       std::string(lists.values.literalText()) + ")");
  auto r = rows(
      "SELECT NAZWA, CENA_ZAKUPU, ID_DOSTAWCY, ID_MAGAZYNU, ID_KATEGORII_TREE, MARZA, WAGA, STAN "
      "FROM ARTYKUL WHERE ID_ARTYKULU=100");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (std::vector<std::string>{"O'Brien", "12.5000", "123456789012345678", "2", "5", "NULL",
                                            "NULL", "3.0000"}));

  // Each value left out as not a number is named once in the log.
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "  Pominieto nieprawidlowa wartosc liczbowa w ARTYKUL, MARZA=abc",
                            "  Pominieto nieprawidlowa wartosc liczbowa w ARTYKUL, WAGA=5 OR 1=1",
                        }));

  // A column with a default (STAN) keeps it: its absent value is left out.
  row_.setValue(7, "brak");
  const std::string columns = builder_.insertLists(flags, "ARTYKUL", row_).columns.literalText();
  EXPECT_EQ(columns.find("STAN"), std::string::npos) << columns;
  EXPECT_NE(columns.find("KOD_VAT"), std::string::npos) << columns;
}

TEST_F(StatementBuildersTest, ArticleUpdateSetsOnlyTransferredColumnsAndNeverTheCounters) {
  startSection("ARTYKUL");
  std::string flags = load(kArticleRow);
  // Without a transfer list an update of an article sets no column of the file.
  EXPECT_EQ(builder_.setList(flags, "ARTYKUL", row_).items.literalText(), "ID_MAGAZYNU=2");

  std::set<std::string> transfer = {"NAZWA", "STAN", "ID_KATEGORII_TREE", "OPIS", "NOWA_KOLUMNA"};
  builder_.setArticleTransferList(
      [&](std::string_view name) { return transfer.count(std::string(name)) > 0; });
  SetList set = builder_.setList(flags, "ARTYKUL", row_);
  EXPECT_EQ(set.items.literalText(), "NAZWA='O''Brien', OPIS='12abc', ID_MAGAZYNU=2");

  exec(
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, OPIS, STAN, CENA_ZAKUPU, ID_KATEGORII_TREE) "
      "VALUES "
      "(100, 1, 'stara', 'stary', 8, 1, 1)");
  exec("UPDATE ARTYKUL SET " + std::string(set.items.literalText()) + " WHERE ID_ARTYKULU=100");
  EXPECT_EQ(rows("SELECT NAZWA, OPIS, ID_MAGAZYNU, STAN, CENA_ZAKUPU, ID_KATEGORII_TREE FROM ARTYKUL")[0],
            (std::vector<std::string>{"O'Brien", "12abc", "2", "8.0000", "1.0000", "1"}));
}

TEST_F(StatementBuildersTest, CompanyIsAddedWhereTheTableNeedsIt) {
  builder_.company().newId = "1";
  startSection("JEDNOSTKA");
  std::string flags = load({{"ID_JEDNOSTKI", '0', "44"},
                            {"ID_FIRMY", '0', "9"},
                            {"NAZWA", '1', "sztuka"},
                            {"SKROT", '1', "szt"},
                            {"PRZELICZNIK", '0', "1.000000"},
                            {"PODZIELNA", '0', "brak"}});
  InsertLists insert = builder_.insertLists(flags, "JEDNOSTKA", row_);
  EXPECT_EQ(insert.columns.literalText(), "NAZWA, SKROT, PRZELICZNIK, ID_FIRMY");
  EXPECT_EQ(insert.values.literalText(), "'sztuka', 'szt', 1.000000, 1");
  EXPECT_EQ(builder_.setList(flags, "JEDNOSTKA", row_).items.literalText(),
            "NAZWA='sztuka', SKROT='szt', PRZELICZNIK=1.000000, ID_FIRMY=1");

  // A document type gets the company on insert only.
  startSection("TYP_DOK");
  flags = load({{"ID_TYP_DOK", '0', "3"},
                {"ID_FIRMY", '0', "9"},
                {"SYM_TYP_DOK_UZ", '1', "FV"},
                {"NAZWA", '1', "Faktura"}});
  EXPECT_EQ(builder_.insertLists(flags, "TYP_DOK", row_).columns.literalText(),
            "SYM_TYP_DOK_UZ, NAZWA, ID_FIRMY");
  EXPECT_EQ(builder_.setList(flags, "TYP_DOK", row_).items.literalText(),
            "SYM_TYP_DOK_UZ='FV', NAZWA='Faktura'");

  // Before the company is known nothing is written for it.
  builder_.company().reset();
  EXPECT_EQ(builder_.setList(flags, "TYP_DOK", row_).items.literalText(),
            "SYM_TYP_DOK_UZ='FV', NAZWA='Faktura'");
  startSection("JEDNOSTKA");
  flags = load({{"ID_JEDNOSTKI", '0', "44"}, {"NAZWA", '1', "brak"}, {"SKROT", '1', "brak"}});
  SetList nothing = builder_.setList(flags, "JEDNOSTKA", row_);
  EXPECT_TRUE(nothing.items.empty());
  EXPECT_EQ(nothing.items.literalText(), "");
}

TEST_F(StatementBuildersTest, UntranslatedWarehouseIsNeverWritten) {
  startSection("KATEGORIA_ARTYKULU");
  for (const char* warehouse : {"8", "abc", "brak", "0"}) {
    std::string flags =
        load({{"ID_KATEGORII", '0', "3"}, {"ID_MAGAZYNU", '0', warehouse}, {"NAZWA", '1', "Narzędzia"}});
    InsertLists insert = builder_.insertLists(flags, "KATEGORIA_ARTYKULU", row_);
    EXPECT_TRUE(insert.warehouseMissing) << warehouse;
    EXPECT_EQ(insert.columns.literalText(), "NAZWA") << warehouse;
    SetList set = builder_.setList(flags, "KATEGORIA_ARTYKULU", row_);
    EXPECT_TRUE(set.warehouseMissing) << warehouse;
    EXPECT_EQ(set.items.literalText(), "NAZWA='Narzędzia'") << warehouse;
  }
}

TEST_F(StatementBuildersTest, CatalogueIsAskedOncePerColumnPerSection) {
  startSection("ARTYKUL");
  std::string flags = load(kArticleRow);
  builder_.insertLists(flags, "ARTYKUL", row_);
  std::size_t first = builder_.catalogueQueries();
  // Asked only for columns that pass the cheap tests: not the key, not the
  // skipped ones.
  EXPECT_EQ(first, 11u);
  builder_.insertLists(flags, "ARTYKUL", row_);
  builder_.setList(flags, "ARTYKUL", row_);
  EXPECT_EQ(builder_.catalogueQueries(), first);
  startSection("ARTYKUL");
  builder_.insertLists(flags, "ARTYKUL", row_);
  EXPECT_EQ(builder_.catalogueQueries(), 2 * first);

  EXPECT_TRUE(builder_.targetHasColumn("ARTYKUL", "nazwa"));
  EXPECT_FALSE(builder_.targetHasColumn("ARTYKUL", "NOWA_KOLUMNA"));
  EXPECT_FALSE(builder_.targetHasColumn("ARTYKUL", "NAZWA' OR '1'='1"));
  EXPECT_FALSE(builder_.targetHasColumn("BRAKUJACA_TABELA", "NAZWA"));
}

TEST_F(StatementBuildersTest, KeyColumnsComeFromSpPkeys) {
  auto keys = readKeyColumns("CENNIK_KONTRAHENTA", false);
  ASSERT_TRUE(keys.isOk()) << keys.status().message();
  EXPECT_EQ(*keys, (std::vector<std::string>{"ID_ARTYKULU", "ID_KONTRAHENTA", "SPRZEDAZ_ZAKUP"}));
  keys = readKeyColumns("CENNIK_KONTRAHENTA", true);
  EXPECT_EQ(*keys, (std::vector<std::string>{"ID_ARTYKULU", "ID_KONTRAHENTA"}));
  EXPECT_EQ(*readKeyColumns("ZAMIENNIK", false), (std::vector<std::string>{"ID_ARTYKULU", "ID_ZAMIENNIKA"}));
  EXPECT_TRUE(readKeyColumns("NIE_MA_TAKIEJ'; DROP TABLE ARTYKUL --", false)->empty());
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), "0");

  // Keys are left out of both lists whatever their case in the file.
  builder_.beginSection(*readKeyColumns("ZAMIENNIK", false));
  std::string flags = load({{"id_artykulu", '0', "1"}, {"ID_ZAMIENNIKA", '0', "2"}, {"KOLEJNOSC", '0', "3"}});
  EXPECT_EQ(builder_.insertLists(flags, "ZAMIENNIK", row_).columns.literalText(), "KOLEJNOSC");
  EXPECT_EQ(builder_.setList(flags, "ZAMIENNIK", row_).items.literalText(), "KOLEJNOSC=3");
}

}  // namespace
}  // namespace travex::import
