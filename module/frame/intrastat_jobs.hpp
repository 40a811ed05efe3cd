// The command-line job of the Intrastat export (kronva intrastat export),
// passed through the library's entry point
//
//   void travex_intrastat_export_job(const IntrastatExportJobRequest*,
//                                    IntrastatExportJobOutcome*);
//
// as the jobs of batch_jobs.hpp: the host attaches its runtime and starts
// the module first; warnings go to the runtime's dialogs.
#pragma once

#include <string>
#include <vector>

namespace travex {

struct IntrastatExportJobRequest {
  // The folder of the files; empty: the user's "KatExpIntraXML" or the
  // documents folder, as the window starts with.
  std::string folder;
};

struct IntrastatExportJobFile {
  std::string id;      // the declaration
  std::string number;  // its number
  std::string path;    // the file (written or not)
  bool written = false;
  bool recorded = false;  // the export recorded with the declaration
  std::string message;    // why not, as shown
};

struct IntrastatExportJobOutcome {
  bool refused = false;  // no right, nothing marked, no folder, no file list
  std::string message;   // why refused
  std::vector<IntrastatExportJobFile> files;
};

using IntrastatExportJobEntry = void (*)(const IntrastatExportJobRequest*, IntrastatExportJobOutcome*);

}  // namespace travex
