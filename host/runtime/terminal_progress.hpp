// TerminalProgress: renders long jobs on a terminal, the one progress sink
// of every kronva command. One line on stderr ("module | table  42%
// [########............]"), rewritten at most every 200 ms, and only when stderr is a terminal
// (scripts and CI logs stay clean); when the job ends the line becomes a
// summary such as "12 345 rows from 3 tables in 4 s, 3.1k rows/s".
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "module/frame/progress_sink.hpp"

namespace travex::host {

// "12 345 rows from 3 tables in 4 s, 3.1k rows/s"; "(stopped)" appended
// when the job was stopped.
std::string progressSummary(long long rows, int tables, double seconds, bool stopped = false);

class TerminalProgress : public ProgressSink {
 public:
  // Writes to out when enabled; forStderr() enables it when stderr is a
  // terminal.
  TerminalProgress(std::FILE* out, bool enabled);
  static TerminalProgress forStderr();

  void progressStarted(const ProgressState& state) override;
  void progressChanged(const ProgressState& state) override;
  void progressFinished(const ProgressState& state, bool stopped) override;

 private:
  using Clock = std::chrono::steady_clock;
  void draw(const ProgressState& state);

  std::FILE* out_;
  bool enabled_;
  Clock::time_point started_{};
  Clock::time_point lastDraw_{};
};

}  // namespace travex::host
