// The host libraries that the module starts and stops with itself
// (HOSTDATA, HOSTRUN, HOSTPARTY). The module only passes its two start
// arguments on, in the order of the lifecycle; what a library does on start
// and stop is the host's business.
#pragma once

namespace travex {

class ErrorReporter;
class SettingsStore;

enum class HostLibraryId { Data, Run, Party };

class HostLibrary {
 public:
  virtual ~HostLibrary() = default;
  // HOSTDATA:INIT and the like: the module's start arguments as given
  // (either may be null).
  virtual void init(ErrorReporter* reporter, SettingsStore* store) = 0;
  virtual void kill() = 0;
};

// "HOSTDATA", "HOSTRUN", "HOSTPARTY".
const char* hostLibraryName(HostLibraryId id);

}  // namespace travex
