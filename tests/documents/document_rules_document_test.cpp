// The document rule on a real database: a transfer of another warehouse
// becomes a draft receipt of the current one with its source warehouse as
// target and its contractor translated; the target-warehouse question and
// its three answers; the rows it refuses and what it leaves of them.
#include <gtest/gtest.h>

#include "document_rules_fixture.hpp"

namespace travex::documents::testing {
namespace {

const std::string kHostile = "x'); DROP TABLE ARTYKUL; --";

// A document row as the export writes one (a subset of its columns).
Row documentRow(const std::string& id, const std::string& target, const std::string& contractor,
                const std::string& kind = "MW", const std::string& number = "MW/3/12/2026") {
  return {{"ID_DOK_MAGAZYNOWEGO", "ID_FIRMY", "ID_MAGAZYNU", "ID_MAGAZYNU_DOCELOWEGO", "ID_KONTRAHENTA",
           "ID_TYPU", "RODZAJ_DOKUMENTU", "NUMER", "DATA", "PRZYCHOD", "ROZCHOD", "ID_MM", "ID_ZAMOWIENIA",
           "ID_DOKUMENTU_HANDLOWEGO", "ZATWIERDZONY", "UWAGI", "ID_PRACOWNIKA", "ID_KASY"},
          "000000010000000100",
          {id, "3", "7", target, contractor, "33", kind, number, "82000", "0", "1", "55", "17", "18", "1",
           "uwagi źródła", "9", "4"}};
}

TEST_F(DocumentRulesTest, TransferToTheCurrentWarehouseBecomesAReceiptWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("11", "8", "70")));
  EXPECT_TRUE(host_->asked.empty());
  EXPECT_EQ(lines("SELECT ID_FIRMY, ID_MAGAZYNU, ID_MAGAZYNU_DOCELOWEGO, ID_KONTRAHENTA, ID_TYPU, PRZYCHOD, "
                  "ROZCHOD, RODZAJ_DOKUMENTU, NUMER, DATA, ID_MM, ID_ZAMOWIENIA, ID_DOKUMENTU_HANDLOWEGO, "
                  "FLAGA_STANU, UWAGI, ID_PRACOWNIKA, ID_KASY FROM DOKUMENT_MAGAZYNOWY"),
            Lines{"1|1|2|5|4|1|0|MP|MW/3/12/2026|82000|55|NULL|NULL|0|uwagi źródła|NULL|NULL"});
  const std::string id = value("SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY");
  EXPECT_EQ(
      lines("SELECT ID_STARE, ID_NOWE, ID_MAGAZYNU_STARE, ID_MAGAZYNU_NOWE, ID_MAGAZYNU_DOCELOWEGO_STARE, "
            "ID_MAGAZYNU_DOCELOWEGO_NOWE, ID_KONTRAHENTA_STARE, ID_KONTRAHENTA_NOWE, NUMER FROM "
            "DOKUMENT_MAGAZYNOWY_TYM"),
      Lines{"11|" + id + "|7|1|8|2|70|5|MW/3/12/2026"});
  EXPECT_EQ(stats_.inserted, 1u);
  EXPECT_EQ(exchange::stopCode(), exchange::kRunning);
}

// The contractor of a document: translated, or NULL when the row has none
// or it did not arrive; never the file's own identifier.
struct ContractorCase {
  const char* what;
  const char* contractor;
  const char* stored;
  const char* mapped;
};

class DocumentContractor : public DocumentRulesTest, public ::testing::WithParamInterface<ContractorCase> {};

