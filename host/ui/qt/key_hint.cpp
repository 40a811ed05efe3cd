#include "host/ui/qt/key_hint.hpp"

#include <QString>

#include "host/ui/qt/qt_text.hpp"
#include "module/frame/text.hpp"

namespace travex::host {

bool isEscapeHint(std::string_view hint) { return text::equalsIgnoreCase(hint, "Esc"); }

QKeySequence keySequenceOfHint(std::string_view hint) {
  QString keys = toQt(hint).remove(' ');
  keys.replace("<-", "Left").replace("->", "Right");
  if (keys.isEmpty()) return {};
  QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
  // A text that is no key gives an unknown key code.
  if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) return {};
  return sequence;
}

}  // namespace travex::host
