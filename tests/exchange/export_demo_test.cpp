// The export of a realistic database (the demo generator): every line of
// the file keeps the physical rules of the format, every section holds the
// rows it declares, and every value reads back as the database holds it,
// row by row found by its primary key.
#include <gtest/gtest.h>

#include <map>

#include "module/frame/text.hpp"
#include "tests/exchange/export_fixture.hpp"

namespace travex::exchange {
namespace {

using testing::readSections;
using testing::SectionRead;

// What a value becomes in the file and back: trimmed, line breaks as CR LF
// without blanks before them, and "brak" for NULL, empty and blank.
std::string normalized(const SqlValue& v) {
  if (!v) return "brak";
  // The pair goes first. If lone CRs were replaced before it, each CR LF would turn into two line
  // breaks.
  std::string s = text::replaceAll(*v, "\r\n", "\n");
  s = text::replaceAll(s, "\r", "\n");
  std::string out;
  std::size_t from = 0;
  while (true) {
    // Splits at line breaks and trims the end of each piece that has one after it; the last piece
    // is left to the trim below. For example " a  ", CR LF, "b " becomes "a", CR LF, "b".
    const std::size_t nl = s.find('\n', from);
    const std::string piece = s.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    if (nl == std::string::npos) {
      out += piece;
      break;
    }
    out += text::trimEnd(piece) + "\r\n";
    from = nl + 1;
  }
  out = text::trim(out);
  return out.empty() ? "brak" : out;
}

// The demo database is built once for the suite, as the tests only read from it. The host services
// and the toolkit are made anew for each test.
class DemoExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "travex_demo_XXXXXX").string();
    // mkdtemp replaces the six X in place, so the name can be copied only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = new std::string(pattern);
    auto opened = host::SqliteGateway::open(*dir_ + "/demo.db");
    ASSERT_TRUE(opened.isOk());
    // Ownership passes to the static pointer and ends in TearDownTestSuite.
    db_ = opened->release();
    host::db::registerHostObjects(*db_);
    ASSERT_TRUE(host::db::createHostDatabase(*db_).isOk());
    ASSERT_TRUE(host::db::fillDemoData(*db_, {.scale = 1}).isOk());
  }
  static void TearDownTestSuite() {
    // The database is closed before its folder is removed.
    delete db_;
    std::error_code ignored;
    if (!testing::keepFiles()) std::filesystem::remove_all(*dir_, ignored);
    delete dir_;
  }

  void SetUp() override {
    services_ = std::make_unique<host::HostServices>(*db_, toolkit_);
    attachHost(services_.get());
    // The session and the stop code are global to the process, so values from an earlier test
    // would carry over without this reset.
    session() = Session{};
    session().GLO_ID_FIRMY = 1;
    session().GLO_ID_MAGAZYNU = 1;
    session().GLO_ID_UZYTKOWNIKA = 1;
    session().GLO_OWNERNAME = "sqlite,demo," + *dir_ + "/demo.db";
    stopCode() = kRunning;
  }
  void TearDown() override {
    // Detached before the services are destroyed, so the module is not left with a pointer to a
    // dead object.
    attachHost(nullptr);
    services_.reset();
  }

  // Runs the export inside the test process and returns the bytes of the file. The name is the
  // same for every call, so a later export replaces the earlier file.
  std::string exportFile(const ExportOptions& options) {
    ExportRequest request;
    request.options = options;
    request.fileName = *dir_ + "/demo_export.txt";
    request.scope = sessionScope();
    const ExportResult r = runMasterDataExport(request);
    EXPECT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
    EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure();
    return testing::readFile(request.fileName);
  }

  // Every value of the section against the database's row of the same key.
  void expectValuesOfDatabase(const SectionRead& s) {
    std::vector<std::string> keys;
    // In the result of sp_pkeys the fourth column, row[3], is the name of the key column.
    auto pk = db_->query("EXEC sp_pkeys '" + s.table + "'");
    ASSERT_TRUE(pk.isOk());
    SqlRow row;
    while ((*pk)->next(row)) keys.push_back(*row[3]);
    ASSERT_FALSE(keys.empty()) << s.table;
    // Positions of the key columns within the section. Names are compared without regard to case,
    // and a key column absent from the file fails the check, since its rows could not be matched.
    std::vector<std::size_t> keyAt;
    for (const std::string& k : keys) {
      auto it = std::find_if(s.columns.begin(), s.columns.end(),
                             [&](const std::string& c) { return text::equalsIgnoreCase(c, k); });
      ASSERT_NE(it, s.columns.end()) << s.table << "." << k;
      keyAt.push_back(static_cast<std::size_t>(it - s.columns.begin()));
    }
    std::string list;
    // The query asks for the section's columns in the section's order, so one index means the same
    // column on both sides.
    for (const std::string& c : s.columns) list += (list.empty() ? "" : ", ") + c;
    auto rows = db_->query("SELECT " + list + " FROM " + s.table);
    ASSERT_TRUE(rows.isOk()) << rows.status().message();
    // Holds the whole table, including rows the export leaves out. The check runs from file to
    // database: a written row must exist, but an unwritten one is not missed.
    std::map<std::string, SqlRow> byKey;
    while ((*rows)->next(row)) {
      std::string key;
      // The database side is normalized to match the file, where values already have that form.
      // The separator keeps keys apart: 1 and 23 give "1|23|", 12 and 3 give "12|3|".
      for (std::size_t k : keyAt) key += normalized(row[k]) + "|";
      byKey[key] = row;
    }
    for (const auto& values : s.rows) {
      std::string key;
      for (std::size_t k : keyAt) key += values[k] + "|";
      auto found = byKey.find(key);
      ASSERT_NE(found, byKey.end()) << s.table << " row " << key;
      for (std::size_t c = 0; c < s.columns.size(); ++c) {
        EXPECT_EQ(values[c], normalized(found->second[c])) << s.table << " " << key << " " << s.columns[c];
      }
    }
  }

  static std::string* dir_;
  static host::SqliteGateway* db_;
  host::ScriptedToolkit toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

