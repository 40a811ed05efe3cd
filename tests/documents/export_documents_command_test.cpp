// kronva export-documents on the fixture's database file: the marks it
// writes as the host's browsers do, the requests it refuses as the document
// wizard does, and its exit codes.
#include <gtest/gtest.h>

#include "module/frame/text.hpp"
#include "tests/app/kronva_process.hpp"
#include "tests/documents/document_fixture.hpp"

namespace travex::documents::testing {
namespace {

using exchange::testing::readSections;

// Runs the command on the fixture's database and then reads back its messages, the marks it left
// and the file it wrote.
class ExportDocumentsCommand : public DocumentFixture {
 protected:
  int run(std::vector<std::string> args) {
    // The subcommand and the database go in front, so the tests pass just the options that vary.
    // args is a copy, and the caller's list stays unchanged.
    args.insert(args.begin(), {"export-documents", "--db", dbPath_});
    return travex::testing::runKronva(args, dir_);
  }
  std::string output() const { return readFile(path("out.txt")); }
  // Gives the marks of one usage as id/session, sorted by session first: 4/1 therefore comes
  // before 2/2.
  std::vector<std::string> marks(int usage) const {
    std::vector<std::string> out;
    for (const NativeRow& r : native("SELECT ID || '/' || ID_SESJI FROM ZAZNACZONE WHERE UZYCIE=" +
                                     std::to_string(usage) + " ORDER BY ID_SESJI, ID")) {
      out.push_back(r[0].value_or(""));
    }
    return out;
  }
};

TEST_F(ExportDocumentsCommand, WritesTheMarksAndTheFile) {
  ASSERT_EQ(run({"--file", path("dok.txt"), "--kind", "documents", "--marked", "4,1"}), 0) << output();
  // The user's marks of usage 1 replaced; user 2's left alone.
  EXPECT_EQ(marks(1), (std::vector<std::string>{"1/1", "4/1", "2/2"}));
  const auto sections = readSections(readFile(path("dok.txt")));
  ASSERT_EQ(sections.size(), 20u);
  // The ids went in as 4,1 and are expected in the file as 1, 4, so the order of the argument does
  // not decide the order of the rows.
  EXPECT_EQ(exchange::testing::columnValues(*exchange::testing::findSection(sections, "DOKUMENT_MAGAZYNOWY"),
                                            "ID_DOK_MAGAZYNOWEGO"),
            (std::vector<std::string>{"1", "4"}));
  EXPECT_NE(output().find("exported "), std::string::npos);

  // A positions kind names its owner with --document. --positions narrows the export to position 2
  // of order 1, and that choice is stored as a mark of usage 212 for session 1.
  ASSERT_EQ(
      run({"--file", path("poz.txt"), "--kind", "order-positions", "--document", "1", "--positions", "2"}), 0)
      << output();
  EXPECT_EQ(marks(212), (std::vector<std::string>{"2/1"}));
  const auto positions = readSections(readFile(path("poz.txt")));
  ASSERT_EQ(positions.size(), 8u);
  EXPECT_EQ(exchange::testing::findSection(positions, "POZYCJA_ZAMOWIENIA")->rows.size(), 1u);
}

TEST_F(ExportDocumentsCommand, RefusesWhatTheWizardRefuses) {
  // Document 9 has the type WZ. Marked together with document 1 it must make the whole request
  // fail, not be left out silently.
  exec(
      "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, RODZAJ_DOKUMENTU) VALUES "
      "(9, 1, 1, 'WZ')");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  // Requests refused for their options or for what they select end with 2; ids that are not found,
  // such as document 77 or position 3 of order 1, end with 1.
  const Case cases[] = {
      {{"--kind", "documents", "--marked", "1,9"}, 2, "Można eksportować wyłącznie dokumenty typu MW !"},
      {{"--kind", "orders", "--marked", ""}, 2, "Nie wybrano do eksportu żadnego dokumentu !"},
      {{"--kind", "positions"}, 2, "--document is required"},
      {{"--kind", "documents", "--document", "1"}, 2, "--document is for"},
      {{"--kind", "faktury"}, 2, "unknown kind"},
      {{"--kind", "documents", "--marked", "77"}, 1, "no document 77"},
      {{"--kind", "order-positions", "--document", "1", "--positions", "3"}, 1, "no position of the order 3"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--file", path("x.txt")});
    EXPECT_EQ(run(args), c.code) << c.says << "\n" << output();
    EXPECT_NE(output().find(c.says), std::string::npos) << output();
  }
  // The cases share this one target path, so a single check after the loop shows that no refused
  // request left a file behind.
  EXPECT_FALSE(std::filesystem::exists(path("x.txt")));
  // A file that cannot be created: a failure, exit 1.
  EXPECT_EQ(run({"--file", path("no/folder/x.txt"), "--kind", "documents", "--marked", "1"}), 1) << output();
  EXPECT_NE(output().find("Problem z utworzeniem pliku"), std::string::npos) << output();
}

}  // namespace
}  // namespace travex::documents::testing
