#include "module/wizard/document_wizard_drivers.hpp"

#include "module/documents/document_export.hpp"

namespace travex::wizard {

DocumentWizardDrivers defaultDocumentDrivers() {
  DocumentWizardDrivers d;
  d.runExport = [] { return exportOutcome(documents::runDocumentExportFromState().outcome); };
  return d;
}

}  // namespace travex::wizard
