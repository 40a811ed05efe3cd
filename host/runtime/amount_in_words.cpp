/*
 * Spells whole numbers and money amounts in Polish. An amount is first rounded to whole
 * hundredths, then split into a major and a minor part that are spelled separately, with the
 * currency noun chosen to agree with each. Numbers are cut into groups of three digits and joined
 * from the highest down: 1234.05 PLN gives "tysiąc dwieście trzydzieści cztery złote pięć groszy".
 */
#include "host/runtime/amount_in_words.hpp"

#include <cmath>
#include <cstdio>

#include "module/frame/text.hpp"

namespace travex::host {
namespace {

const char* const kUnits[] = {"zero", "jeden", "dwa",    "trzy",  "cztery",
                              "pięć", "sześć", "siedem", "osiem", "dziewięć"};
const char* const kTeens[] = {"dziesięć",   "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
                              "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
const char* const kTens[] = {"",
                             "",
                             "dwadzieścia",
                             "trzydzieści",
                             "czterdzieści",
                             "pięćdziesiąt",
                             "sześćdziesiąt",
                             "siedemdziesiąt",
                             "osiemdziesiąt",
                             "dziewięćdziesiąt"};
const char* const kHundreds[] = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                 "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};

// Singular, "few" (2-4) and "many" forms.
struct Forms {
  const char* one;
  const char* few;
  const char* many;
};

// Indexed by the power of 1000. The five rows match groups[5] and both loop bounds in
// polishNumberInWords, so change them together.
const Forms kScales[] = {
    {"", "", ""},
    {"tysiąc", "tysiące", "tysięcy"},
    {"milion", "miliony", "milionów"},
    {"miliard", "miliardy", "miliardów"},
    {"bilion", "biliony", "bilionów"},
};

// 22 takes the "few" form, but 12 to 14 take "many" despite their last digit; 0, 5 and 21 take
// "many" too.
const char* pick(const Forms& f, long long n) {
  if (n == 1) return f.one;
  long long last = n % 10;
  long long lastTwo = n % 100;
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return f.few;
  return f.many;
}

// Skips the blank table entries, so a zero hundred or ten leaves no double space.
void append(std::string& out, const char* word) {
  if (!*word) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// 1..999
void appendGroup(std::string& out, int n) {
  append(out, kHundreds[n / 100]);
  int rest = n % 100;
  if (rest >= 10 && rest < 20) {
    append(out, kTeens[rest - 10]);
    return;
  }
  append(out, kTens[rest / 10]);
  if (rest % 10) append(out, kUnits[rest % 10]);
}

struct Currency {
  const char* code;
  Forms major;
  Forms minor;
};

const Currency kCurrencies[] = {
    {"PLN", {"złoty", "złote", "złotych"}, {"grosz", "grosze", "groszy"}},
    {"EUR", {"euro", "euro", "euro"}, {"cent", "centy", "centów"}},
    {"USD", {"dolar", "dolary", "dolarów"}, {"cent", "centy", "centów"}},
};

}  // namespace

std::string polishNumberInWords(long long n) {
  if (n < 0) return "minus " + polishNumberInWords(-n);
  if (n == 0) return kUnits[0];
  int groups[5] = {};
  for (int i = 0; i < 5 && n > 0; ++i) {
    groups[i] = static_cast<int>(n % 1000);
    n /= 1000;
  }
  std::string out;
  for (int i = 4; i >= 0; --i) {
    int g = groups[i];
    if (g == 0) continue;
    // "tysiąc", "milion": the scale word alone stands for one of it.
    if (!(g == 1 && i > 0)) appendGroup(out, g);
    if (i > 0) append(out, pick(kScales[i], g));
  }
  return out;
}

std::string polishAmountInWords(double amount, std::string_view currency) {
  // The nudge rounds 1.995 (stored as 1.99499...) up, as written.
  long long cents = std::llround(std::fabs(amount) * 100.0 + 1e-6);
  // Tested after rounding, so -0.001 gives no "minus".
  bool negative = amount < 0 && cents > 0;
  long long whole = cents / 100;
  int minor = static_cast<int>(cents % 100);
  std::string code = text::upper(text::trim(currency));
  if (code.empty()) code = "PLN";

  std::string out = negative ? "minus " : "";
  out += polishNumberInWords(whole);
  for (const auto& c : kCurrencies) {
    if (code != c.code) continue;
    out += ' ';
    out += pick(c.major, whole);
    out += ' ';
    out += polishNumberInWords(minor);
    out += ' ';
    out += pick(c.minor, minor);
    return out;
  }
  // An unlisted currency keeps its code and shows the minor part in digits: 12.05 GBP gives
  // "dwanaście GBP 05/100".
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/100", minor);
  out += ' ';
  out += code;
  out += ' ';
  out += buf;
  return out;
}

}  // namespace travex::host
