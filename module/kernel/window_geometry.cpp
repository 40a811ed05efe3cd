/*
 * Stores a window's position as four decimal texts and reads them back as all or nothing. Saving
 * passes over an invalid geometry, so an earlier entry stays as it was.
 */
#include "module/kernel/window_geometry.hpp"

#include <charconv>
#include <string>
#include <system_error>

namespace travex {
namespace {

bool parseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character that does not fit, so "12px" yields 12 but fails here
  // because ptr is short of the end.
  return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

WindowGeometry loadWindowGeometry(SettingsStore& store, std::string_view section) {
  WindowGeometry g;
  bool ok = parseInt(store.get(section, "XPos"), g.x) && parseInt(store.get(section, "YPos"), g.y) &&
            parseInt(store.get(section, "Width"), g.width) &&
            parseInt(store.get(section, "Height"), g.height);
  g.valid = ok && g.width > 0 && g.height > 0;
  // A chain that broke off can leave some fields filled, so they all go back to their defaults.
  if (!g.valid) g = WindowGeometry{};
  return g;
}

void saveWindowGeometry(SettingsStore& store, std::string_view section, const WindowGeometry& g) {
  if (!g.valid) return;
  store.set(section, "XPos", std::to_string(g.x));
  store.set(section, "YPos", std::to_string(g.y));
  store.set(section, "Width", std::to_string(g.width));
  store.set(section, "Height", std::to_string(g.height));
}

}  // namespace travex
