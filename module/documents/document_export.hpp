// The document and order export: one exchange file holding the documents
// or orders of one kind with every master row they depend on, in one
// module section (the kind's table list: exchange_modules.hpp), written in
// the export's progress window.
#pragma once

#include <functional>
#include <string>

#include "module/documents/document_exchange.hpp"
#include "module/exchange/export_driver.hpp"

namespace travex {
class Toolkit;
}

namespace travex::documents {

struct DocumentExportRequest {
  exchange::DocumentKind kind = exchange::DocumentKind::Documents;
  // The document or order of the two positions kinds, as a whole number.
  std::string givenId;
  std::string fileName;  // created anew; an existing file is replaced
  // Where the bytes go instead of the file (tests); null: fileName.
  exchange::ExchangeSink* sink = nullptr;
  exchange::ExportScope scope = exchange::sessionScope();
  // The moment written into the header; null: the local clock.
  std::function<exchange::ExportTimestamp()> clock;
  // Polled once per tick; true stops the export as the user's stop does.
  std::function<bool()> interrupted;
  // Shows the progress window; null: the host runtime's toolkit.
  Toolkit* toolkit = nullptr;
};

// Runs the export; leaves exchange::stopCode() at 0 when it finished, 1
// otherwise.
exchange::ExportResult runDocumentExport(const DocumentExportRequest& request);

// EKSPORT_POZ_DOK: the export of the kind exchangeState() chooses, to its
// exportFilePath; clears both modes at the end.
exchange::ExportResult runDocumentExportFromState();

}  // namespace travex::documents
