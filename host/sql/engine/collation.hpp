// Text comparison as SQL Server's Polish_CI_AS gives it: letter case does
// not count (Polish letters included), accents do (a < ą < b), and blanks at
// the end are ignored, so 'Kowalski' = 'KOWALSKI  '. Order follows the Polish
// alphabet for letters; other characters sort by code point.
#pragma once

#include <sqlite3.h>

#include <string_view>

namespace travex::host::sql {

// The name the engine knows the collation by; every text column uses it.
inline constexpr const char* kPolishCollation = "POLISH_CI_AS";

// <0, 0 or >0.
int comparePolish(std::string_view a, std::string_view b);

// Installs the collation on a connection.
int registerPolishCollation(sqlite3* db);

}  // namespace travex::host::sql
