// UTF-8 one code point at a time: the one decoder, encoder and case fold
// behind the text helper (text.hpp), the gateway's collation and text
// functions and the host's XML reader. Part of the host contract, so the
// module and the host read text alike. Works on bytes, never allocates
// except to append.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace travex::utf8 {

// How much of a sequence decode checks.
enum class Check {
  // Well-formed UTF-8 only: overlong forms, surrogates and code points past
  // U+10FFFF are invalid (the text helper and its validity test).
  Strict,
  // The byte pattern only: a lead byte and its continuation bytes; the
  // value is taken as it comes (the gateway's collation and text
  // functions, which must order and count whatever a column holds).
  Shape,
};

struct Decoded {
  char32_t cp;         // the code point; the byte itself when !valid
  std::size_t length;  // bytes taken: 1 to 4, and 1 for an invalid byte
  bool valid;
};

// The code point that starts at s[i] (i < s.size()). A byte that starts
// no acceptable sequence, or a sequence cut off by the end of s, is
// invalid with length 1, so a caller stepping by length never stalls.
inline Decoded decode(std::string_view s, std::size_t i, Check check = Check::Strict) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1, true};
  const Decoded invalid{b, 1, false};
  const std::size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || i + extra >= s.size()) return invalid;
  char32_t cp = b & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return invalid;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (check == Check::Strict) {
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid;
  }
  return {cp, extra + 1, true};
}

// Appends cp in UTF-8, one to four bytes by its size; the caller passes a
// code point, nothing checks it. ASCII stays inline, the rest is a call.
void encodeMultibyte(char32_t cp, std::string& out);
inline void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else {
    encodeMultibyte(cp, out);
  }
}

// The case fold of Polish_CI_AS and of the text helper's lower case: ASCII,
// Latin-1 and Latin Extended-A (every letter of Windows-1250) to lower
// case; any other code point as it is.
inline char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1) ? c : c + 1;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  return c;
}

}  // namespace travex::utf8
