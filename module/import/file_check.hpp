// The file check of the master-data import: the whole exchange file read
// once, one line per step (one per tick of the progress window), before
// anything touches the database. The file's grammar is the exchange
// parser's (exchange_parser.hpp), the same that the import then reads it
// with, so a file that passes cannot break the import half-way; the check
// turns the parser's first error into its log line.
//
// On top of the grammar it verifies what the import relies on, so that a
// broken file is refused instead of being read into the wrong module:
// module names must be the import's constants; the modules come each at
// most once in the order KONTRAHENT, CENY, ARTYKULY, DEKRETY, and each
// holds exactly the table sections of its list (for ARTYKULY, of its
// variant), in order. A section whose name is none of the module's tables
// makes the file invalid, with a log line naming it; so does a section whose
// columns the target table does not have, or with flags that do not fit
// their types (setColumnCheck).
// The check stops at the first error; the log names it (and its line).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_parser.hpp"
#include "module/import/driver_modules.hpp"
#include "module/import/import_log.hpp"

namespace travex::import {

class FileCheck : private exchange::ExchangeEvents {
 public:
  // Writes "Sprawdzanie poprawnosci pliku importu".
  explicit FileCheck(ImportLog& log);

  // One line of the file; n is its number; cut: the line reader had to cut
  // it (a line over 200 characters). Does nothing once over.
  void feed(std::string_view line, int n, bool cut = false);
  // The end of the file after line n: the final checks and log lines.
  void finish(int n);
  // The line reader failed (a read error, a line without an end): the file
  // is invalid, the log gets the reader's text.
  void readFailed(const Status& status);

  // Why a section's columns (names and column-type flags) do not fit the
  // target, or nullopt; the file check then fails at the row-count line of
  // a section that has rows.
  using ColumnCheck = std::function<std::optional<std::string>(
      std::string_view table, const std::vector<std::string>& names, std::string_view flags)>;
  void setColumnCheck(ColumnCheck check) { columnCheck_ = std::move(check); }

  bool over() const { return over_; }
  bool invalid() const { return invalid_; }
  // The declared row counts of the table sections, in file order.
  const std::vector<std::uint64_t>& declaredCounts() const { return counts_; }

 private:
  void onModuleBegin(std::string_view name, int n) override;
  void onModuleEnd(int n) override;
  void onTableBegin(std::string_view name, int n) override;
  void onColumns(std::vector<std::string>& names, int n) override;
  void onColumnTypes(std::string_view flags, int n) override;
  void onRowCount(std::uint64_t count, int n) override;
  void onTableEnd(int n) override;
  void onFileEnd(int n) override;
  void onError(const exchange::ParseError& error) override;

  void fail(std::string_view text);

  ImportLog& log_;
  exchange::ExchangeParser parser_;
  bool over_ = false;
  bool invalid_ = false;
  std::string lastModule_;
  int lastOrder_ = -1;
  bool contractorsSeen_ = false;
  bool pricesSeen_ = false;
  std::vector<std::string_view> expected_;  // tables of the open module
  std::size_t sectionIndex_ = 0;
  std::vector<std::uint64_t> counts_;
  ColumnCheck columnCheck_;
  std::vector<std::string> names_;  // of the open section
  std::string flags_;
};

}  // namespace travex::import
