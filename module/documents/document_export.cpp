#include "module/documents/document_export.hpp"

namespace travex::documents {

// Not written yet: every export is refused as failed.
exchange::ExportResult runDocumentExport(const DocumentExportRequest& /*request*/) {
  exchange::ExportResult result;
  result.outcome = exchange::ExportOutcome::Failed;
  result.message = "eksport dokumentów nie jest jeszcze dostępny";
  exchange::stopCode() = exchange::kStoppedByUser;
  return result;
}

exchange::ExportResult runDocumentExportFromState() {
  DocumentExchangeState& state = exchangeState();
  DocumentExportRequest request;
  if (std::optional<exchange::DocumentKind> kind = exportKind(state)) request.kind = *kind;
  request.fileName = state.exportFilePath;
  exchange::ExportResult result = runDocumentExport(request);
  state.documentMode = 0;
  state.orderMode = 0;
  return result;
}

}  // namespace travex::documents
