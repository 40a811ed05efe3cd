/*
 * Walks an exchange file line by line and reports its header, sections, requested rows and faults
 * without importing anything. Each line read is first tested for byte-level faults and then fed to
 * a FileCheck, whose parser events come back to the same Walk object as observer. Those events
 * build up the current section and row, which go out through the request's callbacks, while totals
 * and header facts gather in the outcome. Faults that may recur on many lines are only counted
 * during the walk and reported after it.
 */
#include "module/inspect/file_inspection.hpp"

#include <memory>
#include <string_view>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/import/driver_modules.hpp"
#include "module/import/file_check.hpp"

namespace travex::inspect {
namespace {

// The UTF-8 byte-order mark read as Windows-1250.
constexpr std::string_view kBomAsCp1250 = "\xC4\x8F\xC2\xBB\xC5\xBC";  // "ď»ż"

// A fault that recurs line by line, reported once with its count.
struct Recurring {
  std::string_view text;
  int first = 0;
  std::uint64_t count = 0;
  void note(int n) {
    if (count++ == 0) first = n;
  }
};

class Walk : public exchange::ExchangeEvents {
 public:
  Walk(const FileInspectRequest& request, FileInspectOutcome& outcome)
      : request_(request), outcome_(outcome) {}

  void run();

 private:
  void onHeaderLine(std::string_view line, int /*n*/) override { headerLines_.emplace_back(line); }
  void onHeaderEnd(int /*n*/) override;
  void onModuleBegin(std::string_view name, int /*n*/) override;
  void onTableBegin(std::string_view name, int n) override;
  void onColumns(std::vector<std::string>& names, int /*n*/) override { section_.columns = names; }
  void onColumnTypes(std::string_view flags, int /*n*/) override { section_.flags.assign(flags); }
  void onRowCount(std::uint64_t count, int n) override;
  void onRowBegin(std::uint64_t row, int n) override;
  void onValue(std::size_t column, std::string_view value) override;
  void onRowEnd(int n) override;
  void onTableEnd(int n) override;
  // A row being collected when the parser reports an error is dropped, since onRowEnd then returns
  // early. chosen_ stays set, so later rows of the section can still be collected.
  void onError(const exchange::ParseError& /*error*/) override { collecting_ = false; }

  void finding(const FileFinding& f);
  void lineFlags(const exchange::ExchangeLineReader& reader, int n, std::string_view line);
  void endSection(int n, bool complete);
  void warn(const Recurring& r);

