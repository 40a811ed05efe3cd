// The XML import window (XMLIMPORT) on a copy of the demo database through
// the real host services and a scripted user, with the import of the
// document replaced by the test's own: partner files in every encoding and
// layout shown as the import takes them and handed over exactly as shown,
// the refusals that keep the user on the first page, the settings variant
// that "WariantyXML" may require, the contractor's variant, how the import
// ended and its log, the ways out of the window, and the window called by
// name through kronva.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_import_text.hpp"
#include "module/xml/xml_import_window.hpp"
#include "module/xml/xml_import_window_texts.hpp"
#include "module/xml/xml_profile.hpp"
#include "tests/host/db/xml_fixture.hpp"

namespace travex::xml {
namespace {

namespace fs = std::filesystem;
namespace texts = importtexts;
using host::db::testing::Table;

// A file that cannot be opened gives an empty string, so a missing transcript shows up as a failed
// search in it. Binary mode keeps CR LF as written.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Used for the script's arguments as well as for the expected transcript lines, so that quotes,
// backslashes and control characters are escaped the same way on both sides.
std::string q(std::string_view s) { return text::jsonQuoted(s); }

// The last line gets its CR LF too, as in the text the import receives.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// What the window handed to the import.
struct Imported {
  XmlDocumentKind kind;
  // A copy, because the import is handed a view that need not outlive the call.
  std::string text;
  std::string profile;
};

// Runs the window against the fixture's database with three replaced drivers. A test sets result_
// and log_, calls run() with the user's steps, then checks the toolkit's transcript, imported_ and
// cleared_. Those two add up over several runs, so a test that loops resets whichever it checks.
class XmlImportWindowTest : public host::db::testing::XmlDataTest {
 protected:
  void SetUp() override {
    // The base goes first: requireVariant() below already writes through its database connection.
    // The empty setting lets tests import without a contractor's variant unless they ask for the
    // condition.
    XmlDataTest::SetUp();
    requireVariant("");
    // The drivers capture the fixture and read result_ and log_ when the window calls them, so a
    // test can change both after SetUp.
    drivers_.importDocument = [this](XmlDocumentKind kind, std::string_view text, const XmlProfile* profile) {
      imported_.push_back(Imported{kind, std::string(text), profile ? profile->text : "<none>"});
      return result_;
    };
    drivers_.importLog = [this] { return log_; };
    drivers_.clearContractorNotFound = [this] { ++cleared_; };
  }
  void TearDown() override {
    // The host is attached as a bare pointer into services_, so it must be detached before
    // services_ is destroyed.
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
  }

  // Runs the window of the kind with the script; the script must be used up.
  int run(std::uint8_t kind, const std::vector<std::string>& script) {
    std::string lines;
    for (const std::string& line : script) lines += line + "\n";
    // A test may run the window several times. The host of the previous run is detached before its
    // services and toolkit are replaced, or the attached pointer would outlive them.
    if (hostAttached()) attachHost(nullptr);
    // A new toolkit per run also starts a new transcript, so a later check cannot be met by a line
    // from an earlier run.
    toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(lines));
    services_ = std::make_unique<host::HostServices>(*gateway_, *toolkit_);
    attachHost(services_.get());
    Session& s = session();
    // Clears what the previous run left in the session; the fields below are then set afresh.
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    // Working folders and the ini file all point into the test's own directory, away from the
    // settings of the machine.
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir_.file("");
    s.GLO_PATH_INI = dir_.file("kronva.ini");
    s.GLOBALREQUEST = 4;  // left by an earlier marking: the contractor is still chosen, not marked
    const int result = runXmlImport(kind, drivers_);
    // A failed script is reported with the transcript up to that point, which tells where the
    // window went another way than expected.
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure() << "\n" << transcript();
    // Lines left over mean that the window closed earlier than the script expected.
    EXPECT_EQ(toolkit_->remaining(), 0u) << transcript();
    // The window reports its outcome twice, as the return value and in the session, and the two
    // must agree.
    EXPECT_EQ(session().GLOBALRESPONSE, result);
    return result;
  }
  std::string transcript() const { return toolkit_->transcriptText(); }
  // Looks for a piece of text anywhere in the transcript, so it proves neither order nor a whole
  // line. Where the end of a line matters, the caller adds the newline, as CaptionsPerKind does
  // for the empty variant name.
  bool shown(const std::string& line) const { return transcript().find(line) != std::string::npos; }
  // The line the transcript holds for a warning box; the message must match in full, since its
  // closing quote is part of the search.
  static std::string warned(std::string_view message) {
    return "message \"KRONVA: Ostrzeżenie\": " + q(message);
  }
  // The preview as the page showing it lists it.
  static std::string listLine(const char* id, const std::vector<std::string>& rows) {
    // For the id LOG and the rows a and b this gives: list LOG = 0 options ["a", "b"]. The
    // brackets close the list on both sides, so a missing or an extra row fails the match.
    std::string out = std::string("list ") + id + " = 0 options [";
    for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? ", " : "") + q(rows[i]);
    return out + "]";
  }

