/*
 * Turns the host's '|' list into name filters for a Qt file dialog, bringing the given patterns
 * and those already in a description into one form so that the two can be compared.
 */
#include "host/ui/qt/file_filter.hpp"

#include <QRegularExpression>

#include "host/ui/qt/qt_text.hpp"
#include "module/frame/window.hpp"

namespace travex::host {
namespace {

// "*.txt;*.csv" or "*.txt *.csv" -> "*.txt *.csv"; "*.*" -> "*".
QString qtPatterns(const QString& patterns) {
  static const QRegularExpression kSeparators("[;\\s]+");
  QStringList out;
  for (QString p : patterns.split(kSeparators, Qt::SkipEmptyParts)) {
    if (p == "*.*") p = "*";
    // A repeated pattern is kept once, at its first place.
    if (!out.contains(p)) out << p;
  }
  return out.isEmpty() ? QString("*") : out.join(' ');
}

}  // namespace

QStringList qtFileFilters(std::string_view hostFilter) {
  QStringList filters;
  if (hostFilter.empty()) return filters;
  std::vector<std::string> parts = splitButtons(hostFilter);  // the same '|' list
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    QString description = toQt(parts[i]).trimmed();
    QString patterns = qtPatterns(i + 1 < parts.size() ? toQt(parts[i + 1]) : QString());
    qsizetype open = description.lastIndexOf('(');
    // "Text (*.txt)" with the pattern "*.txt" is cut to "Text" here and gets " (*.txt)" back
    // below, so the patterns do not stand twice.
    if (description.endsWith(')') && open >= 0 &&
        qtPatterns(description.mid(open + 1, description.size() - open - 2)) == patterns) {
      description = description.left(open).trimmed();
    }
    filters << (description.isEmpty() ? patterns : description + " (" + patterns + ")");
  }
  return filters;
}

}  // namespace travex::host