  const FileInspectRequest& request_;
  FileInspectOutcome& outcome_;
  std::unique_ptr<import::FileCheck> check_;
  std::vector<std::string> headerLines_;
  std::string module_;
  std::string firstModule_;
  bool inSection_ = false;
  bool chosen_ = false;
  bool collecting_ = false;
  bool rowFault_ = false;  // a line of the row had a byte the reader replaced
  FileSectionFacts section_;
  FileRowFacts row_;
  Recurring noCr_{"koniec linii LF bez CR (plik ma mieć CR LF po każdej linii)"};
  Recurring bareCr_{"znak CR wewnątrz linii"};
  Recurring utf8_{
      "polskie litery zapisane w UTF-8 (plik ma być w Windows-1250); import wczyta je jako inne znaki"};
};

void Walk::finding(const FileFinding& f) {
  // Errors past maxErrors are still counted but no longer handed on: with a limit of 2, the third
  // raises errors to 3 and goes no further. A limit of 0 means no limit, and warnings are not
  // limited at all.
  if (f.warning) {
    ++outcome_.warnings;
  } else if (++outcome_.errors > request_.maxErrors && request_.maxErrors != 0) {
    return;
  }
  if (request_.onFinding) request_.onFinding(f);
}

void Walk::warn(const Recurring& r) {
  if (r.count == 0) return;
  FileFinding f;
  f.warning = true;
  f.line = r.first;
  f.lines = r.count;
  f.text = r.text;
  finding(f);
}

void Walk::onHeaderEnd(int /*n*/) {
  // Only the first header fills the outcome; a later one leaves it as it is.
  if (outcome_.header.present) return;
  exchange::HeaderInfo info = exchange::parseHeaderLines(headerLines_);
  FileHeaderFacts& h = outcome_.header;
  h.present = true;
  h.text = info.text;
  h.databaseName = info.databaseName;
  h.version = info.versionText;
  h.exportedAt = info.exportedAt;
  h.companyName = info.companyName;
  h.warehouseName = info.warehouseName;
  h.modules = info.modules;
  headerLines_.clear();
}

void Walk::onModuleBegin(std::string_view name, int /*n*/) {
  module_.assign(name);
  if (firstModule_.empty()) firstModule_ = module_;
}

void Walk::onTableBegin(std::string_view name, int n) {
  // A section still open here had no end of its own. It must be closed before section_ is
  // overwritten, and its last line is the one before this header.
  if (inSection_) endSection(n - 1, false);
  inSection_ = true;
  section_ = FileSectionFacts{};
  section_.module = module_;
  section_.table.assign(name);
  section_.firstLine = n;
  // Only the first matching section is chosen, because tableFound stays set afterwards. The names
  // must match exactly, and an empty requested module accepts any module.
  chosen_ = !outcome_.tableFound && !request_.table.empty() && name == request_.table &&
            (request_.module.empty() || module_ == request_.module);
  if (chosen_) outcome_.tableFound = true;
}

void Walk::onRowCount(std::uint64_t count, int /*n*/) {
  section_.countKnown = true;
  section_.declaredRows = count;
  if (chosen_ && request_.onTable) request_.onTable(section_);
}

void Walk::onRowBegin(std::uint64_t /*row*/, int n) {
  ++section_.rows;
  // Rows are counted from 1 in every section, chosen or not. A requested row of 0 collects all
  // rows of the chosen section.
  collecting_ = chosen_ && (request_.row == 0 || request_.row == section_.rows);
  rowFault_ = false;
  if (!collecting_) return;
  row_.number = section_.rows;
  row_.firstLine = n;
  // Each column starts without a value, so one the row does not deliver looks the same as one
  // marked absent.
  row_.values.assign(section_.columns.size(), std::nullopt);
}

void Walk::onValue(std::size_t column, std::string_view value) {
  if (!collecting_ || column >= row_.values.size()) return;
  if (value == exchange::kAbsent) {
    row_.values[column].reset();
  } else {
    row_.values[column].emplace(value);
  }
}

void Walk::onRowEnd(int n) {
  if (!collecting_) return;
  collecting_ = false;
  // A row with a replaced byte would show a value the file does not hold, so it is not handed on
  // and does not set rowFound.
  if (rowFault_) return;
  row_.lastLine = n;
  outcome_.rowFound = true;
  if (request_.onRow) request_.onRow(row_);
}

void Walk::onTableEnd(int n) { endSection(n, true); }

void Walk::endSection(int n, bool complete) {
  // Makes a second call harmless: run closes whatever is open after the loop without knowing
  // whether onTableEnd has already done so.
  if (!inSection_) return;
  inSection_ = false;
  collecting_ = false;
  section_.lastLine = n;
  section_.complete = complete;
  if (request_.onSection) request_.onSection(section_);
  chosen_ = false;
}

void Walk::lineFlags(const exchange::ExchangeLineReader& reader, int n, std::string_view line) {
  const exchange::ExchangeLineReader::LineFlags& flags = reader.lineFlags();
  if (flags.noCr) noCr_.note(n);
  if (flags.bareCr) bareCr_.note(n);
  if (flags.utf8Like) utf8_.note(n);
  // The mark can stand only at the start of the file, so it is reported at once instead of being
  // counted.
  if (n == 1 && line.starts_with(kBomAsCp1250)) {
    FileFinding f;
    f.warning = true;
    f.line = 1;
    f.text = "plik zaczyna się znacznikiem BOM UTF-8 (plik ma być w Windows-1250, bez BOM)";
    finding(f);
  }
  if (flags.noLineEnd && !line.empty()) {
    FileFinding f;
    f.warning = true;
    f.line = n;
    f.text = "ostatnia linia bez końca linii CR LF";
    finding(f);
  }
  if (flags.badByte >= 0) {
    rowFault_ = true;
    check_->lineFault(n, exchange::undefinedByteText(static_cast<unsigned char>(flags.badByte)));
  }
}

void Walk::run() {
  auto reader = exchange::ExchangeLineReader::open(request_.fileName);
  if (!reader) {
    outcome_.message = reader.status().message();
    return;
  }
  outcome_.opened = true;
  reader->setTolerant(true);

  import::FileCheckOptions options;
  options.content = import::FileContent::Any;
  options.scope = import::CheckScope::EveryError;
  options.observer = this;
  options.onFinding = [this](const import::CheckFinding& c) {
    FileFinding f;
    f.line = c.line;
    f.module = c.module;
    f.table = c.table;
    f.text = c.text;
    f.detail = c.detail;
    finding(f);
  };
  // Must exist before the first line is read, because lineFlags reports replaced bytes through it.
  check_ = std::make_unique<import::FileCheck>(nullptr, std::move(options));

  std::string& line = reader->scratch();
  int n = 0;
  while (reader->next(line)) {
    n = reader->lineNumber();
    // On a stop, n already names the line just read, so the outcome's line count includes it
    // although it was not inspected.
    if (request_.interrupted && request_.interrupted()) {
      outcome_.stopped = true;
      break;
    }
    lineFlags(*reader, n, line);
    check_->feed(line, n, reader->lastLineCut());
    // A section the parser left without its end (passed over after an error).
    if (inSection_ && !check_->parser().inTable()) endSection(n, false);
  }
  outcome_.lines = n;
  // After a stop the rest of the file is unread, so the end-of-file check would judge a file cut
  // short by the caller. A read failure is reported in place of that check.
  if (!outcome_.stopped) {
    if (!reader->status()) {
      check_->readFailed(reader->status());
    } else {
      check_->finish(n);
    }
  }
  endSection(n, false);
  // The counts are final only here, after the last line has been read.
  warn(noCr_);
  warn(bareCr_);
  warn(utf8_);
  // A recognised document kind takes precedence; otherwise the first module name decides, and if
  // it is unknown the content keeps its initial value.
  if (std::optional<exchange::DocumentKind> kind = check_->documentKind()) {
    outcome_.content = FileContentKind::Documents;
    outcome_.documentModule = std::string(exchange::documentModule(*kind).name);
  } else if (import::moduleByName(firstModule_)) {
    outcome_.content = FileContentKind::MasterData;
  }
}

}  // namespace

void inspectFile(const FileInspectRequest& request, FileInspectOutcome& outcome) {
  // Walk only adds to the counters, so a reused outcome has to be cleared first.
  outcome = FileInspectOutcome{};
  Walk walk(request, outcome);
  walk.run();
}

}  // namespace travex::inspect
