// The parser of the T-SQL the module sends: a batch of statements with or
// without separators, statement boundaries found at the keywords that start
// a statement. What it cannot read fails with the server's kind of text,
// "Incorrect syntax near 'X': expected Y (position N).", and a construct it
// reads but the layer does not support is refused by name: "Unsupported
// construct: DECLARE (position 1)." Nothing is guessed.
#pragma once

#include <string_view>
#include <vector>

#include "host/sql/parse/ast.hpp"
#include "module/frame/status.hpp"

namespace travex::host::sql {

Result<std::vector<StatementPtr>> parseBatch(std::string_view text);

// True for the reserved words of T-SQL that cannot be bare names.
bool isReserved(std::string_view word);

}  // namespace travex::host::sql
