// The order, order-position and serial-code rules on a real database:
// orders are added to the current company and warehouse with their
// contractor translated, positions through RM_DodajPozycjeZamowienia with
// discounts and mark-ups kept, serial codes on the positions they belong to,
// and the rows that depend on a row that did not arrive are not written.
#include <gtest/gtest.h>

#include "document_rules_fixture.hpp"

namespace travex::documents::testing {
namespace {

// Pasted unescaped into a statement, this text would end the quoted literal and the value list
// around it. The tests pass it as a customer number and as a serial code, and expect the same
// characters back.
const std::string kHostile = "x'); DROP TABLE ARTYKUL; --";

// Builds an order as the source wrote it, with the source's own company 3 and warehouse 8. The
// fixture's mapping translates contractor 70 to 5 and has no translation for 71, so the contractor
// argument decides whether the order can be written.
Row orderRow(const std::string& id, const std::string& contractor,
             const std::string& customerNumber = "K-1") {
  // Names, flags and values are matched by position, 17 of each here. A flag of '1' marks a text
  // column: NUMER at index 5, NR_ZAMOWIENIA_KLIENTA at 9 and OPIS at 12. A column added to one
  // list needs its entry at the same place in the other two.
  return {{"ID_ZAMOWIENIA", "ID_FIRMY", "ID_MAGAZYNU", "ID_KONTRAHENTA", "ID_TYPU", "NUMER", "RODZAJ", "DATA",
           "DATA_REALIZACJI", "NR_ZAMOWIENIA_KLIENTA", "RABAT", "ZATWIERDZONE", "OPIS", "FLAGA_STANU",
           "ID_PLATNIKA", "ID_ODBIORCY", "ID_PRACOWNIKA"},
          "00000100010010000",
          {id, "3", "8", contractor, "77", "ZO/5/2026", "1", "82000", "82010", customerNumber, "-2.5", "1",
           "opis zamówienia", "1", "70", "71", "9"}};
}

// The order and article are identifiers of the source, which the rule has to translate. "brak" is
// how a row says that a value is absent; it is the default for the mode, and OPIS carries it in
// each row built here.
Row orderPositionRow(const std::string& id, const std::string& order, const std::string& article,
                     const std::string& markup, const std::string& mode = "brak") {
  return {{"ID_POZYCJI_ZAMOWIENIA", "ID_ZAMOWIENIA", "ID_ARTYKULU", "JEDNOSTKA", "KOD_VAT", "ZAMOWIONO",
           "ZREALIZOWANO", "CENA_NETTO", "CENA_BRUTTO", "CENA_NETTO_WAL", "CENA_BRUTTO_WAL", "PRZELICZNIK",
           "NARZUT", "OPIS", "TRYBREJESTRACJI"},
          "000110000000010",
          {id, order, article, "szt", "23", "3", "1", "20", "24.6", "0", "0", "1", markup, "brak", mode}};
}

// Both references are in the row, and the caller passes "brak" for the one that does not apply, so
// a code belongs either to a document position or to an order position.
Row serialRow(const std::string& id, const std::string& code, const std::string& documentPosition,
              const std::string& orderPosition) {
  return {{"ID_KODU", "KOD_EGZEMPLARZA", "ID_POZYCJI_DOK_MAG", "ID_POZYCJI_ZAMOWIENIA"},
          "0100",
          {id, code, documentPosition, orderPosition}};
}

class OrderRules : public DocumentRulesTest {
 protected:
  // A fatal failure in the base SetUp returns only from that function, so it has to be tested for
  // here before the state is touched. Order mode 1 adds the orders of the file; the test of a
  // given order switches to mode 2 itself.
  void SetUp() override {
    DocumentRulesTest::SetUp();
    if (HasFatalFailure()) return;
    state_.documentMode = 0;
    state_.orderMode = 1;
  }
};

TEST_F(OrderRules, AnOrderIsAddedToTheCurrentCompanyAndWarehouse) {
  // An order that is already there makes the new identifier recognisable: the imported order has
  // to become 41, and its source identifier 300 must not appear in ZAMOWIENIE.
  exec("INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER) VALUES (40, 1, 1, 'ZO/1/2026')");
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70", kHostile)));
  // NUMER is expected to be the new identifier, 41, and not the source's ZO/5/2026, and
  // FLAGA_STANU goes from 1 in the row to 0, so the order arrives as one still to be approved. The
  // discount keeps its sign, -2.5 becoming -2.50.
  EXPECT_EQ(lines("SELECT ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, NUMER, RODZAJ, DATA, "
                  "DATA_REALIZACJI, NR_ZAMOWIENIA_KLIENTA, RABAT, FLAGA_STANU, OPIS FROM ZAMOWIENIE WHERE "
                  "ID_ZAMOWIENIA>40"),
            Lines{"41|1|1|5|41|1|82000|82010|" + kHostile + "|-2.50|0|opis zamówienia"});
  // The payer arrived, the recipient did not; the source's type and
  // employee mean nothing here.
  EXPECT_EQ(
      lines("SELECT ID_PLATNIKA, ID_ODBIORCY, ID_TYPU, ID_PRACOWNIKA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=41"),
      Lines{"5|NULL|NULL|NULL"});
  // The mapping keeps both sides of each translation: order 300 to 41, warehouse 8 to 1,
  // contractor 70 to 5. It is also where the source's order number survives.
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE, ID_MAGAZYNU_STARE, ID_MAGAZYNU_NOWE, ID_KONTRAHENTA_STARE, "
                  "ID_KONTRAHENTA_NOWE, NUMER FROM ZAMOWIENIE_TYM"),
            Lines{"300|41|8|1|70|5|ZO/5/2026"});
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), "3");
}

