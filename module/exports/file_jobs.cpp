// The file tools of the library (file_jobs.hpp): kronva check and kronva
// inspect walk an exchange file through here, without a database.
#include "module/frame/file_jobs.hpp"
#include "module/exports/export_table.hpp"
#include "module/inspect/file_inspection.hpp"

extern "C" {
TRAVEX_API void travex_inspect_file(const travex::FileInspectRequest* request,
                                    travex::FileInspectOutcome* outcome);
}

extern "C" void travex_inspect_file(const travex::FileInspectRequest* request,
                                    travex::FileInspectOutcome* outcome) {
  *outcome = travex::FileInspectOutcome{};
  outcome->message = "unexpected failure";  // what an escaping exception leaves
  travex::exports::guardedVoid([&] { travex::inspect::inspectFile(*request, *outcome); });
}
