// Writing an exchange file (grammar in exchange_format.hpp): a byte sink with
// checked writes and the writer of every element of the format.
//
// Text is handed in as UTF-8 and leaves as Windows-1250 with CR LF. Every
// write returns a Status. A refused element (a value or name the format
// cannot carry) writes nothing and leaves the writer usable; after the first
// failed write to the sink the writer writes nothing more and returns that
// failure again, so a caller may check status() once per row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"

namespace travex::exchange {

struct HeaderGroup;

// Where the bytes of a file go.
class ExchangeSink {
 public:
  virtual ~ExchangeSink() = default;
  // Writes the bytes as they stand; a failure carries the system's error text.
  virtual Status write(std::string_view bytes) = 0;
  // Makes everything written durable in the target (flush); the last chance
  // for a deferred write error to show.
  virtual Status finish() = 0;
  // After finish(): the bytes become the target's content. A sink that
  // writes in place has nothing left to do.
  virtual Status commit() { return Status::ok(); }
  // Instead of commit(): the target keeps what it held before, where the
  // sink can give that guarantee.
  virtual void discard() {}
};

// Collects the bytes in memory (tests, previews).
class StringSink final : public ExchangeSink {
 public:
  Status write(std::string_view bytes) override;
  Status finish() override { return Status::ok(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Writes a file. The bytes go into a new temporary file beside the target
// (its name: the target's, then ".niepelny-" and six characters, then
// ".tmp"), which commit() renames over the target; until then the target
// keeps what it held, and discard() or the destructor removes the temporary
// file. A process killed on the way leaves the temporary file under that
// name and the target untouched. A target that is a symbolic link is
// replaced where the link points; an existing target that is not a regular
// file (a device, a pipe) is written in place, as there is nothing to keep;
// a folder is refused. A target replaced by commit() keeps its permission
// bits.
//
// Writes are buffered: a failure may show only at a later write or at
// finish(), which must be called and checked before the file counts as
// written.
class FileSink final : public ExchangeSink {
 public:
  static Result<std::unique_ptr<FileSink>> create(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  Status write(std::string_view bytes) override;
  // Flushes, syncs and closes the file; later writes fail.
  Status finish() override;
  // Renames the finished temporary file over the target.
  Status commit() override;
  // Removes the temporary file; the target stays as it was.
  void discard() override;

  // Where the bytes go until commit(): the temporary file, or the target
  // itself when it is written in place.
  const std::string& writtenPath() const { return tempPath_.empty() ? path_ : tempPath_; }

 private:
  FileSink(std::FILE* file, std::string path, std::string tempPath)
      : file_(file), path_(std::move(path)), tempPath_(std::move(tempPath)) {}
  Status failure();
  void close();

  std::FILE* file_;
  std::string path_;      // the target
  std::string tempPath_;  // empty: written in place
  Status status_;
  bool finished_ = false;
};

// The lines of one value block, as UTF-8 without line ends. Fails (and yields
// no line) for a value that holds a reserved tag or a blank run that no line
// of 200 characters can carry.
Result<std::vector<std::string>> valueBlockLines(const SqlValue& value);

// Whether a column value can go into a file: no reserved tag, for a tail
// column (the 55th exported column and later) no tail separator, and a value
// block that fits the line rules. The error text names what is wrong.
Status checkValue(const SqlValue& value, bool tailColumn);

// The lines of a column header for the names in column order (73-character
// wrapping, " </HA>" after the last name).
std::vector<std::string> columnHeaderLines(const std::vector<std::string>& names);

class ExchangeWriter {
 public:
  // The sink must outlive the writer.
  explicit ExchangeWriter(ExchangeSink& sink) : sink_(sink) {}

  // The start line and its empty line.
  Status writeStart();
  // The header group lines and the empty line after them.
  Status writeHeaderGroup(const HeaderGroup& header);
  // "<HM><name>: title" and an empty line.
  Status writeModuleBegin(std::string_view name, std::string_view title);
  // "</HM>" and an empty line.
  Status writeModuleEnd();
  // "<HT><table>: " + title + table and an empty line; the master-data
  // export's title is "EKSPORT TABELI ", the document export's "TABELA ".
  Status writeTableBegin(std::string_view table, std::string_view title = "EKSPORT TABELI ");
  Status writeColumnHeader(const std::vector<std::string>& names);
  // flags: one "0"/"1" per column.
  Status writeColumnTypes(std::string_view flags);
  Status writeRowCount(std::uint64_t count);
  Status writeRowBegin();
  // One value block. A value holding a reserved tag, or a blank run the line
  // rules cannot carry, is refused and nothing is written (the tail
  // separator is the caller's check: see checkValue).
  Status writeValue(const SqlValue& value);
  Status writeRowEnd();
  // "</HT>" and an empty line.
  Status writeTableEnd();
  // The end line and its empty line.
  Status writeEnd();
  // Flushes the sink; the file is complete only when this succeeds.
  Status finish();

  // A row built in one buffer and written with one write: beginRow() starts
  // it with "<SL>", appendValue() adds one value block (the same lines as
  // writeValue) and endRow() adds "</EL>" and writes the row. A refused
  // value adds nothing and returns the error; the caller then drops the row
  // (the next beginRow() starts afresh) and nothing of it is written.
  void beginRow();
  Status appendValue(std::string_view value);
  Status appendValue(const std::string& value) { return appendValue(std::string_view(value)); }
  Status appendValue(const SqlValue& value) { return appendValue(value ? std::string_view(*value) : ""); }
  Status endRow();

  // One line of text: trailing blanks dropped, refused over 200 characters.
  Status writeLine(std::string_view line);
  Status writeLines(const std::vector<std::string>& lines);

  const Status& status() const { return status_; }
  // Lines written so far.
  std::uint64_t lineCount() const { return lines_; }
  // Characters that Windows-1250 cannot hold, each written as '?', in
  // everything converted so far (a refused row included).
  std::uint64_t replacedChars() const { return replaced_; }

 private:
  Status emit(std::string_view bytes, std::uint64_t lines);
  // Appends one line (UTF-8, no line end) to out in Windows-1250 with its
  // line end, by the rules of writeLine.
  Status appendLine(std::string& out, std::string_view line);

  ExchangeSink& sink_;
  Status status_;
  std::string scratch_;  // reused for the bytes of each write
  std::string row_;      // the row being built, in Windows-1250
  std::uint64_t rowLines_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t replaced_ = 0;
};

}  // namespace travex::exchange
