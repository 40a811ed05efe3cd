// What a long job of the module (export, file check, import) publishes
// while its progress window runs: the window's texts and counters. The host
// renders it where it likes (a terminal line); HostRuntime::progressSink()
// names the host's sink, and the module's progress window feeds it.
#pragma once

#include <string>
#include <vector>

namespace travex {

// What a progress window shows, plus counters for a summary.
struct ProgressState {
  std::string title{};
  std::vector<std::string> lines{};  // the text lines, the first line first
  int percent = 0;
  long long rows = 0;  // rows (lines) done
  int tables = 0;      // tables (sections) done
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void progressStarted(const ProgressState& state) = 0;
  // Called on every change; renderers throttle on their own.
  virtual void progressChanged(const ProgressState& state) = 0;
  // stopped: the job was stopped by its stop handler.
  virtual void progressFinished(const ProgressState& state, bool stopped) = 0;
};

}  // namespace travex
