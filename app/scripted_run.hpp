// The scripted toolkit a command runs the module on (kronva call, export,
// export-documents): the script's actions read and parsed, the transcript
// written as it goes; and the terminal's part of the host: the progress line
// on stderr, the host's events in the transcript, and the fatal-error
// prompt's "end the program" ending kronva.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "host/runtime/host_services.hpp"
#include "host/runtime/terminal_progress.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/status.hpp"

namespace kronva {

struct ScriptedRun {
  std::unique_ptr<travex::host::ScriptedToolkit> toolkit;
  std::unique_ptr<std::ofstream> transcript;  // null without a transcript file
};

// The toolkit with the script's actions (none without a script) and the
// transcript file, its lines not kept in memory. The error is the line
// kronva prints (a usage error: exit 2).
travex::Result<ScriptedRun> scriptedRun(const std::string& scriptPath, const std::string& transcriptPath);

// The progress on stderr, the host's events noted in the transcript, and
// the end of the program (the fatal-error prompt's choice) as exit 3 with
// one line saying after what; noteEnd: the transcript says so first.
void attachTerminal(travex::host::HostServices& services, travex::host::ScriptedToolkit& toolkit,
                    std::ofstream* transcript, travex::host::TerminalProgress& progress,
                    bool noteEnd = false);

// The end of an export run on the terminal: the values written with "?"
// (a warning line each, then their number and the export log), then the
// outcome as one line and the exit code (4 after a stop). A failure of the
// scripted toolkit makes a finished export a failure.
int exportExit(const travex::ExportJobOutcome& result, const std::string& file,
               travex::host::ScriptedToolkit& toolkit);

}  // namespace kronva
