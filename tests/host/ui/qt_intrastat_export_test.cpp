// The Intrastat export window on the Qt toolkit, through its real widgets:
// the folder typed on the first page, the export run, the list and the
// preview of the first file on the second page, a picture of each.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/frame/session.hpp"
#include "module/intrastat/intrastat_export_window.hpp"
#include "tests/host/ui/ui_driver.hpp"
#include "tests/host/ui/widget_steps.hpp"

namespace travex {
namespace {

namespace fs = std::filesystem;
using host::WindowView;
using test::type;
using test::UiDriver;
using test::widget;
namespace ids = intrastat::ids;

// Two documents are marked in a demo database, the window exports them into a folder typed by the
// test, and the files on disk are checked afterwards. The test sets up its own folder, database,
// services and session in an inner block, so that these are gone before the folder is deleted. The
// handler must be queued before the export window runs, and the host is detached while the
// services still exist.
TEST(QtIntrastatExport, FolderThenTheExportedFiles) {
  test::qtApp();
  std::string pattern = (fs::temp_directory_path() / "travex_qt_intrastat_XXXXXX").string();
  // mkdtemp writes the final name over the XXXXXX in place, so it needs the string's own writable
  // buffer, and dir is copied from it afterwards.
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::string dir = pattern;
  {
    auto opened = host::SqliteGateway::open(dir + "/kronva.db");
    ASSERT_TRUE(opened) << opened.status().message();
    std::unique_ptr<host::SqliteGateway> db = std::move(*opened);
    host::db::registerHostObjects(*db);
    ASSERT_TRUE(host::db::createHostDatabase(*db));
    ASSERT_TRUE(host::db::fillDemoData(*db));
    // Marks documents 1 and 2; ID_SESJI 2 is the same number as the user set in the session below.
    // The two marks match the two list entries and two files expected later.
    ASSERT_EQ(sqlite3_exec(db->handle(),
                           "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (1, 15, 2), (2, 15, 2)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    host::QtToolkit toolkit;
    host::HostServices services(*db, toolkit);
    attachHost(&services);
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_UZYTKOWNIKA = 2;
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir;
    s.GLO_PATH_INI = dir + "/kronva.ini";
    fs::create_directories(dir + "/ist");

    UiDriver driver;
    driver.onWindow("XMLExport_Intrastat", [&](WindowView& v) {
      ASSERT_EQ(v.model().currentPage(), 1);
      type(v, ids::kFolder, dir + "/ist");
      test::screenshot(v, "intrastat_export_1_folder");
      // The export runs inside this click, so page 2 can be checked right after it in the same
      // handler.
      widget<QAbstractButton>(v, ids::kNext)->click();
      ASSERT_EQ(v.model().currentPage(), 2);
      EXPECT_EQ(widget<QLabel>(v, ids::kPageText)->text(), QString::fromUtf8("Eksport zakończony!"));
      EXPECT_EQ(v.model().control(ids::kList).options.size(), 2u);
      EXPECT_NE(v.model().text(ids::kPreview).find("<Towar PozId=\"3\""), std::string::npos);
      test::screenshot(v, "intrastat_export_2_done");
      // On the last page the same button closes the window, which lets runIntrastatExport return.
      widget<QAbstractButton>(v, ids::kNext)->click();
    });
    intrastat::runIntrastatExport();
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_TRUE(fs::exists(dir + "/ist/IST_PZ_2024_05.xml"));
    EXPECT_TRUE(fs::exists(dir + "/ist/IST_WZ_2024_05.xml"));
    attachHost(nullptr);
  }
  std::error_code ignored;
  // The error code overload does not throw, so a failed clean-up does not fail the test.
  if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace travex