std::string* DemoExportTest::dir_ = nullptr;
host::SqliteGateway* DemoExportTest::db_ = nullptr;

// Every line ends with CR LF, has no trailing blank and at most 200
// characters (Windows-1250 has one byte per character).
void expectPhysicalForm(const std::string& bytes) {
  std::size_t from = 0;
  int line = 0;
  while (from < bytes.size()) {
    ++line;
    const std::size_t crlf = bytes.find("\r\n", from);
    ASSERT_NE(crlf, std::string::npos) << "line " << line << " has no CR LF";
    const std::string_view l(bytes.data() + from, crlf - from);
    // The line was cut at the first CR LF, so anything found here is a lone CR or a lone LF.
    ASSERT_EQ(l.find_first_of("\r\n"), std::string_view::npos) << "line " << line;
    ASSERT_LE(l.size(), 200u) << "line " << line;
    ASSERT_TRUE(l.empty() || (l.back() != ' ' && l.back() != '\t')) << "line " << line;
    // Skips both characters of the line end. The loop stops when the text ends exactly after one.
    from = crlf + 2;
  }
}

TEST_F(DemoExportTest, ContractorsPricesArticlesReadBackAsTheDatabaseHoldsThem) {
  const std::string bytes =
      exportFile({.contractors = true, .prices = true, .articles = true, .wholeCompany = true});
  expectPhysicalForm(bytes);
  const auto sections = readSections(bytes);
  // 14 sections for contractors, 7 for prices and 6 for articles. Articles alone would have 14,
  // but tables already written by the other two modules are left out.
  EXPECT_EQ(sections.size(), 14u + 7u + 6u);
  for (const SectionRead& s : sections) {
    SCOPED_TRACE(s.table);
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(s.rows.size(), s.declared);
    // Without this an empty section would pass, because the value check has no rows to compare.
    EXPECT_GT(s.rows.size(), 0u);
    expectValuesOfDatabase(s);
  }
}

TEST_F(DemoExportTest, DecreesReadBackAsTheDatabaseHoldsThem) {
  // Decrees get a test of their own because the command refuses them together with other modules.
  const std::string bytes = exportFile({.decrees = true});
  expectPhysicalForm(bytes);
  const auto sections = readSections(bytes);
  EXPECT_EQ(sections.size(), 16u);
  for (const SectionRead& s : sections) {
    SCOPED_TRACE(s.table);
    EXPECT_EQ(s.rows.size(), s.declared);
    EXPECT_GT(s.rows.size(), 0u);
    expectValuesOfDatabase(s);
  }
}

}  // namespace
}  // namespace travex::exchange
