// The host's document browser on the Qt toolkit: a user marks MW documents
// of the demo database through the real list and buttons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/frame/session.hpp"
#include "tests/host/ui/qt_database_test.hpp"
#include "tests/host/ui/ui_driver.hpp"

namespace travex {
namespace {

namespace fs = std::filesystem;
using host::WindowView;
using test::UiDriver;

class QtBrowsersTest : public test::QtDatabaseTest {
 protected:
  void SetUp() override {
    makeFolder("travex_qt_browsers");
    openDatabase({.name = "demo.db"});
  }
  // The test leaves GLOBALREQUEST at 4, so it is put back to 0 before the base class takes the
  // rest down. This also runs when an ASSERT has ended the test early.
  void TearDown() override {
    session().GLOBALREQUEST = 0;
    QtDatabaseTest::TearDown();
  }
  // Returns the first field of each row, with NULL as an empty text. A query that fails is
  // recorded as a test failure and gives an empty list.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    auto cursor = db->query(sql);
    EXPECT_TRUE(cursor) << cursor.status().message();
    if (!cursor) return out;
    SqlRow row;
    while ((*cursor)->next(row)) out.push_back(row[0].value_or(""));
    return out;
  }
};

TEST_F(QtBrowsersTest, MarkingMwDocumentsThroughTheList) {
  // The positions found in this result are used below as row numbers of the list, so the ordering
  // here has to match the browser's.
  const std::vector<std::string> shown = column(
      "SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE ID_MAGAZYNU=1 AND RODZAJ_DOKUMENTU='MW' "
      "ORDER BY "
      "DATA, ID_DOK_MAGAZYNOWEGO");
  const std::vector<std::string> marks = column("SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=1");
  const std::set<std::string> marked(marks.begin(), marks.end());
  std::set<std::string> expected;
  int unmarkedRow = -1, markedRow = -1;
  // Picks one row of each sort to click and works out the marks that should remain. With documents
  // 10, 11, 12 and marks on 10 and 12, row 0 is to be unmarked and row 1 marked, which leaves 11
  // and 12 expected.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (marked.count(shown[i])) {
      if (markedRow < 0) {
        markedRow = static_cast<int>(i);  // unmarked by the user
      } else {
        expected.insert(shown[i]);
      }
    } else if (unmarkedRow < 0) {
      unmarkedRow = static_cast<int>(i);
      expected.insert(shown[i]);
    }
  }
  // The demo data must hold at least one marked and one unmarked document; -1 would be no valid
  // row below.
  ASSERT_GE(unmarkedRow, 0);
  ASSERT_GE(markedRow, 0);

  UiDriver driver;
  driver.onWindow("DOKUMENT_MAGAZYNOWY_BRW", [&](WindowView& v) {
    auto* list = v.findChild<QTreeWidget*>("LISTA");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(shown.size()));
    EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("Zazn."));
    EXPECT_EQ(list->topLevelItem(markedRow)->text(0), "*");
    EXPECT_EQ(list->topLevelItem(unmarkedRow)->text(0), "");
    // The list is looked up again on each pass and after each click, so no pointer obtained before
    // a click is used after it.
    for (int row : {unmarkedRow, markedRow}) {
      list = v.findChild<QTreeWidget*>("LISTA");
      list->setCurrentItem(list->topLevelItem(row));
      v.findChild<QPushButton*>("ZAZNACZ")->click();
      list = v.findChild<QTreeWidget*>("LISTA");
      // The list shows the new mark and keeps the row current.
      EXPECT_EQ(list->topLevelItem(row)->text(0), row == unmarkedRow ? "*" : "");
      EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), row);
    }
    test::screenshot(v, "browser_mw_documents");
    v.findChild<QPushButton*>("OK")->click();
  });
  // The request and the window handler must both be in place before browse() is called, since the
  // handler's click on OK is what ends the browsing with result 1.
  session().GLOBALREQUEST = 4;
  EXPECT_EQ(services->browse(HostRuntime::Browser::WarehouseDocuments), 1);
  EXPECT_TRUE(driver.finished());
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  const std::vector<std::string> after = column("SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=1");
  // Compared as sets, so the order of the marks in the table does not matter.
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()), expected);
}

}  // namespace
}  // namespace travex
