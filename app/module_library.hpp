// The module as the host program loads it: libtravex.so through dlopen, the
// host runtime handed over (travex_host_attach), started once with
// TRAVEX:INIT and stopped with TRAVEX:KILL. The desktop calls its window
// procedures by name from the host's menu; kronva export, import, export-documents and xml-export run
// its command-line jobs (batch_jobs.hpp). kronva reaches the module only
// this way.
#pragma once

#include <memory>
#include <string>

#include "host/runtime/host_services.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/file_jobs.hpp"
#include "module/frame/status.hpp"

namespace kronva {

class ModuleLibrary {
 public:
  // given: the library's path; empty looks for libtravex.so next to kronva
  // (and in ../module, ../lib) or takes $TRAVEX_MODULE.
  static travex::Result<std::unique_ptr<ModuleLibrary>> load(const std::string& given);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  // Attaches the host and starts the module; stop() (or the destructor)
  // ends it.
  void start(travex::host::HostServices& services);
  void stop();

  // True when the module exports a window procedure of that name (no
  // arguments, no result).
  bool hasWindow(const char* procedure) const;
  // Runs it; returns when its window has closed.
  void runWindow(const char* procedure);

  // Any exported procedure: its signature (export_table.hpp) and address;
  // null when the module exports none of that name.
  const char* signature(const char* procedure) const;
  void* procedure(const char* name) const;

  // The command-line jobs; the module must have been started.
  void checkExport(const travex::ExportJobRequest& request, travex::JobOutcome& outcome);
  void runExport(const travex::ExportJobRequest& request, travex::ExportJobOutcome& outcome);
  void runImport(const travex::ImportJobRequest& request, travex::ImportJobOutcome& outcome);
  // The file walk of kronva check and inspect; needs no start().
  void inspectFile(const travex::FileInspectRequest& request, travex::FileInspectOutcome& outcome);
  void runDocumentExport(const travex::DocumentExportJobRequest& request, travex::ExportJobOutcome& outcome);
  void runXmlExport(const travex::XmlExportJobRequest& request, travex::XmlExportJobOutcome& outcome);
  void runDocumentImport(const travex::DocumentImportJobRequest& request,
                         travex::DocumentImportJobOutcome& outcome);
  // False when the module has no Intrastat export.
  bool runIntrastatExport(const travex::IntrastatExportJobRequest& request,
                          travex::IntrastatExportJobOutcome& outcome);
  // False when the module has no receipt import.
  bool runIntrastatImport(const travex::IntrastatImportJobRequest& request,
                          travex::IntrastatImportJobOutcome& outcome);

  // False when the module has no XML import.
  bool runXmlImport(const travex::XmlImportJobRequest& request, travex::XmlImportJobOutcome& outcome);

  const std::string& path() const { return path_; }

 private:
  ModuleLibrary() = default;

  std::string path_;
  void* handle_ = nullptr;
  void (*attach_)(travex::HostRuntime*) = nullptr;
  const char* (*signature_)(const char*) = nullptr;
  void (*init_)(void*, void*) = nullptr;
  void (*kill_)() = nullptr;
  travex::ExportCheckEntry checkExport_ = nullptr;
  travex::ExportJobEntry runExport_ = nullptr;
  travex::ImportJobEntry runImport_ = nullptr;
  travex::FileInspectEntry inspectFile_ = nullptr;
  travex::DocumentExportJobEntry runDocumentExport_ = nullptr;
  travex::XmlExportJobEntry runXmlExport_ = nullptr;
  travex::DocumentImportJobEntry runDocumentImport_ = nullptr;
  travex::IntrastatExportJobEntry runIntrastatExport_ = nullptr;
  travex::IntrastatImportJobEntry runIntrastatImport_ = nullptr;
  travex::XmlImportJobEntry runXmlImport_ = nullptr;
  bool started_ = false;
};

}  // namespace kronva
