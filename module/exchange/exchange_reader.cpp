#include "module/exchange/exchange_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kShownChars = 60;

bool holdsTag(std::string_view s) { return findReservedText(s, false).has_value(); }
bool hasNonBlank(std::string_view s) { return s.find_first_not_of(" \t") != std::string_view::npos; }

std::string quoted(std::string_view tag) { return "\"" + std::string(tag) + "\""; }

Status endOfFile(const ExchangeLineReader& reader, std::string_view expected) {
  if (!reader.status()) return reader.status();
  return formatError(reader.lineNumber(), expected, nullptr);
}

// Collects a value's text as the reading rules build it, holding no more
// than the cut to maxChars can need: leading blanks are dropped as they come,
// and past 2 * maxChars + 2 characters (enough for doubled apostrophes) only
// whether anything but blanks follows is noted.
class ValueText {
 public:
  explicit ValueText(std::size_t maxChars)
      : maxChars_(maxChars),
        cap_(maxChars > (std::numeric_limits<std::size_t>::max() - 2) / 2
                 ? std::numeric_limits<std::size_t>::max()
                 : 2 * maxChars + 2) {}

  void add(std::string_view piece) {
    std::string lead;
    if (raw_.empty()) {
      lead = text::trimStart(piece);
      piece = lead;
      if (piece.empty()) return;
    }
    if (chars_ >= cap_) {
      beyond_ = beyond_ || hasNonBlank(piece);
      return;
    }
    const std::size_t room = cap_ - chars_;
    const std::size_t cut = text::byteOffset(piece, room);
    raw_.append(piece.substr(0, cut));
    chars_ += text::length(piece.substr(0, cut));
    if (cut < piece.size()) beyond_ = beyond_ || hasNonBlank(piece.substr(cut));
  }

  std::string finish() const {
    std::string single = text::replaceAll(raw_, "''", "'");
    if (beyond_) return text::left(single, maxChars_);
    return text::left(text::trimEnd(single), maxChars_);
  }

 private:
  std::size_t maxChars_;
  std::size_t cap_;
  std::string raw_;
  std::size_t chars_ = 0;
  bool beyond_ = false;
};

Result<std::string> parseNameLine(std::string_view line, int lineNumber, std::string_view tag,
                                  std::string_view expected) {
  const std::string shown(line);
  if (!text::startsWith(line, tag) || line.size() <= tag.size() || line[tag.size()] != '<') {
    return formatError(lineNumber, expected, &shown);
  }
  const std::size_t colon = line.find(':');
  const std::size_t from = tag.size() + 1;
  if (colon == std::string_view::npos || colon < from + 2 || line[colon - 1] != '>') {
    return formatError(lineNumber, expected, &shown);
  }
  std::string_view name = line.substr(from, colon - 1 - from);
  if (name.find_first_of("<>") != std::string_view::npos || text::trim(name) != name) {
    return formatError(lineNumber, expected, &shown);
  }
  return std::string(name);
}

// The number between an opening and a closing tag that must make up the whole line.
bool exactlyTagged(std::string_view line, std::string_view open, std::string_view close,
                   std::string_view& inner) {
  if (line.size() < open.size() + close.size()) return false;
  if (!text::startsWith(line, open) || !text::endsWith(line, close)) return false;
  inner = line.substr(open.size(), line.size() - open.size() - close.size());
  return true;
}

}  // namespace

Status formatError(int line, std::string_view expected, const std::string* found) {
  std::string message = "Linia nr " + std::to_string(line) + ": oczekiwano " + std::string(expected);
  if (found == nullptr) {
    message += ", a plik się skończył";
  } else {
    std::string shown = text::left(*found, kShownChars);
    if (shown.size() < found->size()) shown += "...";
    message += ", jest \"" + shown + "\"";
  }
  return Status::error(std::move(message), kFormatError);
}

// --- line reader -------------------------------------------------------------

void ExchangeLineReader::FileCloser::operator()(std::FILE* f) const {
  if (f != nullptr) std::fclose(f);
}

Result<ExchangeLineReader> ExchangeLineReader::open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return Status::error("Błąd otwarcia pliku " + path + ": " + std::strerror(errno), kReadError);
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

