// The columns of the target database's tables as the catalogue view
// INFORMACJE_KOLUMNY describes them (name, SQL Server type code, declared
// type), asked once per table of an import. Two uses:
//   - the file check holds each section's column header and column-type
//     line against them: a column the table lacks, or a flag that does not
//     fit the column's type, is a damaged file (a changed name would drop
//     the column's values without a word, a changed flag would send text
//     unquoted);
//   - the import log names the columns a row overflows: the server refuses
//     such a row with "String or binary data would be truncated." and no
//     column name.
// A table the catalogue cannot describe (the question fails, no rows) is
// not checked.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/import/row_store.hpp"

namespace travex::import {

class TargetColumns {
 public:
  struct Column {
    int typeCode = 0;
    std::size_t width = 0;  // characters of a text type; 0 when it has none
  };

  // Why the section's columns do not fit the target table, as a log text
  // ("Kolumna X nie istnieje w tabeli T bazy danych", ...); nullopt when they
  // fit or the table cannot be checked.
  std::optional<std::string> mismatch(std::string_view table, const std::vector<std::string>& names,
                                      std::string_view flags);

  // For a truncation error: " Kolumna UWAGI: 600 znakow, najwyzej 500."
  // for every column of the row that does not fit into table's column of
  // that name; empty for any other error, or when no width is known.
  std::string overlong(std::string_view table, const RowStore& row, std::string_view error);

  // The width of a declared text type ("varchar(50)", "char(3)", ...);
  // 0 for any other type (no width, or one that is no text).
  static std::size_t widthOf(std::string_view declaredType);

 private:
  // Upper-case column name -> column; empty when the table is not described.
  const std::map<std::string, Column>& columns(std::string_view table);

  std::map<std::string, std::map<std::string, Column>> tables_;  // by upper-case table name
};

}  // namespace travex::import
