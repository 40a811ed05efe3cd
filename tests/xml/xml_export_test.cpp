// The invoice and order XML export: one invoice of one line against a
// hand-written file byte for byte, one variant per rule on procedures that
// return chosen rows, hostile texts, and every demo invoice and order
// through the host's own procedures against values computed here from the
// tables. Every written file is read by xmllint.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "host/xml/libxml_dom.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_document_export.hpp"
#include "module/xml/xml_export_run.hpp"
#include "module/xml/xml_library.hpp"
#include "module/xml/xml_text.hpp"
#include "tests/host/db/xml_fixture.hpp"

namespace travex::xml {
namespace {

namespace fs = std::filesystem;
using host::db::testing::day;
using host::db::testing::decimal;
using host::db::testing::price;
using host::db::testing::roundedDivide;
using host::db::testing::Table;
using host::db::testing::units;
using Row = std::vector<std::string>;

// Stands in for the host's dialogs. Warnings and message boxes land in one list in the order they
// are shown, so a test can compare the whole list or expect it to be empty, without telling the
// two kinds apart.
class RecordingServices : public host::HostServices {
 public:
  using HostServices::HostServices;
  void warning(std::string_view text) override { warnings.emplace_back(text); }
  // Returns 1 at once whatever buttons were asked for, so an export that opens a box runs on
  // without a user.
  int messageBox(std::string_view, std::string_view text, std::string_view, int) override {
    warnings.emplace_back(text);
    return 1;
  }
  std::vector<std::string> warnings;
};

// Binary mode keeps the CRLF line ends that the expected texts contain. A file that cannot be
// opened reads as an empty string, so callers that depend on the content have to check for that
// themselves.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// xmllint's verdict on a written file: well-formed UTF-8 without a
// byte-order mark, with the declaration line exactly when asked for.
void expectSound(const fs::path& path, bool style) {
  const std::string bytes = readFile(path);
  EXPECT_FALSE(text::startsWith(bytes, "\xEF\xBB\xBF")) << path;
  EXPECT_TRUE(text::isValidUtf8(bytes)) << path;
  // Compared with style rather than just expected true: a declaration that turns up unasked fails
  // as well as one that is missing.
  EXPECT_EQ(text::startsWith(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"), style) << path;
  // With style the first declaration must stand at byte 0, since XML allows nothing before it;
  // without style there must be none anywhere in the file.
  EXPECT_EQ(bytes.find("<?xml "), style ? 0 : std::string::npos) << path;
  // stderr is joined to stdout because popen hands back stdout only, and xmllint writes its
  // complaints to stderr. The single quotes keep blanks in the path together.
  const std::string cmd = "xmllint --noout '" + path.string() + "' 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  // An ASSERT in a void helper leaves just this helper; the calling test goes on.
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) said.append(buf, n);
  // pclose gives the exit status, and 0 means xmllint accepted the file. The pipe is read to its
  // end first, so the message is complete and xmllint is not cut off while writing.
  EXPECT_EQ(::pclose(pipe), 0) << "xmllint refuses " << path << ":\n" << said;
}

// The rows the invoice procedures return in the tests that choose them.
struct InvoiceRows {
  // Cells are addressed by zero-based column position, so the widths here (17 and 13) must cover
  // the highest index a variant sets: 16 in the header, 12 in the summary.
  Row header = Row(17);
  Table parties;
  Table lines;
  Row summary = Row(13);
  Table taxes;
};

// Fills a short row with empty strings up to the procedure's column count, so the tests spell out
// just the leading cells. A row longer than n would be cut.
Row sized(Row r, std::size_t n) {
  r.resize(n);
  return r;
}

// The base case that the variants change. Its amounts agree with each other: 10.000 pieces at
// 1.5000 give 15.00 net, 23 % of that is 3.45 tax, and the gross is 18.45. The line, the summary
// and the tax row repeat these figures, so a change to one belongs in the others and in the
// expected file.
InvoiceRows oneLineInvoice() {
  InvoiceRows r;
  r.header = sized({"FV 7/2026", "2026-03-02 00:00:00", "2026-03-01", "PLN", "2026-03-16", "14", "2026-03-02",
                    "O", "42", "przelew", "2026-03-05", "", "", "", "", "0", ""},
                   17);
  // Cell 1 is the role that names the party's element, cell 2 its ILN and cell 8 its name; the
  // variants and the hostile texts change these cells by index.
  r.parties = {
      sized({"1", "Buyer", "5901234123457", "5261040828", "", "", "", "PL61109010140000071219812874",
             "Hurtownia Łódź", "ul. Długa", "5", "90-001", "Łódź", "PL", ""},
            15),
      sized({"2", "Seller", "5900000000008", "1132853869", "K-17", "", "", "PL27114020040000300201355387",
             "Kronva Sp. z o.o.", "ul. Prosta", "20/4", "00-850", "Warszawa", "PL", ""},
            15)};
  Row line(52);
  line[0] = "5901234123464";
  // Angle brackets, an ampersand and Polish letters in one value, so the byte comparison also
  // covers how markup characters and UTF-8 are written.
  line[1] = "Śruba M8 <ocynk> & nakrętka";
  line[2] = "10.000";
  line[3] = "1.5000";
  line[4] = "23";
  line[5] = "S";
  line[6] = "";
  line[7] = "";
  line[8] = "3.45";
  line[9] = "15.00";
  line[14] = "CU";
  line[15] = "5901234123457";
  line[16] = "2026-03-01 00:00:00";
  line[17] = "WZ 3/2026";
  line[18] = "";
  line[19] = "SR-8";
  line[20] = "szt.";
  line[46] = "2026-03-01";
  // With "1" here, and no ship-from number in cell 37, the delivery goes into the header. The "two
  // deliveries" variant sets "2" and gets a delivery on each line instead.
  line[51] = "1";
  r.lines = {line};
  r.summary = {"1", "15.00", "3.45", "18.45", "15.00", "", "", "", "", "", "", "", ""};
  r.taxes = {sized({"23", "S", "3.45", "15.00", "15.00", "18.45"}, 16)};
  return r;
}

// Fixture on top of the demo database. Tests either let the host's own procedures answer or
// replace them through the gateway; the export then runs against the attached services and the
// session set here, and its files go to out_.
class XmlExportTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    // The base has to run first: the services are built on its gateway_, and out_ lies in its
    // dir_.
    XmlDataTest::SetUp();
    services_ = std::make_unique<RecordingServices>(*gateway_, toolkit_);
    attachHost(services_.get());
    Session& s = session();
    // The session is reached through a global accessor, so it is reset to defaults before the
    // needed fields are set; values from an earlier test would otherwise carry over.
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    // The blanks around the path are deliberate: the style variant expects
    // href='C:\Kronva\faktura.xsl', which comes out just when the path is trimmed before the file
    // name is added.
    s.GLO_PATH = "  C:\\Kronva  ";
    out_ = fs::path(dir_.file("out"));
    fs::create_directories(out_);
  }
  void TearDown() override {
    // The limit is set through a free function and outlives the fixture, so it goes back to the
    // default here; the size test lowers it to 500.
    setDocumentTextLimit(kDefaultDocumentTextLimit);
    // Detach before the reset: attachHost was given a raw pointer, which would dangle once the
    // services are destroyed.
    attachHost(nullptr);
    services_.reset();
  }