bool ExchangeLineReader::fill() {
  if (eof_ || !file_) return false;
  buffer_.resize(kReadChunk);
  errno = 0;
  const std::size_t got = std::fread(buffer_.data(), 1, kReadChunk, file_.get());
  buffer_.resize(got);
  pos_ = 0;
  if (got == 0) {
    if (std::ferror(file_.get())) {
      status_ = Status::error("Błąd odczytu pliku " + path_ + ": " + std::strerror(errno), kReadError);
    }
    eof_ = true;
    return false;
  }
  return true;
}

bool ExchangeLineReader::next(std::string& line) {
  cut_ = false;
  if (!status_) return false;
  // Windows-1250 has one byte per character: keep 200 and room for a CR.
  constexpr std::size_t kKeep = kMaxLineChars + 1;
  std::string& raw = raw_;
  raw.clear();
  bool any = false;
  bool overflow = false;
  while (true) {
    if (pos_ >= buffer_.size() && !fill()) break;
    any = true;
    const std::size_t nl = buffer_.find('\n', pos_);
    const std::size_t end = nl == std::string::npos ? buffer_.size() : nl;
    const std::size_t take = std::min(end - pos_, kKeep - raw.size());
    raw.append(buffer_, pos_, take);
    if (end - pos_ > take) overflow = true;
    pos_ = end;
    if (nl != std::string::npos) {
      pos_ = nl + 1;
      break;
    }
  }
  if (!status_ || !any) return false;
  if (!overflow && !raw.empty() && raw.back() == '\r') raw.pop_back();
  if (overflow || raw.size() > kMaxLineChars) {
    cut_ = true;
    raw.resize(kMaxLineChars);
  }
  // ASCII is the same in both encodings; most lines are, and skip the converter.
  const bool ascii =
      std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
  while (reader.next(line)) {
    if (holds(line, tag)) return line;
  }
  return endOfFile(reader, quoted(tag));
}

Result<std::string> parseModuleLine(std::string_view line, int lineNumber) {
  return parseNameLine(line, lineNumber, kTagModule, "\"<HM><NAZWA>: tytuł modułu\"");
}

Result<std::string> parseTableLine(std::string_view line, int lineNumber) {
  return parseNameLine(line, lineNumber, kTagTable, "\"<HT><NAZWA>: EKSPORT TABELI NAZWA\"");
}

Result<std::vector<std::string>> readColumnHeader(ExchangeLineReader& reader, std::string_view firstLine) {
  std::string line(firstLine);
  std::size_t pos = line.find(kTagColumns);
  if (pos == std::string::npos) return formatError(reader.lineNumber(), quoted(kTagColumns), &line);
  pos += kTagColumns.size();
  std::vector<std::string> names;
  while (true) {
    const std::size_t end = line.find(kTagColumnsEnd, pos);
    std::string_view rest =
        std::string_view(line).substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // A missing "</HA>" must not swallow the lines of the next elements.
    if (holdsTag(rest)) return formatError(reader.lineNumber(), quoted(kTagColumnsEnd), &line);
    std::size_t from = 0;
    for (std::size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',', from)) {
      std::string name = text::trim(rest.substr(from, comma - from));
      if (name.empty()) return formatError(reader.lineNumber(), "nazwy kolumny przed przecinkiem", &line);
      names.push_back(std::move(name));
      from = comma + 1;
    }
    std::string tail = text::trim(rest.substr(from));
    if (end != std::string::npos) {
      if (!tail.empty()) {
        names.push_back(std::move(tail));
      } else if (!names.empty()) {
        return formatError(reader.lineNumber(), "nazwy ostatniej kolumny przed \"</HA>\"", &line);
      }
      break;
    }
    // A wrapped header ends its lines with a comma; the last name comes before "</HA>".
    if (!tail.empty())
      return formatError(reader.lineNumber(), "\",\" albo \"</HA>\" po nazwie kolumny", &line);
    if (names.size() > kMaxColumns) {
      return formatError(reader.lineNumber(), "najwyżej " + std::to_string(kMaxColumns) + " kolumn", &line);
    }
    if (!reader.next(line)) return endOfFile(reader, quoted(kTagColumnsEnd));
    pos = 0;
  }
  if (names.size() > kMaxColumns) {
    return formatError(reader.lineNumber(), "najwyżej " + std::to_string(kMaxColumns) + " kolumn", &line);
  }
  return names;
}

