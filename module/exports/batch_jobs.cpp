// The command-line jobs of the library (batch_jobs.hpp): the master-data
// export and import as kronva export and kronva import run them, and the
// document and order export of kronva export-documents, with the
// host's windows and progress sink of the attached runtime.
#include "module/frame/batch_jobs.hpp"
#include "module/documents/document_export.hpp"
#include "module/documents/document_import.hpp"
#include "module/exchange/export_driver.hpp"
#include "module/exchange/export_options.hpp"
#include "module/exports/export_table.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/driver.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/wizard/document_file_preview.hpp"
#include "module/wizard/document_wizard_opening.hpp"
#include "module/wizard/import_file_info.hpp"
#include "module/xml/xml_export_run.hpp"
#include "module/xml/xml_profile.hpp"

extern "C" {
// These six entry points share one contract: both pointers are dereferenced without a null test,
// so the caller must pass a request and an outcome object. The outcome is replaced by a
// default-constructed one first, so nothing from an earlier call survives in it. The five jobs
// that run something then preset it to Failed before entering guardedVoid.
TRAVEX_API void travex_export_check(const travex::ExportJobRequest* request, travex::JobOutcome* outcome);
TRAVEX_API void travex_export_job(const travex::ExportJobRequest* request, travex::ExportJobOutcome* outcome);
TRAVEX_API void travex_import_job(const travex::ImportJobRequest* request, travex::ImportJobOutcome* outcome);
TRAVEX_API void travex_document_export_job(const travex::DocumentExportJobRequest* request,
                                           travex::ExportJobOutcome* outcome);
TRAVEX_API void travex_xml_export_job(const travex::XmlExportJobRequest* request,
                                      travex::XmlExportJobOutcome* outcome);
TRAVEX_API void travex_document_import_job(const travex::DocumentImportJobRequest* request,
                                           travex::DocumentImportJobOutcome* outcome);
}

namespace {

// Shared by travex_export_check and travex_export_job, so that the check judges exactly the
// options the export would run with. An option added to the request has to be copied here to reach
// either of them.
travex::exchange::ExportOptions exportOptions(const travex::ExportJobRequest& r) {
  travex::exchange::ExportOptions o;
  o.contractors = r.contractors;
  o.prices = r.prices;
  o.articles = r.articles;
  o.decrees = r.decrees;
  o.wholeCompany = r.wholeCompany;
  o.markedContractors = r.markedContractors;
  o.markedArticles = r.markedArticles;
  return o;
}

// Called before a job's guarded body starts. The body overwrites result and message once it knows
// better, so an early exit through an exception, or a path that sets just the message, still
// reports Failed.
void failed(travex::JobOutcome& outcome) {
  outcome.result = travex::JobResult::Failed;
  outcome.message = "unexpected failure";
}

}  // namespace

extern "C" void travex_export_check(const travex::ExportJobRequest* request, travex::JobOutcome* outcome) {
  travex::exports::guardedVoid([&] {
    *outcome = travex::JobOutcome{};
    // The outcome changes only on refusal. When the options are accepted it stays as the
    // default-constructed JobOutcome, with no message added.
    travex::Status s = travex::exchange::checkWizardOptions(exportOptions(*request));
    if (!s) {
      outcome->result = travex::JobResult::Refused;
      outcome->message = s.message();
    }
  });
}

namespace {

// Used by both export jobs. The switch has no default, so an outcome value it does not list would
// leave the result as the caller preset it, which is Failed in both jobs.
void fillExportOutcome(const travex::exchange::ExportResult& result, travex::ExportJobOutcome& outcome) {
  switch (result.outcome) {
    case travex::exchange::ExportOutcome::Finished:
      outcome.result = travex::JobResult::Finished;
      break;
    case travex::exchange::ExportOutcome::Stopped:
      outcome.result = travex::JobResult::Stopped;
      break;
    case travex::exchange::ExportOutcome::Failed:
      outcome.result = travex::JobResult::Failed;
      break;
  }
  outcome.message = result.message;
  outcome.rows = result.rows;
  outcome.sections = result.sections;
  outcome.written = result.written;
  outcome.replacedValues = result.replacedValues;
  // The warnings can be fewer than replacedValues says: the export counts all replaced values but
  // keeps the text of just the first ones, and the log gets the full list.
  outcome.warnings = result.replacedTexts;
  outcome.logPath = result.logPath;
}

travex::exchange::DocumentKind documentKind(travex::DocumentExportKind kind) {
  using travex::exchange::DocumentKind;
  switch (kind) {
    case travex::DocumentExportKind::DocumentPositions:
      return DocumentKind::DocumentPositions;
    case travex::DocumentExportKind::Documents:
      return DocumentKind::Documents;
    case travex::DocumentExportKind::OrderPositions:
      return DocumentKind::OrderPositions;
    case travex::DocumentExportKind::Orders:
      return DocumentKind::Orders;
  }
  // Reached when the request holds a number outside the four enumerators, which a cast from an
  // integer can produce. Such a request is treated as a document export.
  return DocumentKind::Documents;
}

}  // namespace

