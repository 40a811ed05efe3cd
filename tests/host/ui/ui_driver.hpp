// Drives real Qt windows from a test: a list of steps, each waiting for a
// modal widget of its kind on top (a window of the module, a message box,
// a file dialog) and then acting on it like a user. Steps run from the
// event loops the toolkit itself runs, so the code under test keeps its
// own control flow.
//
// A step that never becomes ready is a failure; the driver then unwinds
// every open window and dialog so that the test ends instead of hanging.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "host/ui/qt/window_view.hpp"

namespace travex::test {

// The test binary's application (offscreen unless a platform is set).
QApplication& qtApp();

// The modal window of the module on top; null when the top is not one.
host::WindowView* topView();

class UiDriver {
 public:
  UiDriver();
  ~UiDriver();

  // Waits for a modal widget of type W on top (and when(w), if given), then
  // runs act on it. Acts run one by one from the event loop; an act may
  // open further windows (their steps follow).
  template <typename W>
  UiDriver& on(std::string what, std::function<void(W&)> act, std::function<bool(W&)> when = {}) {
    steps_.push_back(Step{std::move(what), [act, when](QWidget* top) -> std::function<void()> {
                            auto* w = dynamic_cast<W*>(top);
                            if (!w || (when && !when(*w))) return {};
                            return [w, act] { act(*w); };
                          }});
    return *this;
  }
  // A step on the module's window with that name.
  UiDriver& onWindow(std::string name, std::function<void(host::WindowView&)> act);

  bool finished() const { return next_ == steps_.size(); }
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  struct Step {
    std::string what;
    std::function<std::function<void()>(QWidget* top)> match;
  };
  void poll();
  void unwind();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int idlePolls_ = 0;
  bool acting_ = false;
  std::vector<std::string> failures_;
  QTimer timer_;
};

// Saves a picture of the widget under <build>/screenshots/<name>.png; the path.
std::string screenshot(QWidget& widget, const std::string& name);

}  // namespace travex::test
