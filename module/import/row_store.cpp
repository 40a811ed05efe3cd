#include "module/import/row_store.hpp"

#include <algorithm>

#include "module/frame/text.hpp"

namespace travex::import {
namespace {
// value() returns a reference, so its empty answer needs storage that outlives the call.
const std::string kEmpty;
}

void RowStore::setColumns(const std::vector<std::string>& names) {
  clear();
  entries_.reserve(names.size());
  for (const std::string& name : names) {
    std::string trimmed = text::trim(name);
    // emplace() leaves an existing key alone: with NAZWA at 0 and nazwa at 3 the index keeps 0,
    // and entry 3 is reached by position only.
    index_.emplace(text::upper(trimmed), entries_.size());
    entries_.push_back({std::move(trimmed), std::string()});
  }
}

void RowStore::setValues(std::vector<std::string> values) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i < values.size()) {
      entries_[i].value = std::move(values[i]);
    } else {
      entries_[i].value.clear();
    }
  }
}

void RowStore::setValue(std::size_t index, std::string value) { entries_.at(index).value = std::move(value); }

void RowStore::clear() {
  entries_.clear();
  index_.clear();
}

const RowStore::Entry* RowStore::find(std::string_view name) const {
  // The rules name columns in upper case without blanks: looked up as they are.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u < 0x80 && !(u >= 'a' && u <= 'z');
  });
  auto it = plain ? index_.find(name) : index_.find(text::upper(text::trim(name)));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const std::string& RowStore::value(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->value : kEmpty;
}

bool RowStore::hasColumn(std::string_view name) const { return find(name) != nullptr; }

bool RowStore::isAbsent(std::string_view value) { return text::trim(value) == "brak"; }

}  // namespace travex::import
