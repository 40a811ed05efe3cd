#include "app/scripted_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kronva {

travex::Result<ScriptedRun> scriptedRun(const std::string& scriptPath, const std::string& transcriptPath) {
  std::vector<travex::host::ScriptAction> actions;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) return travex::Status::error("cannot read the script " + scriptPath);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = travex::host::parseScript(text.str());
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
    run.toolkit->setTranscriptStream(run.transcript.get());
  }
  return run;
}

void attachTerminal(travex::host::HostServices& services, travex::host::ScriptedToolkit& toolkit,
                    std::ofstream* transcript, travex::host::TerminalProgress& progress, bool noteEnd) {
  services.setProgressSink(&progress);
  services.setEventLog([&toolkit](const std::string& line) { toolkit.note(line); });
  services.setEndProgram([&toolkit, transcript, noteEnd](std::string_view reason) {
    if (noteEnd) toolkit.note("program ended by the user");
    if (transcript != nullptr) transcript->flush();
    std::fprintf(stderr, "kronva: the program was ended after: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    std::exit(3);
  });
}

}  // namespace kronva
