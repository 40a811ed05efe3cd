// The field chooser on the Qt toolkit, driven through its real widgets
// with a picture: the position restored from and kept under its section,
// the warehouse fields loaded through "Kartoteka", a double click and ">"
// moving fields over, the down button stopping at the end, confirming
// with a file name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/fieldchooser/field_chooser_window.hpp"
#include "module/fieldchooser/field_list.hpp"
#include "module/frame/session.hpp"
#include "module/kernel/lifecycle.hpp"
#include "module/kernel/window_geometry.hpp"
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
namespace ids = fieldchooser::chooserids;

using test::q;
using test::rows;
// One scripted run takes the chooser from opening to confirming, moving fields between the
// available and the chosen list and reordering them. Results leave the window through two globals,
// the chosen fields and the file name, which the fixture clears before and after the test. The
// window position goes through the settings store, so it is saved before the run and loaded again
// after it. This helper makes a row current, which the ">" and up buttons are then expected to act
// on.
void select(WindowView& v, const char* list, int row) {
  if (auto* t = widget<QTreeWidget>(v, list)) t->setCurrentItem(t->topLevelItem(row));
}

class QtFieldChooserTest : public test::QtDatabaseTest {
 protected:
  void SetUp() override {
    makeFolder("travex_qt_fields");
    openDatabase({.demo = false});
    fieldchooser::chosenFields().clear();
    fieldchooser::chosenFileName().clear();
  }
  // The base TearDown has to be called from here, since it detaches the host, closes the database
  // and removes the folder.
  void TearDown() override {
    fieldchooser::chosenFields().clear();
    fieldchooser::chosenFileName().clear();
    QtDatabaseTest::TearDown();
  }
};

TEST_F(QtFieldChooserTest, WarehouseFieldsChosenAndConfirmed) {
  // Has to be stored before the window opens; the first check in the handler expects exactly this
  // rectangle.
  saveWindowGeometry(settingsStore(), "WybierzPola",
                     WindowGeometry{.x = 30, .y = 40, .width = 700, .height = 820, .valid = true});
  UiDriver driver;
  driver.onWindow("WybierzPola", [&](WindowView& v) {
    EXPECT_EQ(v.geometry(), QRect(30, 40, 700, 820));
    EXPECT_EQ(v.windowTitle(), q("Eksport danych"));
    EXPECT_EQ(widget<QLabel>(v, ids::kHeader)->text(), q("Wybór informacji do eksportu"));
    auto* kinds = widget<QComboBox>(v, ids::kKind);
    ASSERT_EQ(kinds->count(), 5);
    EXPECT_EQ(kinds->currentText(), q("Artykuł"));
    EXPECT_TRUE(rows(v, ids::kAvailable).isEmpty());
    EXPECT_TRUE(rows(v, ids::kChosen).isEmpty());

    kinds->setCurrentIndex(2);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself to have the fields loaded.
    kinds->activated(2);
    const QStringList available = rows(v, ids::kAvailable);
    ASSERT_GE(available.size(), 4);
    EXPECT_EQ(available.mid(0, 4), (QStringList{"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL"}));

    // SYMBOL by double click, NAZWA by ">".
    auto* list = widget<QTreeWidget>(v, ids::kAvailable);
    // Emitted directly in place of a double click. Row 3 is SYMBOL; taking it out leaves the rows
    // before it where they were, so NAZWA is still row 2 in the next step.
    list->itemActivated(list->topLevelItem(3), 0);
    select(v, ids::kAvailable, 2);
    click(v, ids::kAdd);
    EXPECT_EQ(rows(v, ids::kChosen), (QStringList{"SYMBOL", "NAZWA"}));
    // The second column names the kind each field came from.
    EXPECT_EQ(rows(v, ids::kChosen, 1), (QStringList{q("Magazyn"), q("Magazyn")}));
    // A field moves rather than being copied: the two chosen ones are gone from the available
    // list.
    EXPECT_EQ(rows(v, ids::kAvailable).size(), available.size() - 2);

    // NAZWA up: first, still selected; down twice stops at the end.
    select(v, ids::kChosen, 1);
    click(v, ids::kUp);
    EXPECT_EQ(rows(v, ids::kChosen), (QStringList{"NAZWA", "SYMBOL"}));
    auto* chosen = widget<QTreeWidget>(v, ids::kChosen);
    // The selection follows the moved row, so the next click on down acts on NAZWA again: from 0
    // to 1, and the second click leaves it at 1.
    EXPECT_EQ(chosen->indexOfTopLevelItem(chosen->currentItem()), 0);
    click(v, ids::kDown);
    click(v, ids::kDown);
    EXPECT_EQ(rows(v, ids::kChosen), (QStringList{"SYMBOL", "NAZWA"}));
    EXPECT_EQ(chosen->indexOfTopLevelItem(chosen->currentItem()), 1);

    type(v, ids::kFileName, dir + "/pola.xml");
    test::screenshot(v, "fieldchooser_warehouse");
    // Differs from the stored geometry in all four numbers, so the check after the run cannot pass
    // on the old values.
    v.setGeometry(50, 60, 720, 840);  // the user moves and resizes it
    click(v, ids::kConfirm);
  });
  // The kind passed in is the one preselected in the combo box; the chosen fields still come from
  // the warehouse picked later.
  EXPECT_EQ(fieldchooser::runFieldChooser("Artykuł"), 1);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  // The SYMBOL of a warehouse comes first.
  EXPECT_EQ(fieldchooser::chosenFields(),
            (std::vector<fieldchooser::ChosenField>{{"SYMBOL", "Magazyn", "mag.SYMBOL"},
                                                    {"NAZWA", "Magazyn", "mag.NAZWA"}}));
  EXPECT_EQ(fieldchooser::chosenFileName(), dir + "/pola.xml");
  // Confirming saved the geometry under the same section it was restored from.
  const WindowGeometry g = loadWindowGeometry(settingsStore(), "WybierzPola");
  EXPECT_TRUE(g.valid);
  EXPECT_EQ((std::vector<int>{g.x, g.y, g.width, g.height}), (std::vector<int>{50, 60, 720, 840}));
}

}  // namespace
}  // namespace travex
