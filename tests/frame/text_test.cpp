/*
 * Checks the text helpers on UTF-8 strings: lengths and cuts count characters, case mapping covers
 * the Polish letters, and conversion to Windows-1250 and back keeps them. The two alphabets below
 * list the same nine letters in the same order, so one serves as the expected result for the
 * other. Characters without a Windows-1250 byte turn into question marks, and appendCp1250 also
 * returns how many did.
 */
#include "module/frame/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace travex::text {
namespace {

constexpr const char* kLower = "ąćęłńóśźż";
constexpr const char* kUpper = "ĄĆĘŁŃÓŚŹŻ";

TEST(Text, CountsCharactersNotBytes) {
  EXPECT_EQ(length(kLower), 9u);
  EXPECT_EQ(length("Zażółć gęślą jaźń"), 17u);
  EXPECT_EQ(left("Łódź", 2), "Łó");
  // The start counts from zero: index 2 of "Łódź" is the d.
  EXPECT_EQ(mid("Łódź i okolice", 2, 2), "dź");
  EXPECT_EQ(left("abc", 10), "abc");
}

TEST(Text, PolishCaseMappingBothWays) {
  EXPECT_EQ(upper(kLower), kUpper);
  EXPECT_EQ(lower(kUpper), kLower);
  EXPECT_EQ(upper("żółw O'Brien"), "ŻÓŁW O'BRIEN");
  EXPECT_TRUE(equalsIgnoreCase("Łódź", "ŁÓDŹ"));
  EXPECT_FALSE(equalsIgnoreCase("Lodz", "Łódź"));  // accents matter
}

TEST(Text, Cp1250RoundTripOfEveryPolishLetter) {
  for (const char* s : {kLower, kUpper}) {
    std::string cp = toCp1250(s);
    EXPECT_EQ(cp.size(), 9u);  // one byte per letter
    EXPECT_EQ(fromCp1250(cp), s);
  }
  EXPECT_EQ(static_cast<unsigned char>(toCp1250("ą")[0]), 0xB9);
  EXPECT_EQ(static_cast<unsigned char>(toCp1250("Ś")[0]), 0x8C);
}

TEST(Text, UnmappableCharactersBecomeQuestionMarks) {
  // The literal is split because "\x80b" would be read as one longer hex escape.
  EXPECT_EQ(toCp1250("a€b"), std::string("a\x80") + "b");  // the euro sign exists
  EXPECT_EQ(toCp1250("x\xe4\xb8\xadz"), "x?z");            // a CJK letter does not
  EXPECT_EQ(toCp1250("ok\xff\xfe tail"), "ok?? tail");     // invalid UTF-8
  // The number of characters that became '?' (a '?' of the text is none).
  const std::vector<std::pair<std::string, std::size_t>> counted = {
      {"Zażółć? gęślą", 0},  {"a€b", 0},   {"Москва", 6},
      {"x\xe4\xb8\xadz", 1}, {"🙂!", 1}, {"ok\xff\xfe", 2}};
  for (const auto& [utf8, replaced] : counted) {
    std::string out;
    EXPECT_EQ(appendCp1250(out, utf8), replaced) << utf8;
    EXPECT_EQ(out, toCp1250(utf8));
  }
  EXPECT_EQ(fromCp1250(std::string("a\x98z")), "a?z");  // undefined in Windows-1250
}

TEST(Text, TrimsBlanksOnly) {
  EXPECT_EQ(trim("  ab c \t"), "ab c");
  EXPECT_EQ(trimEnd("  x  "), "  x");
  EXPECT_EQ(replaceAll("O'Brien's", "'", "''"), "O''Brien''s");
}

}  // namespace
}  // namespace travex::text
