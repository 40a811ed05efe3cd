// The position rule on a real database, through the host's JL_ZatwierdzPozycje:
// positions of imported documents land in the document made of their own
// header row with their kind made to agree with it; positions offered to a
// given document are checked for stock and for the document type's rule
// on services, with their exact log and report lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "document_rules_fixture.hpp"

namespace travex::documents::testing {
namespace {

const std::string kHostile = "x'); DROP TABLE ARTYKUL; --";

// The header of a transfer from source warehouse 7 to 8, an issue on the source's side. The import
// makes a receipt of it in the current warehouse, which is why positions of kind "R" have to end
// up as "P".
Row documentRow(const std::string& id) {
  return {{"ID_DOK_MAGAZYNOWEGO", "ID_MAGAZYNU", "ID_MAGAZYNU_DOCELOWEGO", "ID_KONTRAHENTA",
           "RODZAJ_DOKUMENTU", "NUMER", "DATA", "PRZYCHOD", "ROZCHOD"},
          "000001100",
          {id, "7", "8", "70", "MW", "MW/" + id + "/2026", "82000", "0", "1"}};
}

// A position row as the export writes one.
Row positionRow(const std::string& id, const std::string& document, const std::string& article,
                const std::string& quantity, const std::string& kind = "R",
                const std::string& discount = "0") {
  // Names, flags and values are matched by position, 24 of each. Tests below change single entries
  // by index: 7 is ILOSC, 17 the delivery GUID, 18 OPIS, 20 DATA_WAZNOSCI and 21 POLE1. Moving a
  // column means changing those indices too.
  return {{"ID_POZ_DOK_MAG",
           "ID_DOK_MAGAZYNOWEGO",
           "ID_ARTYKULU",
           "JEDNOSTKA",
           "RODZAJ_POZYCJI",
           "RODZAJ_ARTYKULU",
           "PRZELICZNIK",
           "ILOSC",
           "KOD_VAT",
           "CENA_NETTO",
           "CENA_BRUTTO",
           "CENA_NETTO_WAL",
           "CENA_BRUTTO_WAL",
           "RABAT",
           "OPAKOWANIA_WYDANO",
           "OPAKOWANIA_PRZYJETO",
           "NR_PACZKI",
           "GUID_POZ_DOSTAWY_MM",
           "OPIS",
           "NR_SERII",
           "DATA_WAZNOSCI",
           "POLE1",
           "POLE2",
           "POLE10"},
          "000111001000000011110111",
          {id,
           document,
           article,
           "szt",
           kind,
           "Towar",
           "1",
           quantity,
           "23",
           "10.5",
           "12.915",
           "0",
           "0",
           discount,
           "0",
           "0",
           "brak",
           "6f1e2d3c-0000-4000-8000-00000000abcd",
           "opis pozycji",
           "S-1",
           "45000",
           "p1",
           "brak",
           "p10"}};
}

class PositionRules : public DocumentRulesTest {
 protected:
  // Each test starts with header 11 already imported, because a position can only be placed once
  // its document has a translation. The check after the base SetUp is needed since a fatal failure
  // there returns from that function alone.
  void SetUp() override {
    DocumentRulesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", documentRow("11")));
    document_ = value("SELECT ID_NOWE FROM DOKUMENT_MAGAZYNOWY_TYM WHERE ID_STARE=11");
    ASSERT_FALSE(document_.empty());
  }
  // A draft of the current warehouse of the type with that signature.
  std::string givenDocument(const std::string& signature, bool issue) {
    // The document is inserted by selecting its type, so the signature must exist for company 1;
    // otherwise no row is added. The two direction columns follow the flag: "0, 1" for an issue,
    // "1, 0" for a receipt.
    exec(
        "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_FIRMY, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, DATA, PRZYCHOD, "
        "ROZCHOD) SELECT 1, 1, ID_TYPU, SYGNATURA, 82001, " +
        std::string(issue ? "0, 1" : "1, 0") +
        " FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='" + signature + "'");
    // The draft was inserted last, after the receipt from SetUp, so the highest identifier is
    // taken as its own.
    const std::string id = value("SELECT max(ID_DOK_MAGAZYNOWEGO) FROM DOKUMENT_MAGAZYNOWY");
    // From here on the positions go to this document, whichever source document their rows name. A
    // test that wants the imported receipt must not call this method.
    state_.documentMode = 2;
    state_.givenId = std::stod(id);
    return id;
  }
  // The new identifier of the receipt made from header 11, kept as text so that it can be joined
  // into statements and expected lines.
  std::string document_;
};

TEST_F(PositionRules, APositionOfAnImportedTransferLandsInItsReceipt) {
  // The kind "R" and the negative discount are chosen to differ from the defaults: the first has
  // to be turned into "P" to suit the receipt, the second has to come back as -5.00.
  Row r = positionRow("200", "11", "100", "4", "R", "-5");
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", r));
  EXPECT_TRUE(host_->warnings.empty()) << host_->warnings.front();
  // Absent values do not all end up alike: the package number "brak" becomes 0, and the text POLE2
  // becomes an empty text. The delivery GUID is kept because the document is a receipt.
  EXPECT_EQ(
      lines("SELECT ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, RODZAJ_POZYCJI, ILOSC, CENA_NETTO, RABAT, NR_PACZKI, "
            "ID_POZ_DOSTAWY, GUID_POZ_DOSTAWY_MM, OPIS, NR_SERII, DATA_WAZNOSCI, pole1, pole2, pole10 FROM "
            "POZYCJA_DOKUMENTU_MAGAZYNOWEGO"),
      Lines{document_ + "|1|P|4.0000|10.5000|-5.00|0|NULL|6f1e2d3c-0000-4000-8000-00000000abcd|opis "
                        "pozycji|S-1|45000|p1||p10"});
  const std::string position = value("SELECT ID_POZ_DOK_MAG FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO");
  // Old and new identifiers are recorded for the position, its document and its article. Serial
  // codes are later placed through the position's pair.
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE, ID_DOK_MAGAZYNOWEGO_STARE, ID_DOK_MAGAZYNOWEGO_NOWE, "
                  "ID_ARTYKULU_STARE, ID_ARTYKULU_NOWE FROM POZ_DOK_MAG_TYM"),
            Lines{"200|" + position + "|11|" + document_ + "|100|1"});
  // A draft receipt moves no stock until it is approved.
  EXPECT_EQ(value("SELECT STAN FROM ARTYKUL WHERE ID_ARTYKULU=1"), "10.0000");
  // After the position, the state names the document it went to, although no document was given by
  // the test.
  EXPECT_EQ(state_.givenId, std::stod(document_));
  // One insert is the header from SetUp and the other is this position.
  EXPECT_EQ(stats_.inserted, 2u);
}

