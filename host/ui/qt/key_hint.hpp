// Key hints of buttons ("Esc", "F10", "Ctrl+ ->") as Qt key sequences.
// Esc is not a shortcut of its own: the window handles it (it presses the
// Esc button or asks to close).
#pragma once

#include <QKeySequence>
#include <string_view>

namespace travex::host {

bool isEscapeHint(std::string_view hint);
// "Ctrl+ <-" -> Ctrl+Left, "Ctrl+ ->" -> Ctrl+Right, "F10" -> F10; empty
// when the hint names no key.
QKeySequence keySequenceOfHint(std::string_view hint);

}  // namespace travex::host
