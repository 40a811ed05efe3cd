/*
 * Adapts the exchange export and the master-data import to the callables of WizardDrivers,
 * translating the export's own outcome into JobOutcome.
 */
#include "module/wizard/wizard_drivers.hpp"

#include "module/wizard/wizard_import.hpp"

namespace travex::wizard {

JobOutcome exportOutcome(exchange::ExportOutcome outcome) {
  switch (outcome) {
    case exchange::ExportOutcome::Finished:
      return JobOutcome::Finished;
    case exchange::ExportOutcome::Stopped:
      return JobOutcome::Stopped;
    case exchange::ExportOutcome::Failed:
      return JobOutcome::Failed;
  }
  // A value outside the enumerators counts as failed, not as finished.
  return JobOutcome::Failed;
}

WizardDrivers defaultDrivers() {
  WizardDrivers d;
  d.runExport = [](const exchange::ExportRequest& request) {
    const exchange::ExportResult r = exchange::runMasterDataExport(request);
    ExportSummary summary(exportOutcome(r.outcome));
    summary.replacedValues = r.replacedValues;
    summary.logPath = r.logPath;
    return summary;
  };
  d.runImport = runMasterDataImport;
  // Does nothing but is callable; an empty std::function would throw when called.
  d.xmlGenerator = [] {};
  return d;
}

}  // namespace travex::wizard
