// The XML exchange profile on the demo database through the real host
// services: the setting lookup with and without a profile, the default
// profile per user and kind, the contractor's profile, the profile browser,
// and the profile text reaching the database as one exact value.
#include <gtest/gtest.h>

#include <memory>

#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/xml/xml_profile.hpp"
#include "tests/host/db/xml_fixture.hpp"

namespace travex::xml {
namespace {

using host::db::testing::Table;

// Each test runs against the inherited gateway_ and raw_, with a scripted toolkit standing in for
// the user. SetUp attaches host services with an empty script; a test that expects a dialog, or
// needs another user, calls prepare again.
class XmlProfileTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    XmlDataTest::SetUp();
    prepare({});
  }
  void TearDown() override { detach(); }

  // Unhooks the services before destroying them, so the global attachment never points at a dead
  // object. It can be called repeatedly: prepare calls it even in SetUp, when services_ is still
  // empty.
  void detach() {
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
  }
  // Host services on a toolkit with this script, attached, in company 1.
  void prepare(const std::vector<std::string>& script, int user = 1) {
    // The old services were built on the old toolkit, so they must go before toolkit_ is replaced
    // below.
    detach();
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(text));
    services_ = std::make_unique<host::HostServices>(*gateway_, *toolkit_);
    attachHost(services_.get());
    Session& s = session();
    // Starts from a blank session, so nothing an earlier prepare or load left there carries over
    // into the next part of a test.
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = user;
  }
  // Both checks are needed: a script can run without failure and still have steps left, which
  // means an expected dialog never asked for them.
  void scriptUsedUp() {
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure() << "\n" << toolkit_->transcriptText();
    EXPECT_EQ(toolkit_->remaining(), 0u) << toolkit_->transcriptText();
  }
  // The name is pasted into the SQL text, so it must not contain an apostrophe. Company 1 matches
  // the session that prepare sets up.
  std::string profileId(const std::string& name) {
    return value("SELECT ID_PROFILU FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = 1 AND NAZWA = '" + name + "'");
  }
  long long idOf(const std::string& name) { return std::stoll(profileId(name)); }
  // The settings are bound as a parameter, so apostrophes and markup reach the column unchanged.
  // The id must exist, because an UPDATE that matches no row also ends in SQLITE_DONE.
  void storeProfile(long long id, const std::string& settings) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw_->get(),
                                 "UPDATE MAG_PROFILE_USTAWIEN SET USTAWIENIA = ?1 WHERE ID_PROFILU = ?2", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(stmt, 1, settings.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, id);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }

  // Declared before services_ so that it is destroyed after it.
  std::unique_ptr<host::ScriptedToolkit> toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

constexpr const char* kStandard = "Profil ECOD – standardowy";
// Serves both as the search key for idOf and as the name expected back, so it must equal the
// stored NAZWA exactly.
constexpr const char* kChain = "Sieć handlowa – EDI";

TEST_F(XmlProfileTest, SettingsComeFromTheProfileOrElseFromTheConfiguration) {
  services_->setConfigValue("5900000000017", "ILNfirmy", "s");
  services_->setConfigValue("spoza listy", "KluczSpozaListy", "s");
  services_->setConfigValue("EDIFACT", "WersjaXML", "s");
  const long long chain = idOf(kChain);
  storeProfile(chain,
               "<PROFIL><WersjaXML>EDI</WersjaXML><ILNfirmy>5901111111111</ILNfirmy>"
               "<KluczSpozaListy>z profilu</KluczSpozaListy><ILNOrderedBy></ILNOrderedBy></PROFIL>");
  XmlProfile none;
  XmlProfile chosen;
  ASSERT_TRUE(loadStoredProfile(chosen, chain, ProfileWindow::Export));
  struct Case {
    const XmlProfile* profile;
    const char* key;
    const char* expected;
  };
  // The source is picked per profile, not per key. CodeByBuyerFak is missing from the chosen
  // profile and reads as empty, although the same key without a profile gives DOST-0042.
  // KluczSpozaListy is empty too, although both the profile text and the configuration hold a
  // value for it.
  const Case cases[] = {
      {&none, "ILNfirmy", "5900000000017"},   {&none, "KluczSpozaListy", "spoza listy"},
      {&none, "WersjaXML", "ECOD"},           {&none, "CodeByBuyerFak", "DOST-0042"},
      {&chosen, "ILNfirmy", "5901111111111"}, {&chosen, "ilnfirmy", ""},  // keys compare exactly
      {&chosen, "KluczSpozaListy", ""},                                   // not a key of the profile
      {&chosen, "WersjaXML", "ECOD"},                                     // any other dialect is ECOD
      {&chosen, "ILNOrderedBy", ""},  // empty in the profile: not the configuration's
      {&chosen, "CodeByBuyerFak", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profileSetting(*c.profile, c.key), c.expected)
        << c.key << (c.profile == &none ? " without a profile" : " with a profile");
  }
  storeProfile(chain, "<PROFIL><WersjaXML></WersjaXML></PROFIL>");
  ASSERT_TRUE(loadStoredProfile(chosen, chain, ProfileWindow::Export));
  EXPECT_EQ(profileSetting(chosen, "WersjaXML"), "ECOD");
  // xmlDialect takes no argument, so the dialect must first be refreshed from the profile in
  // question.
  refreshDialect(chosen);
  EXPECT_EQ(xmlDialect(), "ECOD");
}

