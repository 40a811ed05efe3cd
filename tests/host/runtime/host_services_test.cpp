// Host services on a real host database file.
#include "host/runtime/host_services.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/db/field_functions.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"

namespace travex::host {
namespace {
namespace fs = std::filesystem;

// Each test gets a newly created host database in its own directory, a toolkit that plays scripted
// answers, and HostServices built on both and attached as the current host. If SetUp stops at a
// failed ASSERT, the test body is skipped but TearDown still runs, so it must cope with pointers
// that are still empty.
class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs out of each other's files; a directory left
    // over under the same name is removed first.
    dir_ = fs::temp_directory_path() / ("travex_hs_" + std::to_string(::getpid()) + "_" +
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
    // The session outlives a single test, and some tests switch its user, so it starts again from
    // its defaults before the base company and user are set.
    session() = Session{};
    session().GLO_ID_FIRMY = db::kBaseCompanyId;
    session().GLO_ID_UZYTKOWNIKA = db::kBaseUserId;
  }
  void TearDown() override {
    // Taken apart in reverse order: the host is detached before it is destroyed, and the services
    // go before the gateway they were built on. The directory goes last, once the database is
    // closed.
    attachHost(nullptr);
    services_.reset();
    gateway_.reset();
    if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir_);
  }
  // A failed ASSERT in here returns only from this helper; the test goes on with the failure
  // recorded.
  void exec(const std::string& sql) {
    Status st = gateway_->execute(sql);
    ASSERT_TRUE(st.isOk()) << sql << ": " << st.message();
  }
  std::string value(const std::string& sql) {
    auto c = gateway_->query(sql);
    EXPECT_TRUE(c.isOk()) << sql << ": " << c.status().message();
    if (!c) return "<error>";
    SqlRow row;
    if (!(*c)->next(row) || row.empty() || !row[0]) return "<none>";
    return *row[0];
  }
  // Adds the parsed actions to those the toolkit already has, so a test can script one window at a
  // time.
  void script(const char* text) {
    auto parsed = parseScript(text);
    ASSERT_TRUE(parsed.isOk()) << parsed.status().message();
    toolkit_.add(std::move(*parsed));
  }

  fs::path dir_;
  std::unique_ptr<SqliteGateway> gateway_;
  ScriptedToolkit toolkit_;
  std::unique_ptr<HostServices> services_;
};

// Values are kept apart by scope: s is shared between users, while u belongs to the session's
// user. A missing u value does not fall back to the s value.
TEST_F(HostServicesTest, ConfigurationValuesByScopeAndUser) {
  HostServices& h = *services_;
  EXPECT_EQ(h.configValue("FIFO_LIFO", "s"), "FIFO");  // from the new database
  EXPECT_EQ(h.configValue("fifo_lifo", "S"), "FIFO");
  EXPECT_EQ(h.configValue("FIFO_LIFO", "u"), "");

  h.setConfigValue("Tak", "TerminalGrafika", "u");
  h.setConfigValue("C:\\Kat O'Briena", "KatExpIntraXML", "u");
  h.setConfigValue("Nie", "TerminalGrafika", "s");
  EXPECT_EQ(h.configValue("TerminalGrafika", "u"), "Tak");
  EXPECT_EQ(h.configValue("TerminalGrafika", "s"), "Nie");
  EXPECT_EQ(h.configValue("KatExpIntraXML", "u"), "C:\\Kat O'Briena");
  // Stored again: one row, the new value.
  h.setConfigValue("Nie", "TerminalGrafika", "u");
  EXPECT_EQ(h.configValue("TerminalGrafika", "u"), "Nie");
  // Three writes leave two rows: the second u write replaced the first, and the s value has a row
  // of its own, filed under user 0.
  EXPECT_EQ(value("SELECT COUNT(*) FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ='TerminalGrafika'"), "2");
  EXPECT_EQ(
      value("SELECT ID_UZYTKOWNIKA FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ='TerminalGrafika' AND ZAKRES='s'"),
      "0");

  // Another user has no "u" values of the first, but the same "s" ones.
  session().GLO_ID_UZYTKOWNIKA = 2;
  EXPECT_EQ(h.configValue("TerminalGrafika", "u"), "");
  EXPECT_EQ(h.configValue("TerminalGrafika", "s"), "Nie");

  // A key is a value, never SQL.
  EXPECT_EQ(h.configValue("x' OR '1'='1", "s"), "");
  // An unmatched key gives an empty value without raising a service error.
  EXPECT_TRUE(h.lastServiceError().empty()) << h.lastServiceError();
  // x is not an accepted scope: storing reports a failure, while reading just gives an empty
  // value.
  EXPECT_FALSE(h.storeConfigValue("v", "k", "x").isOk());
  EXPECT_EQ(h.configValue("FIFO_LIFO", "x"), "");
}

