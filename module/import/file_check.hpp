// The file check of the master-data import: the whole exchange file read
// once, one line per step (one per tick of the progress window), before
// anything touches the database.
//
// Besides the tag pairs and the declared row counts it verifies what the
// import itself relies on, so that a broken file is refused instead of
// being read into the wrong columns or the wrong module:
//   - module and table names are parsed strictly and must be the import's
//     constants for modules; the modules come each at most once in the order
//     KONTRAHENT, CENY, ARTYKULY, DEKRETY, and each holds exactly the table
//     sections of its list (for ARTYKULY, of its variant), in order. A
//     well-formed section whose name is none of the module's tables stands
//     in for one place of the list and is read and skipped by the import;
//   - the column-type line is exactly "<LT>" + one "0"/"1" flag per column
//     of the header + "</LT>";
//   - every row holds exactly one value block per column.
// The check stops at the first error; the log names it (and its line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_reader.hpp"
#include "module/import/driver_modules.hpp"
#include "module/import/import_log.hpp"

namespace travex::import {

class FileCheck {
 public:
  // Writes "Sprawdzanie poprawnosci pliku importu".
  explicit FileCheck(ImportLog& log);

  // One line of the file; n is its number. Does nothing once over.
  void feed(std::string_view line, int n);
  // The end of the file after line n: the final checks and log lines.
  void finish(int n);

  bool over() const { return over_; }
  bool invalid() const { return invalid_; }
  // The declared row counts of the table sections, in file order.
  const std::vector<std::uint64_t>& declaredCounts() const { return counts_; }

 private:
  enum class State { Outside, SectionLine, Header, Types, Count, Rows, InRow };

  void fail(std::string text);
  void onModuleLine(std::string_view line, int n);
  void onSectionLine(std::string_view line, int n);
  void endSection(int n);
  // A structural tag inside a table section.
  bool misplacedInSection(std::string_view line) const;

  ImportLog& log_;
  State state_ = State::Outside;
  bool over_ = false;
  bool invalid_ = false;
  bool exportOpen_ = false;
  bool exportSeen_ = false;
  bool moduleOpen_ = false;
  std::string lastModule_;
  int lastOrder_ = -1;
  bool contractorsSeen_ = false;
  bool pricesSeen_ = false;
  std::vector<std::string_view> expected_;  // tables of the open module
  std::size_t sectionIndex_ = 0;
  std::vector<std::uint64_t> counts_;

  std::string table_;
  std::size_t columns_ = 0;
  std::uint64_t declared_ = 0;
  std::uint64_t rows_ = 0;
  exchange::ValueBlockCounter blocks_;
};

}  // namespace travex::import
