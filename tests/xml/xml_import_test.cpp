// The ECOD XML import of invoices and orders on demo databases with the
// host's own procedures: round trips of files our export wrote on another
// demo database (staged values exactly, then the document the procedures
// make, then a duplicate), partner-style files written by hand (each form
// stages the same rows), and every refusal and failure leaving nothing
// staged and nothing created. The staging tables are the connection's own,
// so they are read through the import's gateway.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_document_export.hpp"
#include "module/xml/xml_document_import.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_import_text.hpp"
#include "tests/host/db/xml_fixture.hpp"

namespace travex::xml {
namespace {

namespace fs = std::filesystem;
using host::db::testing::Table;

// Compared byte for byte, including the spaces before the line breaks, so a change of the module's
// wording has to be made here too.
constexpr std::string_view kIlnMessage =
    "Brak w bazie kontrahenta o podanym w pliku numerze ILN \r\n i dokument nie zostanie wstawiony \r\n";

// Warnings and fatal errors go into separate lists, so a test can tell a refused file from a
// failing statement. Nothing empties the lists by itself: a test that runs several imports clears
// them in between.
class RecordingServices : public host::HostServices {
 public:
  using HostServices::HostServices;
  void warning(std::string_view text) override { warnings.emplace_back(text); }
  bool fatalError(std::string_view text) override {
    fatal.emplace_back(text);
    return true;
  }
  std::vector<std::string> warnings;
  std::vector<std::string> fatal;
};

std::string readFile(const fs::path& path) {
  // Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-8 text in another encoding, through iconv.
std::string encode(const std::string& utf8, const char* encoding) {
  // iconv_open takes the target encoding first and the source second, and reports failure with -1
  // and not with null.
  iconv_t cd = iconv_open(encoding, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
  // Twice the input plus 16 bytes is ample for the single-byte code pages used here, where a
  // two-byte Polish letter shrinks to one byte.
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  // The call moves the pointers and counts down both lengths. It gives -1 for a character that the
  // target cannot represent, so callers replace such characters first.
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << encoding;
  iconv_close(cd);
  // outLeft is the unused tail of the buffer, so the difference is the number of bytes written.
  out.resize(out.size() - outLeft);
  return out;
}

void setSession() {
  Session& s = session();
  // The session is shared by the whole process; starting from an empty one drops whatever an
  // earlier test left. Company 1 has to agree with the ID_FIRMY = 1 of the contractor queries, and
  // these ids are the ones the staged invoice header is expected to carry.
  s = Session{};
  s.GLO_ID_FIRMY = 1;
  s.GLO_ID_MAGAZYNU = 1;
  s.GLO_ID_UZYTKOWNIKA = 1;
  s.GLO_ID_PRACOWNIKA = 1;
}

// A test builds the file as a string, passes it to import() and compares what the staging tables
// hold afterwards. The processing procedures run for real unless recordProcessing() has replaced
// them, which leaves the staged rows untouched and makes no documents. Changes to the demo data go
// through exec() on the raw connection and have to come before the import that needs them.
class XmlImportTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    XmlDataTest::SetUp();
    services_ = std::make_unique<RecordingServices>(*gateway_, toolkit_);
    // Attached only after the base fixture has provided gateway_, on which the services are built.
    // The module reaches the database through the attached host, so which host is attached decides
    // which connection an import uses.
    attachHost(services_.get());
    setSession();
    buyerIln_ = "5907771234560";
    // A contractor of the company that orders with our test ILN, and an
    // article the lines name by EAN.
    contractor_ = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1");
    // The same contractor serves as the buyer of order() and, when a test passes buyerIln_ to
    // invoice(), as its seller. In both documents this is the party the import looks up.
    exec("UPDATE KONTRAHENT SET ILN = '" + buyerIln_ + "' WHERE ID_KONTRAHENTA = " + contractor_);
    // Articles without an EAN are left out, since an empty code in the test files would name
    // nothing. Both lines of both sample documents use this one article.
    ean_ = value("SELECT min(EAN) FROM ARTYKUL WHERE ifnull(EAN, '') <> ''");
    ASSERT_FALSE(ean_.empty());
  }
  void TearDown() override {
    // The state of the unknown contractor is kept outside the fixture, so it would outlive the
    // test and could show up in the next test's log text.
    clearContractorNotFound();
    // The host is detached before its services are destroyed; the other order would leave the
    // module with a dangling pointer.
    attachHost(nullptr);
    services_.reset();
  }

  void exec(const std::string& sql) {
    char* error = nullptr;
    // A failure leaves this helper only, not the calling test, because ASSERT_EQ returns from the
    // function it stands in. SQLite allocates the error text, and freeing a null one does nothing.
    ASSERT_EQ(sqlite3_exec(raw_->get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

  XmlImportResult import(XmlDocumentKind kind, const std::string& bytes) {
    XmlFileReadOptions options;
    // Renaming is asked for with orders only; it is what lets a file with OrdersNumber and
    // OrdersDate be read like one with the usual names.
    options.renameOrderElements = kind == XmlDocumentKind::Order;
    XmlFileText file = normaliseXmlImportBytes(bytes, options);
    // This status covers reading the bytes and not the XML itself: a truncated order still has to
    // come out as Ok here and is refused by the import that follows.
    EXPECT_EQ(file.status, XmlFileReadStatus::Ok);
    return importXmlDocument(kind, file.text, nullptr);
  }

  // Rows of a staging table of the import's connection; none when this
  // connection has no such table.
  Table staged(const std::string& select) {
    // call() reports a failed query as a single cell that starts with "error: ". Without this line
    // stagedRows() would count a missing table as one row. A misspelt column also reads as an
    // empty table, so compare with expected rows where possible.
    Table t = call(select);
    if (t.size() == 1 && t[0].size() == 1 && text::startsWith(t[0][0], "error: ")) return {};
    return t;
  }
  std::string count(const std::string& table) { return value("SELECT count(*) FROM " + table); }

  // An order as a partner writes it, in UTF-8; the variants change its form.
  std::string order(const std::string& number = "ZAM/Łódź/7") const {
    // The two lines differ on purpose. The first has item codes, a pack size and a unit; the
    // second has none of them but carries its own Remarks, which are staged in place of its
    // description. Tests change this text by literal replacement, and a replacement that finds
    // nothing leaves the file unchanged without a failure, so look through the tests before
    // changing spacing or wording.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document-Order>\n"
           "  <Order-Header>\n"
           "    <OrderNumber>" +
           number +
           "</OrderNumber>\n"
           "    <OrderDate>2015-03-15</OrderDate>\n"
           "    <ExpectedDeliveryDate>2015-03-17</ExpectedDeliveryDate>\n"
           "    <DocumentFunctionCode>O</DocumentFunctionCode>\n"
           "    <Remarks>Dostawa na rampę, żółta brama</Remarks>\n"
           "    <OrderCurrency>PLN</OrderCurrency>\n"
           "  </Order-Header>\n"
           "  <Order-Parties>\n"
           "    <Buyer>\n      <ILN>" +
           buyerIln_ +
           "</ILN>\n      <Name>Hurtownia Łąka</Name>\n    </Buyer>\n"
           "    <DeliveryPoint>\n      <ILN>5907771234577</ILN>\n    </DeliveryPoint>\n"
           "  </Order-Parties>\n"
           "  <Order-Lines>\n"
           "    <Line>\n      <Line-Item>\n"
           "        <EAN>" +
           ean_ +
           "</EAN>\n"
           "        <BuyerItemCode>KŁ-7</BuyerItemCode>\n"
           "        <SupplierItemCode>AB'12</SupplierItemCode>\n"
           "        <ItemDescription>Gęś pieczona źle opisana</ItemDescription>\n"
           "        <OrderedQuantity>12.5</OrderedQuantity>\n"
           "        <OrderedUnitPacksize>6</OrderedUnitPacksize>\n"
           "        <UnitOfMeasure>szt.</UnitOfMeasure>\n"
           "        <OrderedUnitNetPrice>0.125</OrderedUnitNetPrice>\n"
           "      </Line-Item>\n    </Line>\n"
           "    <Line>\n      <Line-Item>\n"
           "        <EAN>" +
           ean_ +
           "</EAN>\n"
           "        <ItemDescription>Kasza</ItemDescription>\n"
           "        <OrderedQuantity>150000</OrderedQuantity>\n"
           "        <OrderedUnitNetPrice>12.30</OrderedUnitNetPrice>\n"
           "        <Remarks>Pilne – zażółć</Remarks>\n"
           "      </Line-Item>\n    </Line>\n"
           "  </Order-Lines>\n"
           "</Document-Order>\n";
  }

  // The processing procedures replaced by recorders: the staged rows stay
  // as the module left them and the calls are counted.
  // Each call writes the rows of logRows_ into the connection's log, with
  // "#" in a description replaced by the staged header's number.
  void recordProcessing(host::SqliteGateway* gateway = nullptr) {
    // Registering a name again replaces the earlier procedure, and registerHostObjects puts the
    // host's own back. Without an argument the fixture's gateway gets the recorders. The lambda
    // keeps the pointer n, which stays valid because it points to a string literal.
    for (const char* n : {"AL_XMLObslugujZamowienia", "AL_XMLObslugujFaktury"}) {
      (gateway ? *gateway : *gateway_)
          .registerProcedure(n, [this, n](host::ProcedureCall& call) -> Result<host::ProcedureResult> {
            // One counter serves both procedures and all connections that have the recorders.
            ++processed_;
            // The handle comes from the calling gateway and not from the fixture. Staging and log
            // are temporary tables, so with two connections the rows land in the log of the one
            // that runs the import.
            sqlite3* db = call.gateway->handle();
            const bool orders = std::string_view(n) == "AL_XMLObslugujZamowienia";
            for (const auto& [ean, description] : logRows_) {
              sqlite3_stmt* st = nullptr;
              // The row is selected from the staged header, so one header gives one log row and
              // its number is at hand for the "#". Without a staged header nothing would be
              // inserted. The procedure's name decides between the order and the invoice table.
              const std::string sql =
                  std::string(
                      "INSERT INTO temp.XML_LOG_IMPORTU (EAN, NAZWA, OPIS) SELECT ?1, 'x', "
                      "replace(?2, '#', ") +
                  (orders ? "NR_ZAMOWIENIA_KLIENTA) FROM temp.XML_ZAMOWIENIE"
                          : "NUMER) FROM temp.XML_FAKTURA");
              if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                return Status::error(sqlite3_errmsg(db));
              // SQLITE_TRANSIENT makes SQLite copy the text, so the bound strings need not outlive
              // the call.
              sqlite3_bind_text(st, 1, ean.c_str(), -1, SQLITE_TRANSIENT);
              sqlite3_bind_text(st, 2, description.c_str(), -1, SQLITE_TRANSIENT);
              const int rc = sqlite3_step(st);
              // The statement is finalised before its result is judged, so the error return does
              // not leak it.
              sqlite3_finalize(st);
              if (rc != SQLITE_DONE) return Status::error(sqlite3_errmsg(db));
            }
            return host::ProcedureResult{};
          });
    }
  }

  // A supplier's invoice as a partner writes it: no line numbers, a
  // comment among the lines, dates with times.
  std::string invoice(const std::string& sellerIln) const {
    // The seller's ILN is a parameter because a purchase invoice belongs to the contractor who
    // sold the goods; the buyer's is fixed. The first line agrees in itself: 1,200,000 at 0.125 is
    // 150,000.00 net, and 8 % of that is 12,000.00. Its rate has spaces around it and its
    // description an apostrophe. The second line has a tax category but no rate, no serial number
    // and no expiry, to show that nothing is carried over from the line before.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document-Invoice>\n"
           "<Invoice-Header>\n"
           "<InvoiceNumber>FV 15/03/2015/Łódź</InvoiceNumber>\n"
           "<InvoiceDate>2015-03-15</InvoiceDate>\n"
           "<SalesDate>2015-03-14 23:59:59</SalesDate>\n"
           "<InvoiceCurrency>EUR</InvoiceCurrency>\n"
           "<InvoicePaymentDueDate>2015-04-14</InvoicePaymentDueDate>\n"
           "<InvoicePaymentTerms>30</InvoicePaymentTerms>\n"
           "<InvoicePostDate>2015-03-16</InvoicePostDate>\n"
           "<DocumentFunctionCode>O</DocumentFunctionCode>\n"
           "</Invoice-Header>\n"
           "<Invoice-Parties>\n"
           "<Buyer><ILN>5909876000008</ILN></Buyer>\n"
           "<Seller><TaxID>1132853869</TaxID><ILN>" +
           sellerIln +
           "</ILN></Seller>\n"
           "</Invoice-Parties>\n"
           "<Invoice-Lines>\n"
           "<!-- the first line -->\n"
           "<Line>\n"
           "<Line-Item>\n"
           "<EAN>" +
           ean_ +
           "</EAN>\n"
           "<SupplierItemCode>AB'12</SupplierItemCode>\n"
           "<ItemDescription>Śruba 'M8' ocynkowana, opakowanie zbiorcze 100 sztuk</ItemDescription>\n"
           "<InvoiceQuantity>1200000</InvoiceQuantity>\n"
           "<InvoiceUnitNetPrice>0.125</InvoiceUnitNetPrice>\n"
           "<TaxRate>   8 </TaxRate>\n"
           "<TaxCategoryCode>AA</TaxCategoryCode>\n"
           "<TaxAmount>12000.00</TaxAmount>\n"
           "<NetAmount>150000.00</NetAmount>\n"
           "<SerialNumber>S-1</SerialNumber>\n"
           "<ExpirationDate>2016-01-31</ExpirationDate>\n"
           "</Line-Item>\n"
           "</Line>\n"
           "<Line>\n"
           "<Line-Item>\n"
           "<LineNumber>2</LineNumber>\n"
           "<EAN>" +
           ean_ +
           "</EAN>\n"
           "<ItemDescription><![CDATA[Zwolniona <z VAT>]]></ItemDescription>\n"
           "<InvoiceQuantity>2.5</InvoiceQuantity>\n"
           "<InvoiceUnitNetPrice>10.00</InvoiceUnitNetPrice>\n"
           "<TaxCategoryCode>E</TaxCategoryCode>\n"
           "<TaxAmount>0.00</TaxAmount>\n"
           "<NetAmount>25.00</NetAmount>\n"
           "</Line-Item>\n"
           "</Line>\n"
           "</Invoice-Lines>\n"
           "<Invoice-Summary><TotalLines>2</TotalLines></Invoice-Summary>\n"
           "</Document-Invoice>\n";
  }
  Table stagedInvoice() {
    // Tests address the cells by position: cell 1 is the payer, which one test changes in its
    // expected row. Add new columns at the end.
    return staged(
        "SELECT ID_KONTRAHENTA, ID_PLATNIKA, ID_FIRMY, ID_MAGAZYNU, DATA_WYSTAWIENIA, DATA_SPRZEDAZY, "
        "TERMIN_PLAT, DATA_WPLYWU, ID_PRACOWNIKA, ID_UZYTKOWNIKA, NUMER, WALUTA, KOD_FUNKCJI FROM "
        "XML_FAKTURA");
  }
  Table stagedInvoiceLines() {
    // Cell 13 is the expiry date, which a test reads by its index; a new column before it would
    // shift that check.
    return staged(
        "SELECT EAN, BUYER_ITEM_CODE, SUPPLIER_ITEM_CODE, ILOSC, OPIS, CENA_NETTO, CENA_BRUTTO, "
        "WARTOSC_NETTO, "
        "WARTOSC_BRUTTO, STAWKA_VAT, VAT_POZYCJI, JEDNOSTKA, NR_SERII, DATA_WAZNOSCI, KATEGORIA_VAT "
        "FROM XML_POZYCJA_FAKTURY");
  }
  // Every staged row of this connection, invoices and orders.
  std::size_t stagedRows() {
    std::size_t n = 0;
    // A table the connection does not have counts as 0. The sample invoice gives 3 rows: one
    // header and two lines.
    for (const char* t : {"XML_FAKTURA", "XML_POZYCJA_FAKTURY", "XML_ZAMOWIENIE", "XML_POZYCJA_ZAMOWIENIA"})
      n += staged(std::string("SELECT 1 FROM ") + t).size();
    return n;
  }

  Table stagedOrder() {
    // Both dates are staged as day numbers, with 78239 for 15 March 2015.
    return staged(
        "SELECT ID_KONTRAHENTA, DATA, DATA_REALIZACJI, NR_ZAMOWIENIA_KLIENTA, ILN_DELIVERY_POINT, UWAGI, "
        "WALUTA, "
        "KOD_FUNKCJI FROM XML_ZAMOWIENIE");
  }
  Table stagedOrderLines() {
    // Cell 4 is the description, which the test of the partner forms changes by its index.
    return staged(
        "SELECT SUPPLIER_ITEM_CODE, BUYER_ITEM_CODE, EAN, ZAMOWIONO, OPIS, CENA_NETTO, PRZELICZNIK, "
        "JEDNOSTKA "
        "FROM XML_POZYCJA_ZAMOWIENIA");
  }

  // Declared before services_, which is built from it: members are destroyed in reverse order, so
  // the toolkit lives longer.
  host::ScriptedToolkit toolkit_;
  std::unique_ptr<RecordingServices> services_;
  std::string buyerIln_;
  std::string contractor_;
  std::string ean_;
  // The contractor procedure answers with this id.
  void answerContractor(SqlValue id) {
    // The answer is one row with one column. The id is copied into the lambda, so a test can give
    // "0", an empty text or NULL and see each taken as no contractor.
    gateway_->registerProcedure("AL_XMLKontrahentObsluga",
                                [id](host::ProcedureCall&) -> Result<host::ProcedureResult> {
                                  return host::ProcedureResult{{"ID_KONTRAHENTA"}, {{id}}};
                                });
  }

  // Counts calls of the recorders; with the host's own procedures it does not move. A test that
  // needs the count of one import sets it back to 0 first.
  int processed_ = 0;
  // Pairs of EAN and description. It is empty at first, so the recorders write no log unless a
  // test fills it.
  std::vector<std::pair<std::string, std::string>> logRows_;
};

// The text of the first element of that name in an exported file.
std::string element(const std::string& xml, const std::string& name) {
  // The tag is searched without attributes and from the start of the text, so a name used in
  // several sections gives the first of them. Callers who want a particular party cut the file at
  // its opening tag first. Entities are not decoded.
  const std::string open = "<" + name + ">";
  const std::size_t at = xml.find(open);
  if (at == std::string::npos) return {};
  const std::size_t from = at + open.size();
  std::string v = xml.substr(from, xml.find("</" + name + ">", from) - from);
  // The opening mark of a CDATA section has 9 characters and the closing one 3, so a text of 14
  // characters with both marks leaves 2.
  if (text::startsWith(v, "<![CDATA[")) v = v.substr(9, v.size() - 12);
  return v;
}

// A second demo database whose documents are exported with our export: the
// files a trading partner running this system sends.
class XmlRoundTripTest : public XmlImportTest {
 protected:
  void SetUp() override {
    XmlImportTest::SetUp();
    // The source is a fresh copy in the test's own directory, so changing its documents touches
    // neither the template nor the database that imports them.
    std::filesystem::copy_file(host::db::testing::demoTemplate(), dir_.file("source.db"));
    source_ = std::make_unique<host::db::testing::RawDb>(dir_.file("source.db"));
  }

  // The file the source's export writes for the document.
  std::string exported(XmlDocumentKind kind, const std::string& id) {
    // The export runs on a gateway of its own over the source file, which needs the host's
    // procedures registered just as the importing one does.
    auto opened = host::SqliteGateway::open(dir_.file("source.db"));
    EXPECT_TRUE(opened.isOk());
    std::unique_ptr<host::SqliteGateway> g = std::move(*opened);
    host::db::registerHostObjects(*g);
    RecordingServices services(*g, toolkit_);
    // The source's services take the place of the target's for this one export. They are local to
    // the function, so the fixture's have to be attached again before it returns; otherwise the
    // next import would use a destroyed host.
    attachHost(&services);
    XmlDocumentExport request;
    request.kind = kind;
    request.id = std::stoi(id);
    // Id and kind make up the file name, so an order and an invoice with the same id do not
    // overwrite each other.
    request.path = dir_.file(id + (kind == XmlDocumentKind::Order ? "_order.xml" : "_invoice.xml"));
    EXPECT_TRUE(exportXmlDocument(request)) << testing::PrintToString(services.warnings);
    attachHost(services_.get());
    return readFile(request.path);
  }

  // The target's first contractor of company 1 with the ILN, made so when
  // none has it.
  std::string contractorWithIln(const std::string& iln) {
    // A contractor who already has the ILN is kept. Otherwise the one with the highest id loses
    // its own ILN to this one. The lowest matching id is returned, and the tests expect the import
    // to choose the same.
    if (value("SELECT count(*) FROM KONTRAHENT WHERE ID_FIRMY = 1 AND trim(ILN) = '" + iln + "'") == "0")
      exec("UPDATE KONTRAHENT SET ILN = '" + iln +
           "' WHERE ID_KONTRAHENTA = (SELECT max(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1)");
    return value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1 AND trim(ILN) = '" + iln +
                 "'");
  }

  std::unique_ptr<host::db::testing::RawDb> source_;
};

// One file goes the whole way: exported from the source, imported into the target, checked in the
// staging tables, then checked as the document the host's own procedures make. Importing it again
// has to end normally, with a log entry in place of a second document.
TEST_F(XmlRoundTripTest, AnExportedInvoiceBecomesAPurchaseInvoiceOnce) {
  using host::db::testing::units;
  // The first sales invoice of the source, dated 15 March 2015, its first
  // line at 0.125 a unit for 150,000.00 with an apostrophe in its text.
  const std::string id = source_->value(
      "SELECT min(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY WHERE RODZAJ = 'S' AND ID_FIRMY = 1");
  // LP gives the order of the lines, so this is the line that comes first in the file and is later
  // compared as lines[0].
  const std::string line = source_->value(
      "SELECT ID_POZ_DOK_HAN FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE ID_DOKUMENTU_HANDLOWEGO = " + id +
      " ORDER BY LP LIMIT 1");
  const std::string description = "Śruba 'M8' ocynkowana, opakowanie zbiorcze 100 sztuk";
  // Dates are stored as day numbers. 78239 has to appear in the file as 2015-03-15 and to be
  // staged as 78239 again, which checks the conversion both ways.
  source_->exec("UPDATE DOKUMENT_HANDLOWY SET DATA_WYSTAWIENIA = 78239 WHERE ID_DOKUMENTU_HANDLOWEGO = " +
                id);
  // The values give round sums that are still sensitive to rounding: 1,200,000 × 0.125 =
  // 150,000.00, tax at 8 % is 12,000.00, gross 162,000.00, and the gross price 0.135 needs a third
  // decimal.
  source_->exec(
      "UPDATE POZYCJA_DOKUMENTU_HANDLOWEGO SET CENA_NETTO = 0.125, ILOSC = 1200000, KOD_VAT = '8', "
      "NAZWA = 'Śruba ''M8'' ocynkowana, opakowanie zbiorcze 100 sztuk' WHERE ID_POZ_DOK_HAN = " +
      line);
  const std::string article =
      source_->value("SELECT ID_ARTYKULU FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE ID_POZ_DOK_HAN = " + line);
  const std::string ean = source_->value("SELECT EAN FROM ARTYKUL WHERE ID_ARTYKULU = " + article);
  const std::string file = exported(XmlDocumentKind::Invoice, id);
  ASSERT_NE(file.find("<InvoiceDate>2015-03-15</InvoiceDate>"), std::string::npos) << file;
  // Cut at the seller so that element() cannot return the ILN of a party written before it.
  const std::string seller = file.substr(file.find("<Seller>"));
  // This has to come before the import, because it may first have to give a contractor the ILN.
  const std::string supplier = contractorWithIln(element(seller, "ILN"));
  ASSERT_FALSE(supplier.empty());

  // Taken before the first import; both later counts are compared with this number plus one.
  const std::string invoices = count("DOKUMENT_HANDLOWY");
  const XmlImportResult r = import(XmlDocumentKind::Invoice, file);
  ASSERT_EQ(r.end, XmlImportEnd::Processed) << r.message << testing::PrintToString(services_->warnings);
  EXPECT_EQ(
      staged("SELECT ID_KONTRAHENTA, NUMER, DATA_WYSTAWIENIA, WALUTA, KOD_FUNKCJI FROM XML_FAKTURA"),
      (Table{{supplier, element(file, "InvoiceNumber"), "78239", element(file, "InvoiceCurrency"), "O"}}));
  const Table lines = staged(
      "SELECT EAN, SUPPLIER_ITEM_CODE, ILOSC, OPIS, CENA_NETTO, CENA_BRUTTO, WARTOSC_NETTO, VAT_POZYCJI, "
      "WARTOSC_BRUTTO, STAWKA_VAT FROM XML_POZYCJA_FAKTURY");
  ASSERT_FALSE(lines.empty());
  // The file's own summary says how many lines there are, so the test does not depend on the
  // number of lines in the demo invoice.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::stoi(element(file, "TotalLines"))));
  EXPECT_EQ(lines[0], (std::vector<std::string>{ean, element(file, "SupplierItemCode"), "1200000.0000",
                                                text::left(description, 40), "0.1250", "0.1350", "150000.00",
                                                "12000.00", "162000.00", "8"}));

  // The purchase invoice: the supplier's, its sums those of the file.
  EXPECT_EQ(count("DOKUMENT_HANDLOWY"), std::to_string(std::stoll(invoices) + 1));
  const auto made = rows(
      "SELECT ID_KONTRAHENTA, RODZAJ, WARTOSC_NETTO, WARTOSC_BRUTTO FROM DOKUMENT_HANDLOWY "
      "ORDER BY ID_DOKUMENTU_HANDLOWEGO DESC LIMIT 1");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0][0], supplier);
  EXPECT_EQ(made[0][1], "Z");
  // units() turns both texts into whole hundredths, so a different number of trailing zeros does
  // not make equal sums differ.
  EXPECT_EQ(units(made[0][2], 2), units(element(file, "TotalNetAmount"), 2));
  EXPECT_EQ(units(made[0][3], 2), units(element(file, "TotalGrossAmount"), 2));
  // The import names what it made.
  ASSERT_EQ(r.documents.size(), 1u);
  EXPECT_EQ(r.documents[0].id, value("SELECT max(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY"));
  EXPECT_EQ(r.documents[0].number, element(file, "InvoiceNumber"));

  // The same file again: a duplicate in the log, nothing created.
  const XmlImportResult again = import(XmlDocumentKind::Invoice, file);
  ASSERT_EQ(again.end, XmlImportEnd::Processed);
  EXPECT_TRUE(again.documents.empty());
  EXPECT_EQ(count("DOKUMENT_HANDLOWY"), std::to_string(std::stoll(invoices) + 1));
  EXPECT_FALSE(staged("SELECT OPIS FROM XML_LOG_IMPORTU").empty());
  EXPECT_FALSE(importLogText().empty());
}

// The order goes the same way as the invoice above, but here the buyer is the contractor and the
// document made is a customer order.
TEST_F(XmlRoundTripTest, AnExportedOrderBecomesACustomerOrderOnce) {
  const std::string id = source_->value("SELECT min(ID_ZAMOWIENIA) FROM ZAMOWIENIE WHERE ID_FIRMY = 1");
  const std::string file = exported(XmlDocumentKind::Order, id);
  const std::string buyer = file.substr(file.find("<Buyer>"));
  const std::string customer = contractorWithIln(element(buyer, "ILN"));
  const std::string orders = count("ZAMOWIENIE");
  const XmlImportResult r = import(XmlDocumentKind::Order, file);
  ASSERT_EQ(r.end, XmlImportEnd::Processed) << r.message << testing::PrintToString(services_->warnings);
  // The date is compared with the number stored in the source, so it has to survive being written
  // as text and read back without moving a day.
  EXPECT_EQ(staged("SELECT ID_KONTRAHENTA, NR_ZAMOWIENIA_KLIENTA, DATA FROM XML_ZAMOWIENIE"),
            (Table{{customer, element(file, "OrderNumber"),
                    source_->value("SELECT DATA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = " + id)}}));
  const Table lines = staged("SELECT EAN, ZAMOWIONO FROM XML_POZYCJA_ZAMOWIENIA");
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::stoi(element(file, "TotalLines"))));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0][0], element(file, "EAN"));
  // Compared in units of a ten-thousandth, since the staged quantity has four decimals and the
  // file may write fewer.
  EXPECT_EQ(host::db::testing::units(lines[0][1], 4),
            host::db::testing::units(element(file, "OrderedQuantity"), 4));
  EXPECT_EQ(count("ZAMOWIENIE"), std::to_string(std::stoll(orders) + 1));

  ASSERT_EQ(import(XmlDocumentKind::Order, file).end, XmlImportEnd::Processed);
  // Still one more than at the start: the second import of the same file ended normally without
  // making an order.
  EXPECT_EQ(count("ZAMOWIENIE"), std::to_string(std::stoll(orders) + 1));
  EXPECT_FALSE(staged("SELECT OPIS FROM XML_LOG_IMPORTU").empty());
}

