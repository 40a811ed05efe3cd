// The XML import's host procedures on a copy of the demo database: the
// staging tables of each connection, the contractor found by its ILN, and
// the processing of staged invoices and orders into the host's documents
// with the log of what could not be matched.
#include "tests/host/db/xml_fixture.hpp"

namespace travex::host::db::testing {
namespace {

// Adds what the staging tests need to work with a second gateway: connect() opens one on the same
// database file, and on() and failure() take the gateway as an argument, where call() is bound to
// gateway_. Staged rows belong to one connection, so the gateway on which a statement runs decides
// which rows it sees.
class XmlImportProcedures : public XmlDataTest {
 protected:
  // Opens a further gateway on this test's copy of the file and registers the host procedures on
  // it, as registration is done per gateway. A fatal ASSERT cannot stand in a function that
  // returns a value, so a failed open gives a null pointer, and callers must assert the result
  // before they use it.
  std::unique_ptr<SqliteGateway> connect() {
    auto g = SqliteGateway::open(dir_.file("demo.db"));
    EXPECT_TRUE(g.isOk()) << g.status().message();
    if (!g) return nullptr;
    registerHostObjects(**g);
    return std::move(*g);
  }
  // Every row of a T-SQL text on another connection, as call() gives them.
  static Table on(SqliteGateway& g, const std::string& tsql) {
    Table out;
    auto cursor = g.query(tsql);
    // A refused statement becomes one row with one cell, so a comparison with an expected table
    // fails with the server's message in view. A refused call therefore has one row too, just as
    // an answer that names one document; the text of the cell tells them apart.
    if (!cursor) return {{"error: " + cursor.status().message()}};
    SqlRow row;
    while ((*cursor)->next(row)) {
      auto& line = out.emplace_back();
      // SQL NULL is written as the text "NULL" here, while rows() in the base class gives "" for
      // it. Expected tables have to follow the helper they are compared with.
      for (const SqlValue& v : row) line.push_back(v ? *v : "NULL");
    }
    return out;
  }
  // Returns the message of a failed statement and "<ok>" for success. The marker keeps success
  // apart from an error with an empty message, and lets one helper serve both for exact comparison
  // and for a search in the message.
  static std::string failure(SqliteGateway& g, const std::string& tsql) {
    const Status s = g.execute(tsql);
    return s ? std::string("<ok>") : s.message();
  }
};

// Interleaves two connections on one file. gateway_ prepares its tables with the invoice procedure
// and the other connection with the order procedure, yet the loop then fills invoice, line, log
// and order tables on both: either procedure makes the whole set.
TEST_F(XmlImportProcedures, EachConnectionStagesIntoItsOwnTablesUntilItsNextGenerate) {
  auto other = connect();
  ASSERT_TRUE(other);
  // Before the first call the connection has no staging tables at all.
  EXPECT_NE(failure(*other, "SELECT * FROM XML_FAKTURA"), "<ok>");
  // The procedure is called here with empty parentheses and the next one with none at all; both
  // forms must pass.
  EXPECT_EQ(failure(*gateway_, "CALL AL_XMLGenerujStrukturyFaktury()"), "<ok>");
  EXPECT_EQ(failure(*other, "CALL AL_XMLGenerujStrukturyZamowienia"), "<ok>");

  struct Staged {
    SqliteGateway* g;
    const char* number;
  };
  // The two rounds differ only in the number, FV/1/A or FV/1/B, and the number is also put in the
  // line's description, the log and the order. A row that showed up on the wrong connection would
  // therefore be recognised in whichever table is read.
  for (const Staged& s : {Staged{gateway_.get(), "FV/1/A"}, Staged{other.get(), "FV/1/B"}}) {
    const std::string n = s.number;
    EXPECT_EQ(failure(*s.g, "INSERT INTO XML_FAKTURA (ID_KONTRAHENTA, NUMER) VALUES (1, '" + n + "')"),
              "<ok>");
    // The doubled apostrophes must arrive as single ones. Quantity 1.5 and price 0.125 have fewer
    // places than the columns keep, and NR_NAGLOWKA is left out on purpose, since the table has to
    // fill it.
    EXPECT_EQ(failure(*s.g,
                      "INSERT INTO XML_POZYCJA_FAKTURY (EAN, OPIS, ILOSC, CENA_NETTO, WARTOSC_NETTO) VALUES "
                      "('5900000000017', 'Kawa ''Mocna'' " +
                          n + "', 1.5, 0.125, 150000.00)"),
              "<ok>");
    EXPECT_EQ(failure(*s.g, "INSERT INTO XML_LOG_IMPORTU (EAN, NAZWA, OPIS) VALUES ('1', '" + n + "', 'x')"),
              "<ok>");
    EXPECT_EQ(
        failure(*s.g, "INSERT INTO XML_ZAMOWIENIE (NR_ZAMOWIENIA_KLIENTA, KOD_FUNKCJI, WALUTA) VALUES ('" +
                          n + "', 'O', 'EUR')"),
        "<ok>");
  }
  // Each sees its own rows, values as stored (four places, 150,000.00 fits).
  EXPECT_EQ(call("SELECT NUMER, PRZETWORZONY FROM XML_FAKTURA"), (Table{{"FV/1/A", "0"}}));
  EXPECT_EQ(on(*other, "SELECT NUMER FROM XML_FAKTURA"), (Table{{"FV/1/B"}}));
  // Quantity and price come back with four places, 1.5 as 1.5000 and 0.125 as 0.1250, the net
  // amount with two. NR_NAGLOWKA reads 1 though the insert did not name it: the line is tied to
  // the header staged before it.
  EXPECT_EQ(call("SELECT OPIS, ILOSC, CENA_NETTO, WARTOSC_NETTO, NR_NAGLOWKA FROM XML_POZYCJA_FAKTURY"),
            (Table{{"Kawa 'Mocna' FV/1/A", "1.5000", "0.1250", "150000.00", "1"}}));
  EXPECT_EQ(on(*other, "SELECT NAZWA FROM XML_LOG_IMPORTU"), (Table{{"FV/1/B"}}));
  EXPECT_EQ(call("SELECT NR_ZAMOWIENIA_KLIENTA, KOD_FUNKCJI, WALUTA, PRZETWORZONY FROM XML_ZAMOWIENIE"),
            (Table{{"FV/1/A", "O", "EUR", "0"}}));

  // The dialect layer knows their columns and widths.
  struct Refused {
    const char* statement;
    const char* message;
  };
  // Each statement breaks one rule of the staging columns, and the fragment beside it is the part
  // of the message that must appear. The limits are tight: a currency of five characters is
  // refused here, while the four of EURO can be staged in a later test and are turned down only by
  // the processing.
  const Refused refused[] = {
      {"INSERT INTO XML_FAKTURA (NUMER) VALUES ('1234567890123456789012345678901')", "would be truncated"},
      {"INSERT INTO XML_POZYCJA_FAKTURY (OPIS) VALUES ('ąęśćżźńółąęśćżźńółąęśćżźńółąęśćżźńółąęśćżź')",
       "would be truncated"},
      {"INSERT INTO XML_FAKTURA (WALUTA) VALUES ('EURO1')", "would be truncated"},
      {"INSERT INTO XML_POZYCJA_FAKTURY (KATEGORIA_VAT) VALUES ('EEEEE')", "would be truncated"},
      {"INSERT INTO XML_FAKTURA (NO_SUCH_COLUMN) VALUES (1)", "Invalid column name"},
      {"INSERT INTO XML_POZYCJA_ZAMOWIENIA (ZAMOWIONO) VALUES ('abc')", "converting"},
  };
  for (const Refused& r : refused)
    EXPECT_NE(failure(*gateway_, r.statement).find(r.message), std::string::npos) << r.statement;
  // Forty Polish letters fit the description: widths count characters.
  EXPECT_EQ(
      failure(*gateway_,
              "INSERT INTO XML_POZYCJA_FAKTURY (OPIS) VALUES ('ąęśćżźńółąęśćżźńółąęśćżźńółąęśćżźńółąęść')"),
      "<ok>");

  // The file itself holds no staging table.
  EXPECT_EQ(value("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'XML_%'"), "0");

  // The next Generuj empties this connection's tables only, whichever kind.
  EXPECT_EQ(failure(*gateway_, "CALL AL_XMLGenerujStrukturyZamowienia"), "<ok>");
  // gateway_ was prepared by the invoice procedure and is now emptied by the order one, so all
  // five tables, the log included, must read zero. The forty-letter line inserted just above has
  // to be gone as well.
  for (const char* table : {"XML_FAKTURA", "XML_POZYCJA_FAKTURY", "XML_ZAMOWIENIE", "XML_POZYCJA_ZAMOWIENIA",
                            "XML_LOG_IMPORTU"}) {
    EXPECT_EQ(call(std::string("SELECT count(*) FROM ") + table), (Table{{"0"}})) << table;
  }
  // The other connection still has its header and its line, so the reset on gateway_ did not reach
  // beyond its own tables.
  EXPECT_EQ(on(*other, "SELECT NUMER FROM XML_FAKTURA"), (Table{{"FV/1/B"}}));
  EXPECT_EQ(on(*other, "SELECT count(*) FROM XML_POZYCJA_FAKTURY"), (Table{{"1"}}));

  // A call with arguments is refused, as the server refuses it.
  EXPECT_NE(failure(*gateway_, "CALL AL_XMLGenerujStrukturyFaktury(1)").find("too many arguments"),
            std::string::npos);
}

TEST_F(XmlImportProcedures, ContractorIsTheCompanysFirstWithTheTrimmedIln) {
  // The lowest and the highest company id stand for two different companies. The assertion below
  // stops the test if the demo data has just one, as the comparison between companies would then
  // mean nothing.
  const std::string company = value("SELECT min(ID_FIRMY) FROM FIRMA");
  const std::string otherCompany = value("SELECT max(ID_FIRMY) FROM FIRMA");
  ASSERT_NE(company, otherCompany);
  // Two contractors of the company share an ILN; the other company's one
  // has a lower id.
  raw_->exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900000, " + otherCompany +
             ", 'Inna firma', '5901234567890')");
  // Id 900002 is inserted before 900001, so a lookup that took the first inserted row would answer
  // 900002. The expected 900001 shows that the lowest id of the company wins, and its blanks
  // around the stored ILN show that the stored side is trimmed too.
  raw_->exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900002, " + company +
             ", 'Drugi', '5901234567890')");
  raw_->exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900001, " + company +
             ", 'Pierwszy', ' 5901234567890 ')");
  // Counted after the three inserts, so that the last check of the test can show that no lookup,
  // found, empty or refused, added or removed a contractor.
  const std::string contractors = value("SELECT count(*) FROM KONTRAHENT");

  // One call of the lookup: arguments is the text put right behind the procedure's name, from the
  // opening to the closing parenthesis, and expected is the whole answer.
  struct Case {
    const char* what;
    std::string arguments;
    Table expected;
  };
  // Completes an argument list after the kind with an empty delivery point, one more empty text
  // and a small profile. Cases that vary one of these, or leave them out, write their list in
  // full.
  const std::string tail = ", '', '', '<PROFIL/>')";
  // An unknown, empty, blank or NULL ILN gives no row and no error, so an empty ILN must not match
  // contractors that have none stored. The doubled apostrophe in 590''1234567890 is one character
  // of the value and must likewise end in an empty answer, not in a syntax error.
  const Case cases[] = {
      {"an invoice's seller", "('5901234567890', " + company + ", 2" + tail, {{"900001"}}},
      {"an order's buyer, with blanks around",
       "('  5901234567890 ', " + company + ", 1" + tail,
       {{"900001"}}},
      {"the other company's", "('5901234567890', " + otherCompany + ", 2" + tail, {{"900000"}}},
      {"the delivery point does not change it",
       "('5901234567890', " + company + ", 1, '5909999999999', '', '')",
       {{"900001"}}},
      {"an unknown ILN", "('5909999999999', " + company + ", 2" + tail, {}},
      {"an empty ILN", "('', " + company + ", 2" + tail, {}},
      {"a blank ILN", "('   ', " + company + ", 2" + tail, {}},
      {"a NULL ILN", "(NULL, " + company + ", 2" + tail, {}},
      {"an apostrophe", "('590''1234567890', " + company + ", 2" + tail, {}},
      {"the profile left out", "('5901234567890', " + company + ", 2)", {{"900001"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("CALL AL_XMLKontrahentObsluga" + c.arguments), c.expected) << c.what;
  }
  // An empty answer still names its column.
  auto cursor = gateway_->query("CALL AL_XMLKontrahentObsluga('', " + company + ", 2, '', '', '')");
  ASSERT_TRUE(cursor.isOk());
  // Read from the cursor itself, because call() returns rows only and an empty table would say
  // nothing of the columns.
  EXPECT_EQ((*cursor)->columnNames(), (std::vector<std::string>{"ID_KONTRAHENTA"}));

  // These calls must fail instead of giving an empty answer. The expected table stays empty and is
  // not looked at; the loop below checks that there is a single row that starts with the error
  // prefix.
  const Case refused[] = {
      {"an unknown kind", "('5901234567890', " + company + ", 3" + tail, {}},
      {"no company", "('5901234567890', 0, 2" + tail, {}},
      {"a company that is no number", "('5901234567890', 'x', 2" + tail, {}},
      {"the kind left out", "('5901234567890', " + company + ")", {}},
      {"too many arguments", "('5901234567890', " + company + ", 2, '', '', '', 7)", {}},
  };
  for (const Case& c : refused) {
    const Table r = call("CALL AL_XMLKontrahentObsluga" + c.arguments);
    // Asserted before the cell is read: with an empty answer r[0][0] would reach beyond the table.
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_EQ(r[0][0].rfind("error: ", 0), 0u) << c.what;
  }
  EXPECT_EQ(value("SELECT count(*) FROM KONTRAHENT"), contractors);
}

// A staged invoice or order: the header's values and its lines, each a
// list of column = SQL literal pairs, as the module's inserts give them.
using Columns = std::vector<std::pair<std::string, std::string>>;

// Joins the pairs in their given order, names and values alike. Values are put in as SQL and not
// quoted, so a number, NULL, a sum or a sub-select can be passed, while text must go through
// literal() first. For {A, 1} and {B, 'x'} on table T the result is INSERT INTO T (A, B) VALUES
// (1, 'x').
std::string insert(const std::string& table, const Columns& columns) {
  std::string names, values;
  for (const auto& [name, value] : columns) {
    names += (names.empty() ? "" : ", ") + name;
    values += (values.empty() ? "" : ", ") + value;
  }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
}

// Quotes a text for SQL by doubling its apostrophes: AB'12 becomes 'AB''12', and an empty text
// becomes ''. Going byte by byte does not harm Polish letters, because no byte of a multi-byte
// UTF-8 character equals the apostrophe. A NULL must not pass through here, as it would turn into
// the word.
std::string literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// At most n characters of a UTF-8 text, as the module cuts the fields.
std::string firstCharacters(const std::string& s, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls before
    // a first byte and never splits a letter. For "ąęb" and n = 2 the first bytes are at 0, 2 and
    // 4; the third one meets count 2, and the result is the four bytes of "ąę". A text of n
    // characters or fewer comes back whole.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count++ == n) return s.substr(0, i);
  }
  return s;
}