// The new database grants ImportEksport to the base user. Names are matched without regard to
// case, and an unknown one counts as not granted. setRight works for the session's user, so after
// the switch to user 2 the right that was just granted reads 0.
TEST_F(HostServicesTest, RightsOfTheLoggedInUser) {
  HostServices& h = *services_;
  EXPECT_EQ(h.right("ImportEksport"), 1);
  EXPECT_EQ(h.right("importeksport"), 1);
  EXPECT_EQ(h.right("Nieznane"), 0);
  ASSERT_TRUE(h.setRight("ImportEksport", false).isOk());
  EXPECT_EQ(h.right("ImportEksport"), 0);
  ASSERT_TRUE(h.setRight("ImportEksport", true).isOk());
  ASSERT_TRUE(h.setRight("Nowe'Prawo", true).isOk());
  EXPECT_EQ(h.right("ImportEksport"), 1);
  EXPECT_EQ(h.right("Nowe'Prawo"), 1);
  session().GLO_ID_UZYTKOWNIKA = 2;
  EXPECT_EQ(h.right("ImportEksport"), 0);
}

// A mark counts when both the usage and the user match: of the three rows with usage 15 one has
// ID_SESJI 2, which leaves 2. A usage without rows counts 0.
TEST_F(HostServicesTest, MarkedObjectsOfTheUser) {
  exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (10, 15, 1)");
  exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (11, 15, 1)");
  exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (12, 15, 2)");
  exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (13, 102, 1)");
  EXPECT_EQ(services_->markedCount(15), 2);
  EXPECT_EQ(services_->markedCount(102), 1);
  EXPECT_EQ(services_->markedCount(120), 0);
}

// A window parameter is found by user, window and name together, so user 2's sort order is passed
// over and another window gives an empty text. A closed window is both kept in a list and reported
// to the event log.
TEST_F(HostServicesTest, WindowParametersAndClosedWindows) {
  exec(
      "INSERT INTO PARAMETRY_OKIEN (ID_UZYTKOWNIKA, OKNO, PARAMETR, WARTOSC) VALUES (1, 'Zamowienie_Upd', "
      "'sortowanie', 'DATA desc')");
  exec(
      "INSERT INTO PARAMETRY_OKIEN (ID_UZYTKOWNIKA, OKNO, PARAMETR, WARTOSC) VALUES (2, 'Zamowienie_Upd', "
      "'sortowanie', 'NUMER')");
  EXPECT_EQ(services_->windowParameter("sortowanie", "Zamowienie_Upd"), "DATA desc");
  EXPECT_EQ(services_->windowParameter("sortowanie", "Dokument_Handlowy_Upd"), "");
  std::vector<std::string> events;
  services_->setEventLog([&](const std::string& e) { events.push_back(e); });
  services_->windowClosed("IMPORTEKSPORT");
  EXPECT_EQ(services_->closedWindows(), std::vector<std::string>{"IMPORTEKSPORT"});
  EXPECT_EQ(events, std::vector<std::string>{"host window closed IMPORTEKSPORT"});
}

