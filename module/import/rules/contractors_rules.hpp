// The table rules of the contractors module (KONTRAHENT and what hangs off
// it), the classification and group rules that the decrees module calls as
// well, and the translation of the contractors' payers.
//
// Contractors come before the sections they refer to, so their references
// are completed in two phases: the contractor rule keeps the file's old
// references in KONTRAHENT_TYM, and the classification, group, account and
// interest-table rules translate them in bulk when their own rows arrive.
// In the decrees module the classification and group rules leave the
// contractors alone (they were not imported there); the dispatch hands that
// module its own variants of the two rules.
#pragma once

#include <string>
#include <string_view>

#include "module/import/rules/rule_context.hpp"

namespace travex::import {

void importContractor(RuleContext& c);                // KONTRAHENT
void importContact(RuleContext& c);                   // KONTAKT
void importClassification(RuleContext& c);            // KLASYFIKACJA_KONTRAHENTA
void importClassificationOfDecrees(RuleContext& c);   // the same, contractors untouched
void importBank(RuleContext& c);                      // BANKI
void importCurrency(RuleContext& c);                  // WALUTY
void importAccount(RuleContext& c);                   // RACHUNEK_KONTRAHENTA
void importContractorGroup(RuleContext& c);           // GRUPA_KONTRAHENTA
void importContractorGroupOfDecrees(RuleContext& c);  // the same, contractors untouched
void importInterestTable(RuleContext& c);             // TABELA_ODSETEK
void importInterestRate(RuleContext& c);              // ODSETKI
void importRelatedPerson(RuleContext& c);             // OSOBA_POWIAZANA

// The rule of a table of this family within a module ("KONTRAHENT" or
// "DEKRETY"); null when the module calls none of this family for it.
TableRule contractorsModuleRule(std::string_view module, std::string_view table);

// The imported contractors whose file reference KONTRAHENT_TYM.<oldColumn>
// is oldId take newId in `column`; their mapping rows note it in
// <newColumn>. Failures are logged.
void reassignImportedContractors(RuleContext& c, const SqlName& column, const SqlName& oldColumn,
                                 const SqlName& newColumn, const SqlId& oldId, const SqlId& newId);

// Points every imported contractor of the company at its payer's new
// identifier, through KONTRAHENT_TYM (ID_PLATNIKA_STARE as the contractor
// rule recorded it). Run once the KONTRAHENT section is over. A target
// contractor that several contractors of the file were matched onto, with
// different payers, takes one of them and gets a failure entry in the log;
// a failed statement is logged as well.
void translateContractorPayers(ImportLog& log, std::string_view company);

}  // namespace travex::import
