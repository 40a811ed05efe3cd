// Dependent-row selection of the document and order export: for every table
// of an export kind, the count statement and the row statement that pick
// the rows the exported documents or orders depend on. The closure is
// computed by the database: each statement joins from the exported
// documents, orders or positions to the table, several join paths united,
// so that duplicates fall out there; no identifier list is kept here.
//
// Every statement gives the exported table the alias c, so that the select
// list of the section writer (columns "c.NAME", its last expression named
// xxx) fits. Three shapes:
//   union  " select count(*) from (" branch " UNION " branch ... ") " alias
//          " select distinct * from (" the same branches ") " alias
//          (each counted branch "select distinct ..."); the alias of CENA is
//          always mm, for the export's price filter on mm.ID_CENY
//   key    "select count(distinct c.KEY) from ..." over the join of
//          "select distinct " list " from ..." (KEY: the table's own key)
//   anchor a plain count and select of the exported documents, orders or
//          positions themselves
// The count statement of every table counts exactly the rows its row
// statement returns.
//
// Marked documents and orders are those of ZAZNACZONE (usage 1 and 202,
// ID_SESJI the user) that lie in the session's warehouse; the positions
// kinds take the given document's or order's positions, the order
// positions kind only those marked with usage 212 when any is.
#pragma once

#include <optional>
#include <string_view>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/section_writer.hpp"
#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::documents {

inline constexpr int kUsageDocuments = 1;
inline constexpr int kUsageOrders = 202;
inline constexpr int kUsageOrderPositions = 212;

struct SelectionContext {
  exchange::DocumentKind kind = exchange::DocumentKind::Documents;
  SqlId givenId;    // the document or order of the positions kinds
  SqlId warehouse;  // GLO_ID_MAGAZYNU
  SqlId user;       // GLO_ID_UZYTKOWNIKA, the session key of ZAZNACZONE
  // Order positions kind: only the positions marked with usage 212.
  bool positionFilter = false;
};

// Whether the user marked any order position (usage 212): the order
// positions kind then narrows to them.
Result<bool> orderPositionsMarked(SqlGateway& gateway, const SqlId& user);

// WYBOR_WIERSZY_DOK: the statements of a table of the document positions
// and documents kinds (the kind of the context); nullopt for a table the
// kind does not export or a context of an order kind.
std::optional<exchange::SectionStatements> documentRowSelection(const Sql& selectList, std::string_view table,
                                                                const SelectionContext& context);
// WYBOR_WIERSZY_ZAM: the same for the order positions and orders kinds.
std::optional<exchange::SectionStatements> orderRowSelection(const Sql& selectList, std::string_view table,
                                                             const SelectionContext& context);
// The one of the two that the context's kind calls for.
std::optional<exchange::SectionStatements> rowSelection(const Sql& selectList, std::string_view table,
                                                        const SelectionContext& context);

// The progress total of the export (one number): a weighted count of the
// articles, categories, positions, substitutes and product definitions
// (documents) or of the articles, positions and orders (orders) the export
// writes. The order positions kind counts every position of the order.
Sql progressTotalStatement(const SelectionContext& context);

}  // namespace travex::documents