// Prepares one warehouse of company 1 with three articles that can be recognised in different
// ways, and gives the tests short ways to stage an invoice, process it and read the log. The
// members hold ids as text because they are pasted into SQL; a test may replace supplier_ or
// warehouse_ after SetUp to stage for another party.
class XmlImportProcessing : public XmlImportProcedures {
 protected:
  // Also called by hand inside tests that loop over cases. It replaces the database copy, both
  // connections and all members, so a case starts without the documents, log rows and changed ids
  // of the one before it.
  void SetUp() override {
    XmlImportProcedures::SetUp();
    warehouse_ = value("SELECT min(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY = 1");
    supplier_ = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1");
    // The three articles are taken in rising id from the same warehouse, each query starting above
    // the previous result. They are therefore distinct, and a document line that names one of them
    // shows which way of matching was used.
    eanArticle_ = value("SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = " + warehouse_ +
                        " AND ifnull(EAN, '') <> ''");
    ean_ = value("SELECT EAN FROM ARTYKUL WHERE ID_ARTYKULU = " + eanArticle_);
    // An article known by a bar code of its own only, one by the code
    // "AB'12" only.
    barCodeArticle_ = value("SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = " + warehouse_ +
                            " AND ID_ARTYKULU > " + eanArticle_);
    codeArticle_ = value("SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = " + warehouse_ +
                         " AND ID_ARTYKULU > " + barCodeArticle_);
    ASSERT_FALSE(codeArticle_.empty());
    // The code is removed first wherever the demo data may have it, so that after the insert it
    // leads to barCodeArticle_ alone.
    raw_->exec("DELETE FROM KOD_KRESKOWY WHERE KOD_KRESKOWY IN ('2000000000015', '2000000000022')");
    raw_->exec("INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU) VALUES ('2000000000015', " +
               barCodeArticle_ + ", " + warehouse_ + ")");
    // The catalogue index is the code by which articles are matched without a profile. The
    // apostrophe in it makes each test that uses this article also a test of the quoting on the
    // way from staging to the document.
    raw_->exec("UPDATE ARTYKUL SET INDEKS_KATALOGOWY = 'AB''12' WHERE ID_ARTYKULU = " + codeArticle_);
    // Staging tables must exist before stageInvoice() can insert, and they were lost with the
    // former connection. The call also leaves the log empty, so the tests can count its rows from
    // zero.
    ASSERT_EQ(call("CALL AL_XMLGenerujStrukturyFaktury()"), Table{});
  }

