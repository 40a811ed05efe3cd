#include "module/exchange/exchange_writer.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_header.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/new_files.hpp"

namespace travex::exchange {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes of the character that starts s (1 for an invalid byte, as text::length counts it).
std::size_t charBytes(std::string_view s) { return text::byteOffset(s, 1); }

// A character that takes one byte and one place of a value line as it is.
bool isPlainChar(char c) { return static_cast<unsigned char>(c) < 0x80 && !isBlank(c) && c != '\''; }

bool hasLineBreak(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
// ASCII.
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text such as it's is stored as it''s.
std::string doubled(std::string_view s) { return text::replaceAll(s, "'", "''"); }

// A value's lines between its line breaks; CR LF, LF and CR each end one.
std::vector<std::string_view> splitAtLineBreaks(std::string_view v) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < v.size()) {
    if (v[i] == '\r' || v[i] == '\n') {
      parts.push_back(v.substr(start, i - start));
      i += (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // The text after the last break is a part too, even when empty: "a", CR LF, "b", LF gives "a",
  // "b" and "". The result therefore has at least one part, which valueBlockLines needs to
  // recognise the last one.
  parts.push_back(v.substr(start));
  return parts;
}

Status reservedTextError(std::string_view found) {
  return Status::error("Wartość zawiera tekst \"" + std::string(found) +
                       "\", którego nie można zapisać w pliku wymiany");
}

// A name between angle brackets of a tag line: the readers cut it at the
// first colon and at the brackets.
bool isTagName(std::string_view name) {
  // Comparing with the trimmed name refuses blanks at either end; an empty name is refused as
  // well.
  return !name.empty() && name.find_first_of("<>:\r\n") == std::string_view::npos && text::trim(name) == name;
}

}  // namespace

// --- sinks -------------------------------------------------------------------

Status StringSink::write(std::string_view bytes) {
  bytes_.append(bytes);
  return Status::ok();
}

Result<std::unique_ptr<FileSink>> FileSink::create(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  const fs::file_status seen = fs::status(target, ec);
  if (fs::is_directory(seen)) {
    return Status::error("Nie można utworzyć pliku " + path + ": " + std::strerror(EISDIR));
  }
  if (fs::exists(seen) && !fs::is_regular_file(seen)) {
    // A device or a pipe holds nothing to keep: written in place.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return Status::error("Nie można utworzyć pliku " + path + ": " + std::strerror(errno));
    return std::unique_ptr<FileSink>(new FileSink(f, path, {}));
  }
  // A link is kept: the file it points to is the one replaced.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  auto created = createUniqueFile(target.parent_path().string(), target.filename().string() + ".niepelny-",
                                  ".tmp", 0666);
  if (!created) return created.status();
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // The replaced file's permissions stay; failing that, the umask's.
    (void)::fchmod(::fileno(created->file), old.st_mode & 07777);
  }
  return std::unique_ptr<FileSink>(new FileSink(created->file, target.string(), created->path));
}

FileSink::~FileSink() { discard(); }

void FileSink::close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

// Stores the error as well as returning it, so that each later write() reports the first cause.
// The callers set errno to 0 beforehand, which keeps an older, unrelated error out of the text.
Status FileSink::failure() {
  status_ = Status::error("Błąd zapisu pliku " + path_ + ": " + std::strerror(errno));
  return status_;
}

Status FileSink::write(std::string_view bytes) {
  if (!status_) return status_;
  if (file_ == nullptr) return Status::error("Plik " + path_ + " jest już zamknięty");
  if (bytes.empty()) return Status::ok();
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return failure();
  return Status::ok();
}

Status FileSink::finish() {
  if (file_ == nullptr) return status_;
  errno = 0;
  bool flushed = std::fflush(file_) == 0;
  if (!flushed) (void)failure();  // kept in status_, returned below
  // The rename must not reach the disk before the bytes it names.
  if (flushed && !tempPath_.empty() && ::fsync(::fileno(file_)) != 0 && status_) (void)failure();
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0 && status_) (void)failure();
  finished_ = status_.isOk();
  return status_;
}

