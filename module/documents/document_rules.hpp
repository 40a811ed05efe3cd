// The table rules of the document and order import: what the import driver
// calls for each row of a section, by the section's table. The rules work
// with the master import's rule context (the current row, the builders, the
// log, the literal rules) and with what the document import adds: the
// exchange state the wizard set, the set-today flag and the answers given
// beforehand to the import's questions.
//
// Two halves, one file each: the master tables (contractors, articles,
// prices, warehouses: masterTableRule) and the documents, orders, their
// positions and serial codes (documentTableRule). documentRuleFor asks the
// first, then the second.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "module/documents/document_exchange.hpp"
#include "module/import/rules/rule_context.hpp"

namespace travex::documents {

// The answers of the target-warehouse question of a document row
// ("&Kontynuuj|&Pomiń|P&rzerwij").
enum class WarehouseAnswer { Continue, Skip, Stop };

struct DocumentImportContext {
  DocumentExchangeState& state;
  bool setToday = false;
  // Answers given beforehand (a batch run); a given answer is used instead
  // of asking. Without one and with askUnanswered off, the question is not
  // asked: the import stops and the question is named.
  std::optional<WarehouseAnswer> warehouseAnswer;
  std::optional<bool> defaultPriceAnswer;  // "Czy dla importowanych artykułów ustawić domyślną cenę ..."
  bool askUnanswered = true;
  // The import report: one line per refused position, each ended by CR LF,
  // at most 1500 characters (the report field of the wizard's import page).
  std::string importReport;
  // Rows left out because a row they refer to is not in the file, by table
  // and reason.
  std::vector<SkippedRows> skipped;
  // The file's documents the target-warehouse answer skipped, and their
  // positions: rows of theirs that follow are skipped, not failed.
  std::set<std::string, std::less<>> skippedDocuments;
  std::set<std::string, std::less<>> skippedPositions;
  void skip(std::string_view table, std::string_view what) {
    for (SkippedRows& s : skipped) {
      if (s.table == table && s.what == what) {
        ++s.count;
        return;
      }
    }
    skipped.push_back(SkippedRows{std::string(table), std::string(what), 1});
  }
};

// A rule: one row of its table, read into ctx.row. It sets the stop code
// (exchange::stopCode()) when the user stops the import.
using DocumentRule = void (*)(import::RuleContext& ctx, DocumentImportContext& doc);

// The rule of a master table of a document file; null for the others.
DocumentRule masterTableRule(std::string_view table);
// The rule of DOKUMENT_MAGAZYNOWY, POZYCJA_DOKUMENTU_MAGAZYNOWEGO,
// ZAMOWIENIE, POZYCJA_ZAMOWIENIA and KOD_EGZEMPLARZA; null for the others.
DocumentRule documentTableRule(std::string_view table);

// The rule of the table; null: the section is read and its rows skipped.
inline DocumentRule documentRuleFor(std::string_view table) {
  if (DocumentRule rule = masterTableRule(table)) return rule;
  return documentTableRule(table);
}

}  // namespace travex::documents
