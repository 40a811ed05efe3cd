#include "module/import/section_reader.hpp"

#include "module/exchange/exchange_format.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"

namespace travex::import {
namespace {

bool holdsAnyTag(std::string_view line) { return exchange::findReservedText(line, false).has_value(); }

std::string quoted(std::string_view tag) { return "\"" + std::string(tag) + "\""; }

}  // namespace

Result<std::string> SectionReader::nextTagged(std::string_view tag) {
  std::string line;
  while (lines_.next(line)) {
    if (line.find(tag) != std::string::npos) return line;
    if (holdsAnyTag(line)) return exchange::formatError(lines_.lineNumber(), quoted(tag), &line);
  }
  if (!lines_.status()) return lines_.status();
  return exchange::formatError(lines_.lineNumber(), quoted(tag), nullptr);
}

Result<SectionHead> SectionReader::open(std::span<const std::string_view> tables) {
  head_ = SectionHead();
  flags_.clear();
  rowCount_ = 0;
  rowsRead_ = 0;
  headRead_ = false;
  store_.clear();

  // Leftovers of the previous section ("</EL>", "</HT>") come first.
  std::string line;
  while (true) {
    if (!lines_.next(line)) {
      if (!lines_.status()) return lines_.status();
      return exchange::formatError(lines_.lineNumber(), quoted(exchange::kTagTable), nullptr);
    }
    if (line.find(exchange::kTagTable) != std::string::npos) break;
    bool leftover = line.find(exchange::kTagTableEnd) != std::string::npos ||
                    line.find(exchange::kTagRowEnd) != std::string::npos;
    if (holdsAnyTag(line) && !leftover) {
      return exchange::formatError(lines_.lineNumber(), quoted(exchange::kTagTable), &line);
    }
  }
  const int sectionLine = lines_.lineNumber();
  auto name = exchange::parseTableLine(line, sectionLine);
  if (!name) return name.status();

  auto headerLine = nextTagged(exchange::kTagColumns);
  if (!headerLine) return headerLine.status();
  auto names = exchange::readColumnHeader(lines_, *headerLine);
  if (!names) return names.status();

  head_.fileName = std::move(*name);
  head_.line = sectionLine;
  for (std::string_view constant : tables) {
    if (constant == head_.fileName) {
      head_.table = constant;
      break;
    }
  }
  store_.setColumns(std::move(*names));
  return head_;
}

Status SectionReader::readHead() {
  auto typeLine = nextTagged(exchange::kTagTypes);
  if (!typeLine) return typeLine.status();
  auto flags = exchange::parseColumnTypes(*typeLine, lines_.lineNumber(), store_.size());
  if (!flags) return flags.status();
  auto countLine = nextTagged(exchange::kTagCount);
  if (!countLine) return countLine.status();
  auto count = exchange::parseRowCount(*countLine, lines_.lineNumber());
  if (!count) return count.status();

  flags_ = std::move(*flags);
  rowCount_ = *count;
  rowsRead_ = 0;
  headRead_ = true;
  if (rowCount_ == 0) log_.emptySection(table());
  return Status::ok();
}

Result<bool> SectionReader::nextRow() {
  if (!headRead_) return Status::error("Nie odczytano nagłówka sekcji " + std::string(table()));
  if (rowsRead_ >= rowCount_) return false;
  auto rowLine = nextTagged(exchange::kTagRow);
  if (!rowLine) return rowLine.status();
  auto values = exchange::readRowValues(lines_, store_.size());
  if (!values) return values.status();
  store_.setValues(std::move(*values));
  ++rowsRead_;
  if (hostAttached()) hostRuntime().closeSql();
  return true;
}

bool askImportStop() {
  return hostRuntime().messageBox(kImportStopCaption, kImportStopText, "&Tak|&Nie", 2) == 1;
}

}  // namespace travex::import
