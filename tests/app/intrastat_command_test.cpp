// kronva intrastat export on a demo host database: the marked declarations
// become IST files with one line each; an own number of twenty characters
// holding an apostrophe is recorded whole; a user without the right is
// refused. kronva intrastat import: a receipt's lines, a receipt imported
// again, and the exit codes of its failures.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/kronva_process.hpp"

namespace travex::testing {
namespace {

namespace fs = std::filesystem;

// Runs the kronva program as a child process against a fresh demo database and judges it by exit
// code, printed text, files written and rows left behind. SetUp must finish first, since it makes
// the folder, the ist subfolder and the database that each test uses. A test then starts a
// command, reads its text through output() and looks into the database through value(), which
// opens its own connection for each statement. Nothing carries over between tests, so each may
// change declarations freely.
class IntrastatCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_ist_cmd_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The process id and test name make the folder unique among running tests, but a kept folder
    // can meet a reused id, so old content goes first.
    fs::remove_all(dir_);
    // Creates dir_ as well, as the parent of ist; the database and the captured output go there.
    fs::create_directories(dir_ / "ist");
    db_ = (dir_ / "host.db").string();
    ASSERT_EQ(runKronva({"db", "init", db_, "--demo"}, dir_), 0) << output();
  }
  void TearDown() override {
    // The variable's presence alone keeps the folder, even when its value is empty.
    if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir_);
  }
  // Tests compare this text whole after each of two runs, so they rely on a run replacing the text
  // of the one before.
  std::string output() {
    std::ifstream in(dir_ / "out.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Steps the statement once and gives the first column of the first row. An UPDATE takes effect
  // but yields no row, so it returns "<no row>", the same as a failed open or a bad statement;
  // check a change with a second query.
  std::string value(const std::string& statement) {
    sqlite3* h = nullptr;
    std::string v = "<no row>";
    if (sqlite3_open(db_.c_str(), &h) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(h, statement.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement, so it is copied into v before the finalize below.
        v = t ? reinterpret_cast<const char*>(t) : "<null>";
      }
      sqlite3_finalize(stmt);
    }
    // SQLite may hand back a handle even when opening fails, so the close stands outside the
    // branch.
    sqlite3_close(h);
    return v;
  }
  int exportMarked(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"intrastat", "export", "--db", db_, "--folder", (dir_ / "ist").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runKronva(args, dir_);
  }

  fs::path dir_;
  std::string db_;
};

TEST_F(IntrastatCommand, ExportsTheMarkedDeclarationsOneLineEach) {
  // Typed by a user: an apostrophe, twenty characters.
  value(
      "UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = 'O''Brien/2024/05/0001' WHERE ID_DEKLARACJI_INTRASTAT = "
      "2");
  // Proves the UPDATE took hold, as its own result is ignored. The doubled quote is stored as one:
  // O'Brien (7) + /2024 (5) + /05 (3) + /0001 (5) = 20.
  ASSERT_EQ(value("SELECT length(NR_WLASNY) FROM DEKLARACJA_INTRASTAT WHERE ID_DEKLARACJI_INTRASTAT = 2"),
            "20");
  ASSERT_EQ(exportMarked({"--marked", "1,2"}), 0) << output();
  const std::string ist = (dir_ / "ist").string();
  // The file name is IST_ plus the own number with each slash turned into an underscore, while the
  // apostrophe stays.
  EXPECT_EQ(output(), "exported 1 P/2024/05/1 to " + ist + "/IST_PZ_2024_05.xml\nexported 2 W/2024/05/1 to " +
                          ist + "/IST_O'Brien_2024_05_0001.xml\n");
  EXPECT_EQ(
      value(
          "SELECT STATUS || '|' || NAZWA_PLIKU FROM DEKLARACJA_INTRASTAT WHERE ID_DEKLARACJI_INTRASTAT = 2"),
      "wysłana|IST_O'Brien_2024_05_0001.xml");
  EXPECT_TRUE(fs::exists(ist + "/IST_O'Brien_2024_05_0001.xml"));
}

TEST_F(IntrastatCommand, RefusedWithoutTheRight) {
  EXPECT_EQ(exportMarked({"--marked", "1", "--user", "3"}), 2) << output();
  EXPECT_NE(output().find("Brak uprawnień do importu/eksportu!"), std::string::npos) << output();
  EXPECT_EQ(value("SELECT STATUS FROM DEKLARACJA_INTRASTAT WHERE ID_DEKLARACJI_INTRASTAT = 1"), "nowa");
  // SetUp made this folder empty, so a file written before the refusal would show here.
  EXPECT_TRUE(fs::is_empty(dir_ / "ist"));
}

TEST_F(IntrastatCommand, ImportsAReceiptOneLineEach) {
  const std::string file = (dir_ / "istb.xml").string();
  std::ofstream(file, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ISTB>\n<Odrzucenie DataOdmowyPrzyjecia=\"2024-06-12\" "
         "NrWlasny=\"WZ/2024/05\" IdentyfikatorSystemowy=\"ID-7\">\n<Blad Kod=\"E01\" OpisBledu=\"Zły kod\" "
         "Pozycja=\"1\"/>\n<Blad Kod=\"E02\" OpisBledu=\"Brak masy\"/>\n</Odrzucenie>\n</ISTB>\n";
  const std::vector<std::string> args = {"intrastat", "import", "--db", db_, "--file", file};
  ASSERT_EQ(runKronva(args, dir_), 0) << output();
  EXPECT_EQ(
      output(),
      "recorded ISTB WZ/2024/05 error E01 at 1: Zły kod\nrecorded ISTB WZ/2024/05 error E02: Brak masy\n");
  // The same file again must succeed with exit code 0 and report both errors as already recorded.
  ASSERT_EQ(runKronva(args, dir_), 0) << output();
  EXPECT_EQ(
      output(),
      "already recorded ISTB WZ/2024/05 error E01 at 1: Zły kod\nalready recorded ISTB WZ/2024/05 error "
      "E02: Brak masy\n");
  // Count and status are joined in one text: 2 rows after two runs, not 4, and the declaration
  // rejected.
  EXPECT_EQ(
      value("SELECT count(*) || STATUS FROM INTRASTAT_IST_AB r JOIN DEKLARACJA_INTRASTAT d ON "
            "d.ID_DEKLARACJI_INTRASTAT = r.ID_DEKLARACJI_INTRASTAT WHERE d.ID_DEKLARACJI_INTRASTAT = 2"),
      "2odrzucona");
}

TEST_F(IntrastatCommand, ReceiptImportFailuresAndTheirExitCodes) {
  struct Case {
    const char* name;
    std::string text;  // the file; empty: none
    std::vector<std::string> extra;
    int code;
    std::string line;
  };
  const std::string missing = (dir_ / "ista.xml").string();
  const std::vector<Case> cases = {
      {"an unknown own number",
       "<ISTA><Akceptacja NrWlasny=\"PZ/1999/01\"/></ISTA>",
       {},
       1,
       "not imported: RM_XML_IST_ZapiszISTAISTB: nie ma deklaracji Intrastat o numerze własnym "
       "\"PZ/1999/01\".\n"},
      {"no file", "", {}, 1, "not imported: Błąd otwarcia pliku " + missing + "!\n"},
      {"no right",
       "<ISTA><Akceptacja NrWlasny=\"PZ/2024/05\"/></ISTA>",
       {"--user", "3"},
       2,
       "Brak uprawnień do importu/eksportu!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one path and one database. Without this, the "no file" case would read the
    // text left by the case before it.
    fs::remove(missing);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command starts.
    if (!c.text.empty()) std::ofstream(missing, std::ios::binary) << c.text;
    std::vector<std::string> args = {"intrastat", "import", "--db", db_, "--file", missing};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(runKronva(args, dir_), c.code) << output();
    EXPECT_NE(output().find(c.line), std::string::npos) << output();
    EXPECT_EQ(value("SELECT count(*) FROM INTRASTAT_IST_AB"), "0");
    // Both declarations keep their first status after each case, so no failure leaves a change for
    // the next.
    EXPECT_EQ(value("SELECT group_concat(STATUS) FROM DEKLARACJA_INTRASTAT"), "nowa,nowa");
  }
}

}  // namespace
}  // namespace travex::testing
