// The modules of a master-data file as the import knows them: their
// constant names in file order, the table sections each holds (the
// ARTYKULY module in the variant the modules before it choose), and the
// texts the driver shows and logs for them.
//
// Names read from a file count only after they equal one of these
// constants; from then on the constant is used (dispatch, mapping tables,
// sp_pkeys, log).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace travex::import {

enum class ImportModule { Contractors, Prices, Articles, Decrees };

struct ModuleInfo {
  ImportModule module;
  std::string_view name;     // KONTRAHENT, CENY, ARTYKULY, DEKRETY
  std::string_view logLine;  // "Import modulu KONTRAHENT"
  std::string_view title;    // the progress window's module title
  int order = 0;             // position in a file: each module at most once, in this order
};

// The module of that exact name; nullopt for any other text.
std::optional<ModuleInfo> moduleByName(std::string_view name);

// The ARTYKULY variant: 3 (14 tables) alone, 2 (10 tables) after KONTRAHENT
// without CENY, 1 (6 tables) after both.
int articlesVariant(bool contractorsBefore, bool pricesBefore);

// The table sections of the module in file order. variant matters only
// for ARTYKULY. The views point at constants that live for the program.
std::vector<std::string_view> moduleTableList(ImportModule module, int variant);

}  // namespace travex::import
