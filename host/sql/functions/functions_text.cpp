// Text functions: characters, not bytes; case ignored as Polish_CI_AS
// ignores it (REPLACE, CHARINDEX and LIKE find 'Ą' for 'ą'); CHAR and ASCII
// in Windows-1250, the code page of the host's texts.
#include <string>
#include <vector>

#include "host/sql/engine/collation.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/functions/functions.hpp"
#include "module/frame/text.hpp"
#include "module/frame/utf8.hpp"

namespace travex::host::sql {
namespace {

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  }
  return false;
}

// One element per character lets LIKE step through letters that take several bytes. nextCodePoint
// moves i forward itself.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < s.size()) out.push_back(nextCodePoint(s, i));
  return out;
}

using utf8::fold;

// Byte offset of the first case-insensitive match of needle in hay at or
// after byte from; npos when none. Folding keeps byte lengths for the
// letters it changes, so offsets in the folded text are offsets in hay.
std::size_t findFolded(const std::string& hayFolded, const std::string& needleFolded, std::size_t from) {
  return hayFolded.find(needleFolded, from);
}

void lenFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Trailing blanks do not count, so 'ab  ' has length 2.
  sqlite3_result_int64(ctx, static_cast<long long>(text::length(text::trimEnd(fn::text(argv[0])))));
}

// Unlike lenFn, this counts trailing blanks. A binary value counts its bytes.
void dataLengthFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
    return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
  // One byte per character in the host's code page.
  sqlite3_result_int64(ctx, static_cast<long long>(text::length(fn::text(argv[0]))));
}

void leftFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long n = sqlite3_value_int64(argv[1]);
  // The sign must be tested before the cast to std::size_t, where -1 would turn into a huge
  // length.
  if (n < 0) return fn::raise(ctx, 536, "Invalid length parameter passed to the left function.");
  fn::resultText(ctx, text::left(fn::text(argv[0]), static_cast<std::size_t>(n)));
}

void rightFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long n = sqlite3_value_int64(argv[1]);
  if (n < 0) return fn::raise(ctx, 536, "Invalid length parameter passed to the right function.");
  const std::string s = fn::text(argv[0]);
  const std::size_t chars = text::length(s);
  // The count is capped at the text's length, so chars - take cannot fall below zero. Five
  // characters from 'abc' are all three, from position 0.
  const std::size_t take = std::min<std::size_t>(chars, static_cast<std::size_t>(n));
  fn::resultText(ctx, text::mid(s, chars - take));
}

void substringFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long start = sqlite3_value_int64(argv[1]);
  const long long n = sqlite3_value_int64(argv[2]);
  if (n < 0) return fn::raise(ctx, 537, "Invalid length parameter passed to the substring function.");
  // Positions before the first character count, as on the server.
  const long long from = std::max(start, 1LL);
  // The end is counted from the requested start, not from the corrected one. Start -1 with length
  // 4 ends before position 3, so 'abcdef' gives 'ab'.
  const long long end = start + n;
  // The whole range lies before the first character, or the length is 0.
  if (end <= from) return fn::resultText(ctx, "");
  fn::resultText(ctx, text::mid(fn::text(argv[0]), static_cast<std::size_t>(from - 1),
                                static_cast<std::size_t>(end - from)));
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  fn::resultText(ctx, text::upper(fn::text(argv[0])));
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  fn::resultText(ctx, text::lower(fn::text(argv[0])));
}

void reverseFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string s = fn::text(argv[0]);
  std::vector<std::string> chars;
  // The text is split into characters first, because reversing its bytes would break letters that
  // take more than one.
  for (std::size_t i = 0, n = text::length(s); i < n; ++i) chars.push_back(text::mid(s, i, 1));
  std::string out;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  fn::resultText(ctx, out);
}

void replaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = fn::text(argv[0]);
  const std::string what = fn::text(argv[1]);
  const std::string with = fn::text(argv[2]);
  // An empty search text would match at each position without moving at forward, and the loop
  // below would never end.
  if (what.empty()) return fn::resultText(ctx, s);
  const std::string hay = text::lower(s);
  const std::string needle = text::lower(what);
  // Matches are found in the lowered copy but cut from s, so the byte offsets of both must agree.
  // If lowering changed the size, only matches in exact case are replaced.
  if (hay.size() != s.size()) return fn::resultText(ctx, text::replaceAll(s, what, with));
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t hit = findFolded(hay, needle, at);
    if (hit == std::string::npos) break;
    // The stretch before the match comes from the original, which keeps its letter case. Replacing
    // 'x' by '-' in 'AXbx' gives 'A-b-'.
    out.append(s, at, hit - at);
    out += with;
    // The search goes on after the match in the source text, so inserted text is not searched
    // again.
    at = hit + needle.size();
  }
  out.append(s, at, std::string::npos);
  fn::resultText(ctx, out);
}

void charFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const long long n = sqlite3_value_int64(argv[0]);
  // Only the codes of a single byte have a character here; others give NULL, not an error.
  if (n < 0 || n > 255) return sqlite3_result_null(ctx);
  const char byte = static_cast<char>(n);
  // Codes below 128 are the same byte in UTF-8. Higher ones must be converted from the code page:
  // 165 gives 'Ą'.
  fn::resultText(ctx, n < 128 ? std::string(1, byte) : text::fromCp1250(std::string(1, byte)));
}

void ncharFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const long long cp = sqlite3_value_int64(argv[0]);
  // Values above 0x10FFFF are not Unicode, and D800 to DFFF are surrogates, which have no valid
  // UTF-8 form.
  if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return sqlite3_result_null(ctx);
  std::string out;
  utf8::encode(static_cast<char32_t>(cp), out);
  fn::resultText(ctx, out);
}

void asciiFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string s = fn::text(argv[0]);
  if (s.empty()) return sqlite3_result_null(ctx);
  const std::string first = text::toCp1250(text::left(s, 1));
  // Without the unsigned cast, a code above 127 would come out negative where char is signed: 'Ą'
  // as -91 instead of 165.
  sqlite3_result_int(ctx, first.empty() ? 0 : static_cast<unsigned char>(first[0]));
}

void charIndexFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string needle = text::lower(fn::text(argv[0]));
  const std::string hayOriginal = fn::text(argv[1]);
  const std::string hay = text::lower(hayOriginal);
  long long start = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
  // A start before the first character searches from the beginning.
  if (start < 1) start = 1;
  if (needle.empty()) return sqlite3_result_int(ctx, 0);
  // The start counts characters while find works on bytes, so it is converted here and the hit is
  // converted back below.
  const std::size_t from = text::byteOffset(hay, static_cast<std::size_t>(start - 1));
  const std::size_t hit = hay.find(needle, from);
  if (hit == std::string::npos) return sqlite3_result_int(ctx, 0);
  // The position is the number of characters before the hit plus one. In 'ąb' the 'b' is at byte 2
  // with one character before it, so the answer is 2.
  sqlite3_result_int64(ctx, static_cast<long long>(text::length(std::string_view(hay).substr(0, hit))) + 1);
}

void replicateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long n = sqlite3_value_int64(argv[1]);
  // A negative count gives NULL, while zero gives an empty text.
  if (n < 0) return sqlite3_result_null(ctx);
  const std::string s = fn::text(argv[0]);
  if (s.size() * static_cast<std::size_t>(n) > 8000000) {
    return fn::raise(ctx, kEngine, "The result of REPLICATE is too long.");
  }
  std::string out;
  for (long long i = 0; i < n; ++i) out += s;
  fn::resultText(ctx, out);
}

void strFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const double v = sqlite3_value_double(argv[0]);
  const long long length = sqlite3_value_int64(argv[1]);
  long long decimals = sqlite3_value_int64(argv[2]);
  // This range must hold before the length is used to build the padding below.
  if (length <= 0 || length > 8000) return sqlite3_result_null(ctx);
  if (decimals < 0) decimals = 0;
  if (decimals > 16) decimals = 16;
  std::string s = formatFixed(v, static_cast<int>(decimals));
  // Decimals are given up one by one until the text fits. 123.456 with length 5 and 2 decimals is
  // first 123.46, six characters, and then 123.5.
  while (static_cast<long long>(s.size()) > length && decimals > 0) {
    --decimals;
    s = formatFixed(v, static_cast<int>(decimals));
  }
  // Without decimals left to drop, a number that is still too long is shown as asterisks: 1234 in
  // length 3 gives '***'.
  if (static_cast<long long>(s.size()) > length) s = std::string(static_cast<std::size_t>(length), '*');
  // The text is no longer than length by now, so the subtraction cannot wrap. Blanks go in front
  // to align the number on the right.
  fn::resultText(ctx, std::string(static_cast<std::size_t>(length) - s.size(), ' ') + s);
}

// LIKE with the server's patterns: % _ [abc] [a-z] [^abc], case ignored.
// The pattern becomes a list of tokens, each matching one character except
// %, and is matched by the usual back-off to the last % (linear per %).
struct LikeToken {
  enum class Kind { Any, One, Set, Char } kind = Kind::Char;
  // Holds the folded character, because matches folds only the character of the text before
  // comparing.
  char32_t c = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;
  bool matches(char32_t ch) const {
    switch (kind) {
      case Kind::One:
        return true;
      case Kind::Char:
        return fold(ch) == c;
      case Kind::Set: {
        const char32_t f = fold(ch);
        bool hit = false;
        // Both ends of a range belong to it. Ends and character are folded and compared by code
        // point.
        for (const auto& [lo, hi] : ranges) {
          if (f >= lo && f <= hi) hit = true;
        }
        return hit != negate;
      }
      // likeMatch handles % itself before it asks for a match, since % may take any number of
      // characters.
      case Kind::Any:
        return false;
    }
    return false;
  }
};

