// The walk of kronva check and kronva inspect (file_jobs.hpp): an exchange
// file read once with the import's file check reporting every error, its
// sections and the rows of one chosen table reported on the way.
#pragma once

#include "module/frame/file_jobs.hpp"

namespace travex::inspect {

void inspectFile(const FileInspectRequest& request, FileInspectOutcome& outcome);

}  // namespace travex::inspect
