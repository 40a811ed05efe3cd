// Where the module keeps its windows' positions: in the settings store,
// one section per window.
#pragma once

#include <string_view>

#include "module/frame/settings_store.hpp"
#include "module/frame/window.hpp"

namespace travex {

// Window positions: keys "XPos", "YPos", "Width", "Height" of the window's
// section. An absent or damaged entry gives an invalid geometry.
WindowGeometry loadWindowGeometry(SettingsStore& store, std::string_view section);
void saveWindowGeometry(SettingsStore& store, std::string_view section, const WindowGeometry& geometry);

}  // namespace travex