std::vector<LikeToken> likeTokens(const std::vector<char32_t>& p, char32_t escape) {
  std::vector<LikeToken> out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    LikeToken t;
    const char32_t c = p[i];
    // An escape of 0 means none was given. The character after the escape stands for itself, so it
    // never becomes a wildcard; an escape at the very end has nothing to protect and is read like
    // other characters.
    if (escape && c == escape && i + 1 < p.size()) {
      t.c = fold(p[++i]);
    } else if (c == '%') {
      // A run of % means the same as one, and a single token saves steps in likeMatch.
      if (!out.empty() && out.back().kind == LikeToken::Kind::Any) continue;
      t.kind = LikeToken::Kind::Any;
    } else if (c == '_') {
      t.kind = LikeToken::Kind::One;
    } else if (c == '[') {
      std::size_t k = i + 1;
      if (k < p.size() && p[k] == '^') {
        t.negate = true;
        ++k;
      }
      std::size_t close = k;
      // A ] directly after [ or [^ is a member of the set, not its end.
      if (close < p.size() && p[close] == ']') ++close;
      while (close < p.size() && p[close] != ']') ++close;
      // Without a closing bracket the [ stands for itself. The token keeps its default kind Char
      // and i is not moved, so the following characters are read as ordinary pattern.
      if (close >= p.size()) {
        t.c = '[';
      } else {
        t.kind = LikeToken::Kind::Set;
        for (; k < close; ++k) {
          // A hyphen makes a range only with a character on both sides inside the brackets. In
          // [a-] it is an ordinary member.
          if (k + 2 < close && p[k + 1] == '-') {
            t.ranges.emplace_back(fold(p[k]), fold(p[k + 2]));
            // Together with the loop's own step this passes the start, the hyphen and the end of
            // the range.
            k += 2;
          } else {
            t.ranges.emplace_back(fold(p[k]), fold(p[k]));
          }
        }
        // Stops on the closing bracket, and the outer loop's step moves past it.
        i = close;
      }
    } else {
      t.c = fold(c);
    }
    out.push_back(std::move(t));
  }
  return out;
}

bool likeMatch(const std::vector<LikeToken>& p, const std::vector<char32_t>& s) {
  std::size_t pi = 0;
  std::size_t si = 0;
  std::size_t starP = std::string::npos;
  std::size_t starS = 0;
  while (si < s.size()) {
    // The % first takes no characters. Its place in the pattern and in the text are kept for the
    // retries below.
    if (pi < p.size() && p[pi].kind == LikeToken::Kind::Any) {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && p[pi].matches(s[si])) {
      ++pi;
      ++si;
    } else if (starP != std::string::npos) {
      // On a mismatch the last % takes one more character and the rest of the pattern starts
      // again. With '%ab' on 'aab' the first try fails at the second 'a', and the next one, from
      // there, succeeds. Earlier % signs need no retry.
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == LikeToken::Kind::Any) ++pi;
  // The text is used up, so a match needs the pattern used up too. Trailing % signs were skipped
  // above because they may match nothing, so 'a%' matches 'a'.
  return pi == p.size();
}

void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  // SQLite passes the pattern as the first argument and the value as the second, the reverse of
  // the order in value LIKE pattern.
  const std::vector<char32_t> pattern = codePoints(fn::text(argv[0]));
  const std::vector<char32_t> value = codePoints(fn::text(argv[1]));
  char32_t escape = 0;
  if (argc > 2) {
    const std::vector<char32_t> e = codePoints(fn::text(argv[2]));
    // The length is counted in characters, so an escape letter of several bytes is accepted and an
    // empty one is refused.
    if (e.size() != 1)
      return fn::raise(ctx, 506, "The invalid escape character was specified in a LIKE predicate.");
    escape = e[0];
  }
  sqlite3_result_int(ctx, likeMatch(likeTokens(pattern, escape), value) ? 1 : 0);
}

}  // namespace

namespace fn {

int registerTextFunctions(sqlite3* db, ConnectionState* state) {
  // Functions registered as like take the place of SQLite's own, so the LIKE operator calls
  // likeFn. The form with three arguments serves LIKE with ESCAPE.
  const FunctionDef defs[] = {
      {"tsql_len", 1, lenFn},
      {"tsql_datalength", 1, dataLengthFn},
      {"tsql_left", 2, leftFn},
      {"tsql_right", 2, rightFn},
      {"tsql_substring", 3, substringFn},
      {"tsql_upper", 1, upperFn},
      {"tsql_lower", 1, lowerFn},
      {"tsql_reverse", 1, reverseFn},
      {"tsql_replace", 3, replaceFn},
      {"tsql_char", 1, charFn},
      {"tsql_nchar", 1, ncharFn},
      {"tsql_ascii", 1, asciiFn},
      {"tsql_charindex", 2, charIndexFn},
      {"tsql_charindex", 3, charIndexFn},
      {"tsql_replicate", 2, replicateFn},
      {"tsql_str", 3, strFn},
      {"like", 2, likeFn},
      {"like", 3, likeFn},
  };
  return registerAll(db, state, defs);
}

}  // namespace fn
}  // namespace travex::host::sql
