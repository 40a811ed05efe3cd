// The one text helper. Text inside the program is UTF-8; exchange files and
// logs are Windows-1250 and are converted only at the file edge. Every length
// rule of the module counts characters (code points), never bytes, so use
// these functions instead of size()/substr() on text that may hold Polish
// letters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace travex::text {

// Number of characters (UTF-8 code points). Invalid bytes count as one each.
std::size_t length(std::string_view s);

// The first n characters of s.
std::string left(std::string_view s, std::size_t n);
// Characters [from, from+n) of s.
std::string mid(std::string_view s, std::size_t from, std::size_t n = std::string_view::npos);
// Byte offset of character index i (s.size() when past the end).
std::size_t byteOffset(std::string_view s, std::size_t i);

// Blanks (space, tab) trimmed; trimEnd keeps leading blanks.
std::string trim(std::string_view s);
// The same as a view into s, without a copy.
std::string_view trimView(std::string_view s);
std::string trimEnd(std::string_view s);
std::string trimStart(std::string_view s);

// Case mapping that knows the Polish letters (ą ć ę ł ń ó ś ź ż and their
// capitals) besides ASCII; other characters are left as they are.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Windows-1250 <-> UTF-8. A character that Windows-1250 cannot hold becomes
// '?', and so does a byte sequence that is not valid UTF-8; the rest of the
// text is always converted.
std::string toCp1250(std::string_view utf8);
// toCp1250(utf8) appended to out; returns how many characters (or invalid
// bytes) became '?'.
std::size_t appendCp1250(std::string& out, std::string_view utf8);
std::string fromCp1250(std::string_view bytes);

// True when s is valid UTF-8.
bool isValidUtf8(std::string_view s);

// The bytes in the named encoding (any name iconv knows, e.g. "UTF-8",
// "windows-1250", "ISO-8859-2") as UTF-8; nullopt when the encoding is
// unknown or a byte sequence is not valid in it. Nothing is replaced.
std::optional<std::string> decodeStrict(std::string_view bytes, std::string_view encoding);

// Every occurrence of what replaced by with.
std::string replaceAll(std::string_view s, std::string_view what, std::string_view with);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
// ASCII-and-Polish case-insensitive equality.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The text as a JSON string in double quotes: quote and backslash escaped,
// TAB, CR and LF as \t \r \n, other control characters as \u00XX; the
// rest (UTF-8) as it is.
std::string jsonQuoted(std::string_view s);

}  // namespace travex::text