  // Stages the header first and its lines after it; the lines do not name their header. The
  // assertions are fatal for this helper only: after a failed insert it returns and the calling
  // test goes on.
  void stageInvoice(const std::string& number, const Columns& extra, const std::vector<Columns>& lines) {
    // Dates are host day numbers counted from 1800-12-28: 78239 is 2015-03-15, the sale 78238 the
    // day before, and the due date 78253 is fourteen days after the issue. All of them differ, so
    // a date stored in the wrong column would show.
    Columns header = {
        {"ID_KONTRAHENTA", supplier_}, {"ID_PLATNIKA", "NULL"},       {"ID_FIRMY", "1"},
        {"ID_MAGAZYNU", warehouse_},   {"DATA_WYSTAWIENIA", "78239"}, {"DATA_SPRZEDAZY", "78238"},
        {"TERMIN_PLAT", "78253"},      {"DATA_WPLYWU", "78240"},      {"ID_PRACOWNIKA", "1"},
        {"ID_UZYTKOWNIKA", "1"},       {"NUMER", literal(number)}};
    for (const auto& e : extra) header.push_back(e);
    ASSERT_EQ(failure(*gateway_, insert("XML_FAKTURA", header)), "<ok>");
    for (const Columns& l : lines) ASSERT_EQ(failure(*gateway_, insert("XML_POZYCJA_FAKTURY", l)), "<ok>");
  }
  // Builds an ordinary line. Quantity, price and amounts go in as bare SQL numbers, so they must
  // be written with a decimal point, while the EAN, description, rate and category are quoted.
  Columns line(const std::string& ean, const std::string& quantity, const std::string& price,
               const std::string& rate, const std::string& net, const std::string& tax) const {
    // The gross value is left to the database as a sum: net 0.25 and tax 0.06 are sent as
    // 0.25+0.06. The category follows the rate, Z for "0" and S for others; tests that need an
    // exempt line write their columns out themselves.
    return {{"EAN", literal(ean)},
            {"OPIS", literal("Pozycja " + ean)},
            {"ILOSC", quantity},
            {"CENA_NETTO", price},
            {"STAWKA_VAT", literal(rate)},
            {"WARTOSC_NETTO", net},
            {"VAT_POZYCJI", tax},
            {"WARTOSC_BRUTTO", net + "+" + tax},
            {"KATEGORIA_VAT", literal(rate == "0" ? "Z" : "S")}};
  }
  // Runs the processing for company 1 and user 1 in the current warehouse_. The answer has one row
  // for a document made, its id first and its number second, and is empty when nothing was made.
  Table processInvoices(const std::string& profile = "") {
    return call("CALL AL_XMLObslugujFaktury(1, " + warehouse_ + ", 1, " + literal(profile) + ")");
  }
  // Counts purchase documents on the raw connection, which sees only what is committed. Inside an
  // open transaction of the gateway the same count has to be asked through call().
  std::string invoices() { return value("SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE RODZAJ = 'Z'"); }
  // Goes through the gateway, since the log is one of the connection's own staging tables and the
  // raw connection cannot see it. Tests use index 2 of a row for the reason.
  Table logRows() { return call("SELECT EAN, NAZWA, OPIS FROM XML_LOG_IMPORTU"); }

  std::string warehouse_, supplier_, eanArticle_, ean_, barCodeArticle_, codeArticle_;
};

