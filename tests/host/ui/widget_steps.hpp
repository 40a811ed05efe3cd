// What a Qt test does to a module window's widgets, found by their ids:
// the widget itself (a failure when it is missing), a click, typing text
// key by key and Enter.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "host/ui/qt/window_view.hpp"

namespace travex::test {

template <typename W>
W* widget(host::WindowView& v, const char* name) {
  W* w = v.findChild<W*>(name);
  if (!w) ADD_FAILURE() << "no widget " << name;
  return w;
}

inline void click(host::WindowView& v, const char* name) {
  if (auto* b = widget<QAbstractButton>(v, name)) b->click();
}

inline void type(host::WindowView& v, const char* name, const std::string& text) {
  auto* edit = widget<QLineEdit>(v, name);
  if (!edit) return;
  edit->setFocus();
  edit->selectAll();
  for (QChar ch : QString::fromStdString(text)) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
}

}  // namespace travex::test