// What the order rules leave is what the host's approval takes: the order
// numbered by its type, its positions counted as ordered from customers.
TEST_F(OrderRules, TheImportedOrderIsApprovedByTheHost) {
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("400", "300", "100", "-5")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("401", "300", "102", "3")));
  // Only one order has been imported in this test, so the mapping table has a single row and the
  // query needs no condition.
  const std::string order = value("SELECT ID_NOWE FROM ZAMOWIENIE_TYM");
  const std::string type =
      value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='ZO'");
  // The order's identifier is passed twice, as the key and, quoted, as the number it has carried
  // since the import. Approval replaces that number with one of the type's own series.
  ASSERT_NO_FATAL_FAILURE(
      exec("call RM_ZatwierdzZamowienie(" + order + ", 5, " + type + ", '" + order +
           "', '', 2, 1, 0, 0, 0, 5, 82000, 82010, 0, 0, 0, 'K-1', 1, 0, 1, 1, 'PLN', 0, 1, 0, "
           "2.5, 2, 'opis zamówienia')"));
  // Both positions order 3, of source articles 100 and 102, which are articles 1 and 3 here. Each
  // article is therefore expected at 3.0000, with the ZREALIZOWANO of 1 in the rows not deducted.
  EXPECT_EQ(lines("SELECT NUMER, ID_TYPU, FLAGA_STANU FROM ZAMOWIENIE"), Lines{"ZO/1/2025|" + type + "|1"});
  EXPECT_EQ(lines("SELECT ID_ARTYKULU, DO_ODBIORCOW FROM ARTYKUL WHERE DO_ODBIORCOW<>0 ORDER BY 1"),
            (Lines{"1|3.0000", "3|3.0000"}));
}

TEST_F(OrderRules, UnderTheInternetFormatTheWarehouseIsNotRecorded) {
  state_.internetOrderFormat = true;
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  // Only the mapping row loses the warehouse. The order itself is still placed in the current
  // warehouse, which the next check confirms.
  EXPECT_EQ(lines("SELECT ID_STARE, ID_MAGAZYNU_STARE FROM ZAMOWIENIE_TYM"), Lines{"300|NULL"});
  EXPECT_EQ(value("SELECT ID_MAGAZYNU FROM ZAMOWIENIE"), "1");
}

TEST_F(OrderRules, AnOrderWhoseContractorDidNotArriveIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("301", "71")));
  EXPECT_EQ(value("SELECT count(*) FROM ZAMOWIENIE"), "0");
  // The mapping row stays, with an empty ID_NOWE. That records that the file carried order 301
  // although nothing was written for it.
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE FROM ZAMOWIENIE_TYM"), Lines{"301|NULL"});
  EXPECT_EQ(logLines(), (Lines{"  Blad wstawiania danych do ZAMOWIENIE, ID_ZAMOWIENIA=301",
                               "      blad:brak odpowiednika kontrahenta ID_KONTRAHENTA=71"}));
  // Its positions find no order.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("400", "301", "100", "3")));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_ZAMOWIENIA"), "0");
}

// Orders are always added: the same order imported again is a second order.
TEST_F(OrderRules, ASecondImportOfTheSameOrderAddsItAgain) {
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  // Creating the mapping table again stands for the start of another import. ZAMOWIENIE keeps the
  // first order, so the same source order 300 becomes order 2 with number 2, beside order 1 with
  // number 1.
  ASSERT_TRUE(import::createMappingTable(*import::documentMappingTable("ZAMOWIENIE")).isOk());
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  EXPECT_EQ(lines("SELECT ID_ZAMOWIENIA, NUMER, ID_KONTRAHENTA FROM ZAMOWIENIE ORDER BY 1"),
            (Lines{"1|1|5", "2|2|5"}));
}

