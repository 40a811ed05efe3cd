// The XML export's invoice procedures and the XML import's staging and
// processing on the server: the demo database's rows copied to a server
// database, the same calls on both engines give the same rows; each server
// session stages into temporary tables of its own, and two sessions
// processing at once each make their own document, one after the other.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_objects.hpp"
#include "host/db/schema_pg.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/host/db/xml_fixture.hpp"
#include "tests/host/pg/pg_copy.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::db {
namespace {

using pg::testing::PgConn;
using pg::testing::PgTestDatabase;
using sql::PgGateway;
using testing::demoTemplate;
using testing::TempDir;

std::string databaseUri(const std::string& serverUri, const std::string& name) {
  const std::size_t query = serverUri.find('?');
  const std::string base = serverUri.substr(0, query);
  const std::string rest = query == std::string::npos ? "" : serverUri.substr(query);
  return base.substr(0, base.rfind('/') + 1) + name + rest;
}

// The rows of a text through a gateway, one line each, then "--"; a
// failure as "error: " and the message.
std::string linesOf(SqlGateway& gateway, const std::string& text) {
  // A statement refused at once gives only the error line, with no "--" after it. One that gives
  // no rows, such as an INSERT, gives just "--", so writes can be compared with this as well as
  // queries.
  auto cursor = gateway.query(text);
  if (!cursor) return "error: " + cursor.status().message() + "\n";
  std::string out;
  SqlRow row;
  while ((*cursor)->next(row)) {
    std::string line;
    // A NULL is written out as a word, so an engine that gives NULL where the other gives an empty
    // text shows up as a difference.
    for (const SqlValue& v : row) line += (line.empty() ? "" : "|") + v.value_or("NULL");
    out += line + "\n";
  }
  // The loop ends the same way after the last row and after a failure midway; only the cursor's
  // status tells the two apart. Rows read before such a failure stay in the text.
  if (!(*cursor)->status()) out += "error: " + (*cursor)->status().message() + "\n";
  return out + "--\n";
}

// Success is a marker of its own instead of an empty text, so a failure with an empty message
// still can't pass for success.
std::string failure(SqlGateway& g, const std::string& tsql) {
  const Status s = g.execute(tsql);
  return s ? std::string("<ok>") : s.message();
}

// The demo database on both engines: a copy of the file, and its rows in a
// fresh server database with the host schema.
class XmlOnBothEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    // Declares the uri used below, or skips the test. A skip, like a failed ASSERT, leaves only
    // this function, which is why a derived SetUp has to check for both.
    TRAVEX_PG_URI_OR_SKIP(uri);
    ASSERT_FALSE(demoTemplate().empty()) << "no demo database";
    // The tests insert into the file, so each works on a copy in its own directory and leaves the
    // shared template as it was.
    std::filesystem::copy_file(demoTemplate(), dir_.file("demo.db"));
    auto opened = SqliteGateway::open(dir_.file("demo.db"));
    ASSERT_TRUE(opened) << opened.status().message();
    sqlite_ = std::move(*opened);
    registerHostObjects(*sqlite_);
    database_ = std::make_unique<PgTestDatabase>(uri);
    // From here on sessions go to the fresh database and no longer to the one named in the
    // server's URI.
    uri_ = databaseUri(uri, database_->name());
    pg_ = openPg();
    ASSERT_TRUE(pg_);
    // The statements come without semicolons and go out as one native script. The transaction
    // around them means that a failing statement leaves no half-made schema.
    std::string schema = "BEGIN;\n";
    for (const std::string& statement : pgSchemaStatements()) schema += statement + ";\n";
    ASSERT_TRUE(pg_->executeNative(schema + "COMMIT;\n"));
    // The rows are copied over a second connection, which sees the tables only because the schema
    // was committed before.
    auto raw = database_->connect();
    ASSERT_TRUE(pg::testing::copySqliteRows(dir_.file("demo.db"), *raw));
  }

  // Opens one more session to the test's database, with the host objects registered on it as on
  // the SQLite gateway. ASSERT can't be used in a function that returns a value, so a failure is
  // recorded with EXPECT and comes back as null; callers must ASSERT the pointer before using it.
  std::unique_ptr<PgGateway> openPg() {
    auto opened = PgGateway::open(uri_);
    EXPECT_TRUE(opened) << opened.status().message();
    if (!opened) return nullptr;
    registerHostObjects(**opened);
    return std::move(*opened);
  }

  // The first value of a text on the SQLite copy.
  std::string value(const std::string& tsql) {
    // Meant for queries of one column; several would come back joined by "|". With no row the
    // result is "--", with a NULL it is "NULL", and with a failure the error line, so an empty
    // result means an empty text was stored.
    const std::string lines = linesOf(*sqlite_, tsql);
    return lines.substr(0, lines.find('\n'));
  }

  // Each text on both engines: the same lines; on SQLite, rows (refused:
  // a refusal, which the server words alike).
  void same(const std::vector<std::string>& texts, bool refused = false) {
    // Each text runs on both engines before the next one starts, so a list may mix inserts with
    // the queries that depend on them, and both databases stay in step.
    for (const std::string& text : texts) {
      const std::string onSqlite = linesOf(*sqlite_, text);
      // Equal lines alone would also pass if both engines failed with the same message. This check
      // makes such a failure count unless the caller asked for a refusal.
      EXPECT_EQ(onSqlite.rfind("error: ", 0) == 0, refused) << text << "\n" << onSqlite;
      EXPECT_EQ(linesOf(*pg_, text), onSqlite) << text;
    }
  }

  // Members are destroyed from the last to the first: the server session closes before its
  // database object goes, and the SQLite file before its directory. Keep this order when adding
  // fields.
  TempDir dir_;
  std::unique_ptr<SqliteGateway> sqlite_;
  std::unique_ptr<PgTestDatabase> database_;
  std::string uri_;
  std::unique_ptr<PgGateway> pg_;
};