extern "C" void travex_document_export_job(const travex::DocumentExportJobRequest* request,
                                           travex::ExportJobOutcome* outcome) {
  *outcome = travex::ExportJobOutcome{};
  failed(*outcome);
  travex::exports::guardedVoid([&] {
    travex::documents::DocumentExportRequest r;
    r.kind = documentKind(request->kind);
    r.givenId = request->givenId;
    r.fileName = request->fileName;
    // The scope comes from the current session and not from the request, so the session must be
    // set up before the job is called.
    r.scope = travex::exchange::sessionScope();
    r.interrupted = request->interrupted;
    fillExportOutcome(travex::documents::runDocumentExport(r), *outcome);
  });
}

extern "C" void travex_export_job(const travex::ExportJobRequest* request,
                                  travex::ExportJobOutcome* outcome) {
  *outcome = travex::ExportJobOutcome{};
  failed(*outcome);  // what an escaping exception leaves
  travex::exports::guardedVoid([&] {
    travex::exchange::ExportRequest r;
    r.options = exportOptions(*request);
    r.fileName = request->fileName;
    // As in the document export, the scope is the session's. The request supplies the options, the
    // file name and the interrupt.
    r.scope = travex::exchange::sessionScope();
    r.interrupted = request->interrupted;
    const travex::exchange::ExportResult result = travex::exchange::runMasterDataExport(r);
    fillExportOutcome(result, *outcome);
  });
}

namespace {

// Translates the import's outcome for the document import job. Refused is kept apart from Failed,
// so that a caller can tell an import that was turned down from one that broke.
travex::JobResult jobResult(travex::import::ImportOutcome outcome) {
  switch (outcome) {
    case travex::import::ImportOutcome::Finished:
      return travex::JobResult::Finished;
    case travex::import::ImportOutcome::Stopped:
      return travex::JobResult::Stopped;
    case travex::import::ImportOutcome::Refused:
      return travex::JobResult::Refused;
    case travex::import::ImportOutcome::Failed:
      return travex::JobResult::Failed;
  }
  // Covers a value outside the enumerators; an unknown ending counts as a failure and not as
  // success.
  return travex::JobResult::Failed;
}

// The braces fill ImportedDocument by position, so id, number and approved must stay in the order
// that type expects. An empty list gives an empty result.
std::vector<travex::ImportedDocument> imported(const std::vector<travex::documents::ApprovedDocument>& list) {
  std::vector<travex::ImportedDocument> out;
  out.reserve(list.size());
  for (const auto& d : list) out.push_back({d.id, d.number, d.approved});
  return out;
}

// The exchange state as the document wizard leaves it before it imports:
// the modes, the given document or order, what the file's header says;
// a message when the request cannot be run.
std::string prepareDocumentImport(const travex::DocumentImportJobRequest& request, bool& receipt) {
  using travex::SqlId;
  travex::documents::DocumentExchangeState& st = travex::documents::exchangeState();
  // The exchange state is shared and outlives this call, so it is reset first; otherwise a given
  // document, mode or header value of an earlier import would carry over into this one.
  st = travex::documents::DocumentExchangeState{};
  st.importFilePath = request.fileName;
  // The document wins when both targets are given, and the order is then ignored without a
  // message. With neither given, the block below is skipped and both modes keep their default
  // values.
  const std::string& given = !request.intoDocument.empty() ? request.intoDocument : request.intoOrder;
  receipt = false;
  if (!given.empty()) {
    // Both tests must pass: the digit search also turns down a sign, a blank or trailing text. For
    // "12a" it finds position 2 and for "-5" position 0, so both are refused; "125" gives npos and
    // goes on.
    const auto id = SqlId::parse(given);
    if (!id || given.find_first_not_of("0123456789") != std::string::npos)
      return "not a whole number: " + given;
    st.givenId = std::atof(given.c_str());
    travex::HostRuntime& host = travex::hostRuntime();
    // Mode 2 is set on the side of the given target alone, documentMode for a document and
    // orderMode for an order. The modes are passed to the preview below, so they must be set
    // before it runs.
    if (!request.intoDocument.empty()) {
      st.documentMode = 2;
      const std::string found = travex::sql::funcSql(
          "select przychod from dokument_magazynowy where id_dok_magazynowego=" + travex::Sql(*id));
      // Closed before the result is examined, so that the early return for a missing document does
      // not leave the lookup's statement open.
      host.closeSql();
      // An empty text means that no document was found. Otherwise "0" makes receipt false and any
      // other value, such as "1", makes it true.
      if (found.empty()) return "no warehouse document " + given;
      receipt = found != "0";
    } else {
      st.orderMode = 2;
      const std::string found = travex::sql::funcSql(
          "select id_zamowienia from zamowienie where id_zamowienia=" + travex::Sql(*id));
      host.closeSql();
      if (found.empty()) return "no order " + given;
    }
  }
  travex::wizard::DocumentModes modes{.documentMode = st.documentMode, .orderMode = st.orderMode};
  const travex::wizard::DocumentFilePreview preview =
      travex::wizard::previewDocumentFile(request.fileName, travex::wizard::databaseVersion(), modes);
  // Closed ahead of both refusals below, so that the preview's reads are finished on every path
  // out of here.
  travex::hostRuntime().closeSql();
  // A mismatch is reported ahead of the general information text. Both returns leave the shared
  // state partly filled, with path, modes and given id but without the header values; the next
  // call resets it.
  if (!preview.mismatch.empty()) return preview.mismatch;
  // The information text can span several lines; its line breaks become blanks so that the
  // outcome's message is a single line.
  if (!preview.importable) return travex::text::replaceAll(preview.information, "\n", " ");
  // Copied only once the file has been accepted. The import request built by the caller does not
  // carry these values, so they travel through the shared state.
  st.sourceCompanyName = preview.sourceCompany;
  st.sourceWarehouseName = preview.sourceWarehouse;
  st.internetOrderFormat = preview.internetOrderFormat;
  st.shortInternetOrderFormat = preview.shortInternetOrderFormat;
  st.priceUpdate =
      travex::wizard::priceUpdateFlag(travex::hostRuntime().configValue("AktualizujCenyMM", "s"));
  return {};
}

}  // namespace

