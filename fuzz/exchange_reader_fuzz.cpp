// libFuzzer target for the exchange-file readers. Not part of the normal
// build: scripts/fuzz.sh builds it (fuzz/CMakeLists.txt, clang) and runs it
// briefly on fuzz/corpus/exchange_reader_fuzz/; for a longer run:
//
//   build-fuzz/fuzz/exchange_reader_fuzz -max_len=4096 -max_total_time=300 CORPUS_COPY
//
// Each input is used twice:
//   1. as the bytes of an exchange file, walked the way the wizard and the
//      imports walk it: no input may crash a reader, every line handed out
//      keeps the 200-character limit, and errors name a line;
//   2. as a column value: what the writer accepts must read back as the
//      format promises (trimmed, CR LF line breaks, "brak" for nothing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_header.hpp"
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

// Walks the file like the import: header group, then every module and table
// section with its rows, continuing after an error at the next section.
void walkFile(const std::string& bytes) {
  {
    ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
    auto header = readHeaderGroup(r);
    if (!header) requireLineError(header.status());
  }
  ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
  std::string line;
  int last = 0;
  while (r.next(line)) {
    require(r.lineNumber() == last + 1);
    last = r.lineNumber();
    require(text::length(line) <= kMaxLineChars);
    if (line.find(kTagModule) != std::string::npos) {
      auto name = parseModuleLine(line, r.lineNumber());
      if (!name) requireLineError(name.status());
      continue;
    }
    if (line.find(kTagTable) == std::string::npos) continue;
    if (auto name = parseTableLine(line, r.lineNumber()); !name) requireLineError(name.status());
    auto ha = readUntil(r, kTagColumns);
    if (!ha) return requireLineError(ha.status());
    auto names = readColumnHeader(r, *ha);
    if (!names) return requireLineError(names.status());
    require(names->size() <= kMaxColumns);
    auto lt = readUntil(r, kTagTypes);
    if (!lt) return requireLineError(lt.status());
    auto flags = parseColumnTypes(*lt, r.lineNumber(), names->size());
    if (!flags) requireLineError(flags.status());
    auto lr = readUntil(r, kTagCount);
    if (!lr) return requireLineError(lr.status());
    auto count = parseRowCount(*lr, r.lineNumber());
    if (!count) {
      requireLineError(count.status());
      last = r.lineNumber();
      continue;
    }
    for (std::uint64_t i = 0; i < *count; ++i) {
      auto sl = readUntil(r, kTagRow);
      if (!sl) return requireLineError(sl.status());
      auto row = readRowValues(r, names->size());
      if (!row) {
        requireLineError(row.status());
        break;
      }
      require(row->size() == names->size());
      for (const std::string& v : *row) require(text::length(v) <= kReaderValueChars);
    }
    last = r.lineNumber();
  }
  require(r.status().isOk());

  // The line-by-line block counter of the file check, over every row.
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
  // Text inside the program is valid UTF-8 that Windows-1250 can hold.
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
  roundTrip(bytes);
  return 0;
}