  void requireVariant(const std::string& setting) {
    // The setting is put into the SQL literal as it stands, so it must not contain an apostrophe.
    // An UPDATE adds no row: the parameter has to exist in the demo database already.
    raw_->exec("UPDATE PARAMETRY_KONFIGURACJI SET WARTOSC = '" + setting +
               "' WHERE KLUCZ = 'WariantyXML' AND ZAKRES = 's'");
  }
  // Writes the bytes unchanged into the test's directory and returns the path for the script. An
  // existing file of that name is replaced, which lets loops reuse one name.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::vector<std::string> readAndImport(const std::string& path) {
    // The first F10 reads the file and opens the preview, the second runs the import, and by then
    // the button is called "Zakończ". Each of these steps must succeed, as a warning in between
    // would need an answer of its own.
    return {"type \"#NAZWAXML\" " + q(path), "key F10", "key F10", "press \"Zakończ\""};
  }

  // A contractor of company 1 with an assigned variant: id, name, the
  // variant's name and settings.
  std::vector<std::string> contractorWithVariant() {
    // Ordered by id and limited to one row, so repeated calls pick the same contractor. The tests
    // use the columns by position: 0 the id, 1 the contractor's name, 2 the variant's name, 3 its
    // settings.
    const Table t = rows(
        "SELECT k.ID_KONTRAHENTA, k.NAZWA, p.NAZWA, p.USTAWIENIA FROM KONTRAHENT_PROFIL_XML x JOIN "
        "KONTRAHENT "
        "k ON k.ID_KONTRAHENTA = x.ID_KONTRAHENTA JOIN MAG_PROFILE_USTAWIEN p ON p.ID_PROFILU = x.ID_PROFILU "
        "WHERE k.ID_FIRMY = 1 ORDER BY 1 LIMIT 1");
    EXPECT_EQ(t.size(), 1u) << "no contractor with a variant in the demo";
    // The expectation above does not stop the test, so four empty strings are returned to keep the
    // callers' indexes within bounds.
    return t.empty() ? std::vector<std::string>(4) : t[0];
  }
  std::string contractorWithoutVariant() {
    // The lowest id without an assignment. In SQL a NULL in the inner list would make NOT IN match
    // nobody, so this counts on the assignments having their contractor filled in.
    return value(
        "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1 AND ID_KONTRAHENTA NOT IN (SELECT "
        "ID_KONTRAHENTA FROM KONTRAHENT_PROFIL_XML)");
  }
  static std::vector<std::string> chooseContractor(const std::string& id) {
    // Opens the contractors' browser, picks the row and confirms. For a contractor without a
    // variant a warning follows, which the caller has to answer with another script line.
    return {"press \"#WYBIERZ_KONTRAHENTA\"", "choose " + q(id), "press \"OK\""};
  }

  XmlImportDrivers drivers_;
  std::vector<Imported> imported_;
  // What the replaced import reports back; a plain success unless a test sets something else.
  XmlImportResult result_{XmlImportEnd::Processed, {}};
  std::string log_;
  // How many times the window asked for the contractor-not-found flag to be cleared.
  int cleared_ = 0;
  // Declared before services_, which is built on it: members are destroyed in reverse order, so
  // the services go first.
  std::unique_ptr<host::ScriptedToolkit> toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

