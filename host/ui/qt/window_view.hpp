// WindowView: the Qt rendering of one window model (module/frame/window.hpp).
//
// Layout, the same for every model: the controls outside the page sheet in
// model order, the page sheet as a QStackedWidget (its tabs are never shown)
// with each page's controls in model order, and the buttons outside the
// sheet in one row at the bottom, key hints as tooltips. A group
// box holds the controls that follow it on its page up to the next group
// box. On a page, a button stands beside the entry or check box before it,
// and a text right after such a button stands beside it.
//
// Widgets are named after their controls (QObject::objectName = control id;
// the options of a radio group "ID:1", "ID:2", ...), the view after its
// window, so a test or a host can find them.
//
// The view observes the model while it runs: every change made through the
// Window's setters shows at once. The user's own changes go into the model
// through the setters first, then the event is delivered, as the model
// expects. While an event is delivered the window does not tick, so a
// question asked by a handler is never overtaken by a job step.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/window.hpp"

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace travex::host {

class WindowView : public QDialog, private WindowObserver {
 public:
  WindowView(Window& window, QWidget* parent);
  ~WindowView() override;

  // Shows the window and runs its event loop until the model closes;
  // returns Window::result(). The model's geometry is applied before and
  // stored after.
  int runLoop();
  // Ends the run at once, as if the model had closed with result 0 (a host
  // that must unwind).
  void abortRun();

  Window& model() { return window_; }
  // The widget of a control (named after it); null when there is none.
  QWidget* widgetFor(std::string_view id) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keeps the window's keys ("Ctrl+ ->") from entries and lists, which
  // would take them for moving the cursor.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  struct ControlView {
    std::string id;
    QWidget* holder = nullptr;  // outermost widget: visibility and enabling
    QWidget* main = nullptr;    // the control's own widget
    QLabel* label = nullptr;    // an entry's label
    QButtonGroup* group = nullptr;
    std::string lastAccepted{};  // an entry's text at its last delivery
  };

  void windowChanged(const Window& window, const Control* control, WindowChange change) override;
  void build();
  QWidget* buildControl(const Control& c, ControlView& view);
  void fillOptions(const Control& c, ControlView& view);
  void showValue(const Control& c, ControlView& view);
  void showText(const Control& c, ControlView& view);
  void installShortcuts();
  void fitPages();
  ControlView* viewOf(std::string_view id);
  // Runs one delivery to the model, then follows what it did to the window
  // (closed, ticks switched on or off).
  template <typename F>
  void deliver(F&& delivery);
  void afterDelivery();
  // The shown, enabled button with this key hint; null when none.
  const Control* buttonWithHint(std::string_view hint) const;

  Window& window_;
  WindowObserver* previousObserver_;
  QWidget* body_ = nullptr;
  QStackedWidget* sheet_ = nullptr;
  std::vector<ControlView> views_;
  QEventLoop loop_;
  QTimer ticker_;
  bool running_ = false;
  bool delivering_ = false;
  int applying_ = 0;  // > 0 while the model's own change is shown
};

}  // namespace travex::host