TEST_F(XmlImportProcessing, InvoiceBecomesADraftPurchaseInvoiceOfItsResolvedLines) {
  // Three lines that must resolve are followed by three that must not. The first has 2 x 0.125 =
  // 0.25 net and 23 % of it, 0.0575, rounded to 0.06 tax.
  stageInvoice("FV/2015/03/0001", {{"WALUTA", "'EUR'"}, {"KOD_FUNKCJI", "'O'"}},
               {line(ean_, "2", "0.125", "23", "0.25", "0.06"),
                // By the bar code of its own, an amount beyond 100,000.
                line("2000000000015", "1", "150000.00", "8", "150000.00", "12000.00"),
                // By its code alone (the apostrophe kept), exempt at rate 0.
                {{"EAN", "''"},
                 {"SUPPLIER_ITEM_CODE", literal("AB'12")},
                 {"OPIS", literal("Usługa 'Serwis'")},
                 {"ILOSC", "3"},
                 {"CENA_NETTO", "10"},
                 {"STAWKA_VAT", "'0'"},
                 {"KATEGORIA_VAT", "'E'"},
                 {"WARTOSC_NETTO", "30"},
                 {"VAT_POZYCJI", "0"}},
                // Left out and logged: unknown, zero quantity, zero price.
                line("5999999999999", "1", "1", "23", "1", "0.23"),
                line(ean_, "0", "5", "23", "0", "0"),
                line(ean_, "1", "0", "23", "0", "0")});
  const std::string before = invoices();
  const Table made = processInvoices();
  ASSERT_EQ(made.size(), 1u) << (made.empty() ? "" : made[0][0]);
  const std::string id = made[0][0];
  EXPECT_EQ(made[0][1], "FV/2015/03/0001");
  EXPECT_EQ(std::stoi(invoices()), std::stoi(before) + 1);
  // The sums cover the three resolved lines only: net 0.25 + 150000.00 + 30 = 150030.25, tax 0.06
  // + 12000.00 + 0 = 12000.06, together 162030.31. The state and correction flags must both be 0
  // and the type's signature FZ.
  EXPECT_EQ(
      rows("SELECT h.ID_KONTRAHENTA, h.ID_MAGAZYNU, h.NUMER, h.DATA_WYSTAWIENIA, h.DATA_SPRZEDAZY, "
           "h.TERMIN_PLAT, printf('%.2f', h.WARTOSC_NETTO), printf('%.2f', h.WARTOSC_BRUTTO), h.SYM_WAL, "
           "h.FLAGA_STANU, h.KOREKTA, t.SYGNATURA FROM DOKUMENT_HANDLOWY h JOIN TYP_DOKUMENTU_HANDLOWEGO t "
           "ON t.ID_TYPU = h.ID_TYPU WHERE h.ID_DOKUMENTU_HANDLOWEGO = " +
           id),
      (Table{{supplier_, warehouse_, "FV/2015/03/0001", "78239", "78238", "78253", "150030.25", "162030.31",
              "EUR", "0", "0", "FZ"}}));
  // The price keeps its four places, as 0.125 cut to two would no longer give the net amount. The
  // third line was staged with rate 0 and category E, and must carry the code zw instead of 0.
  EXPECT_EQ(
      rows("SELECT LP, ID_ARTYKULU, NAZWA, printf('%.3f', ILOSC), printf('%.4f', CENA_NETTO), KOD_VAT FROM "
           "POZYCJA_DOKUMENTU_HANDLOWEGO WHERE ID_DOKUMENTU_HANDLOWEGO = " +
           id + " ORDER BY LP"),
      (Table{{"1", eanArticle_, "Pozycja " + ean_, "2.000", "0.1250", "23"},
             {"2", barCodeArticle_, "Pozycja 2000000000015", "1.000", "150000.0000", "8"},
             {"3", codeArticle_, "Usługa 'Serwis'", "3.000", "10.0000", "zw"}}));
  // One log row for each line left out, in the order of staging. A skipped line does not stop the
  // document, and the log is where the user can learn of it.
  const Table log = logRows();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0][0], "5999999999999");
  EXPECT_NE(log[0][2].find("Nie znaleziono artykułu"), std::string::npos) << log[0][2];
  EXPECT_NE(log[1][2].find("ilość"), std::string::npos) << log[1][2];
  EXPECT_NE(log[2][2].find("cena netto"), std::string::npos) << log[2][2];
  // The staged header is flagged and given the id of its document; the flag is what keeps the next
  // call from taking it again.
  EXPECT_EQ(call("SELECT PRZETWORZONY, ID_DOKUMENTU_HANDLOWEGO FROM XML_FAKTURA"), (Table{{"1", id}}));

  // Processed rows are not processed again; the same file imported again
  // is a duplicate: logged, nothing made.
  EXPECT_EQ(processInvoices(), Table{});
  ASSERT_EQ(call("CALL AL_XMLGenerujStrukturyFaktury"), Table{});
  // The staging tables are new here, so no flag can help: the duplicate has to be recognised from
  // the documents in the database. The number is in lower case with a blank at the end, and must
  // still count as the same.
  stageInvoice("fv/2015/03/0001 ", {}, {line(ean_, "2", "0.125", "23", "0.25", "0.06")});
  EXPECT_EQ(processInvoices(), Table{});
  const Table again = logRows();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0][2].find("jest już w bazie"), std::string::npos) << again[0][2];
  EXPECT_EQ(std::stoi(invoices()), std::stoi(before) + 1);
  // A duplicate is flagged as processed too, though it made no document.
  EXPECT_EQ(call("SELECT PRZETWORZONY FROM XML_FAKTURA"), (Table{{"1"}}));
}

