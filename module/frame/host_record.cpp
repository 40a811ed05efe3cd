/*
 * Implements the record as two parallel vectors, where names_[i] belongs to values_[i]; lookups go
 * through index(), a linear search that ignores case.
 */
#include "module/frame/host_record.hpp"

#include "module/frame/text.hpp"

namespace travex {

int HostRecord::index(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (text::equalsIgnoreCase(names_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

bool HostRecord::has(std::string_view name) const { return index(name) >= 0; }

// Returns a copy; an absent field and a stored NULL look alike here, so has() tells them apart.
SqlValue HostRecord::get(std::string_view name) const {
  int i = index(name);
  return i < 0 ? SqlValue{} : values_[static_cast<std::size_t>(i)];
}

std::string HostRecord::text(std::string_view name) const { return get(name).value_or(std::string()); }

void HostRecord::set(std::string_view name, SqlValue value) {
  int i = index(name);
  // An existing field keeps its place and first spelling: setting "Id" and then "ID" leaves one
  // field, "Id".
  if (i >= 0) {
    values_[static_cast<std::size_t>(i)] = std::move(value);
    return;
  }
  names_.emplace_back(name);
  values_.push_back(std::move(value));
}

void HostRecord::clear() {
  names_.clear();
  values_.clear();
}

}  // namespace travex
