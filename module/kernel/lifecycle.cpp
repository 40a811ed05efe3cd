/*
 * Starts and stops the host libraries for the calling thread and hands out its current error
 * reporter and settings store. The functions share one thread-local state, whose two marks let
 * start and stop each take effect once. The accessors work before moduleStart too, because the
 * state begins with its own reporter and store in place.
 */
#include "module/kernel/lifecycle.hpp"

#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/settings_store.hpp"

namespace travex {
namespace {

struct ModuleState {
  bool started = false;
  bool stopped = false;
  BasicErrorReporter ownReporter;
  // Asked for the path on each access: the session may be filled after the
  // state was created.
  IniSettingsStore ownStore{[] { return session().GLO_PATH_INI; }};
  // Points into the same object until moduleStart replaces it, so a copied ModuleState would refer
  // to the original's members.
  ErrorReporter* reporter = &ownReporter;
  SettingsStore* store = &ownStore;
};

ModuleState& state() {
  thread_local ModuleState s;
  return s;
}

constexpr HostLibraryId kLibraryOrder[] = {HostLibraryId::Data, HostLibraryId::Run, HostLibraryId::Party};

}  // namespace

void moduleStart(ErrorReporter* reporter, SettingsStore* store) {
  ModuleState& s = state();
  if (s.started) return;
  // Set before the host is touched, so a start without an attached host still counts and a later
  // call does not make up for it.
  s.started = true;
  if (reporter) s.reporter = reporter;
  if (store) s.store = store;
  if (!hostAttached()) return;
  HostRuntime& h = hostRuntime();
  for (const char* table : kReporterTables) h.registerErrorReporter(table, s.reporter);
  for (HostLibraryId id : kLibraryOrder) {
    if (HostLibrary* lib = h.hostLibrary(id)) lib->init(reporter, store);
  }
}

void moduleStop() {
  ModuleState& s = state();
  if (s.stopped) return;
  s.stopped = true;
  if (!hostAttached()) return;
  for (HostLibraryId id : kLibraryOrder) {
    if (HostLibrary* lib = hostRuntime().hostLibrary(id)) lib->kill();
  }
}

bool moduleStarted() { return state().started; }
bool moduleStopped() { return state().stopped; }

ErrorReporter& errorReporter() { return *state().reporter; }
SettingsStore& settingsStore() { return *state().store; }
ErrorReporter& moduleErrorReporter() { return state().ownReporter; }
SettingsStore& moduleSettingsStore() { return state().ownStore; }

}  // namespace travex
