// The unit, article, substitute and bar-code rules of the articles module,
// through the real driver on a real host database. The target already holds
// rows under other identifiers than the file's, so a reference that is not
// translated points at the wrong row (or none); every check names rows by
// their natural keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver_fixture.hpp"

namespace travex::import {
namespace {

using namespace testing;

// The file's company 7 and warehouse 3 (a single-warehouse file, so it lands
// in the logged-in warehouse 1), two prices, a category whose default price
// is "Hurt", two company units and an article's own unit, and articles
// 100..102 of the first category.
Sections baseFile() {
  Sections s;
  s["FIRMA"] = {{"ID_FIRMY", "NAZWA", "NIP"}, "011", {row({"7", "PH Żuraw Sp. z o.o.", "525-000-12-33"})}};
  s["MAGAZYN"] = {{"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL"}, "0011", {row({"3", "7", "Główny", "MG"})}};
  s["CENA"] = {
      {"ID_CENY", "ID_FIRMY", "NAZWA"}, "001", {row({"11", "7", "Detal"}), row({"12", "7", "Hurt"})}};
  s["KATEGORIA_ARTYKULU"] = {{"ID_KATEGORII", "ID_MAGAZYNU", "NAZWA", "id_domyslnej_ceny"},
                             "0010",
                             {row({"21", "3", "Narzędzia", "12"})}};
  s["JEDNOSTKA"] = {{"ID_JEDNOSTKI", "ID_FIRMY", "ID_ARTYKULU", "NAZWA", "SKROT", "PRZELICZNIK", "PODZIELNA"},
                    "0001100",
                    {row({"31", "7", nullptr, "sztuka", "szt", "1", "0"}),
                     row({"32", "7", nullptr, "kilogram", "kg", "1", "1"}),
                     row({"33", "7", "100", "opakowanie", "opak", "12", "0"})}};
  s["ARTYKUL"] = {
      {"ID_ARTYKULU", "ID_MAGAZYNU", "ID_KATEGORII", "NAZWA", "INDEKS_KATALOGOWY", "OPIS", "ID_JEDNOSTKI",
       "ID_JEDNOSTKI_ZAK", "ID_JEDNOSTKI_SPRZ", "ID_CENY_DOM", "STAN"},
      "00011100000",
      {row({"100", "3", "21", "Młotek", "IDX-100", "z pliku", "31", "33", "32", "12", "7"}),
       row({"101", "3", "21", "Gwoździe", "IDX-101", "z pliku", "32", nullptr, nullptr, "11", "4"}),
       row({"102", "3", "21", "Śruby", "IDX-102", "z pliku", "31", nullptr, nullptr, nullptr, "1"})}};
  return s;
}

class ArticlesRowRules : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // Rows under identifiers the file does not use.
    exec("INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA) VALUES (1, 1, 'Zakup')");
    exec("INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA) VALUES (1, 1, 'Inne')");
    exec("INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (2, 1, 'Hurtownia', 'HU')");
  }

  void article(int id, const std::string& index, int warehouse = 1) {
    exec(
        "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, INDEKS_KATALOGOWY, OPIS, STAN, ZAMOWIONO, "
        "SEMAFOR) VALUES (" +
        std::to_string(id) + ", " + std::to_string(warehouse) + ", 'Stary', '" + index +
        "', 'stary opis', 5, 2, 1)");
  }
  std::string idOf(const std::string& index) {
    return value("SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_MAGAZYNU=1 AND INDEKS_KATALOGOWY='" + index + "'");
  }

  void importOk(const Sections& s) {
    ImportResult r = importBytes(articlesFile(s));
    ASSERT_EQ(r.outcome, ImportOutcome::Finished) << r.message;
    for (const TableStats& t : r.tables) EXPECT_EQ(t.failed, 0u) << t.table;
  }

  // Rows of a query, each as its values joined by "|".
  std::vector<std::string> lines(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& r : rows(sql)) {
      std::string l;
      for (std::size_t i = 0; i < r.size(); ++i) l += (i ? "|" : "") + r[i];
      out.push_back(l);
    }
    return out;
  }
  using Lines = std::vector<std::string>;
};

