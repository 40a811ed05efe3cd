// Text comparison as SQL Server's Polish_CI_AS gives it: letter case does
// not count (Polish letters included), accents do (a < ą < b), and blanks at
// the end are ignored, so 'Kowalski' = 'KOWALSKI  '. Order follows the Polish
// alphabet for letters; other characters sort by code point.
#pragma once

#include <cstddef>
#include <string_view>

#include "module/frame/utf8.hpp"

namespace travex::host::sql {

// The name the engine knows the collation by; every text column uses it.
inline constexpr const char* kPolishCollation = "POLISH_CI_AS";

// <0, 0 or >0.
int comparePolish(std::string_view a, std::string_view b);

// The code point at s[i] as the collation and the text functions see text
// (i advances past it): the byte shape is checked, not the value, and a
// stray byte b stands for itself as 0xDC00 + b, a weight of its own that
// no letter has.
inline char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const utf8::Decoded d = utf8::decode(s, i, utf8::Check::Shape);
  i += d.length;
  return d.valid ? d.cp : 0xDC00 + d.cp;
}

// The comparison in the shape sqlite3_create_collation takes (UTF-8 text,
// lengths in bytes). The gateway installs it on every connection it opens
// and the sqlite3 shell extension (host/sqlite_ext) on the shell's, so that
// both order and match text alike.
int collatePolish(void* unused, int na, const void* a, int nb, const void* b);

}  // namespace travex::host::sql
