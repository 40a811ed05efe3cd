// The literal rules for values of an exchange file: how each kind of value
// enters SQL text, and what is left out.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "module/import/sql_literals.hpp"

namespace travex::import {
namespace {

struct LiteralCase {
  const char* value;
  char flag;
  LiteralOutcome outcome;
  const char* sql;
};

class LiteralRules : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralRules, ValueBecomesLiteralOrIsLeftOut) {
  const LiteralCase& c = GetParam();
  Literal literal = sqlLiteral(c.value, c.flag);
  EXPECT_EQ(literal.outcome, c.outcome) << "value [" << c.value << "] flag " << c.flag;
  EXPECT_EQ(literal.sql.literalText(), c.sql) << "value [" << c.value << "] flag " << c.flag;
}

const LiteralCase kCases[] = {
    // Text: apostrophes doubled, nothing else touched.
    {"O'Brien", '1', LiteralOutcome::Ok, "'O''Brien'"},
    {"''", '1', LiteralOutcome::Ok, "''''''"},
    {"x'); DROP TABLE ARTYKUL; --", '1', LiteralOutcome::Ok, "'x''); DROP TABLE ARTYKUL; --'"},
    {"Żółć gęślą", '1', LiteralOutcome::Ok, "'Żółć gęślą'"},
    {"12.50", '1', LiteralOutcome::Ok, "'12.50'"},
    {"", '1', LiteralOutcome::Ok, "''"},
    {"a\r\nb", '1', LiteralOutcome::Ok, "'a\r\nb'"},
    // "brak" is an absent value in either kind of column.
    {"brak", '1', LiteralOutcome::Absent, ""},
    {"brak", '0', LiteralOutcome::Absent, ""},
    {" brak ", '1', LiteralOutcome::Absent, ""},
    {"Brak", '1', LiteralOutcome::Ok, "'Brak'"},
    // Numbers: the whole trimmed value, written with its own digits.
    {"12.50", '0', LiteralOutcome::Ok, "12.50"},
    {"-3", '0', LiteralOutcome::Ok, "-3"},
    {"+7", '0', LiteralOutcome::Ok, "7"},
    {" 42 ", '0', LiteralOutcome::Ok, "42"},
    {"007", '0', LiteralOutcome::Ok, "7"},
    {".5", '0', LiteralOutcome::Ok, "0.5"},
    {"5.", '0', LiteralOutcome::Ok, "5"},
    {"1e5", '0', LiteralOutcome::Ok, "100000"},
    {"1.5E-3", '0', LiteralOutcome::Ok, "0.0015"},
    {"-2.25e+2", '0', LiteralOutcome::Ok, "-225"},
    {"123456789012345678", '0', LiteralOutcome::Ok, "123456789012345678"},
    {"999999999999999999.000001", '0', LiteralOutcome::Ok, "999999999999999999.000001"},
    // Binary values pass as they stand.
    {"0x1F", '0', LiteralOutcome::Ok, "0x1F"},
    {"0xdeadBEEF", '0', LiteralOutcome::Ok, "0xdeadBEEF"},
    {"0x", '0', LiteralOutcome::Ok, "0x"},
    // Not numbers: left out.
    {"abc", '0', LiteralOutcome::NotANumber, ""},
    {"5 OR 1=1", '0', LiteralOutcome::NotANumber, ""},
    {"12abc", '0', LiteralOutcome::NotANumber, ""},
    {"1,5", '0', LiteralOutcome::NotANumber, ""},
    {"1e", '0', LiteralOutcome::NotANumber, ""},
    {"e5", '0', LiteralOutcome::NotANumber, ""},
    {".", '0', LiteralOutcome::NotANumber, ""},
    {"-", '0', LiteralOutcome::NotANumber, ""},
    {"1.2.3", '0', LiteralOutcome::NotANumber, ""},
    {"0x1G", '0', LiteralOutcome::NotANumber, ""},
    {"1e99999", '0', LiteralOutcome::NotANumber, ""},
    {"2024-01-31", '0', LiteralOutcome::NotANumber, ""},
    {"1;DELETE FROM ARTYKUL", '0', LiteralOutcome::NotANumber, ""},
    // An empty number is absent, like "brak".
    {"", '0', LiteralOutcome::Absent, ""},
    {"   ", '0', LiteralOutcome::Absent, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, LiteralRules, ::testing::ValuesIn(kCases));

TEST(LiteralRules, RuleStatementsNeverStoreTheWordBrak) {
  EXPECT_EQ(literalOrNull("brak", '1').literalText(), "NULL");
  EXPECT_EQ(literalOrNull("abc", '0').literalText(), "NULL");
  EXPECT_EQ(literalOrNull("O'Brien", '1').literalText(), "'O''Brien'");
  EXPECT_EQ(literalOrNull("10", '0').literalText(), "10");
  // A name compared as text is quoted whatever it says.
  EXPECT_EQ(textLiteral("brak").literalText(), "'brak'");
}

TEST(LiteralRules, LongExponentsStayExact) {
  // 38 significant digits moved by the exponent, no rounding anywhere.
  EXPECT_EQ(*plainNumber("1.2345678901234567890123456789012345678e37"),
            "12345678901234567890123456789012345678");
  EXPECT_EQ(*plainNumber("-0.000e3"), "-0");
  EXPECT_EQ(*plainNumber("1e-3"), "0.001");
}

TEST(LiteralRules, PlainFormsStayAndOthersAreNormalised) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0", "0"},
      {"-0", "-0"},
      {"0.50", "0.50"},
      {" 12\t", "12"},
      {"-3.25", "-3.25"},
      {"007", "7"},
      {"5.", "5"},
      {".5", "0.5"},
      {"+5", "5"},
      {"-00.10", "-0.10"},
      {"1e2", "100"},
      {"-.5", "-0.5"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (auto [in, out] : cases) {
    ASSERT_TRUE(plainNumber(in)) << in;
    EXPECT_EQ(*plainNumber(in), out) << in;
  }
  for (std::string_view bad : {"-", ".", "1.2.3", "--1", "1-", "0x10", "1 2"})
    EXPECT_FALSE(plainNumber(bad)) << bad;
}

}  // namespace
}  // namespace travex::import
