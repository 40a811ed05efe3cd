/*
 * Makes the invented values that the generator's parts write into rows: people, phones, addresses,
 * tax and account numbers with matching check digits, GUIDs and remarks. Whatever is random comes
 * from the one random_ of the context, so an added or reordered draw changes the values that come
 * after it. The free functions at the end draw nothing and turn dates and scaled integers into the
 * forms the host stores.
 */
#include "host/db/demo_context.hpp"

#include <cstdio>

#include "host/db/check_digits.hpp"
#include "host/db/copy_load.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {

NativeDb& DemoContext::native() {
  if (rows_.copy) (void)rows_.copy->flush();  // a failure stays in the load
  return db_;
}

std::string DemoContext::personFirstName() { return random_.pick(words::kFirstNames); }

std::string DemoContext::personSurname() { return random_.pick(words::kSurnames); }

std::string DemoContext::personName() { return personFirstName() + " " + personSurname(); }

std::string DemoContext::phone() {
  if (random_.chance(50)) {
    return std::to_string(random_.between(500, 899)) + " " + random_.digits(3) + " " + random_.digits(3);
  }
  return std::to_string(random_.between(12, 95)) + " " + random_.digits(3) + " " + random_.digits(2) + " " +
         random_.digits(2);
}

std::string DemoContext::email(const std::string& who, const std::string& domain) {
  // Mail addresses are ASCII: Polish letters become their base letters.
  static const std::pair<const char*, const char*> kAscii[] = {
      {"ą", "a"}, {"ć", "c"}, {"ę", "e"}, {"ł", "l"}, {"ń", "n"}, {"ó", "o"}, {"ś", "s"},
      {"ź", "z"}, {"ż", "z"}, {"ü", "u"}, {"á", "a"}, {"'", ""},  {" ", "."}};
  // Lower-casing comes first because the table lists only small letters. "Grażyna Wiśniewska"
  // gives "grazyna.wisniewska"; the domain is added unchanged.
  std::string local = text::lower(who);
  for (const auto& [from, to] : kAscii) local = text::replaceAll(local, from, to);
  return local + "@" + domain;
}

std::string DemoContext::street() { return random_.pick(words::kStreets); }

std::string DemoContext::houseNumber() {
  std::string number = std::to_string(random_.between(1, 180));
  if (random_.chance(15)) number += static_cast<char>('a' + random_.between(0, 3));
  return number;
}

const words::City& DemoContext::city() { return random_.pick(words::kCities); }

std::string DemoContext::nip(bool dashes) {
  static const char* kOffices[] = {"525", "113", "779", "851", "676", "954",
                                   "727", "897", "583", "946", "812"};
  for (;;) {
    const std::string nine = std::string(random_.pick(kOffices)) + random_.digits(6);
    const std::optional<char> check = nipCheckDigit(nine);
    // Some nine-digit numbers have no valid check digit; those are thrown away and drawn afresh.
    if (!check) continue;
    std::string ten = nine + *check;
    if (!dashes) return ten;
    return ten.substr(0, 3) + "-" + ten.substr(3, 3) + "-" + ten.substr(6, 2) + "-" + ten.substr(8, 2);
  }
}

std::string DemoContext::accountNumber(const std::string& bankNumber) {
  const std::string account = random_.digits(16);
  // NRB check: 98 - (bank, account, "PL" as 2521, "00") mod 97.
  const std::string digits = bankNumber + account + "252100";
  int rest = 0;
  // With an 8-digit bank number this is a 30-digit value, too long for a 64-bit integer, so the
  // remainder is carried digit by digit. It lies between 0 and 96, which puts the check between 98
  // and 2; hence the padding to two places.
  for (char c : digits) rest = (rest * 10 + (c - '0')) % 97;
  char check[8];
  std::snprintf(check, sizeof check, "%02d", 98 - rest);
  const std::string all = std::string(check) + bankNumber + account;
  std::string out = all.substr(0, 2);
  for (std::size_t i = 2; i < all.size(); i += 4) out += " " + all.substr(i, 4);
  return out;
}

std::string DemoContext::ean13(const std::string& twelveDigits) {
  return twelveDigits + ean13CheckDigit(twelveDigits);
}

std::string DemoContext::guid() {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
    out.push_back(kHex[random_.between(0, 15)]);
  }
  return out;
}

std::string DemoContext::remarks(int count) {
  // Distinct sentences: consecutive ones of the list, from a random start.
  constexpr std::size_t kCount = sizeof(words::kRemarks) / sizeof(words::kRemarks[0]);
  const std::size_t first = random_.index(kCount);
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i) out += "\r\n";
    // Steps five places on for each sentence and wraps at the end of the list. Sentences repeat
    // once the steps come back to the start, which a list length divisible by 5 would bring on
    // early.
    out += words::kRemarks[(first + static_cast<std::size_t>(i) * 5) % kCount];
  }
  return out;
}

std::string DemoContext::fit(const std::string& text, std::size_t width) {
  return text::trimEnd(text::left(text, width));
}

int hostDay(int year, int month, int day) {
  // Days from the civil date (proleptic Gregorian), then from 1800-12-28.
  auto daysFromCivil = [](int y, int m, int d) {
    // Counts the year from March, so January and February belong to the year before and the leap
    // day falls last. The offset 719468 cancels out in the subtraction below. hostDay(1800, 12,
    // 29) is 1.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  return daysFromCivil(year, month, day) - daysFromCivil(1800, 12, 28);
}

std::string dateTimeText(int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d 00:00:00.000", year, month, day);
  return buffer;
}

std::string decimalText(long long units, int places) {
  const bool negative = units < 0;
  unsigned long long magnitude = negative ? static_cast<unsigned long long>(-units) : units;
  std::string digits = std::to_string(magnitude);
  if (places > 0) {
    // Pads so that one digit is left before the point: decimalText(5, 2) goes from "5" to "005"
    // and then "0.05". The sign is kept apart until the end so that it does not land among the
    // zeros.
    if (digits.size() <= static_cast<std::size_t>(places)) {
      digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - places, ".");
  }
  return negative ? "-" + digits : digits;
}

}  // namespace travex::host::db
