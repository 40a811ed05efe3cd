/*
 * Puts a text between apostrophes and doubles those inside, so O'Neil becomes 'O''Neil'.
 */
#include "module/frame/sql_literal.hpp"

namespace travex {

std::string sqlText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

}  // namespace travex
