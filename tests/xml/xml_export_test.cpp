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
#include "module/xml/xml_library.hpp"
#include "module/xml/xml_text.hpp"
#include "tests/host/db/xml_fixture.hpp"

namespace travex::xml {
namespace {

namespace fs = std::filesystem;
using host::db::testing::day;
using host::db::testing::decimal;
using host::db::testing::roundedDivide;
using host::db::testing::Table;
using host::db::testing::units;
using Row = std::vector<std::string>;

class RecordingServices : public host::HostServices {
 public:
  using HostServices::HostServices;
  void warning(std::string_view text) override { warnings.emplace_back(text); }
  int messageBox(std::string_view, std::string_view text, std::string_view, int) override {
    warnings.emplace_back(text);
    return 1;
  }
  std::vector<std::string> warnings;
};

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
  EXPECT_EQ(text::startsWith(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"), style) << path;
  EXPECT_EQ(bytes.find("<?xml "), style ? 0 : std::string::npos) << path;
  const std::string cmd = "xmllint --noout '" + path.string() + "' 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) said.append(buf, n);
  EXPECT_EQ(::pclose(pipe), 0) << "xmllint refuses " << path << ":\n" << said;
}

// The rows the invoice procedures return in the tests that choose them.
struct InvoiceRows {
  Row header = Row(17);
  Table parties;
  Table lines;
  Row summary = Row(13);
  Table taxes;
};

Row sized(Row r, std::size_t n) {
  r.resize(n);
  return r;
}

InvoiceRows oneLineInvoice() {
  InvoiceRows r;
  r.header = sized({"FV 7/2026", "2026-03-02 00:00:00", "2026-03-01", "PLN", "2026-03-16", "14", "2026-03-02",
                    "O", "42", "przelew", "2026-03-05", "", "", "", "", "0", ""},
                   17);
  r.parties = {sized({"1", "Buyer", "5901234123457", "5261040828", "", "", "", "PL61109010140000071219812874",
                      "Hurtownia Łódź", "ul. Długa", "5", "90-001", "Łódź", "PL", ""},
                     15),
               sized({"2", "Seller", "5900000000008", "1132853869", "K-17", "", "", "PL27114020040000300201355387",
                      "Kronva Sp. z o.o.", "ul. Prosta", "20/4", "00-850", "Warszawa", "PL", ""},
                     15)};
  Row line(52);
  line[0] = "5901234123464";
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
  line[51] = "1";
  r.lines = {line};
  r.summary = {"1", "15.00", "3.45", "18.45", "15.00", "", "", "", "", "", "", "", ""};
  r.taxes = {sized({"23", "S", "3.45", "15.00", "15.00", "18.45"}, 16)};
  return r;
}

class XmlExportTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    XmlDataTest::SetUp();
    services_ = std::make_unique<RecordingServices>(*gateway_, toolkit_);
    attachHost(services_.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_PATH = "  C:\\Kronva  ";
    out_ = fs::path(dir_.file("out"));
    fs::create_directories(out_);
  }
  void TearDown() override {
    setDocumentTextLimit(kDefaultDocumentTextLimit);
    attachHost(nullptr);
    services_.reset();
  }

  static Result<host::ProcedureResult> rowsOf(const Table& t) {
    host::ProcedureResult r;
    const std::size_t width = t.empty() ? 1 : t.front().size();
    for (std::size_t i = 0; i < width; ++i) r.columns.push_back("C" + std::to_string(i + 1));
    for (const Row& row : t) {
      SqlRow out;
      for (const std::string& v : row) out.emplace_back(v);
      r.rows.push_back(std::move(out));
    }
    return r;
  }

  // The five invoice procedures answer with rows; their arguments are kept.
  void chooseInvoiceRows(const InvoiceRows& rows) {
    rows_ = rows;
    auto answer = [this](const char* name, std::function<Table()> table) {
      gateway_->registerProcedure(name, [this, name, table](host::ProcedureCall& call) {
        Row args;
        for (const SqlValue& v : call.args) args.push_back(v.value_or("NULL"));
        calls_[name] = args;
        return rowsOf(table());
      });
    };
    answer("RM_XMLFakturaNaglowekExport", [this] { return Table{rows_.header}; });
    answer("RM_XMLFakturaPartiesExport", [this] { return rows_.parties; });
    answer("RM_XMLFakturaPozycjeExport", [this] { return rows_.lines; });
    answer("RM_XMLFakturaInvoiceSummaryExport", [this] { return Table{rows_.summary}; });
    answer("RM_XMLFakturaTaxSummaryExport", [this] { return rows_.taxes; });
  }

  std::string firstInvoice() {
    return value("SELECT min(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY WHERE RODZAJ = 'S'");
  }
  void setText(const std::string& sql, const std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw_->get(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    sqlite3_bind_text(stmt, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }
  void setRemarks(const std::string& invoice, const std::string& text) {
    setText("UPDATE DOKUMENT_HANDLOWY SET UWAGI = ?1 WHERE ID_DOKUMENTU_HANDLOWEGO = " + invoice, text);
  }
  void setCourtText(const std::string& text) {
    setText("UPDATE FIRMA SET NAGLOWEK2 = ?1 WHERE ID_FIRMY = 1", text);
  }

  // Exports one document and returns its file's bytes (checked by xmllint).
  std::string exportDocument(XmlDocumentKind kind, const std::string& id, XmlExportOptions options = {},
                             const XmlProfile* profile = nullptr) {
    XmlDocumentExport request;
    request.kind = kind;
    request.id = std::stoi(id);
    request.path = (out_ / (id + ".xml")).string();
    request.options = options;
    request.profile = profile;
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

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(XmlExportTest, AnInvoiceOfOneLineIsWrittenByteForByte) {
  chooseInvoiceRows(oneLineInvoice());
  setRemarks(firstInvoice(), "Dostawa do magazynu nr 2");
  setCourtText("Sąd Rejonowy dla m.st. Warszawy, KRS 0000123456, kapitał 50 000 zł");
  const std::string expected = readFile(fs::path(TRAVEX_TEST_DATA) / "invoice_one_line.xml");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(exportInvoiceText(), expected);
  EXPECT_TRUE(services_->warnings.empty()) << services_->warnings.front();
  // The calls and their arguments, the profile text last.
  EXPECT_EQ(calls_["RM_XMLFakturaNaglowekExport"], (Row{firstInvoice(), "0", ""}));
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

Row secondLine(const InvoiceRows& r) {
  Row l = r.lines.front();
  l[0] = "5901234123471";
  return l;
}

TEST_F(XmlExportTest, EachRuleOfTheInvoiceShowsInTheFile) {
  const std::vector<Variant> variants = {
      {"correction",
       [](InvoiceRows& r) {
         r.header[7] = "C";
         r.header[11] = "FV 3/2026";
         r.header[12] = "2026-02-01 00:00:00";
         for (std::size_t c = 22; c < 32; ++c) r.lines[0][c] = "7." + std::to_string(c);
         r.lines[0][25] = "E";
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
        {"<PreviousTaxRate>8</PreviousTaxRate>\r\n<PreviousTaxCategoryCode>AA</PreviousTaxCategoryCode>", 1}}},
      {"duplicate with its date", [](InvoiceRows&) {}, {.duplicate = true, .style = false},
       {{"<InvoiceDuplicateDate>2026-03-05</InvoiceDuplicateDate>", 1}}},
      {"duplicate without a date", [](InvoiceRows& r) { r.header[10].clear(); }, {.duplicate = true, .style = false},
       {{"<InvoiceCurrency>", 1}, {"<InvoiceDuplicateDate/>", 1}}},
      {"no duplicate", [](InvoiceRows&) {}, {}, {{"InvoiceDuplicateDate", 0}}},
      {"order in the header",
       [](InvoiceRows& r) {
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
      {"one delivery in the header", [](InvoiceRows& r) { r.lines.push_back(secondLine(r)); }, {},
       {{"<Delivery>", 1}, {"<Line-Delivery>", 0}, {"<DespatchDate>", 0}, {"ShipFromLocationNumber", 0}}},
      {"ship-from on the first line",
       [](InvoiceRows& r) {
         r.lines[0][37] = "5909999999999";
         r.lines.push_back(secondLine(r));
       },
       {},
       {{"<Delivery>", 0},
        {"<Line-Delivery>", 2},
        {"<ShipFromLocationNumber>5909999999999</ShipFromLocationNumber>", 2}}},
      {"two deliveries",
       [](InvoiceRows& r) {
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
         r.lines[0][4] = "0";
         r.lines[0][5] = "E";
         r.taxes[0][0] = "0";
         r.taxes[0][1] = "E";
       },
       {},
       {{"<TaxRate>", 0}, {"<TaxCategoryCode>E</TaxCategoryCode>", 2}}},
      {"skipped parties",
       [](InvoiceRows& r) {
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
       {{"<OrderedBy>", 1}, {"<OrderedBy>\r\n<ILN>5908888888888</ILN>\r\n<Name>", 1}, {"Carrier", 0},
        {"5907777777777", 0}}},
      {"euro in words",
       [](InvoiceRows& r) {
         r.header[3] = "EUR";
       },
       {},
       {{"<InvoiceCurrency>EUR</InvoiceCurrency>", 1},
        {"<![CDATA[osiemnaście euro czterdzieści pięć centów]]>", 1}}},
      {"style and declaration", [](InvoiceRows&) {}, {.duplicate = false, .style = true},
       {{"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<?xml-stylesheet type='text/xsl' "
         "href='C:\\Kronva\\faktura.xsl'?><Document-Invoice>\r\n<Invoice-Header>\r\n",
         1}}},
  };
  setRemarks(firstInvoice(), "powód");
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.rule);
    InvoiceRows rows = oneLineInvoice();
    v.change(rows);
    chooseInvoiceRows(rows);
    const std::string file = exportInvoiceText(v.options);
    for (const auto& [what, times] : v.counts) EXPECT_EQ(count(file, what), times) << what << "\n" << file;
    EXPECT_EQ(calls_["RM_XMLFakturaNaglowekExport"].at(1), v.options.duplicate ? "1" : "0");
    EXPECT_TRUE(services_->warnings.empty());
    services_->warnings.clear();
  }
}

}  // namespace
}  // namespace travex::xml
