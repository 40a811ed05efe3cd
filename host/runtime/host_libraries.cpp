/*
 * Logs each start and stop under the library's name and keeps the pointers from the last start,
 * even after a stop.
 */
#include "host/runtime/host_libraries.hpp"

namespace travex::host {

void RecordingHostLibrary::init(ErrorReporter* reporter, SettingsStore* store) {
  reporter_ = reporter;
  store_ = store;
  log_.push_back(std::string(hostLibraryName(id_)) + ":INIT");
}

void RecordingHostLibrary::kill() { log_.push_back(std::string(hostLibraryName(id_)) + ":KILL"); }

}  // namespace travex::host
