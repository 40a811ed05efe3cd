// Answers kept about the import's tables: taken from memory until a
// statement that may write the table has run, asked again after it.
#include <gtest/gtest.h>

#include <string>

#include "module/import/remembered_answers.hpp"
#include "module/kernel/sql_runner.hpp"
#include "support/import_test_db.hpp"

namespace travex::import {
namespace {

// Checks when a kept answer is reused and when the database is asked again. The fixture makes one
// of the import's own tables, M_TYM, and one host table, H_TAB, and two helpers ask about them
// with a fixed key and query. Each test asks, changes the data through the fixture's exec, which
// the kept answers do not notice, and asks again: an unchanged reply was kept, a changed one was
// read afresh.
class RememberedAnswersTest : public testing::ImportDbTest {
 protected:
  void SetUp() override {
    ImportDbTest::SetUp();
    exec("CREATE TABLE M_TYM (ID_STARE int, ID_NOWE int)");
    exec("INSERT INTO M_TYM VALUES (1, 10)");
    exec("CREATE TABLE H_TAB (K int, V int)");
    exec("INSERT INTO H_TAB VALUES (1, 100)");
  }
  std::string own(RememberedAnswers& a) {
    return a.ask("M_TYM", true, "1", "SELECT ID_NOWE FROM M_TYM WHERE ID_STARE=1").value_or("failed");
  }
  std::string hostTable(RememberedAnswers& a) {
    return a.ask("H_TAB", false, "1", "SELECT V FROM H_TAB WHERE K=1").value_or("failed");
  }
};

TEST_F(RememberedAnswersTest, AskedAgainOnlyAfterAStatementThatMayWriteTheTable) {
  struct Case {
    Sql statement;
    bool ownAskedAgain;
    bool hostAskedAgain;
  };
  const Case cases[] = {
      {"SELECT count(*) FROM M_TYM", false, false},
      {"  select 1 from H_TAB", false, false},
      // A host table may change with any write (its triggers).
      {"UPDATE M_TYM SET ID_NOWE=ID_NOWE WHERE 1=0", true, true},
      {"update m_tym set ID_NOWE=ID_NOWE where 1=0", true, true},
      {"UPDATE [dbo].[M_TYM] SET ID_NOWE=ID_NOWE WHERE 1=0", true, true},
      {"INSERT INTO dbo.M_TYM (ID_STARE) SELECT 1 WHERE 1=0", true, true},
      {"DELETE FROM H_TAB WHERE 1=0", false, true},
      {"INSERT INTO OTHER_TYM (A) VALUES (1)", false, true},
      {"UPDATE M_TYMX SET A=1", false, true},
      {"UPDATE K SET A=1 WHERE B IN (SELECT ID_NOWE FROM M_TYM)", false, true},
      // The host's procedures do not know the import's own tables.
      {"call RM_SynchroKategorie(1,2)", false, true},
      {"CREATE TABLE T_NEW (A int)", true, true},
  };
  // Each case starts with empty answers, so the first question reads the tables as the case before
  // left them.
  for (const Case& c : cases) {
    RememberedAnswers answers;
    const std::string ownBefore = own(answers);
    const std::string hostBefore = hostTable(answers);
    // Changed behind the module's back, so a kept answer shows.
    exec("UPDATE M_TYM SET ID_NOWE=ID_NOWE+1");
    exec("UPDATE H_TAB SET V=V+1");
    ignoreFailure(sql::exec(c.statement), "only whether it ran counts");
    // In the first case M_TYM holds 10 and becomes 11. A kept answer still says 10, a fresh one
    // 11; the next case starts from 11, so a fresh read differs every time.
    EXPECT_EQ(own(answers) != ownBefore, c.ownAskedAgain) << c.statement.literalText();
    EXPECT_EQ(hostTable(answers) != hostBefore, c.hostAskedAgain) << c.statement.literalText();
  }
  RememberedAnswers answers;
  const std::string ownBefore = own(answers);
  exec("UPDATE M_TYM SET ID_NOWE=ID_NOWE+1");
  EXPECT_EQ(own(answers), ownBefore);
  // No statement has run through sql::exec since the answer was kept, so only this call can make
  // the next question reach the table.
  sql::forgetTableVersions();
  EXPECT_NE(own(answers), ownBefore);
}

// The table is created through the fixture's exec, which drops no kept answers, so a remembered
// failure would still be returned by the second question.
TEST_F(RememberedAnswersTest, AFailedQuestionIsNotKept) {
  RememberedAnswers answers;
  EXPECT_FALSE(answers.ask("NONE_TYM", true, "1", "SELECT ID_NOWE FROM NONE_TYM WHERE ID_STARE=1"));
  exec("CREATE TABLE NONE_TYM (ID_STARE int, ID_NOWE int)");
  exec("INSERT INTO NONE_TYM VALUES (1, 5)");
  EXPECT_EQ(answers.ask("NONE_TYM", true, "1", "SELECT ID_NOWE FROM NONE_TYM WHERE ID_STARE=1"), "5");
}

}  // namespace
}  // namespace travex::import
