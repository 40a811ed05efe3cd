// Statements that differ only in their literal values reuse one translation.
// Each script runs twice: on one gateway, statement after statement, so that
// later statements reuse what earlier ones of the same shape left, and on a
// gateway opened afresh for every statement, which translates each one from
// scratch. Both must answer alike: same rows, same failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/sql/sql_fixture.hpp"

namespace travex::host::sql {
namespace {

using testing::TempDir;

// Flattened so that two gateways can be compared with plain equality. When ok is false, text holds
// only the message and rows already read are dropped.
struct Answer {
  bool ok = true;
  std::string text;  // the rows, or the failure's message
};

// A statement can fail at two points, when it is opened or while its rows are read. Both are
// reported alike, so a comparison does not depend on when the failure showed up.
Answer ask(SqliteGateway& g, const std::string& text) {
  Answer a;
  auto cursor = g.query(text);
  if (!cursor) return {false, cursor.status().message()};
  SqlRow row;
  while ((*cursor)->next(row)) {
    // Fields are joined with a bar and NULL is spelled out, so the row (1, NULL) becomes 1|NULL.
    // An empty result and a statement without rows both give an empty text.
    for (std::size_t i = 0; i < row.size(); ++i) a.text += (i ? "|" : "") + (row[i] ? *row[i] : "NULL");
    a.text += "\n";
  }
  // Needed because the loop above also ends when reading breaks off; without this check a partial
  // result would pass as a complete one.
  if (!(*cursor)->status()) return {false, (*cursor)->status().message()};
  return a;
}

// The order of the statements matters: later ones rely on the tables and rows of earlier ones, and
// on the shapes those have left behind.
struct Script {
  const char* name;
  std::vector<std::string> statements;
};

class ShapeReuseTest : public ::testing::TestWithParam<Script> {};

// Each side has its own database file and both run every statement, so their data stays in step
// and any difference in the answers comes from the reuse.
TEST_P(ShapeReuseTest, AnswersAsAFreshTranslation) {
  TempDir dir;
  auto reused = SqliteGateway::open(dir.file("reused.db"));
  ASSERT_TRUE(reused) << reused.status().message();
  std::size_t failures = 0;
  for (const std::string& text : GetParam().statements) {
    // The same file is opened again in each pass, so tables and rows carry over while whatever the
    // gateway keeps in memory starts empty.
    auto fresh = SqliteGateway::open(dir.file("fresh.db"));
    ASSERT_TRUE(fresh) << fresh.status().message();
    const Answer expected = ask(**fresh, text);
    const Answer got = ask(**reused, text);
    EXPECT_EQ(got.ok, expected.ok) << text << "\n" << got.text << "\n" << expected.text;
    EXPECT_EQ(got.text, expected.text) << text;
    // Counted on the fresh side, so the check below does not depend on the translation being
    // tested. The bool adds 0 or 1.
    failures += !expected.ok;
  }
  // Every script holds a value that must still fail after its shape was seen.
  EXPECT_GT(failures, 0u);
}

// Each script sets a value that fits next to one of the same shape that does not. In TextWidth,
// 'abc' fits varchar(5) and 'abcdefg' must still be refused. In SchemaChanges, 'abcdef' fails in
// varchar(3), then must pass once W is recreated with varchar(10), while twelve letters still
// fail. OBJECT_ID('W') is subtracted from itself so that the answer does not depend on the actual
// number. The closing lambda names each test after its script, so those names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ShapeReuseTest,
    ::testing::Values(
        Script{
            "TextWidth",
            {"CREATE TABLE T (A varchar(5), B nvarchar(3))", "INSERT INTO T (A, B) VALUES ('abc', N'ąb')",
             "INSERT INTO T (A, B) VALUES ('abcdefg', N'x')",
             "INSERT INTO T (A, B) VALUES ('abcde   ', N'x')", "INSERT INTO T (A, B) VALUES ('ż', N'żółw')",
             "INSERT INTO T (A, B) VALUES ('ab', N'ćma')", "UPDATE T SET A = 'q' WHERE B = N'x'",
             "UPDATE T SET A = 'toolong' WHERE B = N'ćma'", "SELECT A, B FROM T ORDER BY A, B"}},
        Script{"TextIntoNumbers",
               {"CREATE TABLE N (I int, D numeric(10, 2), F bit)",
                "INSERT INTO N (I, D, F) VALUES ('12', '1.5', '1')",
                "INSERT INTO N (I, D, F) VALUES ('x', '2', '0')",
                "INSERT INTO N (I, D, F) VALUES ('7', '2.345', 'TRUE')",
                "INSERT INTO N (I, D, F) VALUES ('1.5', 'y', 'FALSE')", "SELECT I, D, F FROM N ORDER BY I"}},
        Script{"NumberForms",
               {"CREATE TABLE M (I int, D numeric(12, 2), C varchar(4))",
                "INSERT INTO M VALUES (-5, 1.5, 12)", "INSERT INTO M VALUES (-7, 2.25, 345)",
                "INSERT INTO M VALUES (3, 3.125, 12345)", "INSERT INTO M VALUES (+4, 12345678901, 1.5)",
                "INSERT INTO M VALUES (9999999999, 0.5, 1)", "SELECT I, D, C, I + 1, D * 2 FROM M ORDER BY I",
                "SELECT I FROM M WHERE D > 1.5 ORDER BY 1", "SELECT I FROM M WHERE D > 2 ORDER BY 1",
                "SELECT TOP 2 I FROM M ORDER BY I", "SELECT TOP 1 I FROM M ORDER BY I"}},
        Script{"LiteralLengthsInExpressions",
               {"CREATE TABLE S (A varchar(6))", "INSERT INTO S SELECT 'ab' + 'cd'",
                "INSERT INTO S SELECT 'abc' + 'defg'", "INSERT INTO S SELECT 'a' + 'b'",
                "SELECT A + 'x', LEN('abc' + A) FROM S WHERE A = 'ab' ORDER BY A",
                "SELECT A + 'xyz', LEN('a' + A) FROM S WHERE A = 'abcd' ORDER BY A",
                "SELECT LEFT('abcdef', 2), CONVERT(varchar(3), 'abcdef')",
                "SELECT LEFT('ab', 5), CONVERT(varchar(3), 'a')",
                "SELECT DATEADD(day, 1, '2024-01-31'), DATEADD(month, 1, '2024-01-31')",
                "SELECT DATEADD(dd, 1, 'nonsense')"}},
        Script{"Identifiers",
               {"CREATE TABLE G (ID int, G uniqueidentifier)",
                "INSERT INTO G VALUES (1, '6f9619ff-8b86-d011-b42d-00c04fc964ff')",
                "INSERT INTO G VALUES (2, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11')",
                "INSERT INTO G VALUES ('x', 'b0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11')",
                "SELECT ID, G FROM G ORDER BY ID"}},
        Script{"SchemaChanges",
               {"CREATE TABLE W (A varchar(3))", "INSERT INTO W (A) VALUES ('ab')",
                "INSERT INTO W (A) VALUES ('abcdef')", "DROP TABLE W", "CREATE TABLE W (A varchar(10))",
                "INSERT INTO W (A) VALUES ('abcdef')", "INSERT INTO W (A) VALUES ('abcdefghijkl')",
                "SELECT A FROM W ORDER BY A", "SELECT count(*) FROM sysobjects WHERE name = 'W'",
                "SELECT count(*) FROM sysobjects WHERE name = 'X'",
                "SELECT OBJECT_ID('W') - OBJECT_ID('W'), OBJECT_ID('Y')"}}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace travex::host::sql
