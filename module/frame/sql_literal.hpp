// The text literal of the frame and the host: the one way a text value
// enters SQL text. Module code gets it as typed SQL through Sql::quoted
// (sql_text.hpp); the host uses the text itself. Names never come from
// outside text.
#pragma once

#include <string>
#include <string_view>

namespace travex {

// 'value' with every apostrophe doubled.
std::string sqlText(std::string_view value);

}  // namespace travex
