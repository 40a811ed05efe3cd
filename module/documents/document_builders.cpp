#include "module/documents/document_builders.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "module/frame/text.hpp"

namespace travex::documents {

import::InsertLists documentInsertLists(import::RuleContext& ctx,
                                        std::initializer_list<std::string_view> ownColumns){
    const import::RowStore& row = ctx.row;
std::vector<std::string> names;
std::vector<std::string> values;
std::string flags;
const std::size_t count = std::min(row.size(), ctx.flags.size());
names.reserve(count);
values.reserve(count);
for (std::size_t i = 0; i < count; ++i) {
  const import::RowStore::Entry& entry = row.entry(i);
  const bool own = std::any_of(ownColumns.begin(), ownColumns.end(), [&](std::string_view c) {
    return text::equalsIgnoreCase(c, text::trim(entry.name));
  });
  if (own) continue;
  names.push_back(entry.name);
  values.push_back(entry.value);
  flags.push_back(ctx.flags[i]);
}
import::RowStore kept;
kept.setColumns(names);
kept.setValues(std::move(values));
return ctx.builder.insertLists(flags, ctx.table, kept);
}  // namespace travex::documents

}  // namespace travex::documents