  // Turns a table of strings into a procedure result with columns named C1, C2 and so on. The
  // first row sets the width, so the rows should be equally long; a table without rows still gets
  // one column.
  static Result<host::ProcedureResult> rowsOf(const Table& t) {
    host::ProcedureResult r;
    const std::size_t width = t.empty() ? 1 : t.front().size();
    for (std::size_t i = 0; i < width; ++i) r.columns.push_back("C" + std::to_string(i + 1));
    for (const Row& row : t) {
      SqlRow out;
      // Each string becomes a present value, so an empty cell reaches the export as an empty text
      // and not as NULL.
      for (const std::string& v : row) out.emplace_back(v);
      r.rows.push_back(std::move(out));
    }
    return r;
  }

  // The five invoice procedures answer with rows; their arguments are kept.
  void chooseInvoiceRows(const InvoiceRows& rows) {
    // The handlers below read rows_ when they are called, not when they are registered, so the
    // rows are copied into the fixture and outlive the caller's argument.
    rows_ = rows;
    auto answer = [this](const char* name, std::function<Table()> table) {
      // name and table are captured by value because answer's parameters are gone by the time the
      // export calls the procedure.
      gateway_->registerProcedure(name, [this, name, table](host::ProcedureCall& call) {
        Row args;
        // NULL is recorded as the word NULL, which keeps it apart from an empty text in the
        // argument checks.
        for (const SqlValue& v : call.args) args.push_back(v.value_or("NULL"));
        // Assigned, not appended: after several exports the map holds the arguments of the latest
        // call of each procedure.
        calls_[name] = args;
        return rowsOf(table());
      });
    };
    // The header and the summary are single rows and get wrapped into a table of one row; parties,
    // lines and taxes are tables already and may hold several.
    answer("RM_XMLFakturaNaglowekExport", [this] { return Table{rows_.header}; });
    answer("RM_XMLFakturaPartiesExport", [this] { return rows_.parties; });
    answer("RM_XMLFakturaPozycjeExport", [this] { return rows_.lines; });
    answer("RM_XMLFakturaInvoiceSummaryExport", [this] { return Table{rows_.summary}; });
    answer("RM_XMLFakturaTaxSummaryExport", [this] { return rows_.taxes; });
  }

