#include "module/wizard/wizard_import.hpp"

#include "module/frame/host_runtime.hpp"

namespace travex::wizard {

// The import driver is not part of the module yet: say so and leave the
// database as it is.
JobOutcome runMasterDataImport(const ImportJob& job) {
  (void)job;
  hostRuntime().warning("Import danych jest niedostępny w tej wersji modułu.");
  return JobOutcome::Failed;
}

}  // namespace travex::wizard
