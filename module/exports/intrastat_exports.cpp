// XMLEXPORT_INTRASTAT, the Intrastat declaration export window called from
// the host's declaration browser, XMLIMPORT_INTRASTAT, the window of the
// ISTA/ISTB receipt import, and the command-line jobs of the same export
// and import (intrastat_jobs.hpp).
#include "module/exports/export_table.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/intrastat/intrastat_export.hpp"
#include "module/intrastat/intrastat_export_window.hpp"
#include "module/intrastat/receipt_import.hpp"
#include "module/intrastat/receipt_import_window.hpp"

extern "C" {
TRAVEX_API void XMLEXPORT_INTRASTAT();
TRAVEX_API void XMLIMPORT_INTRASTAT();
// The two jobs take request and outcome structs, for which the signature letters have no code.
// They are exported as plain symbols and have no TRAVEX_EXPORT line.
TRAVEX_API void travex_intrastat_export_job(const travex::IntrastatExportJobRequest* request,
                                            travex::IntrastatExportJobOutcome* outcome);
TRAVEX_API void travex_intrastat_import_job(const travex::IntrastatImportJobRequest* request,
                                            travex::IntrastatImportJobOutcome* outcome);
}

TRAVEX_EXPORT(XMLEXPORT_INTRASTAT, "v()");
TRAVEX_EXPORT(XMLIMPORT_INTRASTAT, "v()");

extern "C" void XMLIMPORT_INTRASTAT() {
  travex::exports::guardedVoid([] { travex::intrastat::runReceiptImport(); });
}

extern "C" void XMLEXPORT_INTRASTAT() {
  travex::exports::guardedVoid([] { travex::intrastat::runIntrastatExport(); });
}

extern "C" void travex_intrastat_export_job(const travex::IntrastatExportJobRequest* request,
                                            travex::IntrastatExportJobOutcome* outcome) {
  *outcome = travex::IntrastatExportJobOutcome{};
  // The outcome starts as a refusal and is cleared only once the export has returned its entries,
  // so an exception before that point leaves this state for the caller.
  outcome->refused = true;
  outcome->message = "unexpected failure";
  travex::exports::guardedVoid([&] {
    namespace ist = travex::intrastat;
    travex::HostRuntime& host = travex::hostRuntime();
    // Shows the text as a host warning and keeps it in the outcome. The warning comes first
    // because the message is moved away afterwards. It returns nothing, so "return refuse(...)"
    // ends the job.
    auto refuse = [&](std::string message) {
      host.warning(message);
      outcome->message = std::move(message);
    };
    // The checks run from the right to the marked declarations to the folder, and the first that
    // fails gives the message. Only a right of exactly 1 passes.
    if (host.right("ImportEksport") != 1) return refuse("Brak uprawnień do importu/eksportu!");
    if (host.markedCount(ist::kMarkedDeclarationsUsage) <= 0) {
      return refuse("Proszę zaznaczyć dokumenty Intrastat!");
    }
    // A folder in the request wins over the one from intrastatFolder(); either is checked before
    // anything is exported.
    const std::string folder = request->folder.empty() ? ist::intrastatFolder() : request->folder;
    if (travex::Status s = ist::checkFolder(folder); !s) return refuse(s.message());
    auto entries = ist::exportMarkedDeclarations(folder, ist::intrastatEmail());
    if (!entries) {
      // When the export as a whole fails, refused stays true and the status text goes to the
      // caller without a host warning.
      outcome->message = entries.status().message();
      return;
    }
    outcome->refused = false;
    outcome->message.clear();
    for (const ist::ExportEntry& e : *entries) {
      // The two flags are derived from one outcome: NoFile gives false and false, Recorded gives
      // true and true, and another outcome gives true and false, a file that was not recorded.
      outcome->files.push_back({e.id, e.number, e.path, e.outcome != ist::EntryOutcome::NoFile,
                                e.outcome == ist::EntryOutcome::Recorded, e.message});
    }
  });
}

extern "C" void travex_intrastat_import_job(const travex::IntrastatImportJobRequest* request,
                                            travex::IntrastatImportJobOutcome* outcome) {
  *outcome = travex::IntrastatImportJobOutcome{};
  outcome->failed = true;
  outcome->message = "unexpected failure";
  travex::exports::guardedVoid([&] {
    namespace ist = travex::intrastat;
    travex::HostRuntime& host = travex::hostRuntime();
    if (host.right("ImportEksport") != 1) {
      // Here failed is still true from the start, so a refusal sets both flags. A caller that
      // tells them apart has to look at refused first.
      outcome->refused = true;
      outcome->message = "Brak uprawnień do importu/eksportu!";
      host.warning(outcome->message);
      return;
    }
    outcome->message.clear();
    const ist::ReceiptImport done = ist::importReceiptFile(request->file);
    // Replaces the initial true with the import's own verdict.
    outcome->failed = done.failed;
    outcome->warnings = done.warnings;
    // The loop does not depend on done.failed, so receipts listed as recorded reach the caller
    // even when the import reports a failure.
    for (const ist::Receipt& r : done.recorded) {
      outcome->receipts.push_back({r.type, r.ownNumber, r.declarationNumber, r.systemId, r.errorCode,
                                   r.errorDescription, r.errorPosition, r.added});
    }
  });
}
