// The document and order import driver: checks a file written by the
// document and order export (or an order file of the internet formats) and
// reads its one module into the session's company and warehouse inside the
// import's progress window, one line (file check) or one row (import) per
// tick of its event loop.
//
//   1. The file is opened and the import log created anew; the file check of
//      the master import (documents mode) reads it whole. A refused file
//      changes nothing.
//   2. "SET DATEFORMAT ymd", then one write transaction with the database's
//      write lock taken at once, as the master import takes it.
//   3. The module: its section count (11, 20, 8, 16; internet orders 12 or
//      4), the two uniqueness rules lifted, section by section the key
//      columns from sp_pkeys, the mapping table, every row to the table's
//      rule (documentRuleFor); the rules put back at the module's end, also
//      after a stop. Before DEFINICJA_PRODUKTU the articles are approved
//      (with the default-sales-price question; a module with articles and
//      without that section, as the internet order formats are, approves
//      them at its end), before KONTAKT the imported contractors get their
//      imported payers.
//   4. Documents files: the imported MW documents are approved as MP
//      documents of the current warehouse; orders files: the orders are
//      approved. Neither runs after a stop.
//   5. Commit (a dry run rolls back instead), or a rollback after a stop or
//      a failure. Every mapping table the import made is dropped on every
//      way out; "SET DATEFORMAT ydm" runs on every way out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/documents/document_rules.hpp"
#include "module/import/driver.hpp"

namespace travex {
class Toolkit;
}

namespace travex::documents {

struct DocumentImportRequest {
  // The file; empty: the exchange state's import file path.
  std::string fileName;
  bool setToday = false;  // "Ustaw datę dzisiejszą dla importowanych dok."
  // Answers given beforehand to the import's questions (a batch run).
  std::optional<WarehouseAnswer> warehouseAnswer;
  std::optional<bool> defaultPriceAnswer;
  // false: a question without a given answer is not asked; the import
  // stops and the question is named in the result.
  bool askUnanswered = true;
  // The given document of a positions import is a receipt (its PRZYCHOD).
  bool receipt = false;
  // Runs the whole import, approvals included, and rolls it back at the end.
  bool dryRun = false;
  // Polled once per tick; true stops the import as the user's stop does.
  std::function<bool()> interrupted;
  // Shows the progress window; null: the host runtime's toolkit.
  Toolkit* toolkit = nullptr;
  // The import log; empty: "mag_import_log.txt" in GLO_CUTEMP.
  std::string logPath;
};

// One document or order the import approved (or tried to).
struct ApprovedDocument {
  std::string id;      // in the target
  std::string number;  // after the approval; empty when it failed
  bool approved = false;
};

struct DocumentImportResult {
  import::ImportOutcome outcome = import::ImportOutcome::Finished;
  std::uint8_t stopCode = 0;
  std::string message;  // why it did not finish (one line); empty when it did
  std::string logPath;
  std::vector<import::TableStats> tables;  // one per table section, in file order
  std::string unansweredQuestion;
  std::vector<SkippedRows> skipped;         // rows left out because what they refer to is not in the file
  std::string report;                       // the position rules' report for the wizard's import page
  std::vector<ApprovedDocument> documents;  // MP documents (documents files)
  std::vector<ApprovedDocument> orders;     // orders (orders files)
};

DocumentImportResult runDocumentImport(const DocumentImportRequest& request);

// The receipt flag of the running positions import (the given document's
// PRZYCHOD), which the article-price rule reads.
bool& givenDocumentReceipt();

// The modes the import needs for a file of that kind when the caller did
// not set them: document mode 1 for documents, order mode 1 for orders;
// positions files need their given document or order (mode 2) set.
void setModesForKind(DocumentExchangeState& state, exchange::DocumentKind kind);

// The value lookups of the table rules: the value of the column of the
// current row (the name trimmed and cut to 49 characters; an unknown name
// gives empty), at most 500 characters, with "0" put before a value that
// starts with "."; the second reads "brak" as "0". Without a running
// import both give empty.
std::string lookupValue(std::string_view column);
std::string lookupPositionValue(std::string_view column);

// The steps of the driver, callable on their own by the host. Without a
// running import the module and section steps return the line they got.
int importModuleStep(int line);
int importSectionStep(int line, std::string_view table);
// The approvals of what the mapping tables name (document mode 1, order
// mode 1 of the exchange state); the results of each document or order.
std::vector<ApprovedDocument> approveImportedDocuments(bool setToday, import::ImportLog* log);
std::vector<ApprovedDocument> approveImportedOrders(bool setToday, import::ImportLog* log);
// When the stop code is set: rolls the running import back and ends it.
void checkStop();

}  // namespace travex::documents
