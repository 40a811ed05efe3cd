/*
 * Binds the module's C entry points at run time and wraps them in typed methods. load() finds the
 * library, opens it and fills one function pointer per entry, and refuses a library that lacks a
 * required one. start() and stop() bracket the module's life on a host runtime, with started_
 * making repeated calls harmless. Window procedures are looked up by name at each call, while the
 * jobs go through the stored pointers, taking a request and filling an outcome. Entries a module
 * may lack are tested when called, and their methods return false then.
 */
#include "app/module_library.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/session_setup.hpp"

namespace kronva {

// Every failure comes back as a Status, and the half-filled object is simply dropped: its
// destructor does nothing because started_ is still false.
travex::Result<std::unique_ptr<ModuleLibrary>> ModuleLibrary::load(const std::string& given) {
  std::string path = findModuleLibrary(given);
  // An explicit path or TRAVEX_MODULE comes back without a look at the disk, so a wrong one shows
  // up at dlopen below and not here.
  if (path.empty())
    return travex::Status::error("libtravex.so not found (use --module PATH or TRAVEX_MODULE)");
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<ModuleLibrary> m(new ModuleLibrary);
  m->path_ = path;
  // Kept loaded to the end of the process: the library's thread-local state
  // is destroyed at thread exit.
  m->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the library's functions at load, so an unresolved one is reported here and
  // not in the middle of a job.
  if (!m->handle_) return travex::Status::error(std::string("cannot load the module: ") + dlerror());
  // dlsym gives null for a missing name, and the casts are not checked by the compiler: each
  // pointer type must match the function the module exports under that name.
  m->attach_ = reinterpret_cast<void (*)(travex::HostRuntime*)>(dlsym(m->handle_, "travex_host_attach"));
  m->signature_ =
      reinterpret_cast<const char* (*)(const char*)>(dlsym(m->handle_, "travex_export_signature"));
  // The colon cannot occur in a C++ identifier, but dlsym compares plain strings and takes any
  // symbol name.
  m->init_ = reinterpret_cast<void (*)(void*, void*)>(dlsym(m->handle_, "TRAVEX:INIT"));
  m->kill_ = reinterpret_cast<void (*)()>(dlsym(m->handle_, "TRAVEX:KILL"));
  m->checkExport_ = reinterpret_cast<travex::ExportCheckEntry>(dlsym(m->handle_, "travex_export_check"));
  m->runExport_ = reinterpret_cast<travex::ExportJobEntry>(dlsym(m->handle_, "travex_export_job"));
  m->runImport_ = reinterpret_cast<travex::ImportJobEntry>(dlsym(m->handle_, "travex_import_job"));
  m->inspectFile_ = reinterpret_cast<travex::FileInspectEntry>(dlsym(m->handle_, "travex_inspect_file"));
  m->runDocumentExport_ =
      reinterpret_cast<travex::DocumentExportJobEntry>(dlsym(m->handle_, "travex_document_export_job"));
  m->runXmlExport_ = reinterpret_cast<travex::XmlExportJobEntry>(dlsym(m->handle_, "travex_xml_export_job"));
  m->runDocumentImport_ =
      reinterpret_cast<travex::DocumentImportJobEntry>(dlsym(m->handle_, "travex_document_import_job"));
  m->runIntrastatExport_ =
      reinterpret_cast<travex::IntrastatExportJobEntry>(dlsym(m->handle_, "travex_intrastat_export_job"));
  m->runIntrastatImport_ =
      reinterpret_cast<travex::IntrastatImportJobEntry>(dlsym(m->handle_, "travex_intrastat_import_job"));
  m->runXmlImport_ = reinterpret_cast<travex::XmlImportJobEntry>(dlsym(m->handle_, "travex_xml_import_job"));
  // The two Intrastat entries and the XML import are left out of this test on purpose of their
  // bool methods: a module without them still loads, and the method returns false.
  if (!m->attach_ || !m->signature_ || !m->init_ || !m->kill_ || !m->checkExport_ || !m->runExport_ ||
      !m->runImport_ || !m->inspectFile_ || !m->runDocumentExport_ || !m->runXmlExport_ ||
      !m->runDocumentImport_) {
    return travex::Status::error(path + " is not the travex module");
  }
  return m;
}

ModuleLibrary::~ModuleLibrary() { stop(); }

// The address of services is handed to the module, so the object must live until stop(). A second
// call while started is ignored, even with other services.
void ModuleLibrary::start(travex::host::HostServices& services) {
  if (started_) return;
  attach_(&services);
  // The library reads the pointers as the frame's interfaces.
  travex::ErrorReporter* reporter = &services.hostErrorReporter();
  travex::SettingsStore* store = &services.hostSettingsStore();
  // The parameters are void*, so the conversion to the interface type has to come first: a pointer
  // to a base class can differ from the pointer to the whole object.
  init_(reporter, store);
  started_ = true;
}

// Undoes start() in reverse: TRAVEX:KILL runs while the host is still attached, and only then is
// the host taken away. The destructor may follow an explicit stop(), as started_ is false by then.
void ModuleLibrary::stop() {
  if (!started_) return;
  kill_();
  attach_(nullptr);
  started_ = false;
}

bool ModuleLibrary::hasWindow(const char* procedure) const {
  const char* sig = signature_(procedure);
  // Both tests are needed: the signature "v()" shows that the call in runWindow() fits, and dlsym
  // shows that there is an address to call.
  return sig && std::strcmp(sig, "v()") == 0 && dlsym(handle_, procedure);
}

// An unknown name or a module not started is passed over silently; a caller that has to tell the
// user asks hasWindow() first.
void ModuleLibrary::runWindow(const char* procedure) {
  if (!started_ || !hasWindow(procedure)) return;
  reinterpret_cast<void (*)()>(dlsym(handle_, procedure))();
}

const char* ModuleLibrary::signature(const char* procedure) const { return signature_(procedure); }

void* ModuleLibrary::procedure(const char* name) const { return dlsym(handle_, name); }

// load() has already ruled out a null pointer here. started_ is not tested, so calling start()
// first is up to the caller.
void ModuleLibrary::checkExport(const travex::ExportJobRequest& request, travex::JobOutcome& outcome) {
  checkExport_(&request, &outcome);
}

void ModuleLibrary::runExport(const travex::ExportJobRequest& request, travex::ExportJobOutcome& outcome) {
  runExport_(&request, &outcome);
}

void ModuleLibrary::runDocumentImport(const travex::DocumentImportJobRequest& request,
                                      travex::DocumentImportJobOutcome& outcome) {
  runDocumentImport_(&request, &outcome);
}

void ModuleLibrary::runImport(const travex::ImportJobRequest& request, travex::ImportJobOutcome& outcome) {
  runImport_(&request, &outcome);
}

void ModuleLibrary::inspectFile(const travex::FileInspectRequest& request,
                                travex::FileInspectOutcome& outcome) {
  inspectFile_(&request, &outcome);
}

void ModuleLibrary::runDocumentExport(const travex::DocumentExportJobRequest& request,
                                      travex::ExportJobOutcome& outcome) {
  runDocumentExport_(&request, &outcome);
}

void ModuleLibrary::runXmlExport(const travex::XmlExportJobRequest& request,
                                 travex::XmlExportJobOutcome& outcome) {
  runXmlExport_(&request, &outcome);
}

// True means only that the entry was called; how the job went is in outcome. On false, outcome is
// left untouched.
bool ModuleLibrary::runIntrastatExport(const travex::IntrastatExportJobRequest& request,
                                       travex::IntrastatExportJobOutcome& outcome) {
  if (!runIntrastatExport_) return false;
  runIntrastatExport_(&request, &outcome);
  return true;
}

bool ModuleLibrary::runIntrastatImport(const travex::IntrastatImportJobRequest& request,
                                       travex::IntrastatImportJobOutcome& outcome) {
  if (!runIntrastatImport_) return false;
  runIntrastatImport_(&request, &outcome);
  return true;
}

}  // namespace kronva

namespace kronva {

bool ModuleLibrary::runXmlImport(const travex::XmlImportJobRequest& request,
                                 travex::XmlImportJobOutcome& outcome) {
  if (!runXmlImport_) return false;
  runXmlImport_(&request, &outcome);
  return true;
}

}  // namespace kronva