TEST_F(XmlImportTest, TheLogListsTheLogTableCutByCharacters) {
  recordProcessing();
  std::string polish;
  // 200 letters take 400 bytes in UTF-8, so a cut by bytes would give a different length from a
  // cut by characters.
  for (int i = 0; i < 200; ++i) polish += "ż";
  // The first row has an apostrophe and the "#" to be replaced, the second is empty and still has
  // to be listed, and the third has spaces around its EAN that have to stay.
  logRows_ = {{"5900010000012", "Nieznany artykuł 'AB'12' w #"}, {"", ""}, {"  590  ", polish}};
  ASSERT_EQ(import(XmlDocumentKind::Order, order()).end, XmlImportEnd::Processed);
  const std::string log = importLogText();
  // Each entry is cut to 199 characters: the third loses its last letters
  // and its line break.
  const std::string third = "Artykul:   590  ;\r\n opis: " + polish + "\r\n";
  // An entry is a space, the text cut to 199 characters and a line break. In the third the words
  // before the description take 26 characters, so 173 of the 200 letters remain and the entry's
  // own line break is cut off; only the break that follows an entry is left.
  EXPECT_EQ(log,
            " Artykul: 5900010000012;\r\n opis: Nieznany artykuł 'AB'12' w ZAM/Łódź/7\r\n\r\n"
            " Artykul: ;\r\n opis: \r\n\r\n " +
                text::left(third, 199) + "\r\n");

  // Many rows: the text stops at 1,999 characters, never inside a letter.
  logRows_.assign(40, {"5900010000012", polish});
  ASSERT_EQ(import(XmlDocumentKind::Order, order()).end, XmlImportEnd::Processed);
  const std::string full = importLogText();
  // Here an entry takes 1 + 199 + 2 = 202 characters, so nine of them make 1,818 and the limit
  // falls inside the tenth of the 40.
  EXPECT_EQ(text::length(full), 1999u);
  EXPECT_TRUE(text::isValidUtf8(full));
  EXPECT_TRUE(text::startsWith(full, " Artykul: 5900010000012;\r\n opis: żż"));

  // An unknown buyer: the ILN message, and no rows of an earlier import.
  ASSERT_EQ(import(XmlDocumentKind::Order, text::replaceAll(order(), buyerIln_, "5900000000099")).end,
            XmlImportEnd::ContractorNotFound);
  EXPECT_EQ(importLogText(), kIlnMessage);
}