extern "C" void travex_document_import_job(const travex::DocumentImportJobRequest* request,
                                           travex::DocumentImportJobOutcome* outcome) {
  *outcome = travex::DocumentImportJobOutcome{};
  failed(*outcome);
  travex::exports::guardedVoid([&] {
    bool receipt = false;
    // Must run before the import, because it fills the shared state and determines receipt. An
    // empty text means that the import may go on; any other text is the reason for refusing.
    if (std::string refused = prepareDocumentImport(*request, receipt); !refused.empty()) {
      outcome->result = travex::JobResult::Refused;
      outcome->message = refused;
      return;
    }
    travex::documents::DocumentImportRequest r;
    r.fileName = request->fileName;
    r.setToday = request->setToday;
    r.receipt = receipt;
    // Without an answer in the request, the import request keeps its own default for
    // warehouseAnswer.
    if (request->warehouseAnswer) {
      switch (*request->warehouseAnswer) {
        case travex::WarehouseQuestionAnswer::Continue:
          r.warehouseAnswer = travex::documents::WarehouseAnswer::Continue;
          break;
        case travex::WarehouseQuestionAnswer::Skip:
          r.warehouseAnswer = travex::documents::WarehouseAnswer::Skip;
          break;
        case travex::WarehouseQuestionAnswer::Stop:
          r.warehouseAnswer = travex::documents::WarehouseAnswer::Stop;
          break;
      }
    }
    r.defaultPriceAnswer = request->defaultPriceAnswer;
    // Fixed to false here, while the master-data job takes this setting from its request. The
    // question that stayed open is handed back in unansweredQuestion below.
    r.askUnanswered = false;
    r.dryRun = request->dryRun;
    r.interrupted = request->interrupted;
    const travex::documents::DocumentImportResult result = travex::documents::runDocumentImport(r);
    outcome->result = jobResult(result.outcome);
    outcome->message = result.message;
    outcome->logPath = result.logPath;
    outcome->unansweredQuestion = result.unansweredQuestion;
    outcome->tables = result.tables;
    outcome->report = result.report;
    outcome->skipped = result.skipped;
    outcome->documents = imported(result.documents);
    outcome->orders = imported(result.orders);
  });
}