  // The lowest id of kind 'S'. It is a string, ready for SQL texts, file names and argument
  // comparisons; exportDocument turns it into a number.
  std::string firstInvoice() {
    return value("SELECT min(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY WHERE RODZAJ = 'S'");
  }
  // Runs one statement with text bound as ?1. Binding, rather than building the text into the SQL,
  // lets values with quotes such as O'Brien reach the table unchanged.
  void setText(const std::string& sql, const std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw_->get(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    // Length -1 makes SQLite read up to the first NUL, and SQLITE_TRANSIENT makes it take its own
    // copy.
    sqlite3_bind_text(stmt, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }
  // Remarks are not part of the chosen procedure rows: the export finds them in the document's own
  // table row, so they are set there. On a correction the same text is written as
  // CorrectionReason.
  void setRemarks(const std::string& invoice, const std::string& text) {
    setText("UPDATE DOKUMENT_HANDLOWY SET UWAGI = ?1 WHERE ID_DOKUMENTU_HANDLOWEGO = " + invoice, text);
  }
  // This company field appears in the files as CourtAndCapitalInformation, under the seller in an
  // invoice and under the buyers in an order.
  void setCourtText(const std::string& text) {
    setText("UPDATE FIRMA SET NAGLOWEK2 = ?1 WHERE ID_FIRMY = 1", text);
  }

  // Exports one document and returns its file's bytes (checked by xmllint).
  std::string exportDocument(XmlDocumentKind kind, const std::string& id, XmlExportOptions options = {},
                             const XmlProfile* profile = nullptr) {
    // The file is named after the id, so a second export of the same document replaces the first.
    // Tests that parse the file afterwards build the same path again.
    XmlDocumentExport request;
    request.kind = kind;
    request.id = std::stoi(id);
    request.path = (out_ / (id + ".xml")).string();
    request.options = options;
    request.profile = profile;
    // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed export the checks below fail too and an empty string may come back.
    EXPECT_TRUE(exportXmlDocument(request)) << id;
    expectSound(request.path, options.style);
    return readFile(request.path);
  }
  std::string exportInvoiceText(XmlExportOptions options = {}) {
    return exportDocument(XmlDocumentKind::Invoice, firstInvoice(), options);
  }

  host::ScriptedToolkit toolkit_;
  std::unique_ptr<RecordingServices> services_;
  fs::path out_;
  InvoiceRows rows_;
  std::map<std::string, Row> calls_;
};

// Counts occurrences, overlapping ones included, because the search resumes one character after
// the last hit: "aa" stands twice in "aaa". The element texts searched for here do not overlap
// themselves.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(XmlExportTest, AnInvoiceOfOneLineIsWrittenByteForByte) {
  chooseInvoiceRows(oneLineInvoice());
  setRemarks(firstInvoice(), "Dostawa do magazynu nr 2");
  setCourtText("Sąd Rejonowy dla m.st. Warszawy, KRS 0000123456, kapitał 50 000 zł");
  // The test rests on this file being there: readFile gives an empty string for a missing one, and
  // the assertion below stops the test in that case before the comparison can mislead.
  const std::string expected = readFile(fs::path(TRAVEX_TEST_DATA) / "invoice_one_line.xml");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(exportInvoiceText(), expected);
  EXPECT_TRUE(services_->warnings.empty()) << services_->warnings.front();
  // The calls and their arguments, the profile text last.
  EXPECT_EQ(calls_["RM_XMLFakturaNaglowekExport"], (Row{firstInvoice(), "0", ""}));
  // The last argument is empty in these calls because no profile was given; the test of hostile
  // texts passes one and finds its text in this place.
  EXPECT_EQ(calls_["RM_XMLFakturaPartiesExport"], (Row{"1", firstInvoice(), "ECOD", ""}));
  EXPECT_EQ(calls_["RM_XMLFakturaPozycjeExport"], (Row{"1", firstInvoice(), ""}));
  EXPECT_EQ(calls_["RM_XMLFakturaInvoiceSummaryExport"], (Row{firstInvoice(), ""}));
  EXPECT_EQ(calls_["RM_XMLFakturaTaxSummaryExport"], (Row{firstInvoice(), ""}));
}

// One rule, one change of the one-line invoice, and what the file then
// holds and does not hold.
struct Variant {
  const char* rule;
  std::function<void(InvoiceRows&)> change;
  XmlExportOptions options;
  std::vector<std::pair<std::string, std::size_t>> counts;  // a text and how often it stands in the file
};

// Copies the first line as it stands at the moment of the call. Cells changed before the call
// therefore show on both lines and count twice; cells changed afterwards on lines[1] differ. The
// order of statements in a variant decides its expected counts.
Row secondLine(const InvoiceRows& r) {
  Row l = r.lines.front();
  l[0] = "5901234123471";
  return l;
}

// Each variant starts from the one-line invoice, changes a few cells and counts texts in the
// written file. A count of 0 states that something must be absent, which a plain search for the
// expected text would miss.
TEST_F(XmlExportTest, EachRuleOfTheInvoiceShowsInTheFile) {
  const std::vector<Variant> variants = {
      {"correction",
       [](InvoiceRows& r) {
         // The "C" turns the file into a correction: the remarks move to CorrectionReason, and the
         // previous and correction amounts are written beside the current ones.
         r.header[7] = "C";
         r.header[11] = "FV 3/2026";
         r.header[12] = "2026-02-01 00:00:00";
         // Each cell gets its own index as its decimals, so a value in the file tells which column
         // it came from: 7.22 is column 22 and 7.31 column 31. Two swapped columns would show at
         // once.
         for (std::size_t c = 22; c < 32; ++c) r.lines[0][c] = "7." + std::to_string(c);
         // Overwrites the 7.25 from the loop. An exempt previous category leaves out the line's
         // PreviousTaxRate, so the single one counted comes from the tax row, where the category
         // is AA.
         r.lines[0][25] = "E";
         // Same scheme for the summary: 9.5 is column 5, 9.8 column 8 and 9.11 column 11.
         for (std::size_t c = 5; c < 13; ++c) r.summary[c] = "9." + std::to_string(c);
         r.taxes[0][6] = "8";
         r.taxes[0][7] = "AA";
       },
       {},
       {{"<CorrectionReason><![CDATA[powód]]></CorrectionReason>", 1},
        {"<Remarks>", 0},
        {"<Reference>\r\n<InvoiceReferenceNumber>FV 3/2026</InvoiceReferenceNumber>\r\n"
         "<InvoiceReferenceDate>2026-02-01</InvoiceReferenceDate></Reference>",
         1},
        {"<PreviousInvoiceQuantity>7.22</PreviousInvoiceQuantity>\r\n"
         "<PreviousInvoiceUnitNetPrice>7.23</PreviousInvoiceUnitNetPrice>\r\n"
         "<PreviousTaxCategoryCode>E</PreviousTaxCategoryCode>",
         1},
        {"<PreviousTaxRate>", 1},  // the tax line's, not the exempt line's
        {"<CorrectionNetAmount>7.31</CorrectionNetAmount>", 1},
        {"<PreviousTotalNetAmount>9.5</PreviousTotalNetAmount>\r\n"
         "<PreviousTotalTaxableBasis>9.8</PreviousTotalTaxableBasis>",
         1},
        {"<CorrectionTotalGrossAmount>9.11</CorrectionTotalGrossAmount>", 1},
        {"<TaxableBasis>", 0},
        {"<GrossAmount>", 0},
        {"<PreviousTaxRate>8</PreviousTaxRate>\r\n<PreviousTaxCategoryCode>AA</PreviousTaxCategoryCode>",
         1}}},
      {"duplicate with its date",
       [](InvoiceRows&) {},
       {.duplicate = true, .style = false},
       {{"<InvoiceDuplicateDate>2026-03-05</InvoiceDuplicateDate>", 1}}},
      {"duplicate without a date",
       [](InvoiceRows& r) { r.header[10].clear(); },
       {.duplicate = true, .style = false},
       {{"<InvoiceCurrency>", 1}, {"<InvoiceDuplicateDate/>", 1}}},
      {"no duplicate", [](InvoiceRows&) {}, {}, {{"InvoiceDuplicateDate", 0}}},
      {"order in the header",
       [](InvoiceRows& r) {
         // Cells 13, 14 and 16 are buyer number, date and supplier number, while the file puts
         // both numbers before the date. The date also loses its time of day.
         r.header[13] = "ZK-1";
         r.header[14] = "2026-02-20 10:00:00";
         r.header[15] = "1";
         r.header[16] = "ZS 5/2026";
         r.lines.push_back(secondLine(r));
       },
       {},
       {{"<Order>\r\n<BuyerOrderNumber>ZK-1</BuyerOrderNumber>\r\n<SupplierOrderNumber>ZS 5/2026"
         "</SupplierOrderNumber>\r\n<BuyerOrderDate>2026-02-20</BuyerOrderDate></Order>",
         1},
        {"<Line-Order>", 0}}},
      {"order per line",
       [](InvoiceRows& r) {
         // The same three order values, here in line cells 10, 11 and 38. They are set before the
         // line is copied, so both lines carry the order and the header has none.
         r.lines[0][10] = "ZK-9";
         r.lines[0][11] = "2026-02-21 08:00:00";
         r.lines[0][38] = "ZS 9";
         r.lines.push_back(secondLine(r));
       },
       {},
       {{"<Order>", 0},
        {"<Line-Order>", 2},
        {"<Line-Order>\r\n<BuyerOrderNumber><![CDATA[ZK-9]]></BuyerOrderNumber>\r\n<SupplierOrderNumber>"
         "<![CDATA[ZS 9]]></SupplierOrderNumber>\r\n<BuyerOrderDate>2026-02-21</BuyerOrderDate></Line-Order>",
         2}}},
      {"one delivery in the header",
       [](InvoiceRows& r) { r.lines.push_back(secondLine(r)); },
       {},
       {{"<Delivery>", 1}, {"<Line-Delivery>", 0}, {"<DespatchDate>", 0}, {"ShipFromLocationNumber", 0}}},
      {"ship-from on the first line",
       [](InvoiceRows& r) {
         // A ship-from number moves the delivery from the header to the lines even though cell 51
         // still says "1". Both lines have the number because the second is copied after it is
         // set.
         r.lines[0][37] = "5909999999999";
         r.lines.push_back(secondLine(r));
       },
       {},
       {{"<Delivery>", 0},
        {"<Line-Delivery>", 2},
        {"<ShipFromLocationNumber>5909999999999</ShipFromLocationNumber>", 2}}},
      {"two deliveries",
       [](InvoiceRows& r) {
         // Set before the copy, so both lines say "2". The second line then gets its own despatch
         // number and date, which must appear once, next to the first line's date.
         r.lines[0][51] = "2";
         r.lines.push_back(secondLine(r));
         r.lines[1][17] = "WZ 4/2026";
         r.lines[1][46] = "2026-03-02 12:00:00";
       },
       {},
       {{"<Delivery>", 0},
        {"<Line-Delivery>", 2},
        {"<DespatchNumber>WZ 4/2026</DespatchNumber>\r\n<DespatchDate>2026-03-02</DespatchDate>", 1},
        {"<DespatchDate>2026-03-01</DespatchDate>", 2 - 1}}},
      {"returns once in the header",
       [](InvoiceRows& r) {
         // The returns number is taken from the first line alone: ZW 2 on the second line must not
         // appear. The first line has no returns date, and no empty date element is written for
         // it, unlike the duplicate date above.
         r.lines[0][35] = "ZW 1";
         r.lines.push_back(secondLine(r));
         r.lines[1][35] = "ZW 2";
         r.lines[1][36] = "2026-03-03 00:00:00";
       },
       {},
       {{"<Returns>\r\n<ReturnsNoticeNumber>ZW 1</ReturnsNoticeNumber></Returns></Invoice-Header>", 1},
        {"ZW 2", 0}}},
      {"exempt line and tax line",
       [](InvoiceRows& r) {
         // Rate 0 with category E on both the line and the tax row: the rate element is left out
         // in both places while the category stays, hence 0 rates and 2 categories.
         r.lines[0][4] = "0";
         r.lines[0][5] = "E";
         r.taxes[0][0] = "0";
         r.taxes[0][1] = "E";
       },
       {},
       {{"<TaxRate>", 0}, {"<TaxCategoryCode>E</TaxCategoryCode>", 2}}},
      {"skipped parties",
       [](InvoiceRows& r) {
         // One row is reused and pushed three times: an OrderedBy without ILN and a Carrier with
         // one are skipped, and an OrderedBy with an ILN is written. The remaining cells are the
         // buyer's throughout, so the role and the ILN alone make the difference.
         Row p = r.parties.front();
         p[1] = "OrderedBy";
         p[2] = "";
         r.parties.push_back(p);
         p[1] = "Carrier";
         p[2] = "5907777777777";
         r.parties.push_back(p);
         p[1] = "OrderedBy";
         p[2] = "5908888888888";
         r.parties.push_back(p);
       },
       {},
       {{"<OrderedBy>", 1},
        {"<OrderedBy>\r\n<ILN>5908888888888</ILN>\r\n<Name>", 1},
        {"Carrier", 0},
        {"5907777777777", 0}}},
      {"euro in words",
       [](InvoiceRows& r) { r.header[3] = "EUR"; },
       {},
       {{"<InvoiceCurrency>EUR</InvoiceCurrency>", 1},
        {"<![CDATA[osiemnaście euro czterdzieści pięć centów]]>", 1}}},
      {"style and declaration",
       [](InvoiceRows&) {},
       {.duplicate = false, .style = true},
       {{"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<?xml-stylesheet type='text/xsl' "
         "href='C:\\Kronva\\faktura.xsl'?><Document-Invoice>\r\n<Invoice-Header>\r\n",
         1}}},
  };
  // Set once for all variants: the correction finds the text in CorrectionReason and must show no
  // Remarks element.
  setRemarks(firstInvoice(), "powód");
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.rule);
    // A fresh copy each time, so one variant's changes do not leak into the next.
    InvoiceRows rows = oneLineInvoice();
    v.change(rows);
    chooseInvoiceRows(rows);
    const std::string file = exportInvoiceText(v.options);
    for (const auto& [what, times] : v.counts) EXPECT_EQ(count(file, what), times) << what << "\n" << file;
    // The second argument of the header procedure carries the duplicate option as "1" or "0".
    EXPECT_EQ(calls_["RM_XMLFakturaNaglowekExport"].at(1), v.options.duplicate ? "1" : "0");
    EXPECT_TRUE(services_->warnings.empty());
    // Emptied so that a warning from one variant is reported once and not again under the names of
    // the following ones.
    services_->warnings.clear();
  }
}

