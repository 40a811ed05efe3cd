/*
 * Checks an INI-backed settings store against real files: values written by one store object are
 * read back by another, edits made outside the store show up in the next read, and a failed write
 * is reported through lastWrite. Window geometry goes through the same store, one entry per
 * number, under the window's name as section. Each test gets an emptied folder of its own, so no
 * entry passes from one test to the next.
 */
#include "module/frame/settings_store.hpp"
#include "module/kernel/window_geometry.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace travex {
namespace {
namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs apart; clearing first removes what an
    // earlier run under the same id may have left.
    dir_ = fs::temp_directory_path() / ("travex_ini_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const char* name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(SettingsStoreTest, ValuesSurviveAndNamesIgnoreCase) {
  {
    IniSettingsStore store(file("kronva.ini"));
    // The value holds an equals sign itself, so only the first one in the line may end the key.
    store.set("Import_Eksport", "Plik", "C:=dane.txt");
    store.set("Import_Eksport", "Nazwa", "Zażółć\ngęślą");
    store.set("XMLExport", "Plik", "inny");
    EXPECT_TRUE(store.lastWrite().isOk());
  }
  IniSettingsStore again(file("kronva.ini"));
  EXPECT_EQ(again.get("import_eksport", "PLIK"), "C:=dane.txt");
  // A line break would split the entry: it is stored as a blank.
  EXPECT_EQ(again.get("Import_Eksport", "Nazwa"), "Zażółć gęślą");
  EXPECT_EQ(again.get("XMLExport", "Plik"), "inny");
  EXPECT_EQ(again.get("Brak", "Plik", "domyślnie"), "domyślnie");
}

TEST_F(SettingsStoreTest, ReadsChangesMadeByOthers) {
  std::string path = file("shared.ini");
  IniSettingsStore store(path);
  store.set("A", "k", "1");
  {
    std::ofstream out(path, std::ios::trunc);
    // A comment line, CRLF endings and blanks around the equals sign: k must read as 2 alone,
    // without the blanks or the carriage return.
    out << "; edited by hand\r\n[A]\r\nk = 2 \r\nother=x\r\n";
  }
  EXPECT_EQ(store.get("A", "k"), "2");
  EXPECT_EQ(store.get("A", "other"), "x");
}

TEST_F(SettingsStoreTest, FollowsThePathWhenItChanges) {
  std::string path;
  // The store is given a function, not a fixed path, so assigning path later moves it to another
  // file.
  IniSettingsStore store([&] { return path; });
  store.set("A", "k", "memory only");
  EXPECT_EQ(store.get("A", "k"), "memory only");
  path = file("late.ini");
  // What was held before the path changed is not carried over to the new file.
  EXPECT_EQ(store.get("A", "k"), "");
  store.set("A", "k", "on disk");
  EXPECT_NE(read(path).find("k=on disk"), std::string::npos);
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedAndLeavesNoTemporaryFile) {
  IniSettingsStore store(file("missing/folder/kronva.ini"));
  store.set("A", "k", "v");
  EXPECT_FALSE(store.lastWrite().isOk());
  EXPECT_FALSE(fs::exists(file("missing")));
}

TEST_F(SettingsStoreTest, WindowGeometry) {
  IniSettingsStore store(file("pos.ini"));
  EXPECT_FALSE(loadWindowGeometry(store, "WybierzPola").valid);
  saveWindowGeometry(store, "WybierzPola",
                     WindowGeometry{.x = 10, .y = -5, .width = 640, .height = 480, .valid = true});
  WindowGeometry g = loadWindowGeometry(store, "WybierzPola");
  EXPECT_TRUE(g.valid);
  EXPECT_EQ(g.x, 10);
  EXPECT_EQ(g.y, -5);
  EXPECT_EQ(g.width, 640);
  EXPECT_EQ(g.height, 480);
  // An invalid geometry is not saved over a good one; a damaged entry is
  // no geometry.
  saveWindowGeometry(store, "WybierzPola", WindowGeometry{});
  EXPECT_TRUE(loadWindowGeometry(store, "WybierzPola").valid);
  // One entry that is not a number spoils the whole geometry, although the other three are still
  // good.
  store.set("WybierzPola", "Width", "szeroko");
  EXPECT_FALSE(loadWindowGeometry(store, "WybierzPola").valid);
}

}  // namespace
}  // namespace travex