// The kind passed to the procedure agrees with the document's direction.
struct KindCase {
  const char* what;
  const char* signature;  // empty: the imported receipt
  // Read only when there is a signature; for the imported receipt the value has no effect.
  bool issue;
  // The kind as the file has it, with "brak" for none. The stored kind follows the document's
  // direction in each case, so what the file says never shows through where the two disagree.
  const char* kind;
  const char* stored;
};

class PositionKind : public PositionRules, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PositionKind, AgreesWithTheDocument) {
  const KindCase& c = GetParam();
  // With an empty signature the state from SetUp is left alone and the position goes to the
  // receipt. With one, the same row naming document 11 goes to the given document.
  if (*c.signature) givenDocument(c.signature, c.issue);
  ASSERT_NO_FATAL_FAILURE(
      run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("250", "11", "100", "1", c.kind)));
  EXPECT_EQ(value("SELECT RODZAJ_POZYCJI FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionKind,
                         ::testing::Values(KindCase{"IssueOnAReceipt", "", false, "R", "P"},
                                           KindCase{"ReceiptOnAReceipt", "", false, "P", "P"},
                                           KindCase{"ReceiptOnAnIssue", "RW", true, "P", "R"},
                                           KindCase{"AbsentOnAnIssue", "RW", true, "brak", "R"},
                                           KindCase{"AbsentOnAReceipt", "", false, "brak", "P"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The expiry date by its column-type flag; absent is NULL either way.
struct ExpiryCase {
  const char* what;
  // '0' marks the column as a number and '1' as text. It replaces the flag that positionRow sets,
  // which is '0'.
  char flag;
  const char* value;
  const char* stored;
};

class ExpiryDate : public PositionRules, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiryDate, IsWrittenByItsFlag) {
  Row r = positionRow("200", "11", "100", "1");
  // Index 20 is DATA_WAZNOSCI in both lists; flag and value have to be changed at the same index
  // to describe one column.
  r.flags[20] = GetParam().flag;
  r.values[20] = GetParam().value;
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", r));
  EXPECT_EQ(value("SELECT DATA_WAZNOSCI FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), GetParam().stored);
}

// NotANumber begins with a valid day number and must still give NULL: the value is taken as a
// whole or not at all, so the leading 45000 is not kept.
INSTANTIATE_TEST_SUITE_P(Cases, ExpiryDate,
                         ::testing::Values(ExpiryCase{"DayNumber", '0', "45000", "45000"},
                                           ExpiryCase{"AbsentNumber", '0', "brak", "NULL"},
                                           ExpiryCase{"AbsentText", '1', "brak", "NULL"},
                                           ExpiryCase{"NotANumber", '0', "45000 OR 1=1", "NULL"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PositionRules, HostileValuesAreStoredAsTheyAre) {
  Row r = positionRow("200", "11", "100", "1");
  r.values[18] = kHostile;  // OPIS
  r.values[21] = "p1'||'";  // POLE1
  // ILOSC is flagged as a number, so unlike the two texts above this value cannot be stored as it
  // stands.
  r.values[7] = "1); DROP TABLE ARTYKUL; --";
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", r));
  // The three articles of the fixture must still be there, which shows that neither the texts nor
  // the quantity ran as statements.
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), "3");
  // A quantity that is no number counts as 0.
  EXPECT_EQ(lines("SELECT OPIS, pole1, ILOSC FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"),
            Lines{kHostile + "|p1'||'|0.0000"});
}

// Both rows name the imported document 11, so the article is the only reference that can stop
// them. Each leaves its own pair of log lines and counts as failed.
TEST_F(PositionRules, APositionWhoseArticleDidNotArriveIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("201", "11", "104", "1")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("202", "11", "105", "1")));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "0");
  EXPECT_EQ(logLines(),
            (Lines{"  Blad wstawiania danych do POZYCJA_DOKUMENTU_MAGAZYNOWEGO, ID_POZ_DOK_MAG=201",
                   "      blad:brak odpowiednika artykulu ID_ARTYKULU=104",
                   "  Blad wstawiania danych do POZYCJA_DOKUMENTU_MAGAZYNOWEGO, ID_POZ_DOK_MAG=202",
                   "      blad:brak odpowiednika artykulu ID_ARTYKULU=105"}));
  EXPECT_EQ(stats_.failed, 2u);
}

TEST_F(PositionRules, APositionOfASkippedDocumentFindsNoDocument) {
  // Only header 11 was imported, so source document 12 has no translation. The log gets a single
  // line that says the record was left out, not the pair of lines used for a missing article.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("203", "12", "100", "1")));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "0");
  EXPECT_EQ(logLines(), Lines{"  Pominieto rekord POZYCJA_DOKUMENTU_MAGAZYNOWEGO, ID_POZ_DOK_MAG=203: brak "
                              "dokumentu ID_DOK_MAGAZYNOWEGO=12"});
}

TEST_F(PositionRules, AProcedureRefusalIsShownAndNothingIsRecorded) {
  // An article of another warehouse: the procedure refuses it.
  exec("UPDATE ARTYKUL SET ID_MAGAZYNU=2 WHERE ID_ARTYKULU=3");
  // The mapping still translates 102 to article 3, so the rule lets the position through and the
  // procedure is the one to refuse it. The host shows this as a warning, while a refused order
  // position is shown as a fatal error.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("204", "11", "102", "1")));
  ASSERT_EQ(host_->warnings.size(), 1u);
  EXPECT_NE(host_->warnings[0].find("nie należy do magazynu"), std::string::npos) << host_->warnings[0];
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "0");
  // The mapping row exists but has no new identifier, so the refused position cannot be mistaken
  // for a written one.
  EXPECT_EQ(value("SELECT ID_NOWE FROM POZ_DOK_MAG_TYM WHERE ID_STARE=204"), "NULL");
}

// Positions offered to a given issue document: the first takes 6 of the 10
// in stock (reserved by the draft), the second of the same article finds 4
// and is refused; the kind "P" is passed as "R".
TEST_F(PositionRules, TheSecondPositionOfAnArticleIsRefusedOnceTheFirstUsedTheStock) {
  const std::string given = givenDocument("WZ", true);
  // Source document 90 was never imported. That does not matter here, because the given document
  // takes the position.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("210", "90", "100", "6", "P")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("211", "90", "100", "6", "P")));
  EXPECT_EQ(lines("SELECT ID_DOK_MAGAZYNOWEGO, RODZAJ_POZYCJI, ILOSC FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"),
            Lines{given + "|R|6.0000"});
  // The missing amount is what the second position lacks after the first: 10 in stock less 6
  // reserved leaves 4, and 6 wanted less 4 makes 2.
  EXPECT_EQ(
      logLines(),
      (Lines{"   Z powodu braku wystarczajacej ilosci artykulu na magazynie nie zostala wstawiona:",
             "      pozycja dokumentu o id_pozycji 211, artykul Młotek ciesiels, indeks_katalogowy MLT-1 "
             "brakująca ilość 2"}));
  EXPECT_EQ(doc_.importReport,
            "Nie wstawiono pozycji dokumentu z artykułem Młotek ciesiels, o indeksie MLT-1 z powodu braku "
            "wystarczającej ilości w magazynie, brakująca ilość 2\r\n");
  EXPECT_EQ(value("SELECT ID_NOWE FROM POZ_DOK_MAG_TYM WHERE ID_STARE=211"), "NULL");
  // A refusal must not lose the given document, or the positions that follow would have no target.
  EXPECT_EQ(state_.givenId, std::stod(given));
}

// The service rule of the given document's type.
struct ServiceCase {
  const char* what;
  const char* signature;
  bool issue;
  const char* article;
  // When true, the log and report fields are empty, and the test expects an empty log and an empty
  // report.
  bool added;
  // An empty first line stands for an empty log, and the second line is then not looked at.
  const char* log1;
  const char* log2;
  const char* report;
};

class ServiceCheck : public PositionRules, public ::testing::WithParamInterface<ServiceCase> {};

// Article 101 is a service and 102 is goods. Each case offers one unit with kind "P", on issues as
// well, so that the outcome depends on the document's type and the article.
TEST_P(ServiceCheck, RefusesWhatTheTypeDoesNotTake) {
  const ServiceCase& c = GetParam();
  givenDocument(c.signature, c.issue);
  ASSERT_NO_FATAL_FAILURE(
      run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("220", "90", c.article, "1", "P")));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), c.added ? "1" : "0");
  EXPECT_EQ(logLines(), *c.log1 ? (Lines{c.log1, c.log2}) : Lines{});
  // The line ending belongs to the report and not to the case, so it is added only when a line is
  // expected. The texts are compared exactly, including the space before the line ending.
  EXPECT_EQ(doc_.importReport, *c.report ? std::string(c.report) + "\r\n" : std::string());
}

