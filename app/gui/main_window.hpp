// The desktop host's main window: a menu with the module's windows that
// the loaded library exports, the host's own browsers (marking contractors
// and articles for an export, MW documents, orders and order positions for
// the document exchange), and the session (company, warehouse, user)
// shown in the window and changeable from the menu.
#pragma once

#include <QMainWindow>

#include "app/module_library.hpp"
#include "app/session_setup.hpp"

class QLabel;

namespace kronva {

class MainWindow : public QMainWindow {
 public:
  MainWindow(HostSession& host, ModuleLibrary& module, const std::string& database);

 private:
  void addModuleWindows(QMenu* menu);
  void browse(travex::HostRuntime::Browser browser);
  void markOrderPositions();
  void chooseSession();
  void showSession();

  HostSession& host_;
  ModuleLibrary& module_;
  QLabel* session_ = nullptr;
};

}  // namespace kronva
