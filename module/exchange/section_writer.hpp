// The table section writer: one complete table section of an exchange file
// for one table of the current database, its columns learnt from the
// catalogue view INFORMACJE_KOLUMNY, its rows chosen by a where and an order
// clause (export_selection.hpp), read from one result and written one row
// per call, so that a progress window can run it one row per tick.
//
//   SectionWriter section(state);
//   if (section.begin("ARTYKUL", selection)) while (section.writeRow()) {}
//   section.end();
//
// Column order: the long-text columns (UWAGI, NAGLOWEK, OSTRZEZENIE, OPIS,
// LOGO_FIRMY) first, the one later in catalogue order first of all, then the
// other columns in catalogue order; SEMAFOR and FLAGA_STANU never. The row
// statement selects the first 54 columns of that order one by one and joins
// the values of every later column into a 55th with the separator "&nbsp",
// each cast to text in the same form as a plain column gives.
//
// The master-data export and the document and order export write their
// sections with this one writer; what differs between them is data
// (SectionStyle): the words of the section line, the catalogue order, the
// table alias of the select list, whether a failing count also shows the
// fatal-error prompt, and the stop question's caption. The document export
// gives its own count and row statements (StatementSource) around the
// select list; the master-data export gives a where and an order clause.
//
// Nothing is cut: every value reaches the file whole. A character that
// Windows-1250 cannot hold is written as '?'; each value so changed is
// reported (ExportState::replacedValue) with the table, the row's key and
// the column. A value the format cannot carry (it holds a tag, a tail value
// holds "&nbsp", a blank run too long for a line) is refused with a warning
// naming the table, the row's key and the column, and the export stops
// before that row. A failing count or row statement, a result with fewer
// rows than counted and a failed write stop it too, with the gateway's or
// the system's error text; a section whose count failed still ends as every
// section does ("<LR>0</LR>", then "</HT>"). Stopping sets stopCode() to 1;
// a section begun with a stop code other than 0 writes nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_writer.hpp"
#include "module/exchange/export_log.hpp"
#include "module/exchange/export_selection.hpp"
#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex {
class ProgressWindow;
}

namespace travex::exchange {

// Why an export ended before its end.
enum class StopReason {
  None,
  User,       // the stop question answered Yes, or the host's interrupt
  Catalogue,  // INFORMACJE_KOLUMNY missing or silent about a table
  Refused,    // a value the format cannot carry
  Database,   // a failing statement or a short result
  File,       // the file could not be created or written
};

// How a family of exports writes its table sections.
struct SectionStyle {
  // After "<HT><T>: " on the section line, before the table name again.
  std::string_view sectionTitle;
  // The catalogue is read "order by expr2 desc" and, when this is set,
  // ",name desc" after it.
  bool catalogueByName = true;
  // Put before every column name of the select list ("c." when the
  // statements give the exported table that alias).
  std::string_view columnPrefix;
  // Appended to the select list: " xxx " names its last expression, so that
  // the list can stand in a derived table.
  std::string_view listEnd;
  // A failing count statement shows its error text in the fatal-error
  // prompt after the warning.
  bool countFailurePrompt = true;
  // The caption of the stop question.
  std::string_view stopCaption;
};

// "EKSPORT TABELI ", "expr2 desc,name desc", plain names, the prompt,
// "KRONVA:  Pytanie".
const SectionStyle& masterDataStyle();
// "TABELA ", "expr2 desc", "c." and " xxx ", a warning only,
// "Eksporter:  Pytanie".
const SectionStyle& documentStyle();

// What one export shares between its driver and its section writers.
struct ExportState {
  ExportState(SqlGateway& gateway, ExchangeWriter& writer) : gateway(gateway), writer(writer) {}

  SqlGateway& gateway;
  ExchangeWriter& writer;
  const SectionStyle* style = &masterDataStyle();
  ProgressWindow* progress = nullptr;  // may be null (no window)
  long long moduleTotal = 0;           // the module's row total (progress only)
  long long moduleRows = 0;            // rows written in the current module
  std::uint64_t rowsWritten = 0;       // rows written in the whole export
  int sectionsWritten = 0;             // complete table sections

  StopReason reason = StopReason::None;
  std::string reasonText;

  // Values written with '?' for characters Windows-1250 cannot hold: how
  // many, the first kReplacedValuesKept of them as warning lines, and the
  // log that gets every one (may be null).
  ExportLog* log = nullptr;
  std::uint64_t replacedValues = 0;
  std::vector<std::string> replacedTexts;

