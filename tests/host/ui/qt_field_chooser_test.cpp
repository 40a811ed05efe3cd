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

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QStringList rows(WindowView& v, const char* name, int column = 0) {
  QStringList out;
  if (auto* t = widget<QTreeWidget>(v, name)) {
    for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(column);
  }
  return out;
}

void select(WindowView& v, const char* list, int row) {
  if (auto* t = widget<QTreeWidget>(v, list)) t->setCurrentItem(t->topLevelItem(row));
}

class QtFieldChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qtApp();
    std::string pattern = (fs::temp_directory_path() / "travex_qt_fields_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir = pattern;
    auto opened = host::SqliteGateway::open(dir + "/kronva.db");
    ASSERT_TRUE(opened) << opened.status().message();
    db = std::move(*opened);
    host::db::registerHostObjects(*db);
    ASSERT_TRUE(host::db::createHostDatabase(*db));
    services = std::make_unique<host::HostServices>(*db, toolkit);
    attachHost(services.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir;
    s.GLO_PATH_INI = dir + "/kronva.ini";
    fieldchooser::chosenFields().clear();
    fieldchooser::chosenFileName().clear();
  }
  void TearDown() override {
    if (hostAttached()) attachHost(nullptr);
    services.reset();
    db.reset();
    fieldchooser::chosenFields().clear();
    fieldchooser::chosenFileName().clear();
    std::error_code ignored;
    if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir, ignored);
  }

  std::string dir;
  host::QtToolkit toolkit;
  std::unique_ptr<host::SqliteGateway> db;
  std::unique_ptr<host::HostServices> services;
};

TEST_F(QtFieldChooserTest, WarehouseFieldsChosenAndConfirmed) {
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
    kinds->activated(2);
    const QStringList available = rows(v, ids::kAvailable);
    ASSERT_GE(available.size(), 4);
    EXPECT_EQ(available.mid(0, 4), (QStringList{"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL"}));

    // SYMBOL by double click, NAZWA by ">".
    auto* list = widget<QTreeWidget>(v, ids::kAvailable);
    list->itemActivated(list->topLevelItem(3), 0);
    select(v, ids::kAvailable, 2);
    click(v, ids::kAdd);
    EXPECT_EQ(rows(v, ids::kChosen), (QStringList{"SYMBOL", "NAZWA"}));
    EXPECT_EQ(rows(v, ids::kChosen, 1), (QStringList{q("Magazyn"), q("Magazyn")}));
    EXPECT_EQ(rows(v, ids::kAvailable).size(), available.size() - 2);

    // NAZWA up: first, still selected; down twice stops at the end.
    select(v, ids::kChosen, 1);
    click(v, ids::kUp);
    EXPECT_EQ(rows(v, ids::kChosen), (QStringList{"NAZWA", "SYMBOL"}));
    auto* chosen = widget<QTreeWidget>(v, ids::kChosen);
    EXPECT_EQ(chosen->indexOfTopLevelItem(chosen->currentItem()), 0);
    click(v, ids::kDown);
    click(v, ids::kDown);
    EXPECT_EQ(rows(v, ids::kChosen), (QStringList{"SYMBOL", "NAZWA"}));
    EXPECT_EQ(chosen->indexOfTopLevelItem(chosen->currentItem()), 1);

    type(v, ids::kFileName, dir + "/pola.xml");
    test::screenshot(v, "fieldchooser_warehouse");
    v.setGeometry(50, 60, 720, 840);  // the user moves and resizes it
    click(v, ids::kConfirm);
  });
  EXPECT_EQ(fieldchooser::runFieldChooser("Artykuł"), 1);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  // The SYMBOL of a warehouse comes first.
  EXPECT_EQ(fieldchooser::chosenFields(),
            (std::vector<fieldchooser::ChosenField>{{"SYMBOL", "Magazyn", "mag.SYMBOL"},
                                                    {"NAZWA", "Magazyn", "mag.NAZWA"}}));
  EXPECT_EQ(fieldchooser::chosenFileName(), dir + "/pola.xml");
  const WindowGeometry g = loadWindowGeometry(settingsStore(), "WybierzPola");
  EXPECT_TRUE(g.valid);
  EXPECT_EQ((std::vector<int>{g.x, g.y, g.width, g.height}), (std::vector<int>{50, 60, 720, 840}));
}

}  // namespace
}  // namespace travex