// The rule is tried in both directions: services are refused by an issue and by a receipt, goods
// by SU and by ZU. The last two cases show the matching pairs being accepted without a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceCheck,
    ::testing::Values(
        ServiceCase{
            "ServiceOnAnIssue", "RW", true, "101", false,
            " Pozycje z uslugami nie moga byc dodawane do dokumentow roznych od SU/ZU. Nie zostala "
            "wstawiona:",
            "      pozycja dokumentu o id_pozycji 220, usługa Montaż regałów, indeks_katalogowy USL-1",
            "Nie wstawiono pozycji dokumentu z usługą Montaż regałów, o indeksie USL-1 ponieważ pozycje z "
            "usługami mogą być dodawane wyłącznie do dokumentów typu SU/ZU. "},
        ServiceCase{
            "ServiceOnAReceipt", "PZ", false, "101", false,
            " Pozycje z uslugami nie moga byc dodawane do dokumentow roznych od SU/ZU. Nie zostala "
            "wstawiona:",
            "      pozycja dokumentu o id_pozycji 220, usługa Montaż regałów, indeks_katalogowy USL-1",
            "Nie wstawiono pozycji dokumentu z usługą Montaż regałów, o indeksie USL-1 ponieważ pozycje z "
            "usługami mogą być dodawane wyłącznie do dokumentów typu SU/ZU. "},
        ServiceCase{
            "GoodsOnSU", "SU", true, "102", false,
            " Dokumenty typu SU/ZU moga zawierac wylacznie pozycje zawierajace uslugi. Nie została "
            "wstawiona:",
            "      pozycja dokumentu o id_pozycji 220, artykul Wkręt, indeks_katalogowy WKR-1",
            "Nie wstawiono pozycji dokumentu z artykułem Wkręt, o indeksie WKR-1 ponieważ dokumenty typu "
            "SU/ZU mogą zawierać wyłącznie usługi. "},
        ServiceCase{
            "GoodsOnZU", "ZU", false, "102", false,
            " Dokumenty typu SU/ZU moga zawierac wylacznie pozycje zawierajace uslugi. Nie została "
            "wstawiona:",
            "      pozycja dokumentu o id_pozycji 220, artykul Wkręt, indeks_katalogowy WKR-1",
            "Nie wstawiono pozycji dokumentu z artykułem Wkręt, o indeksie WKR-1 ponieważ dokumenty typu "
            "SU/ZU mogą zawierać wyłącznie usługi. "},
        ServiceCase{"ServiceOnSU", "SU", true, "101", true, "", "", ""},
        ServiceCase{"GoodsOnAReceipt", "PZ", false, "102", true, "", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// A position offered to a transfer takes its delivery from the receipt of
// the same delivery GUID and article that still holds the quantity; the
// GUID itself is kept only on receipts.
TEST_F(PositionRules, APositionOfATransferFindsItsDelivery) {
  const std::string guid = "6f1e2d3c-0000-4000-8000-00000000abcd";
  // Two receipt positions share the GUID and the article and differ in quantity, 2 in position 70
  // and 5 in position 71. The transfer asks for 4, so the first match by GUID alone would be the
  // wrong one, and only 71 can serve.
  exec(
      "INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO (ID_POZ_DOK_MAG, ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, "
      "RODZAJ_POZYCJI, ILOSC, GUID_POZ_DOSTAWY_MM) VALUES (70, " +
      document_ + ", 1, 'P', 2, '" + guid + "'), (71, " + document_ + ", 1, 'P', 5, '" + guid + "')");
  const std::string given = givenDocument("MW", true);
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("240", "90", "100", "4")));
  Row other = positionRow("241", "90", "100", "1");
  // Index 17 is the delivery GUID. Without it no delivery is looked up, even though the article
  // and a sufficient quantity are there.
  other.values[17] = "brak";
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", other));
  EXPECT_EQ(lines("SELECT ID_POZ_DOSTAWY, GUID_POZ_DOSTAWY_MM FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE "
                  "ID_DOK_MAGAZYNOWEGO=" +
                  given + " ORDER BY ID_POZ_DOK_MAG"),
            (Lines{"71|NULL", "NULL|NULL"}));
}

