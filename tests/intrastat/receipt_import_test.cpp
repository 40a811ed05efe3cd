// The ISTA/ISTB receipt import on a real demo host database: what each
// receipt file records with which declaration (through the host's own
// record procedure) and what it shows, an acceptance of a declaration the
// export has just written, a receipt imported twice, the dates, and the
// window on the scripted toolkit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/ui/script.hpp"
#include "module/intrastat/intrastat_export.hpp"
#include "module/intrastat/receipt_import.hpp"
#include "module/intrastat/receipt_import_window.hpp"
#include "tests/xml/xml_fixture.hpp"

namespace travex::intrastat {
namespace {

namespace fs = std::filesystem;
using xmltest::Shown;

// Feeds receipt XML to the import and compares the host's tables, read back as text rows, with
// literal expectations. The fixture writes the XML to a file in its own folder, importReceiptFile
// reads it, and the outcome is checked in three places: the INTRASTAT_IST_AB rows, the
// declarations' status, and the messages shown. The expectations rest on the demo data, where
// declaration 1 has own number PZ/2024/05 and declaration 2 has WZ/2024/05, both in status "nowa".
// The date and folder helpers are pure functions and are tested without the fixture.
constexpr const char* kWarning = "KRONVA: Ostrzeżenie";

// Inherits the database gateway, the session, the working folder and the scripted toolkit from
// XmlTest, and adds demo data plus helpers that turn table contents into comparable strings.
class ReceiptImportTest : public xmltest::XmlTest {
 protected:
  // Runs before each test and again for each case of the table test, so it has to build the whole
  // starting state by itself. Declaration ids, own numbers and statuses expected below come from
  // fillDemoData.
  void SetUp() override {
    XmlTest::SetUp();
    host::db::registerHostObjects(*gateway_);
    ASSERT_TRUE(host::db::fillDemoData(*gateway_).isOk());
    session().GLO_ID_FIRMY = 1;
    session().GLO_ID_UZYTKOWNIKA = 2;  // Jan Kowalski: holds ImportEksport
    session().GLO_CUDOCUMENTS = dir_.string();
  }

