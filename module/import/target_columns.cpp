/*
 * Reads a table's column descriptions from the catalogue view and compares an import file's
 * headers, type flags and values with them. Both comparisons go through columns, which queries the
 * database on the first request for a table and answers later ones from tables_. An empty map
 * stands for a table that could not be described, and then neither comparison reports anything.
 */
#include "module/import/target_columns.hpp"

#include <charconv>

#include "module/exchange/section_writer.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

constexpr std::string_view kTruncated = "would be truncated";

// Gives -1 for NULL, for text that is no number and for a number with anything after it: "167"
// gives 167, "16x" gives -1. columns counts a negative code as an unreadable row.
int parseCode(const SqlValue& v) {
  if (!v) return -1;
  const std::string t = text::trim(*v);
  int code = -1;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), code);
  return ec == std::errc() && end == t.data() + t.size() ? code : -1;
}

}  // namespace

// In "varchar(50)" the digits between the parentheses give 50. "varchar(max)" has no digits there
// and "numeric(18,2)" has another base, so both give 0, which overlong skips.
std::size_t TargetColumns::widthOf(std::string_view declaredType) {
  const std::string type = text::upper(text::trim(declaredType));
  const std::size_t open = type.find('(');
  if (open == std::string::npos || type.back() != ')') return 0;
  const std::string_view base = std::string_view(type).substr(0, open);
  if (base != "VARCHAR" && base != "CHAR" && base != "NVARCHAR" && base != "NCHAR") return 0;
  std::size_t width = 0;
  const char* first = type.data() + open + 1;
  const char* last = type.data() + type.size() - 1;
  auto [end, ec] = std::from_chars(first, last, width);
  if (ec != std::errc() || end != last) return 0;
  return width;
}

const std::map<std::string, TargetColumns::Column>& TargetColumns::columns(std::string_view table) {
  const std::string key = text::upper(table);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second;
  // The entry is made before the question is asked, so a failed or empty answer is remembered too
  // and this object does not ask about the table again.
  std::map<std::string, Column>& out = tables_[key];
  if (!hostAttached()) return out;
  // The view's columns: name, Expr1 (table), expr2, xtype, colid and, where
  // the host has it, typ (the declared type).
  auto rows = sql::query(hostRuntime().gateway(),
                         "SELECT * FROM INFORMACJE_KOLUMNY WHERE Expr1=" + Sql::quoted(table));
  if (!rows) return out;
  SqlRow row;
  // One unreadable row empties the whole map: with a partial one, mismatch would call an existing
  // column missing.
  bool whole = true;
  while ((*rows)->next(row)) {
    if (row.size() < 4 || !row[0] || parseCode(row[3]) < 0) {
      whole = false;
      continue;
    }
    Column c;
    c.typeCode = parseCode(row[3]);
    if (row.size() >= 6 && row[5]) c.width = widthOf(*row[5]);
    out[text::upper(text::trim(*row[0]))] = c;
  }
  // A description that cannot be read whole is no ground to refuse a file.
  if (!whole || !(*rows)->status()) out.clear();
  return out;
}

std::optional<std::string> TargetColumns::mismatch(std::string_view table,
                                                   const std::vector<std::string>& names,
                                                   std::string_view flags) {
  const std::map<std::string, Column>& known = columns(table);
  if (known.empty()) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto it = known.find(text::upper(text::trim(names[i])));
    if (it == known.end()) {
      std::string out = "Kolumna ";
      out.append(names[i]).append(" nie istnieje w tabeli ").append(table).append(" bazy danych");
      return out;
    }
    const char expected = exchange::isUnquotedType(it->second.typeCode) ? '0' : '1';
    // Names and flags are paired by position; a name past the end of flags is checked for
    // existence only.
    if (i < flags.size() && flags[i] != expected) {
      std::string out = "Typ kolumny ";
      out.append(names[i]).append(" tabeli ").append(table).append(" w linii typow (");
      out.push_back(flags[i]);
      out.append(") nie zgadza sie z baza danych");
      return out;
    }
  }
  return std::nullopt;
}

std::string TargetColumns::overlong(std::string_view table, const RowStore& row, std::string_view error) {
  if (table.empty() || error.find(kTruncated) == std::string_view::npos) return {};
  const std::map<std::string, Column>& known = columns(table);
  std::string out;
  for (const RowStore::Entry& e : row.entries()) {
    if (RowStore::isAbsent(e.value)) continue;
    auto it = known.find(text::upper(e.name));
    if (it == known.end() || it->second.width == 0) continue;
    const std::size_t chars = text::length(e.value);
    // A value that fills the column exactly still fits: at width 500, 500 characters pass and 600
    // are reported.
    if (chars <= it->second.width) continue;
    out.append(" Kolumna ").append(e.name).append(": ").append(std::to_string(chars));
    out.append(" znakow, najwyzej ").append(std::to_string(it->second.width)).append(".");
  }
  return out;
}

}  // namespace travex::import
