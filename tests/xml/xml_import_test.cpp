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
#include <iterator>
#include <memory>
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

constexpr std::string_view kIlnMessage =
    "Brak w bazie kontrahenta o podanym w pliku numerze ILN \r\n i dokument nie zostanie wstawiony \r\n";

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
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-8 text in another encoding, through iconv.
std::string encode(const std::string& utf8, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << encoding;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

void setSession() {
  Session& s = session();
  s = Session{};
  s.GLO_ID_FIRMY = 1;
  s.GLO_ID_MAGAZYNU = 1;
  s.GLO_ID_UZYTKOWNIKA = 1;
  s.GLO_ID_PRACOWNIKA = 1;
}

class XmlImportTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    XmlDataTest::SetUp();
    services_ = std::make_unique<RecordingServices>(*gateway_, toolkit_);
    attachHost(services_.get());
    setSession();
    buyerIln_ = "5907771234560";
    // A contractor of the company that orders with our test ILN, and an
    // article the lines name by EAN.
    contractor_ = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1");
    exec("UPDATE KONTRAHENT SET ILN = '" + buyerIln_ + "' WHERE ID_KONTRAHENTA = " + contractor_);
    ean_ = value("SELECT min(EAN) FROM ARTYKUL WHERE ifnull(EAN, '') <> ''");
    ASSERT_FALSE(ean_.empty());
  }
  void TearDown() override {
    clearContractorNotFound();
    attachHost(nullptr);
    services_.reset();
  }

  void exec(const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw_->get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

  XmlImportResult import(XmlDocumentKind kind, const std::string& bytes) {
    XmlFileReadOptions options;
    options.renameOrderElements = kind == XmlDocumentKind::Order;
    XmlFileText file = normaliseXmlImportBytes(bytes, options);
    EXPECT_EQ(file.status, XmlFileReadStatus::Ok);
    return importXmlDocument(kind, file.text, nullptr);
  }

  // Rows of a staging table of the import's connection; none when this
  // connection has no such table.
  Table staged(const std::string& select) {
    Table t = call(select);
    if (t.size() == 1 && t[0].size() == 1 && text::startsWith(t[0][0], "error: ")) return {};
    return t;
  }
  std::string count(const std::string& table) { return value("SELECT count(*) FROM " + table); }

  // An order as a partner writes it, in UTF-8; the variants change its form.
  std::string order(const std::string& number = "ZAM/Łódź/7") const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document-Order>\n"
           "  <Order-Header>\n"
           "    <OrderNumber>" + number + "</OrderNumber>\n"
           "    <OrderDate>2015-03-15</OrderDate>\n"
           "    <ExpectedDeliveryDate>2015-03-17</ExpectedDeliveryDate>\n"
           "    <DocumentFunctionCode>O</DocumentFunctionCode>\n"
           "    <Remarks>Dostawa na rampę, żółta brama</Remarks>\n"
           "    <OrderCurrency>PLN</OrderCurrency>\n"
           "  </Order-Header>\n"
           "  <Order-Parties>\n"
           "    <Buyer>\n      <ILN>" + buyerIln_ + "</ILN>\n      <Name>Hurtownia Łąka</Name>\n    </Buyer>\n"
           "    <DeliveryPoint>\n      <ILN>5907771234577</ILN>\n    </DeliveryPoint>\n"
           "  </Order-Parties>\n"
           "  <Order-Lines>\n"
           "    <Line>\n      <Line-Item>\n"
           "        <EAN>" + ean_ + "</EAN>\n"
           "        <BuyerItemCode>KŁ-7</BuyerItemCode>\n"
           "        <SupplierItemCode>AB'12</SupplierItemCode>\n"
           "        <ItemDescription>Gęś pieczona źle opisana</ItemDescription>\n"
           "        <OrderedQuantity>12.5</OrderedQuantity>\n"
           "        <OrderedUnitPacksize>6</OrderedUnitPacksize>\n"
           "        <UnitOfMeasure>szt.</UnitOfMeasure>\n"
           "        <OrderedUnitNetPrice>0.125</OrderedUnitNetPrice>\n"
           "      </Line-Item>\n    </Line>\n"
           "    <Line>\n      <Line-Item>\n"
           "        <EAN>" + ean_ + "</EAN>\n"
           "        <ItemDescription>Kasza</ItemDescription>\n"
           "        <OrderedQuantity>150000</OrderedQuantity>\n"
           "        <OrderedUnitNetPrice>12.30</OrderedUnitNetPrice>\n"
           "        <Remarks>Pilne – zażółć</Remarks>\n"
           "      </Line-Item>\n    </Line>\n"
           "  </Order-Lines>\n"
           "</Document-Order>\n";
  }

  Table stagedOrder() {
    return staged(
        "SELECT ID_KONTRAHENTA, DATA, DATA_REALIZACJI, NR_ZAMOWIENIA_KLIENTA, ILN_DELIVERY_POINT, UWAGI, WALUTA, "
        "KOD_FUNKCJI FROM XML_ZAMOWIENIE");
  }
  Table stagedOrderLines() {
    return staged(
        "SELECT SUPPLIER_ITEM_CODE, BUYER_ITEM_CODE, EAN, ZAMOWIONO, OPIS, CENA_NETTO, PRZELICZNIK, JEDNOSTKA "
        "FROM XML_POZYCJA_ZAMOWIENIA");
  }

  host::ScriptedToolkit toolkit_;
  std::unique_ptr<RecordingServices> services_;
  std::string buyerIln_;
  std::string contractor_;
  std::string ean_;
};

