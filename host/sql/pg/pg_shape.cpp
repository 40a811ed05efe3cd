/*
 * Scans a statement once from left to right, copying it into a new text and moving suitable
 * literals into a parameter list. Whether a literal is taken depends on the last non-blank
 * character already copied, so the test reads the output and not the input. Quoted names and texts
 * are consumed whole, which keeps their contents from being read as comments, dollar signs or
 * numbers. An unterminated quote ends the scan with nullopt.
 */
#include "host/sql/pg/pg_shape.hpp"

#include <cctype>
#include <cstdlib>

namespace travex::host::sql {
namespace {

// word has to be in upper case, since only the statement's letters are raised. The character after
// it must not be a letter or digit, so "SELECT(" matches and "SELECTED" does not.
bool startsWithWord(std::string_view sql, std::string_view word) {
  if (sql.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(sql[i])) != word[i]) return false;
  }
  return sql.size() == word.size() || !std::isalnum(static_cast<unsigned char>(sql[word.size()]));
}

// The last character of out that is not a blank, or '\0'.
char lastSignificant(const std::string& out) {
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    if (*it != ' ' && *it != '\n' && *it != '\t') return *it;
  }
  return '\0';
}

bool afterOperator(const std::string& out) {
  const char c = lastSignificant(out);
  return c != '\0' && std::string_view("(,=<>+-*/%|").find(c) != std::string_view::npos;
}

// The server's type of a number literal: integer, bigint or numeric.
std::string numberType(std::string_view digits) {
  if (digits.find('.') != std::string_view::npos) return "numeric";
  // At most 18 digits get past this line, so strtoll cannot overflow: 12 gives integer, 3000000000
  // gives bigint.
  if (digits.size() > 18) return "numeric";
  const long long v = std::strtoll(std::string(digits).c_str(), nullptr, 10);
  if (v <= 2147483647LL) return "integer";
  return "bigint";
}

}  // namespace

std::optional<PgShape> pgShapeOf(std::string_view sql) {
  std::size_t start = 0;
  while (start < sql.size() && (sql[start] == ' ' || sql[start] == '(')) ++start;
  const std::string_view head = sql.substr(start);
  if (!startsWithWord(head, "SELECT") && !startsWithWord(head, "INSERT") && !startsWithWord(head, "UPDATE") &&
      !startsWithWord(head, "DELETE")) {
    return std::nullopt;
  }
  PgShape shape;
  shape.text.reserve(sql.size());
  std::size_t i = 0;
  const std::size_t n = sql.size();
  // The value is added before its number is read from the list's size, so the first one becomes
  // $1.
  auto param = [&](std::string value, const std::string& cast) {
    shape.params.emplace_back(std::move(value));
    shape.text += "$" + std::to_string(shape.params.size());
    if (!cast.empty()) shape.text += "::" + cast;
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '$' || (c == '-' && i + 1 < n && sql[i + 1] == '-') ||
        (c == '/' && i + 1 < n && sql[i + 1] == '*')) {
      return std::nullopt;
    }
    if (c == '"') {
      // A quoted name, "" inside.
      const std::size_t from = i++;
      while (i < n && !(sql[i] == '"' && (i + 1 >= n || sql[i + 1] != '"'))) i += sql[i] == '"' ? 2 : 1;
      if (i >= n) return std::nullopt;
      shape.text.append(sql.substr(from, ++i - from));
      continue;
    }
    if (c == '\'') {
      const char before = i > 0 ? sql[i - 1] : '\0';
      if (before == 'E' || before == 'e') return std::nullopt;  // backslash escapes: not read here
      std::string value;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= n) return std::nullopt;
        // A doubled quote is one quote of the value: 'O''Neil' is sent as O'Neil, because the
        // server does not unescape a parameter.
        if (sql[j] == '\'') {
          if (j + 1 < n && sql[j + 1] == '\'') {
            value += '\'';
            j += 2;
            continue;
          }
          break;
        }
        value += sql[j++];
      }
      if (before != '&' && afterOperator(shape.text)) {
        param(std::move(value), "");
      } else {
        shape.text.append(sql.substr(i, j + 1 - i));
      }
      i = j + 1;
      continue;
    }
    if (c == '(' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
      // "(12)" or "(1.50)" after an operator, '(' or ','.
      std::size_t j = i + 1;
      bool dot = false;
      while (j < n && (std::isdigit(static_cast<unsigned char>(sql[j])) || (sql[j] == '.' && !dot))) {
        dot = dot || sql[j] == '.';
        ++j;
      }
      // In "= (12)" the last character copied is '=', and the text becomes "= ($1::integer)". In
      // "numeric(18)" it is 'c', so the type modifier stays. "(1, 2)" fails at the comma and
      // "(1.)" at its trailing dot.
      if (j < n && sql[j] == ')' && sql[j - 1] != '.' && afterOperator(shape.text)) {
        const std::string digits(sql.substr(i + 1, j - i - 1));
        shape.text += "(";
        param(digits, numberType(digits));
        shape.text += ")";
        i = j + 1;
        continue;
      }
    }
    shape.text += c;
    ++i;
  }
  if (shape.params.empty()) return std::nullopt;
  return shape;
}

}  // namespace travex::host::sql
