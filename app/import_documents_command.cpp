// kronva import-documents --db PATH --file IN [--set-today]
//                         [--into-document ID | --into-order ID]
//                         [--answer-warehouse kontynuuj|pomin|przerwij]
//                         [--answer-default-price tak|nie]
//                         [--dry-run] [--transcript FILE]
//
// Runs the document and order import of the module (libtravex.so, its
// travex_document_import_job) with its progress window on the scripted
// toolkit, as the document wizard runs it: a file of MW documents becomes
// approved MP documents of the session's warehouse, a file of orders
// approved orders; with --into-document or --into-order the positions of a
// positions file go into that document or order. The header of the file
// gives the source company and warehouse and the internet order formats.
//
// The answers to the import's two questions (the target-warehouse question
// of a document; the default-sales-price question) go with the request; a
// question no option answers is not asked: the import stops, is rolled
// back, and kronva names the question.
//
// Afterwards a summary per table section, one line per reason rows were
// skipped (they refer to rows the file does not carry: "84 article prices
// skipped: their price kinds are not in the file"), one line per approved
// document or order (its new id and number), the position rules' report
// and the path of the import log are printed. Skipped rows are not failed
// rows: only the failed ones are counted on stderr. --dry-run runs the
// whole import, approvals included, and rolls it back at the end.
//
// On a terminal a progress line is shown on stderr. Ctrl-C is the user's
// stop: the import is rolled back.
//
// Exit codes (as kronva import): 0 finished; 1 failed; 2 usage or a given
// document or order that does not fit; 4 stopped (Ctrl-C, the answer
// "przerwij"); 5 refused (the file cannot be opened, is not well formed or
// does not fit the request, the database cannot be written or is held by
// another program); 6 a question no option answers.
#include <fstream>
#include <iomanip>
#include <iostream>

#include "app/command.hpp"
#include "app/interrupt_guard.hpp"
#include "app/module_library.hpp"
#include "app/scripted_run.hpp"
#include "app/session_setup.hpp"
#include "app/terminal_dialogs.hpp"
#include "host/runtime/terminal_progress.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/text.hpp"

namespace kronva {
namespace {

struct ImportDocumentsOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string file;
  bool setToday = false;
  std::string intoDocument;
  std::string intoOrder;
  std::string answerWarehouse;
  std::string answerDefaultPrice;
  bool dryRun = false;
  std::string transcript;
};

travex::Result<std::optional<travex::WarehouseQuestionAnswer>> parseWarehouseAnswer(const std::string& text) {
  using A = travex::WarehouseQuestionAnswer;
  const std::string a = travex::text::lower(travex::text::trim(text));
  if (a.empty()) return std::optional<A>();
  if (a == "kontynuuj") return std::optional<A>(A::Continue);
  if (a == "pomin" || a == "pomiń") return std::optional<A>(A::Skip);
  if (a == "przerwij") return std::optional<A>(A::Stop);
  return travex::Status::error("--answer-warehouse: use kontynuuj, pomin or przerwij");
}

// Rows of the table left out because what they refer to is not in the file.
unsigned long long skippedIn(const travex::DocumentImportJobOutcome& result, const std::string& table) {
  unsigned long long n = 0;
  for (const auto& s : result.skipped) n += s.table == table ? s.count : 0;
  return n;
}

void printSummary(const travex::DocumentImportJobOutcome& result) {
  if (!result.tables.empty()) {
    std::cout << std::left << std::setw(34) << "table" << std::right << std::setw(10) << "read"
              << std::setw(10) << "inserted" << std::setw(10) << "updated" << std::setw(10) << "unchanged"
              << std::setw(10) << "skipped" << std::setw(10) << "failed" << '\n';
    for (const auto& t : result.tables) {
      std::cout << std::left << std::setw(34) << t.table << std::right << std::setw(10) << t.read
                << std::setw(10) << t.inserted << std::setw(10) << t.updated << std::setw(10) << t.unchanged
                << std::setw(10) << skippedIn(result, t.table) << std::setw(10) << t.failed << '\n';
    }
  }
  // Why rows were skipped, in plain words; they are not failures.
  for (const auto& s : result.skipped) std::cout << s.count << ' ' << s.what << '\n';
  for (const auto& d : result.documents) {
    std::cout << "document " << d.id << ": " << (d.approved ? d.number : "not approved") << '\n';
  }
  for (const auto& d : result.orders) {
    std::cout << "order " << d.id << ": " << (d.approved ? d.number : "not approved") << '\n';
  }
  if (!result.report.empty()) {
    std::cout << "report:\n" << travex::text::replaceAll(result.report, "\r\n", "\n");
    if (result.report.back() != '\n') std::cout << '\n';
  }
}

int runImportDocuments(ImportDocumentsOptions& o) {
  if (!o.intoDocument.empty() && !o.intoOrder.empty()) {
    return fail("give --into-document or --into-order, not both", 2);
  }
  auto warehouse = parseWarehouseAnswer(o.answerWarehouse);
  if (!warehouse) return fail(warehouse.status().message(), 2);
  auto price = parseAnswer(o.answerDefaultPrice, "--answer-default-price");
  if (!price) return fail(price.status().message(), 2);

  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());

