/*
 * Keeps batches in order of use and finds them by text: find() moves a hit to the front, and put()
 * drops from the back whatever exceeds capacity_.
 */
#include "host/sql/statement_cache.hpp"

namespace travex::host::sql {

std::shared_ptr<CachedBatch> StatementCache::find(std::string_view text) {
  auto it = index_.find(text);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return *it->second;
}

void StatementCache::put(std::shared_ptr<CachedBatch> batch) {
  if (capacity_ == 0) return;
  if (auto it = index_.find(batch->text); it != index_.end()) {
    order_.erase(it->second);
    index_.erase(it);
  }
  order_.push_front(std::move(batch));
  // The key views the text held by the entry itself.
  index_[order_.front()->text] = order_.begin();
  while (order_.size() > capacity_) {
    // The map entry goes first, because its key views text that pop_back() may free.
    index_.erase(order_.back()->text);
    order_.pop_back();
  }
}

void StatementCache::clear() {
  index_.clear();
  order_.clear();
}

}  // namespace travex::host::sql