TEST_F(XmlImportTest, LongTextsAreCutToTheirFieldsByCharacters) {
  recordProcessing();
  // The letters take two bytes each, and each text below is one letter longer than its field. A
  // limit counted in bytes would stage about half as much.
  auto letters = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ż";
    return s;
  };
  std::string o = order();
  o = text::replaceAll(o, "Dostawa na rampę, żółta brama", letters(1001));
  o = text::replaceAll(o, "AB'12", letters(36));
  o = text::replaceAll(o, "Gęś pieczona źle opisana", letters(41));
  o = text::replaceAll(o, "Pilne – zażółć", letters(351));
  o = text::replaceAll(o, "ZAM/Łódź/7", letters(31));
  ASSERT_EQ(import(XmlDocumentKind::Order, o).end, XmlImportEnd::Processed)
      << testing::PrintToString(services_->warnings) << testing::PrintToString(services_->fatal);
  EXPECT_EQ(staged("SELECT NR_ZAMOWIENIA_KLIENTA, UWAGI FROM XML_ZAMOWIENIE"),
            (Table{{letters(30), letters(1000)}}));
  // Both texts end up in OPIS but have different limits: 40 characters for an item description and
  // 350 for the remarks of a line.
  EXPECT_EQ(staged("SELECT SUPPLIER_ITEM_CODE, OPIS FROM XML_POZYCJA_ZAMOWIENIA"),
            (Table{{letters(35), letters(40)}, {"", letters(350)}}));
}

