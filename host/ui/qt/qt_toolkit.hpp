// QtToolkit: the desktop toolkit on Qt 6 Widgets. One generic renderer
// (WindowView) shows every window model, so a window of the module is
// written once and runs here as it runs under the ScriptedToolkit.
//
// A QApplication must exist on the calling thread for the toolkit's
// lifetime; every call runs on that thread. run() nests: a handler may run
// another window or a dialog, each with its own modal event loop.
//
// Message boxes show the text as given ('\n' breaks lines; HostServices
// turns the host's '|' into '\n'), never as markup, with the buttons of
// MessageSpec::buttons in their order and '&' marking each one's key. File
// dialogs take the host's filter syntax (file_filter.hpp). Desktop actions
// ("open", program start) really happen only when enabled; they are
// recorded either way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/toolkit.hpp"

class QWidget;

namespace travex::host {

class QtToolkit : public Toolkit {
 public:
  QtToolkit();
  ~QtToolkit() override;

  int run(Window& window) override;
  int messageBox(const MessageSpec& spec) override;
  std::optional<std::string> fileDialog(const FileDialogSpec& spec) override;
  std::optional<std::string> folderDialog(const FolderDialogSpec& spec) override;
  void openDocument(std::string_view target) override;
  bool startProgram(std::string_view program, const std::vector<std::string>& args) override;

  // The host's main window: windows and dialogs stand over it.
  void setMainWindow(QWidget* window) { mainWindow_ = window; }
  // True: "open" goes to the desktop (QDesktopServices) and programs start.
  void setDesktopActions(bool on) { desktopActions_ = on; }
  // What was opened or started ("program arg ..."), in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  QWidget* dialogParent() const;

  QWidget* mainWindow_ = nullptr;
  bool desktopActions_ = false;
  std::vector<std::string> opened_;
};

}  // namespace travex::host
