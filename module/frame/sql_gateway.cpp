/*
 * Replaces the ? markers of a statement with its values and passes the finished text to query() or
 * execute(). One left-to-right scan copies quoted text, bracketed names and comments unchanged, so
 * a ? inside them takes no value. Markers and values must match in number, otherwise nothing is
 * run and the caller gets error 8178.
 */
#include "module/frame/sql_gateway.hpp"

#include "module/frame/sql_literal.hpp"

namespace travex {

// at receives the offset of each value in the output: "a = ? AND b = ?" with the number 5 and a
// null gives "a = 5 AND b = NULL" and offsets 4 and 14. After a nullopt its content is not usable.
std::optional<std::string> renderSql(std::string_view tsql, const SqlParams& params,
                                     std::vector<std::size_t>* at) {
  if (at) at->clear();
  std::string out;
  out.reserve(tsql.size() + 16 * params.size());
  std::size_t next = 0;
  const std::size_t n = tsql.size();
  std::size_t i = 0;
  // Copies from i up to and including the closing character `close` (a
  // doubled one stands for itself); the whole rest when it never closes.
  auto copyQuoted = [&](char close) {
    std::size_t j = i + 1;
    while (j < n) {
      if (tsql[j] == close) {
        // In [a]]b?] the doubled bracket keeps the name open; taken as its end, it would turn the
        // ? into a marker.
        if (j + 1 < n && tsql[j + 1] == close) {
          j += 2;
          continue;
        }
        ++j;
        break;
      }
      ++j;
    }
    out.append(tsql.substr(i, j - i));
    i = j;
  };
  while (i < n) {
    const char c = tsql[i];
    if (c == '\'') {
      copyQuoted('\'');
    } else if (c == '"') {
      copyQuoted('"');
    } else if (c == '[') {
      copyQuoted(']');
    } else if (c == '-' && i + 1 < n && tsql[i + 1] == '-') {
      std::size_t end = tsql.find('\n', i);
      if (end == std::string_view::npos) end = n;
      out.append(tsql.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < n && tsql[i + 1] == '*') {
      std::size_t end = tsql.find("*/", i + 2);
      end = end == std::string_view::npos ? n : end + 2;
      out.append(tsql.substr(i, end - i));
      i = end;
    } else if (c == '?') {
      if (next >= params.size()) return std::nullopt;
      const SqlParam& p = params[next++];
      if (at) at->push_back(out.size());
      // The null flag wins over kind, so a Text value flagged null gives NULL and not a literal.
      if (p.null) {
        out += "NULL";
        ++i;
        continue;
      }
      switch (p.kind) {
        case SqlParam::Kind::Null:
          out += "NULL";
          break;
        case SqlParam::Kind::Text:
          out += sqlText(p.value);
          break;
        case SqlParam::Kind::Number:
        case SqlParam::Kind::Binary:
          // Inserted as it stands, so the value must already be valid SQL; only Text goes through
          // sqlText().
          out += p.value;
          break;
      }
      ++i;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  // Too few values end the scan at the marker; values left over are caught here.
  if (next != params.size()) return std::nullopt;
  return out;
}

namespace {

Status unpaired() {
  return Status::error("The statement's parameter markers and values do not pair up.", 8178);
}

}  // namespace

Result<std::unique_ptr<SqlCursor>> SqlGateway::queryBound(std::string_view tsql, const SqlParams& params) {
  std::optional<std::string> text = renderSql(tsql, params);
  if (!text) return unpaired();
  return query(*text);
}

Status SqlGateway::executeBound(std::string_view tsql, const SqlParams& params) {
  std::optional<std::string> text = renderSql(tsql, params);
  if (!text) return unpaired();
  return execute(*text);
}

}  // namespace travex
