// The rights of the wizard and the refusals of the export page: each a
// warning that leaves the user where he was; and the frame around the
// window (banner, GLO_MODUL_TRAVEX, SKASUJOKNO, the saved position).
#include <algorithm>

#include "module/frame/settings_store.hpp"
#include "module/kernel/lifecycle.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "tests/wizard/wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

class WizardRights : public WizardFixture {};

TEST_F(WizardRights, WithoutTheModuleRightNoWindowOpens) {
  const int result = run({"answer \"OK\""}, defaultDrivers(), {"ImportEksport"});
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(shown("message \"KRONVA: Ostrzeżenie\": \"Brak uprawnień do modułu importu/eksportu\""));
  EXPECT_FALSE(shown("window \"Import/eksport danych\""));
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
  const auto& closed = services_->closedWindows();
  EXPECT_NE(std::find(closed.begin(), closed.end(), "IMPORTEKSPORT"), closed.end());
}

struct Refusal {
  const char* name;
  std::vector<std::string> script;  // up to the press that is refused
  std::vector<std::string> revoked;
  std::string warning;
  const char* pageLeft;  // a page that must not have been shown
};

TEST_F(WizardRights, RefusalsKeepTheUserOnThePage) {
  const std::vector<Refusal> cases = {
      {"export right",
       {"press \"Dalej\"", "choose \"Eksport danych\"", "press \"Dalej\""},
       {"EksportDanych"},
       "Brak uprawnień do eksportu danych!",
       "page 3"},
      {"import right",
       {"press \"Dalej\"", "choose \"Import danych\"", "press \"Dalej\""},
       {"ImportDanych"},
       "Brak uprawnień do importu danych!",
       "page 4"},
      {"no file name",
       {"press \"Dalej\"", "press \"Dalej\"", "check \"kontrahenci:\"", "type \"Nazwa\" \"   \"",
        "press \"Dalej\""},
       {},
       "Wprowadź nazwę pliku!",
       "page 5"},
      {"no module",
       {"press \"Dalej\"", "press \"Dalej\"", "press \"Dalej\""},
       {},
       "Wybierz dane do eksportu!",
       "page 5"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    // The choices of the case before would carry over to this opening.
    wizardState() = WizardState{};
    std::vector<std::string> script = r.script;
    script.push_back("answer \"OK\"");
    script.push_back("press \"Zakończ\"");
    run(script, defaultDrivers(), r.revoked);
    EXPECT_TRUE(shown("message \"KRONVA: Ostrzeżenie\": \"" + r.warning + "\" [\"&OK\"]")) << transcript();
    EXPECT_FALSE(shown(r.pageLeft));
  }
}

// "Eksport w formacie XML" starts the XML generator and stays on the page.
TEST_F(WizardRights, XmlExportStartsTheGenerator) {
  WizardDrivers d = defaultDrivers();
  int started = 0;
  d.xmlGenerator = [&] { ++started; };
  run({"press \"Dalej\"", "choose \"Eksport w formacie XML\"", "press \"Dalej\"", "press \"Cofnij\"",
       "press \"Zakończ\""},
      d);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(shown("hide button COFNIJ"));
  EXPECT_EQ(wizardState().activity, Activity::XmlExport);
}

TEST_F(WizardRights, FrameOfTheWindow) {
  moduleSettingsStore().set("Import_Eksport", "XPos", "10");
  moduleSettingsStore().set("Import_Eksport", "YPos", "20");
  moduleSettingsStore().set("Import_Eksport", "Width", "640");
  moduleSettingsStore().set("Import_Eksport", "Height", "480");
  ASSERT_TRUE(services_->storeConfigValue("Tak", "TerminalGrafika", "u").isOk());
  WizardDrivers d = defaultDrivers();
  std::uint8_t activeDuringRun = 0;
  d.xmlGenerator = [&] { activeDuringRun = session().GLO_MODUL_TRAVEX; };
  run({"press \"Dalej\"", "choose \"Eksport w formacie XML\"", "press \"Dalej\"", "close"}, d);
  EXPECT_FALSE(shown("image BANER"));
  EXPECT_EQ(activeDuringRun, 1);
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
  EXPECT_EQ(session().GLOBALRESPONSE, 0);
  EXPECT_EQ(readFile(path("kronva.ini")).find("[Import_Eksport]") != std::string::npos, true);
  EXPECT_EQ(moduleSettingsStore().get("Import_Eksport", "Width"), "640");
}

}  // namespace
}  // namespace travex::wizard::testing
