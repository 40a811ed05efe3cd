// The jobs the wizard starts, behind one seam so that a test can put its
// own in their place: the master-data export, the master-data import and
// the XML generator of "Eksport w formacie XML". defaultDrivers() gives the
// module's real ones.
#pragma once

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

struct WizardDrivers {
  std::function<JobOutcome(const exchange::ExportRequest&)> runExport;
  std::function<JobOutcome(const ImportJob&)> runImport;
  std::function<void()> xmlGenerator;
};

// The export driver, the import driver and no XML generator (the exported
// procedure supplies it).
WizardDrivers defaultDrivers();

JobOutcome exportOutcome(exchange::ExportOutcome outcome);

}  // namespace travex::wizard