TEST_F(XmlOnBothEngines, InvoiceProceduresGiveTheSameRowsForEveryDemoInvoice) {
  // The list of invoices is read from SQLite alone; the server holds the same rows, copied in
  // SetUp.
  const std::string ids = linesOf(*sqlite_,
                                  "SELECT ID_DOKUMENTU_HANDLOWEGO, ID_FIRMY FROM DOKUMENT_HANDLOWY ORDER BY "
                                  "ID_DOKUMENTU_HANDLOWEGO");
  // With the profile's settings and without (then the configuration's).
  const std::string profiles[] = {
      "''",
      "'<Profil><ILNfirmy>5909999999999</ILNfirmy><CodeByBuyerFak>K-7</CodeByBuyerFak><ILNDelPFak>"
      "5908888888888</ILNDelPFak><ILNOrderedBy>5907777777777</ILNOrderedBy><SWWPKWiU>Tak</SWWPKWiU>"
      "</Profil>'"};
  int invoices = 0;
  // Walks the text line by line up to the closing "--". With "12|1\n15|2\n--\n" the starts are 0,
  // 5 and 10, and at 10 compare gives 0, which ends the loop.
  for (std::size_t at = 0, end; (end = ids.find('\n', at)) != std::string::npos && ids.compare(at, 2, "--");
       at = end + 1) {
    const std::string line = ids.substr(at, end - at);
    const std::string id = line.substr(0, line.find('|'));
    const std::string company = line.substr(line.find('|') + 1);
    ++invoices;
    for (const std::string& profile : profiles) {
      SCOPED_TRACE(id + " " + profile);
      // The order of the arguments differs between the procedures: parties and lines take the
      // company before the invoice, the others start with the invoice and take no company.
      same({"EXEC RM_XMLFakturaNaglowekExport " + id + ", 0, " + profile,
            "EXEC RM_XMLFakturaNaglowekExport " + id + ", 1, " + profile,
            "EXEC RM_XMLFakturaPartiesExport " + company + ", " + id + ", '', " + profile,
            "EXEC RM_XMLFakturaPozycjeExport " + company + ", " + id + ", " + profile,
            "EXEC RM_XMLFakturaInvoiceSummaryExport " + id + ", " + profile,
            "EXEC RM_XMLFakturaTaxSummaryExport " + id + ", " + profile});
    }
  }
  // An empty or failed list would leave the loop without a single comparison, and the test would
  // pass for nothing.
  EXPECT_GT(invoices, 3);
  // An unknown invoice is refused alike.
  same({"EXEC RM_XMLFakturaNaglowekExport 987654, 0, ''", "EXEC RM_XMLFakturaPozycjeExport 1, 987654, ''"},
       true);
}

