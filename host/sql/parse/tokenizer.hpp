// T-SQL tokens. Names come as written ("dbo", "KONTRAHENT") or quoted
// ([x y], "x y": quoted names keep their case and may hold anything, a
// doubled closing bracket or quote standing for one); string literals are
// delivered decoded ('O''Brien' is O'Brien), with unicode set for N'...';
// comments (-- to the end of the line, /* */ nested) are dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::host::sql {

enum class TokenKind {
  End,
  Word,        // a bare name or keyword
  QuotedName,  // [name] or "name"
  String,      // 'text' or N'text'
  Number,      // 12, 12.5, .5, 1e3
  Binary,      // 0x0A1B
  Variable,    // @name, @@name
  Operator,    // ( ) , . ; = <> != < > <= >= !< !> + - * / % & | ^ ~ { }
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;     // as described above; operators as written
  std::size_t pos = 0;  // byte offset of the token in the statement text
  bool unicode = false;

  // A bare word equal to keyword, ignoring case.
  bool is(std::string_view keyword) const;
  bool isOp(std::string_view op) const { return kind == TokenKind::Operator && text == op; }
  bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
};

// The tokens of source, ending with one End token. Fails on an unclosed
// string, quoted name or comment, and on a character that starts no token.
Result<std::vector<Token>> tokenize(std::string_view source);

// The 1-based character position of a byte offset, for error texts.
std::size_t characterPosition(std::string_view text, std::size_t byteOffset);

}  // namespace travex::host::sql
