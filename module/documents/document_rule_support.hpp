// What the document, position, order and serial-code rules share: reading
// the current row as the position rules read it, the session's company and
// warehouse as identifiers, the import report, and the log entries of a row
// that is not written.
#pragma once

#include <string>
#include <string_view>

#include "module/documents/document_rules.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::documents::rules {

// The text of the report line cap: the report holds whole lines up to this.
inline constexpr std::size_t kReportChars = 1500;

// A numeric value of the row as the position procedures take it: the number,
// or 0 when absent or not a number.
Sql positionNumber(const import::RuleContext& c, std::string_view column);
// The value as a decimal number (0 when absent or not a number).
double positionValue(const import::RuleContext& c, std::string_view column);
// The absolute value of a numeric value of the row; 0 when absent or not a
// number.
Sql absoluteNumber(const import::RuleContext& c, std::string_view column);
// A text value of the row as a literal, empty text when absent.
Sql plainText(const import::RuleContext& c, std::string_view column);
// The column-type flag of the row's column; the number flag when the row
// has no such column.
char flagOf(const import::RuleContext& c, std::string_view column);

SqlId currentCompany();
SqlId currentWarehouse();

// One line of the import report, ended by CR LF; a line that would take the
// report past its size is left out.
void report(DocumentImportContext& doc, const std::string& line);

// A row that is not written because a row it depends on is missing: an
// insert-failure entry with the reason as its error text.
void notWritten(import::RuleContext& c, std::string_view table, std::string_view key, std::string_view why);

// Decimal text of a quantity: at most four decimals, trailing zeros dropped.
std::string quantityText(double value);

void importOrder(import::RuleContext& c, DocumentImportContext& doc);          // ZAMOWIENIE
void importOrderPosition(import::RuleContext& c, DocumentImportContext& doc);  // POZYCJA_ZAMOWIENIA
void importSerialCode(import::RuleContext& c, DocumentImportContext& doc);     // KOD_EGZEMPLARZA

}  // namespace travex::documents::rules
