// Stand-ins of the host libraries HOSTDATA, HOSTRUN and HOSTPARTY that the
// module starts and stops with itself. They do nothing but record each call
// ("HOSTDATA:INIT", "HOSTRUN:KILL", ...) in a shared log, so the order of
// the lifecycle can be checked.
#pragma once

#include <string>
#include <vector>

#include "module/frame/host_library.hpp"

namespace travex::host {

class RecordingHostLibrary : public HostLibrary {
 public:
  RecordingHostLibrary(HostLibraryId id, std::vector<std::string>& log) : id_(id), log_(log) {}
  void init(ErrorReporter* reporter, SettingsStore* store) override;
  void kill() override;
  // The arguments of the last init.
  ErrorReporter* reporter() const { return reporter_; }
  SettingsStore* store() const { return store_; }

 private:
  HostLibraryId id_;
  std::vector<std::string>& log_;
  ErrorReporter* reporter_ = nullptr;
  SettingsStore* store_ = nullptr;
};

}  // namespace travex::host
