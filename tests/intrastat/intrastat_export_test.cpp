// The Intrastat declaration export on a real demo host database: the IST
// file of the demo arrivals declaration against its golden file and
// xmllint, the tree the rows build, the paths on which no file is written
// and nothing is recorded, and the window's refusals and run on the
// scripted toolkit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/ui/script.hpp"
#include "module/intrastat/intrastat_export.hpp"
#include "module/intrastat/intrastat_export_window.hpp"
#include "module/intrastat/ist_file.hpp"
#include "module/xml/xml_text.hpp"
#include "tests/xml/xml_fixture.hpp"

namespace travex::intrastat {
namespace {

namespace fs = std::filesystem;
using xmltest::Shown;

// Exports declarations from a freshly filled demo database and checks three results together: the
// file on disk, the entry returned for it, and the status, file name and user stored with the
// declaration. Most tests choose declarations with mark(), call run(), then compare readFile() and
// recorded() with the expected text. The window tests call runIntrastatExport() instead and read
// the warnings from shown(), while one test gives rows straight to istFileText(). The database,
// the session values and out_ are shared state that SetUp puts back, so a test changes them only
// after it.
class IntrastatExport : public xmltest::XmlTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines below use gateway_ and dir_, which are not set
    // here.
    XmlTest::SetUp();
    host::db::registerHostObjects(*gateway_);
    ASSERT_TRUE(host::db::fillDemoData(*gateway_).isOk());
    session().GLO_ID_FIRMY = 1;
    session().GLO_ID_UZYTKOWNIKA = 2;  // Jan Kowalski: holds ImportEksport
    session().GLO_CUDOCUMENTS = dir_.string();
    out_ = (dir_ / "ist").string();
    fs::create_directories(out_);
  }

