// The document and order wizard on the Qt toolkit, driven through its real
// widgets with a picture of every page: the positions export reached back
// through the introduction and the choice to the documents export, the
// positions import through the file information to its end, and an orders
// file refused on the file information with the way back to its page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <filesystem>
#include <fstream>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/documents/document_exchange.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/wizard/document_wizard.hpp"
#include "module/wizard/document_wizard_texts.hpp"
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
namespace ids = wizard::docids;

// Three tests open the wizard on different pages, press its real buttons from scripted window
// handlers and then check what is left behind. The handlers are queued before the wizard call,
// because that call returns only once the wizard is closed. A click on Next that starts a job ends
// one handler, and the finished page is met by a second handler under the same window name. The
// fixture replaces the export and import jobs with stubs, so the tests cover the page flow and its
// texts, not the transfer of data.
const char* kWizard = "Import_Eksport_Pozycje";

int page(WindowView& v) { return v.model().currentPage(); }

// A missing label yields an empty string instead of a null dereference, so the comparison at the
// caller fails with a readable message.
QString label(WindowView& v, const char* name) {
  auto* l = widget<QLabel>(v, name);
  return l ? l->text() : QString();
}

using test::q;
// Builds an exchange file with a header but no records. The module name stands both in the <HG>
// block and in the <HM> tag, and it is the only part that differs between the accepted and the
// refused file.
void writeExchangeFile(const std::string& path, const std::string& module) {
  const std::string lines =
      "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA\r\n\r\n"
      "<HG>: Eksport danych z bazy danych: KRONVA_ZRODLO\r\n"
      "Wersja bazy danych: 1\r\n"
      "Dane eksportowane z modulu " +
      module +
      "\r\n"
      "Eksport wykonano dnia: 03/07/2024 o godz. 09:05 </HG>\r\n\r\n"
      "<HM><" +
      module +
      ">: EKSPORT\r\n\r\n</HM>\r\n\r\n"
      "</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n";
  // Binary mode keeps each \r\n as written. The stream is a temporary, so the file is flushed and
  // closed by the end of this statement, before the wizard reads it.
  std::ofstream(path, std::ios::binary) << text::toCp1250(lines);
}

class QtDocumentWizardTest : public test::QtDatabaseTest {
 protected:
  // The folder comes first because the database path is built from it, and the services exist only
  // after openDatabase, so the right is granted after that.
  void SetUp() override {
    makeFolder("travex_qt_docwizard");
    openDatabase({.demo = false});
    // The exchange state and the stop code are globals that outlive a test; without the reset a
    // test would start with the modes and paths of the one before it.
    documents::exchangeState() = documents::DocumentExchangeState{};
    exchange::stopCode() = exchange::kRunning;

    ASSERT_TRUE(services->setRight("ImportEksport", true));

    // Stands in for the export: it notes both modes at the moment the job runs and reports success
    // without writing a file.
    drivers.runExport = [this] {
      exportedModes = {documents::exchangeState().documentMode, documents::exchangeState().orderMode};
      return wizard::JobOutcome::Finished;
    };
    // The import stub finishes but carries a report line, which gives the last page something to
    // show in its report label.
    drivers.runImport = [](bool) {
      return wizard::DocumentImportSummary{.outcome = wizard::JobOutcome::Finished,
                                           .report = "Pozycja 2: za mało towaru w magazynie"};
    };
  }

  void expectDone(const UiDriver& driver) {
    EXPECT_TRUE(driver.finished());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
  }

  wizard::DocumentWizardDrivers drivers;
  // Starts at a pair that differs from the expected {2, 0}, so a run that skipped the export stub
  // would fail the check.
  std::pair<int, int> exportedModes{-1, -1};
};

TEST_F(QtDocumentWizardTest, ExportPagesFromThePositionsPageOnward) {
  UiDriver driver;
  driver
      .onWindow(kWizard,
                [&](WindowView& v) {
                  ASSERT_EQ(page(v), wizard::kDocPagePositionsExport);
                  // Wizard pages count from 1 and the stacked widget from 0, hence the minus one.
                  EXPECT_EQ(v.findChild<QStackedWidget*>(ids::kSheet)->currentIndex(),
                            wizard::kDocPagePositionsExport - 1);
                  EXPECT_EQ(label(v, ids::kPositionsExportTitle), q(wizard::doctexts::kPositionsExportTitle));
                  test::screenshot(v, "docwizard_2_positions_export");
                  // Back leads from the positions export straight to the introduction, while Next
                  // from there goes to the choice page, so the way forward differs from the way
                  // back.
                  click(v, ids::kBack);
                  ASSERT_EQ(page(v), wizard::kDocPageIntro);
                  EXPECT_FALSE(widget<QPushButton>(v, ids::kBack)->isVisibleTo(&v));
                  test::screenshot(v, "docwizard_1_intro");
                  click(v, ids::kNext);
                  ASSERT_EQ(page(v), wizard::kDocPageChoice);
                  test::screenshot(v, "docwizard_7_choice");
                  click(v, "CZYNNOSC:1");  // "Eksport dokumentów "
                  click(v, ids::kNext);
                  ASSERT_EQ(page(v), wizard::kDocPageDocumentsExport);
                  // Typed without an extension; the path checked after the run ends in
                  // dokumenty_mw.txt.
                  type(v, ids::kExportName2, dir + "/dokumenty_mw");
                  test::screenshot(v, "docwizard_8_documents_export");
                  // This click runs the export, so it has to be the last step here; the page that
                  // follows belongs to the next handler.
                  click(v, ids::kNext);
                })
      .onWindow(kWizard, [&](WindowView& v) {
        ASSERT_EQ(page(v), wizard::kDocPageExportRunning);
        EXPECT_EQ(label(v, ids::kExportTitle), QString::fromUtf8("Eksport zakończony !"));
        EXPECT_EQ(widget<QPushButton>(v, ids::kNext)->text(), QString::fromUtf8("Wykonaj"));
        test::screenshot(v, "docwizard_4_export_done");
        click(v, ids::kCancel);
      });
  // The result is 1 although the window is left through Cancel, as in the other two tests.
  EXPECT_EQ(wizard::runImportEksportPozycje(1, 5, 0, drivers), 1);
  expectDone(driver);
  // The export ran in the mode the wizard was opened in.
  EXPECT_EQ(exportedModes, (std::pair<int, int>{2, 0}));
  EXPECT_EQ(documents::exchangeState().exportFilePath, dir + "/dokumenty_mw.txt");
}