// --- units -------------------------------------------------------------------

// The target's company unit " szt " in three states of use; the file's "szt"
// finds it by its trimmed symbol and overwrites it only when no position of
// the current company uses it.
struct UnitUseCase {
  const char* what;
  const char* use;  // statements that make positions use the unit; empty: none
  const char* nameAfter;
};

class CompanyUnit : public ArticlesRowRules, public ::testing::WithParamInterface<UnitUseCase> {};

TEST_P(CompanyUnit, IsFoundByItsTrimmedSymbolAndUpdatedOnlyWhenNoPositionUsesIt) {
  exec("INSERT INTO JEDNOSTKA (ID_JEDNOSTKI, ID_FIRMY, NAZWA, SKROT) VALUES (5, 1, 'stara', ' szt ')");
  if (*GetParam().use) exec(GetParam().use);
  ASSERT_NO_FATAL_FAILURE(importOk(baseFile()));

  EXPECT_EQ(lines("SELECT ID_JEDNOSTKI, NAZWA FROM JEDNOSTKA WHERE ID_ARTYKULU IS NULL AND "
                  "LTRIM(RTRIM(SKROT))='szt'"),
            Lines{std::string("5|") + GetParam().nameAfter});
  // "kg" is new; the articles point at the matched and the new unit.
  EXPECT_EQ(count("SELECT COUNT(*) FROM JEDNOSTKA WHERE ID_ARTYKULU IS NULL AND SKROT='kg' AND ID_FIRMY=1"),
            1);
  EXPECT_EQ(
      lines("SELECT A.INDEKS_KATALOGOWY, J.ID_JEDNOSTKI, S.SKROT FROM ARTYKUL A LEFT JOIN JEDNOSTKA J ON "
            "J.ID_JEDNOSTKI=A.ID_JEDNOSTKI LEFT JOIN JEDNOSTKA S ON S.ID_JEDNOSTKI=A.ID_JEDNOSTKI_SPRZ "
            "WHERE A.INDEKS_KATALOGOWY IN ('IDX-100', 'IDX-102') ORDER BY 1"),
      (Lines{"IDX-100|5|kg", "IDX-102|5|NULL"}));
}

const UnitUseCase kUnitUses[] = {
    {"Unused", "", "sztuka"},
    {"OnAWarehouseDocument",
     "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU) VALUES (1, 1, 1); "
     "INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO (ID_POZ_DOK_MAG, ID_DOK_MAGAZYNOWEGO, JEDNOSTKA) VALUES (1, "
     "1, "
     "'szt ')",
     "stara"},
    {"OnAnOrder",
     "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU) VALUES (1, 1, 2); "
     "INSERT INTO POZYCJA_ZAMOWIENIA (ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, JEDNOSTKA) VALUES (1, 1, 'szt')",
     "stara"},
};

