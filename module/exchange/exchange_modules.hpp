// What the export and the import of master data share: the modules of an
// exchange file with the table sections each holds, so that what one side
// writes the other expects; and the stop code of the exchange jobs.
#pragma once

#include <cstdint>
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

}  // namespace travex::exchange