// The caller puts the primary key into a record and fetchRecord fills in the other columns;
// updateRecord writes the changed values back to the row with that key.
TEST_F(HostServicesTest, RecordAccessByPrimaryKey) {
  HostServices& h = *services_;
  HostRecord& firma = h.record("FIRMA");
  EXPECT_EQ(&firma, &h.record("FIRMA"));  // one shared record per table
  firma.set("ID_FIRMY", "1");
  Status fetched = h.fetchRecord("FIRMA", firma);
  ASSERT_TRUE(fetched.isOk()) << fetched.message();
  EXPECT_FALSE(firma.text("NAZWA").empty());
  EXPECT_TRUE(firma.has("NIP"));

  // Both kinds of quote mark have to come back unchanged, which would not work if the name were
  // pasted into the SQL text as it is.
  firma.set("NAZWA", "Hurtownia \"Pod Dębem\" O'Brien");
  ASSERT_TRUE(h.updateRecord("FIRMA", firma).isOk());
  EXPECT_EQ(value("SELECT NAZWA FROM FIRMA WHERE ID_FIRMY=1"), "Hurtownia \"Pod Dębem\" O'Brien");

  // A new row: the key the database assigns comes back in the record.
  HostRecord magazyn;
  magazyn.set("ID_FIRMY", "1");
  magazyn.set("NAZWA", "Magazyn zapasowy");
  magazyn.set("SYMBOL", "MZ");
  ASSERT_TRUE(h.insertRecord("MAGAZYN", magazyn).isOk()) << h.lastServiceError();
  // ASSERT and not EXPECT, because the next check dereferences the key.
  ASSERT_TRUE(magazyn.get("ID_MAGAZYNU").has_value());
  EXPECT_EQ(value("SELECT NAZWA FROM MAGAZYN WHERE ID_MAGAZYNU=" + *magazyn.get("ID_MAGAZYNU")),
            "Magazyn zapasowy");

  // Code 100 tells the caller that the key has no row. A record without its key and an unknown
  // table fail as well.
  HostRecord missing;
  missing.set("ID_FIRMY", "999");
  Status notFound = h.fetchRecord("FIRMA", missing);
  EXPECT_FALSE(notFound.isOk());
  EXPECT_EQ(notFound.code(), 100);
  HostRecord noKey;
  EXPECT_FALSE(h.fetchRecord("FIRMA", noKey).isOk());
  EXPECT_FALSE(h.fetchRecord("NIE_MA_TAKIEJ", firma).isOk());
}

// replaceText works on the buffer in place and handles each match, here both of them.
TEST_F(HostServicesTest, TextHelpers) {
  HostServices& h = *services_;
  std::string buffer = "a&amp;b&amp;";
  h.replaceText(buffer, "&amp;", "&");
  EXPECT_EQ(buffer, "a&b&");
  // REPLACEPROC2 takes the replacement first: the module removes
  // apostrophes from values with it.
  EXPECT_EQ(h.replaceProc2("`", "'", "O'Brien's"), "O`Brien`s");
  EXPECT_EQ(h.amountInWords(123.45, ""), "sto dwadzieścia trzy złote czterdzieści pięć groszy");
  std::string ansi = h.utf8ToAnsi("Zażółć gęślą jaźń");
  EXPECT_EQ(text::length(ansi), ansi.size());  // one byte per letter
  // The way back has to restore the text exactly, so no letter may be lost in the ANSI form.
  EXPECT_EQ(h.ansiToUtf8(ansi), "Zażółć gęślą jaźń");
}