TEST_F(XmlOnBothEngines, EachServerSessionStagesIntoTablesOfItsOwn) {
  auto other = openPg();
  ASSERT_TRUE(other);
  // Before the first call the session has no staging tables at all.
  EXPECT_NE(failure(*other, "SELECT * FROM XML_FAKTURA"), "<ok>");
  EXPECT_EQ(failure(*pg_, "EXEC AL_XMLGenerujStrukturyFaktury"), "<ok>");
  // The two sessions start with different kinds of Generuj on purpose: the inserts below use both
  // the invoice and the order tables in each, so either call has to make all five.
  EXPECT_EQ(failure(*other, "EXEC AL_XMLGenerujStrukturyZamowienia"), "<ok>");
  for (const auto& [g, n] : {std::pair{pg_.get(), "FV/1/A"}, std::pair{other.get(), "FV/1/B"}}) {
    const std::string number = n;
    // Header and line are staged in turns. A line carries no header number in its INSERT, so it is
    // the order of the statements that ties the first line to header 1 and the second to header 2.
    for (int header = 0; header < 2; ++header) {
      EXPECT_EQ(failure(*g, "INSERT INTO XML_FAKTURA (ID_KONTRAHENTA, NUMER) VALUES (1, '" + number + "')"),
                "<ok>");
      // The doubled quote stores a single one, so the text read back is Kawa 'FV/1/A.
      EXPECT_EQ(failure(*g, "INSERT INTO XML_POZYCJA_FAKTURY (EAN, OPIS, ILOSC) VALUES ('1', 'Kawa ''" +
                                number + "', 1.5)"),
                "<ok>");
    }
    EXPECT_EQ(
        failure(*g, "INSERT INTO XML_LOG_IMPORTU (EAN, NAZWA, OPIS) VALUES ('1', '" + number + "', 'x')"),
        "<ok>");
    EXPECT_EQ(failure(*g, "INSERT INTO XML_ZAMOWIENIE (NR_ZAMOWIENIA_KLIENTA) VALUES ('" + number + "')"),
              "<ok>");
    EXPECT_EQ(failure(*g, "INSERT INTO XML_POZYCJA_ZAMOWIENIA (EAN) VALUES ('" + number + "')"), "<ok>");
  }
  // Each sees its own rows, each line tied to the header staged before it.
  EXPECT_EQ(linesOf(*pg_, "SELECT NUMER, PRZETWORZONY FROM XML_FAKTURA"), "FV/1/A|0\nFV/1/A|0\n--\n");
  EXPECT_EQ(linesOf(*other, "SELECT NUMER FROM XML_FAKTURA"), "FV/1/B\nFV/1/B\n--\n");
  // The quantity 1.5 comes back with four decimals, and NR_NAGLOWKA, which no INSERT set, follows
  // the headers as they were staged.
  EXPECT_EQ(linesOf(*pg_, "SELECT OPIS, ILOSC, NR_NAGLOWKA FROM XML_POZYCJA_FAKTURY"),
            "Kawa 'FV/1/A|1.5000|1\nKawa 'FV/1/A|1.5000|2\n--\n");
  EXPECT_EQ(linesOf(*other, "SELECT NAZWA FROM XML_LOG_IMPORTU"), "FV/1/B\n--\n");
  // Order headers are counted apart from invoice headers: this session staged two invoices before
  // its one order, and the order's line still gets 1.
  EXPECT_EQ(linesOf(*other, "SELECT EAN, NR_NAGLOWKA FROM XML_POZYCJA_ZAMOWIENIA"), "FV/1/B|1\n--\n");

  // The dialect layer knows their columns and widths on the server too.
  struct Refused {
    const char* statement;
    const char* message;
  };
  // The first number has 31 characters and the description 42 letters, both more than their
  // columns take. The messages are only fragments, looked for anywhere in the server session's
  // answer.
  const Refused refused[] = {
      {"INSERT INTO XML_FAKTURA (NUMER) VALUES ('1234567890123456789012345678901')", "would be truncated"},
      {"INSERT INTO XML_POZYCJA_FAKTURY (OPIS) VALUES ('ąęśćżźńółąęśćżźńółąęśćżźńółąęśćżźńółąęśćżź')",
       "would be truncated"},
      {"INSERT INTO XML_FAKTURA (NO_SUCH_COLUMN) VALUES (1)", "Invalid column name"},
      {"INSERT INTO XML_POZYCJA_ZAMOWIENIA (ZAMOWIONO) VALUES ('abc')", "converting"},
  };
  for (const Refused& r : refused)
    EXPECT_NE(failure(*pg_, r.statement).find(r.message), std::string::npos) << r.statement;

  // The database itself holds no staging table.
  auto raw = database_->connect();
  // pg_class also lists the temporary tables of other sessions, which are still open here, so
  // those are left out by their persistence. The pattern is in lower case because PostgreSQL folds
  // unquoted names.
  EXPECT_EQ(raw->value("SELECT count(*) FROM pg_class WHERE relname LIKE 'xml%' AND relpersistence <> 't'"),
            "0");

  // The next Generuj empties this session's tables only, and numbers its
  // rows from 1 again.
  EXPECT_EQ(failure(*pg_, "EXEC AL_XMLGenerujStrukturyZamowienia"), "<ok>");
  // The tables were made by the invoice Generuj and are emptied by the order one, so either kind
  // clears all five, the log included.
  for (const char* table : {"XML_FAKTURA", "XML_POZYCJA_FAKTURY", "XML_ZAMOWIENIE", "XML_POZYCJA_ZAMOWIENIA",
                            "XML_LOG_IMPORTU"}) {
    EXPECT_EQ(linesOf(*pg_, std::string("SELECT count(*) FROM ") + table), "0\n--\n") << table;
  }
  EXPECT_EQ(linesOf(*other, "SELECT count(*) FROM XML_POZYCJA_FAKTURY"), "2\n--\n");
  EXPECT_EQ(failure(*pg_, "INSERT INTO XML_ZAMOWIENIE (NR_ZAMOWIENIA_KLIENTA) VALUES ('Z')"), "<ok>");
  EXPECT_EQ(failure(*pg_, "INSERT INTO XML_POZYCJA_ZAMOWIENIA (EAN) VALUES ('Z')"), "<ok>");
  // This session had staged an order before, so without a restart of the count the line would be
  // tied to 2.
  EXPECT_EQ(linesOf(*pg_, "SELECT EAN, NR_NAGLOWKA FROM XML_POZYCJA_ZAMOWIENIA"), "Z|1\n--\n");
  EXPECT_NE(failure(*pg_, "EXEC AL_XMLGenerujStrukturyFaktury 1").find("too many arguments"),
            std::string::npos);

  // A session's tables end with it.
  other.reset();
  auto third = openPg();
  ASSERT_TRUE(third);
  EXPECT_NE(failure(*third, "SELECT * FROM XML_FAKTURA"), "<ok>");
}

