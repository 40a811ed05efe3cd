// The import log: file place and form (Windows-1250, CR LF, created anew)
// and every entry format, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/import_log.hpp"
#include "support/import_test_host.hpp"

namespace travex::import {
namespace {

using testing::readBytes;
using testing::readLines;
using testing::TempDir;

// The fixture points session().GLO_CUTEMP at its own temporary folder, opens the log there, and
// lets a test write entries and compare the closed file with the exact text expected. GLO_CUTEMP
// is shared by the whole process, so whoever changes it has to put the old value back. The
// ImportLogPath tests work without the fixture: they hand open() a path of their own, or set and
// restore GLO_CUTEMP themselves.
class ImportLogTest : public ::testing::Test {
 protected:
  // The order matters: the old folder is saved first, and the new one is set before open(), which
  // is given no path and takes the folder from the session.
  void SetUp() override {
    saved_ = session().GLO_CUTEMP;
    session().GLO_CUTEMP = dir_.path();
    ASSERT_TRUE(log_.open().isOk());
  }
  void TearDown() override { session().GLO_CUTEMP = saved_; }

  // Closes the log before reading it, so this has to be a test's last step with log_ unless the
  // log is opened again.
  std::vector<std::string> closeAndRead() {
    EXPECT_TRUE(log_.close().isOk());
    return readLines(dir_.file("mag_import_log.txt"));
  }