  // Goes straight to the SQLite handle, past the gateway, so only plain SQLite statements work
  // here, not the host's "call ..." form. A failing statement marks the test as failed but leaves
  // only this helper; the calling test continues.
  void sql(const std::string& statement) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(gateway_->handle(), statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << statement;
  }
  // Every row of the query, its columns joined with "|" (NULL as empty).
  std::vector<std::string> rows(const std::string& query) {
    // The text form keeps expectations short: a declaration with id 1, status "nowa" and a NULL
    // number becomes "1|nowa|". NULL and an empty string look the same in it, so these tests can't
    // tell them apart.
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(gateway_->handle(), query.c_str(), -1, &stmt, nullptr), SQLITE_OK) << query;
    // When the prepare fails, SQLite leaves stmt null; the check then skips the loop, the result
    // is empty, and finalizing a null statement does nothing.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* t = sqlite3_column_text(stmt, c);
        row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(row);
    }
    sqlite3_finalize(stmt);
    return out;
  }
  // The receipts the host holds, in the order they were recorded.
  std::vector<std::string> receipts() {
    // Nine columns give eight bars. An acceptance has no error, so its row ends in three empty
    // columns, as in "ID-12|||". Sorting by ID_IST_AB makes the order of recording part of what is
    // compared.
    return rows(
        "SELECT ID_DEKLARACJI_INTRASTAT, RODZAJ, DATA, NR_WLASNY, NR_DEKLARACJI, ID_SYSTEMOWY, KOD_BLEDU, "
        "OPIS_BLEDU, POZYCJA_BLEDU FROM INTRASTAT_IST_AB ORDER BY ID_IST_AB");
  }
  // Status and registration number of each declaration.
  std::vector<std::string> declarations() {
    return rows(
        "SELECT ID_DEKLARACJI_INTRASTAT, STATUS, NR_DEKLARACJI FROM DEKLARACJA_INTRASTAT ORDER BY "
        "ID_DEKLARACJI_INTRASTAT");
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Uses the same file name each time, so a later call overwrites the earlier receipt. A repeated
  // import can thus be recognised only by its content, not by a new name.
  ReceiptImport import(const std::string& text) { return importReceiptFile(write("receipt.xml", text)); }
};

// Must stay above kIstb, which is built from it: globals in one source file are initialised in the
// order they are defined.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Covers three things at once: several errors under one rejection, an error without Pozycja, and
// an escaped ampersand that has to come out as a plain "&".
const std::string kIstb = kHead +
                          "<ISTB>\n  <Odrzucenie DataOdmowyPrzyjecia=\"2024-06-12\" NrWlasny=\"PZ/2024/05\" "
                          "IdentyfikatorSystemowy=\"ID-77\">\n"
                          "    <Blad Kod=\"E01\" OpisBledu=\"Nieprawidłowy kod towarowy\" Pozycja=\"2\"/>\n"
                          "    <Blad Kod=\"E02\" OpisBledu=\"Brak masy netto &amp; ilości\"/>\n"
                          "    <Blad Kod=\"E03\" OpisBledu=\"Wartość statystyczna\" Pozycja=\"3\"/>\n"
                          "  </Odrzucenie>\n</ISTB>\n";
// One row per Blad, with the attributes of Odrzucenie repeated in each. The date 2024-06-12 is day
// 81616, five after 81611 for 2024-06-07. The fifth column is empty because a rejection brings no
// registration number.
const std::vector<std::string> kIstbRows = {
    "1|ISTB|81616|PZ/2024/05||ID-77|E01|Nieprawidłowy kod towarowy|2",
    "1|ISTB|81616|PZ/2024/05||ID-77|E02|Brak masy netto & ilości|",
    "1|ISTB|81616|PZ/2024/05||ID-77|E03|Wartość statystyczna|3",
};
// The state of both declarations right after SetUp, expected wherever an import must change
// nothing.
const std::vector<std::string> kUntouched = {"1|nowa|", "2|nowa|"};

TEST_F(ReceiptImportTest, EachReceiptRecordsAndShowsWhatItGives) {
  struct Case {
    const char* name;
    std::string arrange;  // SQL run first; empty: none
    std::string file;
    std::vector<std::string> receipts;
    std::vector<std::string> declarations;
    std::vector<std::string> warnings;
  };
  const std::string none;
  // The refusal comes from the record procedure itself, and the import passes its text on
  // unchanged as the warning.
  const std::string unknown =
      "RM_XML_IST_ZapiszISTAISTB: nie ma deklaracji Intrastat o numerze własnym \"PZ/2024/06\".";
  // Some cases hang on details. In the O'Brien case the SQL gives declaration 2 the ending 0001 (2
  // % 2 + 1 = 1) and declaration 1 the ending 0002, so a number cut short would match both or
  // neither. With Uwaga between the errors, E01 stays recorded and the declaration is rejected
  // although the import then stops before E02. The DOCTYPE case is refused even though its entity
  // would expand to an existing own number.
  const std::vector<Case> cases = {
      {"an acceptance with its number",
       none,
       kHead + "<ISTA><Akceptacja DataPrzyjecia=\"2024-06-07\" NrDeklaracji=\"24441000000123\" "
               "NrWlasny=\"WZ/2024/05\" IdentyfikatorSystemowy=\"ID-12\"/></ISTA>",
       {"2|ISTA|81611|WZ/2024/05|24441000000123|ID-12|||"},
       {"1|nowa|", "2|przyjęta|24441000000123"},
       {}},
      {"an acceptance without NrDeklaracji, its date with a time",
       none,
       "<ISTA><Akceptacja DataPrzyjecia=\"2024-06-07T10:15:00\" NrWlasny=\"WZ/2024/05\"/></ISTA>",
       {"2|ISTA|81611|WZ/2024/05|||||"},
       {"1|nowa|", "2|przyjęta|"},
       {}},
      {"a date that does not exist is recorded as absent",
       none,
       "<ISTA><Akceptacja DataPrzyjecia=\"2024-02-30\" NrDeklaracji=\"N1\" NrWlasny=\"WZ/2024/05\"/></ISTA>",
       {"2|ISTA||WZ/2024/05|N1||||"},
       {"1|nowa|", "2|przyjęta|N1"},
       {}},
      {"a long own number with an apostrophe, read whole",
       // Only the whole number tells the two apart.
       "UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = 'O''Brien/2024/05/000' || (ID_DEKLARACJI_INTRASTAT % 2 + "
       "1)",
       "<ISTA><Akceptacja DataPrzyjecia=\"2024-06-07\" NrDeklaracji=\"N'2\" "
       "NrWlasny=\"O'Brien/2024/05/0001\"/></ISTA>",
       {"2|ISTA|81611|O'Brien/2024/05/0001|N'2||||"},
       {"1|nowa|", "2|przyjęta|N'2"},
       {}},
      {"a stylesheet before the root",
       none,
       kHead +
           "<?xml-stylesheet type=\"text/xsl\" href=\"ista.xsl\"?>\n<ISTA><Akceptacja NrDeklaracji=\"N3\" "
           "NrWlasny=\"PZ/2024/05\"/></ISTA>",
       {"1|ISTA||PZ/2024/05|N3||||"},
       {"1|przyjęta|N3", "2|nowa|"},
       {}},
      {"a rejection with three errors, the second without Pozycja",
       none,
       kIstb,
       kIstbRows,
       {"1|odrzucona|", "2|nowa|"},
       {}},
      {"an error followed by another element",
       none,
       "<ISTB><Odrzucenie NrWlasny=\"PZ/2024/05\"><Blad Kod=\"E01\" OpisBledu=\"A\" Pozycja=\"1\"/><Uwaga/>"
       "<Blad Kod=\"E02\"/></Odrzucenie></ISTB>",
       {"1|ISTB||PZ/2024/05|||E01|A|1"},
       {"1|odrzucona|", "2|nowa|"},
       {"Niekompletny dokument ISTB - brak sekcji Blad! Uwaga"}},
      {"a rejection without errors",
       none,
       "<ISTB><Odrzucenie NrWlasny=\"PZ/2024/05\"/></ISTB>",
       {},
       kUntouched,
       {"Niekompletny dokument ISTB - brak sekcji Blad!"}},
      {"a rejection without Odrzucenie",
       none,
       "<ISTB><Blad Kod=\"E01\"/><Odrzucenie NrWlasny=\"PZ/2024/05\"/></ISTB>",
       {},
       kUntouched,
       {"Niekompletny dokument ISTB - brak sekcji Odrzucenie!"}},
      {"an acceptance without Akceptacja",
       none,
       "<ISTA/>",
       {},
       kUntouched,
       {"Niekompletny dokument ISTA - brak sekcji Akceptacja!"}},
      {"the declaration itself",
       none,
       kHead + "<IST><Akceptacja NrWlasny=\"PZ/2024/05\"/></IST>",
       {},
       kUntouched,
       {"To nie jest poprawny plik ISTA/ISTB!"}},
      {"an own number no declaration carries",
       none,
       "<ISTA><Akceptacja NrDeklaracji=\"N4\" NrWlasny=\"PZ/2024/06\"/></ISTA>",
       {},
       kUntouched,
       {unknown}},
      {"an own number two declarations carry",
       "UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = 'PZ/2024/05' WHERE ID_DEKLARACJI_INTRASTAT = 2",
       "<ISTA><Akceptacja NrDeklaracji=\"N5\" NrWlasny=\"PZ/2024/05\"/></ISTA>",
       {},
       kUntouched,
       {"RM_XML_IST_ZapiszISTAISTB: numer własny \"PZ/2024/05\" nosi więcej niż jedna deklaracja "
        "Intrastat."}},
      {"a document type declaration",
       none,
       kHead + "<!DOCTYPE ISTA [<!ENTITY n \"PZ/2024/05\">]>\n<ISTA><Akceptacja NrWlasny=\"&n;\"/></ISTA>",
       {},
       kUntouched,
       {"Wystąpił problem z wczytaniem pliku XML. Prawdopodobnie jego struktura jest nieprawidłowa"}},
      {"a file that is not well-formed",
       none,
       "<ISTA><Akceptacja NrWlasny=\"PZ/2024/05\"></ISTA>",
       {},
       kUntouched,
       {"Wystąpił problem z wczytaniem pliku XML. Prawdopodobnie jego struktura jest nieprawidłowa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once and will run TearDown after the body, so
    // tearing down first keeps the calls paired and gives each case a fresh database and an empty
    // message list.
    TearDown();
    SetUp();
    if (!c.arrange.empty()) sql(c.arrange);
    const ReceiptImport done = import(c.file);
    EXPECT_EQ(receipts(), c.receipts);
    EXPECT_EQ(declarations(), c.declarations);
    std::vector<Shown> warned;
    for (const std::string& w : c.warnings) warned.push_back({kWarning, w});
    // Compares the whole list, so an extra message fails the case too; a successful import must
    // show none.
    EXPECT_EQ(shown(), warned);
    EXPECT_EQ(done.warnings, c.warnings);
    EXPECT_EQ(done.failed, !c.warnings.empty());
    // Also holds for an import that stops midway: the Uwaga case reports failure and still lists
    // the one receipt it recorded.
    EXPECT_EQ(done.recorded.size(), c.receipts.size());
    EXPECT_EQ(receiptImportEndText(done),
              c.warnings.empty() ? "Import zakończony!" : "Import przerwany błędem!");
  }
}

TEST_F(ReceiptImportTest, AcceptanceLandsOnTheDeclarationJustExported) {
  // Marks declaration 1, which exportMarkedDeclarations then picks up as its single entry.
  sql("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (1, 15, 2)");
  fs::create_directories(dir_ / "ist");
  auto entries = exportMarkedDeclarations((dir_ / "ist").string(), "");
  ASSERT_TRUE(entries.isOk());
  ASSERT_EQ(entries->size(), 1u);
  ASSERT_EQ((*entries)[0].outcome, EntryOutcome::Recorded) << (*entries)[0].message;
  // The own number as the exported file gives it.
  std::ifstream in((*entries)[0].path, std::ios::binary);
  const std::string file(std::istreambuf_iterator<char>(in), {});
  std::smatch own;
  // The [^>]* keeps the match inside the opening tag of Deklaracja. The captured value is still in
  // its XML-escaped form, so it can go into the attribute of the receipt below as it is.
  ASSERT_TRUE(std::regex_search(file, own, std::regex("<Deklaracja [^>]*NrWlasny=\"([^\"]*)\"")));
  // Makes sure the export has moved the declaration on to "wysłana", so the acceptance is tested
  // from that status and not from "nowa".
  ASSERT_EQ(rows("SELECT STATUS FROM DEKLARACJA_INTRASTAT WHERE ID_DEKLARACJI_INTRASTAT = 1"),
            std::vector<std::string>{"wysłana"});

  const ReceiptImport done =
      import("<ISTA><Akceptacja DataPrzyjecia=\"2024-06-07\" NrDeklaracji=\"24441000000123\" NrWlasny=\"" +
             own[1].str() + "\" IdentyfikatorSystemowy=\"ID-12\"/></ISTA>");
  EXPECT_FALSE(done.failed);
  EXPECT_EQ(shown(), std::vector<Shown>{});
  EXPECT_EQ(receipts(), std::vector<std::string>{"1|ISTA|81611|PZ/2024/05|24441000000123|ID-12|||"});
  // NAZWA_PLIKU is checked as well, because recording the acceptance must leave the file name
  // stored by the export in place.
  EXPECT_EQ(rows("SELECT STATUS, NR_DEKLARACJI, NAZWA_PLIKU FROM DEKLARACJA_INTRASTAT WHERE "
                 "ID_DEKLARACJI_INTRASTAT = 1"),
            std::vector<std::string>{"przyjęta|24441000000123|IST_PZ_2024_05.xml"});
}

TEST_F(ReceiptImportTest, TheSameReceiptTwiceRecordsNothingNew) {
  const ReceiptImport first = import(kIstb);
  ASSERT_EQ(first.recorded.size(), 3u);
  for (const Receipt& r : first.recorded) EXPECT_TRUE(r.added);
  // A later acceptance is not undone by the old rejection read again.
  ASSERT_FALSE(import("<ISTA><Akceptacja NrDeklaracji=\"N9\" NrWlasny=\"PZ/2024/05\"/></ISTA>").failed);
  // Reading the old rejection again still returns its three receipts, but with added false. The
  // declaration has to keep "przyjęta" and N9 instead of falling back to "odrzucona".
  const ReceiptImport again = import(kIstb);
  EXPECT_FALSE(again.failed);
  ASSERT_EQ(again.recorded.size(), 3u);
  for (const Receipt& r : again.recorded) EXPECT_FALSE(r.added);
  // The first three rows and the acceptance after them are all there is; a duplicate from the
  // second reading would show up as a fifth row.
  std::vector<std::string> expected = kIstbRows;
  expected.push_back("1|ISTA||PZ/2024/05|N9||||");
  EXPECT_EQ(receipts(), expected);
  EXPECT_EQ(declarations(), (std::vector<std::string>{"1|przyjęta|N9", "2|nowa|"}));
  EXPECT_EQ(shown(), std::vector<Shown>{});
}

TEST_F(ReceiptImportTest, RecordProcedureRefusesWhatIsNoReceipt) {
  struct Case {
    const char* call;
    const char* message;  // a part of the refusal
  };
  // The calls fail on an unknown document kind, on the five-character error code E0001, and on an
  // argument list that ends before @kod_bledu, the sixth parameter.
  for (const Case& c :
       {Case{"call RM_XML_IST_ZapiszISTAISTB('ISTC', 0, 'PZ/2024/05', '', '', '', '', '')",
             "nieznany rodzaj dokumentu \"ISTC\""},
        Case{"call RM_XML_IST_ZapiszISTAISTB('ISTB', 0, 'PZ/2024/05', '', '', 'E0001', '', '')",
             "@kod_bledu"},
        Case{"call RM_XML_IST_ZapiszISTAISTB('ISTA', 0, 'PZ/2024/05', '', '')", "@kod_bledu"}}) {
    // Has to go through the gateway, which understands "call"; the sql() helper would hand the
    // text to SQLite, which has no such statement.
    const Status s = gateway_->execute(c.call);
    EXPECT_FALSE(s.isOk()) << c.call;
    EXPECT_NE(s.message().find(c.message), std::string::npos) << c.call << ": " << s.message();
  }
  // A refused call must leave neither a receipt row nor a changed status behind.
  EXPECT_EQ(receipts(), std::vector<std::string>{});
  EXPECT_EQ(declarations(), kUntouched);
}

TEST(ReceiptDates, FirstTenCharactersAsYearMonthDay) {
  struct Case {
    const char* text;
    long long day;
  };
  // Day 1 is 1800-12-29, so the day before gives 0, the same value as text that is no date. The
  // time and the +02:00 offset after the tenth character don't shift the day. "+024-06-07" has the
  // right length and dashes, but a sign must not pass as a digit.
  for (const Case& c : {Case{"2024-06-07", 81611}, Case{"2024-06-07T23:59:59+02:00", 81611},
                        Case{"2024-02-29", 81512}, Case{"1800-12-29", 1}, Case{"1800-12-28", 0},
                        Case{"2023-02-29", 0}, Case{"2024-13-01", 0}, Case{"2024-6-7", 0},
                        Case{"07.06.2024", 0}, Case{"2024/06/07", 0}, Case{"+024-06-07", 0}, Case{"", 0}}) {
    EXPECT_EQ(receiptDay(c.text), c.day) << c.text;
  }
}

TEST(ReceiptFolder, UpToTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* file;
    const char* folder;
  };
  // The separator stays at the end of the result, and a bare file name gives an empty folder. In
  // "/srv/a\\b/c.xml" the last slash wins and the earlier backslash is kept as it stands.
  for (const Case& c : {Case{"/home/anna/ist/ISTA_1.xml", "/home/anna/ist/"},
                        Case{"C:\\Dokumenty\\ISTA.xml", "C:\\Dokumenty\\"}, Case{"ISTA.xml", ""},
                        Case{"/srv/a\\b/c.xml", "/srv/a\\b/"}}) {
    EXPECT_EQ(receiptFolder(c.file), c.folder) << c.file;
  }
}

TEST_F(ReceiptImportTest, WindowRefusesWithoutTheRight) {
  // Replaces user 2 from SetUp with one who lacks the import/export right.
  session().GLO_ID_UZYTKOWNIKA = 3;
  runReceiptImport();
  EXPECT_EQ(shown(), (std::vector<Shown>{{kWarning, "Brak uprawnień do importu/eksportu!"}}));
  EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();  // no window was opened
  EXPECT_EQ(receipts(), std::vector<std::string>{});
}

TEST_F(ReceiptImportTest, WindowReadsPreviewsImportsAndKeepsTheFolder) {
  fs::create_directories(dir_ / "odebrane");
  const std::string path = (dir_ / "odebrane" / "istb.xml").string();
  std::ofstream(path, std::ios::binary) << kIstb;
  const std::string missing = (dir_ / "brak.xml").string();
  // A file that cannot be opened keeps page 1; the right one goes on, and
  // its preview opens it with the desktop's program.
  auto script = host::parseScript("type \"Plik\" \"" + missing + "\"\npress \"Dalej\"\ntype \"Plik\" \"" +
                                  path + "\"\npress \"Dalej\"\npress \"Uruchom IE\"\npress \"Dalej\"\n" +
                                  "press \"Zakończ\"\n");
  ASSERT_TRUE(script.isOk()) << script.status().message();
  // The script has to be queued before runReceiptImport, since it supplies the input while the
  // window runs.
  toolkit_.add(*script);
  runReceiptImport();
  EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();
  // Exactly one message: the missing file is reported once, and the same window then accepts the
  // second path.
  EXPECT_EQ(shown(), (std::vector<Shown>{{kWarning, "Błąd otwarcia pliku " + missing + "!"}}));
  EXPECT_EQ(receipts(), kIstbRows);
  bool previewed = false, finished = false;
  // The transcript is the record of what the window displayed, so the preview is recognised by a
  // piece of the receipt's own XML and the last page by its closing text.
  for (const std::string& line : toolkit_.transcript()) {
    previewed |= line.find("Odrzucenie DataOdmowyPrzyjecia") != std::string::npos;
    finished |= line.find("Import zakończony!") != std::string::npos;
  }
  EXPECT_TRUE(previewed);
  EXPECT_TRUE(finished);
  ASSERT_EQ(toolkit_.opened().size(), 1u);
  EXPECT_NE(toolkit_.opened()[0].find(path), std::string::npos) << toolkit_.opened()[0];
  // The folder remembered is that of the file actually imported, not of the missing one typed
  // first, and it keeps its final slash as receiptFolder returns it.
  EXPECT_EQ(host_->configValue("KatImpIntraXML", "u"), (dir_ / "odebrane").string() + "/");
}

// An own number typed with blanks around it: the file carries it without
// them, and so does the receipt that comes back; both find the declaration.
TEST_F(ReceiptImportTest, AnOwnNumberTypedWithBlanksAroundIsRecordedAndFound) {
  sql("UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = '  PZ/2024/05 ' WHERE ID_DEKLARACJI_INTRASTAT = 1");
  sql("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (1, 15, 2)");
  fs::create_directories(dir_ / "ist");
  auto entries = exportMarkedDeclarations((dir_ / "ist").string(), "");
  ASSERT_TRUE(entries.isOk());
  ASSERT_EQ(entries->size(), 1u);
  // The name is built from the own number without its outer blanks, with slashes turned into
  // underscores: "  PZ/2024/05 " gives IST_PZ_2024_05.xml.
  EXPECT_EQ((*entries)[0].fileName, "IST_PZ_2024_05.xml");
  EXPECT_EQ((*entries)[0].outcome, EntryOutcome::Recorded) << (*entries)[0].message;
  const ReceiptImport done = import(
      "<ISTA><Akceptacja NrDeklaracji=\"N7\" NrWlasny=\"PZ/2024/05\" "
      "IdentyfikatorSystemowy=\"ID-7\"/></ISTA>");
  EXPECT_FALSE(done.failed);
  EXPECT_EQ(shown(), std::vector<Shown>{});
  // The status and number N7 on declaration 1 show that the receipt's number without blanks was
  // matched to the one typed with them.
  EXPECT_EQ(declarations(), (std::vector<std::string>{"1|przyjęta|N7", "2|nowa|"}));
}

}  // namespace
}  // namespace travex::intrastat
