// XMLEXPORT_INTRASTAT, the Intrastat declaration export window called from
// the host's declaration browser, and the command-line job of the same
// export (intrastat_jobs.hpp).
#include "module/exports/export_table.hpp"
#include "module/frame/batch_jobs.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/intrastat/intrastat_export.hpp"
#include "module/intrastat/intrastat_export_window.hpp"

extern "C" {
TRAVEX_API void XMLEXPORT_INTRASTAT();
TRAVEX_API void travex_intrastat_export_job(const travex::IntrastatExportJobRequest* request,
                                            travex::IntrastatExportJobOutcome* outcome);
}

TRAVEX_EXPORT(XMLEXPORT_INTRASTAT, "v()");

extern "C" void XMLEXPORT_INTRASTAT() {
  travex::exports::guardedVoid([] { travex::intrastat::runIntrastatExport(); });
}

extern "C" void travex_intrastat_export_job(const travex::IntrastatExportJobRequest* request,
                                            travex::IntrastatExportJobOutcome* outcome) {
  *outcome = travex::IntrastatExportJobOutcome{};
  outcome->refused = true;
  outcome->message = "unexpected failure";
  travex::exports::guardedVoid([&] {
    namespace ist = travex::intrastat;
    travex::HostRuntime& host = travex::hostRuntime();
    auto refuse = [&](std::string message) {
      host.warning(message);
      outcome->message = std::move(message);
    };
    if (host.right("ImportEksport") != 1) return refuse("Brak uprawnień do importu/eksportu!");
    if (host.markedCount(ist::kMarkedDeclarationsUsage) <= 0) {
      return refuse("Proszę zaznaczyć dokumenty Intrastat!");
    }
    const std::string folder = request->folder.empty() ? ist::intrastatFolder() : request->folder;
    if (travex::Status s = ist::checkFolder(folder); !s) return refuse(s.message());
    auto entries = ist::exportMarkedDeclarations(folder, ist::intrastatEmail());
    if (!entries) {
      outcome->message = entries.status().message();
      return;
    }
    outcome->refused = false;
    outcome->message.clear();
    for (const ist::ExportEntry& e : *entries) {
      outcome->files.push_back({e.id, e.number, e.path, e.outcome != ist::EntryOutcome::NoFile,
                                e.outcome == ist::EntryOutcome::Recorded, e.message});
    }
  });
}
