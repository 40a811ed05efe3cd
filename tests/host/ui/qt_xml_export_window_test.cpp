// The XML export window on the Qt toolkit, driven through its real widgets
// with a picture of both pages: two marked invoices of the demo database
// exported, the preview of the first file and of the second after choosing
// its row, a double click opening the file; and the orders' first page
// without the duplicate box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/frame/session.hpp"
#include "module/xml/xml_export_window.hpp"
#include "module/xml/xml_export_window_texts.hpp"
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
namespace ids = xml::exportids;

// The fixture marks two invoices and replaces the document export with a stub that writes a few
// known lines, so the window's own work can be checked: running over the marked documents, listing
// the files and showing them. The first test goes through both pages and confirms, the second
// opens the window for orders and cancels on the first page. The export runs within the click on
// Next, so a single handler covers both pages.
const char* kWindow = "XMLExport";

using test::q;
using test::rows;
// Used twice, as the content the stub writes and as the rows expected in the preview, so both
// sides agree by construction. The quotes and Polish letters show whether the preview decodes the
// file properly.
QStringList fileLines(int id) {
  return {"<Faktura>", QString("<Id>%1</Id>").arg(id), q("<Odbiorca>Hurtownia „Łódź” sp. z o.o.</Odbiorca>"),
          "</Faktura>"};
}

class QtXmlExportWindowTest : public test::QtDatabaseTest {
 protected:
  void SetUp() override {
    makeFolder("travex_qt_xmlexport");
    openDatabase();
    // Clears existing marks of these uses first, so that just the two rows inserted below count.
    ASSERT_TRUE(db->executeNative("DELETE FROM ZAZNACZONE WHERE UZYCIE IN (4, 202)"));
    // ORDER BY 1 sorts by the document id, the first selected column, so the two lowest ids are
    // marked. The 1 in ID_SESJI is the same number as the session's user.
    ASSERT_TRUE(
        db->executeNative("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) SELECT ID_DOKUMENTU_HANDLOWEGO, "
                          "4, 1 FROM DOKUMENT_HANDLOWY ORDER BY 1 LIMIT 2"));
    // Writes to the path the window worked out and returns true for success. Binary mode keeps the
    // \r\n endings as they are.
    drivers.exportDocument = [](const xml::XmlDocumentExport& r) {
      std::ofstream out(r.path, std::ios::binary);
      for (const QString& line : fileLines(r.id)) out << line.toStdString() << "\r\n";
      return true;
    };
  }

  xml::XmlExportDrivers drivers;
};

TEST_F(QtXmlExportWindowTest, InvoicesBothPages) {
  UiDriver driver;
  driver.onWindow(kWindow, [&](WindowView& v) {
    ASSERT_EQ(v.model().currentPage(), xml::kXmlPageOptions);
    EXPECT_EQ(v.windowTitle(), q("Eksport danych w XML; wersja ECOD"));
    EXPECT_EQ(widget<QLabel>(v, ids::kHeader)->text(), q("Eksport faktur w formacie XML; wersja ECOD"));
    EXPECT_TRUE(widget<QCheckBox>(v, ids::kDuplicate)->isVisibleTo(&v));
    EXPECT_FALSE(widget<QPushButton>(v, ids::kBrowser)->isVisibleTo(&v));
    EXPECT_EQ(widget<QLabel>(v, ids::kProfileName)->text(), q("Profil ECOD – standardowy"));
    click(v, ids::kDuplicate);
    type(v, ids::kFolder, dir);
    test::screenshot(v, "xmlexport_1_invoices");
    click(v, ids::kNext);

    ASSERT_EQ(v.model().currentPage(), xml::kXmlPageResults);
    EXPECT_EQ(v.findChild<QStackedWidget*>(ids::kSheet)->currentIndex(), 1);
    EXPECT_EQ(widget<QLabel>(v, ids::kRunTitle)->text(), q(xml::exporttexts::kFinished));
    EXPECT_EQ(widget<QPushButton>(v, ids::kNext)->text(), q("Zakończ"));
    EXPECT_TRUE(widget<QPushButton>(v, ids::kBrowser)->isVisibleTo(&v));
    // The second column holds the file path; its second entry is later compared with what the
    // toolkit was asked to open.
    const QStringList files = rows(v, ids::kList, 1);
    ASSERT_EQ(files.size(), 2);
    // The first file is shown without any row having been chosen by the test.
    EXPECT_EQ(rows(v, ids::kPreview), fileLines(1));
    test::screenshot(v, "xmlexport_2_results");

    // Another row: its file in the preview, decoded as well.
    auto* list = widget<QTreeWidget>(v, ids::kList);
    // A change of the current item is signalled even when made from code, so nothing has to be
    // emitted here; the double click below does need its signal sent by hand.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(rows(v, ids::kPreview), fileLines(2));
    list->itemActivated(list->topLevelItem(1), 0);
    // The toolkit keeps a list of what it was asked to open, and comparing the whole list also
    // shows that choosing a row alone opened nothing.
    EXPECT_EQ(toolkit.opened(), (std::vector<std::string>{files[1].toStdString()}));
    click(v, ids::kNext);
  });
  // Gives 1 after the export is finished, against 0 for the cancelled window in the next test.
  EXPECT_EQ(xml::runXmlExport(1, drivers), 1);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_TRUE(fs::exists(dir + "/FV_1_2024.xml"));
}

TEST_F(QtXmlExportWindowTest, OrdersFirstPage) {
  UiDriver driver;
  driver.onWindow(kWindow, [&](WindowView& v) {
    EXPECT_EQ(widget<QLabel>(v, ids::kHeader)->text(), q("Eksport zamówień w formacie XML"));
    // The duplicate box exists for orders too but is hidden, so the check asks for its visibility
    // and not for a missing widget.
    EXPECT_FALSE(widget<QCheckBox>(v, ids::kDuplicate)->isVisibleTo(&v));
    EXPECT_EQ(widget<QGroupBox>(v, ids::kFolderGroup)->title(), q("Nazwa katalogu na zamówienie XML"));
    test::screenshot(v, "xmlexport_1_orders");
    click(v, ids::kCancel);
  });
  EXPECT_EQ(xml::runXmlExport(2, drivers), 0);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
}  // namespace travex
