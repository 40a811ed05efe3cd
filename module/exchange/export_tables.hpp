// The module plan of a master-data export: which module sections a file
// gets for the chosen options, in file order, each with its title, its
// progress-window title and its tables with their progress labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/export_options.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::exchange {

// The modules and their tables are shared with the import.
using ExportModule = ExchangeModule;
using ExportTable = ExchangeTable;

struct ModulePlan {
  ExportModule module;
  std::string_view name;           // KONTRAHENT, CENY, ARTYKULY, DEKRETY
  std::string_view title;          // the module line's title
  std::string_view progressTitle;  // shown in the progress window
  std::vector<ExportTable> tables;
  // The KONTRAHENT and DEKRETY writers clear the table label at their end.
  bool clearsLabel = false;
};

// The module sections of the file, in order: KONTRAHENT when contractors
// are chosen, CENY when contractors and prices are, ARTYKULY (in the
// variant that leaves out what the modules before it carried), DEKRETY.
std::vector<ModulePlan> exportPlan(const ExportOptions& options);

// The table list of one module for these options (see the shared moduleTables).
std::vector<ExportTable> moduleTables(ExportModule module, const ExportOptions& options);

}  // namespace travex::exchange
