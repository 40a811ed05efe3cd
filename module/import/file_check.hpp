// The file check of the imports: the whole exchange file read once, one
// line per step (one per tick of the progress window), before anything
// touches the database. The file's grammar is the exchange parser's
// (exchange_parser.hpp), the same that the import then reads it with, so a
// file that passes cannot break the import half-way; the check turns the
// parser's errors into log lines.
//
// On top of the grammar it verifies what the import relies on, so that a
// broken file is refused instead of being read into the wrong module.
// A master-data file: module names must be the import's constants; the
// modules come each at most once in the order KONTRAHENT, CENY, ARTYKULY,
// DEKRETY, and each holds exactly the table sections of its list (for
// ARTYKULY, of its variant), in order. A document or order file: exactly
// one module, one of the four kinds, holding exactly its kind's sections in
// order (orders in an internet format named by the header: that many
// sections, each a table the document import knows). A section whose name
// is none of the module's tables makes the file invalid, with a log line
// naming it; so does a section whose columns the target table does not
// have, or with flags that do not fit their types (setColumnCheck).
//
// The imports stop at the first error; the file tools go on to report
// every error (CheckScope::EveryError, with the parser resyncing).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_parser.hpp"
#include "module/import/driver_modules.hpp"
#include "module/import/import_log.hpp"

namespace travex::import {

// One thing the check found wrong, for a caller that wants more than the
// log line.
struct CheckFinding {
  int line = 0;         // the line at fault; the last line for the file's end
  std::string module;   // the module open there, if any
  std::string table;    // the table section open there, if any
  std::string text;     // the log line without its "Linia nr N" lead
  std::string detail;   // the grammar's "oczekiwano ..., jest ..." when it gives one
  std::string logLine;  // the whole log line
};

// What the file must hold.
enum class FileContent {
  MasterData,  // the master-data import
  Documents,   // the document and order import
  Any,         // either, as its first module says (the file tools)
};

enum class CheckScope { FirstError, EveryError };

struct FileCheckOptions {
  FileContent content = FileContent::MasterData;
  CheckScope scope = CheckScope::FirstError;
  // Every finding, as it is made (besides the log line).
  std::function<void(const CheckFinding&)> onFinding;
  // Gets every event of the parse after the check has seen it (a caller
  // that reads the file on the same walk); must outlive the check.
  exchange::ExchangeEvents* observer = nullptr;
};

class FileCheck : private exchange::ExchangeEvents {
 public:
  // Writes "Sprawdzanie poprawnosci pliku importu". log may be null (no log
  // lines, findings only).
  explicit FileCheck(ImportLog& log) : FileCheck(&log, FileCheckOptions{}) {}
  FileCheck(ImportLog* log, FileCheckOptions options);

  // One line of the file; n is its number; cut: the line reader had to cut
  // it (a line over 200 characters). Does nothing once over.
  void feed(std::string_view line, int n, bool cut = false);
  // The end of the file after line n: the final checks and log lines.
  void finish(int n);
  // The line reader failed (a read error, a line without an end): the file
  // is invalid, the log gets the reader's text. The check is over.
  void readFailed(const Status& status);
  // A fault of line n the line reader noted and read past (EveryError): a
  // finding with that text, the file invalid.
  void lineFault(int n, std::string_view text);

  // Why a section's columns (names and column-type flags) do not fit the
  // target, or nullopt; the file check then fails at the row-count line of
  // a section that has rows.
  using ColumnCheck = std::function<std::optional<std::string>(
      std::string_view table, const std::vector<std::string>& names, std::string_view flags)>;
  void setColumnCheck(ColumnCheck check) { columnCheck_ = std::move(check); }

  bool over() const { return over_; }
  bool invalid() const { return invalid_; }
  std::uint64_t errorCount() const { return errors_; }
  // The declared row counts of the table sections, in file order.
  const std::vector<std::uint64_t>& declaredCounts() const { return counts_; }
  // What the first module made of the file: a document or order file (and
  // its kind), or master data.
  bool documents() const { return documentKind_.has_value(); }
  std::optional<exchange::DocumentKind> documentKind() const { return documentKind_; }
  // The parser the check reads with, for callers that follow the same walk.
  const exchange::ExchangeParser& parser() const { return parser_; }

 private:
  void onStart(int n) override;
  void onHeaderLine(std::string_view line, int n) override;
  void onHeaderEnd(int n) override;
  void onModuleBegin(std::string_view name, int n) override;
  void onModuleEnd(int n) override;
  void onTableBegin(std::string_view name, int n) override;
  void onColumns(std::vector<std::string>& names, int n) override;
  void onColumnTypes(std::string_view flags, int n) override;
  void onRowCount(std::uint64_t count, int n) override;
  void onRowBegin(std::uint64_t row, int n) override;
  void onValue(std::size_t column, std::string_view value) override;
  void onRowEnd(int n) override;
  void onTableEnd(int n) override;
  void onEnd(int n) override;
  void onFileEnd(int n) override;
  void onError(const exchange::ParseError& error) override;

  void checkModuleBegin(std::string_view name, int n);
  void checkModuleEnd(int n);
  void checkTableBegin(std::string_view name, int n);
  void checkRowCount(std::uint64_t count, int n);
  void checkError(const exchange::ParseError& error);

  void info(std::string_view text);
  // "Linia nr " + n + lead + text; an empty lead leaves the line number out
  // of the log line (the finding still has it).
  void fail(int n, std::string_view lead, std::string text, std::string detail = {});
  bool moduleAllowed(std::string_view name, int n);
  void expectDocumentTables(exchange::DocumentKind kind);

  ImportLog* log_;
  FileCheckOptions options_;
  exchange::ExchangeParser parser_;
  bool over_ = false;
  bool invalid_ = false;
  std::uint64_t errors_ = 0;
  std::string lastModule_;
  int lastOrder_ = -1;
  bool contractorsSeen_ = false;
  bool pricesSeen_ = false;
  std::size_t modules_ = 0;
  std::optional<exchange::DocumentKind> documentKind_;
  bool internetFormat_ = false;
  bool shortInternetFormat_ = false;
  bool moduleKnown_ = false;                // the open module's tables can be checked
  bool moduleMisplaced_ = false;            // a section out of place was reported in it
  std::vector<std::string_view> expected_;  // tables of the open module
  std::size_t expectedCount_ = 0;           // sections the open module must hold
  bool anyKnownTable_ = false;              // internet orders: any table of the documents, in any order
  std::size_t sectionIndex_ = 0;
  std::vector<std::uint64_t> counts_;
  ColumnCheck columnCheck_;
  std::vector<std::string> names_;  // of the open section
  std::string flags_;
};

}  // namespace travex::import
