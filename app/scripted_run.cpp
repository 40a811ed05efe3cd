/*
 * Prepares a command's run without a desktop and reports how it ended. scriptedRun() turns the
 * script into a toolkit and ties the transcript file to it. attachTerminal() then points the host
 * services' progress, event log and end-of-program hook at the terminal and that toolkit. After an
 * export, exportExit() prints the warnings and the outcome and picks the exit code.
 */
#include "app/scripted_run.hpp"

#include "app/command.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace kronva {

travex::Result<ScriptedRun> scriptedRun(const std::string& scriptPath, const std::string& transcriptPath) {
  // Stays empty without a script path, which gives a toolkit with no actions.
  std::vector<travex::host::ScriptAction> actions;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) return travex::Status::error("cannot read the script " + scriptPath);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = travex::host::parseScript(text.str());
    // The script's path goes in front, since the parser is given only the text.
    if (!parsed) return travex::Status::error(scriptPath + ": " + parsed.status().message());
    actions = std::move(*parsed);
  }
  ScriptedRun run;
  run.toolkit = std::make_unique<travex::host::ScriptedToolkit>(std::move(actions));
  // One row is one change of a progress window: a large job would
  // otherwise keep its whole history in memory.
  run.toolkit->setTranscriptKept(false);
  if (!transcriptPath.empty()) {
    run.transcript = std::make_unique<std::ofstream>(transcriptPath, std::ios::binary | std::ios::trunc);
    if (!*run.transcript) return travex::Status::error("cannot write the transcript " + transcriptPath);
    // The toolkit gets a bare pointer while run owns the stream. The stream is on the heap, so its
    // address stays the same when run is moved to the caller.
    run.toolkit->setTranscriptStream(run.transcript.get());
  }
  return run;
}

// The hooks keep a reference to toolkit and the transcript pointer, so both must outlive any use
// of services that can call them.
void attachTerminal(travex::host::HostServices& services, travex::host::ScriptedToolkit& toolkit,
                    std::ofstream* transcript, travex::host::TerminalProgress& progress, bool noteEnd) {
  services.setProgressSink(&progress);
  services.setEventLog([&toolkit](const std::string& line) { toolkit.note(line); });
  services.setEndProgram([&toolkit, transcript, noteEnd](std::string_view reason) {
    if (noteEnd) toolkit.note("program ended by the user");
    // std::exit does not destroy the objects of the running functions, so lines still in the
    // stream's buffer would be lost without this flush.
    if (transcript != nullptr) transcript->flush();
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "kronva: the program was ended after: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    std::exit(3);
  });
}

int exportExit(const travex::ExportJobOutcome& result, const std::string& file,
               travex::host::ScriptedToolkit& toolkit) {
  // Values the file could not carry as they stand, one line each.
  for (const std::string& w : result.warnings) std::cerr << "kronva: warning: " << w << '\n';
  if (result.replacedValues > 0) {
    std::cerr << "kronva: " << result.replacedValues
              << " values written with \"?\" for characters Windows-1250 cannot hold";
    // With 12 replaced values and 10 warnings this prints "(2 not listed above)". The comparison
    // also keeps the unsigned subtraction from wrapping when there are more warnings than replaced
    // values.
    if (result.replacedValues > result.warnings.size()) {
      std::cerr << " (" << result.replacedValues - result.warnings.size() << " not listed above)";
    }
    if (!result.logPath.empty()) std::cerr << "; log: " << result.logPath;
    std::cerr << '\n';
  }
  switch (result.result) {
    case travex::JobResult::Finished:
      // The module can finish although the script went wrong, so the toolkit is asked before
      // success is printed.
      if (toolkit.failed()) return fail(toolkit.failure());
      std::cout << "exported " << result.rows << " rows in " << result.sections << " table sections to "
                << file << '\n';
      return 0;
    case travex::JobResult::Stopped:
      // written tells whether the export had touched the file before the stop.
      std::cout << "export stopped; the file " << file
                << (result.written ? " is incomplete\n" : " was left as it was\n");
      return fail("export stopped: " + result.message, kExitStopped);
    case travex::JobResult::Refused:
    case travex::JobResult::Failed:
      break;
  }
  return fail("export failed: " + result.message);
}

}  // namespace kronva
