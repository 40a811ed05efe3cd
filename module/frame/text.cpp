#include "module/frame/text.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "module/frame/utf8.hpp"

namespace travex::text {
namespace {

// Decodes one code point at s[i]; advances i. Invalid bytes give U+FFFD and
// advance by one, so callers never loop forever on bad input.
char32_t decode(std::string_view s, std::size_t& i) {
  const utf8::Decoded d = utf8::decode(s, i);
  i += d.length;
  return d.valid ? d.cp : 0xFFFD;
}

using utf8::encode;

// Latin-1 and Latin Extended-A hold every letter of Windows-1250.
char32_t toUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign; it sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // In these ranges capitals are even and small letters odd: ą 0x105 becomes 0x104.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1) ? c - 1 : c;
  }
  // Here the parity is the other way round: ł 0x142 becomes 0x141.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) ? c : c - 1;
  }
  return c;
}

char32_t toLower(char32_t c) { return utf8::fold(c); }

template <typename F>
std::string mapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t start = i;
    char32_t cp = decode(s, i);
    // A one-byte step marks an invalid byte; a real U+FFFD in the text takes three bytes and goes
    // through f like other characters.
    if (cp == 0xFFFD && i == start + 1 && static_cast<unsigned char>(s[start]) >= 0x80) {
      out += s[start];  // keep invalid bytes as they are
    } else {
      encode(f(cp), out);
    }
  }
  return out;
}

// Testing single bytes works on UTF-8 because space and tab never occur inside a multi-byte
// sequence.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The code page's upper half, read from iconv once per process: for each
// byte its UTF-8 text ("?" where the code page defines none), and the
// reverse map sorted by code point. Converting a line is then a table
// lookup per character instead of a call into iconv.
struct Cp1250Tables {
  std::array<std::string, 128> toUtf8;
  std::vector<std::pair<char32_t, char>> fromCodePoint;
  // The byte of each code point below kDenseLimit ('?' for none): the
  // Polish letters and most others of the code page are two-byte UTF-8.
  static constexpr char32_t kDenseLimit = 0x800;
  std::array<char, kDenseLimit> dense{};

  Cp1250Tables() {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
    for (int b = 0x80; b <= 0xFF; ++b) {
      std::string& out = toUtf8[b - 0x80];
      out = "?";
      if (cd == reinterpret_cast<iconv_t>(-1)) continue;
      char in = static_cast<char>(b);
      char buf[8];
      char* src = &in;
      std::size_t srcLeft = 1;
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) continue;
      out.assign(buf, static_cast<std::size_t>(dst - buf));
      std::size_t pos = 0;
      char32_t cp = decode(out, pos);
      if (cp != 0xFFFD) fromCodePoint.emplace_back(cp, static_cast<char>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    std::sort(fromCodePoint.begin(), fromCodePoint.end());
    dense.fill('?');
    for (char32_t c = 0; c < 0x80; ++c) dense[c] = static_cast<char>(c);
    for (const auto& [cp, b] : fromCodePoint) {
      if (cp < kDenseLimit) dense[cp] = b;
    }
  }
};

const Cp1250Tables& cp1250() {
  // The first caller builds the tables; the language makes other threads wait until they are
  // complete.
  static const Cp1250Tables tables;
  return tables;
}

}  // namespace

std::size_t length(std::string_view s) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    decode(s, i);
    ++n;
  }
  return n;
}

std::size_t byteOffset(std::string_view s, std::size_t index) {
  std::size_t i = 0;
  // Stops at the end of s, so an index that is too large gives s.size() and the substr calls built
  // on it stay in range.
  for (std::size_t n = 0; n < index && i < s.size(); ++n) decode(s, i);
  return i;
}

std::string left(std::string_view s, std::size_t n) { return std::string(s.substr(0, byteOffset(s, n))); }

// With "łódź" (7 bytes), from 1 and n 2: a is 2, the rest is "ódź", its offset for 2 characters is
// 3, and the result is "ód".
std::string mid(std::string_view s, std::size_t from, std::size_t n) {
  std::size_t a = byteOffset(s, from);
  std::string_view rest = s.substr(a);
  if (n == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, byteOffset(rest, n)));
}

std::string trimEnd(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && isBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string trimStart(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && isBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

std::string_view trimView(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) { return mapChars(s, toUpper); }
std::string lower(std::string_view s) { return mapChars(s, toLower); }

std::string toCp1250(std::string_view utf8) {
  std::string out;
  appendCp1250(out, utf8);
  return out;
}

std::size_t appendCp1250(std::string& out, std::string_view utf8) {
  const Cp1250Tables& tables = cp1250();
  const auto& map = tables.fromCodePoint;
  out.reserve(out.size() + utf8.size());
  std::size_t replaced = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // ASCII runs are copied whole.
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    if (run > i) {
      out.append(utf8.data() + i, run - i);
      i = run;
      if (i == utf8.size()) break;
    }
    std::size_t start = i;
    char32_t cp = decode(utf8, i);
    // An invalid byte decodes as U+FFFD and advances by one: '?' for it.
    if (cp == 0xFFFD && i == start + 1) {
      out += '?';
      ++replaced;
      continue;
    }
    if (cp < Cp1250Tables::kDenseLimit) {
      // ASCII went above: a '?' here stands for a character without a byte.
      const char b = tables.dense[cp];
      out += b;
      if (b == '?') ++replaced;
      continue;
    }
    auto it = std::lower_bound(map.begin(), map.end(), std::pair<char32_t, char>(cp, '\0'),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it != map.end() && it->first == cp) {
      out += it->second;
    } else {
      out += '?';
      ++replaced;
    }
  }
  return replaced;
}

std::string fromCp1250(std::string_view bytes) {
  const auto& table = cp1250().toUtf8;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += table[b - 0x80];
    }
  }
  return out;
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t start = i;
    char32_t cp = decode(s, i);
    if (cp == 0xFFFD) {
      // A literal U+FFFD is three bytes; an invalid byte advances by one.
      if (i == start + 1) return false;
    }
  }
  return true;
}

std::string replaceAll(std::string_view s, std::string_view what, std::string_view with) {
  // An empty pattern is found at every position without moving pos, so the loop below would never
  // end.
  if (what.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = s.find(what, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(with);
    // Goes on behind the match and never rescans inserted text: "aaa" with "aa" replaced by "b"
    // gives "ba".
    pos = hit + what.size();
  }
  out.append(s.substr(pos));
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// The size test must come first: the subtraction is unsigned and would wrap for a suffix longer
// than s.
bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (toLower(decode(a, i)) != toLower(decode(b, j))) return false;
  }
  // Both texts must be used up, otherwise "ab" would equal "abc".
  return i == a.size() && j == b.size();
}

std::string jsonQuoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::optional<std::string> decodeStrict(std::string_view bytes, std::string_view encoding) {
  const std::string name(encoding);
  if (equalsIgnoreCase(name, "UTF-8") || equalsIgnoreCase(name, "UTF8")) {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(bytes.size() * 4 + 16);
  char* src = const_cast<char*>(bytes.data());
  std::size_t srcLeft = bytes.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  // A complete conversion, then the flush of a stateful encoding.
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok || srcLeft != 0) return std::nullopt;
  out.resize(out.size() - dstLeft);
  // Some code pages leave bytes they do not define untranslated as controls;
  // a strict decode must still give valid UTF-8.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace travex::text
