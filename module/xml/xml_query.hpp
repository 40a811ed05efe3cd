// The single-value query of the XML exports: one statement on the second
// passthrough record VAX2, its first value.
#pragma once

#include <string>

#include "module/kernel/sql_text.hpp"

namespace travex::xml {

// Runs the statement on VAX2 (closed first) and returns the first column of
// its first row with leading and trailing blanks removed (VAX2's fields
// hold up to 1000 characters). Empty when no row can be read; when the
// gateway's error text then holds "HSTM", VAX2's fields are cleared too.
std::string singleValue(const Sql& statement);

}  // namespace travex::xml
