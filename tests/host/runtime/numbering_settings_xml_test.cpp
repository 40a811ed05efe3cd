// The host's numbering service and its loading of stored settings XML into
// a record, on a real host database file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/db/field_functions.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/flat_xml_reader.hpp"
#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/session.hpp"

namespace travex::host {
namespace {
namespace fs = std::filesystem;

class NumberingSettingsXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_nsx_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto opened = SqliteGateway::open((dir_ / "host.db").string());
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    gateway_ = std::move(*opened);
    db::registerHostObjects(*gateway_);
    db::registerFieldFunctions(*gateway_);
    Status created = db::createHostDatabase(*gateway_);
    ASSERT_TRUE(created.isOk()) << created.message();
    services_ = std::make_unique<HostServices>(*gateway_, toolkit_);
    attachHost(services_.get());
    session() = Session{};
    session().GLO_ID_FIRMY = db::kBaseCompanyId;
    session().GLO_ID_MAGAZYNU = db::kBaseWarehouseId;
    session().GLO_ID_UZYTKOWNIKA = db::kBaseUserId;
  }
  void TearDown() override {
    attachHost(nullptr);
    services_.reset();
    gateway_.reset();
    fs::remove_all(dir_);
  }
  void exec(const std::string& sql) {
    Status st = gateway_->execute(sql);
    ASSERT_TRUE(st.isOk()) << sql << ": " << st.message();
  }
  double typeId(const char* signature) {
    return std::stod(services_->funcSql(
        std::string("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='") +
        signature + "'"));
  }

  fs::path dir_;
  std::unique_ptr<SqliteGateway> gateway_;
  ScriptedToolkit toolkit_;
  std::unique_ptr<HostServices> services_;
};

TEST_F(NumberingSettingsXmlTest, NumberingOfTheBaseTypesAndNotFound) {
  HostServices& h = *services_;
  HostRuntime::NumberingFormat n;
  // What the approvals of MP documents (kind 1) and ZO/ZD orders (kind 2) ask for.
  ASSERT_EQ(h.numberingFormat(1, typeId("MP"), db::kBaseWarehouseId, n), 1) << h.lastServiceError();
  EXPECT_EQ(n.format, "MP/{NR}/{MM}/{RRRR}");
  EXPECT_EQ(n.flag1, 1);
  EXPECT_EQ(n.flag2, 1);
  EXPECT_EQ(n.flag3, 0);
  for (const char* order : {"ZO", "ZD"}) {
    HostRuntime::NumberingFormat o;
    ASSERT_EQ(h.numberingFormat(2, typeId(order), db::kBaseWarehouseId, o), 1) << order;
    EXPECT_EQ(o.format, std::string(order) + "/{NR}/{RRRR}");
    EXPECT_EQ(o.flag1, 2);
  }

  // Not found: wrong kind for the type, another warehouse, an unknown type.
  // The output is left as it was, so the caller's own failure flag stands.
  struct Miss {
    int kind;
    double type;
    double warehouse;
  };
  for (const Miss& m :
       {Miss{2, typeId("MP"), 1}, Miss{1, typeId("MP"), 7}, Miss{1, 999, 1}, Miss{1, typeId("MW"), 1}}) {
    HostRuntime::NumberingFormat untouched{"x", 9, 2, 9};
    EXPECT_EQ(h.numberingFormat(m.kind, m.type, m.warehouse, untouched), 0) << m.kind << " " << m.type;
    EXPECT_EQ(untouched.format, "x");
    EXPECT_EQ(untouched.flag2, 2);
  }
}

TEST_F(NumberingSettingsXmlTest, WarehouseRowBeforeSharedRowAndFormatCut) {
  HostServices& h = *services_;
  const double mw = typeId("MW");
  const std::string id = idText(mw);
  // A shared row (warehouse 0) serves every warehouse without its own row.
  exec("INSERT INTO NUMERACJA_DOKUMENTOW VALUES (1, " + id + ", 0, 'WSP/{NR}', 0, 1, 1)");
  HostRuntime::NumberingFormat n;
  ASSERT_EQ(h.numberingFormat(1, mw, 5, n), 1);
  EXPECT_EQ(n.format, "WSP/{NR}");
  EXPECT_EQ(n.flag3, 1);
  // The warehouse's own row wins; a format of the full 49 characters (Polish
  // letters count as one) comes back whole.
  const std::string longFormat = "ŻÓŁĆ" + std::string(45, 'x');
  exec("INSERT INTO NUMERACJA_DOKUMENTOW VALUES (1, " + id + ", 5, '" + longFormat + "', 2, 0, 0)");
  ASSERT_EQ(h.numberingFormat(1, mw, 5, n), 1);
  EXPECT_EQ(n.format, "ŻÓŁĆ" + std::string(45, 'x'));
  EXPECT_EQ(n.flag1, 2);
  EXPECT_EQ(n.flag2, 0);
  ASSERT_EQ(h.numberingFormat(1, mw, 6, n), 1);
  EXPECT_EQ(n.format, "WSP/{NR}");
}