TEST_F(XmlOnBothEngines, ContractorLookupAndRefusalsAreTheSame) {
  // The lookup is meant to stay within one company, which can be shown only with two different
  // ones.
  const std::string company = value("SELECT min(ID_FIRMY) FROM FIRMA");
  const std::string otherCompany = value("SELECT max(ID_FIRMY) FROM FIRMA");
  ASSERT_NE(company, otherCompany);
  // The rows are laid out to catch a wrong choice. The lowest id, 900000, belongs to the other
  // company; 900002 is inserted before 900001; and 900001 holds the ILN with a trailing blank.
  // Only a lookup that filters by company, trims the stored value and goes by id finds 900001.
  same({"INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900000, " + otherCompany +
            ", 'Inna firma', '590123456789')",
        "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900002, " + company +
            ", 'Drugi', '590123456789')",
        "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, ILN) VALUES (900001, " + company +
            ", 'Pierwszy', '590123456789 ')"});
  // The trailing arguments may be left out, as the last call of the next list does.
  const std::string tail = ", '', '', '<PROFIL/>'";
  // The company's first contractor of the ILN, blanks around either ignored
  // (the stored one's trailing blank too).
  same({"EXEC AL_XMLKontrahentObsluga '590123456789', " + company + ", 2" + tail,
        "EXEC AL_XMLKontrahentObsluga '  590123456789 ', " + company + ", 1" + tail,
        "EXEC AL_XMLKontrahentObsluga '590123456789', " + otherCompany + ", 2" + tail,
        "EXEC AL_XMLKontrahentObsluga '5909999999999', " + company + ", 2" + tail,
        "EXEC AL_XMLKontrahentObsluga '   ', " + company + ", 2" + tail,
        "EXEC AL_XMLKontrahentObsluga NULL, " + company + ", 2" + tail,
        "EXEC AL_XMLKontrahentObsluga '590''123456789', " + company + ", 2" + tail,
        "EXEC AL_XMLKontrahentObsluga '590123456789', " + company + ", 2"});
  // Agreement between the engines doesn't prove the answer right, so the expected contractor is
  // pinned here once.
  EXPECT_EQ(linesOf(*pg_, "EXEC AL_XMLKontrahentObsluga '590123456789', " + company + ", 2"), "900001\n--\n");
  // Refusals, their messages alike: processing before this session's
  // Generuj, a kind or company that is none; after it, an unknown
  // warehouse, no user, a warehouse of another company.
  same(
      {
          "EXEC AL_XMLObslugujFaktury 1, 1, 1, ''",
          "EXEC AL_XMLObslugujZamowienia 1, 1, ''",
          "EXEC AL_XMLKontrahentObsluga '590123456789', " + company + ", 3" + tail,
          "EXEC AL_XMLKontrahentObsluga '590123456789', 0, 2" + tail,
          "EXEC AL_XMLKontrahentObsluga '590123456789', 'x', 2" + tail,
          "EXEC AL_XMLKontrahentObsluga '590123456789', " + company + ", 2, '', '', '', 7",
      },
      true);
  // Without the staging tables the calls below would be refused for that reason, and their own
  // checks would never be reached.
  same({"EXEC AL_XMLGenerujStrukturyFaktury"});
  // The invoice call takes company, warehouse and user; the order call takes only warehouse and
  // user.
  same({"EXEC AL_XMLObslugujFaktury 1, 987654, 1, ''", "EXEC AL_XMLObslugujFaktury 1, 1, 0, ''",
        "EXEC AL_XMLObslugujFaktury 2, 1, 1, ''", "EXEC AL_XMLObslugujZamowienia 987654, 1, ''"},
       true);
}

