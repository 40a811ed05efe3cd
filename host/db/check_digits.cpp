/*
 * Computes the last digit of a NIP or an EAN-13 from a weighted digit sum, with no shared state.
 * isValidNip strips the separators, then compares the tenth digit with the result of
 * nipCheckDigit.
 */
#include "host/db/check_digits.hpp"

namespace travex::host::db {

std::optional<char> nipCheckDigit(std::string_view nineDigits) {
  static const int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  if (nineDigits.size() != 9) return std::nullopt;
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    const char c = nineDigits[i];
    if (c < '0' || c > '9') return std::nullopt;
    sum += (c - '0') * kWeights[i];
  }
  // For 525000123 the sum is 113, and 113 % 11 = 3, so the check digit is 3.
  const int check = sum % 11;
  if (check == 10) return std::nullopt;
  return static_cast<char>('0' + check);
}

bool isValidNip(std::string_view nip) {
  std::string digits;
  for (char c : nip) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c != '-' && c != ' ') {
      return false;
    }
  }
  if (digits.size() != 10) return false;
  const std::optional<char> check = nipCheckDigit(std::string_view(digits).substr(0, 9));
  return check && *check == digits[9];
}

char ean13CheckDigit(std::string_view twelveDigits) {
  int sum = 0;
  for (std::size_t i = 0; i < twelveDigits.size() && i < 12; ++i) {
    sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  }
  // The outer % 10 turns 10 into 0 when the sum is a multiple of ten. For 590001000001 the sum is
  // 38, which gives 2.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace travex::host::db
