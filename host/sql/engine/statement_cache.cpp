/*
 * Hands idle prepared statements out and takes them back, keeping list and index in step so that a
 * statement in use is in neither.
 */
#include "host/sql/engine/statement_cache.hpp"

namespace travex::host::sql {

PreparedPool::~PreparedPool() { clear(); }

sqlite3_stmt* PreparedPool::acquire(const std::string& sql, int& rc) {
  rc = SQLITE_OK;
  if (auto it = index_.find(sql); it != index_.end()) {
    sqlite3_stmt* stmt = it->second->stmt;
    order_.erase(it->second);
    index_.erase(it);
    return stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                          nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

void PreparedPool::release(sqlite3_stmt* stmt, unsigned long long generation) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // A statement acquired in generation 1 and released after clear() has moved to 2 is finalized
  // here, not pooled.
  if (capacity_ == 0 || generation != generation_) {
    sqlite3_finalize(stmt);
    return;
  }
  order_.push_front(Idle{stmt});
  index_.emplace(order_.front().sql(), order_.begin());
  while (order_.size() > capacity_) {
    const Idle& last = order_.back();
    auto range = index_.equal_range(last.sql());
    for (auto it = range.first; it != range.second; ++it) {
      // Several idle statements may share one text, so the entry is matched by its list position.
      if (it->second == std::prev(order_.end())) {
        index_.erase(it);
        break;
      }
    }
    sqlite3_finalize(last.stmt);
    order_.pop_back();
  }
}

void PreparedPool::clear() {
  ++generation_;
  // The keys are views of text the statements own, so the index is emptied before they are
  // finalized.
  index_.clear();
  for (Idle& i : order_) sqlite3_finalize(i.stmt);
  order_.clear();
}

}  // namespace travex::host::sql
