// kronva export as a user runs it: the built program on the fixture
// database, its exit codes, its one-line refusals and the marks it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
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

}  // namespace
}  // namespace travex::exchange