INSTANTIATE_TEST_SUITE_P(Uses, CompanyUnit, ::testing::ValuesIn(kUnitUses),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ArticlesRowRules, AnArticlesOwnUnitIsCreatedWithItsArticleAndFoundAgainBySymbol) {
  Sections s = baseFile();
  // A unit of an article the file does not carry creates nothing.
  s["JEDNOSTKA"].rows.push_back(row({"34", "7", "999", "paleta", "pal", "100", "0"}));
  ASSERT_NO_FATAL_FAILURE(importOk(s));

  const std::string own =
      "SELECT A.INDEKS_KATALOGOWY, J.ID_FIRMY, J.NAZWA, J.SKROT, J.PRZELICZNIK, J.PODZIELNA FROM JEDNOSTKA J "
      "INNER JOIN ARTYKUL A ON A.ID_ARTYKULU=J.ID_ARTYKULU ORDER BY 1";
  ASSERT_EQ(rows(own).size(), 1u);
  EXPECT_EQ(rows(own)[0][0], "IDX-100");
  EXPECT_EQ(rows(own)[0][2], "opakowanie");
  EXPECT_EQ(std::stod(rows(own)[0][4]), 12.0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM JEDNOSTKA WHERE SKROT IN ('pal', 'opak') AND ID_ARTYKULU IS NULL"),
            0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM JEDNOSTKA WHERE SKROT='pal'"), 0);
  // The article's purchase unit is its own unit.
  EXPECT_EQ(value("SELECT J.SKROT FROM ARTYKUL A INNER JOIN JEDNOSTKA J ON J.ID_JEDNOSTKI=A.ID_JEDNOSTKI_ZAK "
                  "AND J.ID_ARTYKULU=A.ID_ARTYKULU WHERE A.INDEKS_KATALOGOWY='IDX-100'"),
            "opak");

  // Again with another name: the same unit, renamed.
  s["JEDNOSTKA"].rows[2] = row({"33", "7", "100", "karton", "opak", "24", "1"});
  ASSERT_NO_FATAL_FAILURE(importOk(s));
  ASSERT_EQ(rows(own).size(), 1u);
  EXPECT_EQ(rows(own)[0][2], "karton");
  EXPECT_EQ(std::stod(rows(own)[0][4]), 24.0);
  EXPECT_EQ(rows(own)[0][5], "1");
}

// --- articles ----------------------------------------------------------------

// SEMAFOR: the rule leaves a new or updated article at NULL, and the approval
// before the bar codes (AL_ZATWIERDZ_ARTYKUL) turns exactly those into 0.
TEST_F(ArticlesRowRules, ANewArticleStartsAtZeroWithItsReferencesOnTheTargetsRows) {
  ASSERT_NO_FATAL_FAILURE(importOk(baseFile()));
  EXPECT_EQ(lines("SELECT A.INDEKS_KATALOGOWY, A.NAZWA, K.NAZWA, J.SKROT, C.NAZWA, A.STAN, A.ZAMOWIONO, "
                  "isnull(A.SEMAFOR, -1) FROM ARTYKUL A LEFT JOIN KATEGORIA_ARTYKULU K ON "
                  "K.ID_KATEGORII=A.ID_KATEGORII LEFT JOIN JEDNOSTKA J ON J.ID_JEDNOSTKI=A.ID_JEDNOSTKI LEFT "
                  "JOIN CENA C ON C.ID_CENY=A.ID_CENY_DOM WHERE A.ID_MAGAZYNU=1 ORDER BY 1"),
            (Lines{"IDX-100|Młotek|Narzędzia|szt|Hurt|0.0000|0.0000|0",
                   "IDX-101|Gwoździe|Narzędzia|kg|Detal|0.0000|0.0000|0",
                   "IDX-102|Śruby|Narzędzia|szt|NULL|0.0000|0.0000|0"}));
  // The new category's default price is the target's "Hurt".
  EXPECT_EQ(lines("SELECT K.NAZWA, C.NAZWA FROM KATEGORIA_ARTYKULU K LEFT JOIN CENA C ON "
                  "C.ID_CENY=K.id_domyslnej_ceny WHERE K.ID_MAGAZYNU=1 ORDER BY 1"),
            (Lines{"Inne|NULL", "Narzędzia|Hurt"}));
}

TEST_F(ArticlesRowRules, AnArticleIsMatchedByWarehouseAndIndexAndUpdatedOnlyInTransferredColumns) {
  article(50, "IDX-100");
  article(51, "IDX-101", 2);  // the same index in another warehouse is another article
  exec("INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import) VALUES (1, 'NAZWA', 1)");
  exec("INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import) VALUES (1, 'ID_CENY_DOM', 1)");
  exec("INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import) VALUES (1, 'OPIS', 0)");
  ASSERT_NO_FATAL_FAILURE(importOk(baseFile()));

  const std::string sql =
      "SELECT A.ID_ARTYKULU, A.ID_MAGAZYNU, A.NAZWA, A.OPIS, C.NAZWA, A.STAN, A.ZAMOWIONO, isnull(A.SEMAFOR, "
      "-1) "
      "FROM ARTYKUL A LEFT JOIN CENA C ON C.ID_CENY=A.ID_CENY_DOM WHERE A.INDEKS_KATALOGOWY IN ('IDX-100', "
      "'IDX-101') ORDER BY 2, 1";
  const std::string fresh = idOf("IDX-101");
  EXPECT_EQ(lines(sql), (Lines{"50|1|Młotek|stary opis|Hurt|5.0000|2.0000|0",
                               fresh + "|1|Gwoździe|z pliku|Detal|0.0000|0.0000|0",
                               "51|2|Stary|stary opis|NULL|5.0000|2.0000|1"}));
  EXPECT_NE(fresh, "51");

  // Again: nothing new, the same values.
  const long articles = count("SELECT COUNT(*) FROM ARTYKUL");
  ASSERT_NO_FATAL_FAILURE(importOk(baseFile()));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ARTYKUL"), articles);
  EXPECT_EQ(lines(sql)[0], "50|1|Młotek|stary opis|Hurt|5.0000|2.0000|0");
}

// --- substitutes ---------------------------------------------------------------

TEST_F(ArticlesRowRules, TheSubstituteListIsReplacedByTheFilesListOncePerImport) {
  article(50, "IDX-100");
  article(51, "IDX-101");
  article(52, "IDX-102");
  article(53, "IDX-103");
  exec("INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA, KOLEJNOSC) VALUES (50, 53, 1)");
  exec("INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA, KOLEJNOSC) VALUES (52, 53, 1)");
  Sections s = baseFile();
  // Two substitutes of 100: the second adds to the list the first started.
  s["ZAMIENNIK"] = {{"ID_ARTYKULU", "ID_ZAMIENNIKA", "KOLEJNOSC"},
                    "000",
                    {row({"100", "101", "1"}), row({"100", "102", "2"}), row({"101", "100", "1"})}};
  const std::string sql =
      "SELECT A.INDEKS_KATALOGOWY, S.INDEKS_KATALOGOWY, Z.KOLEJNOSC FROM ZAMIENNIK Z INNER JOIN ARTYKUL A ON "
      "A.ID_ARTYKULU=Z.ID_ARTYKULU INNER JOIN ARTYKUL S ON S.ID_ARTYKULU=Z.ID_ZAMIENNIKA ORDER BY 1, 2";
  const Lines want{"IDX-100|IDX-101|1", "IDX-100|IDX-102|2", "IDX-101|IDX-100|1",
                   // An article without substitute rows in the file keeps its list.
                   "IDX-102|IDX-103|1"};
  ASSERT_NO_FATAL_FAILURE(importOk(s));
  EXPECT_EQ(lines(sql), want);
  ASSERT_NO_FATAL_FAILURE(importOk(s));
  EXPECT_EQ(lines(sql), want);
}

// --- bar codes -----------------------------------------------------------------

TEST_F(ArticlesRowRules, BarCodesReplaceTheArticlesOldOnesAndACodeTheWarehouseHoldsIsSkipped) {
  article(50, "IDX-100");
  article(53, "IDX-103");
  article(60, "IDX-100", 2);
  exec(
      "INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, OPIS) VALUES ('111', 50, 1, "
      "'stary')");
  exec(
      "INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, OPIS) VALUES ('999', 53, 1, "
      "'obcy')");
  exec(
      "INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, OPIS) VALUES ('222', 60, 2, 'inny "
      "magazyn')");
  Sections s = baseFile();
  s["KOD_KRESKOWY"] = {
      {"KOD_KRESKOWY", "ID_ARTYKULU", "ID_MAGAZYNU", "ID_JEDNOSTKI", "OPIS", "PRZENOS_OPIS", "DOM_ILOSC"},
      "1000100",
      {row({"222", "100", "3", "31", "pierwszy", "1", "1"}),
       row({"333", "100", "3", nullptr, "drugi", "0", "6"}),
       row({"999", "101", "3", "32", "zajęty", "0", "1"})}};
  const std::string sql =
      "SELECT B.ID_MAGAZYNU, B.KOD_KRESKOWY, A.INDEKS_KATALOGOWY, A.NAZWA, isnull(J.SKROT, '-'), B.OPIS FROM "
      "KOD_KRESKOWY B INNER JOIN ARTYKUL A ON A.ID_ARTYKULU=B.ID_ARTYKULU LEFT JOIN JEDNOSTKA J ON "
      "J.ID_JEDNOSTKI=B.ID_JEDNOSTKI ORDER BY 1, 2";
  const Lines want{"1|222|IDX-100|Stary|szt|pierwszy", "1|333|IDX-100|Stary|-|drugi",
                   "1|999|IDX-103|Stary|-|obcy", "2|222|IDX-100|Stary|-|inny magazyn"};
  ASSERT_NO_FATAL_FAILURE(importOk(s));
  EXPECT_EQ(lines(sql), want);
  ASSERT_NO_FATAL_FAILURE(importOk(s));
  EXPECT_EQ(lines(sql), want);
}

// --- writes that fail -----------------------------------------------------------

// A write that replaces an article's list fails (the engine refuses it): the
// rule leaves its failure entry with the row and the target row, and the
// import goes on.
struct FailedWriteCase {
  const char* what;
  const char* table;  // the target table whose DELETE the engine refuses
  const char* section;
  Section rows;
  std::vector<std::string> entry;  // the failure entry, without its error line
};

class FailedWrite : public ArticlesRowRules, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, LeavesTheRulesFailureEntry) {
  const FailedWriteCase& c = GetParam();
  article(50, "IDX-100");
  exec("INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA, KOLEJNOSC) VALUES (50, 50, 1)");
  exec("INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, OPIS) VALUES ('111', 50, 1, 'x')");
  native(std::string("CREATE TRIGGER refuse_delete BEFORE DELETE ON ") + c.table +
         " BEGIN SELECT RAISE(ABORT, 'usuwanie zablokowane'); END");
  Sections s = baseFile();
  s[c.section] = c.rows;
  ImportResult r = importBytes(articlesFile(s));
  ASSERT_EQ(r.outcome, ImportOutcome::Finished) << r.message;