  // Runs a statement for its effect. ASSERT leaves only this helper, so the calling test goes on
  // after a failure, with the statement shown in the message.
  void sql(const std::string& statement) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(gateway_->handle(), statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << statement;
  }
  // Gives the first column of the first row as text. "<no row>" also stands for a query that
  // cannot be prepared, and "<null>" for a NULL, so that neither passes for an empty value.
  std::string value(const std::string& query) {
    sqlite3_stmt* stmt = nullptr;
    std::string v = "<no row>";
    if (sqlite3_prepare_v2(gateway_->handle(), query.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(stmt, 0);
      // Copied into v before the finalize below, which ends the life of the text SQLite returned.
      v = t ? reinterpret_cast<const char*>(t) : "<null>";
    }
    sqlite3_finalize(stmt);
    return v;
  }
  // Replaces the marks rather than adding to them, so a test can call it again in a loop. "1,2"
  // inserts two rows, and "" inserts none and leaves nothing marked.
  void mark(const std::string& ids) {
    sql("DELETE FROM ZAZNACZONE WHERE UZYCIE = 15");
    std::stringstream in(ids);
    for (std::string id; std::getline(in, id, ',');) {
      sql("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (" + id + ", 15, 2)");
    }
  }
  // Binary mode keeps the CR LF line ends that the comparisons contain. A file that cannot be
  // opened reads as "".
  std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // What the export recorded with the declaration.
  std::string recorded(int id) {
    // coalesce is needed because joining with a NULL makes the whole text NULL. A declaration not
    // exported yet gives "nowa||"; one exported by user 2 gives "wysłana|", its file name and
    // "|2".
    return value(
        "SELECT coalesce(STATUS, '') || '|' || coalesce(NAZWA_PLIKU, '') || '|' || "
        "coalesce(ID_UZYTKOWNIKA_EKSPORTU, '') FROM DEKLARACJA_INTRASTAT WHERE "
        "ID_DEKLARACJI_INTRASTAT = " +
        std::to_string(id));
  }
  // Uses out_ as it is at the call, so a test can point it elsewhere first. On failure the list is
  // empty, and the callers' check of its size stops the test.
  std::vector<ExportEntry> run() {
    auto entries = exportMarkedDeclarations(out_, intrastatEmail());
    EXPECT_TRUE(entries.isOk()) << entries.status().message();
    return entries ? *entries : std::vector<ExportEntry>{};
  }

  std::string out_;
};

// Moves on by one character after each match. The callers end a tag name with a blank, so that a
// longer name with the same beginning is not counted.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(IntrastatExport, DemoDeclarationMatchesItsGoldenFileAndIsWellFormed) {
  // A hostile address: unescaped it would end the attribute and add markup.
  host_->setConfigValue("a\"b&<c>@x.pl", "IntrastatEmail", "s");
  mark("1");
  const std::vector<ExportEntry> entries = run();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].outcome, EntryOutcome::Recorded) << entries[0].message;
  EXPECT_EQ(entries[0].fileName, "IST_PZ_2024_05.xml");
  EXPECT_EQ(entries[0].ownNumber, "PZ/2024/05");
  // No message may have been shown during a successful export.
  EXPECT_EQ(shown(), std::vector<Shown>{});

  const std::string file = readFile(entries[0].path);
  writeChecked("checked.xml", file);
  // Compared byte for byte, so the golden file depends on the address set above as well as on the
  // demo data.
  EXPECT_EQ(file, readFile(std::string(TRAVEX_TEST_DATA) + "/ist_demo_arrivals.xml"));
  EXPECT_TRUE(file.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<IST xmlns=\"" +
                               std::string(kIstNamespace) + "\" Email=\"a&quot;b&amp;&lt;c&gt;@x.pl\">\r\n"));
  EXPECT_EQ(count(file, "<Deklaracja "), 1u);
  for (const char* party : {"<PodmiotZobowiazany ", "<Zglaszajacy ", "<Wypelniajacy "}) {
    EXPECT_EQ(count(file, party), 1u) << party;
  }
  EXPECT_EQ(count(file, "<Towar "), 3u);  // rows of PozId 1, 1, 2, 3
  // No start tag names an attribute twice.
  const std::regex tag("<([A-Za-z]+)([^>]*)>"), attribute(" ([A-Za-z]+)=\"");
  for (auto t = std::sregex_iterator(file.begin(), file.end(), tag); t != std::sregex_iterator(); ++t) {
    // A named copy, because the iterators over the attributes point into it.
    const std::string attributes = (*t)[2];
    std::set<std::string> names;
    for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      // insert reports false in second when the name is already in the set.
      EXPECT_TRUE(names.insert((*a)[1]).second) << (*t)[1] << " has " << (*a)[1] << " twice";
    }
  }
  EXPECT_EQ(recorded(1), "wysłana|IST_PZ_2024_05.xml|2");
  // Declaration 2 was not marked and must be untouched.
  EXPECT_EQ(recorded(2), "nowa||");
}

TEST_F(IntrastatExport, RootEmailFromTheSettingElseTheCompanyElseNone) {
  // Marked once for all three runs: the test expects a declaration to stay marked after its export
  // and to be exported again.
  mark("2");
  struct Case {
    const char* setting;
    const char* companyEmail;  // of the company's current address; null: none
    const char* root;
  };
  const std::string ns = "<IST xmlns=\"" + std::string(kIstNamespace) + "\"";
  // An empty setting counts as none, so the second case falls back to the company's address. With
  // neither, the attribute is left out rather than written empty.
  for (const Case& c : {Case{"ist@zuraw.pl", "biuro@zuraw.pl", " Email=\"ist@zuraw.pl\">"},
                        Case{"", "biuro@zuraw.pl", " Email=\"biuro@zuraw.pl\">"}, Case{"", nullptr, ">"}}) {
    host_->setConfigValue(c.setting, "IntrastatEmail", "s");
    sql(std::string("UPDATE ADRESY_FIRMY SET E_MAIL = ") +
        (c.companyEmail ? "'" + std::string(c.companyEmail) + "'" : "NULL") + " WHERE ID_FIRMY = 1");
    const std::vector<ExportEntry> entries = run();
    ASSERT_EQ(entries.size(), 1u);
    // ns, the expected ending and the next element are searched as one piece, so nothing else can
    // stand in the root's start tag.
    EXPECT_NE(readFile(entries[0].path).find(ns + c.root + "\r\n<Deklaracja "), std::string::npos) << c.root;
  }
}