// The text of the element at a path of names below the root of a file.
class ParsedFile {
 public:
  explicit ParsedFile(const fs::path& path) : doc_(host::libxmlDom().createDocument()) {
    // A failed load is only remembered here; a test should assert loaded() before it reads values.
    loaded_ = !dom::failed(doc_->load(path.string()));
  }
  bool loaded() const { return loaded_; }
  // The children of that name of the node at a path ("Invoice-Lines").
  std::vector<NodePtr> all(const std::vector<std::string>& path, const std::string& name) const {
    std::vector<NodePtr> out;
    NodePtr node = at(path);
    for (NodePtr c = firstChild(node.get()); c;) {
      // The sibling is fetched before c may be moved into the result; after the move c no longer
      // points to a node from which to go on.
      NodePtr next = nextSibling(c.get());
      if (nodeName(c.get()) == name) out.push_back(std::move(c));
      c = std::move(next);
    }
    return out;
  }
  NodePtr at(const std::vector<std::string>& path) const {
    NodePtr node = firstChild(doc_.get());
    while (node && node->type() != dom::NodeType::Element) node = nextSibling(node.get());
    for (const std::string& name : path) node = findNodeByName(node.get(), name);
    return node;
  }
  std::string text(const std::vector<std::string>& path) const {
    NodePtr n = at(path);
    return n ? nodeText(n.get()) : "<none>";
  }

