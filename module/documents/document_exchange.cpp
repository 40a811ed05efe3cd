/*
 * Keeps one exchange state per thread, created at its first use and alive until the thread ends,
 * and derives from its two modes the kind to export.
 */
#include "module/documents/document_exchange.hpp"

namespace travex::documents {

DocumentExchangeState& exchangeState() {
  thread_local DocumentExchangeState state;
  return state;
}

std::optional<exchange::DocumentKind> exportKind(const DocumentExchangeState& state) {
  using exchange::DocumentKind;
  if (state.documentMode == 2) return DocumentKind::DocumentPositions;
  if (state.documentMode == 1) return DocumentKind::Documents;
  if (state.orderMode == 2) return DocumentKind::OrderPositions;
  if (state.orderMode == 1) return DocumentKind::Orders;
  return std::nullopt;
}

}  // namespace travex::documents