TEST_F(IntrastatExport, NoFileMeansNoRecord) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
    std::string path;  // where no file may appear
  };
  // These paths and messages are built before the loop sets up again, so they rely on dir_ having
  // the same path after each set-up.
  const std::string file = out_ + "/IST_PZ_2024_05.xml";
  std::vector<Case> cases = {
      {"the rows call fails",
       [&] { sql("UPDATE DEKLARACJA_INTRASTAT SET ID_FIRMY = 999 WHERE ID_DEKLARACJI_INTRASTAT = 1"); },
       "RM_XML_IST_TablicaZnacznikAtrybutWartosc: brak danych firmy 999 deklaracji Intrastat.", file},
      {"the rows call gives no row",
       [&] {
         // Takes the place of the host's procedure with one that succeeds and returns its columns
         // but no row, which must be refused just as a failed call is.
         gateway_->registerProcedure("RM_XML_IST_TablicaZnacznikAtrybutWartosc",
                                     [](host::ProcedureCall&) -> Result<host::ProcedureResult> {
                                       host::ProcedureResult r;
                                       r.columns = {"XID", "ZNACZNIK", "ATRYBUT", "WARTOSC"};
                                       return r;
                                     });
       },
       "Brak danych deklaracji Intrastat P/2024/05/1!", file},
      {"a file name leaving the folder",
       [&] {
         // With "../" the name would lead from out_ up into dir_, so that is where the case checks
         // that no file appeared.
         gateway_->registerProcedure(
             "RM_IST_PodajNazwePlikuZaznaczonych", [](host::ProcedureCall&) -> Result<host::ProcedureResult> {
               host::ProcedureResult r;
               r.columns = {"ID_DEKLARACJI", "NUMER", "NAZWA_PLIKU"};
               r.rows.push_back(
                   {std::string("1"), std::string("P/2024/05/1"), std::string("../IST_PZ_2024_05.xml")});
               return r;
             });
       },
       "W nazwie pliku nie można używać znaku \"/\".", (dir_ / "IST_PZ_2024_05.xml").string()},
      {"the text is too large to send", [&] { xml::setDocumentTextLimit(500); },
       "Za duży dokument do wysłania w formacie XML!", file},
      {"the file cannot be created", [&] { out_ = (dir_ / "missing").string(); },
       "Błąd otwarcia pliku " + (dir_ / "missing" / "IST_PZ_2024_05.xml").string() + "!",
       (dir_ / "missing" / "IST_PZ_2024_05.xml").string()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new fixture, as the changes of one must not reach the next. The
    // framework's own SetUp ran before the body and its TearDown runs after it, so the calls stay
    // paired.
    TearDown();
    SetUp();
    mark("1");
    // Must follow SetUp, which fills the database, registers the host objects and sets out_ again
    // and would undo the change.
    c.arrange();
    const std::vector<ExportEntry> entries = run();
    // A declaration that fails still has its entry, and the call as a whole succeeds: the reason
    // is in the outcome and the warning shown.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].outcome, EntryOutcome::NoFile);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"KRONVA: Ostrzeżenie", c.message}}));
    EXPECT_FALSE(fs::exists(c.path));
    EXPECT_EQ(recorded(1), "nowa||");
  }
}

