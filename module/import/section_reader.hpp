// The section reader: walks an exchange file for the imports through the
// exchange parser (module/exchange/exchange_parser.hpp), one element per call.
//
//   nextModule() (a whole file) on to the next module line, or the end line.
//   open()     the next section line "<HT><NAME>: ..." and its column
//              header (any number of lines); the names fill the current-row
//              store. The table name counts only when it equals one of the
//              caller's constants; from then on the constant is used.
//   readHead() the column-type line and the row count; an empty section
//              writes "Brak rekordow w tabeli " + table to the import log.
//   nextRow()  one row per call (one per tick of the progress window):
//              "<SL>", exactly one value block per column, "</EL>"; the
//              values overwrite the store, and the host's VAX result is
//              closed so the table rule starts without an open result.
//
// The reader and the driver walk the file forward together on one line
// reader. A malformed file is an error naming the line and what was
// expected; open() never runs past the module's end, so a wrong count
// cannot swallow what follows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "module/exchange/exchange_parser.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/status.hpp"
#include "module/import/import_log.hpp"
#include "module/import/row_store.hpp"

namespace travex::import {

struct SectionHead {
  // The matching constant of the caller's list; empty when the file names a
  // table that is none of them (such a section is read and its rows skipped).
  std::string_view table;
  std::string fileName;  // as the section line gives it
  int line = 0;          // number of the section line
  bool known() const { return !table.empty(); }
};

// A module line of the file, or its end line.
struct ModuleStart {
  bool endOfExport = false;  // the end line "</ED>" came instead
  std::string name;          // as the module line gives it
  int line = 0;
};

class SectionReader : private exchange::ExchangeEvents {
 public:
  // All three must outlive the reader. from: where the lines start; a
  // caller that hands over a run of table sections of an open module (its
  // module line already read) keeps the default.
  SectionReader(exchange::ExchangeLineReader& lines, RowStore& store, ImportLog& log,
                exchange::ParseFrom from = exchange::ParseFrom::TableSections)
      : lines_(lines), store_(store), log_(log), parser_(*this, from) {}

  Result<ModuleStart> nextModule();
  Result<SectionHead> open(std::span<const std::string_view> tables);
  Status readHead();
  // True when a row was loaded into the store; false when the section's
  // declared rows have all been read.
  Result<bool> nextRow();

  // The constant of the open section, or its trimmed file name when unknown.
  std::string_view table() const { return head_.known() ? head_.table : std::string_view(head_.fileName); }
  const SectionHead& head() const { return head_; }
  // The column-type flags, one per column.
  const std::string& flags() const { return flags_; }
  std::uint64_t rowCount() const { return rowCount_; }
  std::uint64_t rowsRead() const { return rowsRead_; }
  bool done() const { return headRead_ && rowsRead_ >= rowCount_; }
  // Number of the last line read.
  int lineNumber() const { return lines_.lineNumber(); }
  // Whether the file ended before what was asked for came.
  bool endOfFile() const { return parser_.failed() && parser_.error().endOfFile; }

 private:
  enum class Want { Nothing, Module, Table, Head, Row };

  // Feeds lines until the element wanted is complete; tag names it in the
  // error when something else comes instead.
  Status read(Want want, std::string_view tag);
  // An event that ends the wait for want_ without it.
  void instead(int line);

  void onModuleBegin(std::string_view name, int line) override;
  void onModuleEnd(int line) override;
  void onEnd(int line) override;
  void onTableBegin(std::string_view name, int line) override;
  void onColumns(std::vector<std::string>& names, int line) override;
  void onColumnTypes(std::string_view flags, int line) override;
  void onRowCount(std::uint64_t count, int line) override;
  void onValue(std::size_t column, std::string_view value) override;
  void onRowEnd(int line) override;

  exchange::ExchangeLineReader& lines_;
  RowStore& store_;
  ImportLog& log_;
  exchange::ExchangeParser parser_;
  Want want_ = Want::Nothing;
  bool reached_ = false;
  int insteadAt_ = 0;
  ModuleStart module_;
  SectionHead head_;
  std::string flags_;
  std::uint64_t rowCount_ = 0;
  std::uint64_t rowsRead_ = 0;
  bool headRead_ = false;
};

// The stop question of the imports, asked when the user closes the
// progress window: "Importer:  Pytanie", buttons Yes and No, No the default.
inline constexpr std::string_view kImportStopCaption = "Importer:  Pytanie";
inline constexpr std::string_view kImportStopText =
    "Czy chcesz przerwać proces importu? Przerwanie importu spowoduje powrtót bazy do stanu sprzed importu. ";
// True when the user answered Yes (the caller then sets the stop code 1).
bool askImportStop();

}  // namespace travex::import
