// The XML import window on the Qt toolkit, driven through its real widgets
// with a picture of its first and last page: the demo installation wants a
// contractor's settings variant, so "Dalej" first warns and puts the focus
// on the contractor button; the contractor is chosen in the host's
// browser, the file read and shown, the import (the test's own) run and its
// log shown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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
#include "module/xml/xml_import_window.hpp"
#include "module/xml/xml_import_window_texts.hpp"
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
namespace ids = xml::importids;
namespace texts = xml::importtexts;

// UiDriver::onWindow compares this with the object name of the modal window on top, so the three
// steps that use it wait for the same import window.
const char* kWindow = "XMLImport";

using test::q;
using test::rows;
// Replaces the import, its log and the clearing call with lambdas that record into the members
// below, so the test can check what the window handed over once it has closed.
class QtXmlImportWindowTest : public test::QtDatabaseTest {
 protected:
  void SetUp() override {
    makeFolder("travex_qt_xmlimport");
    openDatabase();
    // The text arrives as a view and the profile as a pointer, so both are copied to be compared
    // after the window has returned. A null profile is recorded as an empty string.
    drivers.importDocument = [this](xml::XmlDocumentKind, std::string_view text, const xml::XmlProfile* p) {
      imported = std::string(text);
      profile = p ? p->text : std::string();
      return xml::XmlImportResult{xml::XmlImportEnd::Processed, {}};
    };
    // Three CR LF ends, the last after an empty line: the log list is expected to show three rows,
    // the third empty, and no fourth.
    drivers.importLog = [] {
      return std::string(" Artykul: 5900000000017;\r\n opis: Brak artykułu o podanym kodzie EAN\r\n\r\n");
    };
    drivers.clearContractorNotFound = [this] { ++cleared; };
  }

  // First column of the first row. A failed query, no row and NULL all give an empty string, so a
  // caller that needs a value must check for it.
  std::string one(const std::string& sql) {
    auto cursor = db->query(sql);
    SqlRow row;
    if (!cursor || !(*cursor)->next(row) || row.empty() || !row[0]) return {};
    return *row[0];
  }

  xml::XmlImportDrivers drivers;
  std::string imported;
  std::string profile;
  int cleared = 0;
};

