// Which values of the current row are longer than their target columns:
// the server refuses such a row with "String or binary data would be
// truncated." and no column name, so the import log adds the columns
// itself. Widths come from the catalogue view INFORMACJE_KOLUMNY (its
// declared types, "varchar(500)"), asked once per table of an import.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "module/import/row_store.hpp"

namespace travex::import {

class ColumnWidths {
 public:
  // For a truncation error: " Kolumna UWAGI: 600 znakow, najwyzej 500."
  // for every column of the row that does not fit into table's column of
  // that name; empty for any other error, or when no width is known.
  std::string overlong(std::string_view table, const RowStore& row, std::string_view error);

  // The width of a declared text type ("varchar(50)", "char(3)", ...);
  // 0 for any other type (no width, or one that is no text).
  static std::size_t widthOf(std::string_view declaredType);

 private:
  const std::map<std::string, std::size_t>& widths(std::string_view table);

  // Upper-case table name -> upper-case column name -> width.
  std::map<std::string, std::map<std::string, std::size_t>> tables_;
};

}  // namespace travex::import