extern "C" void travex_import_job(const travex::ImportJobRequest* request,
                                  travex::ImportJobOutcome* outcome) {
  *outcome = travex::ImportJobOutcome{};
  failed(*outcome);
  travex::exports::guardedVoid([&] {
    travex::import::ImportRequest r;
    r.fileName = request->fileName;
    r.options.updateCompany = request->updateCompany;
    r.options.updateWarehouse = request->updateWarehouse;
    r.options.companyAnswer = request->companyAnswer;
    r.options.warehouseAnswer = request->warehouseAnswer;
    r.options.askUnanswered = request->askUnanswered;
    r.dryRun = request->dryRun;
    r.interrupted = request->interrupted;
    const travex::import::ImportResult result = travex::import::runMasterDataImport(r);
    // An outcome not listed here would keep the Failed preset above, the same ending that
    // jobResult gives for an unknown value.
    switch (result.outcome) {
      case travex::import::ImportOutcome::Finished:
        outcome->result = travex::JobResult::Finished;
        break;
      case travex::import::ImportOutcome::Stopped:
        outcome->result = travex::JobResult::Stopped;
        break;
      case travex::import::ImportOutcome::Refused:
        outcome->result = travex::JobResult::Refused;
        break;
      case travex::import::ImportOutcome::Failed:
        outcome->result = travex::JobResult::Failed;
        break;
    }
    outcome->message = result.message;
    outcome->logPath = result.logPath;
    outcome->unansweredQuestion = result.unansweredQuestion;
    outcome->tables = result.tables;
  });
}

extern "C" void travex_xml_export_job(const travex::XmlExportJobRequest* request,
                                      travex::XmlExportJobOutcome* outcome) {
  *outcome = travex::XmlExportJobOutcome{};
  failed(*outcome);
  travex::exports::guardedVoid([&] {
    namespace xml = travex::xml;
    xml::XmlProfile profile;
    // Matters only when the request names no profile: it selects the order or the invoice default.
    // A profile given by id is loaded without looking at it.
    const int kind = request->orders ? xml::kOrderProfiles : xml::kInvoiceProfiles;
    if (request->profileId) {
      if (!xml::loadStoredProfile(profile, *request->profileId, xml::ProfileWindow::Export)) {
        // An unknown profile id is a request that cannot be run, hence Refused. A default profile
        // that fails to load sets just the message below and so stays Failed.
        outcome->result = travex::JobResult::Refused;
        outcome->message = "no XML profile " + std::to_string(*request->profileId);
        return;
      }
    } else if (travex::Status s = xml::loadDefaultProfile(profile, kind); !s) {
      outcome->message = s.message();
      return;
    }
    // Done after either way of loading and before the run is given the profile, so the run sees
    // the refreshed one.
    xml::refreshDialect(profile);
    xml::XmlExportRun run;
    run.kind = request->orders ? xml::XmlDocumentKind::Order : xml::XmlDocumentKind::Invoice;
    run.folder = request->folder;
    // A duplicate is passed on for invoices alone: with orders set, a request for a duplicate
    // becomes false without a message.
    run.options.duplicate = request->duplicate && !request->orders;
    run.options.style = request->style;
    // The run holds a pointer to the local profile, so the profile must live until runXmlExport
    // has returned.
    run.profile = &profile;
    const travex::Status s = xml::runXmlExport(run);
    // Sorted before the status is looked at, so that a run that fails midway still reports the
    // files it wrote. An entry with an empty path counts as skipped.
    for (const xml::XmlExportRunEntry& e : run.entries) {
      if (e.path.empty()) {
        ++outcome->skipped;
      } else {
        outcome->files.push_back(e.path);
      }
    }
    if (!s) {
      outcome->message = s.message();
      return;
    }
    // Has to come before the final result: with no entries skipped is 0, and the line below would
    // report Finished although nothing was exported.
    if (run.entries.empty()) {
      outcome->result = travex::JobResult::Refused;
      outcome->message = std::string(xml::kBadXmlFileName);
      return;
    }
    // One skipped document is enough for Failed, even though the other files exist. With five
    // entries, two of them without a path, files holds three paths, skipped is 2 and the message
    // reads "2 documents were not written".
    outcome->result = outcome->skipped == 0 ? travex::JobResult::Finished : travex::JobResult::Failed;
    if (outcome->skipped) outcome->message = std::to_string(outcome->skipped) + " documents were not written";
  });
}
