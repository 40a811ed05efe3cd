/*
 * Turns a server truncation error into a text naming the row's columns whose values are too long.
 * The error text is tested first, so the catalogue is queried only after a truncation. The row's
 * entries are then compared with a per-table map of widths parsed from the declared types. The
 * maps live as long as the object and are keyed in upper case, so every lookup must upper-case its
 * name too.
 */
#include "module/import/column_widths.hpp"

#include <charconv>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

constexpr std::string_view kTruncated = "would be truncated";

}  // namespace

std::size_t ColumnWidths::widthOf(std::string_view declaredType) {
  const std::string type = text::upper(text::trim(declaredType));
  const std::size_t open = type.find('(');
  if (open == std::string::npos || type.back() != ')') return 0;
  const std::string_view base = std::string_view(type).substr(0, open);
  if (base != "VARCHAR" && base != "CHAR" && base != "NVARCHAR" && base != "NCHAR") return 0;
  std::size_t width = 0;
  // For "VARCHAR(50)" open is 7, so the digits run from index 8 up to the closing bracket at 10.
  const char* first = type.data() + open + 1;
  const char* last = type.data() + type.size() - 1;
  auto [end, ec] = std::from_chars(first, last, width);
  // The brackets must hold a number and nothing else: "VARCHAR(MAX)" gives 0.
  if (ec != std::errc() || end != last) return 0;
  return width;
}

const std::map<std::string, std::size_t>& ColumnWidths::widths(std::string_view table) {
  const std::string key = text::upper(table);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second;
  // The entry is made before the query, so a detached host or a failed query leaves an empty map
  // that later calls return without asking again.
  std::map<std::string, std::size_t>& out = tables_[key];
  if (!hostAttached()) return out;
  // Only a diagnostic: a catalogue that cannot answer leaves the entry as the
  // server wrote it.
  auto rows = sql::query(hostRuntime().gateway(),
                         "SELECT name, typ FROM INFORMACJE_KOLUMNY WHERE Expr1=" + Sql::quoted(table));
  if (!rows) return out;
  SqlRow row;
  while ((*rows)->next(row)) {
    if (row.size() < 2 || !row[0] || !row[1]) continue;
    if (const std::size_t width = widthOf(*row[1]); width > 0) out[text::upper(text::trim(*row[0]))] = width;
  }
  return out;
}

std::string ColumnWidths::overlong(std::string_view table, const RowStore& row, std::string_view error) {
  if (table.empty() || error.find(kTruncated) == std::string_view::npos) return {};
  const std::map<std::string, std::size_t>& known = widths(table);
  std::string out;
  for (const RowStore::Entry& e : row.entries()) {
    if (RowStore::isAbsent(e.value)) continue;
    auto it = known.find(text::upper(e.name));
    if (it == known.end()) continue;
    const std::size_t chars = text::length(e.value);
    // A value of exactly the declared width fits: with 500 allowed, 501 is the first length
    // reported.
    if (chars <= it->second) continue;
    out.append(" Kolumna ").append(e.name).append(": ").append(std::to_string(chars));
    out.append(" znakow, najwyzej ").append(std::to_string(it->second)).append(".");
  }
  return out;
}

}  // namespace travex::import
