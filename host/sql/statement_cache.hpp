// Parsed batches kept by their T-SQL text (least recently used out), each
// statement with its translation and an idle prepared engine statement, so
// that a text sent again costs neither parsing, translating nor preparing.
// A translation is valid for one schema generation; after DDL the next use
// translates again. Entries are shared: a cursor keeps its batch alive after
// eviction.
#pragma once

#include <sqlite3.h>

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/sql/ast.hpp"
#include "host/sql/translator.hpp"

namespace travex::host::sql {

struct StatementSlot {
  unsigned long long generation = 0;  // 0: nothing translated yet
  Translation translation;
  sqlite3_stmt* idle = nullptr;
  StatementSlot() = default;
  StatementSlot(const StatementSlot&) = delete;
  StatementSlot& operator=(const StatementSlot&) = delete;
  ~StatementSlot() { sqlite3_finalize(idle); }
};

struct CachedBatch {
  std::string text;
  std::vector<StatementPtr> statements;
  std::unordered_map<const Statement*, std::unique_ptr<StatementSlot>> slots;
  StatementSlot& slot(const Statement* s) {
    auto& p = slots[s];
    if (!p) p = std::make_unique<StatementSlot>();
    return *p;
  }
};

class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity = 300) : capacity_(capacity) {}
  std::shared_ptr<CachedBatch> find(std::string_view text);
  void put(std::shared_ptr<CachedBatch> batch);
  void clear();

 private:
  std::size_t capacity_;
  std::list<std::shared_ptr<CachedBatch>> order_;  // most recent first
  std::unordered_map<std::string_view, std::list<std::shared_ptr<CachedBatch>>::iterator> index_;
};

}  // namespace travex::host::sql
