// Reading an exchange file (grammar in exchange_format.hpp): a line reader
// over the file, the parser's driver (feedUntil) and pull-style readers of
// single elements on the parser's rules (exchange_parser.hpp).
//
// Every reader error is a Status whose text names the line and what was
// expected there ("Linia nr 12: oczekiwano ..."), code kFormatError; a
// failure to read the file itself has code kReadError. Malformed input never
// crashes and never makes a reader hold more than a bounded amount of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_parser.hpp"
#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"

namespace travex::exchange {

// Lines of an exchange file, first to last. A line ends at LF, with a CR
// before it dropped; it is read as Windows-1250 and handed out as UTF-8, cut
// to 200 characters (lastLineCut), without trailing spaces. A final line
// without LF counts. A line whose end does not come within kMaxLineBytes
// bytes, and one holding a NUL or a byte Windows-1250 leaves undefined, end
// the reading with a format error (code kFormatError) naming the line. Only
// a regular file is opened: a device or a FIFO may never end.
class ExchangeLineReader {
 public:
  static Result<ExchangeLineReader> open(const std::string& path);
  // Over bytes held in memory (tests, fuzzing, previews).
  static ExchangeLineReader fromBytes(std::string bytes);

  ExchangeLineReader(ExchangeLineReader&&) noexcept = default;
  ExchangeLineReader& operator=(ExchangeLineReader&&) noexcept = default;

  // The next line; false at the end of the file or on a read failure (then
  // status() is not ok).
  bool next(std::string& line);
  const Status& status() const { return status_; }
  // Number of the last line handed out (1 is the first line; 0 before it).
  int lineNumber() const { return line_; }
  // Whether the last line was longer than 200 characters and got cut.
  bool lastLineCut() const { return cut_; }
  // A line buffer for the callers that feed lines on (its capacity is reused).
  std::string& scratch() { return scratch_; }

  // Tolerant reading (the file tools): a line whose end does not come within
  // kMaxLineBytes is handed out cut (lastLineCut) and the rest of it passed
  // over, a NUL or undefined byte becomes "?"; both are noted in
  // lineFlags() instead of ending the reading.
  void setTolerant(bool tolerant) { tolerant_ = tolerant; }
  struct LineFlags {
    bool noCr = false;       // ended by LF alone
    bool noLineEnd = false;  // the file's last line, without LF
    bool bareCr = false;     // a CR inside the line (tolerant only)
    bool overlong = false;   // no end within kMaxLineBytes bytes (tolerant only)
    bool utf8Like = false;   // holds a Polish letter in UTF-8 (tolerant only)
    int badByte = -1;        // the first NUL or undefined byte (tolerant only)
  };
  // Of the last line handed out.
  const LineFlags& lineFlags() const { return flags_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const;
  };
  ExchangeLineReader() = default;
  bool fill();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  std::string buffer_;
  std::string raw_;  // bytes of the line being read, reused
  std::string scratch_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  Status status_;
  int line_ = 0;
  bool cut_ = false;
  bool tolerant_ = false;
  LineFlags flags_;
};

// "oczekiwano tekstu w Windows-1250, jest bajt 0x81": what is wrong with a
// line holding a NUL or a byte Windows-1250 leaves undefined.
std::string undefinedByteText(unsigned char byte);

// Reads lines until one holds tag and returns it; an error at the end of the
// file names the tag as expected.
Result<std::string> readUntil(ExchangeLineReader& reader, std::string_view tag);

// The element readers below pull lines from the reader and apply the rules
// of exchange_parser.hpp to them; each stops at its element's last line.

// The column names of a column header whose first line (holding "<HA>") has
// just been read; reads on to the line holding "</HA>".
Result<std::vector<std::string>> readColumnHeader(ExchangeLineReader& reader, std::string_view firstLine);

// One value block whose first line has just been read (it must start with
// "<DT>"); reads on to the line ending with "</DT>". An absent value is the
// text "brak" (see absentAsNull). Without cutAt a value is kept whole and one
// over kMaxValueChars is an error; with it the value is cut to cutAt.
Result<std::string> readValueBlock(ExchangeLineReader& reader, std::string_view firstLine,
                                   std::optional<std::size_t> cutAt = std::nullopt);

// The values of one row whose "<SL>" line has just been read: exactly
// columnCount value blocks, then the line "</EL>", which is read too.
// Fewer or more blocks are an error naming the count found. cutAt as for
// readValueBlock.
Result<std::vector<std::string>> readRowValues(ExchangeLineReader& reader, std::size_t columnCount,
                                               std::optional<std::size_t> cutAt = std::nullopt);

// Feeds the reader's lines to the parser until done() holds, the parser
// fails or the file ends (then the parser's finish() runs). The status is the
// parser's error or the reader's; ok otherwise.
template <typename Done>
Status feedUntil(ExchangeLineReader& reader, ExchangeParser& parser, Done done) {
  std::string& line = reader.scratch();
  while (!done() && !parser.failed()) {
    if (!reader.next(line)) {
      if (!reader.status()) return reader.status();
      parser.finish(reader.lineNumber());
      break;
    }
    parser.feed(line, reader.lineNumber(), reader.lastLineCut());
  }
  if (parser.failed()) return parser.error().status;
  return Status::ok();
}

// "brak" as NULL, any other stored value as it is.
SqlValue absentAsNull(std::string_view stored);

// Counts the value blocks of one row line by line, the way the row rule
// reads them, for a check that looks at one line per step. Feed it every
// line after "<SL>" up to and including the line holding "</EL>". A block
// whose text holds another tag is broken: the line is counted as stray and
// the block as closed, so that the row's end can still be found.
class ValueBlockCounter {
 public:
  void reset() { *this = ValueBlockCounter(); }
  // Returns true when the line ends the row ("</EL>" outside a block).
  bool feed(std::string_view line);
  std::size_t blocks() const { return blocks_; }
  // Inside a block whose "</DT>" has not come yet.
  bool open() const { return open_; }
  // Lines outside any block that are neither a block start nor the row end.
  std::size_t strayLines() const { return stray_; }
  // True when the row held exactly columnCount blocks and nothing else.
  bool matches(std::size_t columnCount) const { return !open_ && stray_ == 0 && blocks_ == columnCount; }

 private:
  ValueBlockRule block_{0, LongValue::Cut};
  std::size_t blocks_ = 0;
  std::size_t stray_ = 0;
  bool open_ = false;
};

}  // namespace travex::exchange
