// TRAVEX:INIT, TRAVEX:KILL and the Linux glue of the library.
//
// On the host's own platform the module links the host's libraries and
// finds the host runtime in them. Here the host program (kronva) loads
// libtravex.so with dlopen; the library carries its own copy of the frame,
// so the host hands it its runtime first: travex_host_attach, on each
// thread that calls into the module, before TRAVEX:INIT. The runtime also
// brings the host's session context (HostRuntime::sessionRecord).
#include <cstdint>

#include "module/exports/export_table.hpp"
#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/settings_store.hpp"
#include "module/kernel/lifecycle.hpp"

// The host passes its ERRORCLASS and INICLASS objects: here the frame's
// ErrorReporter and SettingsStore. Either may be null.
//
// The exported names hold a colon, which C++ cannot spell. The functions get
// plain names and the exported names are assembler aliases of them: naming
// the function itself with asm("TRAVEX:INIT") breaks at -O2, where the
// compiler splits off a "TRAVEX:INIT.cold" part the assembler cannot parse.
extern "C" void travexInit(void* reporter, void* store);
extern "C" void travexKill();
__asm__(
    ".globl \"TRAVEX:INIT\"\n\t.type \"TRAVEX:INIT\", @function\n\t.set \"TRAVEX:INIT\", travexInit\n\t"
    ".globl \"TRAVEX:KILL\"\n\t.type \"TRAVEX:KILL\", @function\n\t.set \"TRAVEX:KILL\", travexKill");

extern "C" TRAVEX_API void travex_host_attach(travex::HostRuntime* runtime);
extern "C" TRAVEX_API const char* travex_export_signature(const char* name);
extern "C" TRAVEX_API const char* travex_export_name(int index);

extern "C" void travexInit(void* reporter, void* store) {
  travex::exports::guardedVoid([&] {
    travex::moduleStart(static_cast<travex::ErrorReporter*>(reporter),
                        static_cast<travex::SettingsStore*>(store));
  });
}

extern "C" void travexKill() {
  travex::exports::guardedVoid([] { travex::moduleStop(); });
}

extern "C" void travex_host_attach(travex::HostRuntime* runtime) { travex::attachHost(runtime); }

extern "C" const char* travex_export_signature(const char* name) {
  return travex::exports::exportSignature(name);
}

extern "C" const char* travex_export_name(int index) { return travex::exports::exportName(index); }

static const travex::exports::RegisterExport kInit("TRAVEX:INIT", "v(ss)");
static const travex::exports::RegisterExport kKill("TRAVEX:KILL", "v()");
