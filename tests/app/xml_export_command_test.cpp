// kronva xml-export writes one ECOD file per marked invoice or order into
// the folder through the module's job, prints each file, marks the
// documents again for the user, and refuses what it cannot do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/app/file_text.hpp"

namespace {
namespace fs = std::filesystem;

using travex::testing::slurp;

// Every test gets a fresh demo database and an empty xml folder. A test runs the export, then
// reads the printed paths through lines(), the messages through err() and the marks from the
// database.
class XmlExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_xml_cmd_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // Exports go to a folder of their own, apart from the database and the output files, so that
    // it can be checked for being empty.
    fs::create_directories(dir_ / "xml");
    ASSERT_EQ(run("db init " + path("host.db") + " --demo --scale 1"), 0) << err();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  int run(const std::string& args) {
    // The shell splits args into words, so a test passes its options as one text. stdout and
    // stderr go to separate files, which leaves only the printed paths for lines() to read.
    const std::string cmd = "KRONVA_INI=" + path("kronva.ini") + " " + std::string(TRAVEX_BINARY_DIR) +
                            "/app/kronva " + args + " >" + path("out.txt") + " 2>" + path("err.txt");
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int xmlExport(const std::string& args) {
    return run("xml-export --db " + path("host.db") + " --folder " + path("xml") + " --temp-dir " +
               dir_.string() + " --documents-dir " + dir_.string() + " " + args);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::istringstream in(slurp(dir_ / "out.txt"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::string err() const { return slurp(dir_ / "err.txt"); }
  std::string marks(int usage) {
    // Opened anew for each call and closed on return, so the test holds no connection while kronva
    // runs.
    auto gw = travex::host::SqliteGateway::open(path("host.db"));
    EXPECT_TRUE(gw.isOk());
    if (!gw.isOk()) return {};
    auto cursor = (*gw)->query("SELECT ID, ID_SESJI FROM ZAZNACZONE WHERE UZYCIE=" + std::to_string(usage) +
                               " ORDER BY ID");
    EXPECT_TRUE(cursor.isOk());
    if (!cursor.isOk()) return {};
    std::string out;
    travex::SqlRow row;
    while ((*cursor)->next(row)) out += row.at(0).value_or("") + "/" + row.at(1).value_or("") + " ";
    return out;
  }

  fs::path dir_;
};

TEST_F(XmlExportCommandTest, WritesOneSoundFilePerMarkedDocumentAndMarksThemAgain) {
  // The ids are given out of order on purpose of the check below: marks() sorts by ID and expects
  // 1, 2, 3.
  ASSERT_EQ(xmlExport("--kind invoices --marked 3,1,2 --style --duplicate"), 0) << err();
  const std::vector<std::string> files = lines();
  ASSERT_EQ(files.size(), 3u) << slurp(dir_ / "out.txt");
  for (const std::string& f : files) {
    EXPECT_EQ(fs::path(f).parent_path(), dir_ / "xml") << f;
    const std::string bytes = slurp(f);
    // rfind with position 0 can match only at the start, so the result 0 means that the file
    // begins with this text, CR LF included.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n", 0), 0u) << f;
    EXPECT_NE(bytes.find("<InvoiceDuplicateDate"), std::string::npos) << f;
    EXPECT_EQ(std::system(("xmllint --noout '" + f + "'").c_str()), 0) << f;
  }
  // Each entry is the document's id, a slash and the session, followed by a blank. Invoices are
  // marked under usage 4, orders further down under 202.
  EXPECT_EQ(marks(4), "1/1 2/1 3/1 ");

  ASSERT_EQ(xmlExport("--kind orders --marked 1"), 0) << err();
  // out.txt holds only the latest run, so one line is expected although the folder still has the
  // three invoices.
  ASSERT_EQ(lines().size(), 1u);
  // This export ran without --style, and the file begins with the root element, with no XML
  // declaration before it.
  EXPECT_EQ(slurp(lines()[0]).rfind("<Document-Order>\r\n<Order-Header>\r\n", 0), 0u);
  EXPECT_EQ(marks(202), "1/1 ");
}

TEST_F(XmlExportCommandTest, RefusesWhatItCannotDo) {
  struct Case {
    std::string args;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"--kind invoices",
       "Niepoprawnie skonfigurwane parametry eksportu XML - niepoprawna nazwa pliku eksportu."},
      {"--kind invoices --marked 1 --profile 999", "no XML profile 999"},
      {"--kind orders --marked 1 --duplicate", "--duplicate is for --kind invoices"},
      {"--kind letters", "unknown kind 'letters'"},
  };
  for (const Case& c : cases) {
    // Every refusal ends with exit code 2 and explains itself on stderr.
    EXPECT_EQ(xmlExport(c.args), 2) << c.args << "\n" << err();
    EXPECT_NE(err().find(c.said), std::string::npos) << c.args << "\n" << err();
    // The cases share the folder, so a file left behind by one of them would fail the later ones
    // too.
    EXPECT_TRUE(fs::is_empty(dir_ / "xml")) << c.args;
  }
}

}  // namespace
