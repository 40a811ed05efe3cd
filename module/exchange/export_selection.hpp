// Row selection of the master-data export: for a table of a module's list
// and the export options, the where clause (empty or starting with
// " WHERE ") and the order clause (empty or " order by ID_CENY_ZAL ") that
// the table section writer appends to its count and row statements.
//
// Only numbers of the scope (company, warehouse, user) enter the text, each
// written as a whole number; table and column names are constants.
#pragma once

#include <string>
#include <string_view>

#include "module/exchange/export_options.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::exchange {

struct RowSelection {
  Sql where;
  Sql order;
};

// The full selection: base filter (whole company or current warehouse),
// then the marked-contractors and marked-articles restrictions, and the
// prices-without-articles limit of ARTYKUL. A table outside the lists gets
// no filter.
RowSelection rowSelection(std::string_view table, const ExportOptions& options, const ExportScope& scope);

// The base filter alone, as the module totals count under it.
Sql baseFilter(std::string_view table, const ExportOptions& options, const ExportScope& scope);

// "SELECT ID FROM ZAZNACZONE WHERE UZYCIE=<usage> AND ID_SESJI=<user>"
Sql markedIds(int usage, const ExportScope& scope);
// The marked contractors with their payers.
Sql markedContractorsWithPayers(const ExportScope& scope);
// The marked articles with the components of their products.
Sql markedArticlesWithComponents(const ExportScope& scope);

inline constexpr int kUsageArticles = 102;
inline constexpr int kUsageContractors = 120;

}  // namespace travex::exchange
