/*
 * Keeps three views of a job's progress in step: the window's controls, the ProgressState and the
 * attached sinks. Each setter that accepts a change updates the state and then publishes it to the
 * sinks. run() ties a job to the window's event loop, one step per tick, and tells the sinks about
 * its start and end.
 */
#include "module/kernel/progress_window.hpp"

#include <algorithm>
#include <cmath>

#include "module/frame/host_runtime.hpp"
#include "module/frame/toolkit.hpp"

namespace travex {

ProgressWindow::ProgressWindow(std::string name, std::string title) : window_(std::move(name), title) {
  state_.title = std::move(title);
  state_.lines.resize(kLines);
  for (const char* id : kLineIds) window_.add(Control{.id = id, .kind = ControlKind::Text});
  window_.add(
      Control{.id = kPercentId, .kind = ControlKind::Text, .text = std::string(kPercentPrefix) + "0%"});
  window_.add(Control{.id = kBarId, .kind = ControlKind::ProgressBar});
}

void ProgressWindow::setTitle(std::string title) {
  window_.setTitle(title);
  state_.title = std::move(title);
  publish();
}

void ProgressWindow::setLine(int line, std::string text) {
  if (line < 1 || line > kLines) return;
  window_.setText(kLineIds[line - 1], text);
  state_.lines[static_cast<std::size_t>(line - 1)] = std::move(text);
  publish();
}

void ProgressWindow::setPercent(int percent) {
  percent = std::clamp(percent, 0, 100);
  // The bar is compared as well as the state, so a bar that does not yet show the number is still
  // set.
  if (percent == state_.percent && window_.value(kBarId) == std::to_string(percent)) return;
  state_.percent = percent;
  window_.setText(kPercentId, std::string(kPercentPrefix) + std::to_string(percent) + "%");
  window_.setValue(kBarId, std::to_string(percent));
  publish();
}

// Halves round away from zero: 1 of 3 gives 33, and 199 of 200 is 99.5 and gives 100, so 100 can
// show before the last step.
int ProgressWindow::percentOf(long long done, long long total) {
  if (total <= 0) return 0;
  return std::clamp(
      static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total))), 0, 100);
}

void ProgressWindow::setPercent(long long done, long long total) { setPercent(percentOf(done, total)); }

void ProgressWindow::addRows(long long rows) {
  state_.rows += rows;
  publish();
}

void ProgressWindow::addTable(int tables) {
  state_.tables += tables;
  publish();
}

// Sinks are not owned and must outlive their use here. Duplicates are dropped, so repeated runs
// add the host's sink once.
void ProgressWindow::addSink(ProgressSink* sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void ProgressWindow::publish() {
  for (auto* s : sinks_) s->progressChanged(state_);
}

bool ProgressWindow::run(const Job& job, Toolkit* toolkit) {
  if (hostAttached()) addSink(hostRuntime().progressSink());
  Toolkit& tk = toolkit ? *toolkit : hostRuntime().toolkit();
  bool finished = false;
  bool stopped = false;
  window_.reset();
  window_.setTicks(true);
  window_.onTick = [&](Window& w) {
    // A job without a step function counts as finished on the first tick.
    if (!job.step || !job.step()) {
      finished = true;
      w.close(1);
    }
  };
  window_.onCloseRequest = [&](Window&) {
    if (job.stop && job.stop()) {
      stopped = true;
      return true;
    }
    return false;
  };
  for (auto* s : sinks_) s->progressStarted(state_);
  tk.run(window_);
  // Both handlers refer to locals of this call and must not stay in window_ after it returns.
  window_.onTick = nullptr;
  window_.onCloseRequest = nullptr;
  // A window closed by other means leaves both flags false; the sinks are then told the job was
  // cut short.
  for (auto* s : sinks_) s->progressFinished(state_, stopped || !finished);
  return finished;
}

}  // namespace travex
