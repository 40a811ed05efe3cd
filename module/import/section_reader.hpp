// The section reader: reads one table section of an exchange file
// (grammar in module/exchange/exchange_format.hpp) for the imports.
//
//   open()     the next section line "<HT><NAME>: ..." and its column
//              header (any number of lines); the names fill the current-row
//              store. The table name counts only when it equals one of the
//              caller's constants; from then on the constant is used.
//   readHead() the column-type line, which must be exactly "<LT>" + one
//              "0"/"1" flag per column of the header + "</LT>", and the
//              row count; an empty section writes "Brak rekordow w tabeli "
//              + table to the import log.
//   nextRow()  one row per call (one per tick of the progress window):
//              "<SL>", exactly one value block per column, "</EL>"; the
//              values overwrite the store, and the host's VAX result is
//              closed so the table rule starts without an open result.
//
// The reader and the driver walk the file forward together on one line
// reader. A malformed section is an error naming the line and what was
// expected; the reader never runs past the section's own lines into another
// module or the end line, so a wrong count cannot swallow what follows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

class SectionReader {
 public:
  // All three must outlive the reader.
  SectionReader(exchange::ExchangeLineReader& lines, RowStore& store, ImportLog& log)
      : lines_(lines), store_(store), log_(log) {}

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

 private:
  // Reads on to the next line holding tag, passing over lines that hold no
  // tag at all; any other tag on the way is an error.
  Result<std::string> nextTagged(std::string_view tag);

  exchange::ExchangeLineReader& lines_;
  RowStore& store_;
  ImportLog& log_;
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
