// The ISTA/ISTB receipt import window on the Qt toolkit, through its real
// widgets: the file typed on the first page, its preview with "Uruchom IE"
// on the second, the result on the third, a picture of each.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/qt/qt_toolkit.hpp"
#include "module/frame/session.hpp"
#include "module/intrastat/receipt_import_window.hpp"
#include "tests/host/ui/ui_driver.hpp"
#include "tests/host/ui/widget_steps.hpp"

namespace travex {
namespace {

namespace fs = std::filesystem;
using host::WindowView;
using test::type;
using test::UiDriver;
using test::widget;
namespace ids = intrastat::receipt_ids;

// A small acceptance message is written to disk, taken through the three pages of the import
// window, and its effect is read back from the declaration table and the settings. This query
// helper returns the first column of the first row and uses "<no row>" and "<null>" as markers, so
// a failed comparison shows which case occurred. As in the export test, database, services and
// session live in an inner block that ends before the folder is removed.
std::string value(sqlite3* db, const char* query) {
  sqlite3_stmt* stmt = nullptr;
  std::string v = "<no row>";
  if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(stmt, 0);
    // Copies the text into v, because SQLite's pointer is no longer valid once the statement is
    // finalized.
    v = t ? reinterpret_cast<const char*>(t) : "<null>";
  }
  // Also correct after a failed prepare: stmt is then null, and finalizing a null statement does
  // nothing.
  sqlite3_finalize(stmt);
  return v;
}

TEST(QtReceiptImport, FileThenPreviewThenResult) {
  test::qtApp();
  std::string pattern = (fs::temp_directory_path() / "travex_qt_receipt_XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::string dir = pattern;
  {
    auto opened = host::SqliteGateway::open(dir + "/kronva.db");
    ASSERT_TRUE(opened) << opened.status().message();
    std::unique_ptr<host::SqliteGateway> db = std::move(*opened);
    host::db::registerHostObjects(*db);
    ASSERT_TRUE(host::db::createHostDatabase(*db));
    ASSERT_TRUE(host::db::fillDemoData(*db));
    host::QtToolkit toolkit;
    host::HostServices services(*db, toolkit);
    attachHost(&services);
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_UZYTKOWNIKA = 2;
    s.GLO_CUTEMP = s.GLO_CUDOCUMENTS = s.GLO_LOCALPATH = s.GLO_PATH = dir;
    s.GLO_PATH_INI = dir + "/kronva.ini";
    fs::create_directories(dir + "/odebrane");
    const std::string file = dir + "/odebrane/ista.xml";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // window opens it. NrDeklaracji is the value expected in the declaration row after the import.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ISTA>\n  <Akceptacja DataPrzyjecia=\"2024-06-07\" "
           "NrDeklaracji=\"24441000000123\" NrWlasny=\"PZ/2024/05\" "
           "IdentyfikatorSystemowy=\"ID-12\"/>\n</ISTA>\n";

    UiDriver driver;
    driver.onWindow("XMLImport_Intrastat", [&](WindowView& v) {
      ASSERT_EQ(v.model().currentPage(), 1);
      // The button for opening the file is hidden until there is a preview; page 2 shows it.
      EXPECT_FALSE(v.model().control(ids::kOpen).visible);
      type(v, ids::kFile, file);
      test::screenshot(v, "receipt_import_1_file");
      widget<QAbstractButton>(v, ids::kNext)->click();
      ASSERT_EQ(v.model().currentPage(), 2);
      EXPECT_TRUE(v.model().control(ids::kOpen).visible);
      // The preview is not the raw file: "<ISTA>", a line feed and two spaces before "<Akceptacja"
      // have become "<ISTA>", \r\n and no indentation.
      EXPECT_NE(v.model().text(ids::kPreview).find("<ISTA>\r\n<Akceptacja "), std::string::npos);
      test::screenshot(v, "receipt_import_2_preview");
      // The import runs inside this click, so the result page is checked in the same handler.
      widget<QAbstractButton>(v, ids::kNext)->click();
      ASSERT_EQ(v.model().currentPage(), 3);
      EXPECT_EQ(widget<QLabel>(v, ids::kResult)->text(), QString::fromUtf8("Import zakończony!"));
      // The model keeps the & that marks the shortcut letter, so it belongs to the expected text.
      EXPECT_EQ(v.model().text(ids::kNext), "&Zakończ");
      test::screenshot(v, "receipt_import_3_done");
      widget<QAbstractButton>(v, ids::kNext)->click();
    });
    intrastat::runReceiptImport();
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    // In SQLite || gives NULL when either side is NULL, so an unset status or number would show as
    // "<null>". Declaration 1 of the demo data is the one the message accepts.
    EXPECT_EQ(value(db->handle(),
                    "SELECT STATUS || '|' || NR_DEKLARACJI FROM DEKLARACJA_INTRASTAT WHERE "
                    "ID_DEKLARACJI_INTRASTAT = 1"),
              "przyjęta|24441000000123");
    // The folder of the imported file is remembered without the file name but with its closing
    // slash.
    EXPECT_EQ(services.configValue("KatImpIntraXML", "u"), dir + "/odebrane/");
    // Detached before services goes out of scope, so the global host pointer does not outlive its
    // object.
    attachHost(nullptr);
  }
  std::error_code ignored;
  if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace travex