// The steps below are only queued here and run inside runXmlImport. They capture the local strings
// by reference, so these must live until that call returns.
TEST_F(QtXmlImportWindowTest, InvoiceWithTheContractorsVariant) {
  const std::string contractor =
      one("SELECT min(x.ID_KONTRAHENTA) FROM KONTRAHENT_PROFIL_XML x JOIN KONTRAHENT k ON k.ID_KONTRAHENTA = "
          "x.ID_KONTRAHENTA WHERE k.ID_FIRMY = 1");
  // The id is pasted into the queries that follow, and an empty one would leave their conditions
  // without a right-hand side.
  ASSERT_FALSE(contractor.empty());
  const std::string name = one("SELECT NAZWA FROM KONTRAHENT WHERE ID_KONTRAHENTA = " + contractor);
  const std::string path = dir + "/faktura.xml";
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the window reads it. It starts with a UTF-8 byte order mark and is indented, and the
  // preview shows neither.
  std::ofstream(path, std::ios::binary)
      << "\xEF\xBB\xBF<Document-Invoice>\n  <Invoice-Header>\n"
      << "    <InvoiceNumber>FV/7/2015</InvoiceNumber>\n  </Invoice-Header>\n"
      << "  <Invoice-Parties><Buyer><Name>Hurtownia „Łódź”</Name></Buyer>"
      << "</Invoice-Parties>\n</Document-Invoice>\n";
  // Each row starts at an opening tag, and closing tags stay on the row before them: six opening
  // tags in the file give six rows.
  const QStringList preview = {
      "<Document-Invoice>",
      "<Invoice-Header>",
      "<InvoiceNumber>FV/7/2015</InvoiceNumber></Invoice-Header>",
      "<Invoice-Parties>",
      "<Buyer>",
      q("<Name>Hurtownia „Łódź”</Name></Buyer></Invoice-Parties></Document-Invoice>")};

  UiDriver driver;
  driver
      .onWindow(kWindow,
                [&](WindowView& v) {
                  ASSERT_EQ(v.model().currentPage(), xml::kXmlImportPageFile);
                  EXPECT_EQ(v.windowTitle(), q("Import danych w XML"));
                  EXPECT_EQ(widget<QLabel>(v, ids::kHeader)->text(), q("Import faktury w formacie XML"));
                  EXPECT_EQ(widget<QGroupBox>(v, ids::kFileGroup)->title(), q("Nazwa pliku z fakturą XML"));
                  EXPECT_FALSE(widget<QPushButton>(v, ids::kShowFile)->isVisibleTo(&v));
                  type(v, ids::kFile, path);
                  // The message box this click brings up is answered by the next step, not here.
                  click(v, ids::kNext);  // the variant is required first
                })
      .on<QMessageBox>("the variant required",
                       [](QMessageBox& box) {
                         EXPECT_EQ(box.text(), q(texts::kVariantRequired));
                         ASSERT_FALSE(box.buttons().isEmpty());
                         box.buttons().front()->click();
                       })
      .onWindow(kWindow,
                [&](WindowView& v) {
                  // The refused click must leave the page as it was and move the focus both in the
                  // model and in the real widgets.
                  EXPECT_EQ(v.model().currentPage(), xml::kXmlImportPageFile);
                  EXPECT_EQ(v.model().focus(), ids::kChooseContractor);
                  EXPECT_EQ(v.focusWidget(), widget<QPushButton>(v, ids::kChooseContractor));
                  click(v, ids::kChooseContractor);
                })
      .onWindow("KONTRAHENT_BRW",
                [&](WindowView& v) {
                  auto* list = widget<QTreeWidget>(v, "LISTA");
                  ASSERT_NE(list, nullptr);
                  // The first column holds the contractor's id, so the row is found by the same id
                  // the queries use.
                  for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    if (list->topLevelItem(i)->text(0) == q(contractor))
                      list->setCurrentItem(list->topLevelItem(i));
                  }
                  click(v, "OK");
                })
      .onWindow(kWindow, [&](WindowView& v) {
        EXPECT_EQ(widget<QLabel>(v, ids::kProfileName)->text(), q(name + " / Sieć handlowa – EDI"));
        test::screenshot(v, "xmlimport_1_invoice");
        // From here one step walks through the remaining pages. No other modal window comes
        // between them, so each page check also proves that the click before it took effect at
        // once.
        click(v, ids::kNext);

        ASSERT_EQ(v.model().currentPage(), xml::kXmlImportPagePreview);
        EXPECT_EQ(v.findChild<QStackedWidget*>("ARKUSZ")->currentIndex(), 1);
        EXPECT_EQ(rows(v, ids::kPreview), preview);
        EXPECT_TRUE(widget<QPushButton>(v, ids::kShowFile)->isVisibleTo(&v));
        click(v, ids::kShowFile);
        EXPECT_EQ(toolkit.opened(), (std::vector<std::string>{path}));
        click(v, ids::kNext);

        ASSERT_EQ(v.model().currentPage(), xml::kXmlImportPageRun);
        EXPECT_EQ(widget<QLabel>(v, ids::kRunTitle)->text(), q("Import zakończony!"));
        EXPECT_EQ(widget<QPushButton>(v, ids::kNext)->text(), q("Zakończ"));
        EXPECT_TRUE(widget<QLabel>(v, ids::kLogTitle)->isVisibleTo(&v));
        // The leading spaces of the log lines are kept; only the line ends are dropped.
        EXPECT_EQ(rows(v, ids::kLog), (QStringList{" Artykul: 5900000000017;",
                                                   q(" opis: Brak artykułu o podanym kodzie EAN"), ""}));
        EXPECT_FALSE(widget<QLabel>(v, ids::kAnimation)->isVisibleTo(&v));
        test::screenshot(v, "xmlimport_3_log");
        click(v, ids::kNext);
      });
  // Returns only when the window has closed, so every check below sees the final state.
  EXPECT_EQ(xml::runXmlImport(1, drivers), 1);
  // A driver that gets stuck also skips to the end of its steps and then counts as finished, so
  // the failures have to be checked as well.
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  QString sent;
  // The import receives the preview rows, each ended with CR LF, and not the bytes of the file: no
  // byte order mark and no indentation.
  for (const QString& row : preview) sent += row + "\r\n";
  EXPECT_EQ(q(imported), sent);
  // The profile handed over must be the settings text stored for the chosen contractor, which
  // shows that the choice in the browser reached the import.
  EXPECT_EQ(profile, one("SELECT p.USTAWIENIA FROM KONTRAHENT_PROFIL_XML x JOIN MAG_PROFILE_USTAWIEN p ON "
                         "p.ID_PROFILU = x.ID_PROFILU WHERE x.ID_KONTRAHENTA = " +
                         contractor));
  EXPECT_EQ(cleared, 1);
}

}  // namespace
}  // namespace travex
