// The XML export window (XMLEXPORT) on a copy of the demo database through
// the real host services and a scripted user: the run over the marked
// invoices and orders with the options, the profile and the names the
// host's procedure gives, the marks afterwards, a name call that fails
// half-way, names that would leave the folder, the preview after the run
// and after choosing an entry, the desktop's open action, and the window
// called by name through kronva. The export of one document is a small
// UTF-8 file written by the test in its place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_export_window.hpp"
#include "module/xml/xml_export_window_texts.hpp"
#include "module/xml/xml_profile.hpp"
#include "tests/host/db/xml_fixture.hpp"

namespace travex::xml {
namespace {

namespace fs = std::filesystem;
namespace texts = exporttexts;
using host::db::testing::Table;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string q(std::string_view s) { return text::jsonQuoted(s); }

// What the window asked the export to write.
struct Request {
  XmlDocumentKind kind;
  std::int32_t id;
  std::string path;
  std::string profile;
  bool duplicate;
  bool style;
};

// The test's file of a document: its id and Polish letters, CR LF lines.
std::string documentText(std::int32_t id) {
  return "<Dokument>\r\n<Id>" + std::to_string(id) +
         "</Id>\r\n<Nazwa>Łódź – zażółć</Nazwa>\r\n</Dokument>\r\n";
}

class XmlExportWindowTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    XmlDataTest::SetUp();
    folder_ = dir_.file("pliki xml");
    fs::create_directories(folder_);
    raw_->exec("DELETE FROM ZAZNACZONE WHERE UZYCIE IN (4, 202)");
    drivers_.exportDocument = [this](const XmlDocumentExport& r) {
      requests_.push_back(Request{r.kind, r.id, r.path, r.profile ? r.profile->text : "<none>",
                                  r.options.duplicate, r.options.style});
      if (unwritten_.count(r.id)) return false;
      std::ofstream(r.path, std::ios::binary) << documentText(r.id);
      return true;
    };
  }
  void TearDown() override {
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
  }

  // Runs the window of the kind with the script; the script must be used up.
  int run(std::uint8_t kind, const std::vector<std::string>& script) {
    std::string lines;
    for (const std::string& line : script) lines += line + "\n";
    if (hostAttached()) attachHost(nullptr);
    toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(lines));
    services_ = std::make_unique<host::HostServices>(*gateway_, *toolkit_);
    attachHost(services_.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir_.file("");
    s.GLO_PATH_INI = dir_.file("kronva.ini");
    const int result = runXmlExport(kind, drivers_);
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure() << "\n" << transcript();
    EXPECT_EQ(toolkit_->remaining(), 0u) << transcript();
    EXPECT_EQ(session().GLOBALRESPONSE, result);
    return result;
  }
  std::string transcript() const { return toolkit_->transcriptText(); }
  bool shown(const std::string& line) const { return transcript().find(line) != std::string::npos; }
  static std::string warned(std::string_view message) {
    return "message \"KRONVA: Ostrzeżenie\": " + q(message);
  }

  // The first n invoices (kind 1) or orders (kind 2) as id and number.
  Table documents(std::uint8_t kind, int n) {
    return rows(kind == 1
                    ? "SELECT ID_DOKUMENTU_HANDLOWEGO, NUMER FROM DOKUMENT_HANDLOWY ORDER BY 1 LIMIT " +
                          std::to_string(n)
                    : "SELECT ID_ZAMOWIENIA, NUMER FROM ZAMOWIENIE ORDER BY 1 LIMIT " + std::to_string(n));
  }
  void mark(int usage, const std::string& id, int user = 1) {
    raw_->exec("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (" + id + ", " + std::to_string(usage) +
               ", " + std::to_string(user) + ")");
  }
  Table marks() { return rows("SELECT ID_SESJI, UZYCIE, ID FROM ZAZNACZONE ORDER BY 1, 2, 3"); }
  std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  // The file-name procedure replaced by one that answers by position.
  void namesByPosition(std::vector<std::string> names, int failAt = 0) {
    gateway_->registerProcedure("AL_XMLObliczNazwePliku",
                                [names, failAt](host::ProcedureCall& call) -> Result<host::ProcedureResult> {
                                  const int position = std::stoi(call.args.at(2).value_or("0"));
                                  if (position == failAt)
                                    return Status::error("AL_XMLObliczNazwePliku: brak numeracji plików.",
                                                         50000);
                                  host::ProcedureResult r;
                                  r.columns = {"NAZWA_PLIKU"};
                                  r.rows.push_back({names.at(static_cast<std::size_t>(position - 1))});
                                  return r;
                                });
  }
  // The transcript line of the preview showing these lines.
  static std::string previewLine(const std::vector<std::string>& lines) {
    std::string out = "list SZXML: options [";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + q(lines[i]);
    return out + "]";
  }
  static std::vector<std::string> previewOf(std::int32_t id) {
    return {"<Dokument>", "<Id>" + std::to_string(id) + "</Id>", "<Nazwa>Łódź – zażółć</Nazwa>",
            "</Dokument>"};
  }