TEST_F(NumberingSettingsXmlTest, StoredProfileIntoRecordFields) {
  HostServices& h = *services_;
  // A stored profile as the profile editor keeps it, fetched by key.
  exec(
      "INSERT INTO MAG_PROFILE_USTAWIEN (ID_FIRMY, RODZAJ, NAZWA, USTAWIENIA, DOMYSLNY) VALUES (1, 'XML', "
      "'Profil', '<?xml version=\"1.0\" encoding=\"UTF-8\"?><PROFIL><!-- ECOD "
      "--><WersjaXML>EDI&amp;X</WersjaXML>"
      "<ILNfirmy> 5901234 </ILNfirmy><Nieznany>1</Nieznany><EANArtykul/>"
      "<ItemDescrOrder><![CDATA[Opis "
      "<b>ż</b>]]></ItemDescrOrder><XMLNazwaFakSt>F&#x17C;&#261;</XMLNazwaFakSt>"
      "</PROFIL>', 1)");
  HostRecord& profile = h.record("MAG_PROFILE_USTAWIEN");
  profile.clear();
  profile.set("ID_PROFILU", h.funcSql("SELECT MAX(ID_PROFILU) FROM MAG_PROFILE_USTAWIEN"));
  ASSERT_TRUE(h.fetchRecord("MAG_PROFILE_USTAWIEN", profile).isOk()) << h.lastServiceError();

  // The module's record: prefixed upper-case fields, some already set.
  HostRecord pxml;
  for (const char* f : {"PXML:WERSJAXML", "PXML:ILNFIRMY", "PXML:EANARTYKUL", "PXML:ITEMDESCRORDER",
                        "PXML:XMLNAZWAFAKST", "PXML:ILNDOSTAWCY"}) {
    pxml.set(f, std::string("stare"));
  }
  auto filled = h.xmlToGroup(profile.text("USTAWIENIA"), pxml, 1);
  ASSERT_TRUE(filled.isOk()) << filled.status().message();
  EXPECT_EQ(*filled, 5);
  EXPECT_EQ(pxml.text("PXML:WERSJAXML"), "EDI&X");
  EXPECT_EQ(pxml.text("PXML:ILNFIRMY"), " 5901234 ");  // values as stored
  EXPECT_EQ(pxml.text("PXML:EANARTYKUL"), "");
  EXPECT_EQ(pxml.text("PXML:ITEMDESCRORDER"), "Opis <b>ż</b>");
  EXPECT_EQ(pxml.text("PXML:XMLNAZWAFAKST"), "Fżą");
  EXPECT_EQ(pxml.text("PXML:ILNDOSTAWCY"), "stare");  // no element: kept
  EXPECT_FALSE(pxml.has("Nieznany"));                 // unknown element: ignored
  EXPECT_EQ(pxml.names().size(), 6u);

  // Unprefixed fields answer to their own names; an empty text fills nothing.
  HostRecord plain;
  plain.set("WersjaXML", std::string("x"));
  EXPECT_EQ(*h.xmlToGroup("<WersjaXML>ECOD</WersjaXML>", plain, 1), 1);
  EXPECT_EQ(plain.text("WERSJAXML"), "ECOD");
  EXPECT_EQ(*h.xmlToGroup("   ", plain, 1), 0);
  EXPECT_EQ(plain.text("WERSJAXML"), "ECOD");
}

TEST_F(NumberingSettingsXmlTest, UnsafeOrBrokenXmlFailsAndChangesNothing) {
  HostServices& h = *services_;
  const std::string deep = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "<a>";
    return s + "x";
  }();
  const char* kBad[] = {
      "<!DOCTYPE p [<!ENTITY x \"boom\">]><p><WersjaXML>&x;</WersjaXML></p>",  // DTD
      "<p><WersjaXML>&nbsp;</WersjaXML></p>",                                  // undeclared entity
      "<p><WersjaXML>ECOD</p>",                                                // mismatched close
      "<p><WersjaXML>ECOD</WersjaXML>",                                        // root not closed
      "<p><WersjaXML a=1>ECOD</WersjaXML></p>",                                // unquoted attribute
      "<p><WersjaXML>&#0;</WersjaXML></p>",                                    // bad reference
      "<p/><q/>",                                                              // two roots
      "tekst",                                                                 // no element
      "<p><WersjaXML>\xFF</WersjaXML></p>",                                    // not UTF-8
  };
  std::vector<std::string> cases(std::begin(kBad), std::end(kBad));
  cases.push_back(deep);
  for (const std::string& xml : cases) {
    HostRecord r;
    r.set("PXML:WERSJAXML", std::string("ECOD"));
    auto filled = h.xmlToGroup(xml, r, 1);
    EXPECT_FALSE(filled.isOk()) << xml;
    EXPECT_EQ(r.text("PXML:WERSJAXML"), "ECOD") << xml;
  }
  // Attributes are read and dropped; nesting keeps only leaf elements.
  auto leaves = readFlatXml("<p v='1' w=\"&lt;\"><g><A>1</A></g><B>2</B></p>");
  ASSERT_TRUE(leaves.isOk()) << leaves.status().message();
  ASSERT_EQ(leaves->size(), 2u);
  EXPECT_EQ((*leaves)[0].name, "A");
  EXPECT_EQ((*leaves)[1].value, "2");
}

}  // namespace
}  // namespace travex::host
