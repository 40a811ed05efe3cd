// kronva import --db PATH --file IN [--update-company] [--update-warehouse]
//               [--answer-company tak|nie] [--answer-warehouse tak|nie]
//               [--dry-run] [--transcript FILE]
//
// Runs the master-data import of the module (libtravex.so, its
// travex_import_job), with its progress window, on the scripted toolkit.
// The answers to the import's two kinds of question (the company question;
// the warehouse questions) go with the request; a question no option
// answers is not asked: it counts as "Nie", which stops the import and
// rolls it back, and kronva names the question. Warnings are printed to
// stderr.
//
// --dry-run runs the whole import and rolls it back at the end. Afterwards
// a summary per table section (rows read, inserted, updated, unchanged,
// failed) and
// the path of the import log are printed; a finished import with failed
// rows ends with one line on stderr giving their number and the log.
//
// The database must be a host database that can be written (checked before
// the file is read). The import takes the database's write lock at once and
// waits for another program's lock at most --lock-timeout seconds: a
// second import started while one runs waits for it within that bound and
// then imports; past the bound it is refused and nothing changes.
//
// On a terminal a progress line is shown on stderr. Ctrl-C is the user's
// stop: the import is rolled back.
//
// Exit codes: 0 finished; 1 failed (a statement the import needs, the
// commit; the database is no host database); 2 usage; 4 stopped (Ctrl-C,
// a question answered "nie", no company in the database); 5 refused (the
// file cannot be opened or is not well formed, the database cannot be
// written or another program held it past the lock timeout); 6 a question
// no option answers.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "app/command.hpp"
#include "app/interrupt_guard.hpp"
#include "app/module_library.hpp"
#include "app/scripted_run.hpp"
#include "app/session_setup.hpp"
#include "app/terminal_dialogs.hpp"
#include "host/runtime/terminal_progress.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/text.hpp"

namespace kronva {
namespace {

struct ImportCommandOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string file;
  bool updateCompany = false;
  bool updateWarehouse = false;
  std::string answerCompany;
  std::string answerWarehouse;
  bool dryRun = false;
  std::string transcript;
};

void printSummary(const travex::ImportJobOutcome& result) {
  if (result.tables.empty()) return;
  std::cout << std::left << std::setw(12) << "module" << std::setw(28) << "table" << std::right
            << std::setw(10) << "read" << std::setw(10) << "inserted" << std::setw(10) << "updated"
            << std::setw(10) << "unchanged" << std::setw(10) << "failed" << '\n';
  for (const auto& t : result.tables) {
    std::cout << std::left << std::setw(12) << t.module << std::setw(28) << t.table << std::right
              << std::setw(10) << t.read << std::setw(10) << t.inserted << std::setw(10) << t.updated
              << std::setw(10) << t.unchanged << std::setw(10) << t.failed << '\n';
  }
}

// The server's lock time-out error number.
constexpr int kLockTimeoutCode = 1222;

// The import's own words for a database another program holds.
std::string busyText() {
  return "Baza danych jest zajęta (trwa inny import lub zapis innego użytkownika). Import nie został "
         "wykonany.";
}

int runImport(ImportCommandOptions& o) {
  auto company = parseAnswer(o.answerCompany, "--answer-company");
  if (!company) return fail(company.status().message(), 2);
  auto warehouse = parseAnswer(o.answerWarehouse, "--answer-warehouse");
  if (!warehouse) return fail(warehouse.status().message(), 2);

  auto module = ModuleLibrary::load({});
  if (!module) return fail(module.status().message());

  // No script: the import's questions are answered by the request.
  auto scripted = scriptedRun({}, o.transcript);
  if (!scripted) return fail(scripted.status().message(), 2);
  const std::unique_ptr<std::ofstream> transcript = std::move(scripted->transcript);
  auto owned = std::make_unique<TerminalDialogs>(std::move(scripted->toolkit));
  TerminalDialogs& toolkit = *owned;

  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) {
    // Another program's lock held past the bound while the session was read.
    if (opened.status().code() == kLockTimeoutCode)
      return fail("import refused: " + busyText(), kExitRefused);
    return fail(opened.status().message());
  }
  HostSession& host = **opened;
  // A database that cannot be written is refused before the file is read
  // (a dry run writes too, and rolls back at the end).
  if (std::string why = host.whyNotWritable(); !why.empty()) {
    return fail("import refused: the database " + host.shownDb + " cannot be written: " + why, kExitRefused);
  }
  auto progress = travex::host::TerminalProgress::forStderr();
  host.services->setProgressSink(&progress);
  host.services->setEventLog([&toolkit](const std::string& line) { toolkit.inner().note(line); });

  travex::ImportJobRequest request;
  request.fileName = o.file;
  request.updateCompany = o.updateCompany;
  request.updateWarehouse = o.updateWarehouse;
  request.companyAnswer = *company;
  request.warehouseAnswer = *warehouse;
  request.askUnanswered = false;  // a question no option answers ends the run (exit 6)
  request.dryRun = o.dryRun;
  request.interrupted = [] { return kronva::interruptRequested(); };
  travex::ImportJobOutcome result;
  {
    kronva::InterruptGuard guard;
    (*module)->start(*host.services);
    (*module)->runImport(request, result);
    (*module)->stop();
  }

  printSummary(result);
  return importExit(result, o.file, o.dryRun, toolkit);
}

const RegisterCommand kImport{CommandSpec{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ImportCommandOptions>();
  CLI::App* sub = app.add_subcommand("import", "import master data from an exchange file");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("--file", options->file, "exchange file to import")->required();
  sub->add_flag("--update-company", options->updateCompany, "overwrite the company's data from the file");
  sub->add_flag("--update-warehouse", options->updateWarehouse,
                "overwrite the warehouse's data from the file");
  sub->add_option("--answer-company", options->answerCompany, "answer to the company question: tak or nie");
  sub->add_option("--answer-warehouse", options->answerWarehouse,
                  "answer to the warehouse questions: tak or nie");
  sub->add_flag("--dry-run", options->dryRun, "import and roll back at the end");
  sub->add_option("--transcript", options->transcript, "write what the windows showed to this file");
  sub->callback([options, &exitCode] { exitCode = runImport(*options); });
}}};

}  // namespace
}  // namespace kronva