Result<std::string> parseColumnTypes(std::string_view line, int lineNumber, std::size_t columnCount) {
  const std::string shown(line);
  const std::string expected =
      "\"<LT>\" i " + std::to_string(columnCount) + " znaków \"0\" lub \"1\" (jeden na kolumnę) i \"</LT>\"";
  std::string_view flags;
  if (!exactlyTagged(line, kTagTypes, kTagTypesEnd, flags) ||
      flags.find_first_not_of("01") != std::string_view::npos || flags.size() != columnCount) {
    return formatError(lineNumber, expected, &shown);
  }
  return std::string(flags);
}

Result<std::uint64_t> parseRowCount(std::string_view line, int lineNumber) {
  const std::string shown(line);
  constexpr std::string_view kExpected = "\"<LR>\", liczby rekordów i \"</LR>\"";
  std::string_view digits;
  if (!exactlyTagged(line, kTagCount, kTagCountEnd, digits) || digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string_view::npos ||
      (digits.size() > 1 && digits[0] == '0') || digits.size() > 18) {
    return formatError(lineNumber, kExpected, &shown);
  }
  std::uint64_t n = 0;
  for (char c : digits) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  return n;
}

Result<std::string> readValueBlock(ExchangeLineReader& reader, std::string_view firstLine,
                                   std::size_t maxChars) {
  std::string line(firstLine);
  const std::size_t start = line.find(kTagValue);
  if (start == std::string::npos) return formatError(reader.lineNumber(), quoted(kTagValue), &line);
  ValueText value(maxChars);
  const std::size_t from = start + kTagValue.size();
  std::size_t end = line.find(kTagValueEnd, from);
  std::string_view piece =
      std::string_view(line).substr(from, end == std::string::npos ? std::string::npos : end - from);
  if (holdsTag(piece)) return formatError(reader.lineNumber(), quoted(kTagValueEnd), &line);
  value.add(piece);
  std::size_t previousChars = text::length(line);
  while (end == std::string::npos) {
    if (!reader.next(line)) return endOfFile(reader, quoted(kTagValueEnd));
    // A short line ended where the value had a line break.
    if (previousChars < kValueLineChars) value.add(kLineEnd);
    end = line.find(kTagValueEnd);
    piece = std::string_view(line).substr(0, end);
    if (holdsTag(piece)) return formatError(reader.lineNumber(), quoted(kTagValueEnd), &line);
    value.add(piece);
    previousChars = text::length(line);
  }
  return value.finish();
}

Result<std::vector<std::string>> readRowValues(ExchangeLineReader& reader, std::size_t columnCount,
                                               std::size_t maxChars) {
  std::vector<std::string> values;
  values.reserve(columnCount);
  std::string line;
  for (std::size_t j = 0; j < columnCount; ++j) {
    const std::string expected =
        "\"<DT>\" wartości kolumny " + std::to_string(j + 1) + " z " + std::to_string(columnCount);
    if (!reader.next(line)) return endOfFile(reader, expected);
    if (!holds(line, kTagValue)) return formatError(reader.lineNumber(), expected, &line);
    auto value = readValueBlock(reader, line, maxChars);
    if (!value) return value.status();
    values.push_back(std::move(*value));
  }
  const std::string expected = quoted(kTagRowEnd) + " po " + std::to_string(columnCount) + " wartościach";
  if (!reader.next(line)) return endOfFile(reader, expected);
  if (!holds(line, kTagRowEnd) || holds(line, kTagValue))
    return formatError(reader.lineNumber(), expected, &line);
  return values;
}

SqlValue absentAsNull(std::string_view stored) {
  if (stored == kAbsent) return std::nullopt;
  return std::string(stored);
}

bool ValueBlockCounter::feed(std::string_view line) {
  if (open_) {
    const std::size_t end = line.find(kTagValueEnd);
    if (!holdsTag(line.substr(0, end))) {
      if (end != std::string_view::npos) {
        open_ = false;
        ++blocks_;
      }
      return false;
    }
    // Broken block: look at the line as one outside any block.
    ++stray_;
    open_ = false;
  }
  const std::size_t start = line.find(kTagValue);
  if (start == std::string_view::npos) {
    if (holds(line, kTagRowEnd)) return true;
    ++stray_;
    return false;
  }
  const std::size_t from = start + kTagValue.size();
  const std::size_t end = line.find(kTagValueEnd, from);
  if (holdsTag(line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from))) {
    ++stray_;
    return false;
  }
  if (end == std::string_view::npos) {
    open_ = true;
  } else {
    ++blocks_;
  }
  return false;
}

}  // namespace travex::exchange
