// kronva db init end to end: the built program creates, refuses and
// replaces database files and says what it made in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

using testing::CommandRun;

// The arguments join the command line as they are, so callers quote their paths. A missing program
// is reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
CommandRun kronva(const std::string& arguments) {
  const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  EXPECT_TRUE(std::filesystem::exists(program)) << "build the kronva target first: " << program;
  return testing::runCommand(program + " " + arguments);
}

// The steps build on one file: the first run creates it, the second must refuse because it exists,
// and the third replaces it only because of --force.
TEST(DbInitCommand, CreatesRefusesAndReplaces) {
  testing::TempDir dir;
  const std::string path = dir.file("kronva.db");

  CommandRun plain = kronva("db init '" + path + "'");
  EXPECT_EQ(plain.exitCode, 0) << plain.output;
  EXPECT_NE(plain.output.find("1 companies, 1 warehouses, 0 articles, 0 contractors"), std::string::npos)
      << plain.output;
  // A single newline in the whole output means the summary is the only line printed.
  EXPECT_EQ(std::count(plain.output.begin(), plain.output.end(), '\n'), 1) << plain.output;

  CommandRun again = kronva("db init '" + path + "' --demo");
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("already exists"), std::string::npos) << again.output;

  CommandRun demo = kronva("db init '" + path + "' --demo --scale 1 --seed 5 --force");
  EXPECT_EQ(demo.exitCode, 0) << demo.output;
  EXPECT_NE(demo.output.find(
                "2 companies, 5 warehouses, 1000 articles, 500 contractors (demo data, scale 1, seed 5)"),
            std::string::npos)
      << demo.output;
  // Counts the articles in the file itself, so the summary line is not taken at its word.
  testing::RawDb db(path);
  EXPECT_EQ(db.value("SELECT count(*) FROM ARTYKUL"), "1000");

  // A refused scale must also leave no database file behind.
  CommandRun bad = kronva("db init '" + dir.file("other.db") + "' --scale 0");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("other.db")));
}

// The failed rows of an import's summary: the last column of its table.
long failedRows(const std::string& output) {
  long failed = 0;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words),
                               std::istream_iterator<std::string>()};
    // Only lines of exactly six words ending in a number count, which skips headings and messages.
    // Two such lines ending in 3 and 2 give 5. If the summary table gains or loses a column, the 6
    // and the index 5 must change with it.
    if (w.size() == 6 && !w[5].empty() && std::all_of(w[5].begin(), w[5].end(), ::isdigit)) {
      failed += std::stol(w[5]);
    }
  }
  return failed;
}

