// The XML import's host procedures on a copy of the demo database: the
// staging tables of each connection, the contractor found by its ILN, and
// the processing of staged invoices and orders into the host's documents
// with the log of what could not be matched.
#include "tests/host/db/xml_fixture.hpp"

namespace travex::host::db::testing {
namespace {

class XmlImportProcedures : public XmlDataTest {
 protected:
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
    if (!cursor) return {{"error: " + cursor.status().message()}};
    SqlRow row;
    while ((*cursor)->next(row)) {
      auto& line = out.emplace_back();
      for (const SqlValue& v : row) line.push_back(v ? *v : "NULL");
    }
    return out;
  }
  static std::string failure(SqliteGateway& g, const std::string& tsql) {
    const Status s = g.execute(tsql);
    return s ? std::string("<ok>") : s.message();
  }
};

TEST_F(XmlImportProcedures, EachConnectionStagesIntoItsOwnTablesUntilItsNextGenerate) {
  auto other = connect();
  ASSERT_TRUE(other);
  // Before the first call the connection has no staging tables at all.
  EXPECT_NE(failure(*other, "SELECT * FROM XML_FAKTURA"), "<ok>");
  EXPECT_EQ(failure(*gateway_, "CALL AL_XMLGenerujStrukturyFaktury()"), "<ok>");
  EXPECT_EQ(failure(*other, "CALL AL_XMLGenerujStrukturyZamowienia"), "<ok>");

  struct Staged {
    SqliteGateway* g;
    const char* number;
  };
  for (const Staged& s : {Staged{gateway_.get(), "FV/1/A"}, Staged{other.get(), "FV/1/B"}}) {
    const std::string n = s.number;
    EXPECT_EQ(failure(*s.g, "INSERT INTO XML_FAKTURA (ID_KONTRAHENTA, NUMER) VALUES (1, '" + n + "')"),
              "<ok>");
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
  for (const char* table : {"XML_FAKTURA", "XML_POZYCJA_FAKTURY", "XML_ZAMOWIENIE", "XML_POZYCJA_ZAMOWIENIA",
                            "XML_LOG_IMPORTU"}) {
    EXPECT_EQ(call(std::string("SELECT count(*) FROM ") + table), (Table{{"0"}})) << table;
  }
  EXPECT_EQ(on(*other, "SELECT NUMER FROM XML_FAKTURA"), (Table{{"FV/1/B"}}));
  EXPECT_EQ(on(*other, "SELECT count(*) FROM XML_POZYCJA_FAKTURY"), (Table{{"1"}}));

  // A call with arguments is refused, as the server refuses it.
  EXPECT_NE(failure(*gateway_, "CALL AL_XMLGenerujStrukturyFaktury(1)").find("too many arguments"),
            std::string::npos);
}

TEST_F(XmlImportProcedures, ContractorIsTheCompanysFirstWithTheTrimmedIln) {
  const std::string company = value("SELECT min(ID_FIRMY) FROM FIRMA");
  const std::string otherCompany = value("SELECT max(ID_FIRMY) FROM FIRMA");
  ASSERT_NE(company, otherCompany);
  // Two contractors of the company share an ILN; the other company's one
  // has a lower id.
  raw_->exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900000, " + otherCompany +
             ", 'Inna firma', '5901234567890')");
  raw_->exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900002, " + company +
             ", 'Drugi', '5901234567890')");
  raw_->exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900001, " + company +
             ", 'Pierwszy', ' 5901234567890 ')");
  const std::string contractors = value("SELECT count(*) FROM KONTRAHENT");

  struct Case {
    const char* what;
    std::string arguments;
    Table expected;
  };
  const std::string tail = ", '', '', '<PROFIL/>')";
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
  EXPECT_EQ((*cursor)->columnNames(), (std::vector<std::string>{"ID_KONTRAHENTA"}));

  const Case refused[] = {
      {"an unknown kind", "('5901234567890', " + company + ", 3" + tail, {}},
      {"no company", "('5901234567890', 0, 2" + tail, {}},
      {"a company that is no number", "('5901234567890', 'x', 2" + tail, {}},
      {"the kind left out", "('5901234567890', " + company + ")", {}},
      {"too many arguments", "('5901234567890', " + company + ", 2, '', '', '', 7)", {}},
  };
  for (const Case& c : refused) {
    const Table r = call("CALL AL_XMLKontrahentObsluga" + c.arguments);
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_EQ(r[0][0].rfind("error: ", 0), 0u) << c.what;
  }
  EXPECT_EQ(value("SELECT count(*) FROM KONTRAHENT"), contractors);
}

}  // namespace
}  // namespace travex::host::db::testing
