// The import/export wizard on the Qt toolkit, driven through its real
// widgets: the demo database's contractors exported and the file imported
// into a plain database, with a picture of every page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/session.hpp"
#include "module/wizard/import_eksport_wizard.hpp"
#include "module/wizard/wizard_state.hpp"
#include "tests/host/ui/qt_database_test.hpp"
#include "tests/host/ui/ui_driver.hpp"
#include "tests/host/ui/widget_steps.hpp"

namespace travex {
namespace {

namespace fs = std::filesystem;
using host::WindowView;
using test::click;
using test::type;
using test::UiDriver;
using test::widget;
namespace ids = wizard::ids;

// A single test makes a round trip: contractors are exported from a demo database into a file, a
// second, plain database is opened in the same folder, and the file is imported there. The
// contractor count read at the start ties the steps together, as it is looked for in the file and
// again in the second database. Each run uses the default drivers and two handlers, one up to the
// click that starts the job and one for the finished page. The wizard state and stop code are
// globals reset in SetUp.
const char* kWizard = "Import_Eksport";

// Types into an entry as a user does and leaves it with Enter.
int page(WindowView& v) { return v.model().currentPage(); }

class QtWizardTest : public test::QtDatabaseTest {
 protected:
  // Opens no database, because the test needs two of them and calls open for each.
  void SetUp() override {
    makeFolder("travex_qt_wizard");
    wizard::wizardState() = wizard::WizardState{};
    exchange::stopCode() = exchange::kRunning;
  }

  // A new host database (demo data or none) in the test folder, attached
  // with every right of the wizard, in company 1, warehouse 1, user 1.
  void open(const std::string& name, bool demo) {
    // Closes the database opened before, if any, and replaces the whole session, so the rights and
    // the owner name have to be set after it each time.
    openDatabase({.name = name, .demo = demo});
    for (const char* right : {"ImportEksport", "EksportDanych", "ImportDanych", "EDanePodm", "EMag"}) {
      ASSERT_TRUE(services->setRight(right, true));
    }
    // For demo.db this gives "sqlite,KRONVA_demo.db," followed by the full path of the file.
    session().GLO_OWNERNAME = "sqlite,KRONVA_" + name + "," + dir + "/" + name;
  }
  void close() { closeDatabase(); }
};

TEST_F(QtWizardTest, ExportThenImportThroughTheWidgetsWithAPictureOfEveryPage) {
  // Lies beside the databases and not in one, so it is still there after the switch to plain.db.
  // The name has letters outside ASCII on purpose of the path handling.
  const std::string file = dir + "/kontrahenci_łódź.txt";
  open("demo.db", true);
  // Taken before the export and kept as text, so it can be put into the <LR> tag and compared with
  // the later query result as it is.
  const std::string contractors = value("SELECT COUNT(*) FROM KONTRAHENT WHERE ID_FIRMY=1");

  UiDriver exporting;
  exporting
      .onWindow(kWizard,
                [&](WindowView& v) {
                  EXPECT_EQ(page(v), wizard::kPageIntro);
                  // The sheet's index starts at 0 and the page numbers at 1.
                  EXPECT_EQ(v.findChild<QStackedWidget*>(ids::kSheet)->currentIndex(),
                            wizard::kPageIntro - 1);
                  test::screenshot(v, "wizard_1_intro");
                  click(v, ids::kNext);
                  EXPECT_EQ(page(v), wizard::kPageActivity);
                  test::screenshot(v, "wizard_2_activity");
                  click(v, "CZYNNOSC:1");  // "Eksport danych"
                  click(v, ids::kNext);
                  ASSERT_EQ(page(v), wizard::kPageExport);
                  test::screenshot(v, "wizard_3_export");
                  click(v, ids::kContractors);
                  // Checks that a click on the real check box reaches the window model; the file
                  // name is checked the same way below.
                  EXPECT_TRUE(v.model().checked(ids::kContractors));
                  type(v, ids::kExportFile, file);
                  EXPECT_EQ(v.model().value(ids::kExportFile), file);
                  test::screenshot(v, "wizard_3_export_chosen");
                  click(v, ids::kNext);  // the export runs in its progress window
                })
      .onWindow(kWizard, [](WindowView& v) {
        ASSERT_EQ(page(v), wizard::kPageExportRunning);
        EXPECT_EQ(widget<QLabel>(v, ids::kExportHeading)->text(), QString::fromUtf8("Eksport zakończony !"));
        test::screenshot(v, "wizard_5_export_done");
        click(v, ids::kFinish);
      });
  // Returns after the last window is closed, so the file can be read from here on.
  EXPECT_EQ(wizard::runImportEksport(wizard::defaultDrivers()), 1);
  EXPECT_TRUE(exporting.finished());
  EXPECT_TRUE(exporting.failures().empty()) << exporting.failures().front();
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind with position 0 can match only at the start, which makes this a test of the prefix.
  EXPECT_EQ(bytes.rfind("<ED>EKSPORT DANYCH Z PROGRAMU KRONVA\r\n", 0), 0u);
  // The count stands in the file between <LR> and </LR>, so a file with fewer contractors than the
  // database would not match.
  EXPECT_NE(bytes.find("<LR>" + contractors + "</LR>"), std::string::npos);

  open("plain.db", false);
  // With no contractors at the start, the equal count at the end can only come from the import.
  ASSERT_EQ(value("SELECT COUNT(*) FROM KONTRAHENT WHERE ID_FIRMY=1"), "0");
  UiDriver importing;
  importing
      .onWindow(kWizard,
                [&](WindowView& v) {
                  click(v, ids::kNext);
                  click(v, "CZYNNOSC:2");  // "Import danych"
                  click(v, ids::kNext);
                  ASSERT_EQ(page(v), wizard::kPageImport);
                  EXPECT_TRUE(widget<QPushButton>(v, ids::kHelp)->isVisibleTo(&v));
                  type(v, ids::kImportFile, file);
                  test::screenshot(v, "wizard_4_import");
                  click(v, ids::kNext);
                  // Unlike the export, the import has a page between the file name and the job, so
                  // Next is clicked twice before it runs.
                  ASSERT_EQ(page(v), wizard::kPageFileInfo);
                  test::screenshot(v, "wizard_7_file_info");
                  click(v, ids::kNext);  // "Importuj"
                })
      .onWindow(kWizard, [](WindowView& v) {
        ASSERT_EQ(page(v), wizard::kPageImportRunning);
        EXPECT_EQ(widget<QLabel>(v, ids::kImportHeading)->text(), QString::fromUtf8("Import zakończony !"));
        test::screenshot(v, "wizard_6_import_done");
        click(v, ids::kFinish);
      });
  wizard::runImportEksport(wizard::defaultDrivers());
  EXPECT_TRUE(importing.finished());
  EXPECT_TRUE(importing.failures().empty()) << importing.failures().front();
  // The value helper now queries plain.db, as open replaced the database behind it.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KONTRAHENT WHERE ID_FIRMY=1"), contractors);
  // The module marker in the session is back at 0 once the wizard has ended.
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
}

}  // namespace
}  // namespace travex
