// The pieces under the translation, case by case: delivered text forms of
// numbers, dates read under each DATEFORMAT, Polish_CI_AS comparison, and
// the tokenizer's decoding.
#include <gtest/gtest.h>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/parse/parser.hpp"
#include "host/sql/parse/tokenizer.hpp"

namespace travex::host::sql {
namespace {

// The value is rounded by its decimal form, not by its binary one. 2.675 is stored as slightly
// less than 2.675, so rounding the stored value exactly would give 2.67, while "2.68" is required
// here; 9.995 becomes "10.00" the same way.
TEST(TextForms, FixedDecimalsRoundHalfAwayFromZero) {
  struct Case {
    double v;
    int scale;
    std::string text;
  };
  // A result that rounds to zero carries no minus sign: -0.001 at scale 2 and -0.0 both give
  // "0.00", while -0.5 at scale 0 keeps its sign as "-1". The rows 99.5 and -999.9999 make the
  // carry run through every nine and add a digit.
  const Case cases[] = {
      {12.5, 4, "12.5000"},
      {2.675, 2, "2.68"},
      {-2.675, 2, "-2.68"},
      {0.125, 2, "0.13"},
      {-0.001, 2, "0.00"},
      {9.995, 2, "10.00"},
      {1e15, 2, "1000000000000000.00"},  // above the plain range
      {0.1 + 0.2, 4, "0.3000"},
      {123456789.1234, 4, "123456789.1234"},
      {7, 0, "7"},
      {0, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {0.5, 0, "1"},
      {-0.5, 0, "-1"},
      {99.5, 0, "100"},
      {-999.9999, 3, "-1000.000"},
      {0.0005, 3, "0.001"},    // below the plain range
      {0.00049, 3, "0.000"},   // below the plain range
      {-0.0005, 3, "-0.001"},  // below the plain range
      {0.001, 2, "0.00"},      // the plain range's low end
      {0.005, 2, "0.01"},
      {99999999999999.99, 1, "100000000000000.0"},  // the plain range's high end
      {99999999999999.5, 0, "100000000000000"},
      {12345678901234.5, 0, "12345678901235"},
      {1.0000000000000002, 20, "1.00000000000000020000"},
      {1234.5678, 40, "1234.5678000000000000000000000000000000000000"},  // a scale past the short cut
      {1e-300, 2, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFixed(c.v, c.scale), c.text) << c.v << " scale " << c.scale;
  EXPECT_EQ(formatFloat(0.1), "0.1");
  // Sixteen digits are enough to read the same double back. A fixed seventeen would spoil the line
  // above, giving 0.10000000000000001 for 0.1.
  EXPECT_EQ(formatFloat(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(formatFloat(-1e20), "-1e+20");
}

TEST(TextForms, NumbersReadFromTextAsTheServerReadsThem) {
  // This value lies above 2^53, where doubles no longer hold every whole number. Read through a
  // double it would come back as 123456789012345680, so integers need a path of their own. The
  // blanks around the number are accepted.
  EXPECT_EQ(parseNumber(" 123456789012345678 ")->integer, 123456789012345678LL);
  EXPECT_TRUE(parseNumber("-5")->isInteger);
  EXPECT_FALSE(parseNumber("12.50")->isInteger);
  EXPECT_DOUBLE_EQ(parseNumber("1e3")->real, 1000);
  // Blank text is refused rather than read as 0, an exponent needs digits before it, and a blank
  // between digits is an error although blanks at the ends are not.
  for (const char* bad : {"", " ", "12a", "1.2.3", "--1", "e5", "brak", "1 2"}) {
    EXPECT_FALSE(parseNumber(bad)) << bad;
  }
}

TEST(TextForms, DatesFollowTheDateFormat) {
  struct Case {
    const char* text;
    DateFormat format;
    const char* expected;  // nullptr: not a date
  };
  // A leading four-digit year does not settle the order of the other two parts: "2024-01-05" is 1
  // May under Dmy and Ydm but 5 January under Ymd and Mdy. The compact form and the form with T
  // ignore the format. A time alone and an empty text fall on 1900-01-01, 12:30AM is half past
  // midnight, and years before 1753 are refused.
  const Case cases[] = {
      {"2024-01-05", DateFormat::Ymd, "2024-01-05 00:00:00.000"},
      {"2024-01-05", DateFormat::Dmy, "2024-05-01 00:00:00.000"},
      {"2024-01-05", DateFormat::Ydm, "2024-05-01 00:00:00.000"},
      {"2024-01-05", DateFormat::Mdy, "2024-01-05 00:00:00.000"},
      {"05.01.2024", DateFormat::Dmy, "2024-01-05 00:00:00.000"},
      {"01/05/2024", DateFormat::Mdy, "2024-01-05 00:00:00.000"},
      {"24-01-05", DateFormat::Ymd, "2024-01-05 00:00:00.000"},
      {"20240105", DateFormat::Dmy, "2024-01-05 00:00:00.000"},
      {"2024-01-05T10:30:00", DateFormat::Dmy, "2024-01-05 10:30:00.000"},
      // The delivered form reads the same under every format.
      {"2024-01-05 10:30:00.123", DateFormat::Ydm, "2024-01-05 10:30:00.123"},
      {"2024-01-05 10:30:00.123", DateFormat::Dmy, "2024-01-05 10:30:00.123"},
      {"2024-01-05 10:30", DateFormat::Ymd, "2024-01-05 10:30:00.000"},
      {"2024-01-05 1:05:09.5", DateFormat::Ymd, "2024-01-05 01:05:09.500"},
      {"2024-01-05 12:30 PM", DateFormat::Ymd, "2024-01-05 12:30:00.000"},
      {"2024-01-05 12:30AM", DateFormat::Ymd, "2024-01-05 00:30:00.000"},
      {"10:30", DateFormat::Ymd, "1900-01-01 10:30:00.000"},
      {"", DateFormat::Ymd, "1900-01-01 00:00:00.000"},
      {"2024-02-29", DateFormat::Ymd, "2024-02-29 00:00:00.000"},
      {"2023-02-29", DateFormat::Ymd, nullptr},
      {"2024-13-01", DateFormat::Ymd, nullptr},
      {"2024-01-05 24:00", DateFormat::Ymd, nullptr},
      {"1752-12-31", DateFormat::Ymd, nullptr},
      {"jutro", DateFormat::Ymd, nullptr},
      {"2024-01", DateFormat::Ymd, nullptr},
  };
  for (const Case& c : cases) {
    auto d = parseDateTime(c.text, c.format);
    if (!c.expected) {
      EXPECT_FALSE(d) << c.text;
    } else {
      // ASSERT ends the whole test here, because the next line dereferences the result; a wrongly
      // accepted text above only records a failure and the loop goes on.
      ASSERT_TRUE(d) << c.text;
      EXPECT_EQ(formatDateTime(*d), c.expected) << c.text;
    }
  }
}

TEST(TextForms, SerialDaysCountFrom1900) {
  DateTime d;
  d.year = 2024;
  d.month = 1;
  d.day = 5;
  d.hour = 18;
  // Day 0 is 1900-01-01, so 5 January 2024 is day 45294, and 18 of 24 hours add 0.75.
  EXPECT_DOUBLE_EQ(toSerial(d), 45294.75);
  EXPECT_EQ(formatDateTime(*fromSerial(45294.75)), "2024-01-05 18:00:00.000");
  // Negative serials count back from day 0, and a serial too far ahead for the calendar, as on the
  // next line, gives no date instead of a wrapped one.
  EXPECT_EQ(formatDateTime(*fromSerial(-1)), "1899-12-31 00:00:00.000");
  EXPECT_FALSE(fromSerial(1e9));
}

TEST(TextForms, PolishComparisonIgnoresCaseAndTrailingBlanksNotAccents) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Only blanks at the end are ignored: " a" sorts before "a", yet an empty text equals three
  // blanks. Accented letters are letters of their own, in the order z, ź, ż, so "Łódź" is already
  // decided against "lodz" by its first letter.
  const Case cases[] = {
      {"Kowalski", "KOWALSKI", 0},
      {"żółw", "ŻÓŁW  ", 0},
      {"", "   ", 0},
      {"a", "ą", -1},
      {"ą", "b", -1},
      {"z", "ź", -1},
      {"ź", "ż", -1},
      {"Łódź", "lodz", 1},
      {"ab", "ab c", -1},
      {" a", "a", -1},
      {"Ź", "ź", 0},
      {"ó", "p", -1},
  };
  for (const Case& c : cases) {
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before comparing. The
    // swapped call below must give the opposite sign, without which sorting would be unreliable.
    const int r = comparePolish(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    const int back = comparePolish(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(Tokenizer, DecodesQuotedTextAndNames) {
  auto t = tokenize(
      "SELECT N'O''Brien', [a]]b], \"x\"\"y\", 'ą' /* a /* nested */ comment */ -- to the end\n 12.5e3");
  ASSERT_TRUE(t) << t.status().message();
  const std::vector<Token>& k = *t;
  ASSERT_EQ(k.size(), 10u);
  EXPECT_EQ(k[1].kind, TokenKind::String);
  EXPECT_TRUE(k[1].unicode);
  EXPECT_EQ(k[1].text, "O'Brien");
  EXPECT_EQ(k[3].kind, TokenKind::QuotedName);
  EXPECT_EQ(k[3].text, "a]b");
  EXPECT_EQ(k[5].text, "x\"y");
  EXPECT_EQ(k[7].text, "ą");
  EXPECT_EQ(k[8].kind, TokenKind::Number);
  EXPECT_EQ(k[8].text, "12.5e3");
  EXPECT_EQ(k[9].kind, TokenKind::End);
}

TEST(Parser, FindsStatementBoundariesAtKeywords) {
  struct Case {
    const char* text;
    std::size_t statements;
  };
  // Only outermost statements count: an IF with its block and ELSE branch is one, so the last row
  // gives 2. SET inside UPDATE starts nothing new, BEGIN TRAN opens no block, and the doubled
  // semicolon adds no empty statement.
  const Case cases[] = {
      {"SELECT 1", 1},
      {"SELECT 1 SELECT 2", 2},
      {"SELECT a FROM t WHERE a = 1 UPDATE t SET a = 2", 2},
      {"if exists (select * from t) drop table [dbo].[t]  CREATE TABLE [dbo].[t] (a int) ON [PRIMARY]", 2},
      {"call X call Y(1) EXEC Z 1, 2 SELECT 3", 4},
      {"SET DATEFORMAT ymd INSERT INTO t VALUES (1);;DELETE t WHERE a = 1", 3},
      {"BEGIN TRAN UPDATE t SET a = 1 COMMIT", 3},
      {"IF 1 = 1 BEGIN SELECT 1 SELECT 2 END ELSE SELECT 3 SELECT 4", 2},
  };
  for (const Case& c : cases) {
    auto b = parseBatch(c.text);
    ASSERT_TRUE(b) << c.text << ": " << b.status().message();
    EXPECT_EQ(b->size(), c.statements) << c.text;
  }
}

TEST(Parser, ErrorPositionsCountCharacters) {
  // "ą" and "ł" are two bytes each; the position counts them once.
  auto b = parseBatch("SELECT 'ąął' + ) FROM t");
  ASSERT_FALSE(b);
  // Counting from 1, the closing parenthesis is character 16; counted in bytes it would be 19.
  EXPECT_EQ(b.status().message(), "Incorrect syntax near ')': expected an expression (position 16).");
  EXPECT_EQ(b.status().code(), 102);

  // The parser must give up with an error of its own at some depth, before nesting like this can
  // exhaust the stack. The closing parentheses are absent too, so the message checked below shows
  // that the depth was noticed first.
  std::string deep = "SELECT ";
  for (int i = 0; i < 5000; ++i) deep += "(";
  b = parseBatch(deep + "1");
  ASSERT_FALSE(b);
  EXPECT_NE(b.status().message().find("nested too deeply"), std::string::npos);
}

}  // namespace
}  // namespace travex::host::sql