// A staged document: the header's and the lines' column = literal pairs.
using Columns = std::vector<std::pair<std::string, std::string>>;

// Values go into the statement as they are, so a text must bring its own quotes, with inner ones
// doubled. {{"A", "1"}, {"B", "'x'"}} on table T gives INSERT INTO T (A, B) VALUES (1, 'x').
std::string insert(const std::string& table, const Columns& columns) {
  std::string names, values;
  for (const auto& [name, v] : columns) {
    names += (names.empty() ? "" : ", ") + name;
    values += (values.empty() ? "" : ", ") + v;
  }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
}

// Adds what a processed document needs: a warehouse, a supplier and articles that exist in the
// demo data. They are read from SQLite and hold for the server too, since its rows are a copy.
class XmlProcessingOnBothEngines : public XmlOnBothEngines {
 protected:
  void SetUp() override {
    XmlOnBothEngines::SetUp();
    // The base SetUp returns here even after a skip or a failure, and sqlite_ may then still be
    // null.
    if (IsSkipped() || HasFatalFailure()) return;
    warehouse_ = value("SELECT min(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY = 1");
    supplier_ = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1");
    // The EAN and the catalogue code are each the smallest in the warehouse and may belong to
    // different articles; the tests don't rely on their being the same one.
    ean_ = value("SELECT min(EAN) FROM ARTYKUL WHERE ID_MAGAZYNU = " + warehouse_ + " AND EAN <> ''");
    code_ = value("SELECT min(INDEKS_KATALOGOWY) FROM ARTYKUL WHERE ID_MAGAZYNU = " + warehouse_ +
                  " AND INDEKS_KATALOGOWY <> ''");
    ASSERT_FALSE(code_.empty());
    // The highest ids before any processing. outcome() selects only what lies above them, which
    // keeps the demo's own documents out of the comparison.
    invoicesBefore_ = value("SELECT max(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY");
    ordersBefore_ = value("SELECT max(ID_ZAMOWIENIA) FROM ZAMOWIENIE");
  }