  std::string folder_;
  XmlExportDrivers drivers_;
  std::vector<Request> requests_;
  std::set<std::int32_t> unwritten_;
  std::unique_ptr<host::ScriptedToolkit> toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

TEST_F(XmlExportWindowTest, CaptionsAndOptionsPerKind) {
  struct Case {
    std::uint8_t kind;
    std::string header;
    std::string folderCaption;
    bool duplicateShown;
  };
  const Case cases[] = {
      {1, "Eksport faktur w formacie XML; wersja ECOD", "Nazwa katalogu na fakturę XML", true},
      {2, "Eksport zamówień w formacie XML", "Nazwa katalogu na zamówienie XML", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(run(c.kind, {"press \"Anuluj\""}), 0);
    EXPECT_TRUE(shown("window \"Eksport danych w XML; wersja ECOD\" (XMLExport)")) << transcript();
    EXPECT_TRUE(shown("text NAGLOWEK " + q(c.header))) << transcript();
    EXPECT_TRUE(shown("group GRUPA_KATALOG " + q(c.folderCaption))) << transcript();
    EXPECT_EQ(shown("check XMLS:IHDUPLIKAT"), c.duplicateShown) << transcript();
    EXPECT_TRUE(shown("check WSTAW_SEKCJE_STYLI " + q(texts::kStyle) + " = 0")) << transcript();
    EXPECT_TRUE(shown("text NAZWA_PROFILU_XML \"Profil ECOD – standardowy\"")) << transcript();
  }
  // The sort orders of the host's document windows were saved for the user.
  EXPECT_EQ(rows("SELECT OKNO, WARTOSC FROM PARAMETRY_OKIEN WHERE ID_UZYTKOWNIKA = 1 AND PARAMETR = "
                 "'sortowanie' ORDER BY OKNO"),
            (Table{{"Dokument_Handlowy_Upd", "NUMER"}, {"Zamowienie_Upd", ""}, {"Zamowienie_Upd2", ""}}));
  // The duplicate box cannot be ticked in the order export.
  toolkit_.reset();
  std::string lines = "check \"duplikat faktury\"\n";
  if (hostAttached()) attachHost(nullptr);
  toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(lines));
  services_ = std::make_unique<host::HostServices>(*gateway_, *toolkit_);
  attachHost(services_.get());
  runXmlExport(2, drivers_);
  EXPECT_TRUE(toolkit_->failed());
  EXPECT_NE(toolkit_->failure().find("no check box \"duplikat faktury\""), std::string::npos)
      << toolkit_->failure();
}

TEST_F(XmlExportWindowTest, MarkedDocumentsAreExportedAndMarkedAgain) {
  struct Case {
    std::uint8_t kind;
    int usage;
    std::vector<std::string> options;  // script lines before "Dalej"
    bool duplicate;
    bool style;
  };
  const Case cases[] = {
      {1,
       4,
       {"check \"duplikat faktury\"", "check \"dodaj do dokumentu sekcję styli i kodowania\""},
       true,
       true},
      {1, 4, {}, false, false},
      {2, 202, {"check \"dodaj do dokumentu sekcję styli i kodowania\""}, false, true},
  };
  const std::string profile = value(
      "SELECT USTAWIENIA FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = 1 AND NAZWA = "
      "'Profil ECOD – standardowy'");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    requests_.clear();
    raw_->exec("DELETE FROM ZAZNACZONE WHERE UZYCIE IN (4, 202)");
    const Table docs = documents(c.kind, 3);
    ASSERT_EQ(docs.size(), 3u);
    for (const auto& d : docs) mark(c.usage, d[0]);
    mark(c.usage, "999999");                   // no such document: not in the list, and unmarked
    mark(c.usage, docs[0][0], 2);              // another user's mark stays
    mark(c.usage == 4 ? 202 : 4, docs[1][0]);  // so does a mark of the other kind
    const Table before = marks();

    std::vector<std::string> script = {"type \"#KATALOGXML\" \"  " + folder_ + "  \""};
    script.insert(script.end(), c.options.begin(), c.options.end());
    script.insert(script.end(), {"key F10", "press \"Zakończ\""});
    EXPECT_EQ(run(c.kind, script), 1);

    ASSERT_EQ(requests_.size(), 3u);
    std::vector<std::string> rowsShown;
    for (std::size_t i = 0; i < 3; ++i) {
      const Request& r = requests_[i];
      std::string name = docs[i][1] + ".xml";
      for (char& ch : name) ch = ch == '/' ? '_' : ch;
      EXPECT_EQ(r.kind, c.kind == 1 ? XmlDocumentKind::Invoice : XmlDocumentKind::Order);
      EXPECT_EQ(std::to_string(r.id), docs[i][0]);
      EXPECT_EQ(r.path, folder_ + "/" + name);
      EXPECT_EQ(r.profile, profile);
      EXPECT_EQ(r.duplicate, c.duplicate);
      EXPECT_EQ(r.style, c.style);
      EXPECT_EQ(readFile(r.path), documentText(r.id));
      rowsShown.push_back(q(docs[i][1] + "\t" + r.path));
    }
    EXPECT_TRUE(
        shown("list LIST1: options [" + rowsShown[0] + ", " + rowsShown[1] + ", " + rowsShown[2] + "]"))
        << transcript();
    // The preview right after the run: the first file, decoded.
    EXPECT_TRUE(shown(previewLine(previewOf(requests_[0].id)))) << transcript();
    EXPECT_TRUE(shown("text TYTUL_EKSPORTU: text \"Eksport zakończony!\"")) << transcript();
    EXPECT_TRUE(shown("show button PRZEGLADARKA")) << transcript();
    EXPECT_FALSE(shown("message ")) << transcript();

    // The kind's marks are the documents of the list; the others stay.
    Table expected;
    for (const auto& row : before) {
      if (row[0] == "1" && row[1] == std::to_string(c.usage)) continue;
      expected.push_back(row);
    }
    for (const auto& d : docs) expected.push_back({"1", std::to_string(c.usage), d[0]});
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
      return std::make_tuple(std::stoi(a[0]), std::stoi(a[1]), std::stoll(a[2])) <
             std::make_tuple(std::stoi(b[0]), std::stoi(b[1]), std::stoll(b[2]));
    });
    EXPECT_EQ(marks(), expected);
  }
}