 private:
  std::unique_ptr<dom::Document> doc_;
  bool loaded_ = false;
};

// The same lookup starting from a given node, used for one line out of many. The path needs at
// least one name, and the walk stops at the first name that is not found.
std::string textBelow(const NodePtr& node, const std::vector<std::string>& path) {
  NodePtr n = findNodeByName(node.get(), path.front());
  for (std::size_t i = 1; n && i < path.size(); ++i) n = findNodeByName(n.get(), path[i]);
  return n ? nodeText(n.get()) : "<none>";
}

TEST_F(XmlExportTest, HostileTextsArriveExactlyAndChangeNothingElse) {
  // Each text has a meaning somewhere on its way: quotes end an SQL or attribute text, the second
  // would close a call and start a statement, "]]>" ends a CDATA section, and "&amp;" turns into
  // "&" if it is written without escaping.
  const std::vector<std::string> hostile = {"O'Brien", "x'); DELETE FROM ARTYKUL;--", "a]]>b", "&amp;",
                                            "a\"b"};
  // Taken before the exports and compared at the end: had the DELETE text been run as SQL, the
  // article count would have dropped.
  const std::string articles = value("SELECT count(*) FROM ARTYKUL");
  for (const std::string& h : hostile) {
    SCOPED_TRACE(h);
    InvoiceRows rows = oneLineInvoice();
    rows.header[0] = h;
    rows.parties[0][8] = h;
    rows.lines[0][1] = h;
    // An order number on the line makes the export write a Line-Order, which gives the text one
    // more place to pass through.
    rows.lines[0][10] = h;
    chooseInvoiceRows(rows);
    setRemarks(firstInvoice(), h);
    setCourtText(h);
    XmlProfile profile;
    // The text goes in as it is, without XML escaping: the point is that the profile arrives at
    // the procedures character for character, not that it parses.
    profile.text = "<WersjaXML>ECOD</WersjaXML><ILNfirmy>" + h + "</ILNfirmy>";
    const std::string file = exportDocument(XmlDocumentKind::Invoice, firstInvoice(), {}, &profile);
    ParsedFile parsed(out_ / (firstInvoice() + ".xml"));
    ASSERT_TRUE(parsed.loaded());
    // Compared after parsing, so it does not matter whether the file holds the text as CDATA or
    // with entities.
    EXPECT_EQ(parsed.text({"Invoice-Header", "InvoiceNumber"}), h);
    EXPECT_EQ(parsed.text({"Invoice-Header", "Remarks"}), h);
    EXPECT_EQ(parsed.text({"Invoice-Parties", "Buyer", "Name"}), h);
    EXPECT_EQ(parsed.text({"Invoice-Parties", "Seller", "CourtAndCapitalInformation"}), h);
    EXPECT_EQ(parsed.text({"Invoice-Lines", "Line", "Line-Item", "ItemDescription"}), h);
    EXPECT_EQ(parsed.text({"Invoice-Lines", "Line", "Line-Order", "BuyerOrderNumber"}), h);
    // The profile reaches every procedure as one exact value.
    EXPECT_EQ(calls_["RM_XMLFakturaNaglowekExport"].back(), profile.text);
    EXPECT_EQ(calls_["RM_XMLFakturaPartiesExport"].back(), profile.text);
    EXPECT_EQ(calls_["RM_XMLFakturaTaxSummaryExport"].back(), profile.text);
    EXPECT_TRUE(services_->warnings.empty());
  }
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), articles);
}

TEST_F(XmlExportTest, FileNamesFromTheDatabaseAreOnePathComponent) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Dots alone do no harm, as ".._.._x.xml" has no separator; both kinds of slash, control
  // characters, "." and ".." and the empty name are refused. The NUL case passes its length of 3,
  // because a plain literal would end at the NUL and test just "a".
  const std::vector<Case> cases = {{"FV_12_2015.xml", true},
                                   {".._.._x.xml", true},
                                   {"faktura ąę.xml", true},
                                   {"../../x", false},
                                   {"a/b.xml", false},
                                   {"a\\b.xml", false},
                                   {"..", false},
                                   {".", false},
                                   {"", false},
                                   {std::string("a\0b", 3), false},
                                   {"a\tb", false},
                                   {"a\rb", false}};
  for (const Case& c : cases) EXPECT_EQ(safeXmlFileName(c.name), c.safe) << c.name;
  // The host's name procedure turns a number with slashes into such a name.
  chooseInvoiceRows(oneLineInvoice());
}

TEST_F(XmlExportTest, AFileThatCannotBeWrittenOrIsTooLargeIsNotWritten) {
  chooseInvoiceRows(oneLineInvoice());
  XmlDocumentExport request;
  request.id = std::stoi(firstInvoice());
  // The folder "missing" is never created, so opening the file fails: the export must return
  // false, show one message with the path and not create anything.
  request.path = (out_ / "missing" / "x.xml").string();
  EXPECT_FALSE(exportXmlDocument(request));
  EXPECT_EQ(services_->warnings, (std::vector<std::string>{"Błąd otwarcia pliku " + request.path + "!"}));
  EXPECT_FALSE(fs::exists(request.path));

  services_->warnings.clear();
  // Small enough that the one-line invoice exceeds it. The refusal must leave no file behind, not
  // even a partial one. TearDown restores the default.
  setDocumentTextLimit(500);
  request.path = (out_ / "large.xml").string();
  EXPECT_FALSE(exportXmlDocument(request));
  EXPECT_EQ(services_->warnings, (std::vector<std::string>{"Za duży dokument do wysłania w formacie XML!"}));
  EXPECT_FALSE(fs::exists(request.path));
}

