/*
 * Plays a script of user actions against window models without a display, and logs what a user
 * would see and do. run() takes over a window as its observer and loops: it applies the next
 * script action, lets a running job tick, or fails when neither is possible. Handlers called from
 * that loop may open further windows or dialogs, which read on from the same script position
 * next_, while stack_ holds the open windows and sets the log's indentation. The first failure is
 * final: it closes the windows on the stack, and later dialogs return their cancelled result
 * without touching the script.
 */
#include "host/ui/scripted_toolkit.hpp"

#include <algorithm>

#include "host/ui/desktop_actions.hpp"
#include "module/frame/text.hpp"

namespace travex::host {
namespace {

std::string quote(std::string_view s) { return text::jsonQuoted(s); }

std::string quoteList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + quote(items[i]);
  return out + "]";
}

// Without '&', blanks and the arrows of "< Wstecz" and "Dalej >".
std::string plainCaption(std::string_view caption) {
  std::string s = text::trim(stripMnemonic(caption));
  while (!s.empty() && s.back() == '>') s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && s[start] == '<') ++start;
  return text::trim(std::string_view(s).substr(start));
}

bool captionMatches(std::string_view caption, std::string_view wanted) {
  std::string a = plainCaption(caption);
  std::string b = plainCaption(wanted);
  // A caption of arrows alone (">", ">>>") is matched as written.
  if (a.empty() || b.empty()) return text::trim(stripMnemonic(caption)) == text::trim(stripMnemonic(wanted));
  return text::equalsIgnoreCase(a, b);
}

// "#ID" names a control by id; anything else by its caption or label.
bool controlMatches(const Control& c, std::string_view wanted) {
  if (!wanted.empty() && wanted[0] == '#') return text::equalsIgnoreCase(c.id, wanted.substr(1));
  return captionMatches(c.text, wanted);
}

// 1-based option whose text (or, for list rows, one of its columns) matches.
int findOption(const Control& c, std::string_view wanted) {
  for (std::size_t i = 0; i < c.options.size(); ++i) {
    const std::string& o = c.options[i];
    if (captionMatches(o, wanted)) return static_cast<int>(i) + 1;
    if (c.kind == ControlKind::List) {
      std::size_t start = 0;
      // Walks the tab-separated columns. In "a1\tImport\tnew" the tabs are at 2 and 9, so the
      // cells start at 0, 3 and 10; the last one has no tab after it, is taken to the end of the
      // row and ends the loop once compared.
      while (true) {
        std::size_t tab = o.find('\t', start);
        std::string cell = o.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (captionMatches(cell, wanted)) return static_cast<int>(i) + 1;
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
    }
  }
  return 0;
}

bool isChoice(ControlKind k) {
  return k == ControlKind::RadioGroup || k == ControlKind::DropList || k == ControlKind::List;
}

const char* verbWord(ScriptVerb v) {
  switch (v) {
    case ScriptVerb::Press:
      return "press";
    case ScriptVerb::Key:
      return "key";
    case ScriptVerb::Check:
      return "check";
    case ScriptVerb::Uncheck:
      return "uncheck";
    case ScriptVerb::Choose:
      return "choose";
    case ScriptVerb::Activate:
      return "activate";
    case ScriptVerb::Type:
      return "type";
    case ScriptVerb::Answer:
      return "answer";
    case ScriptVerb::File:
      return "file";
    case ScriptVerb::Folder:
      return "folder";
    case ScriptVerb::Cancel:
      return "cancel";
    case ScriptVerb::Close:
      return "close";
    case ScriptVerb::CloseAfter:
      return "close after";
    case ScriptVerb::Wait:
      return "wait";
  }
  return "?";
}

}  // namespace

ScriptedToolkit::ScriptedToolkit(std::vector<ScriptAction> script) : script_(std::move(script)) {}

// A script that doesn't parse still yields a toolkit, but one that has already failed: run()
// closes its window at once and dialogs give their cancelled result.
ScriptedToolkit ScriptedToolkit::fromText(std::string_view scriptText) {
  auto parsed = parseScript(scriptText);
  if (!parsed) {
    ScriptedToolkit t;
    t.fail("script: " + parsed.status().message());
    return t;
  }
  return ScriptedToolkit(std::move(*parsed));
}

void ScriptedToolkit::add(std::vector<ScriptAction> actions) {
  for (auto& a : actions) script_.push_back(std::move(a));
}

