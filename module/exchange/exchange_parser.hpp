// The one parser of the exchange file (grammar in exchange_format.hpp): fed
// one physical line at a time, it reports what the line completes. The
// wizard's header reading, the file check and the section reader of the
// imports all read through it, so each rule of the format lives here once.
//
// Lines are given as ExchangeLineReader hands them out (UTF-8, at most 200
// characters, no trailing blanks) with their numbers. Every line must have
// the exact form of its place: between elements only empty lines; the tag
// of a line at its start ("<ED>", "</ED>", "<HG>", "<HM>", "<HT>", "<HA>",
// "<DT>", "<LT>", "<LR>"), nothing after a closing tag ("</HG>", "</HA>",
// "</DT>", "</LT>", "</LR>"), and "<SL>", "</EL>", "</HT>", "</HM>" alone
// on their lines. Anything else, and a line the reader had to cut, is an
// error: a damaged line would otherwise be read as data. The first error ends the parse: it is
// reported once through onError and later lines are ignored.
//
// File-level rules, as the tags are found (a line counts for the first of
// "<HT>", "</ED>", "<ED>", "</HM>", "<HM>", "<HG>" it holds):
//   - "<ED>" only once, "</ED>" only after it; "<HM>" only inside the export
//     and when no module is open, "</HM>" only when one is; "<HT>" only inside
//     a module. At the file's end the export was closed, no module is open and
//     at least one module came.
//   - The header group is optional and comes at most once, before the first
//     module: from the line holding "<HG>" to the one holding "</HG>", at
//     most kMaxHeaderLines lines, no other tag inside.
// Inside a table section the elements follow in order: column header,
// column-type line, row-count line, exactly that many rows, "</HT>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_format.hpp"
#include "module/frame/status.hpp"

namespace travex::exchange {

inline constexpr int kReadError = 1;
inline constexpr int kFormatError = 2;

// The header group ends within this many lines of its "<HG>" line.
inline constexpr int kMaxHeaderLines = 32;

// A format error at a line: "Linia nr <line>: oczekiwano <expected>, jest "<found>"",
// the found text shortened; found = nullptr says the file ended instead.
Status formatError(int line, std::string_view expected, const std::string* found);
// A tag (or any text) in double quotes, for the messages.
std::string quoted(std::string_view tag);

// --- rules of single lines ---------------------------------------------------

// The name of a module line "<HM><NAME>: title" or a section line
// "<HT><NAME>: EKSPORT TABELI NAME": the line must start with the tag and
// "<", and the name run from there to the ">" right before the line's first
// colon. Nothing is checked against known names.
Result<std::string> parseModuleLine(std::string_view line, int lineNumber);
Result<std::string> parseTableLine(std::string_view line, int lineNumber);

// The flags of a column-type line, which must be exactly "<LT>" + one "0" or
// "1" per column + "</LT>" (trailing blanks aside).
Result<std::string> parseColumnTypes(std::string_view line, int lineNumber, std::size_t columnCount);

// The count of a row-count line, exactly "<LR>" + decimal + "</LR>".
Result<std::uint64_t> parseRowCount(std::string_view line, int lineNumber);

// --- rules of elements that span lines ----------------------------------------

// What a multi-line rule made of one more line.
enum class Step { More, Done, Failed };

// The column header: names split at commas and trimmed; an empty name, a
// tag inside, a wrapped line that does not end with a comma and more than
// kMaxColumns names are errors.
class ColumnHeaderRule {
 public:
  // line holds "<HA>"; the names start after it.
  Step begin(std::string_view line, int n);
  Step feed(std::string_view line, int n);
  // The error of the step that failed, or of a file that ends inside the header.
  const Status& error() const { return error_; }
  Status endOfFile(int n) const;
  const std::vector<std::string>& names() const { return names_; }
  std::vector<std::string>& names() { return names_; }

 private:
  Step take(std::string_view line, std::size_t pos, int n);
  Step fail(int n, std::string_view expected, std::string_view line);

  std::vector<std::string> names_;
  Status error_;
};

// What a value block longer than the rule's maxChars makes.
enum class LongValue {
  Refuse,  // an error at the block's last line: the imports never cut a value
  Cut,     // the value cut to maxChars (previews, tools)
};

// One value block: the value starts after "<DT>" (at the start of the line)
// and runs to the text before "</DT>" (at the end of its line); after a line
// of 75 or more characters (the first counted with "<DT>") the next follows
// directly, after a shorter one a CR LF comes between. A tag inside the
// block's text is an error: no writer puts one there, so the file is broken
// at that line. The value is kept as the imports store it: apostrophe pairs
// made single, trimmed; longer than maxChars characters it is refused or cut
// (LongValue). No more than about 2 * maxChars characters is ever held.
class ValueBlockRule {
 public:
  explicit ValueBlockRule(std::size_t maxChars = kMaxValueChars, LongValue longValue = LongValue::Refuse);
  // line holds "<DT>".
  Step begin(std::string_view line, int n);
  Step feed(std::string_view line, int n);
  const Status& error() const { return error_; }
  Status endOfFile(int n) const;
  // The value after Done; valid until the next begin.
  std::string_view value() const { return value_; }

