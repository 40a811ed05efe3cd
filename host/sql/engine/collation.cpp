/*
 * Compares two UTF-8 texts character by character, with one loop serving both C++ callers and the
 * engine's callback. Each side has its own index, because characters that match may differ in byte
 * length.
 */
#include "host/sql/engine/collation.hpp"

#include <cstdint>

namespace travex::host::sql {
namespace {

// Sort weight of a folded character: the Polish letters sit right after
// their base letter (ż after ź after z).
std::uint32_t weight(char32_t c) {
  // The factor 4 leaves three free places after each character: a is 388, ą 389 and b 392, while
  // z, ź and ż are 488, 489 and 490.
  switch (c) {
    case 0x105:  // ą
      return 'a' * 4 + 1;
    case 0x107:  // ć
      return 'c' * 4 + 1;
    case 0x119:  // ę
      return 'e' * 4 + 1;
    case 0x142:  // ł
      return 'l' * 4 + 1;
    case 0x144:  // ń
      return 'n' * 4 + 1;
    case 0xF3:  // ó
      return 'o' * 4 + 1;
    case 0x15B:  // ś
      return 's' * 4 + 1;
    case 0x17A:  // ź
      return 'z' * 4 + 1;
    case 0x17C:  // ż
      return 'z' * 4 + 2;
    default:
      return static_cast<std::uint32_t>(c) * 4;
  }
}

std::string_view trimEndBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

int comparePolish(std::string_view a, std::string_view b) {
  a = trimEndBlanks(a);
  b = trimEndBlanks(b);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    // One character outside ASCII sends both sides to the weights below, so 'z' (488) still sorts
    // before 'ź' (489).
    if (ca < 0x80 && cb < 0x80) {
      // ASCII fast path.
      const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
      const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
      if (la != lb) return la < lb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const std::uint32_t wa = weight(utf8::fold(nextCodePoint(a, i)));
    const std::uint32_t wb = weight(utf8::fold(nextCodePoint(b, j)));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  // At least one text is used up here, and the one with characters left sorts later: 'Kowal' comes
  // before 'Kowalski'.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int collatePolish(void*, int na, const void* a, int nb, const void* b) {
  return comparePolish(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                       std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

}  // namespace travex::host::sql
