// The field chooser: the grouping reorder, the chosen entries as the
// module-wide list holds them (pseudo-fields turned into function calls),
// the XML file name rule, and the window WYBIERZPOLA on a real host
// database with a scripted user (opening empty, the fields of each kind,
// the move buttons, the save dialog, confirming, cancelling, reopening);
// then WYBIERZPOLA and POBIERZPOLEARTYKUTRANSFER as the host calls them
// through kronva.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/fieldchooser/field_chooser_window.hpp"
#include "module/fieldchooser/field_list.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "tests/host/db/db_fixture.hpp"

namespace travex::fieldchooser {
namespace {

namespace fs = std::filesystem;
namespace texts = choosertexts;
using host::db::testing::TempDir;

// Checks the field chooser from its plain functions up to the command-line host. The first tests
// feed tables of cases straight into the reorder, the entry conversion and the file name rule; the
// window tests play a script of user actions against a fresh database and then look at the
// transcript and at the module-wide list and file name; the last ones start kronva as a child
// process and judge it by its exit code and output files. Confirming a window sends its entries
// through the conversion and the reorder, so the window results rest on the rules pinned in the
// earlier tests. The list and the file name outlive a window, which is why the fixture clears them
// around each test.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Scripts and transcripts write their strings quoted and escaped this way; a list row's tab, for
// one, has to be escaped before it can be found.
std::string q(std::string_view s) { return text::jsonQuoted(s); }

// An entry named by its column alone: table and expression follow from it.
ChosenField f(std::string column, std::string table = "Artykuł", std::string expression = {}) {
  // Built before column is moved from below: f("A") gives column A, table Artykuł and expression
  // x.A.
  if (expression.empty()) expression = "x." + column;
  return ChosenField{
      .column = std::move(column), .table = std::move(table), .expression = std::move(expression)};
}

// Leaves out table and expression, so that an expected order can be written as a plain list of
// names.
std::vector<std::string> columns(const std::vector<ChosenField>& fields) {
  std::vector<std::string> out;
  for (const ChosenField& c : fields) out.push_back(c.column);
  return out;
}

// Each pass brings its entries to the front, so the last pass ends up first. In running order they
// are: category table, NAZWA_KATEGORII, warehouse table, SYMBOL, NAZWA_MAGAZYNU, GR.NAZWA,
// KLAS.NAZWA; the last case shows them reversed. The table passes move every match in its order,
// the others only the first match, and letter case does not count.
TEST(GroupingReorder, PassesMoveTheirEntriesToTheFront) {
  const std::string cat = "Kategoria asortymentowa";
  const std::string mag = "Magazyn";
  struct Case {
    const char* what;
    std::vector<ChosenField> in;
    std::vector<std::string> out;
  };
  // The case with an entry of two passes, step by step: the category pass leaves K1,
  // NAZWA_KATEGORII, M1, SYMBOL, A; the next puts NAZWA_KATEGORII before K1; the warehouse pass
  // brings M1, SYMBOL to the front; the SYMBOL pass then puts SYMBOL before M1.
  const Case cases[] = {
      {"nothing to group", {f("A"), f("B")}, {"A", "B"}},
      {"every category entry, in its order",
       {f("A"), f("K1", cat), f("B"), f("K2", "KATEGORIA ASORTYMENTOWA")},
       {"K1", "K2", "A", "B"}},
      {"the first NAZWA_KATEGORII only",
       {f("A"), f("nazwa_kategorii", "Artykuł", "x.first"), f("NAZWA_KATEGORII", "Artykuł", "x.second")},
       {"nazwa_kategorii", "A", "NAZWA_KATEGORII"}},
      {"every warehouse entry, in its order",
       {f("A"), f("M1", mag), f("B"), f("M2", "magazyn")},
       {"M1", "M2", "A", "B"}},
      {"the first SYMBOL, then the first NAZWA_MAGAZYNU before it",
       {f("A"), f("SYMBOL"), f("NAZWA_MAGAZYNU"), f("Symbol"), f("nazwa_magazynu")},
       {"NAZWA_MAGAZYNU", "SYMBOL", "A", "Symbol", "nazwa_magazynu"}},
      {"the first GR.NAZWA and KLAS.NAZWA by expression",
       {f("A"), f("NAZWA", "Klasyfikacja i Grupa", "gr.nazwa"),
        f("NAZWA", "Klasyfikacja i Grupa", "KLAS.NAZWA"), f("N2", "Klasyfikacja i Grupa", "GR.NAZWA")},
       {"NAZWA", "NAZWA", "A", "N2"}},
      // A later pass ends up before an earlier one: the warehouse columns
      // come before the category columns.
      {"warehouse and category columns",
       {f("A"), f("K1", cat), f("M1", mag), f("B"), f("K2", cat), f("M2", mag)},
       {"M1", "M2", "K1", "K2", "A", "B"}},
      {"an entry of two passes goes where the later one puts it",
       {f("K1", cat), f("NAZWA_KATEGORII", cat), f("M1", mag), f("SYMBOL", mag), f("A")},
       {"SYMBOL", "M1", "NAZWA_KATEGORII", "K1", "A"}},
      {"all seven passes",
       {f("R1"), f("KL", "Klasyfikacja i Grupa", "KLAS.NAZWA"), f("GR", "Klasyfikacja i Grupa", "GR.NAZWA"),
        f("NAZWA_MAGAZYNU"), f("SYMBOL"), f("M1", mag), f("NAZWA_KATEGORII"), f("K1", cat), f("R2")},
       {"KL", "GR", "NAZWA_MAGAZYNU", "SYMBOL", "M1", "NAZWA_KATEGORII", "K1", "R1", "R2"}},
  };
  for (const Case& c : cases) {
    // A copy, because the reorder works in place and the original entries are needed for the check
    // below.
    std::vector<ChosenField> fields = c.in;
    moveGroupingFirst(fields);
    EXPECT_EQ(columns(fields), c.out) << c.what;
    // Whole entries move: each keeps its table and expression.
    for (const ChosenField& moved : fields) {
      EXPECT_NE(std::find(c.in.begin(), c.in.end(), moved), c.in.end()) << c.what;
    }
  }
}

// The column is taken from the expression, not from the given name: "Cena" becomes
// CenaNettoSprzedazyWybrana. It is the trimmed text after the first dot, so "a. b .c" gives "b
// .c", and the whole expression where there is no dot.
TEST(ChosenEntries, ColumnNamesAndPseudoFields) {
  struct Case {
    FieldEntry in;
    ChosenField out;
  };
  // Columns are cut to 32 characters and tables to 49, while the expression keeps its full length.
  // The Polish letters show that characters are counted: these 32 take 38 bytes in UTF-8.
  const std::string first32 = "abcdefghijklmnopqrstuvwxyzĄĆĘŁŃÓ";  // 32 characters, six of them Polish
  const Case cases[] = {
      {{"Cena", "Artykuł", "art.CenaNettoSprzedazyWybrana"},
       {"CenaNettoSprzedazyWybrana", "Artykuł",
        "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, 1,'Netto')"}},
      {{"", "Artykuł", "  art.CenaBruttoSprzedazyDomyslna "},
       {"CenaBruttoSprzedazyDomyslna", "Artykuł",
        "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, art.IdCenyDomyslnej,'Brutto')"}},
      {{"", "Artykuł", "art.CenaBruttoSprzedazyIndywidualna"},
       {"CenaBruttoSprzedazyIndywidualna", "Artykuł",
        "dbo.JL_Func_PobierzCenaKontrahenta(art.IdArtykulu, 1,0,art.IdKategorii,'Brutto')"}},
      {{"", "Artykuł", "ind.NazwaIndywidualna"},
       {"NazwaIndywidualna", "Artykuł", "dbo.JL_Func_PobierzNazweArtykuluIndywidualna(art.IdArtykulu, 6,2)"}},
      {{"", "Artykuł", "ind.NrKatalogowyIndywidualny"},
       {"NrKatalogowyIndywidualny", "Artykuł",
        "dbo.JL_Func_PobierzIndeksArtykuluIndywidualny(art.IdArtykulu, 6,2)"}},
      // Written otherwise, it is an ordinary expression.
      {{"", "Artykuł", "ART.CENANETTOSPRZEDAZYWYBRANA"},
       {"CENANETTOSPRZEDAZYWYBRANA", "Artykuł", "ART.CENANETTOSPRZEDAZYWYBRANA"}},
      {{"NAZWA", "Magazyn", " mag.NAZWA  "}, {"NAZWA", "Magazyn", "mag.NAZWA"}},
      {{"", "Kontrahent", "NIP"}, {"NIP", "Kontrahent", "NIP"}},
      {{"", "T", "a. b .c"}, {"b .c", "T", "a. b .c"}},
      {{"", "T", "x." + first32 + "ŚŹŻ"}, {first32, "T", "x." + first32 + "ŚŹŻ"}},
      {{"", std::string(60, 't'), "x.y"}, {"y", std::string(49, 't'), "x.y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(chosenField(c.in), c.out) << c.in.expression;
  // An ordinary expression gives the empty string, which tells it apart from a pseudo-field.
  EXPECT_EQ(pseudoFieldExpression("art.NAZWA"), "");
}

TEST(ChosenEntries, ConfirmingReplacesTheModuleWideList) {
  // An entry from before, to show that confirming replaces the list and does not add to it.
  chosenFields() = {f("STARE")};
  // SYMBOL goes in second and comes out first, because confirming also runs the grouping reorder.
  confirmChosenFields({{"NAZWA", "Artykuł", "art.NAZWA"}, {"SYMBOL", "Magazyn", "mag.SYMBOL"}});
  EXPECT_EQ(chosenFields(), (std::vector<ChosenField>{{"SYMBOL", "Magazyn", "mag.SYMBOL"},
                                                      {"NAZWA", "Artykuł", "art.NAZWA"}}));
  // Confirming nothing is valid and leaves the list empty rather than as it was.
  confirmChosenFields({});
  EXPECT_TRUE(chosenFields().empty());
}

// An ending .xml in any letter case is kept, otherwise .xml is added. A blank answer, a bare
// ending or a result that is too long leaves the previous name standing.
TEST(XmlFileName, SaveDialogAnswers) {
  // The limit applies to the result, not to the answer: 256 characters without the ending and 260
  // with it both give a name of 260.
  const std::string longName = "/" + std::string(255, 'a');  // 256 characters
  struct Case {
    std::string chosen;
    std::string previous;
    std::string result;
  };
  const Case cases[] = {
      {"/tmp/eksport", "old.xml", "/tmp/eksport.xml"},
      {"/tmp/eksport.xml", "old.xml", "/tmp/eksport.xml"},
      {"/tmp/eksport.XmL", "old.xml", "/tmp/eksport.XmL"},
      {"/tmp/eksport.xml.txt", "old.xml", "/tmp/eksport.xml.txt.xml"},
      {"/tmp/eksportxml", "old.xml", "/tmp/eksportxml.xml"},
      {"/tmp/zażółć", "", "/tmp/zażółć.xml"},
      {"", "old.xml", "old.xml"},
      {"   ", "old.xml", "old.xml"},
      {".xml", "old.xml", "old.xml"},
      {".XML", "", ""},
      {"a", "old.xml", "a.xml"},
      {longName, "old.xml", longName + ".xml"},           // 260 characters
      {longName + "a", "old.xml", "old.xml"},             // would be 261
      {longName + ".xml", "old.xml", longName + ".xml"},  // already 260
  };
  for (const Case& c : cases) EXPECT_EQ(xmlFileName(c.chosen, c.previous), c.result) << q(c.chosen);
}

// Kontrahent is one of the kinds offered for an article, but asked for directly it offers only
// itself.
TEST(ChooserKinds, ArticleOffersTheFiveKinds) {
  EXPECT_EQ(chooserKinds("Artykuł"),
            (std::vector<std::string>{"Artykuł", "Kategoria asortymentowa", "Magazyn", "Kontrahent",
                                      "Klasyfikacja i Grupa"}));
  EXPECT_EQ(chooserKinds("Kontrahent"), std::vector<std::string>{"Kontrahent"});
}

// The window on a fresh host database through the host's services.
class FieldChooserWindowTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests can count on gateway_ being
  // set.
  void SetUp() override {
    auto opened = host::SqliteGateway::open(dir_.file("host.db"));
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    gateway_ = std::move(*opened);
    host::db::registerHostObjects(*gateway_);
    Status created = host::db::createHostDatabase(*gateway_);
    ASSERT_TRUE(created.isOk()) << created.message();
    // These two live in the module, not in the fixture, so an earlier test in the same process
    // could have left them filled.
    chosenFields().clear();
    chosenFileName().clear();
  }
  void TearDown() override {
    // Detached first, because the module would otherwise keep pointing at services that are about
    // to go. The services were built on the database and so are released before it.
    if (hostAttached()) attachHost(nullptr);
    services_.reset();
    gateway_.reset();
    chosenFields().clear();
    chosenFileName().clear();
  }

  // Runs the window of the kind with the script; the script must be used up.
  int run(std::string_view kind, const std::vector<std::string>& script) {
    std::string lines;
    for (const std::string& line : script) lines += line + "\n";
    // On a second run in one test the services of the first are still attached; the module must
    // let go of them before they are replaced below.
    if (hostAttached()) attachHost(nullptr);
    toolkit_ = std::make_unique<host::ScriptedToolkit>(host::ScriptedToolkit::fromText(lines));
    services_ = std::make_unique<host::HostServices>(*gateway_, *toolkit_);
    attachHost(services_.get());
    Session& s = session();
    // Starts from a default session, so nothing of an earlier run carries over. The chosen list
    // and the file name are not part of it and do survive, which the reopening test needs.
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    // All paths lead into the test's own folder, which keeps the window away from the user's
    // files.
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir_.file("");
    s.GLO_PATH_INI = dir_.file("kronva.ini");
    // 1 when the window was confirmed, 0 when it was cancelled.
    const int result = runFieldChooser(kind);
    // Both checks are needed: failed() shows a step that could not be carried out, remaining() the
    // steps left over when the window closed early.
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure() << "\n" << transcript();
    EXPECT_EQ(toolkit_->remaining(), 0u) << transcript();
    return result;
  }
  std::string transcript() const { return toolkit_->transcriptText(); }
  // Searches the whole transcript of the latest run, so a hit means the text was shown at some
  // time, not that it was still there at the end. For the final rows use lastRows().
  bool shown(const std::string& line) const { return transcript().find(line) != std::string::npos; }
  // The last options a list showed, or the first it showed after the
  // script's action.
  std::string lastRows(const std::string& list, const std::string& after = {}) const {
    const std::string t = transcript();
    const std::string key = "list " + list + ": options ";
    // The transcript repeats a script action as a line starting with "> ".
    const std::size_t from = after.empty() ? std::string::npos : t.find("> " + after + "\n");
    // Without an action this is the last match in the transcript, with one the first match after
    // it. An action that is not in the transcript leaves the position at npos and so ends in
    // "<never shown>".
    const std::size_t at = after.empty()               ? t.rfind(key)
                           : from == std::string::npos ? from
                                                       : t.find(key, from);
    if (at == std::string::npos) return "<never shown>";
    const std::size_t end = t.find('\n', at);
    // What is left is the row list alone, such as ["NAZWA", "OPIS"], up to the end of its line.
    return t.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
  }

  // The order of these members matters: they are destroyed from the bottom up, so the services go
  // before the toolkit and the database they were built on, and the folder holding host.db goes
  // last.
  TempDir dir_;
  std::unique_ptr<host::SqliteGateway> gateway_;
  std::unique_ptr<host::ScriptedToolkit> toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

TEST_F(FieldChooserWindowTest, OpensEmptyAndCancelLeavesTheListEmpty) {
  // Opening the window already empties the list, so cancelling does not bring this entry back; the
  // file name below is kept.
  chosenFields() = {f("STARE")};
  chosenFileName() = "/tmp/poprzedni.xml";
  EXPECT_EQ(run("Artykuł", {"press \"Anuluj\""}), 0);
  EXPECT_TRUE(shown("window \"Eksport danych\" (WybierzPola)")) << transcript();
  EXPECT_TRUE(shown("text NAGLOWEK \"Wybór informacji do eksportu\"")) << transcript();
  EXPECT_TRUE(
      shown("options [\"Artykuł\", \"Kategoria asortymentowa\", \"Magazyn\", \"Kontrahent\", "
            "\"Klasyfikacja i Grupa\"]"))
      << transcript();
  // The chosen entries have two columns and the available fields one; both lists stay empty until
  // a Kartoteka is picked.
  EXPECT_TRUE(shown("columns [\"Nazwa pola\", \"Tabela\"] options []")) << transcript();
  EXPECT_TRUE(shown("columns [\"Nazwa pola\"] options []")) << transcript();
  EXPECT_TRUE(shown(q("/tmp/poprzedni.xml"))) << transcript();
  EXPECT_TRUE(chosenFields().empty());
  EXPECT_EQ(chosenFileName(), "/tmp/poprzedni.xml");

  // Another kind offers itself alone; Esc cancels as well.
  EXPECT_EQ(run("Kontrahent", {"key Esc"}), 0);
  EXPECT_TRUE(shown("options [\"Kontrahent\"]")) << transcript();
}

TEST_F(FieldChooserWindowTest, FieldsOfEachKind) {
  // firstRow must open the available list; laterRow is the field that gets moved over and
  // confirmed.
  struct Case {
    const char* kind;
    const char* firstRow;
    const char* laterRow;
  };
  const Case cases[] = {
      {"Artykuł", "ID_ARTYKULU", "CenaBruttoSprzedazyIndywidualna"},
      {"Kategoria asortymentowa", "ID_KATEGORII", "NAZWA"},
      {"Magazyn", "ID_MAGAZYNU", "SYMBOL"},
      {"Kontrahent", "ID_KONTRAHENTA", "NIP"},
      {"Klasyfikacja i Grupa", "ID_GRUPY", "ID_KLASYFIKACJI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The chosen entry shows its kind as its table.
    run("Artykuł", {"choose \"Kartoteka\" " + q(c.kind), "choose \"#LIST2\" " + q(c.laterRow), "press \">\"",
                    "type \"Plik XML\" \"/tmp/a.xml\"", "press \"Zatwierdź\""});
    const std::string rows = lastRows("LIST2");
    // rfind() with position 0 matches only at the very start, so this tests how the list begins.
    EXPECT_EQ(rows.rfind("[" + q(c.firstRow), 0), 0u) << rows;
    EXPECT_EQ(rows.find(q(c.laterRow)), std::string::npos) << rows;  // moved over
    EXPECT_EQ(lastRows("LIST1"), "[" + q(std::string(c.laterRow) + "\t" + c.kind) + "]") << transcript();
    // An ASSERT, because the next lines read entry 0.
    ASSERT_EQ(chosenFields().size(), 1u);
    EXPECT_EQ(chosenFields()[0].table, c.kind);
    EXPECT_EQ(chosenFields()[0].column, c.laterRow);
  }
  // The group of Klasyfikacja i Grupa is written as GR, a pseudo-field
  // keeps its name until confirmed.
  run("Artykuł",
      {"choose \"Kartoteka\" \"Klasyfikacja i Grupa\"", "choose \"#LIST2\" \"NAZWA\"", "press \">\"",
       "choose \"Kartoteka\" \"Artykuł\"", "choose \"#LIST2\" \"CenaNettoSprzedazyWybrana\"",
       "activate \"#LIST2\" \"CenaNettoSprzedazyWybrana\"", "type \"Plik XML\" \"/tmp/a.xml\"",
       "press \"Zatwierdź\""});
  // The first field was moved with the button, the second by activating its row. The list showed
  // the pseudo-field by its name; its function call appears only in the confirmed entry.
  EXPECT_EQ(chosenFields(),
            (std::vector<ChosenField>{{"NAZWA", "Klasyfikacja i Grupa", "GR.NAZWA"},
                                      {"CenaNettoSprzedazyWybrana", "Artykuł",
                                       "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, 1,'Netto')"}}));
}

// ID_FIRMY starts second, goes to the top with the first press and stays there with the second.
// Two presses down take it past ID_MAGAZYNU and then NAZWA, and when NAZWA is removed it stands
// second again.
TEST_F(FieldChooserWindowTest, MoveButtonsAndTheEnds) {
  // Warehouse: ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL, ...
  run("Magazyn", {
                     "choose \"Kartoteka\" \"Magazyn\"",
                     "press \">>>\"",
                     // Down from the last and up from the first change nothing.
                     "choose \"#LIST1\" \"AKTYWNY\"",
                     "press \"W dół\"",
                     "choose \"#LIST1\" \"ID_MAGAZYNU\"",
                     "press \"W górę\"",
                     // ID_FIRMY up twice: first, the second press at the end.
                     "choose \"#LIST1\" \"ID_FIRMY\"",
                     "press \"W górę\"",
                     "press \"W górę\"",
                     // It stays selected: down twice from the top.
                     "press \"W dół\"",
                     "press \"W dół\"",
                     // Removing NAZWA gives it back to the available list.
                     "choose \"#LIST1\" \"NAZWA\"",
                     "press \"<\"",
                     "activate \"#LIST1\" \"OPIS\"",
                     "type \"Plik XML\" \"/tmp/m.xml\"",
                     "press \"Zatwierdź\"",
                 });
  // NAZWA went back through the button and OPIS by activating its row; the rest stays chosen.
  EXPECT_EQ(lastRows("LIST2"), "[\"NAZWA\", \"OPIS\"]") << transcript();
  // ID_FIRMY ended third (second once NAZWA went).
  std::string chosen = "[";
  for (const char* c : {"ID_MAGAZYNU", "ID_FIRMY", "SYMBOL", "ULICA", "KOD_POCZTOWY", "MIEJSCOWOSC",
                        "TELEFON", "RODZAJ", "AKTYWNY"}) {
    // At size 1 the text is still only the bracket, so the first entry gets no comma before it.
    chosen += (chosen.size() > 1 ? ", " : "") + q(std::string(c) + "\tMagazyn");
  }
  EXPECT_EQ(lastRows("LIST1"), chosen + "]") << transcript();
  // Confirmed: SYMBOL goes first, the other warehouse entries follow in
  // their order.
  EXPECT_EQ(columns(chosenFields()),
            (std::vector<std::string>{"SYMBOL", "ID_MAGAZYNU", "ID_FIRMY", "ULICA", "KOD_POCZTOWY",
                                      "MIEJSCOWOSC", "TELEFON", "RODZAJ", "AKTYWNY"}))
      << transcript();
}

TEST_F(FieldChooserWindowTest, RemovingAllAndSaveDialog) {
  chosenFileName() = "/tmp/poprzedni.xml";
  run("Artykuł", {
                     "choose \"Kartoteka\" \"Artykuł\"",
                     "press \">>>\"",
                     "press \"<<<\"",
                     "choose \"#LIST2\" \"NAZWA\"",
                     "press \">\"",
                     // Loaded again, the kind leaves out what is chosen.
                     "choose \"Kartoteka\" \"Magazyn\"",
                     "choose \"Kartoteka\" \"Artykuł\"",
                     "press \"...\"",
                     "file \"/tmp/wynik\"",
                     "press \"...\"",
                     "cancel",
                     "press \"...\"",
                     "file \".XML\"",
                     "press \"Zatwierdź\"",
                 });
  EXPECT_TRUE(shown("file dialog save \"Zapis\" filter \"plik tekstowy (*.xml)|*.xml\"")) << transcript();
  // Of the three dialogs only the first changes the name, adding the ending. The cancelled one and
  // the one answered with a bare ".XML" leave it as it is.
  EXPECT_EQ(chosenFileName(), "/tmp/wynik.xml");
  EXPECT_EQ(chosenFields(), (std::vector<ChosenField>{{"NAZWA", "Artykuł", "art.NAZWA"}}));
  // "<<<" gave every entry back; reloaded, the list holds all but NAZWA.
  const std::string back = lastRows("LIST2", "press \"<<<\"");
  EXPECT_NE(back.find("\"NAZWA\""), std::string::npos) << back;
  EXPECT_NE(back.find("\"NazwaIndywidualna\""), std::string::npos) << back;
  const std::string reloaded = lastRows("LIST2");
  EXPECT_EQ(reloaded.find("\"NAZWA\""), std::string::npos) << reloaded;
  EXPECT_NE(reloaded.find("\"NazwaIndywidualna\""), std::string::npos) << reloaded;
  EXPECT_EQ(lastRows("LIST1"), "[" + q("NAZWA\tArtykuł") + "]");
}

TEST_F(FieldChooserWindowTest, ConfirmingNeedsAFileNameAndReopeningStartsEmpty) {
  // The message as the transcript writes it, with window title and quoted text, to be searched for
  // below.
  const std::string warning = "message \"KRONVA: Ostrzeżenie\": " + q(texts::kNoFileName);
  // Three attempts to confirm: with no name and with blanks only the warning appears and the
  // window stays open; the third name is accepted and loses its outer blanks. F10 does the same as
  // the button.
  EXPECT_EQ(run("Artykuł", {"choose \"Kartoteka\" \"Magazyn\"", "choose \"#LIST2\" \"SYMBOL\"", "press \">\"",
                            "press \"Zatwierdź\"", "answer \"OK\"", "type \"Plik XML\" \"   \"", "key F10",
                            "answer \"OK\"", "type \"Plik XML\" \" /tmp/x.xml \"", "key F10"}),
            1);
  EXPECT_TRUE(shown(warning)) << transcript();
  EXPECT_EQ(chosenFileName(), "/tmp/x.xml");
  EXPECT_EQ(chosenFields(), (std::vector<ChosenField>{{"SYMBOL", "Magazyn", "mag.SYMBOL"}}));

  // Reopened: empty lists, the file name kept; confirming nothing
  // empties the module-wide list.
  EXPECT_EQ(run("Artykuł", {"press \"Zatwierdź\""}), 1);
  EXPECT_TRUE(shown("columns [\"Nazwa pola\", \"Tabela\"] options []")) << transcript();
  EXPECT_TRUE(shown("columns [\"Nazwa pola\"] options []")) << transcript();
  // run() makes a new toolkit, so this transcript holds the second run only. The name kept from
  // the first run is enough to confirm without the warning.
  EXPECT_FALSE(shown(warning)) << transcript();
  EXPECT_TRUE(chosenFields().empty());
}

// The host's way in: kronva loads the module and calls the procedures.
class FieldChooserThroughKronva : public FieldChooserWindowTest {
 protected:
  std::string kronva() const { return std::string(TRAVEX_BINARY_DIR) + "/app/kronva"; }
  // Runs one kronva command on the database that SetUp created and returns its exit code. Normal
  // and error output both go to out.txt, which each call overwrites. Afterwards gateway_ is empty,
  // so anything a test needs in the database must be put there before the first call.
  int call(const std::string& args) {
    gateway_.reset();  // the database is kronva's while it runs
    // KRONVA_INI is set for this one command only. The paths are quoted here, but args goes to the
    // shell as it is, so a caller must quote its own arguments.
    const std::string cmd = "KRONVA_INI='" + dir_.file("kronva.ini") + "' '" + kronva() + "' call --db '" +
                            dir_.file("host.db") + "' " + args + " >'" + dir_.file("out.txt") + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // The exit code means something only if the process ended by itself; one stopped by a signal
    // fails here.
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
  }
};

TEST_F(FieldChooserThroughKronva, FieldChooserRunsOnAScript) {
  if (!fs::exists(kronva())) GTEST_SKIP() << "kronva is not built";
  const std::string script = dir_.file("script.txt");
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before kronva reads it.
  std::ofstream(script)
      << "choose \"Kartoteka\" \"Artykuł\"\nchoose \"#LIST2\" \"CenaNettoSprzedazyWybrana\"\n"
      << "press \">\"\npress \"...\"\nfile \"" << dir_.file("wynik") << "\"\n"
      << "press \"Zatwierdź\"\n";
  // The exit code is 0 although the window is confirmed, for which run() gets 1; it is not the
  // window's result.
  EXPECT_EQ(call("WYBIERZPOLA 'Artykuł' --script '" + script + "' --transcript '" + dir_.file("t.txt") + "'"),
            0)
      << readFile(dir_.file("out.txt"));
  const std::string t = readFile(dir_.file("t.txt"));
  EXPECT_NE(t.find("window \"Eksport danych\" (WybierzPola)"), std::string::npos) << t;
  // The script gave the name without an ending, so finding wynik.xml shows that the file name rule
  // was applied here as well.
  EXPECT_NE(t.find(q(dir_.file("wynik.xml"))), std::string::npos) << t;
  EXPECT_NE(t.find(q("CenaNettoSprzedazyWybrana\tArtykuł")), std::string::npos) << t;
}

TEST_F(FieldChooserThroughKronva, TransferNameWithAnApostrophe) {
  if (!fs::exists(kronva())) GTEST_SKIP() << "kronva is not built";
  // Inserted while the fixture still holds the connection. The doubled apostrophes are SQL's way
  // to write one, so the stored names are O'X and Pole O'X.
  ASSERT_TRUE(
      gateway_->execute("INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES "
                        "(1, 'O''X', 1, 'Pole O''X')"));
  // The double quotes carry the apostrophe through the shell; the lookup must then take it as part
  // of the name and not as the end of a string.
  EXPECT_EQ(call("POBIERZPOLEARTYKUTRANSFER \"O'X\""), 0) << readFile(dir_.file("out.txt"));
  EXPECT_EQ(readFile(dir_.file("out.txt")), "Pole O'X\n");
  // A name that is not in the table is no error: the exit code stays 0 and the output is an empty
  // line.
  EXPECT_EQ(call("POBIERZPOLEARTYKUTRANSFER \"O'Y   \""), 0) << readFile(dir_.file("out.txt"));
  EXPECT_EQ(readFile(dir_.file("out.txt")), "\n");
}

}  // namespace
}  // namespace travex::fieldchooser
