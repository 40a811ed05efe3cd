/*
 * Keeps the sections of an INI file in memory and writes each change straight back. get() and
 * set() both begin with reloadIfNeeded(), which parses the file again only when its path or stamp
 * differs from the loaded one. After writing, set() records the new stamp, so its own write causes
 * no reload.
 */
#include "module/frame/settings_store.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "module/frame/text.hpp"

namespace travex {
namespace {

long long stampOf(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  // A missing file has stamp -1, so its later appearance counts as a change.
  if (ec) return -1;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) size = 0;
  // Size joins the time so two writes within one clock tick still differ.
  return static_cast<long long>(t.time_since_epoch().count()) ^ static_cast<long long>(size << 1);
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::function<std::string()> path) : path_(std::move(path)) {}

IniSettingsStore::IniSettingsStore(std::string path) : path_([p = std::move(path)] { return p; }) {}

void IniSettingsStore::reloadIfNeeded() {
  std::string path = path_();
  if (path.empty()) {
    // Values are dropped only when leaving a file; with the path still empty, those held in memory
    // stay.
    if (!loadedPath_.empty()) {
      sections_.clear();
      loadedPath_.clear();
    }
    return;
  }
  long long stamp = stampOf(path);
  if (path == loadedPath_ && stamp == loadedStamp_) return;
  sections_.clear();
  // Recorded before reading: a missing file is not tried again until its stamp changes, and a
  // write made during the read leads to another reload.
  loadedPath_ = path;
  loadedStamp_ = stamp;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = text::trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      std::string name = text::trim(std::string_view(t).substr(1, t.size() - 2));
      // A section that appears twice is merged into its first occurrence. The pointer is taken
      // anew after push_back, which may move the elements.
      current = findSection(name);
      if (!current) {
        sections_.push_back(Section{name, {}});
        current = &sections_.back();
      }
      continue;
    }
    // The first '=' divides the line: "a=b=c" gives key "a" and value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string::npos || !current) continue;
    std::string key = text::trim(std::string_view(t).substr(0, eq));
    std::string value = text::trim(std::string_view(t).substr(eq + 1));
    bool replaced = false;
    for (auto& e : current->entries) {
      if (text::equalsIgnoreCase(e.key, key)) {
        // With a repeated key the last value wins, in the place of the first.
        e.value = value;
        replaced = true;
      }
    }
    if (!replaced) current->entries.push_back(Entry{key, value});
  }
}

IniSettingsStore::Section* IniSettingsStore::findSection(std::string_view name) {
  for (auto& s : sections_) {
    if (text::equalsIgnoreCase(s.name, name)) return &s;
  }
  return nullptr;
}

std::string IniSettingsStore::get(std::string_view section, std::string_view key, std::string_view fallback) {
  reloadIfNeeded();
  if (Section* s = findSection(section)) {
    for (const auto& e : s->entries) {
      // A key stored with an empty value returns that empty value, not the fallback.
      if (text::equalsIgnoreCase(e.key, key)) return e.value;
    }
  }
  return std::string(fallback);
}

void IniSettingsStore::set(std::string_view section, std::string_view key, std::string_view value) {
  // The whole file is rewritten below, so changes made on disk since the last load must be taken
  // in first.
  reloadIfNeeded();
  // Line breaks would split the entry into lines of their own.
  std::string clean = text::replaceAll(text::replaceAll(value, "\r", " "), "\n", " ");
  Section* s = findSection(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  bool found = false;
  for (auto& e : s->entries) {
    if (text::equalsIgnoreCase(e.key, key)) {
      e.value = clean;
      found = true;
    }
  }
  if (!found) s->entries.push_back(Entry{std::string(key), clean});

  std::string path = path_();
  if (path.empty()) return;
  std::ostringstream out;
  for (const auto& sec : sections_) {
    out << '[' << sec.name << "]\n";
    for (const auto& e : sec.entries) out << e.key << '=' << e.value << '\n';
    out << '\n';
  }
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out.str();
    // Pushes buffered text out now, so that a failed write shows in the stream state before the
    // old file is replaced.
    f.flush();
    if (!f) {
      lastWrite_ = Status::error("cannot write the settings file " + tmp);
      std::remove(tmp.c_str());
      return;
    }
  }
  std::error_code ec;
  // The stream is closed by the end of its block, since Windows may refuse to rename an open file.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The old file stays in place, while the new value remains in memory until a reload.
    lastWrite_ = Status::error("cannot replace the settings file " + path + ": " + ec.message());
    std::remove(tmp.c_str());
    return;
  }
  lastWrite_ = Status::ok();
  loadedPath_ = path;
  loadedStamp_ = stampOf(path);
}

}  // namespace travex
