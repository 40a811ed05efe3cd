// The insert and set lists of a row of a document file: the master import's
// builders (catalogue-checked column names written as the target table
// spells them, values only as literals by the column-type flags, keys and
// the company and warehouse columns left out) over the row without the
// columns the rule writes itself. Those columns are taken out of the row,
// not marked absent: the master builder writes an absent value as NULL, and
// the rule's own value would then follow a second copy of its column.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "module/import/rules/rule_context.hpp"

namespace travex::documents {

// The lists of the current row of ctx.table, leaving out `ownColumns` (the
// columns the rule writes itself, compared case-insensitively) besides
// what the master builder leaves out.
import::InsertLists documentInsertLists(import::RuleContext& ctx,
                                        std::span<const std::string_view> ownColumns);
inline import::InsertLists documentInsertLists(import::RuleContext& ctx,
                                               std::initializer_list<std::string_view> ownColumns) {
  return documentInsertLists(ctx, std::span<const std::string_view>(ownColumns.begin(), ownColumns.size()));
}

// The SET list of the current row of ctx.table, leaving out `ownColumns`
// besides what the master builder leaves out.
SqlList documentSetList(import::RuleContext& ctx, std::span<const std::string_view> ownColumns);

}  // namespace travex::documents
