// The settings store (the host's INICLASS): per-user settings of the
// module's windows, window positions under each window's section name
// ("Import_Eksport", "WybierzPola"). The module keeps no configuration file
// of its own; it uses the host's settings file GLO_PATH_INI.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value of key in section; fallback when there is none.
  virtual std::string get(std::string_view section, std::string_view key, std::string_view fallback = {}) = 0;
  // Stores the value (written through at once).
  virtual void set(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// An INI file: "[section]" lines and "key=value" lines, UTF-8, LF line ends
// (CR LF read too); section and key names compare case-insensitively, as
// the host's INI files do. The file is read again when it changed on disk
// or the path changed, and rewritten whole (through a temporary file and a
// rename) on every set, so a crash never leaves half a file. An empty path
// keeps the values in memory only.
class IniSettingsStore : public SettingsStore {
 public:
  // path is asked on every access, so a store created before the session is
  // known follows GLO_PATH_INI once it is set.
  explicit IniSettingsStore(std::function<std::string()> path);
  explicit IniSettingsStore(std::string path);

  std::string get(std::string_view section, std::string_view key, std::string_view fallback = {}) override;
  void set(std::string_view section, std::string_view key, std::string_view value) override;

  std::string path() const { return path_(); }
  // The status of the last write (ok when none failed).
  const Status& lastWrite() const { return lastWrite_; }

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  void reloadIfNeeded();
  Section* findSection(std::string_view name);

  std::function<std::string()> path_;
  std::string loadedPath_;
  long long loadedStamp_ = -1;
  std::vector<Section> sections_;
  Status lastWrite_;
};

}  // namespace travex