// On an issue both checks apply, each with its lines.
TEST_F(PositionRules, AServiceWithoutStockOnAnIssueIsRefusedForBothReasons) {
  givenDocument("MW", true);
  // None of the service is in stock, so the missing amount in the log is the whole quantity, 1.5.
  // The stock lines come first and the service lines after them, which means that the first
  // refusal does not end the checks.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow("230", "90", "101", "1.5", "R")));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "0");
  EXPECT_EQ(
      logLines(),
      (Lines{"   Z powodu braku wystarczajacej ilosci artykulu na magazynie nie zostala wstawiona:",
             "      pozycja dokumentu o id_pozycji 230, artykul Montaż regałów, indeks_katalogowy USL-1 "
             "brakująca ilość 1.5",
             " Pozycje z uslugami nie moga byc dodawane do dokumentow roznych od SU/ZU. Nie zostala "
             "wstawiona:",
             "      pozycja dokumentu o id_pozycji 230, usługa Montaż regałów, indeks_katalogowy USL-1"}));
  // Each reason ends its report line with one line feed, so two of them mean two reasons for a
  // single position.
  EXPECT_EQ(std::count(doc_.importReport.begin(), doc_.importReport.end(), '\n'), 2);
}

// Twenty refused services give far more text than the report may hold, as the service line alone
// is over 150 characters long. Lines that no longer fit are left out whole, and the positions are
// refused all the same.
TEST_F(PositionRules, TheReportKeepsWholeLinesUpToItsSize) {
  givenDocument("WZ", true);
  for (int i = 0; i < 20; ++i) {
    ASSERT_NO_FATAL_FAILURE(
        run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", positionRow(std::to_string(300 + i), "90", "101", "1", "P")));
  }
  EXPECT_LE(doc_.importReport.size(), 1500u);
  // The lower bound catches a report that stops too early: with lines of this length, a report
  // filled as far as it goes ends above 1200.
  EXPECT_GT(doc_.importReport.size(), 1200u);
  // A line cut at the limit would not end with its line ending, so this shows that the last line
  // kept is complete.
  EXPECT_EQ(doc_.importReport.substr(doc_.importReport.size() - 2), "\r\n");
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "0");
}

}  // namespace
}  // namespace travex::documents::testing