TEST_F(XmlImportTest, TwoConnectionsSeeOnlyTheirOwnStagingAndLog) {
  // A second connection to a database file, with procedures and services of its own. Registered
  // procedures belong to a gateway, so the recorders are installed on each of the two, while
  // logRows_ serves both.
  auto opened = host::SqliteGateway::open(dir_.file("demo.db"));
  ASSERT_TRUE(opened.isOk()) << opened.status().message();
  std::unique_ptr<host::SqliteGateway> second = std::move(*opened);
  host::db::registerHostObjects(*second);
  RecordingServices secondServices(*second, toolkit_);
  recordProcessing();
  recordProcessing(second.get());
  logRows_ = {{"1", "dziennik #"}};

  ASSERT_EQ(import(XmlDocumentKind::Order, order("ZAM/A")).end, XmlImportEnd::Processed);
  // From here on import() and importLogText() work on the second connection, until the fixture's
  // services are attached again below.
  attachHost(&secondServices);
  ASSERT_EQ(import(XmlDocumentKind::Order, order("ZAM/B")).end, XmlImportEnd::Processed);
  // Read only after both imports are done: with a shared log or staging table the first connection
  // would find ZAM/B in place of its own ZAM/A. It also has to be read while the second host is
  // attached.
  const std::string secondLog = importLogText();
  attachHost(services_.get());
  EXPECT_EQ(secondLog, " Artykul: 1;\r\n opis: dziennik ZAM/B\r\n\r\n");
  EXPECT_EQ(importLogText(), " Artykul: 1;\r\n opis: dziennik ZAM/A\r\n\r\n");
  EXPECT_EQ(staged("SELECT NR_ZAMOWIENIA_KLIENTA FROM XML_ZAMOWIENIE"), (Table{{"ZAM/A"}}));
  EXPECT_EQ(staged("SELECT count(*) FROM XML_POZYCJA_ZAMOWIENIA"), (Table{{"2"}}));
  Table seenBySecond;
  // staged() reads through the fixture's gateway, so the second connection's rows need a query of
  // their own.
  auto cursor = second->query("SELECT NR_ZAMOWIENIA_KLIENTA FROM XML_ZAMOWIENIE");
  ASSERT_TRUE(cursor.isOk());
  SqlRow row;
  while ((*cursor)->next(row)) seenBySecond.push_back({row.at(0).value_or("NULL")});
  EXPECT_EQ(seenBySecond, (Table{{"ZAM/B"}}));
}

