// kronva gui --db PATH [session and folder options] [--module PATH]
//
// The desktop host: opens the session on the Qt toolkit, loads and starts
// the module (as kronva call does), and shows the main window, whose menu
// opens the module's windows. Exit 0 when the window is closed; 1 when the
// session or the module cannot be opened; 3 when the user ended the
// program at a fatal-error prompt.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/command.hpp"
#include "app/gui/main_window.hpp"
#include "app/module_library.hpp"
#include "app/session_setup.hpp"
#include "host/ui/qt/qt_toolkit.hpp"

namespace kronva {
namespace {

struct GuiOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string module;
};

int runGui(const GuiOptions& o) {
  static int argc = 1;
  static char name[] = "kronva";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("kronva");

  auto owned = std::make_unique<travex::host::QtToolkit>();
  travex::host::QtToolkit& toolkit = *owned;
  toolkit.setDesktopActions(true);
  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  host.services->setEndProgram([](std::string_view reason) {
    std::fprintf(stderr, "kronva: the program was ended after: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    std::exit(3);
  });

  auto module = ModuleLibrary::load(o.module);
  if (!module) return fail(module.status().message());
  (*module)->start(*host.services);
  int code = 0;
  {
    MainWindow window(host, **module, host.shownDb);
    toolkit.setMainWindow(&window);
    window.show();
    code = QApplication::exec();
    toolkit.setMainWindow(nullptr);
  }
  (*module)->stop();
  return code;
}

const RegisterCommand kGui{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<GuiOptions>();
  CLI::App* sub = app.add_subcommand("gui", "the desktop host: main window with the module's windows (Qt)");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--module", options->module, "the module library (default: libtravex.so of this build)");
  sub->callback([options, &exitCode] { exitCode = runGui(*options); });
}}};

}  // namespace
}  // namespace kronva