TEST_F(XmlExportWindowTest, NothingMarkedAndNoFolder) {
  mark(4, "999999");
  EXPECT_EQ(run(1, {"press \"Dalej\"", "answer \"OK\"", "press \"...\"", "folder \"  " + folder_ + " \"",
                    "press \"Dalej\"", "answer \"OK\"", "press \"Zakończ\""}),
            1);
  const std::string t = transcript();
  // No folder: a warning on the first page.
  const std::size_t noFolder = t.find(warned(texts::kNoFolder));
  ASSERT_NE(noFolder, std::string::npos) << t;
  EXPECT_EQ(t.find("page 2", 0), t.find("page 2", noFolder)) << "the first page stays";
  EXPECT_TRUE(shown("folder dialog \"Zapis\"")) << t;
  EXPECT_TRUE(shown("entry KATALOGXML: value " + q(folder_))) << t;
  // Nothing marked: the warning, no file, and the stale mark gone.
  EXPECT_TRUE(shown(warned(texts::kBadFileName))) << t;
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(filesIn(folder_).empty());
  EXPECT_EQ(value("SELECT count(*) FROM ZAZNACZONE WHERE UZYCIE = 4"), "0");
  EXPECT_FALSE(shown("Błąd otwarcia pliku")) << t;
}

TEST_F(XmlExportWindowTest, FailingNameCallEndsTheRunAndKeepsTheMarks) {
  const Table docs = documents(1, 4);
  for (const auto& d : docs) mark(4, d[0]);
  mark(4, "999999");
  const Table before = marks();
  namesByPosition({"a.xml", "b.xml", "c.xml", "d.xml"}, 3);
  EXPECT_EQ(run(1, {"type \"#KATALOGXML\" \"" + folder_ + "\"", "press \"Dalej\"", "answer \"OK\"",
                    "press \"Zakończ\""}),
            1);
  EXPECT_TRUE(shown(warned("AL_XMLObliczNazwePliku: brak numeracji plików."))) << transcript();
  EXPECT_EQ(filesIn(folder_), (std::set<std::string>{"a.xml", "b.xml"}));
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_EQ(marks(), before);
  EXPECT_TRUE(shown("text TYTUL_EKSPORTU: text \"Eksport przerwany!\"")) << transcript();
}

