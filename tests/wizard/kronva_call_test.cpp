// IMPORT_EKSPORT and IMPORT_EKSPORT_POZYCJE called the way the host calls
// them: kronva call loads the module, runs the wizard on a script and stops
// the module.
#include <sys/wait.h>

#include <cstdlib>

#include "module/wizard/document_wizard_texts.hpp"
#include "tests/wizard/document_wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

// Runs the built kronva program as a child process and judges it from outside, by its exit status,
// its transcript file and the exported file. Both tests first give up the fixture's own services
// and database, then write a script file, put together one shell command line and search the
// transcript for expected lines. shellQuote makes paths fit for that command line: a quote inside
// the text closes the string, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'.
// Without a built program the tests are skipped.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class KronvaCall : public WizardFixture {};

TEST_F(KronvaCall, ExportThroughTheExportedProcedure) {
  const std::string kronva = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  if (!std::filesystem::exists(kronva)) GTEST_SKIP() << "kronva is not built";
  // The services were built on *db_, so they go before the gateway does; the child process then
  // opens demo.db with no connection of this process left on it.
  detach();
  db_.reset();
  const std::string file = path("eksport.txt");
  writeFile(path("script.txt"),
            "press \"Dalej\"\nchoose \"Eksport danych\"\npress \"Dalej\"\n"
            "check \"kontrahenci:\"\ntype \"Nazwa\" \"" +
                file + "\"\npress \"Dalej\"\npress \"Zakończ\"\n");
  // KRONVA_INI is set for this one command, so the environment of the test process stays as it
  // was. The 2>&1 has to follow the redirection to out.txt, otherwise error messages would miss
  // the file that a failing status check prints.
  const std::string cmd = "KRONVA_INI=" + shellQuote(path("kronva.ini")) + " " + shellQuote(kronva) +
                          " call --db " + shellQuote(path("demo.db")) + " --temp-dir " + shellQuote(dir_) +
                          " --documents-dir " + shellQuote(dir_) + " IMPORT_EKSPORT --script " +
                          shellQuote(path("script.txt")) + " --transcript " +
                          shellQuote(path("transcript.txt")) + " >" + shellQuote(path("out.txt")) + " 2>&1";
  // std::system gives a wait status, not an exit code: exit code 3 arrives on Linux as 768.
  // WEXITSTATUS has a meaning only once WIFEXITED holds, hence the ASSERT between them.
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(path("out.txt")) << readFile(path("transcript.txt"));
  const std::string transcript = readFile(path("transcript.txt"));
  EXPECT_NE(transcript.find("window \"Import/eksport danych\" (Import_Eksport)"), std::string::npos);
  EXPECT_NE(transcript.find("text NAGLOWEK_EKSPORTU: text \"Eksport zakończony !\""), std::string::npos);
  EXPECT_NE(readFile(file).find("<HM><KONTRAHENT>"), std::string::npos);
}

// The document wizard with its three arguments: a refusal before it opens,
// and an order positions file refused in the orders import, with the way
// back to the orders page.
TEST_F(KronvaCall, DocumentWizardThroughTheExportedProcedure) {
  const std::string kronva = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  if (!std::filesystem::exists(kronva)) GTEST_SKIP() << "kronva is not built";
  detach();
  db_.reset();
  // The blank in the name is met only inside the script's quotes; this path never goes through the
  // shell.
  const std::string file = path("pozycje zamowienia.txt");
  writeFile(file, documentFile("1", {"Dane eksportowane z modulu POZYCJE_ZAMOWIENIA"}, "POZYCJE_ZAMOWIENIA"));
  // Nothing marked: the demo's own marks of documents go.
  db_.reset();
  // The raw status is enough here, since 0 already means a normal exit with code 0.
  ASSERT_EQ(std::system((shellQuote(kronva) + " sql --db " + shellQuote(path("demo.db")) +
                         " \"DELETE FROM ZAZNACZONE WHERE UZYCIE=1\" >/dev/null")
                            .c_str()),
            0);
  // The args are joined to the command line unquoted, so they must be plain words. Each expected
  // string may stand anywhere in the transcript and their order is not checked; a string with line
  // breaks in it, as the one for "Cofnij", ties neighbouring lines together.
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"1", "0", "3"},
       "answer \"OK\"\n",
       {"message \"KRONVA: Ostrzeżenie\": \"" + std::string(doctexts::kNothingMarked) + "\""}},
      {{"2", "0", "2"},
       "type \"Nazwa\" \"" + file + "\"\npress \"Dalej\"\npress \"Cofnij\"\npress \"Rezygnuj\"\n",
       {"window \"Import/eksport dokumentów\" (Import_Eksport_Pozycje)",
        "text NIEZGODNOSC \"" + std::string(doctexts::kOrderPositionsIntoOrders) + "\"",
        "disable button DALEJ", "> press \"Cofnij\"\n  text NIEZGODNOSC: text \"\"\n  page 9 ",
        "closed \"Import/eksport dokumentów\" result 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    writeFile(path("script.txt"), c.script);
    const std::string cmd = shellQuote(kronva) + " call --db " + shellQuote(path("demo.db")) +
                            " --temp-dir " + shellQuote(dir_) + " --documents-dir " + shellQuote(dir_) +
                            " IMPORT_EKSPORT_POZYCJE " + c.args[0] + " " + c.args[1] + " " + c.args[2] +
                            " --script " + shellQuote(path("script.txt")) + " --transcript " +
                            shellQuote(path("transcript.txt")) + " >" + shellQuote(path("out.txt")) + " 2>&1";
    const int status = std::system(("KRONVA_INI=" + shellQuote(path("kronva.ini")) + " " + cmd).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string transcript = readFile(path("transcript.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(path("out.txt")) << transcript;
    for (const std::string& line : c.expected)
      EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
  }
}

}  // namespace
}  // namespace travex::wizard::testing