std::string ScriptedToolkit::transcriptText() const {
  std::string out;
  for (const auto& l : transcript_) {
    out += l;
    out += '\n';
  }
  return out;
}

// Indents by two blanks for each window on the stack, so two nested windows give four. The stream
// is flushed after each line and is therefore current even if the program stops abruptly; stream
// and kept transcript are independent of each other.
void ScriptedToolkit::log(const std::string& line) {
  std::string l(2 * stack_.size(), ' ');
  l += line;
  if (stream_) *stream_ << l << '\n' << std::flush;
  if (keepTranscript_) transcript_.push_back(std::move(l));
}

void ScriptedToolkit::note(const std::string& line) { log(line); }

// Keeps only the first reason, since later failures tend to follow from it. Closing the whole
// stack, not just the top window, lets each nested run() leave its loop in turn.
void ScriptedToolkit::fail(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  failure_ = reason;
  log("FAILED: " + reason);
  for (Window* w : stack_) w->close(0);
}

std::string ScriptedToolkit::describe(const Control& c) const {
  std::string out = std::string(controlKindName(c.kind)) + " " + c.id;
  if (!c.text.empty()) out += " " + quote(c.text);
  if (!c.hint.empty()) out += " [" + c.hint + "]";
  switch (c.kind) {
    case ControlKind::CheckBox:
    case ControlKind::ProgressBar:
    case ControlKind::PageSheet:
      out += " = " + c.value;
      break;
    case ControlKind::Entry:
      out += " = " + quote(c.value);
      break;
    case ControlKind::RadioGroup:
    case ControlKind::DropList:
    case ControlKind::List:
      out += " = " + c.value;
      if (!c.columns.empty()) out += " columns " + quoteList(c.columns);
      out += " options " + quoteList(c.options);
      break;
    default:
      break;
  }
  if (!c.enabled) out += " disabled";
  return out;
}

// With onlyPage 0 it logs the shown controls of the whole window; with a page number only that
// page's own, leaving out the controls outside the sheet, which a page change doesn't affect.
void ScriptedToolkit::dump(const Window& window, int onlyPage) {
  for (const auto& c : window.controls()) {
    if (!window.isShown(c)) continue;
    if (onlyPage > 0 && c.page != onlyPage) continue;
    log(describe(c));
  }
}

// Logs changes made by handlers and by the script alike. Changes of the window as a whole come
// first because c may be null for them; from the null check on, a control is needed.
void ScriptedToolkit::windowChanged(const Window& window, const Control* c, WindowChange change) {
  // Changes of a window that isn't being run are not part of what the user sees.
  if (std::find(stack_.begin(), stack_.end(), &window) == stack_.end()) return;
  std::string kind = c ? std::string(controlKindName(c->kind)) + " " + c->id : std::string();
  switch (change) {
    case WindowChange::Title:
      log("title " + quote(window.title()));
      return;
    case WindowChange::Page: {
      int page = window.currentPage();
      std::string title;
      for (const auto& ctl : window.controls()) {
        if (ctl.kind == ControlKind::PageSheet && page >= 1 && page <= static_cast<int>(ctl.options.size())) {
          // Pages count from 1 and the sheet's options from 0, so page 2 takes its title from
          // options[1]. The range test above leaves the title empty for a page number outside the
          // sheet.
          title = ctl.options[static_cast<std::size_t>(page - 1)];
        }
      }
      log("page " + std::to_string(page) + (title.empty() ? "" : " " + quote(title)));
      dump(window, page);
      return;
    }
    default:
      break;
  }
  if (!c) return;
  // A visibility change is filtered by page alone, ahead of the isShown test below, so that hiding
  // a control can still be logged. Page 0 passes whichever page is current.
  bool onPage = c->page == 0 || c->page == window.currentPage();
  switch (change) {
    case WindowChange::Visible:
      if (onPage) log(c->visible ? "show " + describe(*c) : "hide " + kind);
      return;
    case WindowChange::Added:
      if (window.isShown(*c)) log("add " + describe(*c));
      return;
    default:
      break;
  }
  if (!window.isShown(*c)) return;
  switch (change) {
    case WindowChange::Text:
      log(kind + ": text " + quote(c->text));
      break;
    case WindowChange::Value:
      log(kind + ": value " + (c->kind == ControlKind::Entry ? quote(c->value) : c->value));
      break;
    case WindowChange::Enabled:
      log((c->enabled ? "enable " : "disable ") + kind);
      break;
    case WindowChange::Options:
      log(kind + ": options " + quoteList(c->options));
      break;
    case WindowChange::Focus:
      log("focus " + kind);
      break;
    default:
      break;
  }
}

