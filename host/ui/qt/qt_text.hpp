// Text at the Qt edge: the module's texts are UTF-8 std::string, Qt's are
// QString. Every text crosses here, so Polish letters survive both ways.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace travex::host {

inline QString toQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string fromQt(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace travex::host