TEST_F(XmlImportProcessing, InvoicesThatCreateNothing) {
  // logRows is the exact number of log rows, and lastLogged a fragment of the last one. supplier
  // goes into the insert as bare SQL, which allows NULL and a sub-select beside a plain id.
  struct Case {
    const char* what;
    Columns header;  // beyond the usual ones
    std::vector<Columns> lines;
    std::size_t logRows;
    const char* lastLogged;
    std::string supplier = "";  // "" the usual one
  };
  const Columns resolved = line(ean_, "1", "1", "23", "1", "0.23");
  // When lines are the reason there are two rows, one for the line and a closing one for the
  // invoice; an invoice refused as a whole has one row, even if its line would resolve. The
  // lower-case r shows that the function code is read without regard to case.
  const std::vector<Case> cases = {
      {"no line resolves", {}, {line("5999999999999", "1", "1", "23", "1", "0.23")}, 2, "Żadna pozycja"},
      {"no lines at all", {}, {}, 1, "Żadna pozycja"},
      {"a correction", {{"KOD_FUNKCJI", "'C'"}}, {resolved}, 1, "korygujących (kod funkcji dokumentu 'C')"},
      {"a correction's duplicate", {{"KOD_FUNKCJI", "'r'"}}, {resolved}, 1, "korygujących"},
      {"an unknown function code", {{"KOD_FUNKCJI", "'X'"}}, {resolved}, 1, "kod funkcji dokumentu 'X'"},
      {"a contractor of no company", {}, {resolved}, 1, "dostawcy", "999999"},
      {"a contractor of another company",
       {},
       {resolved},
       1,
       "dostawcy",
       "(SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY <> 1)"},
      {"no contractor", {}, {resolved}, 1, "dostawcy", "NULL"},
      {"a currency code too long", {{"WALUTA", "'EURO'"}}, {resolved}, 1, "waluty"},
      {"an unknown tax rate", {}, {line(ean_, "1", "1", "17", "1", "0.17")}, 2, "Żadna pozycja"},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so that the log count and the single staged header belong to this
    // case alone. The supplier is replaced after it, as SetUp would put the usual one back.
    SetUp();
    if (!c.supplier.empty()) supplier_ = c.supplier;
    const std::string before = invoices();
    // The position in the vector gives each invoice its number, FV/0, FV/1 and so on. This needs c
    // to be a reference into cases; with a copy the subtraction would have no meaning.
    stageInvoice("FV/" + std::to_string(&c - cases.data()), c.header, c.lines);
    EXPECT_EQ(processInvoices(), Table{}) << c.what;
    EXPECT_EQ(invoices(), before) << c.what;
    const Table log = logRows();
    ASSERT_EQ(log.size(), c.logRows) << c.what;
    EXPECT_NE(log.back()[2].find(c.lastLogged), std::string::npos) << c.what << ": " << log.back()[2];
    // Refused invoices are flagged as processed as well, so a further call would not log the same
    // reason again.
    EXPECT_EQ(call("SELECT PRZETWORZONY FROM XML_FAKTURA"), (Table{{"1"}})) << c.what;
  }
}

// A line's tax code and amounts by its rate and category: exempt stays
// exempt, never 0 %; without amounts in the file they come from quantity,
// price and rate.
TEST_F(XmlImportProcessing, TaxCodeAndAmountsOfALine) {
  struct Case {
    const char* rate;
    const char* category;
    const char* net;  // "NULL": not in the file
    const char* tax;
    const char* code;
    const char* sums;  // net / gross of the invoice
  };
  // Quantity 2 and price 10 are the same in all cases, so the computed net is 20.00, and at 8 %
  // the tax is 1.60 and the gross 21.60. The last case gives 19.99 + 4.59 = 24.58, where computing
  // would give 24.60. A rate 8.0 is stored as code 8, and an empty rate with an empty category as
  // 0.
  const Case cases[] = {
      {"23", "S", "20.00", "4.60", "23", "20.00/24.60"},
      {"8.0", "AA", "20.00", "1.60", "8", "20.00/21.60"},
      {"8", "AA", "NULL", "NULL", "8", "20.00/21.60"},
      {"0", "Z", "20.00", "0", "0", "20.00/20.00"},
      {"0", "E", "20.00", "0", "zw", "20.00/20.00"},
      {"zw", "", "NULL", "NULL", "zw", "20.00/20.00"},
      {"ZW", "", "20.00", "0", "zw", "20.00/20.00"},
      {"", "", "NULL", "NULL", "0", "20.00/20.00"},
      // An exempt line's tax is none, whatever the file says.
      {"23", "E", "20.00", "4.60", "zw", "20.00/20.00"},
      // The file's amounts win over the computed ones.
      {"23", "S", "19.99", "4.59", "23", "19.99/24.58"},
  };
  for (const Case& c : cases) {
    // Each round stages the same number T/1; without a new database the second one would be turned
    // down as a duplicate.
    SetUp();
    // The amounts are inserted unquoted, so the text NULL in a case becomes a real NULL, the sign
    // that the file had none. Rate and category are quoted, and an empty one arrives as an empty
    // text.
    stageInvoice("T/1", {},
                 {{{"EAN", literal(ean_)},
                   {"ILOSC", "2"},
                   {"CENA_NETTO", "10"},
                   {"STAWKA_VAT", literal(c.rate)},
                   {"KATEGORIA_VAT", literal(c.category)},
                   {"WARTOSC_NETTO", c.net},
                   {"VAT_POZYCJI", c.tax}}});
    const Table made = processInvoices();
    ASSERT_EQ(made.size(), 1u) << c.rate << "/" << c.category;
    // The invoice has a single line, so the join gives one row with the line's tax code beside the
    // header's net and gross.
    EXPECT_EQ(rows("SELECT p.KOD_VAT, printf('%.2f/%.2f', h.WARTOSC_NETTO, h.WARTOSC_BRUTTO) FROM "
                   "DOKUMENT_HANDLOWY h JOIN POZYCJA_DOKUMENTU_HANDLOWEGO p ON p.ID_DOKUMENTU_HANDLOWEGO = "
                   "h.ID_DOKUMENTU_HANDLOWEGO WHERE h.ID_DOKUMENTU_HANDLOWEGO = " +
                   made[0][0]),
              (Table{{c.code, c.sums}}))
        << c.rate << "/" << c.category;
  }
}

