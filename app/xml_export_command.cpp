// kronva xml-export --db PATH --kind invoices|orders --folder DIR
//                   [--marked IDS] [--duplicate] [--style] [--profile ID]
//
// Runs the XML export of the module (libtravex.so, its
// travex_xml_export_job) as the export window runs it: one ECOD file per
// marked sales invoice (usage 4) or order (usage 202) into the folder,
// named by the database (AL_XMLObliczNazwePliku), with the user's default
// XML profile or the one given. --marked writes the marks into ZAZNACZONE
// for the session's user the way the host's browsers do; without it the
// marks already there count. Prints one line per file written; the
// export's warnings go to stderr.
//
// Exit codes (as kronva export): 0 every marked document written; 1 failed
// (a statement, a file, a document without its file); 2 usage or a refused
// request (nothing marked, no such profile); 3 the program was ended at a
// fatal-error prompt.
#include <filesystem>
#include <iostream>

#include "app/command.hpp"
#include "app/marks.hpp"
#include "app/module_library.hpp"
#include "app/session_setup.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/session.hpp"

namespace kronva {
namespace {

struct XmlExportOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string kind;
  std::string folder;
  std::string marked;
  std::string profile;
  bool markedGiven = false;
  bool duplicate = false;
  bool style = false;
};

int runXmlExport(XmlExportOptions& o) {
  if (o.kind != "invoices" && o.kind != "orders") {
    return fail("unknown kind '" + o.kind + "' (use invoices or orders)", 2);
  }
  const bool orders = o.kind == "orders";
  if (orders && o.duplicate) return fail("--duplicate is for --kind invoices", 2);
  std::error_code ec;
  if (!std::filesystem::is_directory(o.folder, ec)) return fail("no folder " + o.folder, 2);
  auto marked = parseIds(o.marked, "--marked");
  if (!marked) return fail(marked.status().message(), 2);
  travex::XmlExportJobRequest request;
  if (!o.profile.empty()) {
    auto id = parseId(o.profile);
    if (!id) return fail("--profile: " + id.status().message(), 2);
    request.profileId = std::stoll(*id);
  }

  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());
  auto opened = openSession(o.session, o.folders, std::make_unique<travex::host::ScriptedToolkit>());
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  travex::host::HostServices& services = *host.services;
  services.setEndProgram([](std::string_view reason) {
    std::fprintf(stderr, "kronva: the program was ended after: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    std::exit(3);
  });

  if (o.markedGiven) {
    const std::string company = travex::idText(travex::session().GLO_ID_FIRMY);
    const std::string exists =
        orders ? "SELECT ID_ZAMOWIENIA FROM ZAMOWIENIE WHERE ID_FIRMY=" + company + " AND ID_ZAMOWIENIA="
               : "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE ID_FIRMY=" + company +
                     " AND ID_DOKUMENTU_HANDLOWEGO=";
    if (travex::Status s =
            markObjects(*host.gateway, orders ? travex::kMarkedOrdersUsage : travex::kMarkedInvoicesUsage,
                        *marked, exists, orders ? "order" : "invoice");
        !s) {
      return fail(s.message());
    }
  }

  request.orders = orders;
  request.folder = o.folder;
  request.duplicate = o.duplicate;
  request.style = o.style;
  travex::XmlExportJobOutcome result;
  (*module)->start(services);
  (*module)->runXmlExport(request, result);
  (*module)->stop();

  for (const std::string& file : result.files) std::cout << file << '\n';
  switch (result.result) {
    case travex::JobResult::Finished:
      return 0;
    case travex::JobResult::Refused:
      return fail(result.message, 2);
    case travex::JobResult::Stopped:
    case travex::JobResult::Failed:
      break;
  }
  return fail("xml export failed: " + result.message);
}

const RegisterCommand kXmlExport{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<XmlExportOptions>();
  CLI::App* sub = app.add_subcommand("xml-export", "write marked invoices or orders as ECOD XML files");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--kind", options->kind, "invoices or orders")->required();
  sub->add_option("--folder", options->folder, "folder the files are written into")->required();
  auto* m =
      sub->add_option("--marked", options->marked,
                      "invoices or orders to export (ids, comma-separated); default: the marks in place");
  sub->add_flag("--duplicate", options->duplicate, "a duplicate of each invoice");
  sub->add_flag("--style", options->style, "the XML declaration and the style-sheet instruction");
  sub->add_option("--profile", options->profile,
                  "the XML profile (MAG_PROFILE_USTAWIEN id); default: the user's");
  sub->callback([options, m, &exitCode] {
    options->markedGiven = m->count() > 0;
    exitCode = runXmlExport(*options);
  });
}}};

}  // namespace
}  // namespace kronva