TEST_F(XmlImportTest, AnInvoiceStagesItsValuesExactly) {
  recordProcessing();
  // A payer of 0 means none and is staged as NULL; further down the payer 17 is staged as it is.
  exec("UPDATE KONTRAHENT SET ID_PLATNIKA = 0 WHERE ID_KONTRAHENTA = " + contractor_);
  const XmlImportResult r = import(XmlDocumentKind::Invoice, invoice(buyerIln_));
  ASSERT_EQ(r.end, XmlImportEnd::Processed) << r.message << testing::PrintToString(services_->warnings);
  EXPECT_EQ(processed_, 1);
  // A contractor without a payer: NULL staged.
  EXPECT_EQ(stagedInvoice(), (Table{{contractor_, "NULL", "1", "1", "78239", "78238", "78269", "78240", "1",
                                     "1", "FV 15/03/2015/Łódź", "EUR", "O"}}));
  const Table lines = stagedInvoiceLines();
  ASSERT_EQ(lines.size(), 2u);
  // The description's first 40 characters, the apostrophes as they were;
  // gross = net × (1 + rate / 100) exactly; amounts of 150,000 and more.
  EXPECT_EQ(lines[0],
            (std::vector<std::string>{
                ean_, "", "AB'12", "1200000.0000", "Śruba 'M8' ocynkowana, opakowanie zbiorc", "0.1250",
                "0.1350", "150000.00", "162000.00", "8", "12000.00", "", "S-1", lines[0][13], "AA"}));
  // In the comparison above cell 13 is set against itself, so this line is the one that checks the
  // expiry date.
  EXPECT_EQ(host::db::testing::day(lines[0][13]), "2016-01-31");
  // An exempt line without a rate: rate "0", its category kept; no serial
  // number or expiry of the line before.
  EXPECT_EQ(lines[1], (std::vector<std::string>{ean_, "", "", "2.5000", "Zwolniona <z VAT>", "10.0000",
                                                "10.0000", "25.00", "25.00", "0", "0.00", "", "", "0", "E"}));
  EXPECT_TRUE(services_->warnings.empty()) << testing::PrintToString(services_->warnings);
  EXPECT_TRUE(services_->fatal.empty());

  // A declaration and a style-sheet instruction before the root are two
  // leading nodes: still an invoice, staged alike.
  // A payer, with the contractor's id staged as it is.
  exec("UPDATE KONTRAHENT SET ID_PLATNIKA = 17 WHERE ID_KONTRAHENTA = " + contractor_);
  // The rows of the first import are still staged, since no other import has run. Only the payer
  // is changed, so the next import has to match them in all other cells.
  Table header = stagedInvoice();
  header[0][1] = "17";
  // The declaration's end occurs once in the sample, so the style-sheet instruction is put in
  // exactly once, right after it.
  const std::string styled = text::replaceAll(invoice(buyerIln_), "?>\n",
                                              "?>\n<?xml-stylesheet type=\"text/xsl\" href=\"f.xsl\"?>\n");
  ASSERT_EQ(import(XmlDocumentKind::Invoice, styled).end, XmlImportEnd::Processed);
  EXPECT_EQ(stagedInvoice(), header);
  EXPECT_EQ(stagedInvoiceLines(), lines);

  // No date of receipt: the database's today.
  ASSERT_EQ(import(XmlDocumentKind::Invoice,
                   text::replaceAll(invoice(buyerIln_), "<InvoicePostDate>2015-03-16</InvoicePostDate>",
                                    "<InvoicePostDate></InvoicePostDate>"))
                .end,
            XmlImportEnd::Processed);
  // DATEDIFF counts from 1 January 1900, and 36163 moves that count to the stored day numbers: 15
  // March 2015 is day 42076, which gives 78239.
  EXPECT_EQ(staged("SELECT DATA_WPLYWU FROM XML_FAKTURA"),
            call("SELECT DATEDIFF(day, 0, GETDATE()) + 36163"));
}