 private:
  void add(std::string_view piece);
  Step finish(int n, std::string_view line);
  Step fail(int n, std::string_view line);

  std::size_t maxChars_;
  LongValue longValue_;
  std::size_t cap_;
  std::string raw_;
  std::size_t chars_ = 0;
  bool beyond_ = false;
  std::size_t previousChars_ = 0;
  std::string value_;
  Status error_;
};

// One row after its "<SL>" line: exactly one value block per column, then a
// line holding "</EL>" (and no "<DT>").
class RowRule {
 public:
  explicit RowRule(std::size_t maxChars = kMaxValueChars, LongValue longValue = LongValue::Refuse)
      : block_(maxChars, longValue) {}
  void begin(std::size_t columns);
  // One line of the row. Value: a value block was completed (column(), value()).
  enum class Line { More, Value, Done, Failed };
  Line feed(std::string_view line, int n);
  const Status& error() const { return error_; }
  Status endOfFile(int n) const;
  // Blocks completed so far; at an error past the last column, columns + 1.
  std::size_t blocks() const { return blocks_; }
  std::size_t column() const { return blocks_ - 1; }
  std::string_view value() const { return block_.value(); }

 private:
  std::string expectedValue() const;
  std::string expectedEnd() const;
  Line valueStep(Step step);

  ValueBlockRule block_;
  std::size_t columns_ = 0;
  std::size_t blocks_ = 0;
  bool inBlock_ = false;
  Status error_;
};

// --- the file -----------------------------------------------------------------

enum class ParseErrorKind {
  SecondStart,             // "<ED>" after the export was opened once
  EndWithoutStart,         // "</ED>" with no export open
  ModuleInModule,          // "<HM>" while a module is open
  ModuleOutsideExport,     // "<HM>" with no export open
  BadModuleLine,           // a module line that does not parse
  ModuleEndWithoutModule,  // "</HM>" with no module open
  BadTableLine,            // a section line that does not parse
  TableOutsideModule,      // "<HT>" with no module open
  TagOutsideSection,       // a section's tag between sections
  BadHeaderGroup,          // "<HG>" out of place, a tag inside the group, too many lines
  MissingColumnHeader,     // another tag before "<HA>"
  BadColumnHeader,
  MissingColumnTypes,  // another tag before "<LT>"
  BadColumnTypes,
  MissingRowCount,  // another tag before "<LR>"
  BadRowCount,
  RowCountDiffers,   // "</HT>" before the declared rows, or a row more
  BadSectionTag,     // another tag where "<SL>" or "</HT>" belongs
  BadRow,            // inside a row (see row() and blocks())
  UnfinishedTable,   // the file ends inside a table section
  UnfinishedHeader,  // the file ends inside the header group
  UnclosedModule,    // the file ends with a module open
  MissingEnd,        // the file ends with no "</ED>" after "<ED>"
  NoModules,         // the file ends without any module
  BadLine,           // a line not in the form its place needs (text where an empty line
                     // belongs, a tag not at the start, text after a closing tag)
  LineTooLong,       // a line over 200 characters
};

struct ParseError {
  ParseErrorKind kind = ParseErrorKind::NoModules;
  int line = 0;
  bool endOfFile = false;
  std::string text;  // the line at fault (empty at the end of the file)
  // "Linia nr ...: oczekiwano ..." (code kFormatError).
  Status status;
};

// What a parse reports; every handler does nothing unless overridden. Texts
// are views into the parser or the fed line, valid during the call.
class ExchangeEvents {
 public:
  virtual ~ExchangeEvents() = default;
  virtual void onStart(int /*line*/) {}
  // Every line of the header group, the "<HG>" and "</HG>" lines included.
  virtual void onHeaderLine(std::string_view /*line*/, int /*n*/) {}
  virtual void onHeaderEnd(int /*line*/) {}
  virtual void onModuleBegin(std::string_view /*name*/, int /*line*/) {}
  virtual void onModuleEnd(int /*line*/) {}
  virtual void onTableBegin(std::string_view /*name*/, int /*line*/) {}
  // The complete column header; names may be taken (moved from).
  virtual void onColumns(std::vector<std::string>& /*names*/, int /*line*/) {}
  virtual void onColumnTypes(std::string_view /*flags*/, int /*line*/) {}
  virtual void onRowCount(std::uint64_t /*count*/, int /*line*/) {}
  // row counts from 1.
  virtual void onRowBegin(std::uint64_t /*row*/, int /*line*/) {}
  virtual void onValue(std::size_t /*column*/, std::string_view /*value*/) {}
  virtual void onRowEnd(int /*line*/) {}
  virtual void onTableEnd(int /*line*/) {}
  // The "</ED>" line.
  virtual void onEnd(int /*line*/) {}
  // finish() found the file complete.
  virtual void onFileEnd(int /*line*/) {}
  virtual void onError(const ParseError& /*error*/) {}
};

// Where the parse starts: at the file's first line, or inside an open module
// of an open export (a run of table sections, as the section reader's
// callers may hand it).
enum class ParseFrom { File, TableSections };

// What an error does to the parse. Stop: the first error ends it (the
// imports). Resync: every error is reported and the parse goes on from the
// next line it can make sense of, so that one pass names every error of a
// file (the file tools). At most one error is reported per line, and one
// damage is reported once:
//   - a damaged row is skipped to its "</EL>" (or to the next "<SL>",
//     "</HT>" or a line that only stands between sections); a row cut short
//     by such a line ends there;
//   - a section whose line, column header, column-type line or row-count
//     line is damaged is skipped to its "</HT>" (a bad column-type line or
//     row count lets the rows still be read; a bad count is then not
//     compared);
//   - a section or the header group that such a line interrupts ends there;
//   - a misplaced start, end or module line is taken as far as it makes
//     sense (a module line inside a module closes the open one first);
//   - more rows than declared are reported once, at the first extra row.
// The events of what is skipped are not sent; a row that breaks gets no
// onRowEnd.
enum class OnError { Stop, Resync };

class ExchangeParser {
 public:
  // events must outlive the parser.
  // A value longer than maxValueChars makes the file invalid.
  explicit ExchangeParser(ExchangeEvents& events, ParseFrom from = ParseFrom::File,
                          std::size_t maxValueChars = kMaxValueChars, OnError onError = OnError::Stop);

