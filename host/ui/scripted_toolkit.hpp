// ScriptedToolkit: the headless toolkit. A script (script.hpp) says what
// the user does; the toolkit applies it to the windows the module runs and
// records a transcript of everything shown: every window title, page,
// visible text, value and enabled state change, every message with its
// caption and buttons, every dialog and desktop action.
//
// Nothing is ever answered by default: a dialog the script does not answer,
// an action that fits no window, or a window left waiting for the user when
// the script has ended fails the run with what was shown. After a failure
// every window closes at once and every dialog is cancelled, so the module
// unwinds; failed() and failure() tell the caller.
//
// Windows with ticks (progress windows) tick while the script's next action
// is not for them, so a job runs until it ends, asks something, or the
// script closes its window.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/script.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/window.hpp"

namespace travex::host {

class ScriptedToolkit : public Toolkit, private WindowObserver {
 public:
  explicit ScriptedToolkit(std::vector<ScriptAction> script = {});
  // Parses the script text; a parse error fails the toolkit from the start.
  static ScriptedToolkit fromText(std::string_view scriptText);
  ScriptedToolkit(ScriptedToolkit&&) = default;

  int run(Window& window) override;
  int messageBox(const MessageSpec& spec) override;
  std::optional<std::string> fileDialog(const FileDialogSpec& spec) override;
  std::optional<std::string> folderDialog(const FolderDialogSpec& spec) override;
  void openDocument(std::string_view target) override;
  bool startProgram(std::string_view program, const std::vector<std::string>& args) override;

  // Appends actions to the script.
  void add(std::vector<ScriptAction> actions);

  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  // Fails the run from outside (the host found the script wanting).
  void fail(const std::string& reason);
  // Actions not used yet.
  std::size_t remaining() const { return script_.size() - next_; }
  const ScriptAction* nextAction() const { return next_ < script_.size() ? &script_[next_] : nullptr; }

  const std::vector<std::string>& transcript() const { return transcript_; }
  std::string transcriptText() const;
  // Lines are also written here as they happen.
  void setTranscriptStream(std::ostream* out) { stream_ = out; }
  // False: lines go only to the stream, none is kept (a batch job of many
  // rows then holds no history in memory).
  void setTranscriptKept(bool keep) { keepTranscript_ = keep; }
  // Adds a line of the host's own (indented like the window it belongs to).
  void note(const std::string& line);

  // What was opened or started (also in the transcript).
  const std::vector<std::string>& opened() const { return opened_; }
  // When true, "open" also runs xdg-open and programs really start.
  void setDesktopActions(bool on) { desktopActions_ = on; }
  // Ticks a window may run without the script moving on before the run
  // fails (a job that never ends).
  void setTickLimit(long long ticks) { tickLimit_ = ticks; }

 private:
  void windowChanged(const Window& window, const Control* control, WindowChange change) override;
  void log(const std::string& line);
  void dump(const Window& window, int onlyPage);
  std::string describe(const Control& c) const;
  const ScriptAction* peek() const { return nextAction(); }
  void consume() { ++next_; }
  // Applies the next window action to the window; false when it does not
  // fit it (nothing changed).
  bool apply(Window& window, const ScriptAction& action, std::string& whyNot);

  std::vector<ScriptAction> script_;
  std::size_t next_ = 0;
  std::vector<Window*> stack_;
  std::vector<std::string> transcript_;
  std::vector<std::string> opened_;
  std::ostream* stream_ = nullptr;
  bool failed_ = false;
  std::string failure_;
  bool desktopActions_ = false;
  long long tickLimit_ = 50'000'000;
  bool keepTranscript_ = true;
};

}  // namespace travex::host