  // No script: the import's questions are answered by the request.
  auto scripted = scriptedRun({}, o.transcript);
  if (!scripted) return fail(scripted.status().message(), 2);
  const std::unique_ptr<std::ofstream> transcript = std::move(scripted->transcript);
  auto owned = std::make_unique<TerminalDialogs>(std::move(scripted->toolkit));
  TerminalDialogs& toolkit = *owned;
  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  if (std::string why = host.whyNotWritable(); !why.empty()) {
    return fail("import refused: the database " + host.shownDb + " cannot be written: " + why, kExitRefused);
  }
  auto progress = travex::host::TerminalProgress::forStderr();
  host.services->setProgressSink(&progress);
  host.services->setEventLog([&toolkit](const std::string& line) { toolkit.inner().note(line); });

  travex::DocumentImportJobRequest request;
  request.fileName = o.file;
  request.setToday = o.setToday;
  request.intoDocument = o.intoDocument;
  request.intoOrder = o.intoOrder;
  request.warehouseAnswer = *warehouse;
  request.defaultPriceAnswer = *price;
  request.dryRun = o.dryRun;
  request.interrupted = [] { return kronva::interruptRequested(); };
  travex::DocumentImportJobOutcome result;
  {
    kronva::InterruptGuard guard;
    (*module)->start(*host.services);
    (*module)->runDocumentImport(request, result);
    (*module)->stop();
  }

  printSummary(result);
  return importExit(result, o.file, o.dryRun, toolkit);
}

const RegisterCommand kImportDocuments{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ImportDocumentsOptions>();
  CLI::App* sub =
      app.add_subcommand("import-documents", "import documents, orders or positions from an exchange file");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--file", options->file, "exchange file to import")->required();
  sub->add_flag("--set-today", options->setToday, "date the imported documents and orders today");
  sub->add_option("--into-document", options->intoDocument, "put the file's positions into this document");
  sub->add_option("--into-order", options->intoOrder, "put the file's positions into this order");
  sub->add_option("--answer-warehouse", options->answerWarehouse,
                  "answer to the target-warehouse question: kontynuuj, pomin or przerwij");
  sub->add_option("--answer-default-price", options->answerDefaultPrice,
                  "answer to the default-sales-price question: tak or nie");
  sub->add_flag("--dry-run", options->dryRun, "import and roll back at the end");
  sub->add_option("--transcript", options->transcript, "write what the windows showed to this file");
  sub->callback([options, &exitCode] { exitCode = runImportDocuments(*options); });
}}};

}  // namespace
}  // namespace kronva