  Columns invoiceHeader(const std::string& number, const Columns& extra = {}) const {
    // The three dates differ from one another, 78238, 78239 and 78253, so a procedure that mixed
    // up two of the columns would show in the rows made.
    Columns h = {{"ID_KONTRAHENTA", supplier_}, {"ID_FIRMY", "1"},           {"ID_MAGAZYNU", warehouse_},
                 {"DATA_WYSTAWIENIA", "78239"}, {"DATA_SPRZEDAZY", "78238"}, {"TERMIN_PLAT", "78253"},
                 {"NUMER", "'" + number + "'"}};
    // Extra columns are added, not replaced: naming one that is already in the list would put it
    // into the INSERT twice.
    h.insert(h.end(), extra.begin(), extra.end());
    return h;
  }
  Columns invoiceLine(const std::string& ean, const std::string& quantity, const std::string& rate) const {
    // The article code and the rate are quoted here, while the quantity goes in as a bare number.
    // The category follows from the rate: "zw" gives 'E', any other rate such as "23" gives 'S'.
    return {{"EAN", "'" + ean + "'"},
            {"OPIS", "'Pozycja " + ean + "'"},
            {"ILOSC", quantity},
            {"CENA_NETTO", "12.3456"},
            {"STAWKA_VAT", "'" + rate + "'"},
            {"WARTOSC_NETTO", "0"},
            {"KATEGORIA_VAT", rate == "zw" ? "'E'" : "'S'"}};
  }

  // What the processing made and logged, and the staged headers' state.
  std::vector<std::string> outcome() const {
    // Returns query texts, not rows, so that same() can run them on both engines. Tests pick
    // entries by position: 0 is the invoices made and 2 the orders, so new queries belong at the
    // end.
    return {
        "SELECT ID_KONTRAHENTA, ID_MAGAZYNU, NUMER, DATA_WYSTAWIENIA, DATA_SPRZEDAZY, TERMIN_PLAT, "
        "WARTOSC_NETTO, WARTOSC_BRUTTO, SYM_WAL, FLAGA_STANU, RODZAJ, ID_TYPU, uwagi FROM DOKUMENT_HANDLOWY "
        "WHERE ID_DOKUMENTU_HANDLOWEGO > " +
            invoicesBefore_ + " ORDER BY ID_DOKUMENTU_HANDLOWEGO",
        "SELECT p.LP, p.ID_ARTYKULU, p.NAZWA, p.JEDNOSTKA, p.ILOSC, p.CENA_NETTO, p.KOD_VAT, p.NR_SERII, "
        "p.DATA_WAZNOSCI FROM POZYCJA_DOKUMENTU_HANDLOWEGO p WHERE p.ID_DOKUMENTU_HANDLOWEGO > " +
            invoicesBefore_ + " ORDER BY p.ID_DOKUMENTU_HANDLOWEGO, p.LP",
        "SELECT ID_KONTRAHENTA, NUMER, DATA, DATA_REALIZACJI, WARTOSC_NETTO, NR_ZAMOWIENIA_KLIENTA, SYM_WAL, "
        "uwagi, ID_TYPU FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA > " +
            ordersBefore_ + " ORDER BY ID_ZAMOWIENIA",
        "SELECT p.ID_ARTYKULU, p.JEDNOSTKA, p.KOD_VAT, p.ZAMOWIONO, p.CENA_NETTO, p.CENA_BRUTTO, "
        "p.PRZELICZNIK, p.OPIS FROM POZYCJA_ZAMOWIENIA p WHERE p.ID_ZAMOWIENIA > " +
            ordersBefore_ + " ORDER BY p.ID_POZYCJI_ZAMOWIENIA",
        "SELECT EAN, NAZWA, OPIS FROM XML_LOG_IMPORTU",
    };
  }

  // Ids are kept as text because they are only ever pasted into statements.
  std::string warehouse_, supplier_, ean_, code_, invoicesBefore_, ordersBefore_;
};