TEST_P(DocumentContractor, IsTranslatedOrLeftEmpty) {
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("11", "8", GetParam().contractor)));
  EXPECT_EQ(value("SELECT ID_KONTRAHENTA FROM DOKUMENT_MAGAZYNOWY"), GetParam().stored);
  EXPECT_EQ(value("SELECT ID_KONTRAHENTA_NOWE FROM DOKUMENT_MAGAZYNOWY_TYM"), GetParam().mapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentContractor,
                         ::testing::Values(ContractorCase{"Arrived", "70", "5", "5"},
                                           ContractorCase{"None", "brak", "NULL", "NULL"},
                                           ContractorCase{"NotArrived", "71", "NULL", "NULL"},
                                           ContractorCase{"SameIdInTarget", "5", "NULL", "NULL"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A target warehouse other than the current one: the question, exactly,
// and what each answer leaves.
struct AnswerCase {
  const char* what;
  int button;  // 0: the answer given beforehand
  std::optional<WarehouseAnswer> given;
  const char* documents;  // the documents' ID_MM, "|"-joined; empty: none
  const char* mapping;    // the mapping rows' ID_STARE|ID_NOWE present
  bool stopped;
};

class WarehouseQuestion : public DocumentRulesTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WarehouseQuestion, AnswersContinueSkipOrStop) {
  const AnswerCase& c = GetParam();
  if (c.button) host_->answers.push_back(c.button);
  doc_.warehouseAnswer = c.given;
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("12", "9", "70", "MW", "MW/4/12/2026")));
  if (c.button) {
    ASSERT_EQ(host_->asked.size(), 1u);
    EXPECT_EQ(host_->asked[0].caption, "KRONVA: Pytanie");
    EXPECT_EQ(host_->asked[0].buttons, "&Kontynuuj|&Pomiń|P&rzerwij");
    EXPECT_EQ(host_->asked[0].text,
              "Dokument MW/4/12/2026 jako docelowy posiada magazyn o symbolu TR,  który jest różny od "
              "bieżącego magazynu (MG)! Czy kontynuować?");
  } else {
    EXPECT_TRUE(host_->asked.empty());
  }
  const Lines documents = lines("SELECT ID_MM, RODZAJ_DOKUMENTU FROM DOKUMENT_MAGAZYNOWY");
  EXPECT_EQ(documents, *c.documents ? Lines{c.documents} : Lines{});
  EXPECT_EQ(lines("SELECT ID_STARE, CASE WHEN ID_NOWE IS NULL THEN 'none' ELSE 'new' END FROM "
                  "DOKUMENT_MAGAZYNOWY_TYM"),
            *c.mapping ? Lines{c.mapping} : Lines{});
  EXPECT_EQ(exchange::stopCode(), c.stopped ? exchange::kStoppedByUser : exchange::kRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WarehouseQuestion,
    ::testing::Values(AnswerCase{"Continue", 1, std::nullopt, "NULL|MP", "12|new", false},
                      AnswerCase{"Skip", 2, std::nullopt, "", "", false},
                      AnswerCase{"Stop", 3, std::nullopt, "", "12|none", true},
                      AnswerCase{"GivenContinue", 0, WarehouseAnswer::Continue, "NULL|MP", "12|new", false},
                      AnswerCase{"GivenSkip", 0, WarehouseAnswer::Skip, "", "", false},
                      AnswerCase{"GivenStop", 0, WarehouseAnswer::Stop, "", "12|none", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DocumentRulesTest, AQuestionNoAnswerWasGivenForStopsAndIsNamed) {
  doc_.askUnanswered = false;
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("12", "9", "70")));
  EXPECT_TRUE(host_->asked.empty());
  EXPECT_EQ(exchange::stopCode(), exchange::kStoppedByUser);
  EXPECT_NE(unanswered_.find("jako docelowy posiada magazyn o symbolu TR"), std::string::npos) << unanswered_;
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"), "0");
}

TEST_F(DocumentRulesTest, AnotherDocumentKindIsRefusedWithTheWarning) {
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("13", "8", "70", "WZ")));
  EXPECT_EQ(host_->warnings, Lines{"Nieprawidłowy typ dokumentu!"});
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"), "0");
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE FROM DOKUMENT_MAGAZYNOWY_TYM"), Lines{"13|NULL"});
}

TEST_F(DocumentRulesTest, AReceiptIsAlsoTakenAsAReceiptOfTheCurrentWarehouse) {
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("14", "brak", "70", "MP", "MP/9/2026")));
  EXPECT_EQ(lines("SELECT ID_MAGAZYNU, ID_MAGAZYNU_DOCELOWEGO, ID_KONTRAHENTA, "
                  "RODZAJ_DOKUMENTU, PRZYCHOD, ROZCHOD FROM DOKUMENT_MAGAZYNOWY"),
            Lines{"1|NULL|5|MP|1|0"});
}

TEST_F(DocumentRulesTest, WithoutAReceiptTypeNoDocumentIsWrittenAndItsMappingGoes) {
  exec("DELETE FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE SYGNATURA='MP'");
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("15", "8", "70")));
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY_TYM"), "0");
  EXPECT_EQ(logLines(), (Lines{"  Blad wstawiania danych do DOKUMENT_MAGAZYNOWY, ID_DOK_MAGAZYNOWEGO=15",
                               "      blad:brak typu dokumentu magazynowego MP w firmie"}));
  EXPECT_EQ(stats_.failed, 1u);
}

TEST_F(DocumentRulesTest, HostileColumnNamesAreLeftOutAndHostileValuesStoredAsTheyAre) {
  Row r = documentRow("16", "8", "70", "MW", kHostile);
  r.names.push_back("UWAGI) VALUES (1); DROP TABLE ARTYKUL; --");
  r.flags += "1";
  r.values.push_back("1");
  r.names.push_back("OPIS");
  r.flags += "1";
  r.values.push_back(kHostile);
  r.values[15] = "' || (SELECT NAZWA FROM ARTYKUL) || '";
  const std::string articles = value("SELECT count(*) FROM ARTYKUL");
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", r));
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), articles);
  EXPECT_EQ(lines("SELECT NUMER, OPIS, UWAGI FROM DOKUMENT_MAGAZYNOWY"),
            Lines{kHostile + "|" + kHostile + "|' || (SELECT NAZWA FROM ARTYKUL) || '"});
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY_TYM"), kHostile);
}

TEST_F(DocumentRulesTest, AnIdentifierThatIsNoNumberWritesNothing) {
  const std::uint64_t before = hash();
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("1 OR 1=1", "8", "70")));
  EXPECT_EQ(hash(), before);
  EXPECT_EQ(stats_.failed, 1u);
}

// Documents are always added: the same file imported again (its mapping
// tables made anew) adds its documents again.
TEST_F(DocumentRulesTest, ASecondImportOfTheSameDocumentAddsItAgain) {
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("11", "8", "70")));
  ASSERT_TRUE(import::createMappingTable(*import::documentMappingTable("DOKUMENT_MAGAZYNOWY")).isOk());
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("11", "8", "70")));
  EXPECT_EQ(
      lines("SELECT NUMER, ID_MAGAZYNU_DOCELOWEGO FROM DOKUMENT_MAGAZYNOWY ORDER BY ID_DOK_MAGAZYNOWEGO"),
      (Lines{"MW/3/12/2026|2", "MW/3/12/2026|2"}));
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY_TYM"), "1");
}

}  // namespace
}  // namespace travex::documents::testing