TEST_F(XmlImportProcessing, ProfileChoosesHowArticlesAreFound) {
  struct Case {
    const char* what;
    const char* profile;
    Columns line;
    std::string article;  // "" none
  };
  // Gives the bar-code article a trade index as well, so that a profile can lead to it by a field
  // other than the catalogue index.
  raw_->exec("UPDATE ARTYKUL SET INDEKS_HANDLOWY = 'H-77' WHERE ID_ARTYKULU = " + barCodeArticle_);
  // Each case names the article that the line must end in. With bar codes skipped the line still
  // has the EAN of eanArticle_, so the result codeArticle_ proves that it was ignored; with Brak
  // the code AB'12 exists and must still not be used.
  const std::vector<Case> cases = {
      {"by bar code by default", "", {{"EAN", literal(ean_)}}, eanArticle_},
      {"the buyer's code before the supplier's",
       "",
       {{"BUYER_ITEM_CODE", literal("AB'12")}, {"SUPPLIER_ITEM_CODE", "'H-77'"}},
       codeArticle_},
      {"bar codes skipped",
       "<P><EANArtFakImp>Nie</EANArtFakImp></P>",
       {{"EAN", literal(ean_)}, {"SUPPLIER_ITEM_CODE", literal("AB'12")}},
       codeArticle_},
      {"the trade index",
       "<P><ArtIdentFakImp>IndeksHandlowy</ArtIdentFakImp></P>",
       {{"SUPPLIER_ITEM_CODE", "'H-77'"}},
       barCodeArticle_},
      {"no code matching",
       "<P><ArtIdentFakImp>Brak</ArtIdentFakImp></P>",
       {{"SUPPLIER_ITEM_CODE", literal("AB'12")}},
       ""},
  };
  for (const Case& c : cases) {
    // Only the staging tables are renewed between cases. The documents made so far stay in the
    // database, so the numbers P/0, P/1 and on must differ to avoid the duplicate check.
    ASSERT_EQ(call("CALL AL_XMLGenerujStrukturyFaktury()"), Table{});
    Columns l = c.line;
    // Adds what a line needs to be accepted at all: a quantity and a price above zero and a known
    // rate. Amounts are left out and are computed.
    for (const auto& v : Columns{{"ILOSC", "1"}, {"CENA_NETTO", "2"}, {"STAWKA_VAT", "'23'"}}) l.push_back(v);
    stageInvoice("P/" + std::to_string(&c - cases.data()), {}, {l});
    const Table made = processInvoices(c.profile);
    // A line without an article leaves the invoice with no line, and so without a document; there
    // is nothing further to compare.
    if (c.article.empty()) {
      EXPECT_EQ(made, Table{}) << c.what;
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << c.what;
    EXPECT_EQ(value("SELECT ID_ARTYKULU FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE ID_DOKUMENTU_HANDLOWEGO = " +
                    made[0][0]),
              c.article)
        << c.what;
  }
}

TEST_F(XmlImportProcessing, AFailureInsideLeavesNothingAndAnOuterTransactionGoesOn) {
  // One line resolves and one does not, so the call would write both a document line and a log
  // row. The rows are staged before the transaction begins and therefore outlive its rollback.
  stageInvoice("FV/9", {},
               {line(ean_, "1", "1", "23", "1", "0.23"), line("5999999999999", "1", "1", "23", "1", "0.23")});
  // The trigger lets the document's header be written and fails at its first line, which leaves
  // work to undo inside the call. It is created on the raw connection but lives in the file, so
  // the gateway's inserts meet it too.
  raw_->exec(
      "CREATE TRIGGER fail_line BEFORE INSERT ON POZYCJA_DOKUMENTU_HANDLOWEGO BEGIN SELECT RAISE(ABORT, "
      "'disk full'); END");
  const std::string before = invoices();
  ASSERT_TRUE(gateway_->begin());
  const Table r = processInvoices();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0][0].find("disk full"), std::string::npos) << r[0][0];
  // The outer transaction is still open and holds nothing of the call.
  EXPECT_TRUE(gateway_->inTransaction());
  // Asked through the gateway, because its connection is the one that would see uncommitted rows
  // of its own open transaction; the raw connection would miss a header left behind.
  EXPECT_EQ(call("SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE RODZAJ = 'Z'"), (Table{{before}}));
  // The log row and the processed flag are undone along with the document, so the invoice remains
  // ready for another attempt.
  EXPECT_EQ(call("SELECT count(*) FROM XML_LOG_IMPORTU"), (Table{{"0"}}));
  EXPECT_EQ(call("SELECT PRZETWORZONY FROM XML_FAKTURA"), (Table{{"0"}}));
  ASSERT_TRUE(gateway_->rollback());
  // Dropped after the rollback, when the gateway no longer has a transaction open on the file.
  raw_->exec("DROP TRIGGER fail_line");
  // Alone, after the failure is gone, the same rows make the invoice.
  ASSERT_EQ(processInvoices().size(), 1u);
}

TEST_F(XmlImportProcessing, BadArgumentsAreRefused) {
  const std::string w = warehouse_;
  const std::string otherWarehouse = value("SELECT min(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY <> 1");
  // Each call has one wrong argument and the fragment its message must contain. The warehouse is
  // checked twice, that it exists and that it belongs to the company given. The order procedure
  // takes no company: its first argument is the warehouse.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CALL AL_XMLObslugujFaktury(0, " + w + ", 1, '')", "firmy"},
      {"CALL AL_XMLObslugujFaktury(1, 0, 1, '')", "magazynu"},
      {"CALL AL_XMLObslugujFaktury(1, " + w + ", 0, '')", "użytkownika"},
      {"CALL AL_XMLObslugujFaktury(1, 987654, 1, '')", "nie istnieje"},
      {"CALL AL_XMLObslugujFaktury(1, " + otherWarehouse + ", 1, '')", "nie należy do firmy"},
      {"CALL AL_XMLObslugujFaktury(1, " + w + ")", "@id_uzytkownika"},
      {"CALL AL_XMLObslugujFaktury(1, " + w + ", 1, '', 5)", "too many arguments"},
      {"CALL AL_XMLObslugujZamowienia(0, 1, '')", "magazynu"},
      {"CALL AL_XMLObslugujZamowienia('x', 1, '')", "converting"},
  };
  for (const auto& [statement, message] : cases) {
    const Table r = call(statement);
    ASSERT_EQ(r.size(), 1u) << statement;
    EXPECT_NE(r[0][0].find(message), std::string::npos) << statement << ": " << r[0][0];
  }
  // Without this connection's staging tables.
  auto other = connect();
  ASSERT_TRUE(other);
  // This connection never prepared its staging tables, and the error must name the procedure that
  // has to be called first.
  const Table r = on(*other, "CALL AL_XMLObslugujZamowienia(" + w + ", 1, '')");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0][0].find("AL_XMLGenerujStrukturyZamowienia"), std::string::npos) << r[0][0];
}

