/*
 * Pulls an exchange file forward one element at a time by feeding lines to the parser until the
 * callback for the wanted element fires. The stepping calls name that element through read();
 * callbacks then either store what arrived and set reached_, or note the line where something else
 * came. A section is taken by open(), then readHead(), then nextRow() until it gives false.
 */
#include "module/import/section_reader.hpp"

#include "module/exchange/exchange_format.hpp"
#include "module/frame/host_runtime.hpp"

namespace travex::import {

using exchange::quoted;

Status SectionReader::read(Want want, std::string_view tag) {
  want_ = want;
  reached_ = false;
  insteadAt_ = 0;
  Status s = exchange::feedUntil(lines_, parser_, [&] { return reached_ || insteadAt_ != 0; });
  want_ = Want::Nothing;
  if (!s) return s;
  // An unexpected element is reported at its own line; when the lines simply ran out, the last
  // line read is named.
  if (insteadAt_ != 0) return exchange::formatError(insteadAt_, quoted(tag), &lines_.scratch());
  if (!reached_) return exchange::formatError(lines_.lineNumber(), quoted(tag), nullptr);
  return Status::ok();
}

void SectionReader::instead(int line) {
  // The first stopping event wins, and none counts once the wanted element is complete.
  if (!reached_ && insteadAt_ == 0) insteadAt_ = line;
}

void SectionReader::onModuleBegin(std::string_view name, int line) {
  if (want_ != Want::Module) return instead(line);
  module_.endOfExport = false;
  module_.name.assign(name);
  module_.line = line;
  reached_ = true;
}

void SectionReader::onModuleEnd(int line) {
  if (want_ != Want::Module) instead(line);
}

void SectionReader::onEnd(int line) {
  if (want_ != Want::Module) return instead(line);
  module_.endOfExport = true;
  module_.name.clear();
  module_.line = line;
  reached_ = true;
}

void SectionReader::onTableBegin(std::string_view name, int line) {
  // While nextModule() waits, table events are ignored, so the remaining sections of a module are
  // walked over.
  if (want_ != Want::Table) return;
  head_.fileName.assign(name);
  head_.line = line;
}

void SectionReader::onColumns(std::vector<std::string>& names, int /*line*/) {
  if (want_ != Want::Table) return;
  store_.setColumns(names);
  reached_ = true;
}

void SectionReader::onColumnTypes(std::string_view flags, int /*line*/) { flags_.assign(flags); }

void SectionReader::onRowCount(std::uint64_t count, int /*line*/) {
  rowCount_ = count;
  if (want_ == Want::Head) reached_ = true;
}

void SectionReader::onValue(std::size_t column, std::string_view value) { store_.assignValue(column, value); }

void SectionReader::onRowEnd(int /*line*/) {
  if (want_ == Want::Row) reached_ = true;
}

Result<ModuleStart> SectionReader::nextModule() {
  if (Status s = read(Want::Module, exchange::kTagModule); !s) return s;
  return module_;
}

Result<SectionHead> SectionReader::open(std::span<const std::string_view> tables) {
  // Flags, counts and values are stored whatever is wanted, so leftovers of passed sections must
  // go before the new header is read.
  head_ = SectionHead();
  flags_.clear();
  rowCount_ = 0;
  rowsRead_ = 0;
  headRead_ = false;
  store_.clear();

  if (Status s = read(Want::Table, exchange::kTagTable); !s) return s;
  for (std::string_view constant : tables) {
    // The match is exact, case included, and head_.table views the caller's constant, which must
    // outlive its use.
    if (constant == head_.fileName) {
      head_.table = constant;
      break;
    }
  }
  return head_;
}

Status SectionReader::readHead() {
  if (Status s = read(Want::Head, exchange::kTagCount); !s) return s;
  rowsRead_ = 0;
  headRead_ = true;
  if (rowCount_ == 0) log_.emptySection(table());
  return Status::ok();
}

Result<bool> SectionReader::nextRow() {
  if (!headRead_) return Status::error("Nie odczytano nagłówka sekcji " + std::string(table()));
  // With a declared count of 2, the third call returns false without reading a line.
  if (rowsRead_ >= rowCount_) return false;
  if (Status s = read(Want::Row, exchange::kTagRow); !s) return s;
  ++rowsRead_;
  if (hostAttached()) hostRuntime().closeSql();
  return true;
}

bool askImportStop() {
  return hostRuntime().messageBox(kImportStopCaption, kImportStopText, "&Tak|&Nie", 2) == 1;
}

}  // namespace travex::import