  // Sets the stop code to 1 and keeps the first reason given.
  void stop(StopReason why, std::string text = {});
  bool stopped() const;
  // One value of a written row that holds a '?' for such a character.
  void replacedValue(std::string_view table, std::string_view key, std::string_view column);
};

// The stop question of the export (the style's caption, Yes and No, No the
// default); true when the user answered Yes.
bool askStop(const SectionStyle& style);
// The master-data export's ("KRONVA:  Pytanie").
bool askExportStop();

// One exported column: its name and SQL Server type code.
struct ExportColumn {
  std::string name;
  int typeCode = 0;
};

// Type codes written into SQL without quotes ("0" in the column-type line).
bool isUnquotedType(int typeCode);
// The column-type flags of the columns.
std::string columnTypeFlags(const std::vector<ExportColumn>& columns);
// Type codes of text columns: their values need no cast in the tail.
bool isTextType(int typeCode);
// The select list of the row statement for the columns in file order.
std::string selectList(const std::vector<ExportColumn>& columns,
                       const SectionStyle& style = masterDataStyle());
// The columns of the catalogue rows (name, type code) read in catalogue
// order, in file order: long-text columns to the front, skipped ones left out.
std::vector<ExportColumn> fileColumnOrder(const std::vector<ExportColumn>& catalogueOrder);

// The count and the row statement of one section.
struct SectionStatements {
  Sql count;  // one row, one whole number
  Sql rows;
};
// Builds them for the table (its name checked against the catalogue) and
// the select list.
using StatementSource = std::function<SectionStatements(const SqlName& table, const Sql& selectList)>;

inline constexpr std::size_t kSeparateColumns = 54;
// How often the row label and the percentage follow the rows at most.
inline constexpr std::chrono::milliseconds kProgressInterval{50};

class SectionWriter {
 public:
  explicit SectionWriter(ExportState& state) : state_(state) {}
  ~SectionWriter();
  SectionWriter(const SectionWriter&) = delete;
  SectionWriter& operator=(const SectionWriter&) = delete;

  // Writes the section line, the column header, the column-type line and the
  // row-count line, and opens the row statement. True when rows follow.
  // counted: the rows of the selection when the caller has counted them
  // already in this read transaction (countRows below); otherwise the
  // section counts them itself.
  bool begin(std::string_view table, const RowSelection& selection,
             std::optional<std::uint64_t> counted = std::nullopt);
  // The same with the statements the source builds.
  bool begin(std::string_view table, const StatementSource& source,
             std::optional<std::uint64_t> counted = std::nullopt);
  // Writes the next row; true while more rows follow.
  bool writeRow();
  // Closes the result and writes "</HT>" (not after a missing catalogue,
  // which leaves the section after its section line).
  void end();

  // The parts of begin(), for a caller that writes a section piece by piece
  // (the document export's procedures): the columns of the table learnt
  // from the catalogue with nothing written; the same and the column header
  // with the column-type line; then the row-count line, with the row
  // statement opened (true when rows follow).
  bool learnColumns(std::string_view table);
  bool writeColumns(std::string_view table);
  bool openRows(const StatementSource& source, std::optional<std::uint64_t> counted = std::nullopt);

  // begin, every row, end.
  void writeAll(std::string_view table, const RowSelection& selection);

  // The section's count statement for a table of the module lists
  // ("select count(1)  from " table " " where) and its count.
  static Result<std::uint64_t> countRows(SqlGateway& gateway, std::string_view table, const Sql& where);

  const std::vector<ExportColumn>& columns() const { return columns_; }
  std::uint64_t rowCount() const { return count_; }
  std::uint64_t rowsDone() const { return done_; }

 private:
  bool readColumns();
  bool countRows(const Sql& statement);
  void failStatement(const Status& status, bool fatalPrompt);
  bool refuse(const SqlRow& row, std::size_t column, const Status& why);
  std::string rowKey(const SqlRow& row);
  const std::vector<std::string>& keyColumns();
  std::string tailValue(const SqlRow& row, std::size_t column) const;
  void findSeparatorColumn(const SqlRow& row, std::size_t& column, std::string& key);
  void showProgress(bool now);
  void showRowLabel();
  // A column the catalogue view returned, or a list of them, as SQL.
  static SqlName checkedName(const std::string& name) { return SqlName(SqlName::Checked{}, name); }
  static Sql checkedColumns(std::string list) { return Sql(Sql::Owned{}, std::move(list)); }

  ExportState& state_;
  std::string table_;
  std::optional<SqlName> tableName_;  // once the catalogue has described the table
  std::vector<ExportColumn> columns_;
  std::unique_ptr<SqlCursor> cursor_;
  SqlRow row_;
  std::vector<std::string_view> pieces_;          // of the tail field of row_
  std::optional<std::vector<std::string>> keys_;  // the table's key columns (sp_pkeys), once asked
  std::vector<std::size_t> replacedColumns_;      // of the row being written
  std::uint64_t count_ = 0;
  std::uint64_t done_ = 0;
  long long unshownRows_ = 0;  // written but not yet added to the window's count
  std::chrono::steady_clock::time_point shownAt_{};
  bool open_ = false;       // the section line was written
  bool leaveOpen_ = false;  // no "</HT>" (missing catalogue)
  bool ended_ = false;
};

}  // namespace travex::exchange