TEST_F(XmlImportProcessing, OrderBecomesANumberedCustomerOrderOnce) {
  const std::string customer = supplier_;
  // Stages one order with four lines: two that resolve, one with an unknown EAN and one with
  // quantity zero. The client's number and the function code vary between calls, while the
  // contractor, dates and lines stay the same. As it returns nothing, it may use fatal assertions.
  auto stageOrder = [&](const std::string& clientNumber, const std::string& function) {
    ASSERT_EQ(failure(*gateway_, insert("XML_ZAMOWIENIE", {{"ID_KONTRAHENTA", customer},
                                                           {"ID_FIRMY", "1"},
                                                           {"ID_MAGAZYNU", warehouse_},
                                                           {"DATA", "82000"},
                                                           {"DATA_REALIZACJI", "82007"},
                                                           {"ID_UZYTKOWNIKA", "1"},
                                                           {"NR_ZAMOWIENIA_KLIENTA", literal(clientNumber)},
                                                           {"UWAGI", literal("Dostawa 'rano'")},
                                                           {"WALUTA", "'PLN'"},
                                                           {"KOD_FUNKCJI", literal(function)}})),
              "<ok>");
    // The second line has an empty EAN and is found by the buyer's code. It also has a conversion
    // factor of 6 and no description; the first line has it the other way round, which shows the
    // default factor of 1.
    for (const Columns& l : std::vector<Columns>{
             {{"EAN", literal(ean_)}, {"ZAMOWIONO", "4"}, {"CENA_NETTO", "0.125"}, {"OPIS", "'Pierwsza'"}},
             {{"EAN", "''"},
              {"BUYER_ITEM_CODE", literal("AB'12")},
              {"ZAMOWIONO", "1.5"},
              {"CENA_NETTO", "10"},
              {"PRZELICZNIK", "6"}},
             {{"EAN", "'5999999999999'"}, {"ZAMOWIONO", "1"}, {"CENA_NETTO", "1"}},
             {{"EAN", literal(ean_)}, {"ZAMOWIONO", "0"}, {"CENA_NETTO", "1"}}}) {
      ASSERT_EQ(failure(*gateway_, insert("XML_POZYCJA_ZAMOWIENIA", l)), "<ok>");
    }
  };
  const std::string orders = value("SELECT count(*) FROM ZAMOWIENIE");
  ASSERT_EQ(call("CALL AL_XMLGenerujStrukturyZamowienia"), Table{});
  stageOrder("ZAM-'1'", "O");
  const Table made = call("CALL AL_XMLObslugujZamowienia(" + warehouse_ + ", 1, '')");
  ASSERT_EQ(made.size(), 1u) << (made.empty() ? "" : made[0][0]);
  const std::string id = made[0][0];
  // 82000 is a day of 2025: the yearly ZO numbering of that year.
  EXPECT_EQ(made[0][1].rfind("ZO/", 0), 0u) << made[0][1];
  EXPECT_NE(made[0][1].find("/2025"), std::string::npos) << made[0][1];
  // The net value is 4 x 0.125 + 1.5 x 10 = 15.50: the factor 6 is stored with its line but does
  // not multiply the amount. The client's number and the remarks keep their apostrophes.
  EXPECT_EQ(
      rows("SELECT z.ID_KONTRAHENTA, z.NUMER, z.RODZAJ, z.DATA, z.DATA_REALIZACJI, z.NR_ZAMOWIENIA_KLIENTA, "
           "z.uwagi, z.SYM_WAL, printf('%.2f', z.WARTOSC_NETTO), z.FLAGA_STANU, t.SYGNATURA FROM ZAMOWIENIE "
           "z JOIN TYP_DOKUMENTU_MAGAZYNOWEGO t ON t.ID_TYPU = z.ID_TYPU WHERE z.ID_ZAMOWIENIA = " +
           id),
      (Table{{customer, made[0][1], "1", "82000", "82007", "ZAM-'1'", "Dostawa 'rano'", "PLN", "15.50", "0",
              "ZO"}}));
  EXPECT_EQ(rows("SELECT ID_ARTYKULU, printf('%.4f', ZAMOWIONO), printf('%.4f', CENA_NETTO), printf('%.4f', "
                 "PRZELICZNIK), ifnull(OPIS, '') FROM POZYCJA_ZAMOWIENIA WHERE ID_ZAMOWIENIA = " +
                 id + " ORDER BY ID_POZYCJI_ZAMOWIENIA"),
            (Table{{eanArticle_, "4.0000", "0.1250", "1.0000", "Pierwsza"},
                   {codeArticle_, "1.5000", "10.0000", "6.0000", ""}}));
  EXPECT_EQ(logRows().size(), 2u);
  EXPECT_EQ(std::stoi(value("SELECT count(*) FROM ZAMOWIENIE")), std::stoi(orders) + 1);

  // The same order again is a duplicate; a second order gets the next number.
  ASSERT_EQ(call("CALL AL_XMLGenerujStrukturyZamowienia()"), Table{});
  // Three orders wait for one call: a repeat of the first, a new one with an empty function code,
  // and a correction. Only the second may become an order, so an empty code counts as an original.
  stageOrder("ZAM-'1'", "O");
  stageOrder("ZAM-2", "");
  stageOrder("ZAM-3", "C");
  const Table next = call("CALL AL_XMLObslugujZamowienia(" + warehouse_ + ", 1, '')");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(next[0][1], made[0][1]);
  EXPECT_EQ(next[0][1].rfind("ZO/", 0), 0u);
  // The log follows the order of staging: the duplicate's reason comes first and the correction's
  // last, with the second order's lines between them.
  const Table log = logRows();
  EXPECT_NE(log.front()[2].find("jest już w bazie"), std::string::npos) << log.front()[2];
  EXPECT_NE(log.back()[2].find("korygujących"), std::string::npos) << log.back()[2];
  EXPECT_EQ(std::stoi(value("SELECT count(*) FROM ZAMOWIENIE")), std::stoi(orders) + 2);
  // All three headers are flagged, whether they made an order or were refused.
  EXPECT_EQ(call("SELECT count(*) FROM XML_ZAMOWIENIE WHERE PRZETWORZONY = 1"), (Table{{"3"}}));
}

