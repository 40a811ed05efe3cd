// The progress window (the host's OKNOPOSTEPUWINDOW) and long jobs.
//
// A long job (export, file check, import) is a step function: one row or
// line per tick of the progress window's event loop, so the window stays
// responsive. A close request (close box, Esc) between two ticks goes to the
// job's stop handler, which asks the job's own stop question and returns
// true to stop; the window then closes before the next step.
//
// What the window shows is also published to progress sinks
// (progress_sink.hpp), so a terminal can render the same job.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/progress_sink.hpp"
#include "module/frame/window.hpp"

namespace travex {

class Toolkit;

class ProgressWindow {
 public:
  // Control ids of the window model.
  static constexpr const char* kLineIds[] = {"TEXT1", "TEXT2", "TEXT3", "TEXT4"};
  static constexpr int kLines = 4;
  static constexpr const char* kPercentId = "WYKONANO";
  static constexpr const char* kBarId = "PROGRESS";
  static constexpr const char* kPercentPrefix = "Wykonano ";

  // name: the window definition (TRAVEX002 .. TRAVEX005).
  ProgressWindow(std::string name, std::string title);

  void setTitle(std::string title);
  // line: 1..kLines.
  void setLine(int line, std::string text);
  // Shows "Wykonano N%" and the bar; clamped to 0..100.
  void setPercent(int percent);
  // done / total * 100, rounded to a whole number; 0 when total is 0.
  // The percentage setPercent(done, total) shows.
  static int percentOf(long long done, long long total);
  void setPercent(long long done, long long total);
  // Counters for the sinks' summary.
  void addRows(long long rows = 1);
  void addTable(int tables = 1);

  const ProgressState& state() const { return state_; }
  Window& window() { return window_; }

  // Sinks see every change while attached. When a host is attached its
  // progressSink() (if any) is added by run().
  void addSink(ProgressSink* sink);

  struct Job {
    // One step; false when the job is done (the window closes).
    std::function<bool()> step{};
    // A close request between two ticks: ask the stop question; true stops.
    // Unset: the request is ignored, the job goes on.
    std::function<bool()> stop{};
  };
  // Runs the job in the window's event loop on toolkit (hostRuntime().toolkit()
  // when null). True when the job ran to its end, false when stopped (or
  // the window was closed by other means before the end).
  bool run(const Job& job, Toolkit* toolkit = nullptr);

  // Runs a job that the user may stop to its end: in the window while it is
  // open, a close request asking askStop and a Yes stopping the job. When
  // the window ends early (stopped between two ticks, or closed by other
  // means) the job is stopped and the rest of it (section and module ends,
  // roll back, clean-up) runs without the window. The job has step() and
  // stopByUser(), which may be called more than once.
  template <typename StoppableJob>
  void runToEnd(StoppableJob& job, bool (*askStop)(), Toolkit* toolkit = nullptr) {
    const Job steps{
        .step = [&] { return job.step(); },
        .stop =
            [&] {
              if (!askStop()) return false;
              job.stopByUser();
              return true;
            },
    };
    if (run(steps, toolkit)) return;
    job.stopByUser();
    while (job.step()) {
    }
  }

 private:
  void publish();

  Window window_;
  ProgressState state_;
  std::vector<ProgressSink*> sinks_;
};

}  // namespace travex