TEST_F(QtDocumentWizardTest, PositionsImportToItsEnd) {
  // The Polish letters in the name carry a path outside ASCII through the entry field to the code
  // that reads the file.
  const std::string file = dir + "/pozycje_łódź.txt";
  writeExchangeFile(file, "POZYCJE_DOKUMENTU_MAGAZYNOWEGO");
  UiDriver driver;
  driver
      .onWindow(kWizard,
                [&](WindowView& v) {
                  ASSERT_EQ(page(v), wizard::kDocPagePositionsImport);
                  type(v, ids::kImportPath, file);
                  test::screenshot(v, "docwizard_3_positions_import");
                  click(v, ids::kNext);
                  ASSERT_EQ(page(v), wizard::kDocPageFileInfo);
                  // The file's module fits the import the wizard was opened for, so Next stays
                  // enabled and reads "Importuj"; the orders test below shows the opposite case.
                  EXPECT_TRUE(widget<QPushButton>(v, ids::kNext)->isEnabled());
                  EXPECT_EQ(widget<QPushButton>(v, ids::kNext)->text(), QString::fromUtf8("Importuj"));
                  EXPECT_TRUE(label(v, ids::kFileInformation).contains("POZYCJE_DOKUMENTU_MAGAZYNOWEGO"));
                  test::screenshot(v, "docwizard_5_file_info");
                  click(v, ids::kNext);
                })
      .onWindow(kWizard, [&](WindowView& v) {
        ASSERT_EQ(page(v), wizard::kDocPageImportRunning);
        EXPECT_EQ(label(v, ids::kImportTitle), QString::fromUtf8("Import zakończony !"));
        // The report label is visible here, with the stub having returned a report text.
        EXPECT_TRUE(widget<QLabel>(v, ids::kImportReport)->isVisibleTo(&v));
        EXPECT_EQ(widget<QPushButton>(v, ids::kCancel)->text(), QString::fromUtf8("Zakończ"));
        test::screenshot(v, "docwizard_6_import_done");
        click(v, ids::kCancel);
      });
  EXPECT_EQ(wizard::runImportEksportPozycje(1, 5, 1, drivers), 1);
  expectDone(driver);
}

TEST_F(QtDocumentWizardTest, OrdersFileRefusedAndTheWayBack) {
  const std::string file = dir + "/pozycje_zamowienia.txt";
  writeExchangeFile(file, "POZYCJE_ZAMOWIENIA");
  UiDriver driver;
  driver.onWindow(kWizard, [&](WindowView& v) {
    ASSERT_EQ(page(v), wizard::kDocPageDocumentsImport);
    // The page is the one for documents, but opened for orders it carries the orders title.
    EXPECT_EQ(label(v, ids::kDocumentsImportTitle), q(wizard::doctexts::kOrdersImportTitle));
    type(v, ids::kImportPath2, file);
    test::screenshot(v, "docwizard_9_orders_import");
    click(v, ids::kNext);
    ASSERT_EQ(page(v), wizard::kDocPageFileInfo);
    // The file holds order positions while the wizard imports whole orders, so Next is disabled
    // and the mismatch label gives the reason.
    EXPECT_FALSE(widget<QPushButton>(v, ids::kNext)->isEnabled());
    EXPECT_EQ(label(v, ids::kMismatch), q(wizard::doctexts::kOrderPositionsIntoOrders));
    test::screenshot(v, "docwizard_5_file_info_refused");
    click(v, ids::kBack);
    EXPECT_EQ(page(v), wizard::kDocPageDocumentsImport);
    // The refusal belongs to the file information page only: after Back, Next works again and
    // another file could be chosen.
    EXPECT_TRUE(widget<QPushButton>(v, ids::kNext)->isEnabled());
    click(v, ids::kCancel);
  });
  EXPECT_EQ(wizard::runImportEksportPozycje(2, 0, 2, drivers), 1);
  expectDone(driver);
}

}  // namespace
}  // namespace travex
