// The script of user actions that drives the ScriptedToolkit.
//
// One action per line; '#' starts a comment line; arguments are words or
// double-quoted texts (\" \\ \n \t escapes); ${NAME} is replaced by the
// environment variable NAME. Captions match without their '&', without
// regard to case and without the arrows of "< Wstecz" and "Dalej >". A control can also be named by its id:
// #ID.
//
//   press "Dalej"            press a button (by caption or #ID)
//   key F10                  press the button with that key hint; "Esc"
//                            without such a button asks to close the window
//   check "Artykuły"         tick a check box; uncheck "..." clears it
//   choose "Import"          choose a radio option, drop-list item or list
//                            row (by its text; a list row by its whole text
//                            or any one of its columns)
//   choose "Rodzaj" "Import" the same within one group (caption or #ID)
//   activate "Row"           double-click a list row
//   type "Plik" "a.txt"      type into an entry (by its label or #ID)
//   answer "Tak"             answer the next message box with that button
//   file "/tmp/a.txt"        answer the next file dialog with that path
//   folder "/tmp"            answer the next folder dialog
//   cancel                   cancel the next file or folder dialog, or close
//                            the next message box without a choice
//   close                    ask to close the current window
//   close after 3 ticks      ask to close the current window after three
//                            ticks of its event loop (a running job)
//   wait 5                   let five ticks pass
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::host {

enum class ScriptVerb {
  Press,
  Key,
  Check,
  Uncheck,
  Choose,
  Activate,
  Type,
  Answer,
  File,
  Folder,
  Cancel,
  Close,
  CloseAfter,
  Wait,
};

struct ScriptAction {
  ScriptVerb verb = ScriptVerb::Press;
  std::vector<std::string> args{};
  int count = 0;  // ticks of CloseAfter and Wait
  int line = 0;   // 1-based line of the script
  std::string source{};
};

// Parses a whole script; an error names the line and what was expected.
Result<std::vector<ScriptAction>> parseScript(std::string_view text);

// True for the actions that answer a dialog rather than act on a window.
bool isDialogAnswer(ScriptVerb verb);

}  // namespace travex::host
