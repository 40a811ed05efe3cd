// The jobs the document and order wizard starts, behind one seam so that a
// test can put its own in their place: the export (EKSPORT_POZ_DOK) and the
// import (IMPORT_DANYCH_POZ_DOK_MAG). Both read what they work on from
// documents::exchangeState(), which the wizard fills before it calls them.
#pragma once

#include <functional>
#include <string>

#include "module/wizard/wizard_drivers.hpp"

namespace travex::wizard {

// How an import ended, with the report the position rules leave for the
// import page (at most 1499 characters are shown; empty: none).
struct DocumentImportSummary {
  JobOutcome outcome = JobOutcome::Failed;
  std::string report;
};

struct DocumentWizardDrivers {
  // Runs the export of the state's kind to its export file path.
  std::function<JobOutcome()> runExport;
  // setToday: the box "Ustaw datę dzisiejszą dla importowanych dok.". Unset:
  // there is no import yet, and the wizard says so instead of importing.
  std::function<DocumentImportSummary(bool setToday)> runImport;
};

// The module's document export and import.
DocumentWizardDrivers defaultDocumentDrivers();

}  // namespace travex::wizard
