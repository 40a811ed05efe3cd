// The module's lifecycle: start (TRAVEX:INIT), stop (TRAVEX:KILL) and the
// current error reporter and settings store.
//
// Module state exists once per calling thread: a thread that calls into the
// module gets its own start and stop marks, its own reporter and store and
// its own lists. The state of a thread is created on its first use (the
// library's load) and destroyed with the thread.
//
// Start and stop marks are one-way: a second start does nothing, even with
// other arguments; a stop without a start still stops the host libraries
// once; start, stop, start leaves the module started once and stopped once.
#pragma once

#include <array>

namespace travex {

class ErrorReporter;
class SettingsStore;

// The host tables that get the current error reporter at start, in order.
inline constexpr std::array<const char*, 11> kReporterTables = {
    "VAX2",
    "INTRASTAT_IST_AB",
    "REM_ARTYKUL",
    "VAX",
    "MAG_PROFILE_USTAWIEN",
    "POZYCJA_DOKUMENTU_MAGAZYNOWEGO",
    "GRUPA_KONTRAHENTA",
    "KONTRAHENT",
    "DOKUMENT_MAGAZYNOWY",
    "ZAMOWIENIE",
    "POZYCJA_ZAMOWIENIA",
};

// TRAVEX:INIT. A non-null argument replaces the current reporter or store;
// null keeps the module's own. With a host attached, the reporter is
// registered with kReporterTables and the host libraries are started with
// the two arguments as given (HOSTDATA, HOSTRUN, HOSTPARTY).
void moduleStart(ErrorReporter* reporter, SettingsStore* store);
// TRAVEX:KILL: stops the host libraries (HOSTDATA, HOSTRUN, HOSTPARTY).
void moduleStop();
bool moduleStarted();
bool moduleStopped();

// The current error reporter and settings store of the calling thread.
ErrorReporter& errorReporter();
SettingsStore& settingsStore();
// The module's own: an in-memory reporter, and an INI store on the
// session's GLO_PATH_INI.
ErrorReporter& moduleErrorReporter();
SettingsStore& moduleSettingsStore();

}  // namespace travex