// Each row holds a path, an attribute and a value. A change of PozId opens the next Towar, while a
// repeated value neither opens one nor writes the attribute again. In the first case rows two to
// five make item 1 and row six starts item 2.
TEST_F(IntrastatExport, RowsBuildTheTreeInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<IstRow> rows;
    const char* body;  // the text after the root's start tag
  };
  const std::vector<Case> cases = {
      {"two PozId 1 rows make one item, PozId 2 the next",
       {{"IST/Deklaracja", "Typ", "P"},
        {"IST/Deklaracja/Towar", "PozId", "1"},
        {"IST/Deklaracja/Towar", "OpisTowaru", "A"},
        {"IST/Deklaracja/Towar", "PozId", "1"},
        {"IST/Deklaracja/Towar", "MasaNetto", "5"},
        {"IST/Deklaracja/Towar", "PozId", "2"},
        {"IST/Deklaracja/Towar", "OpisTowaru", "B"}},
       "<Deklaracja Typ=\"P\">\r\n<Towar PozId=\"1\" OpisTowaru=\"A\" MasaNetto=\"5\"/>\r\n"
       "<Towar PozId=\"2\" OpisTowaru=\"B\"/></Deklaracja></IST>"},
      {"rows of the root and of unknown paths write nothing",
       {{"IST", "Wersja", "1"},
        {"IST/Deklaracja", "Typ", "W"},
        {"IST/Naglowek", "Typ", "X"},
        {"IST/Deklaracja/Wypelniajacy", "Email", ""}},
       "<Deklaracja Typ=\"W\">\r\n<Wypelniajacy Email=\"\"/></Deklaracja></IST>"},
  };
  for (const Case& c : cases) {
    auto text = istFileText(c.rows, "");
    // The empty second argument leaves the Email attribute out, which the head searched for below
    // relies on.
    ASSERT_TRUE(text.isOk()) << c.name;
    const std::string head = "<IST xmlns=\"" + std::string(kIstNamespace) + "\">\r\n";
    const std::size_t at = text->find(head);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << *text;
    // The rest is compared in full, so an element from an unknown path would show up. An attribute
    // with an empty value is still written, as Email="" in the second case.
    EXPECT_EQ(text->substr(at + head.size()), c.body) << c.name;
    writeChecked("tree.xml", *text);
  }
}

// The two cases separate the reasons: user 3 has a mark but lacks the right, and user 2 holds the
// right but has nothing marked.
TEST_F(IntrastatExport, WindowRefusesWithoutTheRightOrMarks) {
  struct Case {
    double user;
    const char* marks;
    const char* warning;
  };
  for (const Case& c : {Case{3, "1", "Brak uprawnień do importu/eksportu!"},
                        Case{2, "", "Proszę zaznaczyć dokumenty Intrastat!"}}) {
    mark(c.marks);
    // mark() writes ID_SESJI 2. The mark is moved to 3 for user 3, so that the warning comes from
    // the missing right and not from a missing mark.
    if (*c.marks) sql("UPDATE ZAZNACZONE SET ID_SESJI = 3 WHERE UZYCIE = 15");
    session().GLO_ID_UZYTKOWNIKA = c.user;
    runIntrastatExport();
    EXPECT_EQ(shown(), (std::vector<Shown>{{"KRONVA: Ostrzeżenie", c.warning}}));
    EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();  // no window was opened
  }
}

TEST_F(IntrastatExport, WindowExportsIntoATypedAbsoluteFolder) {
  mark("1,2");
  // The script presses "Dalej" on the empty folder, types the path, presses "Dalej" again and
  // closes with "Zakończ".
  auto script = host::parseScript("press \"Dalej\"\ntype \"Katalog\" \"" + out_ +
                                  "\"\npress \"Dalej\"\npress \"Zakończ\"\n");
  ASSERT_TRUE(script.isOk());
  // The first "Dalej" finds the folder entry emptied: refused, page 1 stays.
  toolkit_.add(*script);
  host_->setConfigValue("1", "KatExpIntraXML", "u");
  // SetUp put the test folder here; it is emptied before the window runs.
  session().GLO_CUDOCUMENTS = "";
  runIntrastatExport();
  EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();
  // Exactly one warning: the first press is refused, and the second, with the folder typed in,
  // goes through without a message.
  EXPECT_EQ(shown(), (std::vector<Shown>{{"KRONVA: Ostrzeżenie", "Proszę wybrać katalog!"}}));
  EXPECT_TRUE(fs::exists(out_ + "/IST_PZ_2024_05.xml"));
  EXPECT_TRUE(fs::exists(out_ + "/IST_WZ_2024_05.xml"));
  EXPECT_EQ(recorded(2), "wysłana|IST_WZ_2024_05.xml|2");
  bool finished = false;
  for (const std::string& line : toolkit_.transcript())
    finished |= line.find("Eksport zakończony!") != std::string::npos;
  EXPECT_TRUE(finished);
}