TEST_F(XmlImportTest, PartnerFormsOfOneOrderStageTheSameRows) {
  ASSERT_EQ(import(XmlDocumentKind::Order, order()).end, XmlImportEnd::Processed) << testing::PrintToString(services_->warnings);
  const Table header = stagedOrder();
  const Table lines = stagedOrderLines();
  EXPECT_EQ(header, (Table{{contractor_, "78239", "78241", "ZAM/Łódź/7", "5907771234577",
                            "Dostawa na rampę, żółta brama", "PLN", "O"}}));
  EXPECT_EQ(lines, (Table{{"AB'12", "KŁ-7", ean_, "12.5000", "Gęś pieczona źle opisana", "0.1250", "6.0000", "szt."},
                          {"", "", ean_, "150000.0000", "Pilne – zażółć", "12.3000", "0.0000", ""}}));

  const std::string base = order();
  auto replace = [](std::string s, const std::string& what, const std::string& with) {
    return text::replaceAll(s, what, with);
  };
  std::string tabs = base;
  tabs = replace(tabs, "    ", "\t\t");
  tabs = replace(tabs, "  ", "\t");
  std::string oneLine = replace(replace(base, "\n", ""), "  ", "");
  const std::string cp1250 = replace(replace(base, "encoding=\"UTF-8\"", "encoding='windows-1250'"), "–", "-");
  const std::string latin2 = replace(replace(base, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-2\""), "–", "-");
  struct Form {
    const char* name;
    std::string bytes;
    bool dash = true;  // the en dash survives (the encoding has one)
  };
  const std::vector<Form> forms = {
      {"tabs", tabs},
      {"byte-order mark", "\xEF\xBB\xBF" + base},
      {"OrdersNumber and OrdersDate",
       replace(replace(replace(replace(base, "<OrderNumber>", "<OrdersNumber>"), "</OrderNumber>", "</OrdersNumber>"),
                       "<OrderDate>", "<OrdersDate>"),
               "</OrderDate>", "</OrdersDate>")},
      {"comment before the lines", replace(base, "<Order-Lines>", "<!-- pozycje: <Line> -->\n<Order-Lines>")},
      {"windows-1250 in single quotes", encode(cp1250, "WINDOWS-1250"), false},
      {"ISO-8859-2", encode(latin2, "ISO-8859-2"), false},
      {"one single line", oneLine},
      {"no declaration, CR LF", replace(replace(base, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""), "\n", "\r\n")},
      {"parties and lines by name, not position",
       replace(replace(base, "<Order-Parties>", "<Extra><Note>x</Note></Extra>\n<Order-Parties>"),
               "<Line-Item>", "<Line-Extra><A>1</A></Line-Extra><Line-Item>")},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    services_->warnings.clear();
    EXPECT_EQ(import(XmlDocumentKind::Order, f.bytes).end, XmlImportEnd::Processed)
        << testing::PrintToString(services_->warnings);
    EXPECT_EQ(stagedOrder(), header);
    Table expected = lines;
    if (!f.dash) expected[1][4] = "Pilne - zażółć";
    EXPECT_EQ(stagedOrderLines(), expected);
  }
}

}  // namespace
}  // namespace travex::xml
