// The command-line jobs of the module (kronva export, kronva import): what
// the host asks for and what it gets back, passed through the library's
// entry points
//
//   void travex_export_check(const ExportJobRequest*, JobOutcome*);
//   void travex_export_job(const ExportJobRequest*, ExportJobOutcome*);
//   void travex_import_job(const ImportJobRequest*, ImportJobOutcome*);
//   void travex_document_export_job(const DocumentExportJobRequest*, ExportJobOutcome*);
//   void travex_xml_export_job(const XmlExportJobRequest*, XmlExportJobOutcome*);
//   void travex_document_import_job(const DocumentImportJobRequest*, DocumentImportJobOutcome*);
//   void travex_xml_import_job(const XmlImportJobRequest*, XmlImportJobOutcome*);
//
// The host attaches its runtime and starts the module (TRAVEX:INIT) before
// a job (the check needs neither); the job's windows, dialogs and progress
// go through that runtime.
// The request and the outcome belong to the caller and must outlive the call.
// They hold standard-library types, as HostRuntime does: host program and
// library are built by the same compiler against the same standard library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "module/frame/intrastat_jobs.hpp"

namespace travex {

// Usages of the host's marks (ZAZNACZONE.UZYCIE) that the export reads.
inline constexpr int kMarkedArticlesUsage = 102;
inline constexpr int kMarkedContractorsUsage = 120;
// Usages the document and order export reads: marked warehouse documents,
// orders and order positions.
inline constexpr int kMarkedDocumentsUsage = 1;
inline constexpr int kMarkedOrdersUsage = 202;
inline constexpr int kMarkedOrderPositionsUsage = 212;
// Marked sales invoices, read by the XML export.
inline constexpr int kMarkedInvoicesUsage = 4;

enum class JobResult {
  Finished,
  Stopped,  // the user's stop, Ctrl-C, a declined question: nothing (import) or a short file (export)
  Refused,  // the request or the file was refused before anything was done
  Failed,   // a statement or the file failed
};

struct JobOutcome {
  JobResult result = JobResult::Finished;
  std::string message;  // why it did not finish (one line); empty when it did
};

struct ExportJobRequest {
  // The modules, as the wizard's check boxes.
  bool contractors = false;
  bool prices = false;
  bool articles = false;
  bool decrees = false;
  bool wholeCompany = false;       // rows of every warehouse of the company
  bool markedContractors = false;  // only the user's marked contractors (usage 120)
  bool markedArticles = false;     // only the user's marked articles (usage 102)
  std::string fileName;            // created anew
  // Polled once per step; true stops the export as the user's stop does.
  std::function<bool()> interrupted;
};

struct ExportJobOutcome : JobOutcome {
  std::uint64_t rows = 0;
  int sections = 0;      // complete table sections
  bool written = false;  // the file holds what the export wrote; false: it was left as it was
  // Values written with '?' for characters Windows-1250 cannot hold: how
  // many, a warning line for each of the first of them (table, row key,
  // column), and the export log that names every one (empty: none written).
  std::uint64_t replacedValues = 0;
  std::vector<std::string> warnings;
  std::string logPath;
};

// The kinds of document and order export (kronva export-documents --kind).
enum class DocumentExportKind { DocumentPositions, Documents, OrderPositions, Orders };

struct DocumentExportJobRequest {
  DocumentExportKind kind = DocumentExportKind::Documents;
  // The document or order of the two positions kinds (a whole number);
  // the other kinds export the user's marked documents or orders.
  std::string givenId;
  std::string fileName;  // created anew
  std::function<bool()> interrupted;
};

struct ImportJobRequest {
  std::string fileName;
  bool updateCompany = false;
  bool updateWarehouse = false;
  bool dryRun = false;  // import everything, then roll back
  // Answers given beforehand: the company question ("logged in to another
  // company") and the warehouse questions. A given answer is used instead of
  // asking.
  std::optional<bool> companyAnswer;
  std::optional<bool> warehouseAnswer;
  // false: a question without a given answer is not asked; it counts as
  // "Nie" and is named in the outcome's unansweredQuestion.
  bool askUnanswered = true;
  std::function<bool()> interrupted;
};

struct ImportTableCounts {
  std::string module;
  std::string table;
  std::uint64_t read = 0;
  std::uint64_t inserted = 0;
  std::uint64_t updated = 0;
  std::uint64_t unchanged = 0;  // matched a row of the target and had nothing to write
  std::uint64_t failed = 0;
};

struct ImportJobOutcome : JobOutcome {
  std::string logPath;
  std::vector<ImportTableCounts> tables;  // one per table section, in file order
  std::string unansweredQuestion;         // the first question left unanswered
};

// The XML export of the user's marked invoices (usage 4) or orders (usage
// 202), one ECOD file per document into the folder, as the export window
// runs it.
struct XmlExportJobRequest {
  bool orders = false;     // false: invoices
  std::string folder;      // must exist
  bool duplicate = false;  // "duplikat faktury" (invoices)
  bool style = false;      // the declaration line and the xml-stylesheet instruction
  // A stored profile (MAG_PROFILE_USTAWIEN) instead of the user's default one.
  std::optional<long long> profileId;
};

struct XmlExportJobOutcome : JobOutcome {
  std::vector<std::string> files;  // the files written, in the order of the marks
  std::uint64_t skipped = 0;       // documents without a file
};

// The answers of the document import's target-warehouse question.
enum class WarehouseQuestionAnswer { Continue, Skip, Stop };

struct DocumentImportJobRequest {
  std::string fileName;
  bool setToday = false;  // imported documents and orders dated today
  // The positions of a positions file go into this document or order (a
  // whole number); empty: the file's documents or orders are imported.
  std::string intoDocument;
  std::string intoOrder;
  // Answers given beforehand; a question without one ends the run, which
  // is rolled back and names the question.
  std::optional<WarehouseQuestionAnswer> warehouseAnswer;
  std::optional<bool> defaultPriceAnswer;
  bool dryRun = false;  // import everything, approvals included, then roll back
  std::function<bool()> interrupted;
};

// A document or order the import approved.
struct ImportedDocument {
  std::string id;
  std::string number;
  bool approved = false;
};

// Rows of a document import left out on purpose, by table and reason: a
// row they refer to is not in the file (an article price of a price kind
// the file does not carry). Such rows are not counted as failed.
struct SkippedRows {
  std::string table;
  std::string what;  // in plain words: "article prices skipped: their price kinds are not in the file"
  std::uint64_t count = 0;
};

struct DocumentImportJobOutcome : ImportJobOutcome {
  std::vector<SkippedRows> skipped;         // in the order first met
  std::string report;                       // the position rules' report lines
  std::vector<ImportedDocument> documents;  // MP documents made from the file's MW documents
  std::vector<ImportedDocument> orders;
};

// The ECOD XML import of one invoice (a purchase invoice from a supplier's
// file) or one order (a customer order), as the import window runs it.
struct XmlImportJobRequest {
  bool orders = false;  // false: an invoice
  std::string file;
  // The contractor whose assigned XML profile is used; none: the global
  // settings.
  std::optional<long long> contractorId;
};

struct XmlImportJobOutcome : JobOutcome {
  std::string endText;                      // "Import zakończony!" or "Import przerwany błędem!"
  std::string log;                          // the import log (OBSLUGUJLOG), CR LF lines
  std::vector<ImportedDocument> documents;  // what the import created (id, number)
};

using ExportCheckEntry = void (*)(const ExportJobRequest*, JobOutcome*);
using ExportJobEntry = void (*)(const ExportJobRequest*, ExportJobOutcome*);
using ImportJobEntry = void (*)(const ImportJobRequest*, ImportJobOutcome*);
using DocumentExportJobEntry = void (*)(const DocumentExportJobRequest*, ExportJobOutcome*);
using XmlExportJobEntry = void (*)(const XmlExportJobRequest*, XmlExportJobOutcome*);
using DocumentImportJobEntry = void (*)(const DocumentImportJobRequest*, DocumentImportJobOutcome*);
using XmlImportJobEntry = void (*)(const XmlImportJobRequest*, XmlImportJobOutcome*);

}  // namespace travex
