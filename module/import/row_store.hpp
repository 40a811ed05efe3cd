// The current-row store: the columns of the table section being imported,
// in column order, with the values of the row being imported. The section
// reader refills the names when a section opens and overwrites the values
// for every row; table rules and the statement builders read it.
//
// Names are kept as the file's column header gives them (trimmed). Values
// are kept as read: trimmed, whole (a value longer than its target column
// fails its row in the database, never cut here), and "brak" for an absent
// value (the literal rules decide what "brak" means in SQL).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace travex::import {

class RowStore {
 public:
  struct Entry {
    std::string name;
    std::string value;
  };

  // Empties the store and makes one entry per name, values empty.
  void setColumns(const std::vector<std::string>& names);
  // Overwrites the values in column order; extra values are dropped and
  // missing ones left empty.
  void setValues(std::vector<std::string> values);
  void setValue(std::size_t index, std::string value);
  // The same, reusing the entry's buffer (the section reader's per-value path).
  void assignValue(std::size_t index, std::string_view value) { entries_.at(index).value.assign(value); }
  void clear();

  std::size_t size() const { return entries_.size(); }
  const Entry& entry(std::size_t index) const { return entries_.at(index); }
  const std::vector<Entry>& entries() const { return entries_; }

  // The value of the current row's column of that name: the name is
  // trimmed and compared case-insensitively; empty text when the section
  // has no such column. With the same name twice the first one counts.
  const std::string& value(std::string_view name) const;
  bool hasColumn(std::string_view name) const;

  // Whether a stored value stands for an absent one ("brak").
  static bool isAbsent(std::string_view value);

 private:
  const Entry* find(std::string_view name) const;

  // Looked up by string_view, so that a name already in upper case needs no copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>
      index_;  // upper-case name -> first entry
};

}  // namespace travex::import