TEST_F(XmlImportWindowTest, CaptionsPerKind) {
  struct Case {
    std::uint8_t kind;
    std::string header;
    std::string fileCaption;
  };
  const Case cases[] = {
      {1, "Import faktury w formacie XML", "Nazwa pliku z fakturą XML"},
      {2, "Import zamówienia w formacie XML", "Nazwa pliku z zamówieniem XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    cleared_ = 0;
    // Cancelling on the first page returns 0, hands nothing to the import and still clears the
    // flag, as the last two checks of the loop show.
    EXPECT_EQ(run(c.kind, {"press \"Anuluj\""}), 0);
    EXPECT_TRUE(shown("window \"Import danych w XML\" (XMLImport)")) << transcript();
    EXPECT_TRUE(shown("text NAGLOWEK " + q(c.header))) << transcript();
    EXPECT_TRUE(shown("group GRUPA_PLIK " + q(c.fileCaption))) << transcript();
    EXPECT_TRUE(shown("text INFORMACJA1 " + q(texts::kInfo1))) << transcript();
    EXPECT_TRUE(shown("text INFORMACJA2 " + q(texts::kInfo2))) << transcript();
    EXPECT_TRUE(shown("group GRUPA_WARIANT " + q(texts::kProfileGroup))) << transcript();
    // The newline is part of the search: the line must end after the name, which means that no
    // variant is shown yet.
    EXPECT_TRUE(shown("text NAZWA_PROFILU_XML\n")) << transcript();
    // The button that opens the file is not there until a file has been read; the next test sees
    // it being shown.
    EXPECT_FALSE(shown("button PODGLAD_XML")) << transcript();
    EXPECT_TRUE(imported_.empty());
    EXPECT_EQ(cleared_, 1);
  }
}

TEST_F(XmlImportWindowTest, FilesAreShownAndImportedAsRead) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::string bytes;
    std::vector<std::string> shown;  // the preview's rows; the import gets them joined with CR LF
  };
  // The Polish quotation marks in the windows-1250 case exist in that code page but not in
  // ISO-8859-2, so mixing up the two would garble the name. Kind 2 asks for the renaming of
  // OrdersNumber and OrdersDate and kind 1 does not, hence the same element once changed and once
  // kept.
  const Case cases[] = {
      {"UTF-8 with a byte-order mark",
       1,
       "\xEF\xBB\xBF" + decl +
           "\r\n<Document-Invoice><Invoice-Header><InvoiceNumber>FV/1/Łódź</InvoiceNumber>"
           "</Invoice-Header></Document-Invoice>\r\n",
       {decl, "<Document-Invoice>", "<Invoice-Header>",
        "<InvoiceNumber>FV/1/Łódź</InvoiceNumber></Invoice-Header></Document-Invoice>"}},
      {"windows-1250",
       1,
       "<?xml version='1.0' encoding='windows-1250'?>\n<Document-Invoice><Buyer><Name>" +
           text::toCp1250("Hurtownia „Zażółć” sp. z o.o.") + "</Name></Buyer></Document-Invoice>",
       {"<?xml version='1.0' encoding='windows-1250'?>", "<Document-Invoice>", "<Buyer>",
        "<Name>Hurtownia „Zażółć” sp. z o.o.</Name></Buyer></Document-Invoice>"}},
      {"indented with tabs and blanks",
       2,
       "<Document-Order>\n\t<Order-Header>\n\t\t<OrderNumber>Z/7</OrderNumber>\n\t</Order-Header>\n"
       "    <Order-Lines/>\n</Document-Order>\n",
       {"<Document-Order>", "<Order-Header>", "<OrderNumber>Z/7</OrderNumber></Order-Header>",
        "<Order-Lines/></Document-Order>"}},
      {"an order with OrdersNumber and OrdersDate",
       2,
       "<Document-Order><Order-Header><OrdersNumber>Z'9</OrdersNumber><OrdersDate>2015-03-15</OrdersDate>"
       "</Order-Header></Document-Order>",
       {"<Document-Order>", "<Order-Header>", "<OrderNumber>Z'9</OrderNumber>",
        "<OrderDate>2015-03-15</OrderDate></Order-Header></Document-Order>"}},
      {"an invoice keeps OrdersNumber",
       1,
       "<Document-Invoice><Invoice-Header><OrdersNumber>Z'9</OrdersNumber></Invoice-Header></"
       "Document-Invoice>",
       {"<Document-Invoice>", "<Invoice-Header>",
        "<OrdersNumber>Z'9</OrdersNumber></Invoice-Header></Document-Invoice>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imported_.clear();
    const std::string path = file("partner.xml", c.bytes);
    // The script never chooses a contractor, so each file is imported without a variant.
    EXPECT_EQ(run(c.kind, readAndImport(path)), 1);
    EXPECT_TRUE(shown(listLine("SZQUEUEXML", c.shown))) << transcript();
    EXPECT_TRUE(shown("show button PODGLAD_XML")) << transcript();
    EXPECT_TRUE(shown("focus button DALEJ")) << transcript();
    ASSERT_EQ(imported_.size(), 1u);
    EXPECT_EQ(imported_[0].kind, c.kind == 1 ? XmlDocumentKind::Invoice : XmlDocumentKind::Order);
    // The rows of the preview joined with CR LF must equal the imported text to the last
    // character, the final line end included.
    EXPECT_EQ(imported_[0].text, joined(c.shown));
    EXPECT_EQ(imported_[0].profile, "");
    EXPECT_TRUE(shown("text TYTUL_IMPORTU: text \"Import zakończony!\"")) << transcript();
  }
}

// The preview cannot show a tab inside a line as it is; the import still
// gets the text as read.
TEST_F(XmlImportWindowTest, ImportTakesTheTextNotItsRows) {
  const std::string path = file("tab.xml", "<a>\n<b>x\ty</b></a>\n");
  EXPECT_EQ(run(1, readAndImport(path)), 1);
  EXPECT_TRUE(shown(listLine("SZQUEUEXML", {"<a>", "<b>x y</b></a>"}))) << transcript();
  ASSERT_EQ(imported_.size(), 1u);
  EXPECT_EQ(imported_[0].text, "<a>\r\n<b>x\ty</b></a>\r\n");
}

TEST_F(XmlImportWindowTest, RefusedFilesKeepTheFirstPage) {
  // A folder with an .xml name: it exists, yet it must be refused with the same message as a
  // missing file.
  fs::create_directories(dir_.file("katalog.xml"));
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::string path;
    std::string warning;  // empty: the path's open failure
  };
  // 0xBF cannot stand alone in UTF-8, and below 0x81 has no character in windows-1250, so both
  // files open but cannot be decoded.
  const std::string badUtf8 = file("zly.xml", "<Document-Invoice><Name>za\xBF</Name></Document-Invoice>");
  const std::string bad1250 =
      file("zly1250.xml", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\x81</a>");
  // An open failure names the path and is worded alike for both kinds, while a decoding failure
  // has one text for invoices and another for orders.
  const Case cases[] = {
      {"no such file", 1, dir_.file("brak.xml"), ""},
      {"a folder", 2, dir_.file("katalog.xml"), ""},
      {"invalid UTF-8 in an invoice", 1, badUtf8, std::string(kInvoiceLoadWarning)},
      {"a byte windows-1250 lacks in an order", 2, bad1250, std::string(kOrderLoadWarning)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After the warning the script still finds "Anuluj" and leaves with 0, so the window stays
    // usable on its first page.
    EXPECT_EQ(run(c.kind, {"type \"#NAZWAXML\" " + q(c.path), "press \"Dalej\"", "answer \"OK\"",
                           "press \"Anuluj\""}),
              0);
    // The open message contains the path, so it is built per case instead of being kept in the
    // table.
    const std::string warning = c.warning.empty() ? cannotOpenFileMessage(c.path) : c.warning;
    EXPECT_TRUE(shown(warned(warning))) << transcript();
    EXPECT_FALSE(shown("page 2")) << transcript();
    EXPECT_TRUE(imported_.empty());
  }
  // No name at all: nothing to open.
  EXPECT_EQ(run(1, {"press \"Dalej\"", "answer \"OK\"", "press \"Anuluj\""}), 0);
  EXPECT_TRUE(shown(warned("Błąd otwarcia pliku !"))) << transcript();
}

// 2 MB counts characters of the trimmed lines joined with CR LF: a file of
// almost 4 MB of two-byte letters fits exactly; one character more and
// nothing is read or imported.
TEST_F(XmlImportWindowTest, TwoMegabytesOfCharacters) {
  std::string body;
  // 3 characters of opening tag, 91 letters and 4 of closing tag make 98. The blanks and the tab
  // around them are there to be trimmed and must not count.
  const std::string line = "   <a>" + [] {
    std::string s;
    for (int i = 0; i < 91; ++i) s += "ż";
    return s;
  }() + "</a>\t\n";  // 98 characters once trimmed, 100 with CR LF
  for (int i = 0; i < 20971; ++i) body += line;
  // 20,971 lines of 100 characters are 2,097,100, and the last 52 bring the sum to 2,097,152,
  // which is 2 x 1024 x 1024. This last line has no line end in the file, but the CR LF it
  // receives is counted.
  const std::string fits = body + "<b>" + std::string(43, 'x') + "</b>";    // 50 + 2 characters
  const std::string over = body + "<b>" + std::string(44, 'x') + "</b>\n";  // 51 + 2
  // Makes sure that the file is far larger in bytes than the limit is in characters, so a check of
  // the file's size would fail the test.
  ASSERT_GT(fits.size(), 3'900'000u);

  const std::string fitsPath = file("pelny.xml", fits);
  EXPECT_EQ(run(1, readAndImport(fitsPath)), 1);
  ASSERT_EQ(imported_.size(), 1u);
  // Equal, not merely below: nothing was cut off to make the text fit.
  EXPECT_EQ(text::length(imported_[0].text), kXmlImportTextChars);

  imported_.clear();
  const std::string overPath = file("za_duzy.xml", over);
  EXPECT_EQ(
      run(1, {"type \"#NAZWAXML\" " + q(overPath), "press \"Dalej\"", "answer \"OK\"", "press \"Anuluj\""}),
      0);
  EXPECT_TRUE(shown(
      warned("Plik " + overPath + " jest zbyt duży! Maksymalny rozmiar pliku nie może przekroczyć 2 MB.")))
      << transcript().substr(0, 2000);
  EXPECT_FALSE(shown("page 2"));
  EXPECT_TRUE(imported_.empty());
}

TEST_F(XmlImportWindowTest, WariantyXmlBlokujRequiresAContractorsVariant) {
  const std::string path = file("f.xml", "<Document-Invoice/>");
  const std::vector<std::string> chosen = contractorWithVariant();
  struct Case {
    std::string setting;
    bool required;
  };
  // The setting counts when it contains the word "blokuj" in any case and at any place; "blok" is
  // too short to match, and other values leave the variant optional.
  const Case cases[] = {
      {"Blokuj import bez wariantu", true},
      {"BLOKUJ", true},
      {"zawsze blokuj", true},
      {"", false},
      {"Tak", false},
      {"blok", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    imported_.clear();
    requireVariant(c.setting);
    if (c.required) {
      // Neither page 1 nor a file that is not there gets past the warning.
      EXPECT_EQ(run(1, {"type \"#NAZWAXML\" " + q(dir_.file("brak.xml")), "key F10", "answer \"OK\"",
                        "press \"Anuluj\""}),
                0);
      EXPECT_TRUE(shown(warned(texts::kVariantRequired))) << transcript();
      // The focus moves to the button that puts the matter right, the choice of a contractor.
      EXPECT_TRUE(shown("focus button WYBIERZ_KONTRAHENTA")) << transcript();
      EXPECT_FALSE(shown("Błąd otwarcia pliku")) << transcript();
      EXPECT_FALSE(shown("page 2")) << transcript();
    }
    // With the contractor's variant, or without the condition: read and imported.
    std::vector<std::string> script;
    // The contractor is chosen before the file is named and read, because the condition is checked
    // on leaving the first page.
    if (c.required) script = chooseContractor(chosen[0]);
    for (const std::string& l : readAndImport(path)) script.push_back(l);
    EXPECT_EQ(run(1, script), 1);
    EXPECT_FALSE(shown(warned(texts::kVariantRequired))) << transcript();
    ASSERT_EQ(imported_.size(), 1u);
    // The import gets the text of the variant's settings, not its name or id. Where no variant is
    // required none is chosen here, and the profile stays empty.
    EXPECT_EQ(imported_[0].profile, c.required ? chosen[3] : "");
  }
}

TEST_F(XmlImportWindowTest, ContractorsVariant) {
  const std::vector<std::string> with = contractorWithVariant();
  const std::string without = contractorWithoutVariant();
  // Stops here if every contractor of the demo has a variant, since the cases below would have
  // nobody to choose.
  ASSERT_FALSE(without.empty());
  // The window shows the contractor and the variant together, divided by a slash.
  const std::string named = with[1] + " / " + with[2];
  struct Case {
    const char* name;
    std::vector<std::string> choice;  // script lines on the first page
    std::string shownName;            // the last name shown
    std::string profile;              // handed to the import
    bool warnedNoVariant;
  };
  // Two choices in one run. The closing "OK" answers the warning that the second contractor brings
  // for having no variant.
  std::vector<std::string> withThenWithout = chooseContractor(with[0]);
  for (const std::string& l : chooseContractor(without)) withThenWithout.push_back(l);
  withThenWithout.push_back("answer \"OK\"");
  std::vector<std::string> withThenCancel = chooseContractor(with[0]);
  withThenCancel.push_back("press \"#ANULUJ_WARIANT\"");
  std::vector<std::string> withThenBrowserCancelled = chooseContractor(with[0]);
  // Opens the browser a second time and leaves it without choosing, which must not disturb the
  // first choice.
  withThenBrowserCancelled.insert(withThenBrowserCancelled.end(),
                                  {"press \"#WYBIERZ_KONTRAHENTA\"", "press \"Anuluj\""});
  std::vector<std::string> withoutOnly = chooseContractor(without);
  withoutOnly.push_back("answer \"OK\"");
  const Case cases[] = {
      {"a contractor with a variant", chooseContractor(with[0]), named, with[3], false},
      {"a contractor without one", withoutOnly, "", "", true},
      // The first contractor's variant must not stay in force for the second.
      {"with, then without", withThenWithout, "", "", true},
      {"the variant cancelled", withThenCancel, "", "", false},
      {"the browser cancelled keeps the choice", withThenBrowserCancelled, named, with[3], false},
  };
  const std::string path = file("f.xml", "<Document-Order/>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imported_.clear();
    std::vector<std::string> script = c.choice;
    for (const std::string& l : readAndImport(path)) script.push_back(l);
    EXPECT_EQ(run(2, script), 1);
    const std::string t = transcript();
    // Compared both ways: the warning must appear for a contractor without a variant and must be
    // absent in the other cases.
    EXPECT_EQ(shown(warned(kNoContractorProfile)), c.warnedNoVariant) << t;
    EXPECT_TRUE(shown("window \"Kontrahenci\" (KONTRAHENT_BRW)")) << t;
    // An earlier marking left its request in the session, as run() sets it up; the browser must
    // not take it as its own.
    EXPECT_FALSE(shown("Zaznacz")) << "the browser must choose, not mark\n" << t;
    // The name shown last (an empty one is not repeated when it stays empty).
    const std::size_t last = t.rfind("text NAZWA_PROFILU_XML");
    ASSERT_NE(last, std::string::npos) << t;
    // Takes the rest of that line. Should the transcript end without a newline, the count becomes
    // huge and substr stops at the end of the text.
    const std::string line = t.substr(last, t.find('\n', last) - last);
    // A bare line passes only when no name is expected: the caption was empty from the start and
    // did not change. In the other cases the last change must show exactly the expected name, or
    // an empty one after a variant was dropped.
    if (!c.shownName.empty() || line != "text NAZWA_PROFILU_XML") {
      EXPECT_EQ(line, "text NAZWA_PROFILU_XML: text " + q(c.shownName)) << t;
    }
    ASSERT_EQ(imported_.size(), 1u);
    EXPECT_EQ(imported_[0].profile, c.profile);
  }
}

TEST_F(XmlImportWindowTest, HowTheImportEndedAndItsLog) {
  std::string longLog;
  // 2,500 letters of two bytes each: a cut at 1,999 bytes would fall inside a letter, a cut at
  // 1,999 characters does not.
  for (int i = 0; i < 2500; ++i) longLog += "ł";
  const std::string ilnLog =
      "Brak w bazie kontrahenta o podanym w pliku numerze ILN \r\n i dokument nie zostanie wstawiony \r\n";
  // Gives three rows. The first two line ends close the article and the description, the third
  // closes an empty row, and no fourth row follows it. Blanks at either end of a row are kept.
  const std::string articleLog = " Artykul: 5901234123457;\r\n opis: \r\n\r\n";
  struct Case {
    XmlImportEnd end;
    std::string log;
    std::string endText;
    std::vector<std::string> logRows;  // empty: the log stays hidden
  };
  // The closing text depends on the end, not on the log: an unknown contractor still counts as
  // finished, while Refused and Failed both read as broken off by an error.
  const Case cases[] = {
      {XmlImportEnd::Processed, "", "Import zakończony!", {}},
      {XmlImportEnd::Processed,
       articleLog,
       "Import zakończony!",
       {" Artykul: 5901234123457;", " opis: ", ""}},
      {XmlImportEnd::ContractorNotFound,
       ilnLog,
       "Import zakończony!",
       {"Brak w bazie kontrahenta o podanym w pliku numerze ILN ", " i dokument nie zostanie wstawiony "}},
      {XmlImportEnd::Refused, "", "Import przerwany błędem!", {}},
      // The log box holds 1,999 characters, cut between letters.
      {XmlImportEnd::Failed, longLog, "Import przerwany błędem!", {text::left(longLog, 1999)}},
  };
  const std::string path = file("f.xml", "<Document-Invoice/>");
  for (const Case& c : cases) {
    // Several cases share the same closing text, so the length of the log tells them apart.
    SCOPED_TRACE(c.endText + " " + std::to_string(c.log.size()));
    result_ = XmlImportResult{c.end, {}};
    log_ = c.log;
    cleared_ = 0;
    EXPECT_EQ(run(1, readAndImport(path)), 1);
    const std::string t = transcript();
    const std::size_t shownAnimation = t.find("show image ANIMACJA");
    ASSERT_NE(shownAnimation, std::string::npos) << t;
    // Searched from where the animation was shown: hiding it earlier would not count.
    EXPECT_NE(t.find("hide image ANIMACJA", shownAnimation), std::string::npos) << t;
    EXPECT_TRUE(shown("text TYTUL_IMPORTU: text " + q(c.endText))) << t;
    EXPECT_TRUE(shown("button DALEJ: text \"Zakończ\"")) << t;
    EXPECT_EQ(shown("show text TYTUL_LOGU " + q(texts::kLogTitle)), !c.logRows.empty()) << t;
    // Begins with "show", as the list is hidden until there is something in the log.
    std::string logShown = "show list LOG = 0 options [";
    for (std::size_t i = 0; i < c.logRows.size(); ++i) logShown += (i ? ", " : "") + q(c.logRows[i]);
    EXPECT_EQ(shown(logShown + "]"), !c.logRows.empty()) << t;
    if (c.logRows.empty()) {
      // With an empty log the list must not turn up in any form, neither shown nor filled.
      EXPECT_FALSE(shown("list LOG")) << t;
    }
    EXPECT_EQ(imported_.size(), 1u);
    imported_.clear();
    EXPECT_EQ(cleared_, 1);  // "Zakończ"
  }
}

TEST_F(XmlImportWindowTest, WaysOut) {
  const std::string path = file("f.xml", "<Document-Invoice/>");
  struct Case {
    const char* name;
    std::vector<std::string> script;
    // Tells whether an import ran, not how the window was closed: 0 before it, and 1 after it even
    // by way of "Anuluj" or the close box.
    int result;
    std::size_t imports;
  };
  const std::string type = "type \"#NAZWAXML\" " + q(path);
  // The first "Dalej" reads the file and the second imports it. Esc on the first page has the same
  // effect as "Anuluj".
  const Case cases[] = {
      {"Anuluj on the first page", {"key Esc"}, 0, 0},
      {"Anuluj on the preview", {type, "press \"Dalej\"", "press \"Anuluj\""}, 0, 0},
      {"Anuluj after the import", {type, "press \"Dalej\"", "press \"Dalej\"", "press \"Anuluj\""}, 1, 1},
      {"the close box after the import", {type, "press \"Dalej\"", "press \"Dalej\"", "close"}, 1, 1},
      {"Zakończ", {type, "press \"Dalej\"", "press \"Dalej\"", "press \"Zakończ\""}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imported_.clear();
    cleared_ = 0;
    EXPECT_EQ(run(1, c.script), c.result);
    EXPECT_EQ(imported_.size(), c.imports);
    // Every way out clears the contractor-not-found flag.
    EXPECT_EQ(cleared_, 1);
  }
}

TEST_F(XmlImportWindowTest, FileDialogAndTheFileItself) {
  // The blank inside the name has to survive, while those that the script puts around the path are
  // trimmed off.
  const std::string path = file("z dialogu.xml", "<Document-Invoice/>");
  EXPECT_EQ(
      run(1, {"press \"...\"", "cancel", "press \"...\"", "file \"  " + path + "  \"", "press \"Dalej\"",
              "press \"Podgląd XML\"", "press \"Dalej\"", "press \"Podgląd XML\"", "press \"Zakończ\""}),
      1);
  EXPECT_TRUE(shown("file dialog open \"Odczyt\" filter \"plik tekstowy (*.xml)|*.xml\" name \"\""))
      << transcript();
  EXPECT_TRUE(shown("entry NAZWAXML: value " + q(path))) << transcript();
  // The file as it is, with the desktop's program for it.
  EXPECT_EQ(toolkit_->opened(), (std::vector<std::string>{path, path}));
  ASSERT_EQ(imported_.size(), 1u);
  // The file itself has no line end; the import gets the normalised text with CR LF.
  EXPECT_EQ(imported_[0].text, "<Document-Invoice/>\r\n");
}

// The window with the module's own import on the demo database: a
// supplier's invoice becomes a purchase invoice and the log names the line
// whose article is unknown; the same file again creates nothing; an order
// of an unknown buyer shows the ILN message.
TEST_F(XmlImportWindowTest, TheRealImportFromFileToDocumentAndLog) {
  // From here on the replaced drivers are out of use: imported_ and cleared_ stay as they are, and
  // the checks look at the database instead.
  drivers_ = defaultXmlImportDrivers();
  const std::string supplier = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1");
  // Gives the contractor the number that the invoice names as the seller's, so that the import can
  // find it.
  raw_->exec("UPDATE KONTRAHENT SET ILN = '5907770001117' WHERE ID_KONTRAHENTA = " + supplier);
  // Any article of warehouse 1 with a code will do; articles with a missing or blank code are
  // passed over, since the line is matched by EAN.
  const std::string ean =
      value("SELECT min(EAN) FROM ARTYKUL WHERE ID_MAGAZYNU = 1 AND ifnull(trim(EAN), '') <> ''");
  ASSERT_FALSE(ean.empty());
  const std::string unknown = "5900000009999";
  // The demo must not know this code, or the second line of the invoice would be accepted.
  ASSERT_EQ(value("SELECT count(*) FROM ARTYKUL WHERE EAN = '" + unknown + "'"), "0");
  // Builds one invoice line, indented as a partner's file would be. The amounts fit together: 3 x
  // 0.125 is 0.375, rounded to 0.38 net, and 23% of that is 0.0874, rounded to 0.09 tax.
  auto line = [](const std::string& e, const std::string& description, const std::string& net,
                 const std::string& tax) {
    return "    <Line>\n      <Line-Item>\n        <EAN>" + e + "</EAN>\n        <ItemDescription>" +
           description +
           "</ItemDescription>\n        <InvoiceQuantity>3</InvoiceQuantity>\n"
           "        <InvoiceUnitNetPrice>0.125</InvoiceUnitNetPrice>\n        <TaxRate>23</TaxRate>\n"
           "        <TaxAmount>" +
           tax + "</TaxAmount>\n        <NetAmount>" + net +
           "</NetAmount>\n      </Line-Item>\n    </Line>\n";
  };
  // The invoice number carries an apostrophe, slashes and Polish letters, which must come through
  // decoding and the database unchanged.
  const std::string invoice =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document-Invoice>\n  <Invoice-Header>\n"
      "    <InvoiceNumber>FV/7'A/Łódź</InvoiceNumber>\n    <InvoiceDate>2015-03-15</InvoiceDate>\n"
      "    <SalesDate>2015-03-15</SalesDate>\n    <InvoicePaymentDueDate>2015-04-14</InvoicePaymentDueDate>\n"
      "  </Invoice-Header>\n  <Invoice-Parties>\n    <Seller>\n      <ILN>5907770001117</ILN>\n"
      "    </Seller>\n  </Invoice-Parties>\n  <Invoice-Lines>\n" +
      line(ean, "Gwóźdź 'M8'", "0.38", "0.09") + line(unknown, "Nieznany", "0.38", "0.09") +
      "  </Invoice-Lines>\n</Document-Invoice>\n";
  const std::string path = file("faktura.xml", invoice);
  // Counted before the first run, so the check after the second run can tell that the two together
  // added one document.
  const std::string before = value("SELECT count(*) FROM DOKUMENT_HANDLOWY");

  EXPECT_EQ(run(1, readAndImport(path)), 1);
  std::string t = transcript();
  EXPECT_TRUE(shown("text TYTUL_IMPORTU: text \"Import zakończony!\"")) << t;
  EXPECT_TRUE(shown("show text TYTUL_LOGU " + q(texts::kLogTitle))) << t;
  EXPECT_TRUE(shown(q(" Artykul: " + unknown + ";"))) << t;
  EXPECT_TRUE(
      shown(q(" opis: Nie znaleziono artykułu (EAN '" + unknown + "') - pozycja nie została wstawiona")))
      << t;
  // The apostrophe of the number is doubled here, as an SQL literal requires. The inner query
  // counts the lines stored for the document.
  const Table made = rows(
      "SELECT ID_KONTRAHENTA, RODZAJ, NUMER, DATA_WYSTAWIENIA, WARTOSC_NETTO, WARTOSC_BRUTTO, "
      "(SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO p WHERE p.ID_DOKUMENTU_HANDLOWEGO = "
      "d.ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY d WHERE NUMER = 'FV/7''A/Łódź'");
  ASSERT_EQ(made.size(), 1u) << t;
  EXPECT_EQ(made[0][0], supplier);
  EXPECT_EQ(made[0][1], "Z");
  EXPECT_EQ(made[0][3], "78239");
  // Only the known article counts: 0.38 net, and 0.38 + 0.09 = 0.47 gross. With the unknown line
  // included the net would be 0.76.
  EXPECT_EQ(host::db::testing::units(made[0][4], 2), 38);
  EXPECT_EQ(host::db::testing::units(made[0][5], 2), 47);
  EXPECT_EQ(made[0][6], "1");

  // Again: the duplicate in the log, nothing created.
  EXPECT_EQ(run(1, readAndImport(path)), 1);
  t = transcript();
  EXPECT_TRUE(shown("text TYTUL_IMPORTU: text \"Import zakończony!\"")) << t;
  EXPECT_TRUE(shown("jest już w bazie")) << t;
  // One more than before the first run: the second run ended normally, but it added nothing.
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_HANDLOWY"), std::to_string(std::stoll(before) + 1));

  // An order whose buyer no contractor is: the ILN message, no order.
  const std::string orders = value("SELECT count(*) FROM ZAMOWIENIE");
  // The article is the known one, so the unknown buyer is what keeps this order from being stored.
  const std::string order = file(
      "zamowienie.xml",
      "<Document-Order><Order-Header><OrdersNumber>Z/1</OrdersNumber><OrdersDate>2015-03-15</OrdersDate>"
      "</Order-Header><Order-Parties><Buyer><ILN>5900000000099</ILN></Buyer></Order-Parties><Order-Lines>"
      "<Line><Line-Item><EAN>" +
          ean +
          "</EAN><OrderedQuantity>1</OrderedQuantity></Line-Item></Line></Order-Lines></Document-Order>");
  EXPECT_EQ(run(2, readAndImport(order)), 1);
  t = transcript();
  EXPECT_TRUE(shown("text TYTUL_IMPORTU: text \"Import zakończony!\"")) << t;
  EXPECT_TRUE(shown(q("Brak w bazie kontrahenta o podanym w pliku numerze ILN "))) << t;
  // The window reports the import as finished although no order was added; the log alone tells the
  // user.
  EXPECT_EQ(value("SELECT count(*) FROM ZAMOWIENIE"), orders);
}

TEST_F(XmlImportWindowTest, UnknownKindOpensNothing) {
  // The script is empty and run() demands no leftover lines, so the call must return by itself
  // without waiting for the user.
  EXPECT_EQ(run(3, {}), 0);
  EXPECT_FALSE(shown("window ")) << transcript();
  EXPECT_TRUE(imported_.empty());
}

// XMLIMPORT as the host calls it: kronva loads the module and runs the
// window on a script (the file read and shown, then cancelled).
TEST_F(XmlImportWindowTest, ThroughKronvaCall) {
  const std::string kronva = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  // The program is a separate build target, so its absence skips the test instead of failing it.
  if (!fs::exists(kronva)) GTEST_SKIP() << "kronva is not built";
  const std::string path =
      file("zamowienie.xml", "<Document-Order><OrdersNumber>Z/1</OrdersNumber></Document-Order>");
  const std::string script = dir_.file("script.txt");
  // Written and closed within the statement, before the other process opens it. The path is quoted
  // by hand, so it must not contain quotes or backslashes.
  std::ofstream(script) << "type \"#NAZWAXML\" \"" << path << "\"\npress \"Dalej\"\npress \"Anuluj\"\n";
  // The other process reads the same database file, so the setting has to be stored there; here it
  // is cleared for every scope.
  raw_->exec("UPDATE PARAMETRY_KONFIGURACJI SET WARTOSC = '' WHERE KLUCZ = 'WariantyXML'");
  // Single quotes protect blanks in the paths from the shell, so none of the paths may hold an
  // apostrophe. Both output streams go to one file, which is printed if the call fails.
  const std::string cmd = "KRONVA_INI='" + dir_.file("kronva.ini") + "' '" + kronva + "' call --db '" +
                          dir_.file("demo.db") + "' XMLIMPORT 2 --script '" + script + "' --transcript '" +
                          dir_.file("transcript.txt") + "' >'" + dir_.file("out.txt") + "' 2>&1";
  // On POSIX this is a wait status, not the exit code: WIFEXITED must hold before WEXITSTATUS
  // means anything.
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // Cancelling the window is a normal end, so the program still exits with 0.
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(dir_.file("out.txt"));
  const std::string t = readFile(dir_.file("transcript.txt"));
  EXPECT_NE(t.find("window \"Import danych w XML\" (XMLImport)"), std::string::npos) << t;
  // The renamed element shows that the kind 2 of the command line reached the window as an order.
  EXPECT_NE(
      t.find(listLine("SZQUEUEXML", {"<Document-Order>", "<OrderNumber>Z/1</OrderNumber></Document-Order>"})),
      std::string::npos)
      << t;
}

}  // namespace
}  // namespace travex::xml
