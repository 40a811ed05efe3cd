// The frame every window procedure of the module follows: on opening the
// window names itself to the error reporter and restores its position from
// the settings store (section = the window's name); on closing it saves its
// position and clears its name. Exchange procedures also set
// GLO_MODUL_TRAVEX to 1 while they run and to 0 at their end, and close the
// gateway's open result (CLOSESQL) when they finish.
//
//   Window w("Import_Eksport", "Import/Eksport danych");
//   ... controls and handlers ...
//   WindowFrame frame(w, {.exchange = true});
//   frame.run();
#pragma once

#include "module/frame/window.hpp"

namespace travex {

class WindowFrame {
 public:
  struct Options {
    bool exchange = false;
  };
  explicit WindowFrame(Window& window) : WindowFrame(window, Options{}) {}
  WindowFrame(Window& window, Options options);
  ~WindowFrame();
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // Runs the window's event loop on the host's toolkit; its result.
  int run();

 private:
  Window& window_;
  Options options_;
};

}  // namespace travex