  const std::vector<std::string> log = logLines();
  auto at = std::search(log.begin(), log.end(), c.entry.begin(), c.entry.end());
  ASSERT_NE(at, log.end()) << c.entry.front();
  ASSERT_NE(at + static_cast<long>(c.entry.size()), log.end());
  EXPECT_NE(at[static_cast<long>(c.entry.size())].find("usuwanie zablokowane"), std::string::npos);
  for (const TableStats& t : r.tables) {
    if (t.table == c.section) {
      EXPECT_EQ(t.failed, 1u);
    }
  }
}

const FailedWriteCase kFailedWrites[] = {
    {"SubstituteList",
     "ZAMIENNIK",
     "ZAMIENNIK",
     {{"ID_ARTYKULU", "ID_ZAMIENNIKA", "KOLEJNOSC"}, "000", {row({"100", "101", "1"})}},
     {"  Blad uaktalniania ZAMIENNIK danymi o ID_ARTYKULU=100, uaktualniany rekord o ID_ARTYKULU=50"}},
    {"BarCodes",
     "KOD_KRESKOWY",
     "KOD_KRESKOWY",
     {{"KOD_KRESKOWY", "ID_ARTYKULU", "ID_MAGAZYNU", "OPIS"}, "1001", {row({"222", "100", "3", "nowy"})}},
     {"  Blad uaktualniania KOD_KRESKOWY danymi o ID_ARTYKULU=100, ID_MAGAZYNU=3",
      "      uaktualniany rekord o ID_ARTYKULU=50, ID_MAGAZYNU=1"}},
};
INSTANTIATE_TEST_SUITE_P(Writes, FailedWrite, ::testing::ValuesIn(kFailedWrites),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace travex::import
