// IMPORT_EKSPORT called the way the host calls it: kronva call loads the
// module, runs the wizard on a script and stops the module.
#include <sys/wait.h>

#include <cstdlib>

#include "tests/wizard/wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

// The shell takes everything between single quotes literally, so the single quote is the one
// character that needs work: it becomes '\'' (close, escaped quote, reopen). The input it's comes
// out as 'it'\''s', and an empty string as ''.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class KronvaCall : public WizardFixture {};

TEST_F(KronvaCall, ExportThroughTheExportedProcedure) {
  const std::string kronva = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  if (!std::filesystem::exists(kronva)) GTEST_SKIP() << "kronva is not built";
  // The command opens demo.db in its own process, so the test lets go of its connection first. The
  // services were built on *db_ and must be gone before the gateway is.
  detach();
  db_.reset();
  const std::string file = path("eksport.txt");
  writeFile(path("script.txt"),
            "press \"Dalej\"\nchoose \"Eksport danych\"\npress \"Dalej\"\n"
            "check \"kontrahenci:\"\ntype \"Nazwa\" \"" +
                file + "\"\npress \"Dalej\"\npress \"Zakończ\"\n");
  const std::string cmd = "KRONVA_INI=" + shellQuote(path("kronva.ini")) + " " + shellQuote(kronva) +
                          " call --db " + shellQuote(path("demo.db")) + " --temp-dir " + shellQuote(dir_) +
                          " --documents-dir " + shellQuote(dir_) + " IMPORT_EKSPORT --script " +
                          shellQuote(path("script.txt")) + " --transcript " +
                          shellQuote(path("transcript.txt")) + " >" + shellQuote(path("out.txt")) + " 2>&1";
  // std::system returns a wait status, not the exit code: WEXITSTATUS has a meaning once WIFEXITED
  // holds, hence the ASSERT before it. Output and errors go to out.txt, which a failure prints.
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(path("out.txt")) << readFile(path("transcript.txt"));
  const std::string transcript = readFile(path("transcript.txt"));
  EXPECT_NE(transcript.find("window \"Import/eksport danych\" (Import_Eksport)"), std::string::npos);
  EXPECT_NE(transcript.find("text NAGLOWEK_EKSPORTU: text \"Eksport zakończony !\""), std::string::npos);
  EXPECT_NE(readFile(file).find("<HM><KONTRAHENT>"), std::string::npos);
}

}  // namespace
}  // namespace travex::wizard::testing
