/*
 * Copies an ImportJob into the import driver's request, runs the import to its end on the calling
 * thread and translates the outcome.
 */
#include "module/wizard/wizard_import.hpp"

#include "module/import/driver.hpp"

namespace travex::wizard {

JobOutcome runMasterDataImport(const ImportJob& job) {
  import::ImportRequest request;
  request.fileName = job.fileName;
  request.options.updateCompany = job.updateCompany;
  request.options.updateWarehouse = job.updateWarehouse;
  switch (import::runMasterDataImport(request).outcome) {
    case import::ImportOutcome::Finished:
      return JobOutcome::Finished;
    case import::ImportOutcome::Stopped:
      return JobOutcome::Stopped;
    case import::ImportOutcome::Refused:
      return JobOutcome::Refused;
    case import::ImportOutcome::Failed:
      return JobOutcome::Failed;
  }
  // An outcome outside the four enumerators is reported as Failed, so it cannot pass for a
  // finished import.
  return JobOutcome::Failed;
}

}  // namespace travex::wizard
