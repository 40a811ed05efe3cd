// What the document and order wizard settles before its window opens, from
// the host's arguments (kind: 1 documents, 2 orders; action: 0 export the
// positions of the given document or order, 1 import positions into it,
// 2 import documents or orders, any other value export the marked ones):
// the modes, the proposed export file, the first page and the checks that
// keep the window closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "module/wizard/document_file_preview.hpp"

namespace travex::wizard {

inline constexpr std::int32_t kKindDocuments = 1;
inline constexpr std::int32_t kKindOrders = 2;

struct CalendarDay {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

CalendarDay today();

// Documents: document mode 2 for actions 0 and 1, else 1. Orders: order
// mode likewise. Any other kind: both 0.
DocumentModes modesFor(std::int32_t kind, std::uint8_t action);

// Positions export for 0, positions import for 1, documents import for 2,
// documents export for any other action (pages of document_wizard.hpp).
int firstPageFor(std::uint8_t action);

// The folder joined with the mode's stem and "D_M_YYYY.txt" (no leading
// zeros): "dok_magazynowe5_3_2015.txt", "zamowienia_5_3_2015.txt".
std::string proposedExportFile(const std::string& folder, DocumentModes modes, CalendarDay day);

// "AktualizujCenyMM": 2 for "Zakupu i sprzedaży", 1 for "Tylko zakupu", else 0.
std::uint8_t priceUpdateFlag(std::string_view configValue);

// The warning after which the wizard closes without showing itself, or
// empty text: a marked document that is not an MW and nothing marked (only
// for the export of marked documents or orders), then the module right.
std::string_view openingRefusal(std::int32_t kind, std::uint8_t action);

// A name with ".txt" appended unless it holds ".txt" (as written: "A.TXT"
// gets it too), when it still fits the entry's 260 characters.
std::string withTextSuffix(const std::string& name);

}  // namespace travex::wizard
