// The jobs the wizard starts, behind one seam so that a test can put its
// own in their place: the master-data export, the master-data import and
// the XML generator of "Eksport w formacie XML". defaultDrivers() gives the
// module's real ones.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "module/exchange/export_driver.hpp"

namespace travex::wizard {

// How a job ended. Only Finished counts as done: the wizard reports every
// other outcome as interrupted.
enum class JobOutcome {
  Finished,  // ran to its end
  Stopped,   // the user's stop, or a declined company or warehouse question
  Refused,   // the file was refused before anything was changed
  Failed,    // a file or database failure ended it
};

struct ImportJob {
  std::string fileName;
  bool updateWarehouse = false;
  bool updateCompany = false;
};

// How an export ended, and how many values it wrote with '?' for
// characters Windows-1250 cannot hold (named in the export log).
struct ExportSummary {
  // A plain outcome is an export that changed no value.
  ExportSummary(JobOutcome outcome = JobOutcome::Failed) : outcome(outcome) {}  // NOLINT(*-explicit-*)
  JobOutcome outcome;
  std::uint64_t replacedValues = 0;
  std::string logPath;
};

struct WizardDrivers {
  std::function<ExportSummary(const exchange::ExportRequest&)> runExport;
  std::function<JobOutcome(const ImportJob&)> runImport;
  std::function<void()> xmlGenerator;
};

// The export driver, the import driver and no XML generator (the exported
// procedure supplies it).
WizardDrivers defaultDrivers();

JobOutcome exportOutcome(exchange::ExportOutcome outcome);

}  // namespace travex::wizard