// Returns true when the action is dealt with, which includes failing on a disabled control, and
// false when this window has no match. On false nothing has been delivered and whyNot holds the
// message, so run() may put the action back and try again. The argument counts are taken as given
// by the verb.
bool ScriptedToolkit::apply(Window& window, const ScriptAction& a, std::string& whyNot) {
  auto where = [&] { return "line " + std::to_string(a.line) + ": "; };
  // Finds disabled controls too, so that a script acting on one fails with that reason instead of
  // a misleading "no button".
  auto findShown = [&](auto pred) -> const Control* {
    for (const auto& c : window.controls()) {
      if (window.isShown(c) && pred(c)) return &c;
    }
    return nullptr;
  };
  // Returns true although it fails: the action must not be retried, and fail() has already closed
  // the window.
  auto refuse = [&](const Control& c) {
    fail(where() + controlKindName(c.kind) + " " + quote(stripMnemonic(c.text)) + " of window " +
         quote(window.title()) + " is disabled");
    return true;
  };
  switch (a.verb) {
    case ScriptVerb::Press:
    case ScriptVerb::Key: {
      bool byKey = a.verb == ScriptVerb::Key;
      const Control* c = findShown([&](const Control& ctl) {
        if (ctl.kind != ControlKind::Button) return false;
        return byKey ? text::equalsIgnoreCase(ctl.hint, a.args[0]) : controlMatches(ctl, a.args[0]);
      });
      if (!c) {
        // Reached only when no shown button has the hint "Esc"; such a button takes precedence,
        // and a disabled one makes the script fail.
        if (byKey && text::equalsIgnoreCase(a.args[0], "Esc")) {
          log("> " + a.source);
          window.deliverCloseRequest();
          return true;
        }
        whyNot = where() + "no button " + quote(a.args[0]) + " in window " + quote(window.title());
        return false;
      }
      if (!c->enabled) return refuse(*c);
      log("> " + a.source);
      // Copied because c points into the window's own controls, which a handler may change during
      // the delivery.
      std::string id = c->id;
      window.deliverAccepted(id);
      return true;
    }
    case ScriptVerb::Check:
    case ScriptVerb::Uncheck: {
      const Control* c = findShown([&](const Control& ctl) {
        return ctl.kind == ControlKind::CheckBox && controlMatches(ctl, a.args[0]);
      });
      if (!c) {
        whyNot = where() + "no check box " + quote(a.args[0]) + " in window " + quote(window.title());
        return false;
      }
      if (!c->enabled) return refuse(*c);
      log("> " + a.source);
      bool on = a.verb == ScriptVerb::Check;
      // A box already in the wanted state uses up the action but causes no event, as there is no
      // click to report.
      if (window.checked(c->id) == on) return true;
      std::string id = c->id;
      window.setChecked(id, on);
      window.deliverAccepted(id);
      return true;
    }
    case ScriptVerb::Choose:
    case ScriptVerb::Activate: {
      // The option is the last argument in both forms: choose "Import" has it at index 0, choose
      // "Rodzaj" "Import" at index 1 with the group before it.
      const std::string& option = a.args.back();
      const Control* c = findShown([&](const Control& ctl) {
        if (!isChoice(ctl.kind)) return false;
        if (a.verb == ScriptVerb::Activate && ctl.kind != ControlKind::List) return false;
        if (a.args.size() == 2 && !controlMatches(ctl, a.args[0])) return false;
        // The option is part of the search, so a group without it is passed over and the first
        // shown one that has it is taken.
        return findOption(ctl, option) > 0;
      });
      if (!c) {
        whyNot = where() + "no choice " + quote(option) + " in window " + quote(window.title());
        return false;
      }
      if (!c->enabled) return refuse(*c);
      log("> " + a.source);
      std::string id = c->id;
      ControlKind kind = c->kind;
      window.setChoice(id, findOption(*c, option));
      // A list row is first only selected; accepting it takes the double-click of activate, which
      // thus delivers both events in order. Radio groups and drop lists are accepted on the choice
      // itself.
      if (kind == ControlKind::List) {
        window.deliverSelected(id);
        if (a.verb == ScriptVerb::Activate) window.deliverAccepted(id);
      } else {
        window.deliverAccepted(id);
      }
      return true;
    }
    case ScriptVerb::Type: {
      const Control* c = findShown([&](const Control& ctl) {
        return ctl.kind == ControlKind::Entry && controlMatches(ctl, a.args[0]);
      });
      if (!c) {
        whyNot = where() + "no entry " + quote(a.args[0]) + " in window " + quote(window.title());
        return false;
      }
      if (!c->enabled) return refuse(*c);
      log("> " + a.source);
      std::string id = c->id;
      // The value goes into the model before the event, so the handler reads the new text. Unlike
      // a check box, an entry is delivered even when its text stays the same.
      window.setValue(id, a.args[1]);
      window.deliverAccepted(id);
      return true;
    }
    default:
      break;
  }
  whyNot = where() + "'" + verbWord(a.verb) + "' does not act on a window";
  return false;
}

