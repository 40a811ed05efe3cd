// The command-line jobs of the library (batch_jobs.hpp): the master-data
// export and import as kronva export and kronva import run them, and the
// document and order export of kronva export-documents, with the
// host's windows and progress sink of the attached runtime.
#include "module/frame/batch_jobs.hpp"
#include "module/documents/document_export.hpp"
#include "module/exchange/export_driver.hpp"
#include "module/exchange/export_options.hpp"
#include "module/exports/export_table.hpp"
#include "module/import/driver.hpp"
#include "module/xml/xml_export_run.hpp"
#include "module/xml/xml_profile.hpp"

extern "C" {
TRAVEX_API void travex_export_check(const travex::ExportJobRequest* request, travex::JobOutcome* outcome);
TRAVEX_API void travex_export_job(const travex::ExportJobRequest* request, travex::ExportJobOutcome* outcome);
TRAVEX_API void travex_import_job(const travex::ImportJobRequest* request, travex::ImportJobOutcome* outcome);
TRAVEX_API void travex_document_export_job(const travex::DocumentExportJobRequest* request,
                                           travex::ExportJobOutcome* outcome);
TRAVEX_API void travex_xml_export_job(const travex::XmlExportJobRequest* request,
                                      travex::XmlExportJobOutcome* outcome);
}

namespace {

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

void failed(travex::JobOutcome& outcome) {
  outcome.result = travex::JobResult::Failed;
  outcome.message = "unexpected failure";
}

}  // namespace

extern "C" void travex_export_check(const travex::ExportJobRequest* request, travex::JobOutcome* outcome) {
  travex::exports::guardedVoid([&] {
    *outcome = travex::JobOutcome{};
    travex::Status s = travex::exchange::checkWizardOptions(exportOptions(*request));
    if (!s) {
      outcome->result = travex::JobResult::Refused;
      outcome->message = s.message();
    }
  });
}

namespace {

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
    r.scope = travex::exchange::sessionScope();
    r.interrupted = request->interrupted;
    const travex::exchange::ExportResult result = travex::exchange::runMasterDataExport(r);
    fillExportOutcome(result, *outcome);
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
    const int kind = request->orders ? xml::kOrderProfiles : xml::kInvoiceProfiles;
    if (request->profileId) {
      if (!xml::loadStoredProfile(profile, *request->profileId, xml::ProfileWindow::Export)) {
        outcome->result = travex::JobResult::Refused;
        outcome->message = "no XML profile " + std::to_string(*request->profileId);
        return;
      }
    } else if (travex::Status s = xml::loadDefaultProfile(profile, kind); !s) {
      outcome->message = s.message();
      return;
    }
    xml::refreshDialect(profile);
    xml::XmlExportRun run;
    run.kind = request->orders ? xml::XmlDocumentKind::Order : xml::XmlDocumentKind::Invoice;
    run.folder = request->folder;
    run.options.duplicate = request->duplicate && !request->orders;
    run.options.style = request->style;
    run.profile = &profile;
    const travex::Status s = xml::runXmlExport(run);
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
    if (run.entries.empty()) {
      outcome->result = travex::JobResult::Refused;
      outcome->message = std::string(xml::kBadXmlFileName);
      return;
    }
    outcome->result = outcome->skipped == 0 ? travex::JobResult::Finished : travex::JobResult::Failed;
    if (outcome->skipped) outcome->message = std::to_string(outcome->skipped) + " documents were not written";
  });
}