TEST_F(XmlProcessingOnBothEngines, StagedDocumentsBecomeTheSameRows) {
  struct Case {
    const char* what;
    std::vector<std::string> staged;  // after the Generuj of its kind
    std::string process;
  };
  const std::string invoices = "EXEC AL_XMLObslugujFaktury 1, " + warehouse_ + ", 1, ''";
  const std::string orders = "EXEC AL_XMLObslugujZamowienia " + warehouse_ + ", 1, ''";
  // A line without an EAN, which leaves the supplier's item code to find the article by. Unlike
  // invoiceLine() it brings a net value that fits its quantity and price, 3 times 10 being 30.
  const Columns codeLine = {{"SUPPLIER_ITEM_CODE", "'" + code_ + "'"},
                            {"OPIS", "'Usługa ''Serwis'''"},
                            {"ILOSC", "3"},
                            {"CENA_NETTO", "10"},
                            {"STAWKA_VAT", "'0'"},
                            {"KATEGORIA_VAT", "'E'"},
                            {"WARTOSC_NETTO", "30"},
                            {"VAT_POZYCJI", "0"}};
  // The cases run in this order in one database and build on each other: "fv/7/2015 " in the
  // second repeats the first case's number except for letter case and a trailing blank. Within a
  // case each line belongs to the header staged last before it, so moving an entry changes which
  // document it lands in.
  const std::vector<Case> cases = {
      {"two invoices: resolved lines, unknown and zero ones logged",
       {insert("XML_FAKTURA", invoiceHeader("FV/7/2015", {{"WALUTA", "'eur'"}})),
        insert("XML_POZYCJA_FAKTURY", invoiceLine(ean_, "2", "23")), insert("XML_POZYCJA_FAKTURY", codeLine),
        insert("XML_POZYCJA_FAKTURY", invoiceLine("5999999999999", "1", "23")),
        insert("XML_POZYCJA_FAKTURY", invoiceLine(ean_, "0", "23")),
        insert("XML_FAKTURA", invoiceHeader("FV/8/2015", {{"KOD_FUNKCJI", "'D'"}})),
        insert("XML_POZYCJA_FAKTURY", invoiceLine(ean_, "1.5", "8"))},
       invoices},
      {"the same invoice again, a correction, no number, an unknown currency",
       {insert("XML_FAKTURA", invoiceHeader("fv/7/2015 ")),
        insert("XML_POZYCJA_FAKTURY", invoiceLine(ean_, "2", "23")),
        insert("XML_FAKTURA", invoiceHeader("FV/9/2015", {{"KOD_FUNKCJI", "'C'"}})),
        insert("XML_FAKTURA", invoiceHeader("")),
        insert("XML_FAKTURA", invoiceHeader("FV/10/2015", {{"WALUTA", "'EURO'"}})),
        insert("XML_POZYCJA_FAKTURY", invoiceLine(ean_, "1", "7"))},
       invoices},
      {"an order of a customer, numbered by the warehouse's numbering",
       {insert("XML_ZAMOWIENIE", {{"ID_KONTRAHENTA", supplier_},
                                  {"DATA", "78239"},
                                  {"DATA_REALIZACJI", "78245"},
                                  {"NR_ZAMOWIENIA_KLIENTA", "'ZAM/1'"},
                                  {"UWAGI", "'Pilne ''dziś'''"}}),
        insert("XML_POZYCJA_ZAMOWIENIA",
               {{"EAN", "'" + ean_ + "'"}, {"ZAMOWIONO", "4"}, {"CENA_NETTO", "2.5"}, {"OPIS", "'Jeden'"}}),
        insert("XML_POZYCJA_ZAMOWIENIA", {{"SUPPLIER_ITEM_CODE", "'" + code_ + "'"},
                                          {"ZAMOWIONO", "1.25"},
                                          {"PRZELICZNIK", "6"},
                                          {"JEDNOSTKA", "'op'"}}),
        insert("XML_POZYCJA_ZAMOWIENIA", {{"EAN", "'5999999999999'"}, {"ZAMOWIONO", "1"}}),
        insert("XML_ZAMOWIENIE", {{"ID_KONTRAHENTA", supplier_}, {"NR_ZAMOWIENIA_KLIENTA", "'zam/1'"}}),
        insert("XML_POZYCJA_ZAMOWIENIA", {{"EAN", "'" + ean_ + "'"}, {"ZAMOWIONO", "1"}})},
       orders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kind is told by comparing the processing text, so a case must use one of the two strings
    // above unchanged.
    const bool invoice = c.process == invoices;
    std::vector<std::string> steps = {invoice ? "EXEC AL_XMLGenerujStrukturyFaktury"
                                              : "EXEC AL_XMLGenerujStrukturyZamowienia"};
    steps.insert(steps.end(), c.staged.begin(), c.staged.end());
    // Generuj starts each case with empty staging tables; without it the previous case's headers
    // would still be there.
    same(steps);
    // The numbers made differ by nothing but the engine's ids, which match.
    same({c.process});
    // The ids in outcome() date from SetUp, so each case compares the documents of all the cases
    // so far, while the log holds only its own.
    same(outcome());
    // Compares what processing wrote back to the staged headers: whether each was handled and
    // which document it became.
    same({invoice ? "SELECT PRZETWORZONY, ID_DOKUMENTU_HANDLOWEGO, NUMER FROM XML_FAKTURA"
                  : "SELECT PRZETWORZONY, ID_ZAMOWIENIA, NR_ZAMOWIENIA_KLIENTA FROM XML_ZAMOWIENIE"});
  }
  // Something was made and something logged, so the comparison compared.
  EXPECT_NE(linesOf(*pg_, outcome()[0]), "--\n");
  EXPECT_NE(linesOf(*pg_, outcome()[2]), "--\n");
}

TEST_F(XmlProcessingOnBothEngines, TwoSessionsProcessingAtOnceEachMakeTheirOwnDocument) {
  auto other = openPg();
  ASSERT_TRUE(other);
  const std::string process = "EXEC AL_XMLObslugujFaktury 1, " + warehouse_ + ", 1, ''";
  for (const auto& [g, number] : {std::pair{pg_.get(), "FV/A"}, std::pair{other.get(), "FV/B"}}) {
    // The transaction covers staging as well as processing, so whatever the processing locks stays
    // locked until the explicit commit further down.
    ASSERT_TRUE(g->begin(TransactionKind::Deferred));
    ASSERT_EQ(failure(*g, "EXEC AL_XMLGenerujStrukturyFaktury"), "<ok>");
    ASSERT_EQ(failure(*g, insert("XML_FAKTURA", invoiceHeader(number))), "<ok>");
    ASSERT_EQ(failure(*g, insert("XML_POZYCJA_FAKTURY", invoiceLine(ean_, "1", "23"))), "<ok>");
  }
  // The first processes and keeps its transaction open; the second waits
  // for it, then numbers its document after the first one's.
  const std::string first = linesOf(*pg_, process);
  ASSERT_EQ(first.find("error"), std::string::npos) << first;
  // Runs on a thread of its own because the call is expected to block, and the commit that lets it
  // go on has to come from this thread.
  auto second = std::async(std::launch::async, [&] {
    std::string made = linesOf(*other, process);
    const Status committed = other->commit();
    // A failed commit is turned into an error text, so the check on the result covers it as well.
    return committed ? made : "error: " + committed.message();
  });
  // A timeout is the wanted result: after 300 ms the second session is still waiting. EXPECT
  // matters here, since an ASSERT would leave the test before the commit, and the future's
  // destructor would then wait for a thread that is itself waiting for that commit.
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  // Has to come before get(), which would otherwise wait for ever on the blocked session.
  ASSERT_TRUE(pg_->commit());
  const std::string made = second.get();
  ASSERT_EQ(made.find("error"), std::string::npos) << made;
  EXPECT_NE(first, made);
  // Sorted by id, so FV/A coming first shows that the waiting session got the later number. Its
  // row is visible here because it has committed.
  EXPECT_EQ(linesOf(*pg_, "SELECT NUMER FROM DOKUMENT_HANDLOWY WHERE ID_DOKUMENTU_HANDLOWEGO > " +
                              invoicesBefore_ + " ORDER BY ID_DOKUMENTU_HANDLOWEGO"),
            "FV/A\nFV/B\n--\n");
  // One line was staged per session, so two in all: neither session picked up the other's staged
  // line or processed its own twice.
  EXPECT_EQ(
      linesOf(*pg_, "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE ID_DOKUMENTU_HANDLOWEGO > " +
                        invoicesBefore_),
      "2\n--\n");
}

}  // namespace
}  // namespace travex::host::db