// Returns the window's result once it has closed. Calls nest: a handler that opens a window runs a
// second loop inside this one, and the outer one goes on after it returns.
int ScriptedToolkit::run(Window& window) {
  window.reset();
  log("window " + quote(window.title()) + " (" + window.name() + ")");
  // Pushed after the "window" line and popped before the "closed" line, so both stand at the outer
  // level with the window's own lines indented between them. It must also precede setObserver, as
  // windowChanged ignores windows not on the stack.
  stack_.push_back(&window);
  WindowObserver* previous = window.observer();
  window.setObserver(this);
  dump(window, 0);
  if (failed_) window.close(0);
  window.deliverOpened();

  long long idleTicks = 0;
  bool closeArmed = false;
  int closeIn = 0;
  auto tick = [&] {
    std::size_t before = next_;
    window.deliverTick();
    // Counts ticks in a row during which the script didn't advance; a dialog answered within the
    // tick resets it. The ticks of a wait count as well, so a wait longer than tickLimit_ can fail
    // here.
    idleTicks = next_ == before ? idleTicks + 1 : 0;
    if (closeArmed) --closeIn;
    if (idleTicks > tickLimit_) {
      fail("window " + quote(window.title()) + " still open after " + std::to_string(tickLimit_) + " ticks");
    }
  };

  while (!window.closed()) {
    if (failed_) {
      window.close(0);
      break;
    }
    // For "close after 3 ticks" closeIn goes 3, 2, 1, 0 and the request follows on the next pass.
    // It can drop below 0 when a wait runs past the mark, hence the <=. Other actions go on being
    // played meanwhile.
    if (closeArmed && closeIn <= 0) {
      closeArmed = false;
      log("close request");
      window.deliverCloseRequest();
      continue;
    }
    const ScriptAction* a = peek();
    if (a && !isDialogAnswer(a->verb)) {
      if (a->verb == ScriptVerb::CloseAfter) {
        log("> " + a->source);
        consume();
        closeArmed = true;
        closeIn = a->count;
        continue;
      }
      if (a->verb == ScriptVerb::Wait) {
        log("> " + a->source);
        consume();
        for (int i = 0; i < a->count && !window.closed() && !failed_; ++i) tick();
        continue;
      }
      // A plain close waits for a running job: while the window ticks, it stays next in the script
      // and is delivered once the ticking stops.
      if (a->verb == ScriptVerb::Close && !window.ticks()) {
        log("> " + a->source);
        consume();
        window.deliverCloseRequest();
        continue;
      }
      std::string whyNot;
      if (a->verb != ScriptVerb::Close) {
        // Consumed before it is applied, because a handler may open a dialog or window that must
        // find the following action next. Stepping back afterwards is correct only because apply()
        // returns false before any delivery.
        ScriptAction action = *a;
        consume();
        if (apply(window, action, whyNot)) continue;
        --next_;  // not for this window: keep it for the next one
      }
      // The control may appear as the job goes on, so the same action is tried again after each
      // tick until it fits or the tick limit is reached.
      if (window.ticks()) {
        tick();
        continue;
      }
      fail(whyNot);
      break;
    }
    // The next action answers a dialog, or the script is at its end. A running job may still open
    // that dialog or close the window by itself; an idle window can do neither, and the script
    // fails.
    if (window.ticks()) {
      tick();
      continue;
    }
    if (!a) {
      fail("the script ended while window " + quote(window.title()) + " waits for the user");
    } else {
      fail("line " + std::to_string(a->line) + ": '" + a->source + "' but no dialog is open; window " +
           quote(window.title()) + " waits for the user");
    }
    break;
  }

  window.setObserver(previous);
  stack_.pop_back();
  log("closed " + quote(window.title()) + " result " + std::to_string(window.result()));
  return window.result();
}