TEST_F(XmlExportTest, AFailingCallIsShownAndTheFileIsStillWritten) {
  chooseInvoiceRows(oneLineInvoice());
  // Has to come after chooseInvoiceRows, which registers a working handler under the same name;
  // this one takes its place.
  gateway_->registerProcedure("RM_XMLFakturaPozycjeExport",
                              [](host::ProcedureCall&) -> Result<host::ProcedureResult> {
                                return Status::error("pozycje: brak danych");
                              });
  const std::string file = exportInvoiceText();
  ASSERT_EQ(services_->warnings.size(), 1u);
  EXPECT_NE(services_->warnings[0].find("pozycje: brak danych"), std::string::npos);
  // The lines element is still written, but empty. The delivery is gone as well, because its
  // values come from the lines, while the gross total stays at 18.45, since the summary has its
  // own procedure.
  EXPECT_EQ(count(file, "<Invoice-Lines></Invoice-Lines>"), 1u) << file;
  EXPECT_EQ(count(file, "<Delivery>"), 0u);
  EXPECT_EQ(count(file, "<TotalGrossAmount>18.45</TotalGrossAmount>"), 1u);
}

// Every demo invoice through the host's own procedures: its values equal
// what the tables hold.
TEST_F(XmlExportTest, EveryDemoInvoiceCarriesTheValuesOfItsTables) {
  // Columns by index below: 0 id, 1 number, 2 issue date, 3 sales date, 4 currency, 5 correction
  // flag, 6 trimmed remarks, 7 the customer's ILN. Missing values are read as empty texts.
  const Table invoices = rows(
      "SELECT h.ID_DOKUMENTU_HANDLOWEGO, h.NUMER, h.DATA_WYSTAWIENIA, h.DATA_SPRZEDAZY, ifnull(h.SYM_WAL, "
      "''), "
      "h.KOREKTA, trim(ifnull(h.uwagi, '')), ifnull(k.ILN, '') FROM DOKUMENT_HANDLOWY h LEFT JOIN KONTRAHENT "
      "k "
      "ON k.ID_KONTRAHENTA = h.ID_KONTRAHENTA WHERE h.RODZAJ = 'S' ORDER BY 1");
  ASSERT_GE(invoices.size(), 5u);
  // Record whether the demo data held each special case. They are asserted after the loop, so the
  // test cannot pass merely because the data lacks corrections, euro invoices or exempt lines.
  bool correction = false, euro = false, exempt = false;
  for (const Row& inv : invoices) {
    const std::string& id = inv[0];
    SCOPED_TRACE("invoice " + id);
    const bool corrects = inv[5] == "1";
    // An invoice without a currency must come out as PLN.
    const std::string currency = inv[4].empty() ? "PLN" : inv[4];
    correction = correction || corrects;
    euro = euro || currency == "EUR";
    exportDocument(XmlDocumentKind::Invoice, id);
    EXPECT_TRUE(services_->warnings.empty()) << services_->warnings.front();
    ParsedFile f(out_ / (id + ".xml"));
    ASSERT_TRUE(f.loaded());
    EXPECT_EQ(f.text({"Invoice-Header", "InvoiceNumber"}), inv[1]);
    EXPECT_EQ(f.text({"Invoice-Header", "InvoiceDate"}), day(inv[2]));
    EXPECT_EQ(f.text({"Invoice-Header", "SalesDate"}), day(inv[3]));
    EXPECT_EQ(f.text({"Invoice-Header", "InvoiceCurrency"}), currency);
    EXPECT_EQ(f.text({"Invoice-Header", "DocumentFunctionCode"}), corrects ? "C" : "O");
    EXPECT_EQ(f.text({"Invoice-Header", corrects ? "CorrectionReason" : "Remarks"}),
              text::replaceAll(inv[6], "\r\n", "\n"));
    EXPECT_EQ(f.text({"Invoice-Parties", "Buyer", "ILN"}), inv[7]);

    // A line is exempt when the join finds no rate for its VAT code; the third column is then 1
    // and the fourth 0. The order by LP and then by id is the order in which the lines must stand
    // in the file.
    const Table lines = rows(
        "SELECT p.ILOSC, p.CENA_NETTO, ifnull(s.STAWKA IS NULL, p.KOD_VAT = 'zw'), ifnull(s.STAWKA, 0) FROM "
        "POZYCJA_DOKUMENTU_HANDLOWEGO p LEFT JOIN STAWKA_VAT s ON s.KOD_VAT = p.KOD_VAT AND s.ID_FIRMY = 1 "
        "WHERE p.ID_DOKUMENTU_HANDLOWEGO = " +
        id + " ORDER BY p.LP, p.ID_POZ_DOK_HAN");
    const auto written = f.all({"Invoice-Lines"}, "Line");
    ASSERT_EQ(written.size(), lines.size());
    EXPECT_EQ(f.text({"Invoice-Summary", "TotalLines"}), std::to_string(lines.size()));
    long long net = 0, tax = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const long long q = units(lines[i][0], 3), p = units(lines[i][1], 4);
      // Whole numbers avoid floating-point error. Quantity has 3 decimals and price 4, so the
      // product has 7, and dividing by 100000 leaves 2: 10.000 × 1.5000 is 10000 × 15000 =
      // 150000000, which gives 1500, that is 15.00.
      const long long n = roundedDivide(q * p, 100000);
      const bool exemptLine = lines[i][2] == "1";
      // Net and rate both have 2 decimals and the rate is a percentage, hence 10000: 1500 × 2300 =
      // 3450000 gives 345, that is 3.45.
      const long long t = exemptLine ? 0 : roundedDivide(n * units(lines[i][3], 2), 10000);
      // The totals add up amounts already rounded per line, which can differ from rounding once at
      // the end: two lines of 0.10 at 23 % give 0.02 + 0.02 = 0.04, while 23 % of 0.20 rounds to
      // 0.05.
      net += n;
      tax += t;
      exempt = exempt || exemptLine;
      // The number written is the position in the file counted from 1, not the LP stored in the
      // table.
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "LineNumber"}), std::to_string(i + 1));
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "TaxCategoryCode"}) == "E", exemptLine);
      // An exempt line must have no rate element; a rate of 0 would be wrong here.
      if (exemptLine) {
        EXPECT_EQ(textBelow(written[i], {"Line-Item", "TaxRate"}), "<none>");
      }
      if (corrects) continue;  // a correction's lines hold its differences
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "InvoiceQuantity"}), decimal(q, 3));
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "InvoiceUnitNetPrice"}), price(p));
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "NetAmount"}), decimal(n, 2));
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "TaxAmount"}), decimal(t, 2));
    }
    if (!corrects) {
      EXPECT_EQ(f.text({"Invoice-Summary", "TotalNetAmount"}), decimal(net, 2));
      EXPECT_EQ(f.text({"Invoice-Summary", "TotalTaxAmount"}), decimal(tax, 2));
      EXPECT_EQ(f.text({"Invoice-Summary", "TotalGrossAmount"}), decimal(net + tax, 2));
      const std::string words = f.text({"Invoice-Summary", "GrossAmountInWords"});
      // Checks just the part of the words that depends on the currency: "euro" for EUR, "gr" for
      // PLN, and a fraction with "/100" for other currencies.
      EXPECT_NE(words.find(currency == "EUR"   ? "euro"
                           : currency == "PLN" ? "gr"
                                               : "/100"),
                std::string::npos)
          << words;
    }
    services_->warnings.clear();
  }
  EXPECT_TRUE(correction && euro && exempt) << correction << euro << exempt;
}

