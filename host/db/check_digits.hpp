// Check digits of the Polish tax number (NIP) and of EAN-13 bar codes, so
// that generated data passes the checks real programs make.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travex::host::db {

// The tenth digit of a NIP for its first nine, or nullopt when those nine
// have none (their weighted sum leaves 10) or are not nine digits.
std::optional<char> nipCheckDigit(std::string_view nineDigits);

// True for ten digits with a valid check digit; dashes and blanks between
// the digits ("525-000-12-34") are ignored.
bool isValidNip(std::string_view nip);

// The thirteenth digit of an EAN-13 for its first twelve.
char ean13CheckDigit(std::string_view twelveDigits);

}  // namespace travex::host::db