Status FileSink::commit() {
  if (!finished_) return status_ ? Status::error("Plik " + path_ + " nie został zamknięty") : status_;
  if (tempPath_.empty()) return Status::ok();
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    status_ = Status::error("Nie można zapisać pliku " + path_ + ": " + std::strerror(errno));
    discard();
    return status_;
  }
  tempPath_.clear();
  return Status::ok();
}

void FileSink::discard() {
  close();
  if (tempPath_.empty()) return;
  ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

// --- value blocks ----------------------------------------------------------

Result<std::vector<std::string>> valueBlockLines(const SqlValue& value) {
  std::string v = value ? text::trim(*value) : std::string();
  if (v.empty()) v = kAbsent;
  if (auto found = findReservedText(v, false)) return reservedTextError(*found);

  const bool hasBreak = hasLineBreak(v);
  if (!hasBreak && kTagValue.size() + text::length(v) <= kValueLineChars) {
    return std::vector<std::string>{std::string(kTagValue) + doubled(v) + std::string(kTagValueEnd)};
  }

  std::vector<std::string> lines;
  std::string cur(kTagValue);
  std::size_t curChars = kTagValue.size();
  const std::vector<std::string_view> parts = splitAtLineBreaks(v);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const bool lastPart = k + 1 == parts.size();
    // Blanks before a line break would end a line; readers would drop them.
    const std::string part = lastPart ? std::string(parts[k]) : text::trimEnd(parts[k]);
    std::size_t i = 0;
    while (i < part.size()) {
      // A line is never full here. Plain characters (ASCII, neither blank
      // nor apostrophe) go in one piece up to the line's end.
      std::size_t plainEnd = i;
      const std::size_t room = kValueLineChars - curChars;
      while (plainEnd < part.size() && plainEnd - i < room && isPlainChar(part[plainEnd])) ++plainEnd;
      if (plainEnd > i) {
        cur.append(part, i, plainEnd - i);
        curChars += plainEnd - i;
        i = plainEnd;
        if (curChars >= kValueLineChars) {
          lines.push_back(std::move(cur));
          cur.clear();
          curChars = 0;
        }
        continue;
      }
      std::size_t runEnd = i;
      while (runEnd < part.size() && isBlank(part[runEnd])) ++runEnd;
      // The value is trimmed and every part but the last was trimmed above,
      // so a blank run is always followed by a character on the same part.
      assert(runEnd < part.size());
      if (runEnd >= part.size()) break;
      const std::size_t run = runEnd - i;
      const std::size_t bytes = charBytes(std::string_view(part).substr(runEnd));
      const bool apostrophe = part[runEnd] == '\'';
      const std::size_t chars = apostrophe ? 2 : 1;
      // A run and the character after it share a line, so that the line
      // never ends on a blank.
      if (curChars + run + chars > kMaxLineChars) {
        return Status::error("Wartość zawiera ciąg " + std::to_string(run) +
                             " odstępów, który nie mieści się w wierszu pliku wymiany");
      }
      cur.append(part, i, run);
      if (apostrophe) {
        cur += "''";
      } else {
        cur.append(part, runEnd, bytes);
      }
      curChars += run + chars;
      i = runEnd + bytes;
      if (curChars >= kValueLineChars) {
        lines.push_back(std::move(cur));
        cur.clear();
        curChars = 0;
      }
    }
    if (!lastPart) {
      lines.push_back(std::move(cur));
      cur.clear();
      curChars = 0;
    }
  }
  cur += kTagValueEnd;
  lines.push_back(std::move(cur));
  return lines;
}

// Searches the untrimmed value and can include the tail separator, which valueBlockLines leaves
// out. It then builds the block and discards it, so the answer follows the same layout rules as
// writeValue.
Status checkValue(const SqlValue& value, bool tailColumn) {
  if (value) {
    if (auto found = findReservedText(*value, tailColumn)) return reservedTextError(*found);
  }
  auto lines = valueBlockLines(value);
  return lines ? Status::ok() : lines.status();
}

