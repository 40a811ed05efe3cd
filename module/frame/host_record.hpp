// A host table record: one row of a named table as a map of field names to
// values, the way the host's record access by primary key delivers it. The
// host keeps one record per table per thread (HostRuntime::record); a
// caller sets the key fields, fetches, reads or changes fields and writes
// the row back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/sql_gateway.hpp"

namespace travex {

class HostRecord {
 public:
  // Field names compare case-insensitively; order is kept.
  bool has(std::string_view name) const;
  // NULL (nullopt) when absent.
  SqlValue get(std::string_view name) const;
  // The value as text; NULL and absent give empty text.
  std::string text(std::string_view name) const;
  // Adds the field when it is new.
  void set(std::string_view name, SqlValue value);
  void clear();
  bool empty() const { return names_.empty(); }

  const std::vector<std::string>& names() const { return names_; }
  const std::vector<SqlValue>& values() const { return values_; }

 private:
  int index(std::string_view name) const;
  std::vector<std::string> names_;
  std::vector<SqlValue> values_;
};

}  // namespace travex
