// The export of the user's marked Intrastat declarations (usage 15) as IST
// files: one file per declaration in a folder, each export recorded with
// the host's RM_XML_IST_ZapiszParametryEksportu once its file was written.
// Used by the export window (XMLEXPORT_INTRASTAT) and by the command line.
// Problems are shown through the host's warning dialog, as the window shows
// them, and the run goes on with the next declaration.
#pragma once

#include <string>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::intrastat {

inline constexpr int kMarkedDeclarationsUsage = 15;

// The root's e-mail address: the setting "IntrastatEmail" (scope "s"), else
// the company's address valid today (dbo.RM_Func_AdresFirmy).
std::string intrastatEmail();
// The target folder: the user's "KatExpIntraXML", unless empty or "1":
// then the documents folder GLO_CUDOCUMENTS.
std::string intrastatFolder();
// The folder check of "Dalej": "Proszę wybrać katalog!" for an empty one.
Status checkFolder(const std::string& folder);

enum class EntryOutcome {
  Recorded,     // file written and export recorded
  NotRecorded,  // file written, the record call failed
  NoFile,       // no file (rows call failed or empty, unsafe name, file not creatable)
};

struct ExportEntry {
  std::string id;         // the declaration
  std::string number;     // "Numer dokumentu"
  std::string fileName;   // as the host named it
  std::string path;       // folder + "/" + file name
  std::string ownNumber;  // NrWlasny of the declaration's rows
  EntryOutcome outcome = EntryOutcome::NoFile;
  std::string message;  // why not, as shown
};

// Runs the export into folder. Fails only when the file list cannot be
// read (its message shown); otherwise the entries, in the host's order.
Result<std::vector<ExportEntry>> exportMarkedDeclarations(const std::string& folder,
                                                          const std::string& email);

}  // namespace travex::intrastat