std::vector<std::string> columnHeaderLines(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  std::string cur(kTagColumns);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The two ones stand for the space before the name and the comma after it. With a limit of 73,
    // a line of 60 characters takes a name of 11 (60 + 1 + 11 + 1 = 73), but a name of 12 starts
    // the next line, without a leading space. The closing tag is not counted.
    if (text::length(cur) + 1 + text::length(name) + 1 > kColumnHeaderChars) {
      lines.push_back(std::move(cur));
      cur = name;
    } else {
      cur += ' ';
      cur += name;
    }
    if (i + 1 < names.size()) cur += ',';
  }
  cur += ' ';
  cur += kTagColumnsEnd;
  lines.push_back(std::move(cur));
  return lines;
}

// --- writer ------------------------------------------------------------------

Status ExchangeWriter::emit(std::string_view bytes, std::uint64_t lines) {
  if (!status_) return status_;
  if (Status s = sink_.write(bytes); !s) {
    status_ = s;
    return s;
  }
  lines_ += lines;
  return Status::ok();
}

Status ExchangeWriter::appendLine(std::string& out, std::string_view line) {
  std::string_view trimmed(line);
  while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.remove_suffix(1);
  if (hasLineBreak(trimmed)) return Status::error("Wiersz pliku wymiany zawiera znak końca wiersza");
  // A line has no fewer bytes than characters: count them only when needed.
  if (trimmed.size() > kMaxLineChars && text::length(trimmed) > kMaxLineChars) {
    return Status::error("Wiersz pliku wymiany dłuższy niż " + std::to_string(kMaxLineChars) + " znaków");
  }
  // ASCII is the same in both encodings; most lines are, and skip the converter.
  if (isAscii(trimmed)) {
    out += trimmed;
  } else {
    replaced_ += text::appendCp1250(out, trimmed);
  }
  out += kLineEnd;
  return Status::ok();
}

Status ExchangeWriter::writeLines(const std::vector<std::string>& lines) {
  if (!status_) return status_;
  std::string& out = scratch_;
  out.clear();
  for (const std::string& line : lines) {
    if (Status s = appendLine(out, line); !s) return s;
  }
  return emit(out, lines.size());
}

namespace {

// What a value that fits one line needs: its text without the blanks
// around it, whether it holds an apostrophe (written twice) and whether it
// holds bytes beyond ASCII (converted). Values with a line break, a control
// character, anything that could start a tag or more characters than a line
// takes go the way of valueBlockLines. Most values of a file are short
// (numbers, codes, dates, names, CHAR columns padded with blanks).
struct OneLineValue {
  std::string_view text;
  bool apostrophe = false;
  bool ascii = true;
};

bool oneLineValue(std::string_view v, OneLineValue& out) {
  while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
  while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
  constexpr std::size_t kChars = kValueLineChars - kTagValue.size();
  // An absent value, a quarter of all values.
  if (v.empty()) v = kAbsent;
  if (v.size() > 4 * kChars) return false;
  for (const char c : v) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || c == '<') return false;
    if (b >= 0x80) out.ascii = false;
    if (c == '\'') out.apostrophe = true;
  }
  if (v.size() > kChars && (out.ascii || text::length(v) > kChars)) return false;
  out.text = v;
  return true;
}

}  // namespace

void ExchangeWriter::beginRow() {
  row_.clear();
  row_ += kTagRow;
  row_ += kLineEnd;
  rowLines_ = 1;
}

Status ExchangeWriter::appendValue(std::string_view value) {
  if (OneLineValue v; oneLineValue(value, v)) {
    row_ += kTagValue;
    if (!v.apostrophe) {
      if (v.ascii) {
        row_ += v.text;
      } else {
        replaced_ += text::appendCp1250(row_, v.text);
      }
    } else {
      std::size_t from = 0;
      for (;;) {
        const std::size_t at = v.text.find('\'', from);
        const std::string_view piece = v.text.substr(from, at == std::string_view::npos ? at : at - from);
        if (v.ascii) {
          row_ += piece;
        } else {
          replaced_ += text::appendCp1250(row_, piece);
        }
        if (at == std::string_view::npos) break;
        row_ += "''";
        from = at + 1;
      }
    }
    row_ += kTagValueEnd;
    row_ += kLineEnd;
    ++rowLines_;
    return Status::ok();
  }
  auto lines = valueBlockLines(std::string(value));
  if (!lines) return lines.status();
  const std::size_t before = row_.size();
  for (const std::string& line : *lines) {
    if (Status s = appendLine(row_, line); !s) {
      row_.resize(before);
      return s;
    }
  }
  rowLines_ += lines->size();
  return Status::ok();
}

