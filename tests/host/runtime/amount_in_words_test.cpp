/*
 * Checks how polishAmountInWords spells a number as a Polish amount: whole units first, then
 * hundredths, with noun endings that depend on the number. One table runs through both the default
 * currency and an explicit PLN, and a second test covers currencies with and without Polish nouns.
 */
#include "host/runtime/amount_in_words.hpp"

#include <gtest/gtest.h>

namespace travex::host {
namespace {

TEST(AmountInWords, PolishZlotyAndGrosze) {
  struct Case {
    double amount;
    const char* words;
  };
  // The noun follows the last digits: 2, 22 and 2004 take złote, but 5, 12 and 21 take złotych.
  // The amount is rounded to whole grosze before it is split, so 1.995 becomes 200 grosze and
  // reads as two złote, while 0.004 drops to zero.
  const Case cases[] = {
      {0, "zero złotych zero groszy"},
      {1, "jeden złoty zero groszy"},
      {2, "dwa złote zero groszy"},
      {5, "pięć złotych zero groszy"},
      {11, "jedenaście złotych zero groszy"},
      {12, "dwanaście złotych zero groszy"},
      {13, "trzynaście złotych zero groszy"},
      {14, "czternaście złotych zero groszy"},
      {15, "piętnaście złotych zero groszy"},
      {16, "szesnaście złotych zero groszy"},
      {17, "siedemnaście złotych zero groszy"},
      {18, "osiemnaście złotych zero groszy"},
      {19, "dziewiętnaście złotych zero groszy"},
      {21, "dwadzieścia jeden złotych zero groszy"},
      {22, "dwadzieścia dwa złote zero groszy"},
      {100, "sto złotych zero groszy"},
      {112, "sto dwanaście złotych zero groszy"},
      {123.45, "sto dwadzieścia trzy złote czterdzieści pięć groszy"},
      {1000, "tysiąc złotych zero groszy"},
      {2004, "dwa tysiące cztery złote zero groszy"},
      {12000, "dwanaście tysięcy złotych zero groszy"},
      {22000, "dwadzieścia dwa tysiące złotych zero groszy"},
      {999999.99,
       "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć złotych "
       "dziewięćdziesiąt dziewięć groszy"},
      {1000000, "milion złotych zero groszy"},
      {2500000, "dwa miliony pięćset tysięcy złotych zero groszy"},
      {0.01, "zero złotych jeden grosz"},
      {0.02, "zero złotych dwa grosze"},
      {0.05, "zero złotych pięć groszy"},
      {0.12, "zero złotych dwanaście groszy"},
      {0.22, "zero złotych dwadzieścia dwa grosze"},
      {10.10, "dziesięć złotych dziesięć groszy"},
      {-3.5, "minus trzy złote pięćdziesiąt groszy"},
      {0.004, "zero złotych zero groszy"},
      {1.995, "dwa złote zero groszy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(polishAmountInWords(c.amount), c.words) << c.amount;
    EXPECT_EQ(polishAmountInWords(c.amount, "PLN"), c.words) << c.amount;
  }
}

// EUR and USD have their own nouns, and lower-case usd works like USD. For CZK and GBP the code
// itself follows the words and the hundredths stay as two digits, so 7 ends in 00/100.
TEST(AmountInWords, OtherCurrencies) {
  EXPECT_EQ(polishAmountInWords(2, "EUR"), "dwa euro zero centów");
  EXPECT_EQ(polishAmountInWords(5.03, "usd"), "pięć dolarów trzy centy");
  EXPECT_EQ(polishAmountInWords(1.01, "USD"), "jeden dolar jeden cent");
  EXPECT_EQ(polishAmountInWords(123.45, "CZK"), "sto dwadzieścia trzy CZK 45/100");
  EXPECT_EQ(polishAmountInWords(7, "GBP"), "siedem GBP 00/100");
}

}  // namespace
}  // namespace travex::host
