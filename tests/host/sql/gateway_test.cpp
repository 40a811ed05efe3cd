// The gateway's contract beyond single statements: cursors that outlive
// other statements, DDL and rollbacks; the statement cache following schema
// changes; host procedures; error numbers; values bound, never pasted.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "host/db/host_objects.hpp"
#include "tests/host/sql/sql_fixture.hpp"

namespace travex::host::sql {
namespace {

using testing::GatewayTest;

// Collects the first column of the rows that are left, from wherever the cursor stands. It does
// not look at status(), which is left to the caller.
std::vector<std::string> drain(SqlCursor& cursor) {
  std::vector<std::string> out;
  SqlRow row;
  while (cursor.next(row)) out.push_back(row.empty() || !row[0] ? "NULL" : *row[0]);
  return out;
}

class CursorTest : public GatewayTest {
 protected:
  // The base SetUp must come first, since it opens the gateway that run() uses. T then holds 1 to
  // 5 and LOG is empty.
  void SetUp() override {
    GatewayTest::SetUp();
    run("CREATE TABLE T (A int) CREATE TABLE LOG (A int)");
    for (int i = 1; i <= 5; ++i) run("INSERT INTO T VALUES (" + std::to_string(i) + ")");
  }
};

TEST_F(CursorTest, StaysValidWhileOtherStatementsRun) {
  auto cursor = gateway_->query("SELECT A FROM T ORDER BY A");
  ASSERT_TRUE(cursor);
  SqlRow row;
  std::vector<std::string> seen;
  while ((*cursor)->next(row)) {
    seen.push_back(*row[0]);
    // Writes, reads and the same text again while the first cursor is open.
    run("INSERT INTO LOG VALUES (" + *row[0] + ")");
    // One row is logged for each row read, so in the third pass the count must be 3. This shows
    // the write took effect while the outer cursor was still open.
    EXPECT_EQ(value("SELECT count(*) FROM LOG"), std::to_string(seen.size()));
    // This is the very text the outer cursor is running. It must get all five rows from the start
    // and leave the outer cursor's place alone, which the final comparison of seen confirms.
    EXPECT_EQ(rows("SELECT A FROM T ORDER BY A").size(), 5u);
  }
  // next() returns false at the end of the rows and may do so on an error too; status() tells the
  // two apart.
  EXPECT_TRUE((*cursor)->status());
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(CursorTest, KeepsItsRowsThroughDdlAndRollback) {
  auto first = gateway_->query("SELECT A FROM T ORDER BY A");
  ASSERT_TRUE(first);
  SqlRow row;
  // Reading one row leaves the cursor in the middle of its result, so the later drain must begin
  // at 2.
  ASSERT_TRUE((*first)->next(row));
  EXPECT_EQ(*row[0], "1");
  // DDL cannot share the engine with a running statement: the cursor's
  // remaining rows move to memory and the DDL goes through.
  run("DROP TABLE LOG CREATE TABLE LOG2 (B int)");

  ASSERT_TRUE(gateway_->begin());
  auto second = gateway_->query("SELECT A FROM T WHERE A > 3 ORDER BY A");
  ASSERT_TRUE(second);
  // 9 would satisfy A > 3, but the second cursor was opened before this insert and must still
  // answer only 4 and 5, even after the rollback.
  run("INSERT INTO T VALUES (9)");
  ASSERT_TRUE(gateway_->rollback());

  EXPECT_EQ(drain(**first), (std::vector<std::string>{"2", "3", "4", "5"}));
  EXPECT_EQ(drain(**second), (std::vector<std::string>{"4", "5"}));
  // The rollback removed the 9, so the five rows from SetUp remain.
  EXPECT_EQ(value("SELECT count(*) FROM T"), "5");
}

TEST_F(CursorTest, OutlivesEvictionFromTheStatementCache) {
  auto cursor = gateway_->query("SELECT A FROM T ORDER BY A");
  ASSERT_TRUE(cursor);
  // Far more distinct texts than the cache holds.
  for (int i = 0; i < 700; ++i) {
    // The row picked has A = 1, so the text with 41 must answer 42. A statement confused with
    // another text would give a different sum.
    ASSERT_EQ(value("SELECT " + std::to_string(i) + " + A FROM T WHERE A = 1"), std::to_string(i + 1));
  }
  EXPECT_EQ(drain(**cursor).size(), 5u);
}

TEST_F(GatewayTest, CachedTextsFollowSchemaChanges) {
  run("CREATE TABLE K (ID numeric(18,0), V varchar(10))");
  run("INSERT INTO K VALUES (1, '7')");
  // The star stands for whatever columns the table has at the time, so a translation kept from
  // before the change would give the wrong fields.
  const std::string text = "SELECT * FROM K";
  EXPECT_EQ(rows(text), (std::vector<std::string>{"1\t7"}));
  // The same text after the table changed through the gateway ...
  run("ALTER TABLE K ADD D decimal(10,2)");
  run("UPDATE K SET D = 2.5");
  // D has a scale of 2, so the 2.5 just stored reads back as 2.50.
  EXPECT_EQ(rows(text), (std::vector<std::string>{"1\t7\t2.50"}));
  // ... and natively, behind the translator's back.
  ASSERT_TRUE(gateway_->executeNative("DROP TABLE K; CREATE TABLE K (ID varchar(10) COLLATE POLISH_CI_AS)"));
  // ID was numeric until the native change. 'abc' can go in only if the insert is translated
  // against the new varchar column.
  run("INSERT INTO K VALUES ('abc')");
  EXPECT_EQ(rows(text), (std::vector<std::string>{"abc"}));
  // 'ABC' finds 'abc' because the new column has a collation that ignores case.
  EXPECT_EQ(value("SELECT count(*) FROM K WHERE ID = 'ABC'"), "1");
}

TEST_F(GatewayTest, SeesTablesChangedByAnotherConnection) {
  run("CREATE TABLE K (ID int)");
  run("INSERT INTO K VALUES (1)");
  // Reading once before the change leaves this gateway knowing the table with one column, which is
  // the state the second connection then makes stale.
  EXPECT_EQ(rows("SELECT * FROM K"), (std::vector<std::string>{"1"}));
  {
    // A second gateway on the same file. The block closes it before the first gateway reads again.
    auto other = SqliteGateway::open(dir_.file("test.db"));
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->execute("ALTER TABLE K ADD N varchar(10)"));
    ASSERT_TRUE((*other)->execute("UPDATE K SET N = 'x'"));
  }
  EXPECT_EQ(rows("SELECT * FROM K"), (std::vector<std::string>{"1\tx"}));
}

TEST_F(GatewayTest, FailuresCarryTheServersNumbers) {
  run("CREATE TABLE K (ID int, V varchar(3))");
  struct Case {
    const char* text;
    int code;
  };
  // Several of these would pass in plain SQLite, which ignores the length in varchar(3) and
  // answers 1/0 with NULL. Here 'abcd' is refused rather than cut, and the division fails.
  const Case cases[] = {
      {"SELECT * FROM NIE_MA", 208},
      {"SELECT NIE_MA FROM K", 207},
      {"SELECT FROM K", 102},
      {"call NIE_MA", 2812},
      {"INSERT INTO K VALUES (1, 'abcd')", 8152},
      {"INSERT INTO K VALUES ('x', 'a')", 245},
      {"SELECT 1/0", 8134},
      {"SELECT nie_ma(1)", 195},
  };
  for (const Case& c : cases) {
    auto r = gateway_->query(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.status().code(), c.code) << c.text << ": " << r.status().message();
  }
}

TEST_F(GatewayTest, TextsOfTheStatementAreValuesNeverSql) {
  run("CREATE TABLE K (V varchar(100))");
  const std::string evil = "x'); DROP TABLE K; --";
  // Inside a literal two quotes stand for one, so the stored text is exactly the string in evil.
  run("INSERT INTO K VALUES ('x''); DROP TABLE K; --')");
  EXPECT_EQ(value("SELECT V FROM K"), evil);
  EXPECT_EQ(value("SELECT count(*) FROM K WHERE V = 'x''); DROP TABLE K; --'"), "1");
  // Names are quoted: a bracketed name with quotes and a ] stays one name.
  run("CREATE TABLE [a\"b]]c'd] ([x\"y] int)");
  // Within brackets ]] stands for a single ], so the table is really named a"b]c'd.
  run("INSERT INTO [a\"b]]c'd] VALUES (1)");
  EXPECT_EQ(value("SELECT [x\"y] FROM [a\"b]]c'd]"), "1");
  EXPECT_EQ(value("SELECT count(*) FROM K"), "1");
}

TEST_F(GatewayTest, HostProceduresAnswerThroughTheGateway) {
  // sp_pkeys comes from the host objects, not from the fixture's routines, so they have to be
  // registered before the calls below.
  db::registerHostObjects(*gateway_);
  run("CREATE TABLE KONTRAHENT (ID_KONTRAHENTA numeric(18,0) NOT NULL, ID_FIRMY numeric(18,0) NOT NULL,"
      " NAZWA varchar(50), CONSTRAINT PK_KONTRAHENT PRIMARY KEY (ID_FIRMY, ID_KONTRAHENTA))");
  for (const char* text :
       {"EXEC sp_pkeys 'KONTRAHENT'", "call sp_pkeys('kontrahent')", "exec dbo.sp_pkeys N'KONTRAHENT'"}) {
    auto cursor = gateway_->query(text);
    ASSERT_TRUE(cursor) << text << ": " << cursor.status().message();
    std::vector<std::string> keys;
    SqlRow row;
    while ((*cursor)->next(row)) {
      ASSERT_GE(row.size(), 4u);
      keys.push_back(*row[3]);
    }
    // The keys come in the order of the constraint, not of the table: ID_KONTRAHENTA is declared
    // first, but ID_FIRMY leads the key.
    EXPECT_EQ(keys, (std::vector<std::string>{"ID_FIRMY", "ID_KONTRAHENTA"})) << text;
  }
  run("CREATE TABLE BEZ_KLUCZA (A int)");
  // A table without a primary key gives an empty result, not a failure; rows() would report a
  // failure itself.
  EXPECT_TRUE(rows("EXEC sp_pkeys 'BEZ_KLUCZA'").empty());
}

TEST_F(GatewayTest, EighteenDigitIdentifiersSurviveEveryPath) {
  run("CREATE TABLE A (ID numeric(18,0)) CREATE TABLE B (ID numeric(18,0), T varchar(20))");
  // Eighteen nines are more than a double can hold exactly (2^53 is about 9.007e15). Any step
  // through floating point would turn the value into 1000000000000000000.
  const std::string id = "999999999999999999";
  run("INSERT INTO A VALUES (" + id + ")");
  run("INSERT INTO B (ID, T) SELECT ID, ID FROM A");
  // Subtracting and adding 1 must give back the same digits, so the arithmetic has to be exact as
  // well as the storage.
  run("UPDATE B SET ID = ID - 1 + 1");
  EXPECT_EQ(rows("SELECT ID, T, CAST(ID AS VARCHAR(30)), ID + 0 FROM B"),
            (std::vector<std::string>{id + "\t" + id + "\t" + id + "\t" + id}));
  EXPECT_EQ(value("SELECT count(*) FROM A, B WHERE A.ID = B.ID AND B.T = '" + id + "'"), "1");
  // Arguments of a procedure take another path than column values; the negative one checks that
  // the sign survives too.
  auto echoed = rows("call TEST_ECHO(" + id + ", -" + id + ")");
  EXPECT_EQ(echoed, (std::vector<std::string>{id + "\t-" + id}));
}

TEST_F(GatewayTest, DdlAndItsCatalogueRowsStandOrFallTogether) {
  run("CREATE TABLE K (A int)");
  // The second statement of the translation (the named constraint's index)
  // fails: the table does not stay behind without it.
  run("CREATE UNIQUE INDEX UQ_K ON K (A)");
  // query() is used instead of run() because the failure is expected. The name UQ_K is already
  // taken by the index on K.
  auto r = gateway_->query("CREATE TABLE L (B int, CONSTRAINT UQ_K UNIQUE (B))");
  ASSERT_FALSE(r);
  // The object list and the column catalogue are both asked, since a row left in either would mean
  // the statement was only partly undone.
  EXPECT_EQ(value("SELECT count(*) FROM dbo.sysobjects WHERE name = 'L'"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM INFORMACJE_KOLUMNY WHERE Expr1 = 'L'"), "0");
}

}  // namespace
}  // namespace travex::host::sql
