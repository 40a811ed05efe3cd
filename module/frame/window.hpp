// The window model. A window is plain data: its controls (id, kind, text,
// visible, enabled, value), its pages and the handlers of its events. A
// Toolkit (toolkit.hpp) shows a model and delivers the user's events to the
// handlers; nothing here knows any windowing library, so every window of the
// module runs headless under the scripted toolkit and on screen under a
// desktop one.
//
// Controls are changed only through the Window's setters, so the toolkit
// showing the window sees every change (the observer) and can redraw or
// record it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace travex {

enum class ControlKind {
  Button,       // text: caption ("&Dalej"); pressing it is an accepted event
  CheckBox,     // text: caption; value "1" checked, "0" not
  RadioGroup,   // text: group caption; options: the choices; value: 1-based choice, "0" none
  Entry,        // text: its label (how a script finds it); value: the typed text
  Text,         // text: what it shows
  List,         // columns: headers; options: rows, columns separated by '\t'; value: 1-based row, "0" none
  DropList,     // options: the items; value: 1-based item, "0" none
  ProgressBar,  // value: 0..100
  GroupBox,     // text: caption
  Image,        // text: the image's name
  PageSheet,    // options: page titles (tabs hidden); value: 1-based current page
};

const char* controlKindName(ControlKind kind);

// Written with designated initializers:
//   Control{.id = "DALEJ", .kind = ControlKind::Button, .text = "&Dalej >"}
struct Control {
  std::string id{};
  ControlKind kind = ControlKind::Text;
  std::string text{};
  std::string value{};
  bool visible = true;
  bool enabled = true;
  // Key that presses a button ("F10", "Esc"); shown as a hint.
  std::string hint{};
  // Page of the window's page sheet this control sits on; 0 outside it.
  int page = 0;
  std::vector<std::string> options{};
  std::vector<std::string> columns{};
};

// Where a window stands on the screen; kept in the settings store under
// the window's name. Toolkits without a screen leave it as it is.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool valid = false;
};

// What changed, for observers.
enum class WindowChange { Title, Page, Text, Value, Visible, Enabled, Options, Added, Focus };

class Window;

class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  // control is null for window-level changes (Title, Page).
  virtual void windowChanged(const Window& window, const Control* control, WindowChange change) = 0;
};

class Window {
 public:
  // name: the window's own name, used as the settings-store section of its
  // position and as the error reporter's procedure name ("Import_Eksport").
  Window(std::string name, std::string title);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title);

  const WindowGeometry& geometry() const { return geometry_; }
  void setGeometry(const WindowGeometry& geometry) { geometry_ = geometry; }

  // Adds a control; its id must be new in the window. The reference is
  // valid until the next add.
  Control& add(Control control);
  bool has(std::string_view id) const;
  // The control with that id; it must exist.
  const Control& control(std::string_view id) const;
  const std::vector<Control>& controls() const { return controls_; }

  void setText(std::string_view id, std::string text);
  void setValue(std::string_view id, std::string value);
  void setVisible(std::string_view id, bool visible);
  void setEnabled(std::string_view id, bool enabled);
  void setOptions(std::string_view id, std::vector<std::string> options);
  // Puts the keyboard focus on the control (it must exist); toolkits
  // without a keyboard only record it. focus(): the control last given
  // the focus, empty when none was.
  void setFocus(std::string_view id);
  const std::string& focus() const { return focus_; }

  const std::string& text(std::string_view id) const { return control(id).text; }
  const std::string& value(std::string_view id) const { return control(id).value; }
  bool checked(std::string_view id) const { return control(id).value == "1"; }
  void setChecked(std::string_view id, bool on) { setValue(id, on ? "1" : "0"); }
  // 1-based choice of a radio group, list, drop list or page sheet; 0 none.
  int choice(std::string_view id) const;
  void setChoice(std::string_view id, int choice) { setValue(id, std::to_string(choice)); }

  // Pages of the window's page sheet (at most one sheet per window).
  // currentPage() is 1-based; 0 when the window has no sheet.
  int currentPage() const;
  int pageCount() const;
  void showPage(int page);
  // Shown to the user: visible, and on the current page or outside the sheet.
  bool isShown(const Control& control) const;

  // Timer: a window with ticks enabled gets a tick event from its event loop
  // whenever the user does nothing (progress windows run their job on it).
  void setTicks(bool enabled) { ticks_ = enabled; }
  bool ticks() const { return ticks_; }

  // Handlers. accepted: a button pressed, a check box or radio choice
  // changed by the user, an entry's text accepted, a list row
  // double-clicked, a drop-list item chosen. selected: a new row selected
  // in a list. closeRequest: the user asks to close (close box, Esc without
  // an Esc button); return true to let the window close, unset closes.
  // tick: see setTicks. opened: after the toolkit showed the window, before
  // the first event.
  std::function<void(Window&, const std::string& id)> onAccepted;
  std::function<void(Window&, const std::string& id)> onSelected;
  std::function<bool(Window&)> onCloseRequest;
  std::function<void(Window&)> onTick;
  std::function<void(Window&)> onOpened;

  // Ends the event loop; run() returns result.
  void close(int result = 0);
  bool closed() const { return closed_; }
  int result() const { return result_; }
  // Reopens a closed model (a window shown again).
  void reset();

  // Event delivery, called by toolkits. A toolkit applies the user's own
  // change first (typed text, check state, choice: through the setters),
  // then delivers the event. Nothing is delivered to a closed window.
  void deliverAccepted(const std::string& id);
  void deliverSelected(const std::string& id);
  void deliverCloseRequest();
  void deliverTick();
  void deliverOpened();

  void setObserver(WindowObserver* observer) { observer_ = observer; }
  WindowObserver* observer() const { return observer_; }

 private:
  Control& mutableControl(std::string_view id);
  const Control* sheet() const;
  void notify(const Control* control, WindowChange change) const;

  std::string name_;
  std::string title_;
  std::vector<Control> controls_;
  std::string focus_;
  WindowGeometry geometry_;
  bool ticks_ = false;
  bool closed_ = false;
  int result_ = 0;
  WindowObserver* observer_ = nullptr;
};

// Captions as the toolkit shows them: "&Tak" is shown "Tak" with T as its
// key; "&&" stands for a literal ampersand.
std::string stripMnemonic(std::string_view caption);
// Splits "&Tak|&Nie" into its buttons.
std::vector<std::string> splitButtons(std::string_view buttons);

}  // namespace travex
