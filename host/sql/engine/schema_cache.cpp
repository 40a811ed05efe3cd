/*
 * Answers name look-ups from a map filled on demand out of SQLite's catalogue. table() folds the
 * name to an upper-case key, returns a stored entry if there is one, and otherwise runs two
 * queries: one for the object's own spelling and type, one for its columns. invalidate() empties
 * the map and moves the generation on, so a pointer got from table() must not be used after it.
 * The free functions fold, compare and split names without touching the database.
 */
#include "host/sql/engine/schema_cache.hpp"

#include <cctype>

namespace travex::host::sql {

std::string nameKey(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Splits on dots outside delimiters, so [a.b] stays one part, and drops spaces there. A doubled ]]
// inside brackets stands for one: [dbo].[A]]B] splits into dbo and A]B, and A]B is returned.
std::string bareObjectName(std::string_view text) {
  std::vector<std::string> parts(1);
  bool bracket = false;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (bracket) {
      if (c == ']') {
        if (i + 1 < text.size() && text[i + 1] == ']') {
          parts.back().push_back(']');
          ++i;
        } else {
          bracket = false;
        }
      } else {
        parts.back().push_back(c);
      }
    } else if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        parts.back().push_back(c);
      }
    } else if (c == '[') {
      bracket = true;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '.') {
      parts.emplace_back();
    } else if (c != ' ') {
      parts.back().push_back(c);
    }
  }
  // The part just before the last is tested as the owner. An empty one passes, so db..X returns X,
  // while sales.X returns an empty string.
  if (parts.size() >= 2) {
    const std::string& owner = parts[parts.size() - 2];
    if (!owner.empty() && !sameName(owner, "dbo")) return {};
  }
  return parts.back();
}

const ColumnInfo* TableInfo::column(std::string_view name) const {
  for (const ColumnInfo& c : columns) {
    if (sameName(c.name, name)) return &c;
  }
  return nullptr;
}

void SchemaCache::invalidate() {
  tables_.clear();
  ++generation_;
}

const TableInfo* SchemaCache::table(std::string_view name) {
  std::string key = nameKey(name);
  if (auto it = tables_.find(key); it != tables_.end()) return it->second.get();

  std::unique_ptr<TableInfo> info;
  sqlite3_stmt* find = nullptr;
  // The name is bound, never pasted.
  if (sqlite3_prepare_v2(
          db_,
          "SELECT name, type FROM (SELECT 0 AS o, name, type FROM sqlite_temp_schema UNION ALL "
          "SELECT 1, name, type FROM sqlite_schema) WHERE type IN ('table', 'view') AND name = ?1 "
          "COLLATE NOCASE ORDER BY o LIMIT 1",
          -1, &find, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(find, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(find) == SQLITE_ROW) {
      info = std::make_unique<TableInfo>();
      info->name = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
      info->view = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(find, 1))) == "view";
    }
  }
  sqlite3_finalize(find);
  if (info) {
    sqlite3_stmt* columns = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid", -1,
                           &columns, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(columns, 1, info->name.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(columns) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
        // SQLite can hand back null here, and building a std::string from null is undefined, so
        // null becomes an empty string first.
        const unsigned char* declared = sqlite3_column_text(columns, 1);
        c.declared = declared ? reinterpret_cast<const char*>(declared) : "";
        c.type = parseSqlType(c.declared);
        c.notNull = sqlite3_column_int(columns, 2) != 0;
        info->columns.push_back(std::move(c));
      }
    }
    sqlite3_finalize(columns);
  }
  // Taken before the move, which leaves info null. The map holds each TableInfo by pointer, so
  // later insertions do not move it.
  const TableInfo* result = info.get();
  tables_.emplace(std::move(key), std::move(info));
  return result;
}

}  // namespace travex::host::sql
