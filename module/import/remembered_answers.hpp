// Answers the import keeps about its own tables (a mapping table's new
// identifier for an old one, a warehouse's root category): asked once and
// then taken from memory while the table is unchanged. A table counts as
// changed when a statement that may write it has run since (the versions
// of sql_runner.hpp), so a kept answer is always the one the database
// would give now.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "module/kernel/sql_text.hpp"

namespace travex::import {

class RememberedAnswers {
 public:
  // The first value of the query's first row (empty when there is none),
  // which asks about the table; nullopt when the query failed (then the
  // host runtime holds the error). Asked again only when the table has
  // changed since, or for another key.
  // own: the import made the table (a mapping table), so no procedure of
  // the host writes it.
  std::optional<std::string> ask(std::string_view table, bool own, const std::string& key, const Sql& query);

 private:
  struct Table {
    std::uint64_t version = 0;
    std::unordered_map<std::string, std::string> answers;
  };
  std::map<std::string, Table, std::less<>> tables_;  // a few tables
};

}  // namespace travex::import