// In each case a good invoice is imported first, so that there are rows to lose, and then the bad
// file. The checks cover how the import ended, the first warning, the log text, the fatal errors,
// the staged rows and the number of documents.
TEST_F(XmlImportTest, EveryRefusalLeavesNothingStagedAndNothingCreated) {
  recordProcessing();
  const std::string good = invoice(buyerIln_);
  auto with = [&](const std::string& what, const std::string& by) {
    return text::replaceAll(good, what, by);
  };
  auto replaceLast = [](std::string s, const std::string& what, const std::string& by) {
    // Changes the last occurrence only, here the closing tag of the second line's item. The text
    // has to be there: rfind would otherwise give npos, and replace would throw.
    return s.replace(s.rfind(what), what.size(), by);
  };
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string style = "<?xml-stylesheet type=\"text/xsl\" href=\"faktura.xsl\"?>\n";
  // This file's word would show in the invoice number if the parser followed the external entity.
  const std::string secret = dir_.file("secret.txt");
  { std::ofstream(secret) << "TAJNE"; }
  std::string laughs = decl + "<!DOCTYPE Document-Invoice [<!ENTITY a \"hahahahahahahahahahaha\">";
  // Entities b to l each hold ten references to the one before, so the single reference in the
  // invoice number stands for 10^11 copies of the first text. The import has to refuse it without
  // expanding it.
  for (int i = 1; i < 12; ++i) {
    std::string e = "<!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " \"";
    for (int k = 0; k < 10; ++k) e += "&" + std::string(1, static_cast<char>('a' + i - 1)) + ";";
    laughs += e + "\">";
  }
  // The sample's own declaration is taken out first, because a declaration may stand only at the
  // very start and the DOCTYPE has to follow it.
  laughs += "]>\n" + text::replaceAll(with(decl, ""), "FV 15/03/2015/Łódź", "&l;");
  // The order is cut before its lines and the root closed again, so the file is well formed and
  // only the section is missing.
  const std::string orderNoLines = [&] {
    std::string o = order();
    return o.substr(0, o.find("  <Order-Lines>")) + "</Document-Order>\n";
  }();
  struct Case {
    const char* name;
    XmlDocumentKind kind;
    std::string bytes;
    XmlImportEnd end;
    std::string warning;  // the first warning shown; empty: none
    // Runs after the good import and before the tested one, usually to replace a host procedure.
    // The next case registers the host's own procedures again, so nothing carries over.
    std::function<void()> prepare = {};
  };
  // The cases that reach the database (after the staging tables were made
  // anew): they leave them empty. The others leave the previous import's
  // rows as they were.
  const std::set<std::string> reachDatabase = {"unknown ILN",
                                               "empty ILN",
                                               "unknown buyer",
                                               "a contractor id of 0",
                                               "an empty contractor id",
                                               "a NULL contractor id",
                                               "a failing contractor call",
                                               "a failing processing call",
                                               "a date the database cannot read",
                                               "a header insert that fails"};
  const std::string load(kInvoiceLoadWarning);
  // The size limits count decimals too. An amount of 14 digits with 2 decimals has 16, over 15. A
  // quantity of 14 digits with 4 decimals has 18, over 17. A price of 6,000,000,000,000 has 13 + 4
  // = 17 and fits, but at 80 % tax it becomes 10,800,000,000,000, which has 18. A date of 30
  // February is well formed, so it is found out only when the database converts it.
  const std::vector<Case> cases = {
      {"unknown ILN", XmlDocumentKind::Invoice, invoice("5900000000099"), XmlImportEnd::ContractorNotFound,
       ""},
      {"empty ILN", XmlDocumentKind::Invoice, invoice(""), XmlImportEnd::ContractorNotFound, ""},
      {"unknown buyer", XmlDocumentKind::Order, text::replaceAll(order(), buyerIln_, "5900000000099"),
       XmlImportEnd::ContractorNotFound, ""},
      {"wrong root", XmlDocumentKind::Invoice, with("Document-Invoice", "Document-Despatch"),
       XmlImportEnd::Refused, std::string(kNotAnInvoice)},
      {"an order read as an invoice", XmlDocumentKind::Invoice, order(), XmlImportEnd::Refused,
       std::string(kNotAnInvoice)},
      {"three leading instructions", XmlDocumentKind::Invoice, with(decl, decl + style + style),
       XmlImportEnd::Refused, std::string(kNotAnInvoice)},
      {"another instruction", XmlDocumentKind::Invoice, with(decl, decl + "<?php echo 1; ?>\n"),
       XmlImportEnd::Refused, std::string(kNotAnInvoice)},
      {"no lines", XmlDocumentKind::Invoice,
       good.substr(0, good.find("<Invoice-Lines>")) +
           "<Invoice-Lines>\n<!-- none -->\n</Invoice-Lines>\n</Document-Invoice>",
       XmlImportEnd::Refused, load},
      {"no lines section", XmlDocumentKind::Invoice, with("Invoice-Lines>", "Invoice-Positions>"),
       XmlImportEnd::Refused, load},
      {"a line without its item", XmlDocumentKind::Invoice,
       replaceLast(with("<Line-Item>\n<LineNumber>2", "<Item>\n<LineNumber>2"), "</Line-Item>", "</Item>"),
       XmlImportEnd::Refused, load},
      {"no seller", XmlDocumentKind::Invoice, with("Seller>", "Payee>"), XmlImportEnd::Refused, load},
      {"no header", XmlDocumentKind::Invoice, with("Invoice-Header>", "Invoice-Head>"), XmlImportEnd::Refused,
       load},
      // An empty header is no header: not the parties read as one.
      {"an empty header", XmlDocumentKind::Invoice,
       text::replaceAll(with("<Invoice-Header>", "<Invoice-Header/><Invoice-Head>"), "</Invoice-Header>",
                        "</Invoice-Head>"),
       XmlImportEnd::Refused, load},
      {"an order with an empty header", XmlDocumentKind::Order,
       text::replaceAll(text::replaceAll(order(), "<Order-Header>", "<Order-Header/><Order-Head>"),
                        "</Order-Header>", "</Order-Head>"),
       XmlImportEnd::Refused, std::string(kOrderFormatWarning) + "(Order-Header)"},
      {"an order line with an empty item", XmlDocumentKind::Order,
       text::replaceAll(text::replaceAll(order(), "<Line-Item>", "<Line-Item/><Item>"), "</Line-Item>",
                        "</Item>"),
       XmlImportEnd::Refused, std::string(kOrderFormatWarning) + "(Line / Line-Item)"},
      {"a date the database cannot read", XmlDocumentKind::Invoice, with("2015-04-14", "2015-02-30"),
       XmlImportEnd::Refused, load},
      {"an amount over 15 digits", XmlDocumentKind::Invoice, with("150000.00", "10000000000000.00"),
       XmlImportEnd::Refused, load},
      {"a quantity over 17 digits", XmlDocumentKind::Invoice, with("1200000<", "10000000000000<"),
       XmlImportEnd::Refused, load},
      // A price that fits, its gross price at 80 % does not.
      {"a gross price over 17 digits", XmlDocumentKind::Invoice,
       text::replaceAll(with("<InvoiceUnitNetPrice>0.125", "<InvoiceUnitNetPrice>6000000000000"),
                        "<TaxRate>   8 <", "<TaxRate>80<"),
       XmlImportEnd::Refused, load},
      {"a DOCTYPE with an external entity", XmlDocumentKind::Invoice,
       decl + "<!DOCTYPE Document-Invoice [<!ENTITY x SYSTEM \"file://" + secret + "\">]>\n" +
           text::replaceAll(with(decl, ""), "FV 15/03/2015/Łódź", "&x;"),
       XmlImportEnd::Refused, load},
      {"billion laughs", XmlDocumentKind::Invoice, laughs, XmlImportEnd::Refused, load},
      {"an order without lines", XmlDocumentKind::Order, orderNoLines, XmlImportEnd::Refused,
       std::string(kOrderFormatWarning) + "(Order-Lines)"},
      {"an order with empty lines", XmlDocumentKind::Order,
       text::replaceAll(orderNoLines, "</Document-Order>",
                        "<Order-Lines><!-- x --></Order-Lines></Document-Order>"),
       XmlImportEnd::Refused, std::string(kOrderFormatWarning) + "(Order-Lines / Line)"},
      {"an order line without its item", XmlDocumentKind::Order,
       text::replaceAll(order(), "Line-Item>", "Item>"), XmlImportEnd::Refused,
       std::string(kOrderFormatWarning) + "(Line / Line-Item)"},
      {"an order that is not well formed", XmlDocumentKind::Order, order().substr(0, 200),
       XmlImportEnd::Refused, std::string(kOrderLoadWarning)},
      {"a contractor id of 0", XmlDocumentKind::Invoice, good, XmlImportEnd::ContractorNotFound, "",
       [this] { answerContractor(SqlValue("0")); }},
      {"an empty contractor id", XmlDocumentKind::Invoice, good, XmlImportEnd::ContractorNotFound, "",
       [this] { answerContractor(SqlValue("")); }},
      {"a NULL contractor id", XmlDocumentKind::Order, order(), XmlImportEnd::ContractorNotFound, "",
       [this] { answerContractor(SqlValue()); }},
      {"a failing contractor call", XmlDocumentKind::Invoice, good, XmlImportEnd::ContractorNotFound, "kaput",
       [this] {
         // An error from the contractor lookup is shown as a warning, but the import ends as if no
         // contractor had been found and not as Failed.
         gateway_->registerProcedure(
             "AL_XMLKontrahentObsluga",
             [](host::ProcedureCall&) -> Result<host::ProcedureResult> { return Status::error("kaput"); });
       }},
      {"a failing Generuj", XmlDocumentKind::Invoice, good, XmlImportEnd::Failed, "no staging",
       [this] {
         gateway_->registerProcedure("AL_XMLGenerujStrukturyFaktury",
                                     [](host::ProcedureCall&) -> Result<host::ProcedureResult> {
                                       return Status::error("no staging");
                                     });
       }},
      {"a failing processing call", XmlDocumentKind::Order, order(), XmlImportEnd::Failed, "no processing",
       [this] {
         // This takes the place of the recorder, so processed_ stays 0 in this case although the
         // processing is called. The staged rows have to be gone after the failure.
         gateway_->registerProcedure("AL_XMLObslugujZamowienia",
                                     [](host::ProcedureCall&) -> Result<host::ProcedureResult> {
                                       return Status::error("no processing");
                                     });
       }},
      {"a header insert that fails", XmlDocumentKind::Invoice, good, XmlImportEnd::Failed, "",
       [this] {
         // The contractor call also arms a trigger that refuses the header.
         gateway_->registerProcedure(
             "AL_XMLKontrahentObsluga", [this](host::ProcedureCall& call) -> Result<host::ProcedureResult> {
               char* error = nullptr;
               // The contractor call comes after the staging tables were made anew and before the
               // header is inserted, which is the moment for a trigger on the new table. The call
               // then answers with a valid id, so that the import goes on to the insert.
               sqlite3_exec(call.gateway->handle(),
                            "CREATE TEMP TRIGGER refuse_header BEFORE INSERT ON XML_FAKTURA BEGIN "
                            "SELECT RAISE(ABORT, 'forced failure'); END",
                            nullptr, nullptr, &error);
               sqlite3_free(error);
               return host::ProcedureResult{{"ID_KONTRAHENTA"}, {{SqlValue(contractor_)}}};
             });
       }},
  };
  // Taken once for all cases: the good imports in the loop run with recorders in place of the
  // processing, so they add no documents either.
  const std::string invoices = count("DOKUMENT_HANDLOWY");
  const std::string orders = count("ZAMOWIENIE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host's own procedures again, then a good import: a refusal must
    // not leave its rows beside the staged ones.
    host::db::registerHostObjects(*gateway_);
    recordProcessing();
    ASSERT_EQ(import(XmlDocumentKind::Invoice, good).end, XmlImportEnd::Processed);
    // One header and two lines. Without this check a case that expects three rows afterwards could
    // not tell kept rows from newly staged ones.
    ASSERT_EQ(stagedRows(), 3u);
    // It comes after the good import, which needs working procedures, and before the lists and the
    // counter are cleared of what that import left.
    if (c.prepare) c.prepare();
    services_->warnings.clear();
    services_->fatal.clear();
    processed_ = 0;
    const XmlImportResult r = import(c.kind, c.bytes);
    EXPECT_EQ(r.end, c.end) << r.message;
    EXPECT_EQ(processed_, 0);
    if (c.warning.empty()) {
      EXPECT_TRUE(services_->warnings.empty()) << testing::PrintToString(services_->warnings);
    } else {
      ASSERT_FALSE(services_->warnings.empty());
      // Only the first warning is compared; others may follow it.
      EXPECT_EQ(services_->warnings.front(), c.warning);
    }
    // An unknown contractor counts as a finished import, and every other end in this table as one
    // broken off by an error.
    EXPECT_EQ(importEndText(r.end),
              c.end == XmlImportEnd::ContractorNotFound ? "Import zakończony!" : "Import przerwany błędem!");
    const std::string log = importLogText();
    // The log text explains an unknown contractor. For the other ends it has to be empty, even
    // though the three older rows may still be staged.
    if (c.end == XmlImportEnd::ContractorNotFound) {
      EXPECT_TRUE(text::startsWith(log, kIlnMessage)) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    // Only a failing statement of the staging itself is fatal.
    EXPECT_EQ(services_->fatal.size(), std::string_view(c.name) == "a header insert that fails" ? 1u : 0u);
    EXPECT_EQ(stagedRows(), reachDatabase.count(c.name) ? 0u : 3u);
    EXPECT_EQ(count("DOKUMENT_HANDLOWY"), invoices);
    EXPECT_EQ(count("ZAMOWIENIE"), orders);
    EXPECT_EQ(log.find("TAJNE"), std::string::npos);
  }
}

// A partner's line may leave its amounts out: the purchase invoice then
// has the amounts of quantity, price and rate, never a line without tax.
TEST_F(XmlImportTest, AmountsALineLeavesOutAreComputed) {
  // The host's own procedures run in this test, so the article has to exist in warehouse 1, which
  // is the session's. Otherwise no purchase invoice would be made to compare.
  const std::string ean =
      value("SELECT min(EAN) FROM ARTYKUL WHERE ID_MAGAZYNU = 1 AND ifnull(trim(EAN), '') <> ''");
  ASSERT_FALSE(ean.empty());
  struct Case {
    const char* name;
    std::string amounts;  // the line's NetAmount and TaxAmount elements
    const char* stagedTax;
    const char* stagedGross;
    long long net, gross;  // the purchase invoice's, in 10^-2
  };
  // The line is 3 × 1.25 at 23 %. With nothing stated the net is 3.75 and the gross 4.6125, so
  // 4.61. A stated net of 4.00 wins over the product and gives 4.92. A stated tax of 0.93 is kept
  // although 23 % would be 0.92, and a stated tax of 0.00 stays 0, giving 4.00.
  const Case cases[] = {
      {"both", "<TaxAmount>0.93</TaxAmount><NetAmount>4.00</NetAmount>", "0.93", "4.93", 400, 493},
      {"no tax amount", "<NetAmount>4.00</NetAmount>", "NULL", "NULL", 400, 492},
      {"an empty tax amount", "<TaxAmount></TaxAmount><NetAmount>4.00</NetAmount>", "NULL", "NULL", 400, 492},
      {"neither", "", "NULL", "NULL", 375, 461},
      {"a tax of 0 stated", "<TaxAmount>0.00</TaxAmount><NetAmount>4.00</NetAmount>", "0.00", "4.00", 400,
       400},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A number of its own for each case keeps the later ones from being taken for duplicates, and
    // finds the invoice made.
    const std::string number = "FV/K/" + std::to_string(++n);
    std::string file = text::replaceAll(invoice(buyerIln_), "FV 15/03/2015/Łódź", number);
    const std::size_t from = file.find("<Invoice-Lines>");
    // All from the lines onward is replaced by a single line, so the sums of the invoice are those
    // of this line.
    file = file.substr(0, from) + "<Invoice-Lines><Line><Line-Item><EAN>" + ean +
           "</EAN><InvoiceQuantity>3</InvoiceQuantity><InvoiceUnitNetPrice>1.25</InvoiceUnitNetPrice>"
           "<TaxRate>23</TaxRate>" +
           c.amounts + "</Line-Item></Line></Invoice-Lines></Document-Invoice>\n";
    const XmlImportResult r = import(XmlDocumentKind::Invoice, file);
    ASSERT_EQ(r.end, XmlImportEnd::Processed) << r.message << testing::PrintToString(services_->warnings);
    // A tax that is missing or empty is staged as NULL and not as 0.00. That difference lets the
    // processing compute the one and keep a stated zero.
    EXPECT_EQ(staged("SELECT VAT_POZYCJI, WARTOSC_BRUTTO FROM XML_POZYCJA_FAKTURY"),
              (Table{{c.stagedTax, c.stagedGross}}));
    const Table made =
        rows("SELECT WARTOSC_NETTO, WARTOSC_BRUTTO FROM DOKUMENT_HANDLOWY WHERE NUMER = '" + number + "'");
    ASSERT_EQ(made.size(), 1u) << importLogText();
    EXPECT_EQ(host::db::testing::units(made[0][0], 2), c.net);
    EXPECT_EQ(host::db::testing::units(made[0][1], 2), c.gross);
  }
}

// An item code with an apostrophe reaches the processing as it is and
// finds the article of that code, in an invoice and in an order.
TEST_F(XmlImportTest, AnItemCodeWithAnApostropheFindsItsArticle) {
  const std::string article = value("SELECT max(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = 1");
  // The doubled apostrophe is SQL's way of writing one, so the stored code is AB'12.
  exec("UPDATE ARTYKUL SET INDEKS_KATALOGOWY = 'AB''12' WHERE ID_ARTYKULU = " + article);
  // An EAN meant to match no article, so that the item code is the only way to find one.
  const std::string unknownEan = "5900000009999";
  std::string invoiceFile = invoice(buyerIln_);
  invoiceFile = invoiceFile.substr(0, invoiceFile.find("<Invoice-Lines>")) +
                "<Invoice-Lines><Line><Line-Item><EAN>" + unknownEan +
                "</EAN><SupplierItemCode>AB'12</SupplierItemCode><InvoiceQuantity>2</InvoiceQuantity>"
                "<InvoiceUnitNetPrice>1.50</InvoiceUnitNetPrice><TaxRate>23</TaxRate></Line-Item></Line>"
                "</Invoice-Lines></Document-Invoice>\n";
  // The order number is used again below to find the order that was made.
  std::string orderFile = order("ZAM/AP/1");
  orderFile = orderFile.substr(0, orderFile.find("  <Order-Lines>")) + "<Order-Lines><Line><Line-Item><EAN>" +
              unknownEan +
              "</EAN><SupplierItemCode>AB'12</SupplierItemCode><OrderedQuantity>2</OrderedQuantity>"
              "</Line-Item></Line></Order-Lines></Document-Order>\n";
  struct Case {
    XmlDocumentKind kind;
    std::string file;
    std::string lines;  // the articles of the document made
  };
  const Case cases[] = {
      {XmlDocumentKind::Invoice, invoiceFile,
       "SELECT p.ID_ARTYKULU FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN DOKUMENT_HANDLOWY d ON "
       "d.ID_DOKUMENTU_HANDLOWEGO = p.ID_DOKUMENTU_HANDLOWEGO WHERE d.NUMER = 'FV 15/03/2015/Łódź'"},
      {XmlDocumentKind::Order, orderFile,
       "SELECT p.ID_ARTYKULU FROM POZYCJA_ZAMOWIENIA p JOIN ZAMOWIENIE z ON z.ID_ZAMOWIENIA = "
       "p.ID_ZAMOWIENIA WHERE z.NR_ZAMOWIENIA_KLIENTA = 'ZAM/AP/1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind == XmlDocumentKind::Order ? "order" : "invoice");
    const XmlImportResult r = import(c.kind, c.file);
    ASSERT_EQ(r.end, XmlImportEnd::Processed) << r.message << testing::PrintToString(services_->warnings);
    EXPECT_EQ(r.documents.size(), 1u) << importLogText();
    // The query returns one row per line of the document, so this checks both that there is a
    // single line and that it names the article with the code.
    EXPECT_EQ(rows(c.lines), (Table{{article}})) << importLogText();
  }
}

TEST_F(XmlImportTest, PartnerFormsOfOneOrderStageTheSameRows) {
  recordProcessing();
  ASSERT_EQ(import(XmlDocumentKind::Order, order()).end, XmlImportEnd::Processed)
      << testing::PrintToString(services_->warnings);
  // The plain UTF-8 form gives the reference rows. They are compared with written values first, so
  // the forms below are not merely consistent with each other.
  const Table header = stagedOrder();
  const Table lines = stagedOrderLines();
  EXPECT_EQ(header, (Table{{contractor_, "78239", "78241", "ZAM/Łódź/7", "5907771234577",
                            "Dostawa na rampę, żółta brama", "PLN", "O"}}));
  // In the second line the remarks stand in for "Kasza", the missing pack size is staged as
  // 0.0000, and the missing codes and unit as empty texts.
  EXPECT_EQ(lines,
            (Table{{"AB'12", "KŁ-7", ean_, "12.5000", "Gęś pieczona źle opisana", "0.1250", "6.0000", "szt."},
                   {"", "", ean_, "150000.0000", "Pilne – zażółć", "12.3000", "0.0000", ""}}));

  const std::string base = order();
  auto replace = [](std::string s, const std::string& what, const std::string& with) {
    return text::replaceAll(s, what, with);
  };
  // The values contain no double spaces, so replacing them changes the indentation and nothing
  // else.
  std::string tabs = base;
  tabs = replace(tabs, "    ", "\t\t");
  tabs = replace(tabs, "  ", "\t");
  // The indentation is an even number of spaces throughout, so removing pairs leaves none behind.
  std::string oneLine = replace(replace(base, "\n", ""), "  ", "");
  // Only the declared encoding and the dash change here; the text itself is still UTF-8 and is
  // converted by encode() in the table below.
  const std::string cp1250 =
      replace(replace(base, "encoding=\"UTF-8\"", "encoding='windows-1250'"), "–", "-");
  const std::string latin2 =
      replace(replace(base, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-2\""), "–", "-");
  struct Form {
    const char* name;
    std::string bytes;
    bool dash = true;  // the en dash survives (the encoding has one)
  };
  // Each form aims at one way of reading too literally. The comment holds the text of a Line tag,
  // which a plain text search would take for a line. The last form puts an extra section before
  // the parties and an extra element before each item, so that taking nodes by position would
  // fail.
  const std::vector<Form> forms = {
      {"tabs", tabs},
      {"byte-order mark", "\xEF\xBB\xBF" + base},
      {"OrdersNumber and OrdersDate",
       replace(replace(replace(replace(base, "<OrderNumber>", "<OrdersNumber>"), "</OrderNumber>",
                               "</OrdersNumber>"),
                       "<OrderDate>", "<OrdersDate>"),
               "</OrderDate>", "</OrdersDate>")},
      {"comment before the lines", replace(base, "<Order-Lines>", "<!-- pozycje: <Line> -->\n<Order-Lines>")},
      {"windows-1250 in single quotes", encode(cp1250, "WINDOWS-1250"), false},
      {"ISO-8859-2", encode(latin2, "ISO-8859-2"), false},
      {"one single line", oneLine},
      {"no declaration, CR LF",
       replace(replace(base, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""), "\n", "\r\n")},
      {"parties and lines by name, not position",
       replace(replace(base, "<Order-Parties>", "<Extra><Note>x</Note></Extra>\n<Order-Parties>"),
               "<Line-Item>", "<Line-Extra><A>1</A></Line-Extra><Line-Item>")},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    // Emptied so that a failure prints the warnings of this form only.
    services_->warnings.clear();
    EXPECT_EQ(import(XmlDocumentKind::Order, f.bytes).end, XmlImportEnd::Processed)
        << testing::PrintToString(services_->warnings);
    // Equal tables also show that each import replaces the rows of the one before; rows that were
    // added would double them.
    EXPECT_EQ(stagedOrder(), header);
    Table expected = lines;
    // Row 1, cell 4 is the description of the second line, the one staged text of the sample that
    // has the dash.
    if (!f.dash) expected[1][4] = "Pilne - zażółć";
    EXPECT_EQ(stagedOrderLines(), expected);
  }
}

}  // namespace
}  // namespace travex::xml
