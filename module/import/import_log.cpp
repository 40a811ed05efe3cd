/*
 * Writes an import's failure log as single-line entries. The entry methods build their text and
 * pass it to line(), which flattens, cuts, converts and writes it; failure entries then add the
 * database error through errorLine(). open() has to succeed first, because without a file line()
 * drops its text. status_ keeps the first failure since the last open(), and close() returns it
 * after the final flush.
 */
#include "module/import/import_log.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/new_files.hpp"

namespace travex::import {
namespace {

std::string t(std::string_view s) { return text::trim(s); }

// Turns a line break into one space and counts CR LF as a single break: "a\r\nb" gives "a b",
// while "a\n\nb" keeps two spaces.
std::string flatten(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void ImportLog::FileCloser::operator()(std::FILE* f) const {
  if (f) std::fclose(f);
}

// A destructor cannot report: a caller who cares closes the log itself.
ImportLog::~ImportLog() { (void)close(); }

std::string ImportLog::defaultPath() {
  std::filesystem::path folder(session().GLO_CUTEMP);
  return (folder / std::string(kImportLogName)).string();
}

Status ImportLog::open(const std::string& path) {
  (void)close();  // a log opened anew starts afresh; its earlier file is done with
  // Reset after close(), which may just have recorded a failure of the earlier file; that failure
  // must not count against the new log.
  status_ = Status::ok();
  path_ = path;
  // A new file renamed over the old one: a link someone laid under the
  // log's name is replaced, never written through.
  auto created = replaceWithNewFile(path);
  if (!created) {
    status_ = created.status();
    return status_;
  }
  file_.reset(*created);
  return Status::ok();
}

Status ImportLog::close() {
  if (file_) {
    // Ownership is given up before fclose, so the deleter cannot close the same file twice and a
    // second close() just returns status_.
    std::FILE* f = file_.release();
    bool failed = std::fflush(f) != 0 || std::ferror(f) != 0;
    int err = errno;
    if (std::fclose(f) != 0) failed = true;
    if (failed && status_.isOk())
      status_ = Status::error("Błąd zapisu pliku " + path_ + ": " + std::strerror(err));
  }
  return status_;
}

void ImportLog::line(std::string_view text) {
  if (!file_) return;
  // The CR LF is added after the cut, so an overlong entry still ends its line.
  std::string bytes = text::toCp1250(text::left(flatten(text), kLogLineChars));
  bytes += "\r\n";
  // The bytes may only reach the stdio buffer here; a full disk can show as late as the flush in
  // close().
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size() && status_.isOk()) {
    status_ = Status::error("Błąd zapisu pliku " + path_ + ": " + std::strerror(errno));
  }
}

void ImportLog::errorLine(std::string_view error) {
  // The prefix takes 11 characters and the error at most 199, which leaves 90 of the line's 300
  // for the detail. The detail callback gets the error uncut, with its line breaks.
  std::string text = "      blad:" + text::left(flatten(error), kLogErrorChars);
  if (errorDetail_) text += errorDetail_(error);
  line(text);
}

void ImportLog::insertFailure(std::string_view table, std::string_view key, std::string_view value,
                              std::string_view error) {
  line("  Blad wstawiania danych do " + t(table) + ", " + t(key) + "=" + t(value));
  errorLine(error);
}

void ImportLog::insertFailure(std::string_view table, std::string_view key1, std::string_view value1,
                              std::string_view key2, std::string_view value2, std::string_view error) {
  line("  Blad wstawiania danych do " + t(table) + ", " + t(key1) + "=" + t(value1) + ", " + t(key2) + "=" +
       t(value2));
  errorLine(error);
}

void ImportLog::updateFailure(std::string_view table, std::string_view key, std::string_view value,
                              std::string_view id, std::string_view error) {
  line("  Blad uaktalniania " + t(table) + " danymi o " + t(key) + "=" + t(value) +
       ", uaktualniany rekord o " + t(key) + "=" + t(id));
  errorLine(error);
}

void ImportLog::updateFailure(std::string_view table, std::string_view key1, std::string_view value1,
                              std::string_view key2, std::string_view value2, std::string_view id1,
                              std::string_view id2, std::string_view error) {
  line("  Blad uaktualniania " + t(table) + " danymi o " + t(key1) + "=" + t(value1) + ", " + t(key2) + "=" +
       t(value2));
  line("      uaktualniany rekord o " + t(key1) + "=" + t(id1) + ", " + t(key2) + "=" + t(id2));
  errorLine(error);
}

void ImportLog::emptySection(std::string_view table) { line("Brak rekordow w tabeli " + t(table)); }

}  // namespace travex::import
