// The master-table rules of a document file on rows whose reference does
// not translate: a row that refers to a row the file does not carry is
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

}  // namespace
}  // namespace travex::documents::testing