// A discount (negative NARZUT) and a mark-up, and what the procedure is
// told of each: both come back as they were.
struct MarkupCase {
  const char* what;
  const char* markup;
  // Text as it stands in the row. Both "brak" and "300", which does not fit in a byte, are
  // expected to be stored as 0, while "1" is kept.
  const char* mode;
  const char* stored;  // NARZUT|TRYBREJESTRACJI
};

class OrderPositionMarkup : public OrderRules, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(OrderPositionMarkup, RoundTrips) {
  // The order has to go in first, because the position finds its new order through the mapping row
  // this import leaves.
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  ASSERT_NO_FATAL_FAILURE(
      run("POZYCJA_ZAMOWIENIA", orderPositionRow("400", "300", "100", GetParam().markup, GetParam().mode)));
  // The line ends with an empty field: an OPIS of "brak" is stored as an empty text, neither as
  // the word nor as NULL, which would show as "NULL".
  EXPECT_EQ(lines("SELECT ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, ZAMOWIONO, CENA_NETTO, NARZUT, "
                  "TRYBREJESTRACJI, OPIS FROM POZYCJA_ZAMOWIENIA"),
            Lines{std::string("1|1|1|3.0000|20.0000|") + GetParam().stored + "|"});
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE, ID_ZAMOWIENIA_NOWE, ID_ARTYKULU_NOWE FROM POZ_ZAM_TYM"),
            Lines{"400|1|1|1"});
  // A refusal by the procedure is reported to the host as a fatal error, so an empty list shows
  // that the position was accepted and not merely written.
  EXPECT_TRUE(host_->fatalErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderPositionMarkup,
                         ::testing::Values(MarkupCase{"DiscountMinus5", "-5", "brak", "-5.00|0"},
                                           MarkupCase{"MarkupPlus3", "3", "1", "3.00|1"},
                                           MarkupCase{"Absent", "brak", "brak", "0.00|0"},
                                           MarkupCase{"ModeNotAByte", "-0.5", "300", "-0.50|0"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(OrderRules, APositionTheProcedureRefusesIsShownAndNotRecorded) {
  // Article 105 does translate, but to 999, which is not in ARTYKUL. The rule's own check on the
  // article therefore passes, and the refusal comes from the procedure, whose message names 999.
  exec("INSERT INTO ARTYKUL_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (105, 999, 'Usunięty')");
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("401", "300", "105", "0")));
  ASSERT_EQ(host_->fatalErrors.size(), 1u);
  EXPECT_NE(host_->fatalErrors[0].find("999"), std::string::npos) << host_->fatalErrors[0];
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_ZAMOWIENIA"), "0");
  // The mapping row is left without a new identifier, so serial codes of position 401 would find
  // nothing to attach to.
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE FROM POZ_ZAM_TYM"), Lines{"401|NULL"});
  // The next position takes the identifier the refused one did not use.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("402", "300", "100", "0")));
  EXPECT_EQ(lines("SELECT ID_STARE, ID_NOWE FROM POZ_ZAM_TYM WHERE ID_NOWE IS NOT NULL"), Lines{"402|1"});
}

TEST_F(OrderRules, APositionWhoseArticleDidNotArriveIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  // Article 104 has no translation, so the position is stopped before the procedure is called and
  // the reason goes to the log, unlike a refusal by the procedure, which is shown by the host.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("403", "300", "104", "0")));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_ZAMOWIENIA"), "0");
  EXPECT_EQ(logLines(), (Lines{"  Blad wstawiania danych do POZYCJA_ZAMOWIENIA, ID_POZYCJI_ZAMOWIENIA=403",
                               "      blad:brak odpowiednika artykulu ID_ARTYKULU=104"}));
}

TEST_F(OrderRules, PositionsIntoAGivenOrderGoThere) {
  exec("INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER) VALUES (40, 1, 1, 'ZO/1/2026')");
  state_.orderMode = 2;
  // In mode 2 the target is this identifier. The rows name source order 999, which was never
  // imported, and still land in order 40.
  state_.givenId = 40;
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("404", "999", "100", "-5")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("405", "999", "102", "3")));
  EXPECT_EQ(lines("SELECT ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, NARZUT FROM POZYCJA_ZAMOWIENIA "
                  "ORDER BY 1"),
            (Lines{"1|40|1|-5.00", "2|40|3|3.00"}));
  // The given order has to outlast each position, since the second one is sent to the same place
  // by the same value.
  EXPECT_EQ(state_.givenId, 40);
}

