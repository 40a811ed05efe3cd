// A least-recently-used cache of shared entries, keyed by text the entries
// hold themselves.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace travex::host::sql {

// The entries most recently used, by the key each holds (cacheKey()); the
// least recently used dropped beyond the capacity.
template <typename Entry>
class LruCache {
 public:
  explicit LruCache(std::size_t capacity) : capacity_(capacity) {}
  std::shared_ptr<Entry> find(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return *it->second;
  }
  void put(std::shared_ptr<Entry> e) {
    if (capacity_ == 0) return;
    if (auto it = index_.find(e->cacheKey()); it != index_.end()) {
      order_.erase(it->second);
      index_.erase(it);
    }
    order_.push_front(std::move(e));
    // The index views the key held by the entry itself.
    index_[order_.front()->cacheKey()] = order_.begin();
    while (order_.size() > capacity_) {
      index_.erase(order_.back()->cacheKey());
      order_.pop_back();
    }
  }
  void clear() {
    index_.clear();
    order_.clear();
  }

 private:
  std::size_t capacity_;
  std::list<std::shared_ptr<Entry>> order_;  // most recent first
  std::unordered_map<std::string_view, typename std::list<std::shared_ptr<Entry>>::iterator> index_;
};

}  // namespace travex::host::sql
