/*
 * Shows window models, message boxes and file dialogs as modal Qt dialogs, and records what is
 * opened or started. A window model gets a WindowView that lives for one run; the other dialogs
 * are built on the stack from their spec and are gone when the call returns. Each takes its parent
 * from dialogParent(), so a dialog asked for by a running window's handler stands over that
 * window.
 */
#include "host/ui/qt/qt_toolkit.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cassert>

#include "host/ui/desktop_actions.hpp"
#include "host/ui/qt/file_filter.hpp"
#include "host/ui/qt/qt_text.hpp"
#include "host/ui/qt/window_view.hpp"
#include "module/frame/window.hpp"

namespace travex::host {
namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// A cancelled dialog and one that ends without a selection both give nullopt.
std::optional<std::string> chosenPath(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return fromQt(files.first());
}

}  // namespace

QtToolkit::QtToolkit() { assert(QApplication::instance() && "create the QApplication first"); }

QtToolkit::~QtToolkit() = default;

// The active modal widget comes before the main window because run() nests: the new dialog belongs
// to the innermost one on screen.
QWidget* QtToolkit::dialogParent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return mainWindow_;
}

int QtToolkit::run(Window& window) {
  // The reset comes before the view is made, because the view's constructor builds its widgets
  // from the model as it stands.
  window.reset();
  WindowView view(window, dialogParent());
  return view.runLoop();
}

// Answers the number of the pressed button, counted from 1 in the order of spec.buttons, or 0 when
// none of them was pressed.
int QtToolkit::messageBox(const MessageSpec& spec) {
  QMessageBox box(dialogParent());
  box.setWindowTitle(toQt(spec.caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(toQt(spec.text));
  box.setIcon(qtIcon(spec.icon));
  std::vector<QPushButton*> buttons;
  std::vector<std::string> captions = splitButtons(spec.buttons);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // One role for all keeps the buttons in the caller's order.
    QPushButton* b = box.addButton(toQt(captions[i]), QMessageBox::ActionRole);
    b->setObjectName(QString("button:%1").arg(i + 1));
    buttons.push_back(b);
  }
  // defaultButton counts from 1 too: 2 picks buttons[1]. A number outside the list sets no default
  // here.
  if (spec.defaultButton >= 1 && spec.defaultButton <= static_cast<int>(buttons.size())) {
    box.setDefaultButton(buttons[static_cast<std::size_t>(spec.defaultButton - 1)]);
  }
  // A box of one button closes with it; with several, Esc and the close
  // box answer 0 (no choice).
  if (buttons.size() == 1) box.setEscapeButton(buttons.front());
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == clicked) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::optional<std::string> QtToolkit::fileDialog(const FileDialogSpec& spec) {
  QFileDialog dialog(dialogParent(), toQt(spec.title));
  // Qt's own dialog: the same on every desktop and under the offscreen platform.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters = qtFileFilters(spec.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!spec.folder.empty()) dialog.setDirectory(toQt(spec.folder));
  if (!spec.defaultName.empty()) {
    QFileInfo name(toQt(spec.defaultName));
    // A folder in the default name is set after spec.folder and so wins over it: "/a/b.txt" opens
    // /a with b.txt selected.
    if (spec.defaultName.find('/') != std::string::npos) dialog.setDirectory(name.absolutePath());
    dialog.selectFile(name.fileName());
  }
  return chosenPath(dialog);
}

std::optional<std::string> QtToolkit::folderDialog(const FolderDialogSpec& spec) {
  QFileDialog dialog(dialogParent(), toQt(spec.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (!spec.folder.empty()) dialog.setDirectory(toQt(spec.folder));
  return chosenPath(dialog);
}

void QtToolkit::openDocument(std::string_view target) {
  opened_.emplace_back(target);
  if (!desktopActions_) return;
  QString t = toQt(target);
  // A target with "://" is taken as a URL as it stands; anything else is a file path, made
  // absolute first so that the file URL does not depend on the current folder.
  QUrl url = t.contains("://") ? QUrl(t) : QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
  QDesktopServices::openUrl(url);
}

bool QtToolkit::startProgram(std::string_view program, const std::vector<std::string>& args) {
  std::string entry(program);
  for (const auto& a : args) entry += " " + a;
  opened_.push_back(entry);
  // With desktop actions off the start is only recorded and reported as done.
  return desktopActions_ ? spawnProgram(program, args) : true;
}

}  // namespace travex::host
