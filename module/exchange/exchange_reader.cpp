#include "module/exchange/exchange_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

Status endOfFile(const ExchangeLineReader& reader, std::string_view expected) {
  if (!reader.status()) return reader.status();
  return formatError(reader.lineNumber(), expected, nullptr);
}

}  // namespace

// --- line reader -------------------------------------------------------------

void ExchangeLineReader::FileCloser::operator()(std::FILE* f) const {
  if (f != nullptr) std::fclose(f);
}

Result<ExchangeLineReader> ExchangeLineReader::open(const std::string& path) {
  // Without O_NONBLOCK a FIFO with no writer would block the open for good.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Status::error("Błąd otwarcia pliku " + path + ": " + std::strerror(errno), kReadError);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // A device or a pipe may never end; an exchange file is a plain file.
    return Status::error("Błąd otwarcia pliku " + path + ": to nie jest zwykły plik", kReadError);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    return Status::error("Błąd otwarcia pliku " + path + ": " + std::strerror(error), kReadError);
  }
  ExchangeLineReader reader;
  reader.file_.reset(f);
  reader.path_ = path;
  return reader;
}

ExchangeLineReader ExchangeLineReader::fromBytes(std::string bytes) {
  ExchangeLineReader reader;
  reader.buffer_ = std::move(bytes);
  reader.eof_ = true;
  return reader;
}

// Replaces the whole buffer, so it may be called only once pos_ has reached its end; bytes not yet
// consumed would be lost. A reader made from bytes has eof_ set from the start and stops at the
// first test.
bool ExchangeLineReader::fill() {
  if (eof_ || !file_) return false;
  buffer_.resize(kReadChunk);
  errno = 0;
  const std::size_t got = std::fread(buffer_.data(), 1, kReadChunk, file_.get());
  buffer_.resize(got);
  pos_ = 0;
  // Bytes got before an error or the end are handed out first; which of the two it was is asked
  // only when a read yields nothing.
  if (got == 0) {
    if (std::ferror(file_.get())) {
      status_ = Status::error("Błąd odczytu pliku " + path_ + ": " + std::strerror(errno), kReadError);
    }
    eof_ = true;
    return false;
  }
  return true;
}