Status ExchangeWriter::endRow() {
  if (!status_) return status_;
  row_ += kTagRowEnd;
  row_ += kLineEnd;
  return emit(row_, rowLines_ + 1);
}

Status ExchangeWriter::writeLine(std::string_view line) { return writeLines({std::string(line)}); }

Status ExchangeWriter::writeStart() { return writeLines({std::string(kStartLine), ""}); }

Status ExchangeWriter::writeHeaderGroup(const HeaderGroup& header) {
  auto lines = headerGroupLines(header);
  if (!lines) return lines.status();
  lines->emplace_back();
  return writeLines(*lines);
}

Status ExchangeWriter::writeModuleBegin(std::string_view name, std::string_view title) {
  if (!isTagName(name)) return Status::error("Nieprawidłowa nazwa modułu \"" + std::string(name) + "\"");
  // Unlike the name, the title may hold colons and brackets, as it is the last thing on its line.
  // A line break or a reserved tag would still be read as structure.
  if (title.find_first_of("\r\n") != std::string_view::npos || findReservedText(title, false)) {
    return Status::error("Nieprawidłowy tytuł modułu \"" + std::string(title) + "\"");
  }
  return writeLines({std::string(kTagModule) + "<" + std::string(name) + ">: " + std::string(title), ""});
}

Status ExchangeWriter::writeModuleEnd() { return writeLines({std::string(kTagModuleEnd), ""}); }

Status ExchangeWriter::writeTableBegin(std::string_view table, std::string_view title) {
  if (!isTagName(table)) return Status::error("Nieprawidłowa nazwa tabeli \"" + std::string(table) + "\"");
  const std::string name(table);
  return writeLines({std::string(kTagTable) + "<" + name + ">: " + std::string(title) + name, ""});
}

Status ExchangeWriter::writeColumnHeader(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Names are separated by commas in the header, so a comma inside one would split it in two.
    if (!isTagName(name) || name.find(',') != std::string::npos || findReservedText(name, false)) {
      return Status::error("Nieprawidłowa nazwa kolumny \"" + name + "\"");
    }
  }
  return writeLines(columnHeaderLines(names));
}

// Checks the characters and the upper limit only; the number of flags is not compared with the
// column header, and an empty text passes.
Status ExchangeWriter::writeColumnTypes(std::string_view flags) {
  if (flags.find_first_not_of("01") != std::string_view::npos) {
    return Status::error("Znaczniki typów kolumn mogą być tylko \"0\" lub \"1\"");
  }
  if (flags.size() > kMaxColumns) {
    return Status::error("Tabela ma " + std::to_string(flags.size()) + " kolumn; wiersz typów mieści " +
                         std::to_string(kMaxColumns));
  }
  return writeLine(std::string(kTagTypes) + std::string(flags) + std::string(kTagTypesEnd));
}

Status ExchangeWriter::writeRowCount(std::uint64_t count) {
  return writeLine(std::string(kTagCount) + std::to_string(count) + std::string(kTagCountEnd));
}

Status ExchangeWriter::writeRowBegin() { return writeLine(kTagRow); }

Status ExchangeWriter::writeValue(const SqlValue& value) {
  if (!status_) return status_;
  auto lines = valueBlockLines(value);
  if (!lines) return lines.status();
  return writeLines(*lines);
}

Status ExchangeWriter::writeRowEnd() { return writeLine(kTagRowEnd); }

Status ExchangeWriter::writeTableEnd() { return writeLines({std::string(kTagTableEnd), ""}); }

Status ExchangeWriter::writeEnd() { return writeLines({std::string(kEndLine), ""}); }

Status ExchangeWriter::finish() {
  // After a failed write the sink's finish() is skipped and the first failure is returned again.
  if (!status_) return status_;
  status_ = sink_.finish();
  return status_;
}

}  // namespace travex::exchange