  // Declared before log_ and therefore destroyed after it: the folder object outlives the log that
  // writes into it.
  TempDir dir_;
  std::string saved_;
  ImportLog log_;
};

TEST_F(ImportLogTest, EntriesHaveTheirExactLines) {
  // Blanks around the table, column and value are dropped: " 17" is logged as 17.
  log_.insertFailure(" ARTYKUL ", "ID_ARTYKULU ", " 17", "UNIQUE constraint failed");
  log_.insertFailure("ZAMIENNIK_TYM", "ID_ARTYKULU_STARE", "4", "ID_ZAMIENNIKA_STARE", "9", "no such table");
  log_.updateFailure("KATEGORIA_ARTYKULU", "ID_KATEGORII", "5", "12", "syntax error");
  // With two keys the file's pair comes first (5 and 2), then the pair of the updated record (12
  // and 3), and the entry takes three lines instead of two.
  log_.updateFailure("CENA_KATEGORII", "ID_KATEGORII", "5", "ID_CENY", "2", "12", "3", "locked");
  log_.emptySection("KOD_KRESKOWY ");
  log_.line("Import tabeli ARTYKUL");
  std::vector<std::string> expected = {
      "  Blad wstawiania danych do ARTYKUL, ID_ARTYKULU=17",
      "      blad:UNIQUE constraint failed",
      "  Blad wstawiania danych do ZAMIENNIK_TYM, ID_ARTYKULU_STARE=4, ID_ZAMIENNIKA_STARE=9",
      "      blad:no such table",
      "  Blad uaktalniania KATEGORIA_ARTYKULU danymi o ID_KATEGORII=5, uaktualniany rekord o ID_KATEGORII=12",
      "      blad:syntax error",
      "  Blad uaktualniania CENA_KATEGORII danymi o ID_KATEGORII=5, ID_CENY=2",
      "      uaktualniany rekord o ID_KATEGORII=12, ID_CENY=3",
      "      blad:locked",
      "Brak rekordow w tabeli KOD_KRESKOWY",
      "Import tabeli ARTYKUL",
  };
  EXPECT_EQ(closeAndRead(), expected);
}

TEST_F(ImportLogTest, FileIsWindows1250WithCrLfAndCreatedAnew) {
  log_.line("stara linia");
  ASSERT_TRUE(log_.close().isOk());
  ASSERT_TRUE(log_.open().isOk());
  log_.line("Import przerwany przez użytkownika.");
  ASSERT_TRUE(log_.close().isOk());
  // Read as raw bytes so that CR LF is compared too. In the expected text the escape \xBF ends by
  // itself, since the y after it is no hex digit.
  std::string bytes = readBytes(dir_.file("mag_import_log.txt"));
  // "ż" is 0xBF in Windows-1250; the old log is gone.
  EXPECT_EQ(bytes, std::string("Import przerwany przez u\xBFytkownika.\r\n"));
}

TEST_F(ImportLogTest, LinesAreCutAndKeptOnOneLine) {
  std::string longError(250, 'e');
  log_.insertFailure("ARTYKUL", "NAZWA", "wiersz pierwszy\r\nwiersz drugi", longError);
  std::string twenty;
  // Appended in a loop because "ą" takes two bytes in UTF-8 and cannot be a single char.
  for (int i = 0; i < 20; ++i) twenty += "ą";
  // 280 + 20 + 20 = 320 characters, cut to 300, so exactly one group of twenty letters stays. A
  // cut at 300 bytes would keep only ten.
  log_.line(std::string(280, 'a') + twenty + twenty);
  std::vector<std::string> lines = closeAndRead();
  // Two lines for the failure and one for the plain line: the CR LF inside the value became a
  // single space and added no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  Blad wstawiania danych do ARTYKUL, NAZWA=wiersz pierwszy wiersz drugi");
  // The error text keeps 199 characters after "      blad:".
  EXPECT_EQ(lines[1], "      blad:" + std::string(199, 'e'));
  // 300 characters, counted as characters: the Polish letters are not split.
  EXPECT_EQ(text::length(lines[2]), 300u);
  EXPECT_EQ(lines[2], std::string(280, 'a') + twenty);
}

// Whatever another user laid under the log's name in the temporary folder
// is replaced as a name and never written through: the file a link points
// to keeps its bytes, a dangling link creates nothing, a folder is refused.
TEST(ImportLogPath, NeverWritesThroughWhatLiesUnderItsName) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table may capture nothing and get both paths
    // as arguments.
    void (*arrange)(const fs::path& log, const fs::path& victim);
    bool opens;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}, true},
      {"old log", [](const fs::path& log, const fs::path&) { std::ofstream(log) << "stary log"; }, true},
      {"symbolic link", [](const fs::path& log, const fs::path& victim) { fs::create_symlink(victim, log); },
       true},
      {"hard link", [](const fs::path& log, const fs::path& victim) { fs::create_hard_link(victim, log); },
       true},
      {"dangling link",
       [](const fs::path& log, const fs::path& victim) { fs::create_symlink(victim.string() + ".new", log); },
       true},
      {"folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path log(dir.file("mag_import_log.txt"));
    const fs::path victim(dir.file("cudzy.txt"));
    { std::ofstream(victim) << "nie ruszac"; }
    // Runs after the victim is written, since a hard link needs an existing file.
    c.arrange(log, victim);
    ImportLog l;
    Status opened = l.open(log.string());
    ASSERT_EQ(opened.isOk(), c.opens) << opened.message();
    if (c.opens) {
      l.line("wpis");
      ASSERT_TRUE(l.close().isOk());
      EXPECT_FALSE(fs::is_symlink(log));
      EXPECT_EQ(readBytes(log.string()), "wpis\r\n");
      // Exactly owner read and write: a bit for the group or for others fails the comparison.
      EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    } else {
      EXPECT_TRUE(fs::is_directory(log));
    }
    EXPECT_EQ(readBytes(victim.string()), "nie ruszac");
    EXPECT_FALSE(fs::exists(victim.string() + ".new"));
    // The folder must hold just these two names, so a helper file left over from replacing the log
    // would fail here. Sorted because directory_iterator gives no fixed order.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cudzy.txt", "mag_import_log.txt"}));
  }
}

TEST(ImportLogPath, LivesInTheTemporaryFolder) {
  std::string saved = session().GLO_CUTEMP;
  // Tried with and without the closing slash; both must give one slash before the file name.
  session().GLO_CUTEMP = "/tmp/kronva/";
  EXPECT_EQ(ImportLog::defaultPath(), "/tmp/kronva/mag_import_log.txt");
  session().GLO_CUTEMP = "/tmp/kronva";
  EXPECT_EQ(ImportLog::defaultPath(), "/tmp/kronva/mag_import_log.txt");
  session().GLO_CUTEMP = saved;
}

TEST(ImportLogPath, UnwritableFolderIsReported) {
  ImportLog log;
  // The folder does not exist, so open() has to return an error that names the file, and the log
  // stays closed.
  Status s = log.open("/nonexistent-folder-for-travex/mag_import_log.txt");
  EXPECT_FALSE(s.isOk());
  EXPECT_NE(s.message().find("mag_import_log.txt"), std::string::npos);
  log.line("nic");  // no crash without a file
  EXPECT_FALSE(log.isOpen());
}

}  // namespace
}  // namespace travex::import