TEST_F(XmlExportTest, EveryDemoOrderCarriesTheValuesOfItsTables) {
  const Table orders = rows(
      "SELECT ID_ZAMOWIENIA, NUMER, DATA, trim(ifnull(UWAGI, '')) FROM ZAMOWIENIE WHERE RODZAJ = 2 ORDER BY "
      "1");
  ASSERT_GE(orders.size(), 2u);
  for (const Row& o : orders) {
    const std::string& id = o[0];
    SCOPED_TRACE("order " + id);
    // Exported with style, so these files also go through the checks for the declaration, and the
    // parser has to pass the stylesheet instruction to reach the root.
    exportDocument(XmlDocumentKind::Order, id, {.duplicate = false, .style = true});
    EXPECT_TRUE(services_->warnings.empty()) << services_->warnings.front();
    ParsedFile f(out_ / (id + ".xml"));
    ASSERT_TRUE(f.loaded());
    EXPECT_EQ(f.text({"Order-Header", "OrderNumber"}), o[1]);
    EXPECT_EQ(f.text({"Order-Header", "OrderDate"}), day(o[2]));
    // (an XML reader gives every line break as LF)
    EXPECT_EQ(f.text({"Order-Header", "Remarks"}), text::replaceAll(o[3], "\r\n", "\n"));
    const Table lines =
        rows("SELECT ZAMOWIONO, CENA_NETTO FROM POZYCJA_ZAMOWIENIA WHERE ID_ZAMOWIENIA = " + id +
             " ORDER BY ID_POZYCJI_ZAMOWIENIA");
    const auto written = f.all({"Order-Lines"}, "Line");
    ASSERT_EQ(written.size(), lines.size()) << readFile(out_ / (id + ".xml"));
    long long quantity = 0, net = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const long long q = units(lines[i][0], 3), p = units(lines[i][1], 4);
      // Quantities are summed in thousandths over all lines; TotalOrderedAmount is this sum and
      // not a sum of money.
      quantity += q;
      // The same scaling as for invoices: 3 plus 4 decimals brought down to 2, rounded per line
      // before adding.
      net += roundedDivide(q * p, 100000);
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "LineNumber"}), std::to_string(i + 1));
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "OrderedQuantity"}), decimal(q, 3));
      EXPECT_EQ(textBelow(written[i], {"Line-Item", "OrderedUnitNetPrice"}), price(p));
    }
    EXPECT_EQ(f.text({"Order-Summary", "TotalLines"}), std::to_string(lines.size()));
    EXPECT_EQ(f.text({"Order-Summary", "TotalOrderedAmount"}), decimal(quantity, 3));
    EXPECT_EQ(f.text({"Order-Summary", "TotalNetAmount"}), decimal(net, 2));
    // The company's registry text rides with the buyers before the headquarters only.
    EXPECT_NE(f.text({"Order-Parties", "Buyer", "CourtAndCapitalInformation"}), "<none>");
    EXPECT_EQ(f.text({"Order-Parties", "BuyerHeadquarters", "CourtAndCapitalInformation"}), "<none>");
    services_->warnings.clear();
  }
}

// A name procedure that answers with a path: that document gets no file
// (nothing is written outside the folder), the others do, and all stay
// marked.
TEST_F(XmlExportTest, ARunSkipsADocumentWhoseNameIsAPath) {
  const Table invoices = rows(
      "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE RODZAJ = 'S' AND ID_FIRMY = 1 ORDER BY 1 "
      "LIMIT 3");
  ASSERT_EQ(invoices.size(), 3u);
  for (const Row& i : invoices) {
    // Marks the three invoices for the run under use 4 and session 1. The run takes its documents
    // from these marks, as it is given nothing but a folder.
    setText("INSERT INTO ZAZNACZONE(ID, UZYCIE, ID_SESJI) VALUES (" + i[0] + ", 4, ?1)", "1");
  }
  Row names;
  gateway_->registerProcedure("AL_XMLObliczNazwePliku", [&names](host::ProcedureCall& call) {
    // The third argument is the document's position in the run, counted from 1; the names list
    // shows that the procedure was asked once per document and in order, also after the refused
    // one.
    names.push_back(call.args.at(2).value_or(""));
    const std::string position = names.back();
    // The second document gets a name that climbs two folders. From out/a/b it would end up as
    // out/x, which is why the target folder is nested and why that path is checked below.
    return rowsOf({{position == "2" ? "../../x" : "f" + position + ".xml"}});
  });
  fs::create_directories(out_ / "a" / "b");
  XmlExportRun run;
  // Blanks around the folder are deliberate: the entry paths expected below contain none.
  run.folder = "  " + (out_ / "a" / "b").string() + " ";
  // A refused name does not make the run fail. The entry remains with an empty path, and one
  // warning tells the user.
  ASSERT_TRUE(runXmlExport(run).isOk());
  EXPECT_EQ(names, (Row{"1", "2", "3"}));
  ASSERT_EQ(run.entries.size(), 3u);
  EXPECT_EQ(run.entries[0].path, (out_ / "a" / "b" / "f1.xml").string());
  EXPECT_EQ(run.entries[1].path, "");
  EXPECT_EQ(run.entries[2].path, (out_ / "a" / "b" / "f3.xml").string());
  expectSound(run.entries[0].path, false);
  expectSound(run.entries[2].path, false);
  EXPECT_FALSE(fs::exists(out_ / "x"));
  EXPECT_EQ(services_->warnings, (std::vector<std::string>{std::string(kBadXmlFileName)}));
  EXPECT_EQ(value("SELECT group_concat(ID) FROM (SELECT ID FROM ZAZNACZONE WHERE UZYCIE = 4 AND ID_SESJI = 1 "
                  "ORDER BY ID)"),
            invoices[0][0] + "," + invoices[1][0] + "," + invoices[2][0]);
}

