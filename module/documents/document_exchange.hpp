// The state the document and order exchange shares between its wizard, its
// export and its import: what the wizard chose (the modes, the given
// document or order, the files) and what it read from a file's header.
// One per calling thread, as the host runs every window procedure on its
// own thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/exchange/exchange_modules.hpp"

namespace travex::documents {

struct DocumentExchangeState {
  // 0 none, 1 the marked MW documents, 2 the positions of the given document.
  std::uint8_t documentMode = 0;
  // 0 none, 1 the marked orders, 2 the positions of the given order.
  std::uint8_t orderMode = 0;
  // The document or order of the two positions kinds.
  double givenId = 0;
  std::string exportFilePath;
  std::string importFilePath;
  // From the header of the file to import.
  std::string sourceCompanyName;
  std::string sourceWarehouseName;
  bool internetOrderFormat = false;
  bool shortInternetOrderFormat = false;
  // The configuration parameter "AktualizujCenyMM": 0, 1 or 2.
  std::uint8_t priceUpdate = 0;
  // The export's estimate of the rows it writes (SUMA_POSTEPU_POZ_DOK).
  long long progressTotal = 0;
};

DocumentExchangeState& exchangeState();

// The kind the modes choose: document mode first (2, then 1), then order
// mode (2, then 1); nullopt when both are 0.
std::optional<exchange::DocumentKind> exportKind(const DocumentExchangeState& state);

}  // namespace travex::documents