// The demo's second company trades with the first through XML: what the
// first one's export procedures deliver for its invoices and purchase
// orders, staged as the import stages it, becomes the second company's
// purchase invoice (sums as the file's summary) or customer order, with
// every line's article found by its EAN, whichever profile wrote it.
TEST_F(XmlImportProcessing, DemoSecondCompanyImportsWhatTheFirstExports) {
  const std::string buyerWarehouse = value("SELECT min(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY = 2");
  // A condition to append to a query on documents d, with %1 for the table of lines and %2 for the
  // key. It asks for at least one line, and for no line whose article has neither an EAN nor a bar
  // code, as the import could not find such an article by its EAN.
  const std::string exported =
      " AND EXISTS (SELECT 1 FROM %1 p WHERE p.%2 = d.%2) AND NOT EXISTS (SELECT 1 FROM %1 p JOIN ARTYKUL a "
      "ON "
      "a.ID_ARTYKULU = p.ID_ARTYKULU WHERE p.%2 = d.%2 AND ifnull(a.EAN, '') = '' AND NOT EXISTS (SELECT 1 "
      "FROM "
      "KOD_KRESKOWY k WHERE k.ID_ARTYKULU = a.ID_ARTYKULU))";
  // Fills in both markers and runs the query. Each loop ends because the text put in does not
  // contain the marker it replaces. The query passed in must end within its WHERE clause and call
  // its document table d.
  auto withLines = [&](std::string sql, const std::string& lines, const std::string& key) {
    std::string tail = exported;
    for (std::size_t at; (at = tail.find("%1")) != std::string::npos;) tail.replace(at, 2, lines);
    for (std::size_t at; (at = tail.find("%2")) != std::string::npos;) tail.replace(at, 2, key);
    return value(sql + tail);
  };
  // Chosen once, before the loop over profiles. The ids stay valid after each SetUp because the
  // database is copied from the same template.
  const std::string invoice = withLines(
      "SELECT min(d.ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY d WHERE d.ID_FIRMY = 1 AND "
      "d.RODZAJ = 'S' AND ifnull(d.KOREKTA, 0) = 0",
      "POZYCJA_DOKUMENTU_HANDLOWEGO", "ID_DOKUMENTU_HANDLOWEGO");
  const std::string order =
      withLines("SELECT min(d.ID_ZAMOWIENIA) FROM ZAMOWIENIE d WHERE d.ID_FIRMY = 1 AND d.RODZAJ <> 1",
                "POZYCJA_ZAMOWIENIA", "ID_ZAMOWIENIA");
  ASSERT_FALSE(invoice.empty());
  ASSERT_FALSE(order.empty());
  // Finds a party by the role in column 1 and returns the ILN in column 2. When the role is absent
  // the result is a text that no contractor has, and the later assertion prints it.
  auto partyIln = [](const Table& parties, const std::string& role) {
    for (const auto& p : parties) {
      if (p.size() > 2 && p[1] == role) return p[2];
    }
    return std::string("<none>");
  };

  // No profile, and company 1's first and last stored one, stand for different ways to write the
  // file. What is imported must come out the same for each.
  const std::vector<std::string> profiles = {
      "", value("SELECT USTAWIENIA FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = 1 ORDER BY ID_PROFILU LIMIT 1"),
      value(
          "SELECT USTAWIENIA FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = 1 ORDER BY ID_PROFILU DESC LIMIT 1")};
  for (const std::string& profile : profiles) {
    SCOPED_TRACE(profile.empty() ? "no profile" : profile);
    // Without a new copy the second profile's invoice would have the number of the first and be
    // refused as a duplicate.
    SetUp();
    // The invoice: the seller's ILN names a contractor of the second company.
    const std::string iln = partyIln(
        call("CALL RM_XMLFakturaPartiesExport(1, " + invoice + ", 'ECOD', " + literal(profile) + ")"),
        "Seller");
    const Table contractor = call("CALL AL_XMLKontrahentObsluga(" + literal(iln) + ", 2, 2, '', '', '')");
    ASSERT_EQ(contractor.size(), 1u) << iln;
    const Table header =
        call("CALL RM_XMLFakturaNaglowekExport(" + invoice + ", 0, " + literal(profile) + ")");
    ASSERT_EQ(header.size(), 1u);
    // stageInvoice() reads these two members, so they are turned to the second company's
    // contractor and warehouse; the next SetUp sets them back.
    supplier_ = contractor[0][0];
    warehouse_ = buyerWarehouse;
    std::vector<Columns> lines;
    for (const auto& l :
         call("CALL RM_XMLFakturaPozycjeExport(1, " + invoice + ", " + literal(profile) + ")")) {
      // The indexes are the column positions of the line export, so a column moved there has to be
      // moved here. The description is cut to the forty characters that the staging column takes.
      // Numbers stay unquoted, so an exported NULL, which call() gives as a word, becomes NULL
      // again.
      lines.push_back({{"EAN", literal(l[0])},
                       {"OPIS", literal(firstCharacters(l[1], 40))},
                       {"ILOSC", l[2]},
                       {"CENA_NETTO", l[3]},
                       {"STAWKA_VAT", literal(l[4])},
                       {"KATEGORIA_VAT", literal(l[5])},
                       {"VAT_POZYCJI", l[8]},
                       {"WARTOSC_NETTO", l[9]},
                       {"SUPPLIER_ITEM_CODE", literal(l[19])}});
    }
    stageInvoice(
        header[0][0],
        {{"ID_FIRMY", "2"}, {"WALUTA", literal(header[0][3])}, {"KOD_FUNKCJI", literal(header[0][7])}},
        lines);
    // Called directly, since processInvoices() passes company 1.
    const Table made = call("CALL AL_XMLObslugujFaktury(2, " + buyerWarehouse + ", 1, '')");
    ASSERT_EQ(made.size(), 1u) << (made.empty() ? "" : made[0][0]);
    // An empty log means that no line was left out, which the comparison of sums alone would not
    // show.
    EXPECT_EQ(logRows(), Table{});
    const Table summary =
        call("CALL RM_XMLFakturaInvoiceSummaryExport(" + invoice + ", " + literal(profile) + ")");
    ASSERT_EQ(summary.size(), 1u);
    // The export's own summary is the measure: its columns 0, 1 and 3 are the number of lines, the
    // net and the gross sum.
    EXPECT_EQ(
        rows("SELECT printf('%.2f', WARTOSC_NETTO), printf('%.2f', WARTOSC_BRUTTO), (SELECT count(*) FROM "
             "POZYCJA_DOKUMENTU_HANDLOWEGO p WHERE p.ID_DOKUMENTU_HANDLOWEGO = d.ID_DOKUMENTU_HANDLOWEGO), "
             "ID_FIRMY FROM DOKUMENT_HANDLOWY d WHERE ID_DOKUMENTU_HANDLOWEGO = " +
             made[0][0]),
        (Table{{summary[0][1], summary[0][3], summary[0][0], "2"}}));

    // The purchase order: the buyer's ILN names the second company's customer.
    const std::string buyerIln = partyIln(
        call("CALL RM_XMLZamowieniePartiesExport(1, " + order + ", " + literal(profile) + ")"), "Buyer");
    const Table customer = call("CALL AL_XMLKontrahentObsluga(" + literal(buyerIln) + ", 2, 1, '', '', '')");
    ASSERT_EQ(customer.size(), 1u) << buyerIln;
    const Table orderHeader =
        call("CALL RM_XMLZamowienieNaglowekExport(" + order + ", " + literal(profile) + ")");
    ASSERT_EQ(orderHeader.size(), 1u);
    // Empties the staged invoice and the log too, so what is logged from here on concerns the
    // order.
    ASSERT_EQ(call("CALL AL_XMLGenerujStrukturyZamowienia"), Table{});
    ASSERT_EQ(
        failure(*gateway_, insert("XML_ZAMOWIENIE", {{"ID_KONTRAHENTA", customer[0][0]},
                                                     {"ID_FIRMY", "2"},
                                                     {"ID_MAGAZYNU", buyerWarehouse},
                                                     {"DATA", "82000"},
                                                     {"NR_ZAMOWIENIA_KLIENTA", literal(orderHeader[0][0])},
                                                     {"KOD_FUNKCJI", literal(orderHeader[0][5])}})),
        "<ok>");
    const Table positions =
        call("CALL RM_XMLZamowieniePozycjeExport(1, " + order + ", " + literal(profile) + ")");
    for (const auto& l : positions) {
      // Here both item codes are staged beside the EAN; columns 5 and 8 of the export are the
      // ordered quantity and the price.
      ASSERT_EQ(
          failure(*gateway_, insert("XML_POZYCJA_ZAMOWIENIA", {{"EAN", literal(l[0])},
                                                               {"BUYER_ITEM_CODE", literal(l[1])},
                                                               {"SUPPLIER_ITEM_CODE", literal(l[2])},
                                                               {"OPIS", literal(firstCharacters(l[3], 40))},
                                                               {"ZAMOWIONO", l[5]},
                                                               {"CENA_NETTO", l[8]}})),
          "<ok>");
    }
    const Table madeOrder = call("CALL AL_XMLObslugujZamowienia(" + buyerWarehouse + ", 1, '')");
    ASSERT_EQ(madeOrder.size(), 1u) << (madeOrder.empty() ? "" : madeOrder[0][0]);
    EXPECT_EQ(logRows(), Table{});
    const Table orderSummary = call("CALL RM_XMLZamowienieSummaryExport(" + order + ")");
    ASSERT_EQ(orderSummary.size(), 1u);
    // For orders the summary has the number of lines in column 0 and the net value in column 2.
    // The contractor is compared as well, to show that the order went to the customer found by the
    // buyer's ILN.
    EXPECT_EQ(rows("SELECT printf('%.2f', WARTOSC_NETTO), (SELECT count(*) FROM POZYCJA_ZAMOWIENIA p WHERE "
                   "p.ID_ZAMOWIENIA = z.ID_ZAMOWIENIA), ID_FIRMY, ID_KONTRAHENTA FROM ZAMOWIENIE z WHERE "
                   "ID_ZAMOWIENIA = " +
                   madeOrder[0][0]),
              (Table{{orderSummary[0][2], orderSummary[0][0], "2", customer[0][0]}}));
  }
}

}  // namespace
}  // namespace travex::host::db::testing
