// SLOWNIE: an amount in Polish words with its currency, the way it is
// written on invoices: "sto dwadzieścia trzy złote czterdzieści pięć
// groszy". The minor unit is always written, "zero groszy" included.
#pragma once

#include <string>
#include <string_view>

namespace travex::host {

// A whole number in Polish words ("zero", "dwadzieścia jeden", "tysiąc",
// "dwa miliony trzysta tysięcy"); below 10^15.
std::string polishNumberInWords(long long n);

// The amount rounded to hundredths. currency: an ISO code; empty or "PLN"
// gives złote and grosze, "EUR" euro and centy, "USD" dolary and centy; any
// other code is written after the whole part in words, the hundredths as
// "45/100". Negative amounts start with "minus".
std::string polishAmountInWords(double amount, std::string_view currency = {});

}  // namespace travex::host
