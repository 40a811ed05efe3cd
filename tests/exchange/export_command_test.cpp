// kronva export as a user runs it: the built program on the fixture
// database, its exit codes, its one-line refusals and the marks it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <fstream>
#include <set>

#include "tests/exchange/export_fixture.hpp"

namespace travex::exchange {
namespace {

using testing::columnValues;
using testing::ExportFixture;
using testing::findSection;
using testing::readSections;

// The exit code stays -1 if the program could not be started or was ended by a signal.
struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// The fixture's database is used from two sides: the test through its own connection, the program
// through the file path.
class ExportCommandTest : public ExportFixture {
 protected:
  Outcome kronva(const std::string& args) {
    const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
    // ADD_FAILURE does not leave the function, so an empty Outcome is returned. Its code of -1
    // makes the caller's exit code check fail as well.
    if (!std::filesystem::exists(program)) {
      ADD_FAILURE() << "no " << program << " (build the kronva target)";
      return {};
    }
    // The caller's arguments are appended as they stand, so the tests put quotes around file names
    // themselves. Error output is joined to standard output, which lets one string be searched for
    // either.
    const std::string command = program + " export --db '" + dbPath_ + "' --ini '" + path("kronva.ini") +
                                "' --temp-dir '" + dir_ + "' --documents-dir '" + dir_ + "' " + args +
                                " 2>&1";
    Outcome out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    // The pipe is read to its end before pclose. Closing it earlier could end a program that is
    // still writing.
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.output.append(buf, n);
    const int status = pclose(p);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
};

// The combinations the wizard does not offer are refused with one line.
TEST_F(ExportCommandTest, RefusesWhatTheWizardForbids) {
  struct Case {
    const char* args;
    const char* reason;
  };
  // Three kinds of refusal are covered: modules that do not go together, options without the
  // module they belong to, and names or ids that cannot be read.
  const Case cases[] = {
      {"--modules ceny", "prices (ceny) can only be exported with contractors"},
      {"--modules dekrety,artykuly", "decrees (dekrety) can only be exported alone"},
      {"--modules kontrahent,towary", "unknown module 'towary'"},
      {"--modules kontrahent --all-warehouses", "all warehouses can only be chosen with articles"},
      {"--modules artykuly --marked-contractors 1", "--marked-contractors needs the contractors module"},
      {"--modules kontrahent --marked-contractors 1,x", "--marked-contractors: 'x' is not an id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome out = kronva("--file '" + path("x.txt") + "' " + c.args);
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_NE(out.output.find(c.reason), std::string::npos) << out.output;
    // One newline in the joined output means the reason stands alone, with no usage text or
    // progress around it.
    EXPECT_EQ(std::count(out.output.begin(), out.output.end(), '\n'), 1) << out.output;
    // The refusal has to come before the file is created, or a wrong command could empty an
    // existing export.
    EXPECT_FALSE(std::filesystem::exists(path("x.txt")));
  }
}

TEST_F(ExportCommandTest, MarksContractorsAsTheBrowserDoes) {
  mark(kUsageContractors, {3});  // an earlier marking is replaced
  const Outcome out = kronva("--file '" + path("e.txt") + "' --modules kontrahent --marked-contractors 1");
  ASSERT_EQ(out.exitCode, 0) << out.output;
  EXPECT_NE(out.output.find("e.txt"), std::string::npos);
  // Read through the test's connection, so the marks must have been committed by the other
  // process.
  auto cursor = db_->query("SELECT ID, UZYCIE, ID_SESJI FROM ZAZNACZONE ORDER BY ID");
  ASSERT_TRUE(cursor.isOk());
  SqlRow row;
  std::vector<std::string> marks;
  while ((*cursor)->next(row)) marks.push_back(*row[0] + "/" + *row[1] + "/" + *row[2]);
  // The parts are id, usage and session. The earlier mark on 3 is gone, so the option replaces the
  // set and does not add to it.
  EXPECT_EQ(marks, (std::vector<std::string>{"1/120/1"}));
  const auto sections = readSections(fileText("e.txt"));
  const auto* contractors = findSection(sections, "KONTRAHENT");
  ASSERT_NE(contractors, nullptr);
  // Contractor 2 was not marked. It is in the file because it is the payer of contractor 1.
  EXPECT_EQ(columnValues(*contractors, "ID_KONTRAHENTA"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ExportCommandTest, UnknownMarkedArticleIsRefused) {
  const Outcome out = kronva("--file '" + path("e.txt") + "' --modules artykuly --marked-articles 5");
  // Code 1 and not 2: 5 is a valid id in form, and only the database shows that there is no such
  // article.
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_NE(out.output.find("no article 5 in company 1"), std::string::npos) << out.output;
}

// The user's stop ends the command with its own exit code, the file left
// complete in form.
TEST_F(ExportCommandTest, StoppedExportHasItsOwnExitCode) {
  // The script closes the progress window after five ticks and answers the question with Yes. The
  // temporary stream is closed at the end of the statement, before the program reads the file.
  std::ofstream(path("stop.script")) << "close after 5 ticks\nanswer Tak\n";
  const Outcome out = kronva("--file '" + path("e.txt") + "' --modules kontrahent,artykuly --script '" +
                             path("stop.script") + "'");
  EXPECT_EQ(out.exitCode, 4) << out.output;
  EXPECT_NE(out.output.find("export stopped"), std::string::npos) << out.output;
  EXPECT_TRUE(fileText("e.txt").ends_with("</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));
}

// A value the file cannot carry as it stands is named on stderr, and the
// last line gives the number and the log; the export still finishes.
TEST_F(ExportCommandTest, ReplacedCharactersAreNamedInTheOutput) {
  ASSERT_TRUE(db_->executeNative("UPDATE KRAJE SET NAZWA='日本' WHERE SYM_KRAJU='DE'").isOk());
  const Outcome out = kronva("--file '" + path("e.txt") + "' --modules kontrahent");
  EXPECT_EQ(out.exitCode, 0) << out.output;
  EXPECT_NE(out.output.find("kronva: warning: Tabela KRAJE, wiersz SYM_KRAJU=DE, kolumna NAZWA: znaki spoza "
                            "strony kodowej Windows-1250 zapisano jako \"?\"\n"),
            std::string::npos)
      << out.output;
  EXPECT_NE(
      out.output.find("kronva: 1 values written with \"?\" for characters Windows-1250 cannot hold; log: " +
                      path("mag_eksport_log.txt") + "\n"),
      std::string::npos)
      << out.output;
  EXPECT_NE(fileText("e.txt").find("<DT>\?\?</DT>"), std::string::npos);
}

// A kill on the way (the process gets no chance to clean up) leaves the
// previous file as it was and the bytes written so far under a name that
// says they are incomplete.
TEST_F(ExportCommandTest, KilledExportKeepsTheOldFile) {
  // Enough rows that the export is still writing when it is killed.
  ASSERT_TRUE(
      db_->executeNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                         "INSERT INTO KRAJE (SYM_KRAJU, NAZWA, UE) SELECT printf('K%05d', i), "
                         "'Kraj ' || i, 0 FROM n")
          .isOk());
  const std::string old = "poprzedni eksport\r\n";
  { std::ofstream(path("e.txt"), std::ios::binary) << old; }
  const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  const std::string db = dbPath_, ini = path("kronva.ini"), file = path("e.txt");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(program.c_str(), program.c_str(), "export", "--db", db.c_str(), "--ini", ini.c_str(), "--temp-dir",
          dir_.c_str(), "--file", file.c_str(), "--modules", "kontrahent", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto partial = [&]() -> std::string {
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("e.txt.niepelny-") && std::filesystem::file_size(e.path()) > 0) return name;
    }
    return {};
  };
  std::string found;
  int status = 0;
  bool exited = false;
  for (int i = 0; i < 200000 && found.empty(); ++i) {
    found = partial();
    if (found.empty() && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    if (found.empty()) usleep(50);
  }
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_FALSE(found.empty()) << "the export ended before it could be killed";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(fileText("e.txt"), old);
  EXPECT_TRUE(fileText(found).starts_with("<ED>EKSPORT DANYCH Z PROGRAMU KRONVA\r\n"));
}

}  // namespace
}  // namespace travex::exchange
