// libFuzzer target for the exchange-file parser and readers. Not part of the normal
// build: scripts/fuzz.sh builds it (fuzz/CMakeLists.txt, clang) and runs it
// briefly on fuzz/corpus/exchange_reader_fuzz/; for a longer run:
//
//   build-fuzz/fuzz/exchange_reader_fuzz -max_len=4096 -max_total_time=300 CORPUS_COPY
//
// Each input is used three times:
//   1. as the bytes of an exchange file, parsed the way the wizard, the file
//      check and the imports parse it: no input may crash the parser, every
//      line handed out keeps the 200-character limit, no value passes
//      kMaxValueChars, the events keep their order and bounds, and errors
//      (the parser's and the line reader's) name a line;
//   2. as the same file read by the file tools, which go on after every
//      error: the walk always reaches the end, one error per line at most;
//   3. as a column value: what the writer accepts must read back as the
//      format promises (trimmed, CR LF line breaks, "brak" for nothing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_parser.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/text.hpp"

namespace {

using namespace travex;
using namespace travex::exchange;

void require(bool condition) {
  if (!condition) std::abort();
}

void requireLineError(const Status& s) {
  if (s.code() == kFormatError) require(s.message().rfind("Linia nr ", 0) == 0);
}

// Checks what the parser reports against the grammar's promises.
class CheckedEvents : public ExchangeEvents {
 public:
  void onTableBegin(std::string_view, int line) override {
    require(!inTable_);
    inTable_ = true;
    next(line);
  }
  void onColumns(std::vector<std::string>& names, int line) override {
    require(inTable_ && names.size() <= kMaxColumns);
    for (const std::string& name : names) require(!name.empty());
    columns_ = names.size();
    next(line);
  }
  void onColumnTypes(std::string_view flags, int line) override {
    require(flags.size() == columns_);
    next(line);
  }
  void onRowCount(std::uint64_t count, int line) override {
    declared_ = count;
    rows_ = 0;
    next(line);
  }
  void onRowBegin(std::uint64_t row, int line) override {
    require(row == ++rows_ && rows_ <= declared_);
    values_ = 0;
    next(line);
  }
  void onValue(std::size_t column, std::string_view value) override {
    require(column == values_++ && column < columns_);
    require(text::length(value) <= kMaxValueChars);
  }
  void onRowEnd(int line) override {
    require(values_ == columns_);
    next(line);
  }
  void onTableEnd(int line) override {
    require(inTable_ && rows_ == declared_);
    inTable_ = false;
    next(line);
  }
  void onError(const ParseError& error) override {
    require(!failed_);
    failed_ = true;
    requireLineError(error.status);
    require(error.status.code() == kFormatError);
  }
  bool failed() const { return failed_; }

 private:
  void next(int line) {
    require(line >= last_);
    last_ = line;
  }
  bool inTable_ = false;
  bool failed_ = false;
  int last_ = 0;
  std::size_t columns_ = 0;
  std::size_t values_ = 0;
  std::uint64_t declared_ = 0;
  std::uint64_t rows_ = 0;
};

// Parses the file like the wizard (header group) and the imports (all of it).
void walkFile(const std::string& bytes) {
  {
    ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
    auto header = readHeaderGroup(r);
    if (!header) requireLineError(header.status());
  }
  ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
  CheckedEvents events;
  ExchangeParser parser(events);
  std::string line;
  int last = 0;
  while (r.next(line)) {
    require(r.lineNumber() == last + 1);
    last = r.lineNumber();
    require(text::length(line) <= kMaxLineChars);
    parser.feed(line, r.lineNumber(), r.lastLineCut());
  }
  if (r.status().isOk()) {
    parser.finish(r.lineNumber());
  } else {
    // A line without an end within the margin, a NUL, an undefined byte.
    requireLineError(r.status());
    require(r.status().code() == kFormatError);
  }
  require(parser.failed() == events.failed());

  // The line-by-line block counter, over every row.
  ExchangeLineReader c = ExchangeLineReader::fromBytes(bytes);
  ValueBlockCounter counter;
  bool inRow = false;
  while (c.next(line)) {
    if (!inRow) {
      inRow = line.find(kTagRow) != std::string::npos;
      counter.reset();
    } else if (counter.feed(line)) {
      inRow = false;
    }
  }
}

// The file tools' walk: a tolerant line reader and a parser that resyncs
// after every error. Nothing may stop it but the end of the input; errors
// come at most one per line (the file's end aside), in line order, and the
// events keep their bounds.
class ResyncEvents : public ExchangeEvents {
 public:
  void onColumns(std::vector<std::string>& names, int line) override {
    columns_ = names.size();
    next(line);
  }
  void onRowBegin(std::uint64_t, int line) override {
    values_ = 0;
    next(line);
  }
  void onValue(std::size_t column, std::string_view value) override {
    require(column == values_++ && column < columns_);
    require(text::length(value) <= kMaxValueChars);
  }
  void onRowEnd(int line) override {
    require(values_ == columns_);
    next(line);
  }
  void onError(const ParseError& error) override {
    requireLineError(error.status);
    require(error.line >= lastError_);
    if (!error.endOfFile) require(error.line > lastError_ || lastError_ == 0);
    lastError_ = error.line;
    ++errors_;
  }
  std::uint64_t errors() const { return errors_; }

 private:
  void next(int line) {
    require(line >= last_);
    last_ = line;
  }
  int last_ = 0;
  int lastError_ = 0;
  std::uint64_t errors_ = 0;
  std::size_t columns_ = 0;
  std::size_t values_ = 0;
};

void walkEveryError(const std::string& bytes) {
  ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
  r.setTolerant(true);
  ResyncEvents events;
  ExchangeParser parser(events, ParseFrom::File, kMaxValueChars, OnError::Resync);
  std::string line;
  while (r.next(line)) {
    require(text::length(line) <= kMaxLineChars);
    parser.feed(line, r.lineNumber(), r.lastLineCut());
  }
  require(r.status().isOk());
  parser.finish(r.lineNumber());
  require(!parser.failed());
  require(parser.errorCount() == events.errors());
  require(events.errors() <= static_cast<std::uint64_t>(r.lineNumber()) + 4);
}

std::string normalized(const SqlValue& value) {
  std::string v = text::trim(*value);
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\r' || v[i] == '\n') {
      out = text::trimEnd(out);
      out += "\r\n";
      if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ++i;
    } else {
      out += v[i];
    }
  }
  return out.empty() ? std::string(kAbsent) : out;
}

// Write the input as a value, read it back.
void roundTrip(const std::string& bytes) {
  // Text inside the program is valid UTF-8 that Windows-1250 can hold: no
  // NUL, none of the bytes it leaves undefined.
  if (bytes.find_first_of(std::string_view("\0\x81\x83\x88\x90\x98", 6)) != std::string::npos) return;
  const SqlValue value = text::fromCp1250(bytes);
  StringSink sink;
  ExchangeWriter writer(sink);
  Status written = writer.writeValue(value);
  if (!written) {
    require(sink.bytes().empty());
    return;
  }
  require(!findReservedText(*value, false));
  ExchangeLineReader r = ExchangeLineReader::fromBytes(sink.bytes());
  std::string first;
  require(r.next(first));
  require(!r.lastLineCut());
  auto read = readValueBlock(r, first, SIZE_MAX);
  require(read.isOk());
  require(*read == normalized(value));
  std::string extra;
  require(!r.next(extra));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  walkFile(bytes);
  walkEveryError(bytes);
  roundTrip(bytes);
  return 0;
}
