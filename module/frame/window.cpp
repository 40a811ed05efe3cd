/*
 * Keeps a window as plain data and passes changes one way and user events the other. A setter
 * looks its control up by id, returns early when the new value equals the old, and otherwise
 * stores it before calling the observer, so the observer reads the new state. Page handling has no
 * state of its own: the current page is the value of the first page sheet in the control list. The
 * deliver functions call a handler only while the window is open, so once a handler calls close,
 * later events are dropped until reset.
 */
#include "module/frame/window.hpp"

#include <cassert>
#include <charconv>

namespace travex {

const char* controlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button:
      return "button";
    case ControlKind::CheckBox:
      return "check";
    case ControlKind::RadioGroup:
      return "radio";
    case ControlKind::Entry:
      return "entry";
    case ControlKind::Text:
      return "text";
    case ControlKind::List:
      return "list";
    case ControlKind::DropList:
      return "droplist";
    case ControlKind::ProgressBar:
      return "progress";
    case ControlKind::GroupBox:
      return "group";
    case ControlKind::Image:
      return "image";
    case ControlKind::PageSheet:
      return "sheet";
  }
  // Reached only by a value outside the enumeration, since the switch has no default.
  return "control";
}

Window::Window(std::string name, std::string title) : name_(std::move(name)), title_(std::move(title)) {}

void Window::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  notify(nullptr, WindowChange::Title);
}

Control& Window::add(Control control) {
  assert(!has(control.id) && "control ids are unique in a window");
  // An empty value gets the kind's starting state. A page sheet starts at "1", because at page 0
  // the controls on its pages would all count as hidden.
  if (control.value.empty()) {
    switch (control.kind) {
      case ControlKind::CheckBox:
      case ControlKind::RadioGroup:
      case ControlKind::List:
      case ControlKind::DropList:
      case ControlKind::ProgressBar:
        control.value = "0";
        break;
      case ControlKind::PageSheet:
        control.value = "1";
        break;
      default:
        break;
    }
  }
  controls_.push_back(std::move(control));
  // The pointer goes into the vector, so an observer must not keep it past the next add, which may
  // move the controls.
  notify(&controls_.back(), WindowChange::Added);
  return controls_.back();
}

bool Window::has(std::string_view id) const {
  for (const auto& c : controls_) {
    if (c.id == id) return true;
  }
  return false;
}

const Control& Window::control(std::string_view id) const {
  for (const auto& c : controls_) {
    if (c.id == id) return c;
  }
  assert(false && "no such control");
  static const Control kNone;
  return kNone;
}

Control& Window::mutableControl(std::string_view id) { return const_cast<Control&>(control(id)); }

void Window::setText(std::string_view id, std::string text) {
  Control& c = mutableControl(id);
  if (c.text == text) return;
  c.text = std::move(text);
  notify(&c, WindowChange::Text);
}

void Window::setValue(std::string_view id, std::string value) {
  Control& c = mutableControl(id);
  if (c.value == value) return;
  c.value = std::move(value);
  // A page turn is a value change of the sheet, so showPage ends up here too and is reported as
  // Page.
  notify(&c, c.kind == ControlKind::PageSheet ? WindowChange::Page : WindowChange::Value);
}

void Window::setVisible(std::string_view id, bool visible) {
  Control& c = mutableControl(id);
  if (c.visible == visible) return;
  c.visible = visible;
  notify(&c, WindowChange::Visible);
}

void Window::setEnabled(std::string_view id, bool enabled) {
  Control& c = mutableControl(id);
  if (c.enabled == enabled) return;
  c.enabled = enabled;
  notify(&c, WindowChange::Enabled);
}

void Window::setOptions(std::string_view id, std::vector<std::string> options) {
  Control& c = mutableControl(id);
  if (c.options == options) return;
  c.options = std::move(options);
  notify(&c, WindowChange::Options);
}

// Unlike the other setters this one notifies even when the focus is already there.
void Window::setFocus(std::string_view id) {
  const Control& c = control(id);
  focus_ = c.id;
  notify(&c, WindowChange::Focus);
}

// Reads the leading number: "3" gives 3, while empty, non-numeric or overflowing text gives 0.
int Window::choice(std::string_view id) const {
  const std::string& v = control(id).value;
  int n = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  (void)ptr;
  return ec == std::errc() ? n : 0;
}

const Control* Window::sheet() const {
  for (const auto& c : controls_) {
    if (c.kind == ControlKind::PageSheet) return &c;
  }
  return nullptr;
}

int Window::currentPage() const {
  const Control* s = sheet();
  return s ? choice(s->id) : 0;
}

int Window::pageCount() const {
  const Control* s = sheet();
  return s ? static_cast<int>(s->options.size()) : 0;
}

void Window::showPage(int page) {
  const Control* s = sheet();
  assert(s && "the window has no page sheet");
  if (s) setChoice(s->id, page);
}

bool Window::isShown(const Control& c) const {
  if (!c.visible) return false;
  // Without a sheet currentPage() is 0, so a control with a nonzero page is not shown.
  return c.page == 0 || c.page == currentPage();
}

// Only sets the flag and the result; the toolkit's loop has to look at closed(). A second call
// replaces the result.
void Window::close(int result) {
  closed_ = true;
  result_ = result;
}

void Window::reset() {
  closed_ = false;
  result_ = 0;
}

void Window::deliverAccepted(const std::string& id) {
  if (!closed_ && onAccepted) onAccepted(*this, id);
}

void Window::deliverSelected(const std::string& id) {
  if (!closed_ && onSelected) onSelected(*this, id);
}

void Window::deliverCloseRequest() {
  if (closed_) return;
  if (!onCloseRequest || onCloseRequest(*this)) {
    // The handler may have closed the window itself: after close(2) and a return of true, the
    // result stays 2.
    if (!closed_) close(0);
  }
}

void Window::deliverTick() {
  if (!closed_ && onTick) onTick(*this);
}

void Window::deliverOpened() {
  if (!closed_ && onOpened) onOpened(*this);
}

void Window::notify(const Control* control, WindowChange change) const {
  if (observer_) observer_->windowChanged(*this, control, change);
}

std::string stripMnemonic(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled ampersand is consumed as a pair, so "A&&B" gives "A&B"; a single one is dropped,
      // even at the end.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

std::vector<std::string> splitButtons(std::string_view buttons) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = buttons.find('|', start);
    // Empty pieces are kept, so button numbers match positions: "A||B" gives three entries and
    // empty input gives one empty entry.
    out.emplace_back(buttons.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace travex
