#include "host/sql/engine/collation.hpp"

#include <cstdint>

namespace travex::host::sql {
namespace {

// One UTF-8 code point at s[i]; invalid bytes count as themselves.
char32_t next(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xDC00 + b;  // a lone byte: its own weight, never equal to a letter
  }
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xDC00 + b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

char32_t fold(char32_t c) {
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

// Sort weight of a folded character: the Polish letters sit right after
// their base letter (ż after ź after z).
std::uint32_t weight(char32_t c) {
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

int collate(void*, int na, const void* a, int nb, const void* b) {
  return comparePolish(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                       std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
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
    if (ca < 0x80 && cb < 0x80) {
      // ASCII fast path.
      const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
      const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
      if (la != lb) return la < lb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const std::uint32_t wa = weight(fold(next(a, i)));
    const std::uint32_t wb = weight(fold(next(b, j)));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int registerPolishCollation(sqlite3* db) {
  return sqlite3_create_collation(db, kPolishCollation, SQLITE_UTF8, nullptr, &collate);
}

}  // namespace travex::host::sql
