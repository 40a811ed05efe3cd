// kronva export --db PATH --file OUT --modules LIST [--all-warehouses]
//               [--marked-contractors IDS] [--marked-articles IDS]
//               [--script FILE] [--transcript FILE]
//
// Runs the master-data export of the module (libtravex.so, its
// travex_export_job), with its progress window, on the scripted toolkit.
// LIST is any of kontrahent,ceny,artykuly,dekrety. Marked contractors and
// articles are written into ZAZNACZONE for the session's user the way the
// host's browsers do (the user's earlier marks of that kind are replaced);
// an empty IDS list marks nothing and exports all, as a browse confirmed
// without marks does. Combinations the wizard does not offer are refused
// with the reason (the module's travex_export_check).
//
// On a terminal a progress line (module, table, percent) is shown on
// stderr. Ctrl-C is the user's stop: the export ends the way a stopped
// export does (the open section short, the module ends and the end line
// written). The file is written under a temporary name beside it and
// renamed into place when the export finishes or is stopped by the user;
// after a failure, another stop or a kill the file of that name is left as
// it was.
//
// A value holding characters that Windows-1250 cannot hold is written with
// '?' in their place; each such value (table, row key, column) is named on
// stderr and in the export log mag_eksport_log.txt of the temporary folder,
// and a last line gives their number.
//
// Exit codes: 0 finished; 1 failed (the file, a statement, the script);
// 2 usage or a refused combination; 3 the program was ended at a
// fatal-error prompt; 4 stopped (the user, Ctrl-C, a value the file cannot
// carry, a missing catalogue view).
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/command.hpp"
#include "app/interrupt_guard.hpp"
#include "app/marks.hpp"
#include "app/module_library.hpp"
#include "app/scripted_run.hpp"
#include "app/session_setup.hpp"
#include "host/runtime/terminal_progress.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"

namespace kronva {
namespace {

struct ExportCommandOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string file;
  std::string modules;
  bool allWarehouses = false;
  std::string markedContractors;
  std::string markedArticles;
  bool contractorsGiven = false;
  bool articlesGiven = false;
  std::string script;
  std::string transcript;
};

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

travex::Status parseModules(const std::string& list, travex::ExportJobRequest& o) {
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    name = lowerAscii(travex::text::trim(name));
    if (name == "kontrahent") {
      o.contractors = true;
    } else if (name == "ceny") {
      o.prices = true;
    } else if (name == "artykuly") {
      o.articles = true;
    } else if (name == "dekrety") {
      o.decrees = true;
    } else if (!name.empty()) {
      return travex::Status::error("unknown module '" + name + "' (use kontrahent, ceny, artykuly, dekrety)");
    }
  }
  return travex::Status::ok();
}

int runExport(ExportCommandOptions& o) {
  travex::ExportJobRequest options;
  if (travex::Status s = parseModules(o.modules, options); !s) return fail(s.message(), 2);
  options.wholeCompany = o.allWarehouses;
  auto contractors = parseIds(o.markedContractors, "--marked-contractors");
  if (!contractors) return fail(contractors.status().message(), 2);
  auto articles = parseIds(o.markedArticles, "--marked-articles");
  if (!articles) return fail(articles.status().message(), 2);
  options.markedContractors = !contractors->empty();
  options.markedArticles = !articles->empty();
  // A choice button is there only while its module is chosen.
  if (o.contractorsGiven && !options.contractors) {
    return fail("--marked-contractors needs the contractors module (kontrahent)", 2);
  }
  if (o.articlesGiven && !options.articles)
    return fail("--marked-articles needs the articles module (artykuly)", 2);
  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());
  travex::JobOutcome checked;
  (*module)->checkExport(options, checked);
  if (checked.result != travex::JobResult::Finished) return fail(checked.message, 2);

  auto scripted = scriptedRun(o.script, o.transcript);
  if (!scripted) return fail(scripted.status().message(), 2);
  std::unique_ptr<travex::host::ScriptedToolkit> owned = std::move(scripted->toolkit);
  travex::host::ScriptedToolkit& toolkit = *owned;
  const std::unique_ptr<std::ofstream> transcript = std::move(scripted->transcript);

  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  travex::host::HostServices& services = *host.services;
  auto progress = travex::host::TerminalProgress::forStderr();
  attachTerminal(services, toolkit, transcript.get(), progress);

  const std::string company = travex::idText(travex::session().GLO_ID_FIRMY);
  if (options.markedContractors) {
    if (travex::Status s = markObjects(
            *host.gateway, travex::kMarkedContractorsUsage, *contractors,
            "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY=" + company + " AND ID_KONTRAHENTA=",
            "contractor");
        !s) {
      return fail(s.message());
    }
  }
  if (options.markedArticles) {
    if (travex::Status s = markObjects(*host.gateway, travex::kMarkedArticlesUsage, *articles,
                                       "SELECT ART.ID_ARTYKULU FROM ARTYKUL ART, MAGAZYN MAG WHERE "
                                       "ART.ID_MAGAZYNU=MAG.ID_MAGAZYNU AND MAG.ID_FIRMY=" +
                                           company + " AND ART.ID_ARTYKULU=",
                                       "article");
        !s) {
      return fail(s.message());
    }
  }

  options.fileName = o.file;
  options.interrupted = [] { return kronva::interruptRequested(); };
  travex::ExportJobOutcome result;
  {
    kronva::InterruptGuard guard;
    (*module)->start(services);
    (*module)->runExport(options, result);
    (*module)->stop();
  }

  return exportExit(result, o.file, toolkit);
}

const RegisterCommand kExport{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ExportCommandOptions>();
  CLI::App* sub = app.add_subcommand("export", "export master data into an exchange file");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--file", options->file, "exchange file to write (replaced when it exists)")->required();
  sub->add_option("--modules", options->modules, "modules: any of kontrahent,ceny,artykuly,dekrety")
      ->required();
  sub->add_flag("--all-warehouses", options->allWarehouses,
                "rows of every warehouse of the company (default: the current warehouse)");
  auto* c = sub->add_option("--marked-contractors", options->markedContractors,
                            "only these contractors (ids, comma-separated) and their payers");
  auto* a = sub->add_option("--marked-articles", options->markedArticles,
                            "only these articles (ids, comma-separated) and their products' components");
  sub->add_option("--script", options->script, "script of user actions (answers to the export's questions)");
  sub->add_option("--transcript", options->transcript, "write what the windows showed to this file");
  sub->callback([options, c, a, &exitCode] {
    options->contractorsGiven = c->count() > 0;
    options->articlesGiven = a->count() > 0;
    exitCode = runExport(*options);
  });
}}};

}  // namespace
}  // namespace kronva