TEST_F(XmlExportWindowTest, NamesThatWouldLeaveTheFolderAreSkipped) {
  const std::vector<std::string> names = {"../../x",
                                          "..",
                                          ".",
                                          "a/b.xml",
                                          "a\\b.xml",
                                          "x\ty.xml",
                                          std::string("n\0", 2) + "ul.xml",
                                          "   ",
                                          "O'Brien ł.xml",
                                          "dobry.xml"};
  const Table docs = documents(1, static_cast<int>(names.size()));
  ASSERT_EQ(docs.size(), names.size());
  for (const auto& d : docs) mark(4, d[0]);
  namesByPosition(names);
  EXPECT_EQ(run(1, {"type \"#KATALOGXML\" \"" + folder_ + "\"", "press \"Dalej\"", "answer \"OK\"",
                    "press \"Zakończ\""}),
            1);
  // One warning for the run, the plain names written, nothing elsewhere.
  const std::string t = transcript();
  const std::size_t first = t.find(warned(texts::kBadFileName));
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_EQ(t.find(warned(texts::kBadFileName), first + 1), std::string::npos) << t;
  EXPECT_EQ(filesIn(folder_), (std::set<std::string>{"O'Brien ł.xml", "dobry.xml"}));
  ASSERT_EQ(requests_.size(), 2u);
  for (const Request& r : requests_) EXPECT_EQ(fs::path(r.path).parent_path(), fs::path(folder_)) << r.path;
  EXPECT_EQ(requests_[0].path, folder_ + "/O'Brien ł.xml");
  // Every document stays in the list (the skipped ones without a file) and marked.
  EXPECT_TRUE(shown(q(docs[0][1] + "\t") + ", ")) << t;
  EXPECT_EQ(value("SELECT count(*) FROM ZAZNACZONE WHERE UZYCIE = 4 AND ID_SESJI = 1"),
            std::to_string(names.size()));
  // The preview shows the first file written.
  EXPECT_TRUE(shown(previewLine(previewOf(requests_[0].id)))) << t;
}