// Returns the 1-based number of the button, 0 for a box closed without a choice or a failed
// script. With the buttons "Tak" and "Nie", answer "Nie" gives 2.
int ScriptedToolkit::messageBox(const MessageSpec& spec) {
  std::vector<std::string> buttons = splitButtons(spec.buttons);
  log("message " + quote(spec.caption) + ": " + quote(spec.text) + " " + quoteList(buttons));
  // The message is logged even after a failure, but no action is used up for it.
  if (failed_) return 0;
  const ScriptAction* a = peek();
  if (a && a->verb == ScriptVerb::Answer) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (captionMatches(buttons[i], a->args[0])) {
        consume();
        log("  -> " + quote(stripMnemonic(buttons[i])));
        return static_cast<int>(i) + 1;
      }
    }
    // An answer that fits no button fails at once and isn't kept for a later message, so an
    // unexpected box can't pass unnoticed.
    fail("line " + std::to_string(a->line) + ": no button " + quote(a->args[0]) + " in message " +
         quote(spec.caption) + ": " + spec.text);
    return 0;
  }
  if (a && a->verb == ScriptVerb::Cancel) {
    consume();
    log("  -> closed");
    return 0;
  }
  fail("unscripted message " + quote(spec.caption) + ": " + spec.text);
  return 0;
}

// Returns the scripted path as written, without looking whether it exists. Any next action other
// than file or cancel makes the script fail, and the caller sees that as a cancelled dialog.
std::optional<std::string> ScriptedToolkit::fileDialog(const FileDialogSpec& spec) {
  log(std::string("file dialog ") + (spec.save ? "save " : "open ") + quote(spec.title) + " filter " +
      quote(spec.filter) + " name " + quote(spec.defaultName));
  if (failed_) return std::nullopt;
  const ScriptAction* a = peek();
  if (a && a->verb == ScriptVerb::File) {
    consume();
    log("  -> " + quote(a->args[0]));
    return a->args[0];
  }
  if (a && a->verb == ScriptVerb::Cancel) {
    consume();
    log("  -> cancelled");
    return std::nullopt;
  }
  fail("unscripted file dialog " + quote(spec.title));
  return std::nullopt;
}

// Works like fileDialog but takes only the folder verb, so a file action meant for another dialog
// isn't used up here.
std::optional<std::string> ScriptedToolkit::folderDialog(const FolderDialogSpec& spec) {
  log("folder dialog " + quote(spec.title) + " folder " + quote(spec.folder));
  if (failed_) return std::nullopt;
  const ScriptAction* a = peek();
  if (a && a->verb == ScriptVerb::Folder) {
    consume();
    log("  -> " + quote(a->args[0]));
    return a->args[0];
  }
  if (a && a->verb == ScriptVerb::Cancel) {
    consume();
    log("  -> cancelled");
    return std::nullopt;
  }
  fail("unscripted folder dialog " + quote(spec.title));
  return std::nullopt;
}

// The target is recorded in opened_ in either case; it reaches the desktop only when
// desktopActions_ is set.
void ScriptedToolkit::openDocument(std::string_view target) {
  log("open " + quote(target));
  opened_.emplace_back(target);
  if (desktopActions_) openWithDesktop(target);
}

// Without desktopActions_ nothing is started and the caller is told it succeeded. The log quotes
// each argument, while the entry in opened_ joins them with plain blanks, so there an argument
// containing a blank looks like two.
bool ScriptedToolkit::startProgram(std::string_view program, const std::vector<std::string>& args) {
  std::string line = "start " + quote(program);
  std::string entry(program);
  for (const auto& a : args) {
    line += " " + quote(a);
    entry += " " + a;
  }
  log(line);
  opened_.push_back(entry);
  return desktopActions_ ? spawnProgram(program, args) : true;
}

}  // namespace travex::host
