// kronva import answers the import's questions from its options: the
// answers travel in the request to the module, and a question no option
// answers ends the run with exit code 6, naming the question, nothing
// imported. The file holds the warehouses of a demo company, so importing
// it into an empty database asks the warehouse question.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/app/file_text.hpp"

namespace {
namespace fs = std::filesystem;

using travex::testing::slurp;

// Every test starts from a file exported by the program itself, so the import is tried on real
// output and not on a stored sample. Runs share one pair of output files.
class ImportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_import_cmd_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(run("db init " + path("source.db") + " --demo --scale 1"), 0) << err();
    // Exporting all warehouses is what puts more than one into the file; without it the import
    // would have no reason to ask the question tested below.
    ASSERT_EQ(run("export --db " + path("source.db") + " --file " + path("file.txt") +
                  " --modules kontrahent,ceny,artykuly --all-warehouses" + folders()),
              0)
        << err();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::string folders() const { return " --temp-dir " + dir_.string() + " --documents-dir " + dir_.string(); }
  // The arguments go to the shell unquoted, so one string can hold several options. Paths must
  // therefore contain no blanks or shell characters. The result is the exit code, or -1 if the
  // program did not exit normally.
  int run(const std::string& args) {
    const std::string cmd = "KRONVA_INI=" + path("kronva.ini") + " " + std::string(TRAVEX_BINARY_DIR) +
                            "/app/kronva " + args + " >" + path("out.txt") + " 2>" + path("err.txt");
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // This and err() show the latest run only, so they must be read before the next run().
  std::string out() const { return slurp(dir_ / "out.txt"); }
  std::string err() const { return slurp(dir_ / "err.txt"); }

  // Returns -1 when the count cannot be read. The checks are EXPECT with a return of their own
  // because ASSERT cannot be used in a function that returns a value.
  long long warehouses(const std::string& db) {
    auto gw = travex::host::SqliteGateway::open(db);
    EXPECT_TRUE(gw.isOk());
    if (!gw.isOk()) return -1;
    auto cursor = (*gw)->query("SELECT COUNT(*) FROM MAGAZYN");
    EXPECT_TRUE(cursor.isOk());
    if (!cursor.isOk()) return -1;
    travex::SqlRow row;
    if (!(*cursor)->next(row) || row.empty() || !row[0]) return -1;
    return std::stoll(*row[0]);
  }

  fs::path dir_;
};

TEST_F(ImportCommandTest, AnswersFromTheOptionsAndAnUnansweredQuestionEndsTheRun) {
  const std::string question =
      "W pliku znajduje się więcej niż jeden magazyn. Magazyny, których nie ma w bazie zostaną dodane. "
      "Czy kontynuować import?";
  // The four cases tell the exit codes apart: 6 for no answer, 4 for a refusal, 0 for consent and
  // 2 for a word that is neither. TAK in capitals is accepted like the lower-case form.
  struct Case {
    const char* options;
    int code;
    const char* stderrHas;  // empty: nothing on stderr
    bool imported;
  };
  const Case cases[] = {
      {"", 6, "kronva: unanswered question (nothing imported): ", false},
      {" --answer-warehouse nie", 4, "kronva: import stopped, nothing imported: ", false},
      {" --answer-warehouse TAK", 0, "", true},
      {" --answer-warehouse chyba", 2, "kronva: --answer-warehouse: use tak or nie", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string target = path("target.db");
    // A new database for each case: warehouses left by an earlier import would change both the
    // question and the count.
    fs::remove(target);
    ASSERT_EQ(run("db init " + target), 0) << err();
    // Counted after db init instead of assumed to be 0, so the comparison holds whatever a new
    // database contains.
    const long long before = warehouses(target);
    EXPECT_EQ(run("import --db " + target + " --file " + path("file.txt") + folders() + c.options), c.code)
        << err();
    const std::string e = err();
    if (*c.stderrHas) {
      // rfind with position 0 can match at the start only, so this tests for a prefix. The rest of
      // the line may vary.
      EXPECT_EQ(e.rfind(c.stderrHas, 0), 0u) << e;
    } else {
      EXPECT_EQ(e, "");
    }
    // Only an unanswered question is named.
    EXPECT_EQ(e.find(question) != std::string::npos, c.code == 6) << e;
    if (c.imported) {
      EXPECT_NE(out().find("imported " + path("file.txt")), std::string::npos) << out();
      EXPECT_GT(warehouses(target), before);
    } else {
      EXPECT_EQ(warehouses(target), before);
    }
  }
}

// The import log is never written through a link laid under its name in
// the temporary folder (another local user could point it at any file the
// importing user may write): the link is replaced by the log, the file it
// pointed to keeps its bytes.
TEST_F(ImportCommandTest, LogThroughALinkIsRefused) {
  const std::string target = path("target.db");
  ASSERT_EQ(run("db init " + target), 0) << err();
  const fs::path victim = dir_ / "victim.txt";
  { std::ofstream(victim, std::ios::binary) << "cudze dane"; }
  const fs::path log = dir_ / "mag_import_log.txt";
  fs::create_symlink(victim, log);
  EXPECT_EQ(
      run("import --db " + target + " --file " + path("file.txt") + folders() + " --answer-warehouse tak"), 0)
      << err();
  EXPECT_EQ(slurp(victim), "cudze dane");
  EXPECT_FALSE(fs::is_symlink(log));
  EXPECT_TRUE(fs::is_regular_file(log));
  EXPECT_NE(out().find("log: " + log.string()), std::string::npos) << out();
}

}  // namespace
