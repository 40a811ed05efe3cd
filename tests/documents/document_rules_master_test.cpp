// The master-table rules of a document file on references to other rows.
// A new row's reference to a price kind is its translation. On rows whose
// reference does not translate: a row that refers to a row the file does not carry is
// skipped for a reason in plain words; one that refers to a row the file
// carried but the import could not write is a failed row. The log entry is
// the same either way.
#include <gtest/gtest.h>

#include "document_rules_fixture.hpp"

namespace travex::documents::testing {
namespace {

struct MissingCase {
  const char* what;
  const char* carried;  // a statement putting the referenced row into the file's mapping; "" for none
  const char* article;
  const char* logLine2;
  const char* skipped;  // the reason; "" when the row is a failed one
};

class MissingReference : public DocumentRulesTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingReference, SkipsWhatTheFileLacksAndFailsWhatItCouldNotWrite) {
  const MissingCase& k = GetParam();
  if (*k.carried) exec(k.carried);
  const std::uint64_t before = hash();
  ASSERT_NO_FATAL_FAILURE(
      run("CENA_ARTYKULU", Row{{"ID_ARTYKULU", "ID_CENY", "CENA_NETTO"}, "000", {k.article, "31", "9.50"}}));
  EXPECT_EQ(hash(), before);
  EXPECT_EQ(logLines(),
            (Lines{std::string("  Blad wstawiania danych do CENA_ARTYKULU, ID_ARTYKULU=") + k.article,
                   k.logLine2}));
  if (*k.skipped) {
    EXPECT_EQ(stats_.failed, 0u);
    ASSERT_EQ(doc_.skipped.size(), 1u);
    EXPECT_EQ(doc_.skipped[0].table, "CENA_ARTYKULU");
    EXPECT_EQ(doc_.skipped[0].what, k.skipped);
    EXPECT_EQ(doc_.skipped[0].count, 1u);
  } else {
    EXPECT_EQ(stats_.failed, 1u);
    EXPECT_TRUE(doc_.skipped.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingReference,
    ::testing::Values(
        MissingCase{"PriceKindNotInTheFile", "", "100", "      blad:brak ceny w bazie docelowej",
                    "article prices skipped: their price kinds are not in the file"},
        MissingCase{"PriceKindNotWritten", "INSERT INTO CENA_TYM (ID_STARE, NAZWA) VALUES (31, 'Hurtowa')",
                    "100", "      blad:brak ceny w bazie docelowej", ""},
        MissingCase{"ArticleNotInTheFile", "", "555", "      blad:brak artykulu w bazie docelowej",
                    "article prices skipped: their articles are not in the file"},
        MissingCase{"ArticleNotWritten", "", "104", "      blad:brak artykulu w bazie docelowej", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// Skipped rows are counted by table and reason.
TEST_F(DocumentRulesTest, SkippedRowsAreCountedByTableAndReason) {
  for (const char* article : {"100", "101", "555"}) {
    ASSERT_NO_FATAL_FAILURE(
        run("CENA_ARTYKULU", Row{{"ID_ARTYKULU", "ID_CENY", "CENA_NETTO"}, "000", {article, "31", "1"}}));
  }
  ASSERT_NO_FATAL_FAILURE(
      run("KOD_KRESKOWY", Row{{"KOD_KRESKOWY", "ID_ARTYKULU"}, "10", {"5900000000001", "556"}}));
  ASSERT_EQ(doc_.skipped.size(), 3u);
  EXPECT_EQ(std::string(doc_.skipped[0].what) + " " + std::to_string(doc_.skipped[0].count),
            "article prices skipped: their price kinds are not in the file 2");
  EXPECT_EQ(std::string(doc_.skipped[1].what) + " " + std::to_string(doc_.skipped[1].count),
            "article prices skipped: their articles are not in the file 1");
  EXPECT_EQ(doc_.skipped[2].table + ": " + doc_.skipped[2].what,
            "KOD_KRESKOWY: bar codes skipped: their articles are not in the file");
  EXPECT_EQ(stats_.failed, 0u);
}

// A new row's reference to a price kind takes the price kind's translation,
// never a second, empty copy of its column.
struct PriceReferenceCase {
  const char* table;
  Row row;
  const char* query;
};

class PriceReference : public DocumentRulesTest, public ::testing::WithParamInterface<PriceReferenceCase> {};

TEST_P(PriceReference, IsTranslated) {
  const PriceReferenceCase& k = GetParam();
  exec("INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA) VALUES (7, 1, 'Hurtowa')");
  exec("INSERT INTO CENA_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (31, 7, 'Hurtowa')");
  ASSERT_NO_FATAL_FAILURE(run(k.table, k.row));
  EXPECT_EQ(value(k.query), "7");
  EXPECT_EQ(stats_.inserted, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceReference,
    ::testing::Values(
        PriceReferenceCase{"KATEGORIA_ARTYKULU",
                           Row{{"ID_KATEGORII", "ID_MAGAZYNU", "NAZWA", "id_domyslnej_ceny"},
                               "0010",
                               {"41", "8", "Nowa", "31"}},
                           "SELECT id_domyslnej_ceny FROM KATEGORIA_ARTYKULU WHERE NAZWA='Nowa'"},
        PriceReferenceCase{"CENA",
                           Row{{"ID_CENY", "NAZWA", "ID_CENY_ZAL"}, "010", {"32", "Detaliczna", "31"}},
                           "SELECT ID_CENY_ZAL FROM CENA WHERE NAZWA='Detaliczna'"},
        PriceReferenceCase{"GRUPA_KONTRAHENTA",
                           Row{{"ID_GRUPY", "NAZWA", "ID_CENY"}, "010", {"11", "Sklep", "31"}},
                           "SELECT ID_CENY FROM GRUPA_KONTRAHENTA WHERE NAZWA='Sklep'"}),
    [](const auto& info) { return std::string(info.param.table); });

// A new row takes no identifier of the source: a reference the file does
// not translate is left empty (a contractor's payer: itself; an article's
// tree node: the warehouse's root), and a text that begins with "." stays
// as it was typed.
struct NewRowCase {
  const char* table;
  Row row;
  const char* query;
  const char* expected;
};

class NewRow : public DocumentRulesTest, public ::testing::WithParamInterface<NewRowCase> {};

TEST_P(NewRow, TakesNoSourceReference) {
  const NewRowCase& k = GetParam();
  ASSERT_NO_FATAL_FAILURE(run(k.table, k.row));
  EXPECT_EQ(stats_.inserted, 1u);
  EXPECT_EQ(value(k.query), k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewRow,
    ::testing::Values(
        NewRowCase{
            "ARTYKUL",
            Row{{"ID_ARTYKULU", "ID_MAGAZYNU", "ID_KATEGORII", "NAZWA", "INDEKS_KATALOGOWY", "ID_CENY_DOM",
                 "ID_JEDNOSTKI", "ID_KATEGORII_TREE", "ID_ARTYKULU_PROD", "STAN"},
                "0001100000",
                {"120", "8", "55", ".Nowy", "NA-1", "31", "9", "66", "120", "50"}},
            "SELECT NAZWA, ID_KATEGORII, ID_CENY_DOM, ID_JEDNOSTKI, CASE WHEN ID_KATEGORII_TREE = (SELECT "
            "ID_KATEGORII_TREE FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU=1 AND POZIOM=0) THEN 1 "
            "ELSE 0 END, CASE WHEN ID_ARTYKULU_PROD = ID_ARTYKULU THEN 1 ELSE 0 END, STAN FROM ARTYKUL "
            "WHERE INDEKS_KATALOGOWY='NA-1'",
            ".Nowy|NULL|NULL|NULL|1|1|0.0000"},
        NewRowCase{"KONTRAHENT",
                   Row{{"ID_KONTRAHENTA", "NAZWA", "NIP", "ID_PLATNIKA", "ID_TABELI_ODSETEK",
                        "ID_KLASYFIKACJI", "ID_GRUPY", "UWAGI"},
                       "01100001",
                       {"90", "Nowy kontrahent", "999", "91", "12", "13", "14", ".5"}},
                   "SELECT CASE WHEN ID_PLATNIKA = ID_KONTRAHENTA THEN 1 ELSE 0 END, ID_TABELI_ODSETEK, "
                   "ID_KLASYFIKACJI, ID_GRUPY, UWAGI FROM "
                   "KONTRAHENT WHERE NAZWA='Nowy kontrahent'",
                   "1|NULL|NULL|NULL|.5"},
        NewRowCase{"DEFINICJA_PRODUKTU",
                   Row{{"ID_DEFINICJI", "ID_ARTYKULU", "ID_SKLADNIKA", "ID_WARIANTU", "ILOSC"},
                       "00000",
                       {"5", "100", "102", "44", "2"}},
                   "SELECT ID_ARTYKULU, ID_SKLADNIKA, ID_WARIANTU FROM "
                   "DEFINICJA_PRODUKTU",
                   "1|3|NULL"},
        NewRowCase{"KATEGORIA_ARTYKULU",
                   Row{{"ID_KATEGORII", "ID_MAGAZYNU", "NAZWA", "id_domyslnej_ceny"},
                       "0010",
                       {"42", "8", ".Inna", "31"}},
                   "SELECT id_domyslnej_ceny, ID_MAGAZYNU FROM KATEGORIA_ARTYKULU WHERE "
                   "NAZWA='.Inna'",
                   "NULL|1"},
        NewRowCase{"RACHUNEK_KONTRAHENTA",
                   Row{{"ID_RACHUNKU", "ID_KONTRAHENTA", "ID_BANKU", "NUMER_RACHUNKU"},
                       "0001",
                       {"60", "70", "33", "PL61"}},
                   "SELECT ID_KONTRAHENTA, ID_BANKU FROM RACHUNEK_KONTRAHENTA WHERE NUMER_RACHUNKU='PL61'",
                   "5|NULL"}),
    [](const auto& info) { return std::string(info.param.table); });

}  // namespace
}  // namespace travex::documents::testing