TEST_F(IntrastatExport, OwnNumbersThatMakeOneFileNameGetAFileEach) {
  struct Case {
    const char* first;
    const char* second;
    const char* secondFile;
  };
  // The characters "/", ":" and "?" become "_" in a file name, so PZ/2024/05 and PZ_2024_05 both
  // lead to IST_PZ_2024_05.xml, and the second gets "_2". Names that differ only in case clash as
  // well: A and a give IST_a_2.xml for the second, which keeps its own spelling.
  for (const Case& c : {Case{"PZ/2024/05", "PZ_2024_05", "IST_PZ_2024_05_2.xml"},
                        Case{"pz:2024", "PZ?2024", "IST_PZ_2024_2.xml"}, Case{"A", "a", "IST_a_2.xml"}}) {
    SCOPED_TRACE(c.second);
    sql(std::string("UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = '") + c.first +
        "' WHERE ID_DEKLARACJI_INTRASTAT = 1");
    sql(std::string("UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = '") + c.second +
        "' WHERE ID_DEKLARACJI_INTRASTAT = 2");
    mark("1,2");
    const std::vector<ExportEntry> entries = run();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].path, entries[1].path);
    EXPECT_EQ(entries[1].fileName, c.secondFile);
    // Each file holds its own declaration and is recorded with it.
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(entries[i].outcome, EntryOutcome::Recorded) << entries[i].message;
      // The attribute carries the own number as stored, with its "/" or ":", and not the form used
      // in the file name.
      EXPECT_NE(
          readFile(entries[i].path).find(std::string("NrWlasny=\"") + (i == 0 ? c.first : c.second) + "\""),
          std::string::npos);
      // The entries come in the order of the declarations, so entry 0 belongs to ID 1 and entry 1
      // to ID 2.
      EXPECT_EQ(recorded(static_cast<int>(i) + 1), "wysłana|" + entries[i].fileName + "|2");
    }
  }
}

TEST_F(IntrastatExport, DispatchGoodsCarryTheDestinationAndThePartnersNumber) {
  mark("2");
  const std::vector<ExportEntry> entries = run();
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(entries[0].outcome, EntryOutcome::Recorded) << entries[0].message;
  const std::string file = readFile(entries[0].path);
  writeChecked("dispatch.xml", file);
  // The text runs from the line end before the element to its closing "/>", so the order of the
  // attributes is checked and an additional one would make the search fail.
  EXPECT_NE(
      file.find(
          "\r\n<Towar PozId=\"1\" OpisTowaru=\"Miód wielokwiatowy\" KrajPrzeznaczeniaWysylki=\"SK\" "
          "WarunkiDostawy=\"DAP\" RodzajTransakcji=\"11\" KodTowarowy=\"04090000\" MasaNetto=\"540\" "
          "WartoscFaktury=\"21400.00\" WartoscStatystyczna=\"21900.00\" IdKontrahenta=\"SK2020123456\"/>"),
      std::string::npos)
      << file;
  // Arrivals only: the transport and the country of origin.
  EXPECT_EQ(file.find("RodzajTransportu="), std::string::npos);
  // Searched for in the whole file, so the attribute may not appear on another element either.
  EXPECT_EQ(file.find("KrajPochodzenia="), std::string::npos);
}

}  // namespace
}  // namespace travex::intrastat
