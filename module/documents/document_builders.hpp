// The insert lists of a document or an order row: the master import's
// insert-list builder (catalogue-checked column names written as the target
// table spells them, values only as literals by the column-type flags, keys
// and the company and warehouse columns left out) over the row without the
// columns the rule writes itself.
#pragma once

#include <initializer_list>
#include <string_view>

#include "module/import/rules/rule_context.hpp"

namespace travex::documents {

// The lists of the current row of ctx.table, leaving out `ownColumns` (the
// columns the rule writes itself, compared case-insensitively) besides
// what the master builder leaves out.
import::InsertLists documentInsertLists(import::RuleContext& ctx,
                                        std::initializer_list<std::string_view> ownColumns);

}  // namespace travex::documents
