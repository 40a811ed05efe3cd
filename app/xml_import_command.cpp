// kronva xml-import --db PATH --kind invoice|order --file F [--contractor ID]
//
// Runs the ECOD XML import of the module (libtravex.so, its
// travex_xml_import_job) as the import window runs it: the file is read as
// the window reads it (decoded by its declaration, trimmed lines, broken at
// tags; orders with OrdersNumber/OrdersDate renamed), staged and processed
// by the host's procedures into a purchase invoice or a customer order.
// --contractor uses that contractor's assigned XML profile instead of the
// global settings. The import's warnings go to stderr; afterwards the page
// text ("Import zakończony!" or "Import przerwany błędem!"), the import
// log's lines and one line per document created (its id and number).
//
// Exit codes (as kronva import): 0 processed (a duplicate only logged
// included); 1 failed (rolled back); 2 usage; 3 the program was ended at a
// fatal-error prompt; 5 refused (the file cannot be opened or read, is no
// ECOD document of the kind, a value does not fit, no contractor has the
// file's ILN, the contractor has no XML profile): nothing staged.
#include <iostream>

#include "app/command.hpp"
#include "app/module_library.hpp"
#include "app/scripted_run.hpp"
#include "app/session_setup.hpp"
#include "app/terminal_dialogs.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/text.hpp"

namespace kronva {
namespace {

struct XmlImportOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string kind;
  std::string file;
  std::string contractor;
};

int runXmlImport(XmlImportOptions& o) {
  if (o.kind != "invoice" && o.kind != "order") {
    return fail("unknown kind '" + o.kind + "' (use invoice or order)", 2);
  }
  travex::XmlImportJobRequest request;
  request.orders = o.kind == "order";
  request.file = o.file;
  if (!o.contractor.empty()) {
    auto id = parseId(o.contractor);
    if (!id) return fail("--contractor: " + id.status().message(), 2);
    request.contractorId = std::stoll(*id);
  }

  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());
  auto scripted = scriptedRun({}, {});
  if (!scripted) return fail(scripted.status().message(), 2);
  auto owned = std::make_unique<TerminalDialogs>(std::move(scripted->toolkit));
  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  if (std::string why = host.whyNotWritable(); !why.empty()) {
    return fail("import refused: the database " + host.shownDb + " cannot be written: " + why, kExitRefused);
  }
  host.services->setEndProgram([](std::string_view reason) {
    std::fprintf(stderr, "kronva: the program was ended after: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    std::exit(3);
  });

  travex::XmlImportJobOutcome result;
  (*module)->start(*host.services);
  const bool ran = (*module)->runXmlImport(request, result);
  (*module)->stop();
  if (!ran) return fail("the module has no XML import");

  if (!result.endText.empty()) std::cout << result.endText << '\n';
  if (!result.log.empty()) {
    std::cout << "log:\n" << travex::text::replaceAll(result.log, "\r\n", "\n");
    if (result.log.back() != '\n') std::cout << '\n';
  }
  for (const auto& d : result.documents) {
    std::cout << (request.orders ? "order " : "invoice ") << d.id << ": " << d.number << '\n';
  }
  switch (result.result) {
    case travex::JobResult::Finished:
      if (result.documents.empty()) std::cout << "nothing created\n";
      return 0;
    case travex::JobResult::Refused:
      return fail("import refused, nothing staged: " + result.message, kExitRefused);
    case travex::JobResult::Stopped:
    case travex::JobResult::Failed:
      break;
  }
  return fail("import failed, rolled back: " + result.message);
}

const RegisterCommand kXmlImport{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<XmlImportOptions>();
  CLI::App* sub = app.add_subcommand("xml-import", "import one ECOD XML invoice or order file");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--kind", options->kind, "invoice or order")->required();
  sub->add_option("--file", options->file, "the ECOD XML file")->required();
  sub->add_option("--contractor", options->contractor,
                  "the contractor whose assigned XML profile is used; default: the global settings");
  sub->callback([options, &exitCode] { exitCode = runXmlImport(*options); });
}}};

}  // namespace
}  // namespace kronva
