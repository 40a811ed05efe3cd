// kronva intrastat export --db PATH --folder DIR [--marked IDS]
//
// Exports the user's marked Intrastat declarations (usage 15) as IST files
// into DIR through the module's Intrastat export (libtravex.so, its
// travex_intrastat_export_job), the same export the window XMLEXPORT_INTRASTAT
// runs. --marked writes the marks into ZAZNACZONE for the session's user as
// the host's declaration browser does (the user's earlier marks replaced);
// without it the marks already there count.
//
// One line per declaration on stdout: "exported ID NUMBER to PATH", or
// "not exported ID NUMBER: REASON" (also "written, not recorded"); the
// export's warnings go to stderr.
//
// Exit codes: 0 every declaration exported and recorded; 1 a declaration
// was not, or a failure; 2 usage or a refused request (no right, nothing
// marked, no folder).
//
// kronva intrastat import --db PATH --file F
//
// Imports an ISTA or ISTB receipt of the customs service as the window
// XMLIMPORT_INTRASTAT does (travex_intrastat_import_job). One line per
// receipt, or per error of a rejection, handed to the host:
// "recorded ISTA OWN-NUMBER number NUMBER", "recorded ISTB OWN-NUMBER error
// CODE at POSITION: DESCRIPTION" ("already recorded ..." when the host had
// it), then "not imported: REASON" for each warning of a failing import.
// Exit codes: 0 imported; 1 the import failed (what was recorded before
// the failure stays); 2 usage or no right.
#include <iostream>
#include <memory>

#include "app/command.hpp"
#include "app/marks.hpp"
#include "app/module_library.hpp"
#include "app/session_setup.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/toolkit.hpp"

namespace kronva {
namespace {

constexpr int kMarkedDeclarationsUsage = 15;

struct IntrastatExportOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string folder;
  std::string marked;
  bool markedGiven = false;
};

// The terminal as the export's toolkit: warnings on stderr, nothing else
// shown; any other dialog is declined.
class TerminalToolkit : public travex::Toolkit {
 public:
  int run(travex::Window& window) override {
    (void)window;
    return 0;
  }
  int messageBox(const travex::MessageSpec& spec) override {
    std::cerr << "kronva: warning: " << spec.text << '\n';
    return spec.icon == travex::MessageIcon::Question ? 0 : 1;
  }
  std::optional<std::string> fileDialog(const travex::FileDialogSpec& spec) override {
    (void)spec;
    return std::nullopt;
  }
  std::optional<std::string> folderDialog(const travex::FolderDialogSpec& spec) override {
    (void)spec;
    return std::nullopt;
  }
  void openDocument(std::string_view target) override { (void)target; }
  bool startProgram(std::string_view program, const std::vector<std::string>& args) override {
    (void)program;
    (void)args;
    return false;
  }
};

int runIntrastatExport(IntrastatExportOptions& o) {
  auto marked = parseIds(o.marked, "--marked");
  if (!marked) return fail(marked.status().message(), 2);
  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());
  auto opened = openSession(o.session, o.folders, std::make_unique<TerminalToolkit>());
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  if (o.markedGiven) {
    if (travex::Status s = markObjects(*host.gateway, kMarkedDeclarationsUsage, *marked,
                                       "SELECT ID_DEKLARACJI_INTRASTAT FROM DEKLARACJA_INTRASTAT WHERE "
                                       "ID_DEKLARACJI_INTRASTAT=",
                                       "Intrastat declaration");
        !s) {
      return fail(s.message());
    }
  }
  travex::IntrastatExportJobRequest request;
  request.folder = o.folder;
  travex::IntrastatExportJobOutcome result;
  (*module)->start(*host.services);
  const bool ran = (*module)->runIntrastatExport(request, result);
  (*module)->stop();
  if (!ran) return fail("the module has no Intrastat export");
  if (result.refused) return fail("export refused: " + result.message, 2);
  bool all = true;
  for (const travex::IntrastatExportJobFile& f : result.files) {
    if (f.recorded) {
      std::cout << "exported " << f.id << ' ' << f.number << " to " << f.path << '\n';
      continue;
    }
    all = false;
    std::cout << "not exported " << f.id << ' ' << f.number << ": "
              << (f.written ? "written to " + f.path + ", not recorded: " : std::string()) << f.message
              << '\n';
  }
  return all ? 0 : 1;
}

struct IntrastatImportOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string file;
};

std::string receiptLine(const travex::IntrastatImportJobReceipt& r) {
  std::string line = (r.added ? "recorded " : "already recorded ") + r.type + " " + r.ownNumber;
  if (r.type == "ISTA") return line + " number " + r.declarationNumber;
  line += " error " + r.errorCode;
  if (!r.errorPosition.empty()) line += " at " + r.errorPosition;
  return line + ": " + r.errorDescription;
}

int runIntrastatImport(IntrastatImportOptions& o) {
  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());
  auto opened = openSession(o.session, o.folders, std::make_unique<TerminalToolkit>());
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  travex::IntrastatImportJobRequest request;
  request.file = o.file;
  travex::IntrastatImportJobOutcome result;
  (*module)->start(*host.services);
  const bool ran = (*module)->runIntrastatImport(request, result);
  (*module)->stop();
  if (!ran) return fail("the module has no receipt import");
  if (result.refused) return fail("import refused: " + result.message, 2);
  for (const travex::IntrastatImportJobReceipt& r : result.receipts) std::cout << receiptLine(r) << '\n';
  for (const std::string& w : result.warnings) std::cout << "not imported: " << w << '\n';
  if (result.failed && result.warnings.empty()) std::cout << "not imported: " << result.message << '\n';
  return result.failed ? 1 : 0;
}

const RegisterCommand kIntrastat{CommandSpec{[](CLI::App& app, int& exitCode) {
  CLI::App* intrastat =
      app.add_subcommand("intrastat", "Intrastat declarations as IST files and their receipts");
  intrastat->require_subcommand(1);
  auto options = std::make_shared<IntrastatExportOptions>();
  CLI::App* sub =
      intrastat->add_subcommand("export", "export the marked Intrastat declarations as IST files");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--folder", options->folder, "folder of the IST files")->required();
  auto* m = sub->add_option("--marked", options->marked,
                            "declarations to export (ids, comma-separated); default: the marks in place");
  sub->callback([options, m, &exitCode] {
    options->markedGiven = m->count() > 0;
    exitCode = runIntrastatExport(*options);
  });
  auto importOptions = std::make_shared<IntrastatImportOptions>();
  CLI::App* import =
      intrastat->add_subcommand("import", "import an ISTA or ISTB receipt of the customs service");
  addSessionOptions(*import, importOptions->session);
  addFolderOptions(*import, importOptions->folders);
  import->add_option("--file", importOptions->file, "the receipt (XML)")->required();
  import->callback([importOptions, &exitCode] { exitCode = runIntrastatImport(*importOptions); });
}
}
}
;

}  // namespace
}  // namespace kronva
