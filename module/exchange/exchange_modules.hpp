// What the export and the import of master data share: the modules of an
// exchange file with the table sections each holds, so that what one side
// writes the other expects; and the stop code of the exchange jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace travex::exchange {

// The stop code: one byte per calling thread, 0 while a job runs, 1 after
// the user's stop (or a failure that ended the job early), 2 after a
// declined company question, 3 when the target has no company. Every step
// of a running job tests it; the export driver sets it to 0 when it starts,
// the import when its check begins, and the wizards read it afterwards to
// choose their heading.
inline constexpr std::uint8_t kRunning = 0;
inline constexpr std::uint8_t kStoppedByUser = 1;
inline constexpr std::uint8_t kCompanyDeclined = 2;
inline constexpr std::uint8_t kNoTargetCompany = 3;

std::uint8_t& stopCode();

// The master-data modules, in the order a file holds them.
enum class ExchangeModule { Contractors, Prices, Articles, Decrees };

struct ExchangeTable {
  std::string_view name;
  std::string_view label;  // the export's progress-window table line
};

// The table sections of the module, in file order. ARTYKULY leaves out what
// the modules before it in the file carried: contractorsBefore when the file
// has KONTRAHENT, pricesBefore when it has CENY too (CENY comes only after
// KONTRAHENT). The views point at constants that live for the program.
std::vector<ExchangeTable> moduleTables(ExchangeModule module, bool contractorsBefore, bool pricesBefore);

// The kinds of document and order file. Each holds exactly one module,
// whose name tells the kind.
enum class DocumentKind { DocumentPositions, Documents, OrderPositions, Orders };

struct DocumentModule {
  DocumentKind kind;
  std::string_view name;         // POZYCJE_DOKUMENTU_MAGAZYNOWEGO, ...
  std::string_view title;        // of the module line: "EKSPORT POZYCJI DOKUMENTU MAGAZYNOWEGO", ...
  std::string_view windowTitle;  // the export's progress window during the module
};

const DocumentModule& documentModule(DocumentKind kind);
// The kind whose module has that exact name; nullopt for any other text.
std::optional<DocumentKind> documentKindByModule(std::string_view name);

// The table sections of a file of that kind, in file order (11, 20, 8 and
// 16 sections), with the export's progress-window labels.
std::vector<ExchangeTable> documentTables(DocumentKind kind);

// Orders from outside producers: a header naming "ZAMOWIENIA_INTERNETOWE"
// (12 sections) or "ZAMOWIENIA_INTERNETOWE_SKROCONY" (4 sections), whose
// module line names ZAMOWIENIA.
inline constexpr std::string_view kInternetOrderFormat = "ZAMOWIENIA_INTERNETOWE";
inline constexpr std::string_view kShortInternetOrderFormat = "ZAMOWIENIA_INTERNETOWE_SKROCONY";
inline constexpr std::size_t kInternetOrderSections = 12;
inline constexpr std::size_t kShortInternetOrderSections = 4;

}  // namespace travex::exchange