// A plain new database holds what a fresh installation has, so every
// module's export of the demo database imports into it without a failed
// row; the decree definitions point at real document types of their kind.
TEST(DbInitCommand, EveryModulesFileImportsIntoANewDatabaseWithoutFailedRows) {
  testing::TempDir dir;
  const std::string source = dir.file("demo.db");
  // ASSERT ends the test here, because every export below reads this demo database.
  ASSERT_EQ(kronva("db init '" + source + "' --demo --scale 1").exitCode, 0);
  {
    const std::string plain = dir.file("plain.db");
    ASSERT_EQ(kronva("db init '" + plain + "'").exitCode, 0);
    testing::RawDb db(plain);
    struct Kind {
      const char* table;
      std::vector<std::string> signatures;
    };
    // Signatures that a plain database must hold for company 1, by document type table. The
    // expected count of exactly 1 catches a duplicate as well as a missing row.
    const Kind kinds[] = {
        {"TYP_DOKUMENTU_MAGAZYNOWEGO", {"MP", "MW", "WZ", "PZ", "SU", "ZU", "ZO", "ZD"}},
        {"TYP_DOKUMENTU_HANDLOWEGO", {"FV", "FZ", "KFV", "KFZ", "PA"}},
        {"TYP_DOKUMENTU_FINANSOWEGO", {"KP", "KW", "WB"}},
    };
    for (const Kind& k : kinds) {
      for (const std::string& sig : k.signatures) {
        EXPECT_EQ(db.value(std::string("SELECT count(*) FROM ") + k.table +
                           " WHERE ID_FIRMY = 1 AND SYGNATURA = '" + sig + "'"),
                  "1")
            << k.table << " " << sig;
      }
    }
    // A NULL ID_ARTYKULU picks the unit that is tied to no article.
    EXPECT_EQ(
        db.value(
            "SELECT count(*) FROM JEDNOSTKA WHERE ID_FIRMY = 1 AND ID_ARTYKULU IS NULL AND SKROT = 'szt.'"),
        "1");
    EXPECT_EQ(db.value("SELECT count(*) FROM WALUTY WHERE SYM_WALUTY IN ('PLN', 'EUR', 'USD')"), "3");
    EXPECT_EQ(db.value("SELECT count(*) FROM STAWKA_VAT WHERE ID_FIRMY = 1"), "5");
  }
  struct Case {
    const char* name;
    // Pasted unquoted after --modules, so one entry can hold a comma-separated list and further
    // options such as --all-warehouses.
    const char* modules;  // export options
  };
  const Case cases[] = {
      {"contractors", "kontrahent"},
      {"articles", "artykuly"},
      {"articles_all_warehouses", "artykuly --all-warehouses"},
      {"contractors_prices_articles", "kontrahent,ceny,artykuly --all-warehouses"},
      {"decrees", "dekrety"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file(std::string(c.name) + ".txt");
    // Each case imports into its own new database, so no module can lean on rows that an earlier
    // case brought in.
    const std::string target = dir.file(std::string(c.name) + ".db");
    const std::string temp = " --temp-dir '" + dir.file("") + "'";
    CommandRun exported =
        kronva("export --db '" + source + "' --file '" + file + "' --modules " + c.modules + temp);
    // A failed export ends the test, as there would be no file to import.
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    ASSERT_EQ(kronva("db init '" + target + "'").exitCode, 0);
    CommandRun imported =
        kronva("import --db '" + target + "' --file '" + file + "' --answer-warehouse tak" + temp);
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    // failedRows also returns 0 when the output has no table at all, so this check makes sure that
    // a summary was printed before the zero below counts as success.
    EXPECT_NE(imported.output.find("inserted"), std::string::npos) << imported.output;
    EXPECT_EQ(failedRows(imported.output), 0) << imported.output;
    if (std::string(c.name) == "decrees") {
      testing::RawDb db(target);
      EXPECT_EQ(db.value("SELECT count(*) FROM DEFINICJA_DEKRETU"), "88");
      // Counts definitions whose type does not exist. DOKUMENT selects the table to search: 1 for
      // TYP_DOKUMENTU_MAGAZYNOWEGO, 2 for TYP_DOKUMENTU_HANDLOWEGO, 3 for
      // TYP_DOKUMENTU_FINANSOWEGO. A definition with any other DOKUMENT matches no branch and is
      // counted too, so 0 also proves that the kinds are in range.
      EXPECT_EQ(
          db.value(
              "SELECT count(*) FROM DEFINICJA_DEKRETU D WHERE NOT EXISTS ("
              " SELECT 1 FROM TYP_DOKUMENTU_MAGAZYNOWEGO T WHERE D.DOKUMENT = 1 AND T.ID_TYPU = D.ID_TYPU"
              " UNION ALL SELECT 1 FROM TYP_DOKUMENTU_HANDLOWEGO T WHERE D.DOKUMENT = 2 AND T.ID_TYPU = "
              "D.ID_TYPU"
              " UNION ALL SELECT 1 FROM TYP_DOKUMENTU_FINANSOWEGO T WHERE D.DOKUMENT = 3"
              " AND T.ID_TYPU = D.ID_TYPU)"),
          "0");
    }
  }
}

}  // namespace
}  // namespace travex::host::db