TEST_F(XmlExportWindowTest, PreviewAndOpeningFiles) {
  const Table docs = documents(1, 3);
  for (const auto& d : docs) mark(4, d[0]);
  namesByPosition({"pierwszy.xml", "drugi.xml", "trzeci.xml"});
  const std::int32_t third = std::stoi(docs[2][0]);
  unwritten_.insert(third);  // its file cannot be written
  EXPECT_EQ(run(1, {"type \"#KATALOGXML\" \"" + folder_ + "\"", "press \"Dalej\"",
                    "choose \"" + docs[1][1] + "\"", "choose \"" + docs[2][1] + "\"", "answer \"OK\"",
                    "activate \"" + docs[1][1] + "\"", "press \"Przeglądarka\"", "press \"Zakończ\""}),
            1);
  const std::string t = transcript();
  const std::string second = folder_ + "/drugi.xml";
  const std::string missing = folder_ + "/trzeci.xml";
  // After the run and after choosing an entry alike: the decoded text.
  const std::size_t afterRun = t.find(previewLine(previewOf(std::stoi(docs[0][0]))));
  ASSERT_NE(afterRun, std::string::npos) << t;
  const std::size_t chosen = t.find(previewLine(previewOf(std::stoi(docs[1][0]))), afterRun);
  ASSERT_NE(chosen, std::string::npos) << t;
  // A file that is not there: the warning and an empty preview.
  const std::size_t failed = t.find(warned(std::string(texts::kOpenFailed) + missing + "!"), chosen);
  ASSERT_NE(failed, std::string::npos) << t;
  EXPECT_NE(t.rfind("list SZXML: options []", failed), std::string::npos) << t;
  // The entry whose file failed stays in the list and marked.
  EXPECT_EQ(value("SELECT count(*) FROM ZAZNACZONE WHERE UZYCIE = 4 AND ID = " + docs[2][0]), "1");
  // Double click and "Przeglądarka": the host's open action with the path.
  EXPECT_EQ(toolkit_->opened(), (std::vector<std::string>{second, second}));
}

TEST_F(XmlExportWindowTest, PreviewIsDecodedAndCut) {
  const Table docs = documents(1, 1);
  mark(4, docs[0][0]);
  namesByPosition({"duzy.xml"});
  std::string bytes = "<a>\nzażółć \xC5\r\n<b>\t\xFF</b>\n";
  bytes += std::string(300000, 'x');
  drivers_.exportDocument = [&](const XmlDocumentExport& r) {
    std::ofstream(r.path, std::ios::binary) << bytes;
    return true;
  };
  EXPECT_EQ(run(1, {"type \"#KATALOGXML\" \"" + folder_ + "\"", "press \"Dalej\"", "press \"Zakończ\""}), 1);
  // Lines end with CR LF, bytes that are not UTF-8 show as '?', and the
  // text ends at 200,000 characters (the CR LFs count).
  const std::string expectedLast = std::string(200000 - (3 + 2) - (8 + 2) - (9 + 2), 'x');
  EXPECT_TRUE(shown(previewLine({"<a>", "zażółć ?", "<b> ?</b>", expectedLast})))
      << transcript().substr(0, 3000);
}

TEST_F(XmlExportWindowTest, ChosenOrCancelledProfile) {
  const Table docs = documents(1, 1);
  mark(4, docs[0][0]);
  const std::string chain = value(
      "SELECT USTAWIENIA FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = 1 AND NAZWA = 'Sieć handlowa – EDI'");
  std::string number = docs[0][1];
  for (char& ch : number) ch = ch == '/' ? '_' : ch;
  struct Case {
    std::vector<std::string> choice;  // script lines on the first page
    std::string name;                 // shown afterwards
    std::string profile;              // handed to the export
    std::string file;
  };
  const Case cases[] = {
      {{"press \"#WYBIERZ_WARIANT\"", "choose \"Sieć handlowa – EDI\"", "press \"OK\""},
       "Sieć handlowa – EDI",
       chain,
       "SIEC_" + number + ".xml"},
      // The browser cancelled: no profile, global settings.
      {{"press \"#WYBIERZ_WARIANT\"", "press \"Anuluj\""}, "", "", number + ".xml"},
      // The variant cancelled after one was chosen: neither its name nor its settings stay.
      {{"press \"#WYBIERZ_WARIANT\"", "choose \"Sieć handlowa – EDI\"", "press \"OK\"",
        "press \"#ANULUJ_WARIANT\""},
       "",
       "",
       number + ".xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.size());
    requests_.clear();
    std::vector<std::string> script = c.choice;
    script.insert(script.end(),
                  {"type \"#KATALOGXML\" \"" + folder_ + "\"", "press \"Dalej\"", "press \"Zakończ\""});
    EXPECT_EQ(run(1, script), 1);
    EXPECT_TRUE(shown("text NAZWA_PROFILU_XML: text " + q(c.name))) << transcript();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].profile, c.profile);
    EXPECT_EQ(requests_[0].path, folder_ + "/" + c.file);
  }
}

