// The table rules of the decrees module (DEKRETY): the accounting set-up of
// a company. Fiscal years, journals, posting schemes, warehouse document
// types, scheme links and decree definitions are matched in the target by
// their natural keys and updated or inserted; financial and trade document
// types are only mapped onto the target's own (never created); user
// document types are inserted when missing and otherwise left alone.
//
// References are translated through the mapping rows of sections earlier in
// the file (financial, trade, warehouse types, fiscal years, journals,
// schemes, definitions, user types, links). A reference the row leaves
// absent ("brak") stays absent; one that does not translate becomes 0.
#pragma once

#include <string>
#include <string_view>

#include "module/import/rules/rule_context.hpp"

namespace travex::import {

void importFinancialDocumentType(RuleContext& c);  // TYP_DOKUMENTU_FINANSOWEGO
void importTradeDocumentType(RuleContext& c);      // TYP_DOKUMENTU_HANDLOWEGO
void importWarehouseDocumentType(RuleContext& c);  // TYP_DOKUMENTU_MAGAZYNOWEGO
void importFiscalYear(RuleContext& c);             // LATA_OBROTOWE
void importJournal(RuleContext& c);                // PACZKA
void importPostingScheme(RuleContext& c);          // SCHEMAT_KSIEGOWANIA
void importDecreeDefinition(RuleContext& c);       // DEFINICJA_DEKRETU
void importUserDocumentType(RuleContext& c);       // TYP_DOK
void importSchemeLink(RuleContext& c);             // INTER_SCHEMAT_TYPDOK

// The mapping table of the document types a DOKUMENT value refers to: 1
// warehouse, 2 trade, anything else financial.
SqlName documentTypeMapping(std::string_view dokument);
// The row's ID_TYPU translated by the row's DOKUMENT.
SqlId translateDocumentType(RuleContext& c);

// The running decrees row's context, for the exported PACZKA procedure:
// set only while the decrees module hands it a row.
RuleContext*& activeDecreesContext();

// The rule of a table within the DEKRETY module; null for any other module
// or table. It also takes the module's KATEGORIA_ARTYKULU and CENA
// sections: the categories come before the prices in this module, so their
// default prices are translated once the CENA section has been read.
TableRule decreesModuleRule(std::string_view module, std::string_view table);

}  // namespace travex::import
