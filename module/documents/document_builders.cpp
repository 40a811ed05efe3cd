/*
 * Builds the insert and set lists for a document row in two steps. without() copies the current
 * row minus the columns a rule writes itself, and the import's statement builder then makes the
 * list from that copy, so the row in the context is left unchanged.
 */
#include "module/documents/document_builders.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "module/frame/text.hpp"

namespace travex::documents {
namespace {

struct RowWithout {
  import::RowStore row;
  // One flag for each column of row, at the same index; both are filled in the same loop pass and
  // must stay in step.
  std::string flags;
};

// The current row without the columns named, with the column-type flags of
// the columns kept.
RowWithout without(const import::RuleContext& ctx, std::span<const std::string_view> ownColumns) {
  const import::RowStore& row = ctx.row;
  std::vector<std::string> names;
  std::vector<std::string> values;
  RowWithout out;
  // Entries without a partner are left out: 5 columns with 4 flags give 4, so neither index runs
  // past its end.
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
    out.flags.push_back(ctx.flags[i]);
  }
  out.row.setColumns(names);
  out.row.setValues(std::move(values));
  return out;
}

}  // namespace

import::InsertLists documentInsertLists(import::RuleContext& ctx,
                                        std::span<const std::string_view> ownColumns){
    const RowWithout kept = without(ctx, ownColumns);
return ctx.builder.insertLists(kept.flags, ctx.table, kept.row);
}  // namespace travex::documents

SqlList documentSetList(import::RuleContext& ctx, std::span<const std::string_view> ownColumns) {
  const RowWithout kept = without(ctx, ownColumns);
  return ctx.builder.setList(kept.flags, ctx.table, kept.row).items;
}

}  // namespace travex::documents