namespace {

bool undefinedInCp1250(unsigned char b) {
  return b == 0x00 || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

// A Polish letter written in UTF-8: its two bytes read as Windows-1250 are
// a pair no Polish text holds ("Ä…" for "ą").
bool utf8PolishLetter(unsigned char lead, unsigned char next) {
  switch (lead) {
    case 0xC3:
      return next == 0x93 || next == 0xB3;  // Ó ó
    case 0xC4:
      return next == 0x84 || next == 0x85 || next == 0x86 || next == 0x87 || next == 0x98 || next == 0x99;
    case 0xC5:
      return next == 0x81 || next == 0x82 || next == 0x83 || next == 0x84 || next == 0x9A || next == 0x9B ||
             next == 0xB9 || next == 0xBA || next == 0xBB || next == 0xBC;
    default:
      return false;
  }
}

}  // namespace

std::string undefinedByteText(unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "oczekiwano tekstu w Windows-1250, jest bajt 0x";
  s.push_back(kHex[byte >> 4]);
  s.push_back(kHex[byte & 15]);
  return s;
}

bool ExchangeLineReader::next(std::string& line) {
  cut_ = false;
  flags_ = LineFlags{};
  if (!status_) return false;
  std::string& raw = raw_;
  raw.clear();
  bool any = false;
  bool ended = false;
  bool overlong = false;
  while (true) {
    if (pos_ >= buffer_.size() && !fill()) break;
    any = true;
    const std::size_t nl = buffer_.find('\n', pos_);
    const std::size_t end = nl == std::string::npos ? buffer_.size() : nl;
    const std::size_t room = kMaxLineBytes - std::min(raw.size(), kMaxLineBytes);
    const std::size_t take = std::min(end - pos_, room);
    raw.append(buffer_, pos_, take);
    if (end - pos_ > take && !tolerant_) {
      // No line end within the margin: stop here rather than read on (a
      // file without line ends may never end).
      pos_ += take;
      std::string message = "Linia nr ";
      message.append(std::to_string(line_ + 1)).append(": oczekiwano końca linii w ciągu ");
      message.append(std::to_string(kMaxLineBytes)).append(" bajtów, a linia jest dłuższa");
      status_ = Status::error(std::move(message), kFormatError);
      return false;
    }
    // Tolerant: the rest of an overlong line is passed over to its end.
    if (end - pos_ > take) overlong = true;
    pos_ = end;
    if (nl != std::string::npos) {
      pos_ = nl + 1;
      ended = true;
      break;
    }
  }
  if (!status_ || !any) return false;
  flags_.overlong = overlong;
  flags_.noLineEnd = !ended;
  if (!raw.empty() && raw.back() == '\r') {
    raw.pop_back();
  } else if (ended) {
    flags_.noCr = true;
  }
  // Trailing blanks do not count: readers drop them anyway.
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.pop_back();
  if (tolerant_ && raw.find('\r') != std::string::npos) flags_.bareCr = true;
  // Windows-1250 has one byte per character.
  if (raw.size() > kMaxLineChars) {
    cut_ = true;
    raw.resize(kMaxLineChars);
  }
  if (overlong) cut_ = true;
  // A NUL or a byte Windows-1250 leaves undefined is no text any writer
  // wrote: the file is damaged (taken as data it would arrive changed).
  // ASCII is the same in both encodings; most lines are, and skip the converter.
  bool ascii = true;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if (b >= 0x80) {
      ascii = false;
      if (tolerant_ && i + 1 < raw.size() && utf8PolishLetter(b, static_cast<unsigned char>(raw[i + 1]))) {
        flags_.utf8Like = true;
      }
    }
    if (undefinedInCp1250(b)) {
      if (!tolerant_) {
        std::string message = "Linia nr ";
        message.append(std::to_string(line_ + 1)).append(": ").append(undefinedByteText(b));
        status_ = Status::error(std::move(message), kFormatError);
        return false;
      }
      if (flags_.badByte < 0) flags_.badByte = b;
      raw[i] = '?';
    }
  }
  if (ascii) {
    line.assign(raw);
  } else {
    line = text::fromCp1250(raw);
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  ++line_;
  return true;
}

// --- elements ----------------------------------------------------------------

Result<std::string> readUntil(ExchangeLineReader& reader, std::string_view tag) {
  std::string line;
  // Lines without the tag are passed over whatever else they hold; the line found is already
  // consumed.
  while (reader.next(line)) {
    if (holds(line, tag)) return line;
  }
  return endOfFile(reader, quoted(tag));
}

// Feeds a multi-line rule that begins on firstLine the lines that follow
// until it is complete; ok, or the rule's or the reader's failure.
template <typename Rule>
Status feedRule(Rule& rule, ExchangeLineReader& reader, std::string_view firstLine) {
  // A rule may complete on firstLine itself, and then no further line is read.
  Step step = rule.begin(firstLine, reader.lineNumber());
  std::string line;
  while (step == Step::More) {
    if (!reader.next(line)) {
      if (!reader.status()) return reader.status();
      return rule.endOfFile(reader.lineNumber());
    }
    step = rule.feed(line, reader.lineNumber());
  }
  if (step == Step::Failed) return rule.error();
  return Status::ok();
}

Result<std::vector<std::string>> readColumnHeader(ExchangeLineReader& reader, std::string_view firstLine) {
  ColumnHeaderRule rule;
  if (Status s = feedRule(rule, reader, firstLine); !s) return s;
  return std::move(rule.names());
}

namespace {

ValueBlockRule valueRule(std::optional<std::size_t> cutAt) {
  if (cutAt) return ValueBlockRule(*cutAt, LongValue::Cut);
  return ValueBlockRule();
}

}  // namespace

Result<std::string> readValueBlock(ExchangeLineReader& reader, std::string_view firstLine,
                                   std::optional<std::size_t> cutAt) {
  ValueBlockRule rule = valueRule(cutAt);
  if (Status s = feedRule(rule, reader, firstLine); !s) return s;
  return std::string(rule.value());
}

Result<std::vector<std::string>> readRowValues(ExchangeLineReader& reader, std::size_t columnCount,
                                               std::optional<std::size_t> cutAt) {
  RowRule rule = cutAt ? RowRule(*cutAt, LongValue::Cut) : RowRule();
  rule.begin(columnCount);
  std::vector<std::string> values;
  values.reserve(columnCount);
  std::string line;
  while (true) {
    if (!reader.next(line)) {
      if (!reader.status()) return reader.status();
      return rule.endOfFile(reader.lineNumber());
    }
    switch (rule.feed(line, reader.lineNumber())) {
      case RowRule::Line::More:
        break;
      case RowRule::Line::Value:
        values.emplace_back(rule.value());
        break;
      case RowRule::Line::Done:
        return values;
      case RowRule::Line::Failed:
        return rule.error();
    }
  }
}

SqlValue absentAsNull(std::string_view stored) {
  if (stored == kAbsent) return std::nullopt;
  return std::string(stored);
}

// Returns true only for a line with the row-end tag and no value tag, met outside a block or
// breaking one.
bool ValueBlockCounter::feed(std::string_view line) {
  if (open_) {
    // Line number 0 will do, as the rule's errors are only counted here, not reported.
    const Step step = block_.feed(line, 0);
    if (step != Step::Failed) {
      if (step == Step::Done) {
        open_ = false;
        ++blocks_;
      }
      return false;
    }
    // Broken block: look at the line as one outside any block.
    ++stray_;
    open_ = false;
  }
  if (!holds(line, kTagValue)) {
    if (holds(line, kTagRowEnd)) return true;
    ++stray_;
    return false;
  }
  switch (block_.begin(line, 0)) {
    case Step::More:
      open_ = true;
      break;
    case Step::Done:
      ++blocks_;
      break;
    case Step::Failed:
      ++stray_;
      break;
  }
  return false;
}

}  // namespace travex::exchange
