/*
 * Ties a window's set-up and clean-up to the lifetime of one object: the constructor prepares the
 * reporter, position and exchange flag, run() blocks in the event loop, and the destructor undoes
 * the set-up. The window is held by reference and must outlive the frame.
 */
#include "module/kernel/window_frame.hpp"

#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/settings_store.hpp"
#include "module/frame/toolkit.hpp"
#include "module/kernel/lifecycle.hpp"
#include "module/kernel/window_geometry.hpp"

namespace travex {

WindowFrame::WindowFrame(Window& window, Options options) : window_(window), options_(options) {
  errorReporter().setProcedure(window_.name());
  WindowGeometry g = loadWindowGeometry(settingsStore(), window_.name());
  // Without a usable saved position the window keeps the geometry it already has.
  if (g.valid) window_.setGeometry(g);
  if (options_.exchange) session().GLO_MODUL_TRAVEX = 1;
}

WindowFrame::~WindowFrame() {
  saveWindowGeometry(settingsStore(), window_.name(), window_.geometry());
  if (options_.exchange) {
    session().GLO_MODUL_TRAVEX = 0;
    if (hostAttached()) hostRuntime().closeSql();
  }
  errorReporter().setProcedure({});
}

int WindowFrame::run() { return hostRuntime().toolkit().run(window_); }

}  // namespace travex