// The answers are used up in order, one for each dialog below, so adding or removing a dialog
// shifts all later answers.
TEST_F(HostServicesTest, DialogsGoThroughTheToolkit) {
  script(
      "answer OK\nanswer Tak\nanswer Nie\nanswer \"Pomiń\"\nanswer Kontynuuj\nanswer \"Zakończ program\"\n");
  HostServices& h = *services_;
  // A bar in the text is a line break, which the transcript shows as an escaped newline.
  h.warning("Pierwsza linia|druga linia");
  // Tak comes back as 2 and Nie as 1, so a caller must not take 1 for a yes.
  EXPECT_EQ(h.question("Czy dla importowanych artykułów ustawić domyślną cenę sprzedaży w kartotece?"), 2);
  EXPECT_EQ(h.question("Jeszcze raz?"), 1);
  // The answer Pomiń matches its label without the &, and as the second button it gives 2.
  EXPECT_EQ(h.messageBox("KRONVA: Pytanie", "Pozycja bez stanu", "&Kontynuuj|&Pomiń|P&rzerwij"), 2);
  // Continuing gives true. Ending the program gives false and hands the error text to the
  // callback, which therefore has to be set before the second error.
  EXPECT_TRUE(h.fatalError("Błąd bazy danych"));
  std::string ended;
  h.setEndProgram([&](std::string_view reason) { ended = std::string(reason); });
  EXPECT_FALSE(h.fatalError("Drugi błąd"));
  EXPECT_EQ(ended, "Drugi błąd");
  EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();
  const auto& t = toolkit_.transcript();
  EXPECT_EQ(t[0], "message \"KRONVA: Ostrzeżenie\": \"Pierwsza linia\\ndruga linia\" [\"&OK\"]");
  // Searched for rather than indexed, because its position depends on what the earlier dialogs
  // recorded.
  EXPECT_NE(std::find(t.begin(), t.end(),
                      "message \"KRONVA: Błąd krytyczny\": \"Błąd bazy danych\" "
                      "[\"&Kontynuuj\", \"&Zakończ program\"]"),
            t.end());
}

// The browser lists contractors of the session's company. With GLOBALREQUEST 4 the user can mark
// several rows, which are stored in ZAZNACZONE under usage 120. The return value and
// GLOBALRESPONSE are both 1 after OK and 0 after Anuluj.
TEST_F(HostServicesTest, BrowsersMarkOrChooseRows) {
  exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA) VALUES (21, 1, 1, 'Alfa')");
  exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA) VALUES (22, 1, 2, 'Beta')");
  exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA) VALUES (23, 2, 1, 'Obca')");
  exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (99, 120, 1)");
  exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (98, 120, 2)");
  HostServices& h = *services_;

  // Marking: the user's marks of the usage are replaced by the new ones.
  session().GLOBALREQUEST = 4;
  // A row can be picked by its name or by its id. Rows 22 and 21 end up marked and the old mark 99
  // is gone, so the count is 2; the mark of user 2 stays.
  script("choose \"Beta\"\npress \"Zaznacz\"\nchoose \"21\"\npress Zaznacz\npress OK\n");
  EXPECT_EQ(h.browse(HostRuntime::Browser::Contractors), 1);
  EXPECT_EQ(session().GLOBALRESPONSE, 1);
  EXPECT_EQ(h.markedCount(120), 2);
  EXPECT_EQ(value("SELECT COUNT(*) FROM ZAZNACZONE WHERE UZYCIE=120 AND ID_SESJI=1 AND ID IN (21, 22)"), "2");
  EXPECT_EQ(value("SELECT COUNT(*) FROM ZAZNACZONE WHERE ID_SESJI=2"), "1");
  EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();

  // Cancelled: nothing changes.
  script("choose \"Alfa\"\npress Zaznacz\npress Anuluj\n");
  EXPECT_EQ(h.browse(HostRuntime::Browser::Contractors), 0);
  EXPECT_EQ(session().GLOBALRESPONSE, 0);
  EXPECT_EQ(h.markedCount(120), 2);

  // Another company's rows are not offered.
  script("choose \"Obca\"\n");
  // Obca belongs to company 2, so the script cannot find it and fails. This comes last because the
  // checks above need failed() to be false.
  h.browse(HostRuntime::Browser::Contractors);
  EXPECT_TRUE(toolkit_.failed());
}

// With GLOBALREQUEST 0 activating a row chooses it and ends the browser with 1. The caller then
// reads the row from the shared KONTRAHENT record, which holds the name as well as the key.
TEST_F(HostServicesTest, BrowserChoiceIsLeftInTheHostsRecord) {
  exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA) VALUES (22, 1, 2, 'Beta')");
  session().GLOBALREQUEST = 0;
  script("activate \"Beta\"\n");
  EXPECT_EQ(services_->browse(HostRuntime::Browser::Contractors), 1) << services_->lastServiceError();
  EXPECT_EQ(services_->record("KONTRAHENT").text("ID_KONTRAHENTA"), "22");
  EXPECT_EQ(services_->record("KONTRAHENT").text("NAZWA"), "Beta");
}

}  // namespace
}  // namespace travex::host
