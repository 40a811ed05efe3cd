// What the import commands (kronva import, kronva import-documents) show on
// the terminal: the scripted toolkit with the import's dialogs printed, and
// the answers given as options.
#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/status.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"

namespace kronva {

// The scripted toolkit with the import's dialogs shown on the terminal:
// warnings printed, the fatal-error prompt answered "Kontynuuj" (the import
// itself decides what a failure means). The import's questions never reach
// it: their answers go with the request.
class TerminalDialogs : public travex::Toolkit {
 public:
  explicit TerminalDialogs(std::unique_ptr<travex::host::ScriptedToolkit> inner) : inner_(std::move(inner)) {}

  int run(travex::Window& window) override { return inner_->run(window); }
  int messageBox(const travex::MessageSpec& spec) override {
    inner_->note("message \"" + spec.caption + "\": " + spec.text);
    if (spec.caption == "KRONVA: Błąd krytyczny") {
      std::cerr << "kronva: " << spec.text << '\n';
      return 1;
    }
    if (spec.caption == "Importer:  Pytanie") return 2;  // the window is never closed here
    std::cerr << "kronva: " << spec.caption << ": " << spec.text << '\n';
    return 1;
  }
  std::optional<std::string> fileDialog(const travex::FileDialogSpec& spec) override {
    return inner_->fileDialog(spec);
  }
  std::optional<std::string> folderDialog(const travex::FolderDialogSpec& spec) override {
    return inner_->folderDialog(spec);
  }
  void openDocument(std::string_view target) override { inner_->openDocument(target); }
  bool startProgram(std::string_view program, const std::vector<std::string>& args) override {
    return inner_->startProgram(program, args);
  }

  travex::host::ScriptedToolkit& inner() { return *inner_; }

 private:
  std::unique_ptr<travex::host::ScriptedToolkit> inner_;
};

// A "tak"/"nie" answer of an option; empty when not given.
inline travex::Result<std::optional<bool>> parseAnswer(const std::string& text, const char* option) {
  std::string a = travex::text::lower(travex::text::trim(text));
  if (a.empty()) return std::optional<bool>();
  if (a == "tak") return std::optional<bool>(true);
  if (a == "nie") return std::optional<bool>(false);
  return travex::Status::error(std::string(option) + ": use tak or nie");
}

// The end of an import run on the terminal, after its own summary: the
// log's path, then the outcome as one line and the exit code. A finished
// import with failed rows says how many on stderr; a failure of the
// scripted toolkit (a dialog nothing answered) makes it a failure.
inline int importExit(const travex::ImportJobOutcome& result, const std::string& file, bool dryRun,
                      TerminalDialogs& toolkit) {
  if (!result.logPath.empty()) std::cout << "log: " << result.logPath << '\n';
  if (!result.unansweredQuestion.empty()) {
    return fail("unanswered question (nothing imported): " +
                    travex::text::replaceAll(result.unansweredQuestion, "\n", " "),
                kExitUnanswered);
  }
  switch (result.result) {
    case travex::JobResult::Finished: {
      if (toolkit.inner().failed()) return fail(toolkit.inner().failure());
      std::cout << (dryRun ? "dry run: imported and rolled back " : "imported ") << file << '\n';
      unsigned long long failed = 0;
      for (const auto& t : result.tables) failed += t.failed;
      if (failed > 0) {
        std::cerr << "kronva: " << failed << (failed == 1 ? " row" : " rows") << " failed; see the log "
                  << result.logPath << '\n';
      }
      return 0;
    }
    case travex::JobResult::Stopped:
      return fail("import stopped, nothing imported: " + result.message, kExitStopped);
    case travex::JobResult::Refused:
      return fail("import refused: " + result.message, kExitRefused);
    case travex::JobResult::Failed:
      break;
  }
  return fail("import failed, nothing imported: " + result.message);
}

}  // namespace kronva