// The order's parties: the registry text rides with the buyers up to the
// headquarters; without it there is no headquarters and the buyer has its
// ILN only; a carrier without an ILN is left out, one with it carries the
// mode of transport.
TEST_F(XmlExportTest, OrderPartiesFollowTheCompanysRegistryText) {
  const std::string order = value("SELECT min(ID_ZAMOWIENIA) FROM ZAMOWIENIE WHERE RODZAJ = 2");
  // Cell 3 has two uses: the Seller's 77 is written as CodeByBuyer, the Carrier's 30 as
  // ModeOfTransport. Cells 9 and 10 are postal code and city, which the file writes in the
  // opposite order. Two Buyer rows stand on either side of the headquarters because position
  // decides who gets the registry text.
  Table parties = {sized({"1", "Buyer", "5901", "", "5250001233", "PL00", "Firma", "ul. A", "1", "00-001",
                          "Warszawa", "PL", "tel. 1"},
                         13),
                   sized({"2", "BuyerHeadquarters", "5902", "", "5250001233"}, 13),
                   sized({"3", "Buyer", "5903", "", "111"}, 13),
                   sized({"4", "Seller", "5904", "77"}, 13),
                   sized({"5", "Carrier", "", "30"}, 13),
                   sized({"6", "Carrier", "5906", "30"}, 13),
                   sized({"7", "UltimateCustomer", ""}, 13)};
  // The rows are captured by reference, which holds because both exports run while this test's
  // local table still exists.
  gateway_->registerProcedure("RM_XMLZamowieniePartiesExport",
                              [&parties](host::ProcedureCall&) { return rowsOf(parties); });
  struct Case {
    std::string court;
    std::vector<std::pair<std::string, std::size_t>> counts;
  };
  const std::vector<Case> cases = {
      {"KRS 1",
       {{"<Buyer>\r\n<ILN>5901</ILN>\r\n<TaxID>5250001233</TaxID>\r\n<AccountNumber>PL00</AccountNumber>\r\n"
         "<Name>Firma</Name>\r\n<StreetAndNumber>ul. A "
         "1</StreetAndNumber>\r\n<CityName>Warszawa</CityName>\r\n"
         "<PostalCode>00-001</PostalCode>\r\n<Country>PL</Country>\r\n<CourtAndCapitalInformation>KRS 1"
         "</CourtAndCapitalInformation>\r\n<ContactInformation>tel. 1</ContactInformation></Buyer>",
         1},
        {"<BuyerHeadquarters>\r\n<ILN>5902</ILN>\r\n<TaxID>5250001233</TaxID></BuyerHeadquarters>", 1},
        {"<Buyer>\r\n<ILN>5903</ILN>\r\n<TaxID>111</TaxID></Buyer>", 1},
        {"<CourtAndCapitalInformation>", 1},
        {"<Seller>\r\n<ILN>5904</ILN>\r\n<CodeByBuyer>77</CodeByBuyer></Seller>", 1},
        {"<Carrier>", 1},
        {"<Carrier>\r\n<ILN>5906</ILN>\r\n<ModeOfTransport>30</ModeOfTransport></Carrier>", 1},
        {"UltimateCustomer", 0}}},
      {"",
       {{"<Buyer>\r\n<ILN>5901</ILN></Buyer>", 1},
        {"BuyerHeadquarters", 0},
        {"<Buyer>\r\n<ILN>5903</ILN></Buyer>", 1},
        {"<CourtAndCapitalInformation>", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("court text '" + c.court + "'");
    setCourtText(c.court);
    // The same order is exported for both cases, so the second file replaces the first; the
    // company's text is the one thing that changed.
    const std::string file = exportDocument(XmlDocumentKind::Order, order);
    for (const auto& [what, times] : c.counts) EXPECT_EQ(count(file, what), times) << what << "\n" << file;
  }
}

// A character XML cannot carry in a value: the parser's error is shown,
// that element is left out, and the file stays well-formed.
TEST_F(XmlExportTest, AValueXmlCannotCarryIsLeftOut) {
  InvoiceRows rows = oneLineInvoice();
  // The literal is split because a hex escape takes in every hex digit that follows: "\x011" would
  // be the single character 0x11 and not 0x01 followed by "1".
  rows.header[0] = std::string("FV\x01") + "1";
  rows.lines[0][1] = "opis\x02";
  chooseInvoiceRows(rows);
  const std::string file = exportInvoiceText();
  // Searched without the closing bracket, so an empty <InvoiceNumber/> would be found too: the
  // element must be missing altogether. The date next to it must still be there.
  EXPECT_EQ(count(file, "<InvoiceNumber"), 0u) << file;
  EXPECT_EQ(count(file, "<InvoiceDate>2026-03-02</InvoiceDate>"), 1u);
  EXPECT_EQ(count(file, "\x01"), 0u);
  EXPECT_EQ(count(file, "\x02"), 0u);
  EXPECT_FALSE(services_->warnings.empty());
}

}  // namespace
}  // namespace travex::xml
