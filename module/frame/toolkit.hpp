// The windowing toolkit: shows window models (window.hpp), runs their event
// loops and offers the modal dialogs (message and question boxes, file and
// folder dialogs) and the desktop's "open" and program-start actions. The
// host hands its toolkit to the module through HostRuntime::toolkit().
//
// Implementations live in host/ (headless ScriptedToolkit; desktop ones
// later). Module code never depends on which one runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travex {

class Window;

enum class MessageIcon { Information, Question, Warning, Error };

// Spec structs are written with designated initializers; every member has
// a default.
struct MessageSpec {
  std::string caption{};
  // Shown as given; callers turn the host's '|' line breaks into '\n' first.
  std::string text{};
  // Buttons separated by '|', '&' before a button's key: "&Tak|&Nie".
  std::string buttons = "&OK";
  // 1-based button chosen by Enter.
  int defaultButton = 1;
  MessageIcon icon = MessageIcon::Information;
};

struct FileDialogSpec {
  std::string title{};
  // Pairs of description and pattern separated by '|':
  // "plik tekstowy (*.txt)|*.txt".
  std::string filter{};
  bool save = false;
  // Initial name (may include a folder) and initial folder.
  std::string defaultName{};
  std::string folder{};
};

struct FolderDialogSpec {
  std::string title{};
  std::string folder{};
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Shows the window (modal) and runs its event loop on the calling thread
  // until the window closes (Window::close); returns its result. Calls may
  // nest: a handler may run another window.
  virtual int run(Window& window) = 0;

  // Modal message box; returns the 1-based number of the chosen button, 0
  // when the box was closed without a choice.
  virtual int messageBox(const MessageSpec& spec) = 0;

  // File and folder dialogs: the chosen path, nullopt when cancelled.
  virtual std::optional<std::string> fileDialog(const FileDialogSpec& spec) = 0;
  virtual std::optional<std::string> folderDialog(const FolderDialogSpec& spec) = 0;

  // The desktop's "open" action for a file, folder or web address.
  virtual void openDocument(std::string_view target) = 0;
  // Starts a program with its arguments (never through a shell); false
  // when it could not be started.
  virtual bool startProgram(std::string_view program, const std::vector<std::string>& args) = 0;
};

}  // namespace travex