// Serial codes go to the positions they came with, of orders or of
// documents; one of a position that was not written is not written either.
TEST_F(OrderRules, SerialCodesOfOrderPositionsGoToTheirPositions) {
  ASSERT_NO_FATAL_FAILURE(run("ZAMOWIENIE", orderRow("300", "70")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("400", "300", "100", "0")));
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("401", "300", "102", "0")));
  // Position 402 refers to article 104 and is not written. It is here so that code 503 has a
  // position that the file carried but that has no new identifier.
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_ZAMOWIENIA", orderPositionRow("402", "300", "104", "0")));
  // The codes come in a different order from their positions, 401 before 400, so a rule that
  // matched them by sequence or by the latest position would put them on the wrong article.
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("500", "SN-401-a", "brak", "401")));
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("501", "SN-400-a", "brak", "400")));
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("502", kHostile, "brak", "401")));
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("503", "SN-402-a", "brak", "402")));
  EXPECT_EQ(
      lines("SELECT P.ID_ARTYKULU, K.KOD_EGZEMPLARZA, K.ID_POZYCJI_DOK_MAG FROM KOD_EGZEMPLARZA K JOIN "
            "POZYCJA_ZAMOWIENIA P ON P.ID_POZYCJI_ZAMOWIENIA=K.ID_POZYCJI_ZAMOWIENIA ORDER BY K.ID_KODU"),
      (Lines{"3|SN-401-a|NULL", "1|SN-400-a|NULL", "3|" + kHostile + "|NULL"}));
  EXPECT_EQ(value("SELECT count(*) FROM KOD_EGZEMPLARZA"), "3");
  // All four codes are in the mapping, including 503, which was refused. The mapping records what
  // the file carried, and KOD_EGZEMPLARZA holds what was written.
  EXPECT_EQ(lines("SELECT ID_STARE, ID_POZ_ZAM_STARE, ID_POZ_DOK_STARE FROM KOD_EGZEMPLARZA_TYM ORDER BY 1"),
            (Lines{"500|401|NULL", "501|400|NULL", "502|401|NULL", "503|402|NULL"}));
  const Lines log = logLines();
  // The log already holds the lines about position 402, so only its last two lines are compared.
  // This check has to stop the test when there are fewer, because the iterator arithmetic below
  // needs two.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(Lines(log.end() - 2, log.end()),
            (Lines{"  Blad wstawiania danych do KOD_EGZEMPLARZA, ID_KODU=503",
                   "      blad:brak odpowiednika pozycji ID_POZYCJI_ZAMOWIENIA=402"}));
}

TEST_F(DocumentRulesTest, SerialCodesOfDocumentPositionsGoToTheirPositions) {
  ASSERT_NO_FATAL_FAILURE(run("DOKUMENT_MAGAZYNOWY", Row{{"ID_DOK_MAGAZYNOWEGO", "ID_MAGAZYNU",
                                                          "ID_MAGAZYNU_DOCELOWEGO", "RODZAJ_DOKUMENTU"},
                                                         "0001",
                                                         {"11", "7", "8", "MW"}}));
  // The position names source document 11, the header imported just above, and is kept as a
  // template for the second row.
  const Row position{{"ID_POZ_DOK_MAG", "ID_DOK_MAGAZYNOWEGO", "ID_ARTYKULU", "RODZAJ_POZYCJI", "ILOSC"},
                     "00010",
                     {"200", "11", "100", "R", "2"}};
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", position));
  Row second = position;
  // Only the values are replaced, so they must follow the column order of the template: 201 is the
  // position, 11 its document, 102 the article.
  second.values = {"201", "11", "102", "R", "1"};
  ASSERT_NO_FATAL_FAILURE(run("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", second));
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("500", "SN-201", "201", "brak")));
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("501", "SN-200", "200", "brak")));
  // No position 299 was imported, so this code is not written, yet its mapping row below still
  // names 299.
  ASSERT_NO_FATAL_FAILURE(run("KOD_EGZEMPLARZA", serialRow("502", "SN-299", "299", "brak")));
  EXPECT_EQ(
      lines("SELECT P.ID_ARTYKULU, K.KOD_EGZEMPLARZA, K.ID_POZYCJI_ZAMOWIENIA FROM KOD_EGZEMPLARZA K JOIN "
            "POZYCJA_DOKUMENTU_MAGAZYNOWEGO P ON P.ID_POZ_DOK_MAG=K.ID_POZYCJI_DOK_MAG ORDER BY K.ID_KODU"),
      (Lines{"3|SN-201|NULL", "1|SN-200|NULL"}));
  EXPECT_EQ(value("SELECT count(*) FROM KOD_EGZEMPLARZA"), "2");
  EXPECT_EQ(lines("SELECT ID_STARE, ID_POZ_DOK_STARE FROM KOD_EGZEMPLARZA_TYM ORDER BY 1"),
            (Lines{"500|201", "501|200", "502|299"}));
}

}  // namespace
}  // namespace travex::documents::testing