  // Line n of the file; nothing once failed or finished. cut: the line
  // reader cut the line at 200 characters (ExchangeLineReader::lastLineCut),
  // which makes the file invalid.
  void feed(std::string_view line, int n, bool cut = false);
  // The file ended after line n: the final rules (once).
  void finish(int n);

  // Stopped at an error (OnError::Stop only).
  bool failed() const { return failed_; }
  // The last error reported, and how many were.
  const ParseError& error() const { return error_; }
  std::uint64_t errorCount() const { return errors_; }

  bool inTable() const {
    return state_ != State::Between && state_ != State::Header && state_ != State::SkipHeader;
  }
  const std::string& table() const { return table_; }
  std::size_t columnCount() const { return columns_; }
  std::uint64_t declaredRows() const { return declared_; }
  // The row being read or last read (from 1).
  std::uint64_t row() const { return rows_; }
  // Value blocks of that row so far (see RowRule::blocks).
  std::size_t blocks() const { return row_.blocks(); }
  bool moduleOpen() const { return moduleOpen_; }

 private:
  enum class State {
    Between,
    Header,
    SectionLine,
    Columns,
    Types,
    Count,
    Rows,
    InRow,
    // Resync only: lines passed over after an error.
    SkipHeader,
    SkipSection,
    SkipRow,
  };

  void dispatch(std::string_view line, int n);
  void betweenLine(std::string_view line, int n);
  void headerLine(std::string_view line, int n);
  void sectionLine(std::string_view line, int n);
  void skipLine(std::string_view line, int n);
  void openModule(std::string_view line, int n);
  void openTable(int n);
  void beginRow(int n);
  void endTable(int n);
  void recover(ParseErrorKind kind, std::string_view line, int n);
  // Leaves the section or header the line interrupts and reads the line
  // again between sections.
  void again(std::string_view line, int n);
  void fail(ParseErrorKind kind, int n, std::string_view line, std::string_view expected);
  void fail(ParseErrorKind kind, int n, std::string_view line, Status status, bool endOfFile = false);
  void failAtEnd(ParseErrorKind kind, int n, std::string_view expected);
  std::string expectedBetween() const;
  std::string afterRows() const;

  ExchangeEvents& events_;
  OnError onError_;
  State state_ = State::Between;
  bool failed_ = false;
  bool finished_ = false;
  ParseError error_;
  std::uint64_t errors_ = 0;
  bool lineFailed_ = false;  // the line being read has had its error
  bool pending_ = false;     // Resync: pendingKind_ waits for its recovery
  ParseErrorKind pendingKind_ = ParseErrorKind::BadLine;
  bool countKnown_ = true;      // the section's row count could be read
  bool countReported_ = false;  // the section's extra rows were reported

  bool exportOpen_ = false;
  bool exportSeen_ = false;
  bool moduleOpen_ = false;
  bool headerSeen_ = false;
  std::size_t modules_ = 0;
  int headerLines_ = 0;

  std::string table_;
  std::size_t columns_ = 0;
  std::uint64_t declared_ = 0;
  std::uint64_t rows_ = 0;
  ColumnHeaderRule header_;
  RowRule row_;
};

}  // namespace travex::exchange
