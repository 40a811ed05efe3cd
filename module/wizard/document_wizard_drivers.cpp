/*
 * Connects the wizard to the real jobs: the export closure only converts an outcome, while the
 * import closure builds a request, runs it and turns the result into the wizard's own summary.
 */
#include "module/wizard/document_wizard_drivers.hpp"

#include "module/documents/document_export.hpp"
#include "module/documents/document_import.hpp"
#include "module/wizard/document_wizard.hpp"

namespace travex::wizard {

DocumentWizardDrivers defaultDocumentDrivers() {
  DocumentWizardDrivers d;
  d.runExport = [] { return exportOutcome(documents::runDocumentExportFromState().outcome); };
  d.runImport = [](bool setToday) {
    documents::DocumentImportRequest request;
    request.setToday = setToday;
    // Read when the import runs, not when the drivers are built, so a receipt set in between still
    // counts.
    request.receipt = documentWizardState().receipt;
    const documents::DocumentImportResult result = documents::runDocumentImport(request);
    DocumentImportSummary summary;
    summary.report = result.report;
    // There is no default branch: an outcome outside these four would leave the summary at its
    // initial Failed.
    switch (result.outcome) {
      case import::ImportOutcome::Finished:
        summary.outcome = JobOutcome::Finished;
        break;
      case import::ImportOutcome::Stopped:
        summary.outcome = JobOutcome::Stopped;
        break;
      case import::ImportOutcome::Refused:
        summary.outcome = JobOutcome::Refused;
        break;
      case import::ImportOutcome::Failed:
        summary.outcome = JobOutcome::Failed;
        break;
    }
    return summary;
  };
  return d;
}

}  // namespace travex::wizard
