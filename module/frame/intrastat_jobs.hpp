// The command-line jobs of the Intrastat export (kronva intrastat export)
// and of the receipt import (kronva intrastat import), passed through the
// library's entry points
//
//   void travex_intrastat_export_job(const IntrastatExportJobRequest*,
//                                    IntrastatExportJobOutcome*);
//   void travex_intrastat_import_job(const IntrastatImportJobRequest*,
//                                    IntrastatImportJobOutcome*);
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

struct IntrastatImportJobRequest {
  std::string file;  // the ISTA or ISTB receipt
};

// One receipt, or one error of a rejection, handed to the host.
struct IntrastatImportJobReceipt {
  std::string type;  // "ISTA" or "ISTB"
  std::string ownNumber;
  std::string declarationNumber;
  std::string systemId;
  std::string errorCode;
  std::string errorDescription;
  std::string errorPosition;
  bool added = false;  // false: recorded before
};

struct IntrastatImportJobOutcome {
  bool refused = false;                             // no right
  bool failed = false;                              // the import's error flag
  std::string message;                              // why refused
  std::vector<IntrastatImportJobReceipt> receipts;  // recorded, in order
  std::vector<std::string> warnings;                // shown, in order
};

using IntrastatImportJobEntry = void (*)(const IntrastatImportJobRequest*, IntrastatImportJobOutcome*);

}  // namespace travex
