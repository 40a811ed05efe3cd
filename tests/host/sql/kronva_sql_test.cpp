// kronva sql end to end: the rows of a T-SQL text on stdout, tab between
// fields, NULL as an empty field; exit 1 with the gateway's text on stderr.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/host/sql/sql_fixture.hpp"

namespace travex::host::sql {
namespace {

struct Outcome {
  // Stays -1 when the command could not be started, and is set to -1 when it did not exit
  // normally, so it cannot be mistaken for a real exit code.
  int code = -1;
  std::string out;
  std::string err;
};

// A single-quoted shell string cannot contain a quote, so each one closes the string, adds an
// escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

class KronvaSqlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kronva_ = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
    if (!std::filesystem::exists(kronva_)) GTEST_SKIP() << "kronva is not built";
    db_ = dir_.file("kronva.db");
    // kronva sql opens host databases only; it never makes one.
    const std::string init = shellQuoted(kronva_) + " db init " + shellQuoted(db_) + " >/dev/null";
    ASSERT_EQ(std::system(init.c_str()), 0);
  }

  Outcome sql(const std::string& statement) {
    // popen() gives only standard output, so standard error goes to a file and is read after
    // pclose(), when the program has finished writing. Each call overwrites the file.
    const std::string errFile = dir_.file("stderr.txt");
    const std::string command = shellQuoted(kronva_) + " sql --db " + shellQuoted(db_) + " " +
                                shellQuoted(statement) + " 2>" + shellQuoted(errFile);
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    r.err = text.str();
    return r;
  }

  testing::TempDir dir_;
  std::string kronva_;
  std::string db_;
};

TEST_F(KronvaSqlTest, PrintsRowsAndFailsWithTheGatewaysText) {
  Outcome r =
      sql("CREATE TABLE PROBA_KONTRAHENT (ID numeric(18,0), NAZWA varchar(50), NIP varchar(13))"
          " INSERT INTO PROBA_KONTRAHENT VALUES (1, N'Łódź O''Brien', NULL)"
          " INSERT INTO PROBA_KONTRAHENT VALUES (2, 'Kowalski', '525-000-00-00')");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");

  r = sql("SELECT TOP 5 ID, NAZWA, NIP FROM dbo.PROBA_KONTRAHENT with (nolock) ORDER BY NAZWA");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "2\tKowalski\t525-000-00-00\n1\tŁódź O'Brien\t\n");
  EXPECT_EQ(r.err, "");

  r = sql("SELECT * FROM NIE_MA");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Invalid object name 'NIE_MA'.\n");

  // The date format is state of one connection: each run starts afresh.
  r = sql("SET DATEFORMAT dmy SELECT CAST('05.01.2024' AS datetime)");
  EXPECT_EQ(r.out, "2024-01-05 00:00:00.000\n");
}

}  // namespace
}  // namespace travex::host::sql
