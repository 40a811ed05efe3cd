/*
 * Splits SQL text into tokens in a single pass from left to right, skipping white space and
 * comments. The order of the tests matters, since several kinds of token begin with the same
 * character. Keywords are not told apart from names here: both become Word tokens, and the parser
 * asks Token::is() where it expects a keyword. Tokens carry byte offsets, which are turned into
 * character positions only when an error text is built.
 */
#include "host/sql/parse/tokenizer.hpp"

#include <cctype>

#include "host/sql/engine/server_errors.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

// Bytes from 0x80 up count as letters, which keeps multi-byte characters whole inside a name. The
// unsigned parameter matters, as std::isalpha is undefined for negative values.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c >= 0x80; }
// Digits, "$" and "@" may continue a word but not start one; a leading "@" makes a variable.
bool isWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80;
}

// content is where the unclosed text begins, after its opening quote.
Status unclosed(std::string_view text, std::size_t pos, std::size_t content, std::string_view what) {
  // std::min keeps substr() from throwing on an offset beyond the end. The excerpt starts after
  // the opening mark, while the position in the message is that of the mark itself.
  std::string shown = text::left(text.substr(std::min(content, text.size())), 40);
  return serverError(kSyntaxError, "Unclosed " + std::string(what) + " after the character string '" + shown +
                                       "' (position " + std::to_string(characterPosition(text, pos)) + ").");
}

}  // namespace

bool Token::is(std::string_view keyword) const {
  // Quoted names never match, so [select] is not taken for a keyword. Equal sizes are also what
  // makes indexing keyword below valid.
  if (kind != TokenKind::Word || text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(keyword[i]))) {
      return false;
    }
  }
  return true;
}

std::size_t characterPosition(std::string_view text, std::size_t byteOffset) {
  // Counts the characters before the offset and adds one, so offset 0 is position 1. An offset
  // past the end is clamped to the end.
  return text::length(text.substr(0, std::min(byteOffset, text.size()))) + 1;
}

Result<std::vector<Token>> tokenize(std::string_view source) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const std::size_t n = source.size();
  // Gives 0 past the end, so lookahead such as at(i + 1) needs no bounds check, and unsigned
  // values, as the character class functions require.
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(source[k]) : 0; };
  // Reads a quoted text from just after its opening quote up to the closing
  // one, where a doubled quote stands for one; false when the text ends first.
  auto quoted = [&](char close, std::string& value) {
    while (i < n) {
      if (source[i] == close) {
        // The doubled mark must be tested before the end is accepted: O''Brien' gives O'Brien and
        // stops at the last quote, and a]]b] gives a]b.
        if (at(i + 1) == static_cast<unsigned char>(close)) {
          value.push_back(close);
          i += 2;
          continue;
        }
        ++i;
        return true;
      }
      value.push_back(source[i++]);
    }
    return false;
  };
  while (true) {
    while (i < n && std::isspace(at(i))) ++i;
    if (i >= n) break;
    const std::size_t start = i;
    const unsigned char c = at(i);
    // Comments.
    if (c == '-' && at(i + 1) == '-') {
      while (i < n && source[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      int depth = 0;
      while (i < n) {
        if (source[i] == '/' && at(i + 1) == '*') {
          ++depth;
          i += 2;
        } else if (source[i] == '*' && at(i + 1) == '/') {
          --depth;
          i += 2;
          if (depth == 0) break;
        } else {
          ++i;
        }
      }
      if (depth != 0) return unclosed(source, start, start + 2, "comment");
      continue;
    }
    Token t;
    t.pos = start;
    // Strings, N'...'.
    if (c == '\'' || ((c == 'N' || c == 'n') && at(i + 1) == '\'')) {
      // Comes before the word test, which would otherwise read the N as a name of its own.
      if (c != '\'') {
        t.unicode = true;
        ++i;
      }
      ++i;
      std::string value;
      if (!quoted('\'', value)) return unclosed(source, start, start + (t.unicode ? 2 : 1), "quotation mark");
      t.kind = TokenKind::String;
      t.text = std::move(value);
      tokens.push_back(std::move(t));
      continue;
    }
    // Quoted names.
    if (c == '[' || c == '"') {
      // Double quotes delimit names here, never strings.
      const char close = c == '[' ? ']' : '"';
      ++i;
      std::string value;
      if (!quoted(close, value))
        return unclosed(source, start, start + 1, c == '[' ? "bracket" : "quoted identifier");
      t.kind = TokenKind::QuotedName;
      t.text = std::move(value);
      tokens.push_back(std::move(t));
      continue;
    }
    // Binary literals 0x...
    if (c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
      // Tested before numbers, or 0x1F would split into the number 0 and the word x1F. The text
      // holds the digits without the prefix and is empty for a bare 0x.
      i += 2;
      while (i < n && std::isxdigit(at(i))) ++i;
      t.kind = TokenKind::Binary;
      t.text = std::string(source.substr(start + 2, i - start - 2));
      tokens.push_back(std::move(t));
      continue;
    }
    // Numbers.
    if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
      while (i < n && std::isdigit(at(i))) ++i;
      // The digits before the point may be missing, as in .5, and so may those after it, as in 12.
      if (at(i) == '.') {
        ++i;
        while (i < n && std::isdigit(at(i))) ++i;
      }
      // An exponent counts only if a digit follows, directly or after a sign; 1e is the number 1
      // and the word e.
      if ((at(i) == 'e' || at(i) == 'E') &&
          (std::isdigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(at(i + 2))))) {
        // Passes the e and the sign or first digit; the loop takes the rest.
        i += 2;
        while (i < n && std::isdigit(at(i))) ++i;
      }
      t.kind = TokenKind::Number;
      t.text = std::string(source.substr(start, i - start));
      tokens.push_back(std::move(t));
      continue;
    }
    // Variables.
    if (c == '@') {
      ++i;
      if (at(i) == '@') ++i;
      while (i < n && isWordChar(at(i))) ++i;
      t.kind = TokenKind::Variable;
      // The text keeps its leading @ or @@.
      t.text = std::string(source.substr(start, i - start));
      tokens.push_back(std::move(t));
      continue;
    }
    // Words.
    if (isWordStart(c)) {
      while (i < n && isWordChar(at(i))) ++i;
      t.kind = TokenKind::Word;
      t.text = std::string(source.substr(start, i - start));
      tokens.push_back(std::move(t));
      continue;
    }
    // Operators.
    static const char* const kTwo[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
    // Pairs are tried before single characters, or <= would become < and =. A "!" is valid only as
    // part of a pair.
    t.kind = TokenKind::Operator;
    bool two = false;
    for (const char* op : kTwo) {
      if (c == static_cast<unsigned char>(op[0]) && at(i + 1) == static_cast<unsigned char>(op[1])) {
        t.text = op;
        i += 2;
        two = true;
        break;
      }
    }
    if (!two) {
      static const std::string_view kOne = "(),.;=<>+-*/%&|^~{}";
      if (kOne.find(static_cast<char>(c)) == std::string_view::npos) {
        return serverError(kSyntaxError, "Incorrect syntax near '" + text::left(source.substr(start), 1) +
                                             "' (position " +
                                             std::to_string(characterPosition(source, start)) + ").");
      }
      t.text = std::string(1, static_cast<char>(c));
      ++i;
    }
    tokens.push_back(std::move(t));
  }
  // The closing token has the default kind End and sits at the end of the text, so that errors
  // about a missing part point there. Parser::peek() falls back to the last token, so the vector
  // must never be empty.
  Token end;
  end.pos = n;
  tokens.push_back(std::move(end));
  return tokens;
}

}  // namespace travex::host::sql