TEST_F(XmlProfileTest, StoredProfileFillsTheRecordAndTheName) {
  const long long chain = idOf(kChain);
  XmlProfile p;
  // The text is held in 8,000 characters.
  storeProfile(chain, "<PROFIL><ILNfirmy>1</ILNfirmy></PROFIL><!--" + std::string(8100, 'x') + "-->");
  // The stored text is 43 characters, then 8100 x's, then 3, or 8146 in all. The cut falls inside
  // the XML comment and loses its end mark, yet the load must still succeed.
  ASSERT_TRUE(loadStoredProfile(p, chain, ProfileWindow::Export));
  EXPECT_EQ(p.text.size(), kProfileTextChars);

  storeProfile(chain, "<PROFIL><ILNfirmy>590'1</ILNfirmy><SWWPKWiU>Tak</SWWPKWiU><Inny>1</Inny><EANArtykul>" +
                          std::string(250, '7') + "</EANArtykul></PROFIL>");
  ASSERT_TRUE(loadStoredProfile(p, chain, ProfileWindow::Export));
  EXPECT_EQ(p.name, kChain);
  // The record has one field for each known key, whether or not the text mentions it, so the
  // unknown Inny adds none.
  EXPECT_EQ(p.record.names().size(), kProfileKeys.size());
  // Record fields are named PXML: plus the key in capitals. The 250 sevens are cut to
  // kSettingChars.
  EXPECT_EQ(p.record.text("PXML:EANARTYKUL"), std::string(kSettingChars, '7'));
  EXPECT_EQ(p.record.text("PXML:ILNFIRMY"), "590'1");
  EXPECT_EQ(p.record.text("PXML:SWWPKWIU"), "Tak");
  EXPECT_FALSE(p.record.has("PXML:INNY"));

  // On import the name is the contractor's and the profile's.
  ASSERT_TRUE(loadStoredProfile(p, chain, ProfileWindow::Import, "Hurtownia Bławatek  "));
  // The contractor's trailing spaces are dropped before the separator is added.
  EXPECT_EQ(p.name, std::string("Hurtownia Bławatek / ") + kChain);

  // No id: no profile; a missing row leaves no earlier profile in force.
  EXPECT_FALSE(loadStoredProfile(p, 999999, ProfileWindow::Export));
  EXPECT_FALSE(p.chosen());
  EXPECT_EQ(p.record.text("PXML:SWWPKWIU"), "");
  EXPECT_EQ(p.name, "");
  // Loads a real profile again, so that the load with id 0 has something to clear. The window then
  // decides the name: the placeholder on export, empty on import.
  ASSERT_TRUE(loadStoredProfile(p, chain, ProfileWindow::Export));
  EXPECT_FALSE(loadStoredProfile(p, 0, ProfileWindow::Export));
  EXPECT_EQ(p.text, "");
  EXPECT_EQ(p.name, kNoDefaultProfile);
  EXPECT_FALSE(loadStoredProfile(p, 0, ProfileWindow::Import));
  EXPECT_EQ(p.name, "");
}

TEST_F(XmlProfileTest, DefaultProfilePerUserAndKind) {
  struct Case {
    int user;
    int kind;
    const char* expected;  // the profile's name, or kNoDefaultProfile
  };
  const Case cases[] = {
      {1, kInvoiceProfiles, kStandard},
      {2, kInvoiceProfiles, kChain},
      {2, kOrderProfiles, kStandard},
      {3, 15, kNoDefaultProfile.data()},
  };
  for (const Case& c : cases) {
    // The user is not an argument of loadDefaultProfile, so each case needs a session for its own
    // user.
    prepare({}, c.user);
    XmlProfile p;
    const Status s = loadDefaultProfile(p, c.kind);
    // Having no default is not an error: user 3 gets an ok status, the placeholder name and no
    // chosen profile.
    ASSERT_TRUE(s.isOk()) << s.message();
    EXPECT_EQ(p.name, c.expected) << "user " << c.user << " kind " << c.kind;
    EXPECT_EQ(p.chosen(), std::string(c.expected) != kNoDefaultProfile)
        << "user " << c.user << " kind " << c.kind;
  }
  // A failing call is the gateway's message.
  raw_->exec("DROP TABLE PROFIL_XML_DOMYSLNY");
  XmlProfile p;
  const Status s = loadDefaultProfile(p, kInvoiceProfiles);
  EXPECT_FALSE(s.isOk());
  EXPECT_NE(s.message().find("PROFIL_XML_DOMYSLNY"), std::string::npos) << s.message();
}

