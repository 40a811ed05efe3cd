// Statements that differ only in their literal values reuse one translation.
// Each script runs twice: on one gateway, statement after statement, so that
// later statements reuse what earlier ones of the same shape left, and on a
// gateway opened afresh for every statement, which translates each one from
// scratch. Both must answer alike: same rows, same failures.
//
// The same scripts run again with their values bound to parameter markers
// (texts, numbers, binary values; @NULLT and @NULLN stand for NULL of a
// text and of a number column) on one gateway, against their literal texts
// on a gateway opened afresh for every statement.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/sql/sql_fixture.hpp"

namespace travex::host::sql {
namespace {

using testing::TempDir;

// Both fields are compared between two gateways, so a failure must match in its message and not
// only in the fact that it failed.
struct Answer {
  bool ok = true;
  std::string text;  // the rows, or the failure's message
};

// Runs one statement and flattens its rows: fields joined by a bar, a line break after each row,
// so (1, NULL) gives "1|NULL". An empty text gives nothing between the bars and stays distinct
// from NULL. A statement without rows is ok with an empty text.
Answer ask(SqliteGateway& g, const std::string& text) {
  Answer a;
  auto cursor = g.query(text);
  if (!cursor) return {false, cursor.status().message()};
  SqlRow row;
  while ((*cursor)->next(row)) {
    for (std::size_t i = 0; i < row.size(); ++i) a.text += (i ? "|" : "") + (row[i] ? *row[i] : "NULL");
    a.text += "\n";
  }
  // The loop ends alike after the last row and on a failure while reading, so the status has to be
  // asked. On a failure the rows read so far are dropped and the message alone is the answer.
  if (!(*cursor)->status()) return {false, (*cursor)->status().message()};
  return a;
}

// The statements build on one another and must run in order. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique in the list.
struct Script {
  const char* name;
  std::vector<std::string> statements;
};

// The statement with its values taken out: a marker in place of each text
// (not N'...'), number and binary literal. DDL keeps its literals.
std::pair<std::string, SqlParams> bound(const std::string& text) {
  // Without this the width in varchar(5) would become a marker like any other number. The check is
  // case-sensitive, so scripts must write these two words in capitals.
  if (text.starts_with("CREATE") || text.starts_with("DROP")) return {text, {}};
  std::string out;
  SqlParams params;
  // Characters that can stand before a digit within a name. A digit after one of them belongs to
  // the name, as in A2, and is copied as it is.
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@'; };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // Looks one character back to tell a plain text from N'...', whose N the last branch has
    // already copied.
    if (c == '\'' && (i == 0 || text[i - 1] != 'N')) {
      std::string value;
      std::size_t j = i + 1;
      for (; j < text.size(); ++j) {
        // A doubled quote stands for one quote in the value and the scan goes on: 'O''Brien' is
        // bound as O'Brien. A single quote ends the text, and j is left on it so that i can step
        // past.
        if (text[j] == '\'') {
          if (j + 1 < text.size() && text[j + 1] == '\'') {
            value += '\'';
            ++j;
            continue;
          }
          break;
        }
        value += text[j];
      }
      params.push_back({SqlParam::Kind::Text, value});
      out += '?';
      i = j + 1;
    } else if (c == '\'') {
      // Copies the national text unchanged up to the next quote. Doubled quotes are not handled
      // here, so an N'...' in a script must not contain one.
      const std::size_t j = text.find('\'', i + 1);
      out += text.substr(i, j + 1 - i);
      i = j + 1;
    } else if (text.compare(i, 6, "@NULLT") == 0 || text.compare(i, 6, "@NULLN") == 0) {
      // Both words have six characters and differ in the last, which picks the kind. A NULL has no
      // value to show its type, so the kind must come from the word.
      SqlParam p{text[i + 5] == 'T' ? SqlParam::Kind::Text : SqlParam::Kind::Number, {}};
      p.null = true;
      params.push_back(p);
      out += '?';
      i += 6;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && (i == 0 || !word(text[i - 1]))) {
      std::size_t j = i;
      // The prefix 0x makes a binary literal and stays in the bound value; 0x alone is an empty
      // one. A sign is not part of a number: (-5, 1.5, 12) becomes (-?, ?, ?) with 5, 1.5 and 12.
      // Outside DDL this also covers the numbers in TOP 2, ORDER BY 1 and varchar(3).
      const bool binary = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
      if (binary) j += 2;
      while (j < text.size() &&
             (std::isxdigit(static_cast<unsigned char>(text[j])) || (!binary && text[j] == '.')))
        ++j;
      params.push_back({binary ? SqlParam::Kind::Binary : SqlParam::Kind::Number, text.substr(i, j - i)});
      out += '?';
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return {out, params};
}

class ShapeReuseTest : public ::testing::TestWithParam<Script> {};

// Two database files receive the same statements in the same order, so their data stay in step and
// a difference in the answers comes from the reuse. One gateway stays open for the whole script.
TEST_P(ShapeReuseTest, AnswersAsAFreshTranslation) {
  TempDir dir;
  auto reused = SqliteGateway::open(dir.file("reused.db"));
  ASSERT_TRUE(reused) << reused.status().message();
  std::size_t failures = 0;
  for (const std::string& statement : GetParam().statements) {
    auto [marked, params] = bound(statement);
    // Takes the values out and puts them back, so both gateways get the text as renderSql writes
    // it; if that yields nothing, the script's own text is used.
    const std::string text = renderSql(marked, params).value_or(statement);
    // The file is the same in every round, so tables and rows from earlier statements are still
    // there; only the gateway is new. It closes at the end of the round, before the next one opens
    // the file.
    auto fresh = SqliteGateway::open(dir.file("fresh.db"));
    ASSERT_TRUE(fresh) << fresh.status().message();
    const Answer expected = ask(**fresh, text);
    const Answer got = ask(**reused, text);
    EXPECT_EQ(got.ok, expected.ok) << text << "\n" << got.text << "\n" << expected.text;
    EXPECT_EQ(got.text, expected.text) << text;
    // Counts failures of the fresh gateway, the yardstick, so the check below shows that the
    // script itself still contains a failing statement.
    failures += !expected.ok;
  }
  // Every script holds a value that must still fail after its shape was seen.
  EXPECT_GT(failures, 0u);
}

// A class of its own, because a parameterized test runs for every instantiation of its fixture;
// this way each of the two tests has its own suite over the shared scripts.
class BoundReuseTest : public ::testing::TestWithParam<Script> {};

TEST_P(BoundReuseTest, AnswersAsTheLiteralText) {
  TempDir dir;
  auto reused = SqliteGateway::open(dir.file("bound.db"));
  ASSERT_TRUE(reused) << reused.status().message();
  for (const std::string& statement : GetParam().statements) {
    auto [text, params] = bound(statement);
    // Unlike in the test above there is no fallback: the literal text is what the bound answer is
    // measured against, so a statement that cannot be rendered ends the test.
    const std::optional<std::string> literal = renderSql(text, params);
    ASSERT_TRUE(literal) << text;
    auto fresh = SqliteGateway::open(dir.file("literal.db"));
    ASSERT_TRUE(fresh) << fresh.status().message();
    const Answer expected = ask(**fresh, *literal);
    Answer got;
    // The statement goes in with its markers and the values travel beside it. Statements that
    // differ only in values thus arrive as the same text, and a NULL arrives under the same marker
    // as a value.
    auto cursor = (*reused)->queryBound(text, params);
    if (!cursor) {
      got = {false, cursor.status().message()};
    } else {
      // Must build the text exactly as ask does, with the same bars, line breaks and NULL, or
      // equal rows would compare as different.
      SqlRow row;
      while ((*cursor)->next(row)) {
        for (std::size_t i = 0; i < row.size(); ++i) got.text += (i ? "|" : "") + (row[i] ? *row[i] : "NULL");
        got.text += "\n";
      }
      if (!(*cursor)->status()) got = {false, (*cursor)->status().message()};
    }
    EXPECT_EQ(got.ok, expected.ok) << *literal << "\n" << got.text << "\n" << expected.text;
    EXPECT_EQ(got.text, expected.text) << *literal;
  }
}

// Used by both suites, so a script added here runs in both and needs at least one failing
// statement. Statements of one shape mix values that fit with values that do not: in TextWidth,
// 'abc' fits varchar(5), and the seven characters of 'abcdefg' do not. In SchemaChanges the same
// insert of 'abcdef' meets varchar(3) and, after the table is made anew, varchar(10), so nothing
// kept for the shape may outlast the old table.
const auto kScripts = ::testing::Values(
    Script{"TextWidth",
           {"CREATE TABLE T (A varchar(5), B nvarchar(3))", "INSERT INTO T (A, B) VALUES ('abc', N'ąb')",
            "INSERT INTO T (A, B) VALUES ('abcdefg', N'x')", "INSERT INTO T (A, B) VALUES ('abcde   ', N'x')",
            "INSERT INTO T (A, B) VALUES ('ż', N'żółw')", "INSERT INTO T (A, B) VALUES ('ab', N'ćma')",
            "UPDATE T SET A = 'q' WHERE B = N'x'", "UPDATE T SET A = 'toolong' WHERE B = N'ćma'",
            "SELECT A, B FROM T ORDER BY A, B"}},
    Script{"TextIntoNumbers",
           {"CREATE TABLE N (I int, D numeric(10, 2), F bit)",
            "INSERT INTO N (I, D, F) VALUES ('12', '1.5', '1')",
            "INSERT INTO N (I, D, F) VALUES ('x', '2', '0')",
            "INSERT INTO N (I, D, F) VALUES ('7', '2.345', 'TRUE')",
            "INSERT INTO N (I, D, F) VALUES ('1.5', 'y', 'FALSE')", "SELECT I, D, F FROM N ORDER BY I"}},
    Script{"NumberForms",
           {"CREATE TABLE M (I int, D numeric(12, 2), C varchar(4))", "INSERT INTO M VALUES (-5, 1.5, 12)",
            "INSERT INTO M VALUES (-7, 2.25, 345)", "INSERT INTO M VALUES (3, 3.125, 12345)",
            "INSERT INTO M VALUES (+4, 12345678901, 1.5)", "INSERT INTO M VALUES (9999999999, 0.5, 1)",
            "SELECT I, D, C, I + 1, D * 2 FROM M ORDER BY I", "SELECT I FROM M WHERE D > 1.5 ORDER BY 1",
            "SELECT I FROM M WHERE D > 2 ORDER BY 1", "SELECT TOP 2 I FROM M ORDER BY I",
            "SELECT TOP 1 I FROM M ORDER BY I"}},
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
            "SELECT OBJECT_ID('W') - OBJECT_ID('W'), OBJECT_ID('Y')"}},
    Script{"NullsAndBinaryValues",
           {"CREATE TABLE Z (I int NOT NULL, D numeric(10, 2) DEFAULT 7, C varchar(4), B varbinary(4), "
            "T datetime)",
            "INSERT INTO Z (I, D, C, B, T) VALUES (1, 1.5, 'ab', 0x0A0B, '2024-02-03')",
            "INSERT INTO Z (I, D, C, B, T) VALUES (2, @NULLN, @NULLT, 0x01, @NULLT)",
            "INSERT INTO Z (I, D, C, B, T) VALUES (3, 12, @NULLT, 0x, '2024-02-04 10:11:12')",
            "INSERT INTO Z (I, D, C, B, T) VALUES (@NULLN, 2.25, 'x', 0x0F, @NULLT)",
            "INSERT INTO Z (I, D, C, B, T) VALUES (4, 3, 'toolong', 0xFF, @NULLT)",
            "INSERT INTO Z (I, C) VALUES (5, @NULLT)", "INSERT INTO Z (I, C) VALUES (6, 'q')",
            "UPDATE Z SET C = @NULLT, D = 1.25 WHERE I = 6", "UPDATE Z SET C = 'zz', D = @NULLN WHERE I = 1",
            "SELECT I FROM Z WHERE C = @NULLT", "SELECT I FROM Z WHERE C = 'zz'",
            "SELECT I, D, C, B, T FROM Z ORDER BY I", "SELECT I, 12.5, 'ab' + C FROM Z WHERE I = 3"}});

// Names each test after its script instead of its index, as in
// Scripts/ShapeReuseTest.AnswersAsAFreshTranslation/TextWidth, so one script can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Scripts, ShapeReuseTest, kScripts, [](const ::testing::TestParamInfo<Script>& info) {
  return std::string(info.param.name);
});
// The prefix Scripts can serve twice because the fixture's name keeps the two suites apart.
INSTANTIATE_TEST_SUITE_P(Scripts, BoundReuseTest, kScripts, [](const ::testing::TestParamInfo<Script>& info) {
  return std::string(info.param.name);
});

}  // namespace
}  // namespace travex::host::sql
