// Parsed batches kept by their T-SQL text (least recently used out), each
// statement with its translation, so that a text sent again costs neither
// parsing nor translating. A translation is valid for one schema
// generation; after DDL the next use translates again. Entries are shared:
// a cursor keeps its batch alive after eviction.
//
// Prepared engine statements are kept apart, by their SQLite text: the
// literals of a statement are parameters, so the statements of an import
// that differ only in their values share one prepared statement.
#pragma once

#include <sqlite3.h>

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/sql/engine/lru_cache.hpp"
#include "host/sql/parse/ast.hpp"
#include "host/sql/translate/translator.hpp"

namespace travex::host::sql {

struct StatementSlot {
  unsigned long long generation = 0;  // 0: nothing translated yet
  Translation translation;
};

struct CachedBatch {
  std::string text;
  std::string_view cacheKey() const { return text; }
  std::vector<StatementPtr> statements;
  std::unordered_map<const Statement*, std::unique_ptr<StatementSlot>> slots;
  StatementSlot& slot(const Statement* s) {
    auto& p = slots[s];
    if (!p) p = std::make_unique<StatementSlot>();
    return *p;
  }
};

class StatementCache : public LruCache<CachedBatch> {
 public:
  explicit StatementCache(std::size_t capacity = 300) : LruCache(capacity) {}
};

// Idle prepared statements by SQLite text, the least recently used
// finalized beyond the capacity. A statement in use is out of the pool; a
// second user of the same text gets a statement of its own.
class PreparedPool {
 public:
  explicit PreparedPool(sqlite3* db, std::size_t capacity = 1000) : db_(db), capacity_(capacity) {}
  ~PreparedPool();
  PreparedPool(const PreparedPool&) = delete;
  PreparedPool& operator=(const PreparedPool&) = delete;

  // An idle statement of that text, or a new one; rc is the engine's.
  sqlite3_stmt* acquire(const std::string& sql, int& rc);
  // Back into the pool, reset and unbound, when it was acquired in the
  // current generation.
  void release(sqlite3_stmt* stmt, unsigned long long generation);
  // Finalizes every idle statement and starts a new generation: after a
  // schema change a statement is prepared anew, so that its result columns
  // (SELECT *) are the table's columns now.
  void clear();
  unsigned long long generation() const { return generation_; }

 private:
  struct Idle {
    sqlite3_stmt* stmt;
    // The text it was prepared from, which the statement keeps.
    std::string_view sql() const { return sqlite3_sql(stmt); }
  };
  sqlite3* db_;
  std::size_t capacity_;
  unsigned long long generation_ = 1;
  std::list<Idle> order_;  // most recent first
  std::unordered_multimap<std::string_view, std::list<Idle>::iterator> index_;
};

}  // namespace travex::host::sql