TEST_F(XmlExportWindowTest, NoDefaultProfileCallNoWindow) {
  raw_->exec("DROP TABLE PROFIL_XML_DOMYSLNY");
  EXPECT_EQ(run(1, {"answer \"OK\""}), 0);
  EXPECT_TRUE(shown("message \"KRONVA: Ostrzeżenie\"")) << transcript();
  EXPECT_TRUE(shown("PROFIL_XML_DOMYSLNY")) << transcript();
  EXPECT_FALSE(shown("window ")) << transcript();
}

TEST_F(XmlExportWindowTest, FailingMarksLeaveTheMarksAsTheyWere) {
  const Table docs = documents(2, 3);
  for (const auto& d : docs) mark(202, d[0]);
  mark(202, "999999");
  const Table before = marks();
  // The database refuses the mark of the last order.
  raw_->exec("CREATE TRIGGER no_mark BEFORE INSERT ON ZAZNACZONE WHEN NEW.ID = " + docs[2][0] +
             " BEGIN SELECT RAISE(ABORT, 'znacznik odrzucony'); END");
  EXPECT_EQ(run(2, {"type \"#KATALOGXML\" \"" + folder_ + "\"", "press \"Dalej\"", "answer \"Kontynuuj\"",
                    "press \"Zakończ\""}),
            1);
  EXPECT_TRUE(shown("message \"KRONVA: Błąd krytyczny\"")) << transcript();
  EXPECT_TRUE(shown("znacznik odrzucony")) << transcript();
  EXPECT_EQ(marks(), before);
  EXPECT_EQ(requests_.size(), 3u);
  EXPECT_TRUE(shown("text TYTUL_EKSPORTU: text \"Eksport zakończony!\"")) << transcript();
}

TEST_F(XmlExportWindowTest, UnknownKindOpensNothing) {
  EXPECT_EQ(run(3, {}), 0);
  EXPECT_FALSE(shown("window ")) << transcript();
}

TEST(XmlExportFileName, OnlyOnePlainNameIsJoined) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"FV_12_2015.xml", true},
      {"O'Brien ł.xml", true},
      {"..x.xml", true},
      {"...", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a\\b", false},
      {"a\tb", false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
      {"a\x7f", false},
      {"/etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlainFileName(c.name), c.plain) << text::jsonQuoted(c.name);
}

// XMLEXPORT as the host calls it: kronva loads the module and runs the
// window on a script.
TEST_F(XmlExportWindowTest, ThroughKronvaCall) {
  const std::string kronva = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  if (!fs::exists(kronva)) GTEST_SKIP() << "kronva is not built";
  const std::string script = dir_.file("script.txt");
  std::ofstream(script) << "type \"#KATALOGXML\" \"" << folder_ << "\"\npress \"Dalej\"\nanswer \"OK\"\n"
                        << "press \"Zakończ\"\n";
  const std::string cmd = "KRONVA_INI='" + dir_.file("kronva.ini") + "' '" + kronva + "' call --db '" +
                          dir_.file("demo.db") + "' XMLEXPORT 2 --script '" + script + "' --transcript '" +
                          dir_.file("transcript.txt") + "' >'" + dir_.file("out.txt") + "' 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(dir_.file("out.txt"));
  const std::string t = readFile(dir_.file("transcript.txt"));
  EXPECT_NE(t.find("window \"Eksport danych w XML; wersja ECOD\" (XMLExport)"), std::string::npos) << t;
  EXPECT_NE(t.find(warned(texts::kBadFileName)), std::string::npos) << t;
  EXPECT_NE(t.find("text \"Eksport zakończony!\""), std::string::npos) << t;
}

}  // namespace
}  // namespace travex::xml