TEST_F(XmlProfileTest, ContractorProfileOrAWarning) {
  const std::string linked = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT_PROFIL_XML");
  const std::string unlinked = value(
      "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_KONTRAHENTA NOT IN (SELECT ID_KONTRAHENTA FROM "
      "KONTRAHENT_PROFIL_XML)");
  XmlProfile p;
  ASSERT_TRUE(loadContractorProfile(p, std::stod(linked), "Sklep nr 1"));
  EXPECT_EQ(p.name, std::string("Sklep nr 1 / ") + kChain);
  EXPECT_TRUE(p.chosen());

  // The next contractor has none: the first one's settings do not apply to
  // it, the global ones do.
  prepare({"answer \"OK\""});
  EXPECT_FALSE(loadContractorProfile(p, std::stod(unlinked), "Sklep nr 2"));
  // The OK answer being consumed shows that the warning really was displayed.
  scriptUsedUp();
  EXPECT_NE(toolkit_->transcriptText().find(std::string(kNoContractorProfile)), std::string::npos);
  EXPECT_FALSE(p.chosen());
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(profileSetting(p, "CodeByBuyerFak"), "DOST-0042");
}

TEST_F(XmlProfileTest, ChoosingAndCancellingAProfile) {
  prepare({std::string("choose \"") + kChain + "\"", "press \"OK\""});
  XmlProfile p;
  EXPECT_TRUE(chooseProfile(p));
  scriptUsedUp();
  EXPECT_EQ(p.name, kChain);
  EXPECT_TRUE(p.chosen());

  // The same p is kept across prepare, so cancelling has to clear a profile that was chosen
  // before.
  prepare({"press \"Anuluj\""});
  EXPECT_FALSE(chooseProfile(p));
  scriptUsedUp();
  EXPECT_FALSE(p.chosen());
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(profileSetting(p, "CodeByBuyerFak"), "DOST-0042") << "global settings apply again";
}

TEST_F(XmlProfileTest, TheProfileTextReachesTheProceduresAsOneExactValue) {
  const long long chain = idOf(kChain);
  const std::string settings =
      "<PROFIL><XMLNazwaFakSt>O'Brien_</XMLNazwaFakSt><CodeByBuyerFak>x'); DELETE FROM "
      "ARTYKUL;--</CodeByBuyerFak>"
      "</PROFIL>";
  storeProfile(chain, settings);
  XmlProfile p;
  ASSERT_TRUE(loadStoredProfile(p, chain, ProfileWindow::Export));
  // Each apostrophe inside the text is doubled and one pair encloses the whole; the semicolon and
  // the dashes stay as they are.
  EXPECT_EQ(profileSql(p).literalText(),
            "'<PROFIL><XMLNazwaFakSt>O''Brien_</XMLNazwaFakSt><CodeByBuyerFak>x''); "
            "DELETE FROM ARTYKUL;--</CodeByBuyerFak></PROFIL>'");
  const std::string articles = value("SELECT count(*) FROM ARTYKUL");
  const std::string invoice = value("SELECT min(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY");
  const std::string number =
      value("SELECT NUMER FROM DOKUMENT_HANDLOWY WHERE ID_DOKUMENTU_HANDLOWEGO = " + invoice);
  const auto id = SqlId::parse(invoice);
  ASSERT_TRUE(id);
  const std::string name = sql::funcSql(Sql("CALL  AL_XMLObliczNazwePliku(") + *id + Sql(", 1, 1, 2, ") +
                                        profileSql(p) + Sql(")"));
  std::string expected = "O'Brien_" + number + ".xml";
  // Slashes in the document number become underscores, so a number such as A/1/2 would give
  // O'Brien_A_1_2.xml.
  for (char& c : expected) c = c == '/' ? '_' : c;
  EXPECT_EQ(name, expected) << hostRuntime().errorText();
  ASSERT_EQ(sql::execSql(Sql("call RM_XMLFakturaPartiesExport(1, ") + *id + Sql(", 'ECOD', ") +
                         profileSql(p) + Sql(")")),
            0)
      << hostRuntime().errorText();
  // Without this flag the loop would also pass if no Seller row came back.
  bool seller = false;
  // nextRow returns 0 for as long as there is a row to read.
  while (hostRuntime().nextRow() == 0) {
    if (hostRuntime().vax().field(1) == "Seller") {
      seller = true;
      EXPECT_EQ(hostRuntime().vax().field(4), "x'); DELETE FROM ARTYKUL;--");
    }
  }
  hostRuntime().closeSql();
  EXPECT_TRUE(seller);
  // An unchanged count shows that the DELETE inside the setting was carried as text and not run.
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), articles);
  // An unset profile still yields a literal, so a call built with it keeps its full number of
  // arguments.
  XmlProfile none;
  EXPECT_EQ(profileSql(none).literalText(), "''");
}

}  // namespace
}  // namespace travex::xml
