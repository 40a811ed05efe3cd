// The host database in the standard sqlite3 shell: with the kronva_sqlite
// extension loaded, the shell checks a demo database, fires its triggers and
// compares and orders text as the gateway does; without it, it cannot read
// the database at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/sql/engine/collation.hpp"
#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

using testing::CommandRun;
using testing::runCommand;

std::string extensionPath() { return std::string(TRAVEX_BINARY_DIR) + "/host/kronva_sqlite.so"; }

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class SqliteShell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();
    const std::string kronva = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
    ASSERT_TRUE(std::filesystem::exists(kronva)) << "build the kronva target first: " << kronva;
    const CommandRun init = runCommand(kronva + " db init '" + database() + "' --demo --scale 1");
    ASSERT_EQ(init.exitCode, 0) << init.output;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(runCommand("command -v sqlite3").exitCode, 0)
        << "the sqlite3 shell is missing (scripts/setup.sh)";
    ASSERT_TRUE(std::filesystem::exists(extensionPath())) << "build the kronva_sqlite_ext target first";
  }

  static std::string database() { return dir_->file("demo.db"); }

  // The shell on the demo database (or a copy), the script on its input.
  static CommandRun shell(const std::string& script, bool loadExtension = true,
                          const std::string& path = database()) {
    const std::string scriptFile = dir_->file("script.sql");
    std::ofstream(scriptFile, std::ios::binary | std::ios::trunc) << script;
    std::string command = "sqlite3 -bail -batch";
    if (loadExtension) command += " -cmd '.load " + extensionPath() + "'";
    return runCommand(command + " '" + path + "' < '" + scriptFile + "'");
  }

  static testing::TempDir* dir_;
};

testing::TempDir* SqliteShell::dir_ = nullptr;

TEST_F(SqliteShell, ChecksTheDatabaseOnlyWithTheExtension) {
  const CommandRun bare = shell("PRAGMA integrity_check;\n", false);
  EXPECT_NE(bare.exitCode, 0);
  EXPECT_NE(bare.output.find("no such collation sequence: POLISH_CI_AS"), std::string::npos) << bare.output;

  const CommandRun loaded = shell("PRAGMA integrity_check;\nSELECT count(*) FROM WALUTY;\n");
  EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
  EXPECT_EQ(lines(loaded.output), (std::vector<std::string>{"ok", "12"})) << loaded.output;
}

// The schema's views and triggers need nothing of the gateway's own: every
// view reads and a trigger that numbers a new row fires in the shell.
TEST_F(SqliteShell, ViewsAndTriggersRunInTheShell) {
  testing::RawDb db(database());
  EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%tsql\\_%' ESCAPE '\\'"), "0");
  std::string script;
  for (const auto& row : db.rows("SELECT name FROM sqlite_schema WHERE type = 'view' ORDER BY name")) {
    script += "SELECT count(*) >= 0 FROM " + *row[0] + ";\n";
  }
  const std::size_t views = lines(script).size();
  ASSERT_GE(views, 3U);
  const std::string copy = dir_->file("copy.db");
  std::filesystem::copy_file(database(), copy, std::filesystem::copy_options::overwrite_existing);
  script +=
      "INSERT INTO MAGAZYN (ID_FIRMY, NAZWA, SYMBOL) VALUES (1, 'Magazyn z powłoki', 'MZP');\n"
      "SELECT ID_MAGAZYNU = (SELECT max(ID_MAGAZYNU) FROM MAGAZYN) FROM MAGAZYN"
      " WHERE NAZWA = 'MAGAZYN Z POWŁOKI  ';\n"
      "PRAGMA integrity_check;\n";
  const CommandRun run = shell(script, true, copy);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> expected(views + 1, "1");
  expected.push_back("ok");
  EXPECT_EQ(lines(run.output), expected) << run.output;
}

// Pairs of texts compared in the shell under the column collation give the
// sign comparePolish gives, the function the gateway installs.
TEST_F(SqliteShell, ComparesTextAsTheGateway) {
  struct Case {
    const char* a;  // SQL expressions of two texts
    const char* b;
  };
  const Case cases[] = {
      {"'Kowalski'", "'KOWALSKI  '"},  // case and blanks at the end do not count
      {"'a'", "'ą'"},                  // accents do: a < ą < b
      {"'ą'", "'b'"},
      {"'Ą'", "'ą'"},
      {"'ź'", "'ż'"},  // ż after ź after z
      {"'z'", "'ź'"},
      {"'Łódź'", "'LODZ'"},
      {"'ŁÓDŹ'", "'łódź'"},
      {"'Świętokrzyska'", "'swietokrzyska'"},
      {"'abc'", "'abcd'"},
      {"' a'", "'a'"},                   // blanks at the start count
      {"'Ä'", "'ä'"},                    // Latin-1 letters fold too
      {"'Ж'", "'ж'"},                    // others compare by code point
      {"CAST(X'41FF' AS TEXT)", "'a'"},  // a stray byte has a weight of its own
      {"CAST(X'C3' AS TEXT)", "CAST(X'C383' AS TEXT)"},
  };
  std::string script;
  for (const Case& c : cases) {
    script += std::string("SELECT ((") + c.a + " COLLATE POLISH_CI_AS) > " + c.b + ") - ((" + c.a +
              " COLLATE POLISH_CI_AS) < " + c.b + "), hex(" + c.a + "), hex(" + c.b + ");\n";
  }
  const CommandRun run = shell(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> got = lines(run.output);
  ASSERT_EQ(got.size(), std::size(cases)) << run.output;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::size_t bar1 = got[i].find('|');
    const std::size_t bar2 = got[i].find('|', bar1 + 1);
    ASSERT_NE(bar2, std::string::npos) << got[i];
    const std::string a = fromHex(got[i].substr(bar1 + 1, bar2 - bar1 - 1));
    const std::string b = fromHex(got[i].substr(bar2 + 1));
    const int expected = (sql::comparePolish(a, b) > 0) - (sql::comparePolish(a, b) < 0);
    EXPECT_EQ(got[i].substr(0, bar1), std::to_string(expected)) << cases[i].a << " vs " << cases[i].b;
  }
}

// A whole text column sorted and grouped by the shell matches the order
// comparePolish gives the same values.
TEST_F(SqliteShell, OrdersAColumnAsTheGateway) {
  const CommandRun run = shell(
      "SELECT hex(NAZWA) FROM KONTRAHENT ORDER BY NAZWA, hex(NAZWA);\n"
      "SELECT count(DISTINCT NAZWA) FROM KONTRAHENT;\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> got = lines(run.output);
  ASSERT_GE(got.size(), 100U) << run.output;
  const std::string distinct = got.back();
  got.pop_back();
  std::vector<std::string> names;
  for (const std::string& h : got) names.push_back(fromHex(h));
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    const int c = sql::comparePolish(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  EXPECT_TRUE(names == expected) << "the shell orders the names of KONTRAHENT differently";
  std::size_t groups = names.empty() ? 0 : 1;
  for (std::size_t i = 1; i < expected.size(); ++i) {
    if (sql::comparePolish(expected[i - 1], expected[i]) != 0) ++groups;
  }
  EXPECT_EQ(distinct, std::to_string(groups));
}

}  // namespace
}  // namespace travex::host::db
