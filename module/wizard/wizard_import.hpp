// The master-data import as the wizard starts it: the update options handed
// to the import's company and warehouse rules, then the import driver, and
// its outcome.
#pragma once

#include "module/wizard/wizard_drivers.hpp"

namespace travex::wizard {

JobOutcome runMasterDataImport(const ImportJob& job);

}  // namespace travex::wizard
