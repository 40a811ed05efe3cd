/*
 * Writes one table as a section of the exchange file: start line, column header and types, row
 * count, rows, end line. begin() learns the columns from the catalogue view, counts the rows and
 * opens the cursor; writeRow() then moves one row per call, and end() closes the section, also
 * when begin() returned false. A row is selected as some separate columns plus one joined tail
 * field, which is split again before writing. Failures that end the export go through
 * ExportState::stop, which sets the thread's stop code that the next steps test.
 */
#include "module/exchange/section_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/export_progress.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/progress_window.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::exchange {
namespace {

constexpr std::array<std::string_view, 5> kLongTextColumns = {"UWAGI", "NAGLOWEK", "OSTRZEZENIE", "OPIS",
                                                              "LOGO_FIRMY"};
// fileColumnOrder drops these, and the header, the type flags and the select list are all built
// from its result, so the three stay in step.
constexpr std::array<std::string_view, 2> kSkippedColumns = {"SEMAFOR", "FLAGA_STANU"};

constexpr std::string_view kCatalogueCaption = "KRONVA: OSTRZEŻENIE";
constexpr std::string_view kCatalogueMissing = "Zainstaluj na wykorzystywanej bazie view INFORMACJE_KOLUMNY";
constexpr std::string_view kStopQuestion =
    "Czy chcesz przerwać proces eksportu? Przerwanie eksportu pozostawi w pliku niekompletne dane. ";

bool isAnyOf(std::string_view name, const auto& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view n) { return text::equalsIgnoreCase(n, name); });
}

// Every value of the tail is joined as text: a column of any other type
// (a float, money or bigint as much as a number or a date) is cast first,
// or the join itself would fail or change the value's form.
std::string tailExpression(const std::string& name, const ExportColumn& column) {
  // ISNULL is needed because in SQL one NULL joined with + would turn the whole tail into NULL and
  // lose the other columns' values.
  if (!isTextType(column.typeCode)) return "ISNULL(CAST(" + name + " AS VARCHAR(100)),'')";
  return "ISNULL(" + name + ",'')";
}

// The pieces of the tail field, split at every "&nbsp".
void tailPieces(std::string_view tail, std::vector<std::string_view>& pieces) {
  // There is at least one piece: an empty tail gives one empty piece, and a value, two separators
  // and a value give three pieces, the middle one empty. The pieces are views into tail, which
  // must outlive them.
  pieces.clear();
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = tail.find(kTailSeparator, from);
    if (at == std::string_view::npos) {
      pieces.push_back(tail.substr(from));
      return;
    }
    pieces.push_back(tail.substr(from, at - from));
    from = at + kTailSeparator.size();
  }
}

// The whole trimmed text must be an unsigned number that fits 64 bits: "12" passes, while NULL, an
// empty text, "12.0" and "-1" do not.
bool parseCount(const SqlValue& v, std::uint64_t& out) {
  if (!v) return false;
  const std::string s = text::trim(*v);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Host warnings start a new line at '|'; a one-line reason keeps it as a blank.
std::string oneLine(std::string_view warning) { return text::replaceAll(warning, "|", " "); }

}  // namespace

// --- state -------------------------------------------------------------------

void ExportState::stop(StopReason why, std::string text) {
  // The first reason is kept, since later failures are often only its consequences. The stop code
  // gets the same value for a failure as for the user's stop, so reason is what tells them apart.
  if (reason == StopReason::None) {
    reason = why;
    reasonText = std::move(text);
  }
  stopCode() = kStoppedByUser;
}

// Any code but kRunning counts, so a code set outside this state, such as a declined company
// question, stops the section too.
bool ExportState::stopped() const { return stopCode() != kRunning; }

void ExportState::replacedValue(std::string_view table, std::string_view key, std::string_view column) {
  std::string text = replacedValueText(table, key, column);
  ++replacedValues;
  if (log) log->line(text);
  // The counter and the log go on after the list is full: with 1001 changed values replacedValues
  // is 1001 and replacedTexts holds 1000. The text is moved away last, after the log has used it.
  if (replacedTexts.size() < kReplacedValuesKept) replacedTexts.push_back(std::move(text));
}

const SectionStyle& masterDataStyle() {
  static const SectionStyle style{.sectionTitle = "EKSPORT TABELI ",
                                  .catalogueByName = true,
                                  .columnPrefix = "",
                                  .listEnd = "",
                                  .countFailurePrompt = true,
                                  .stopCaption = "KRONVA:  Pytanie"};
  return style;
}

// The prefix stands before every selected name, so the row statement a caller supplies in this
// style must give the table the alias c. listEnd follows the last expression, where SQL reads it
// as that column's alias.
const SectionStyle& documentStyle() {
  static const SectionStyle style{.sectionTitle = "TABELA ",
                                  .catalogueByName = false,
                                  .columnPrefix = "c.",
                                  .listEnd = " xxx ",
                                  .countFailurePrompt = false,
                                  .stopCaption = "Eksporter:  Pytanie"};
  return style;
}

bool askStop(const SectionStyle& style) {
  // Only the answer 1 stops the export; whatever else the box returns lets it go on.
  return hostRuntime().messageBox(style.stopCaption, kStopQuestion, "&Tak|&Nie", 2) == 1;
}

bool askExportStop() { return askStop(masterDataStyle()); }

// --- columns -----------------------------------------------------------------

bool isUnquotedType(int typeCode) {
  switch (typeCode) {
    case 48:
    case 52:
    case 56:
    case 59:
    case 104:
    case 106:
    case 108:
    case 173:
      return true;
    default:
      return false;
  }
}

bool isTextType(int typeCode) {
  switch (typeCode) {
    case 35:   // text
    case 99:   // ntext
    case 167:  // varchar
    case 175:  // char
    case 231:  // nvarchar
    case 239:  // nchar
      return true;
    default:
      return false;
  }
}

// One character per column in the order given, so codes 56, 167, 56 give "010". The columns must
// already be in file order, or the flags would describe the wrong ones.
std::string columnTypeFlags(const std::vector<ExportColumn>& columns) {
  std::string flags;
  flags.reserve(columns.size());
  for (const ExportColumn& c : columns) flags += isUnquotedType(c.typeCode) ? '0' : '1';
  return flags;
}

// Each long-text column is inserted at the front, so these come first in reverse catalogue order,
// and the others follow in their own order. The catalogue ID, UWAGI, SEMAFOR, OPIS becomes OPIS,
// UWAGI, ID.
std::vector<ExportColumn> fileColumnOrder(const std::vector<ExportColumn>& catalogueOrder) {
  std::vector<ExportColumn> longTexts;
  std::vector<ExportColumn> others;
  for (const ExportColumn& c : catalogueOrder) {
    if (isAnyOf(c.name, kSkippedColumns)) continue;
    if (isAnyOf(c.name, kLongTextColumns)) {
      longTexts.insert(longTexts.begin(), c);
    } else {
      others.push_back(c);
    }
  }
  longTexts.insert(longTexts.end(), others.begin(), others.end());
  return longTexts;
}

// The separate columns and the tail follow the file order, so the n-th
// value of a row is always the n-th column of the header, wherever the
// long-text columns stand in the catalogue.
std::string selectList(const std::vector<ExportColumn>& columns, const SectionStyle& style) {
  // The first kSeparateColumns columns are fields of their own; the next one starts the tail field
  // after a comma, and the rest are joined to it with the separator between. So kSeparateColumns +
  // 3 columns give kSeparateColumns + 1 fields.
  std::string list;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::string name = std::string(style.columnPrefix) + columns[k].name;
    if (k < kSeparateColumns) {
      if (k > 0) list += ", ";
      list += name;
    } else if (k == kSeparateColumns) {
      list += ", " + tailExpression(name, columns[k]);
    } else {
      list += "+'" + std::string(kTailSeparator) + "'+" + tailExpression(name, columns[k]);
    }
  }
  list += style.listEnd;
  return list;
}

// --- section -----------------------------------------------------------------

SectionWriter::~SectionWriter() { cursor_.reset(); }

// end() runs even when begin() fails or finds no rows, because the start line may already be in
// the file and need its end line.
void SectionWriter::writeAll(std::string_view table, const RowSelection& selection) {
  if (begin(table, selection)) {
    while (writeRow()) {
    }
  }
  end();
}

bool SectionWriter::begin(std::string_view table, const RowSelection& selection,
                          std::optional<std::uint64_t> counted) {
  // The lambda holds selection by reference, which is enough because the statements are built
  // before the begin() call below returns.
  const StatementSource statements = [&selection](const SqlName& name, const Sql& list) {
    return SectionStatements{
        .count = "select count(1)  from " + name + " " + selection.where,
        .rows = "SELECT " + list + " FROM " + name + " " + selection.where + " " + selection.order,
    };
  };
  return begin(table, statements, counted);
}

bool SectionWriter::begin(std::string_view table, const StatementSource& source,
                          std::optional<std::uint64_t> counted) {
  // Nothing has been written yet, so ended_ turns the later end() into a no-op and no end line
  // appears without a start line.
  if (state_.stopped()) {
    ended_ = true;
    return false;
  }
  if (Status s = state_.writer.writeTableBegin(table, state_.style->sectionTitle); !s) {
    hostRuntime().warning(s.message());
    state_.stop(StopReason::File, s.message());
    ended_ = true;
    return false;
  }
  // From here end() owes the file an end line, whatever happens to the rows, unless a catalogue
  // failure sets leaveOpen_.
  open_ = true;
  return writeColumns(table) && openRows(source, counted);
}

bool SectionWriter::learnColumns(std::string_view table) {
  // Set before the catalogue is read, because the catalogue query and the error texts take the
  // name from here.
  table_ = std::string(table);
  return !state_.stopped() && readColumns();
}

bool SectionWriter::writeColumns(std::string_view table) {
  if (!learnColumns(table)) return false;
  std::vector<std::string> names;
  names.reserve(columns_.size());
  for (const ExportColumn& c : columns_) names.push_back(c.name);
  Status s = state_.writer.writeColumnHeader(names);
  if (s) s = state_.writer.writeColumnTypes(columnTypeFlags(columns_));
  if (!s) {
    // The header can fail because the file could not be written or because the writer refused a
    // column. The writer's own status tells which; only a refusal is given the table name.
    const bool file = !state_.writer.status();
    const std::string text = file ? s.message() : "Tabela " + table_ + ": " + s.message();
    hostRuntime().warning(text);
    state_.stop(file ? StopReason::File : StopReason::Refused, text);
    return false;
  }
  return true;
}

bool SectionWriter::openRows(const StatementSource& source, std::optional<std::uint64_t> counted) {
  // tableName_ is set only after the catalogue has described the table, so the columns must be
  // learned before this call.
  if (state_.stopped() || !tableName_) return false;
  const SectionStatements statements =
      source(*tableName_, checkedColumns(selectList(columns_, *state_.style)));
  // A count from the caller saves the count statement, but it is written to the file and the rows
  // are held to it just like one counted here.
  if (counted) {
    count_ = *counted;
  } else if (!countRows(statements.count)) {
    // The section still ends the way every section does: a row-count line
    // (no rows follow) before its "</HT>".
    count_ = 0;
    if (Status w = state_.writer.writeRowCount(0); !w) state_.stop(StopReason::File, w.message());
    return false;
  }
  if (Status w = state_.writer.writeRowCount(count_); !w) {
    hostRuntime().warning(w.message());
    state_.stop(StopReason::File, w.message());
    return false;
  }
  // False here is no failure: an empty table needs no cursor, and end() completes the section.
  if (count_ == 0) return false;

  auto cursor = sql::query(state_.gateway, statements.rows);
  if (!cursor) {
    failStatement(cursor.status(), false);
    return false;
  }
  cursor_ = std::move(*cursor);
  showRowLabel();
  return true;
}

bool SectionWriter::readColumns() {
  const Sql table = Sql::quoted(table_);
  // The number returned is not looked at. This statement only probes whether the view answers; if
  // it fails, the second query is skipped and the same message is shown.
  auto count = sql::query(state_.gateway, "select count(*)  FROM INFORMACJE_KOLUMNY WHERE Expr1=" + table);
  std::vector<ExportColumn> catalogue;
  bool ok = count.isOk();
  if (ok) {
    const Sql order =
        state_.style->catalogueByName ? Sql(" order by expr2 desc,name desc") : Sql(" order by expr2 desc");
    auto rows = sql::query(state_.gateway, "SELECT * FROM INFORMACJE_KOLUMNY WHERE Expr1=" + table + order);
    ok = rows.isOk();
    if (ok) {
      SqlRow row;
      while ((*rows)->next(row)) {
        // The view is read by position: field 0 is the column name, field 3 its type code. A
        // shorter row or a NULL name is treated like a missing view.
        if (row.size() < 4 || !row[0]) {
          ok = false;
          break;
        }
        // A NULL type or one that does not begin with a number leaves 0, which is in neither type
        // list, so the column is flagged '1' and cast in the tail.
        int code = 0;
        if (row[3]) {
          const std::string t = text::trim(*row[3]);
          std::from_chars(t.data(), t.data() + t.size(), code);
        }
        catalogue.push_back({*row[0], code});
      }
      // next() returns false on a read error as well as at the end, so the status must be asked,
      // or a broken read would pass for a shorter table.
      ok = ok && (*rows)->status().isOk();
    }
  }
  if (!ok) {
    hostRuntime().messageBox(kCatalogueCaption, kCatalogueMissing, "&OK", 1);
    state_.stop(StopReason::Catalogue, std::string(kCatalogueMissing));
    // Keeps end() from writing an end line to a section that never got its column header.
    leaveOpen_ = true;
    return false;
  }
  columns_ = fileColumnOrder(catalogue);
  if (columns_.empty()) {
    // A table the view does not describe cannot be written: a section
    // without columns would not read back.
    const std::string text = "Widok INFORMACJE_KOLUMNY nie opisuje kolumn tabeli " + table_;
    hostRuntime().warning(text);
    state_.stop(StopReason::Catalogue, text);
    leaveOpen_ = true;
    return false;
  }
  // The view describes the table: its name may stand in SQL.
  tableName_ = checkedName(table_);
  return true;
}

namespace {

// The one whole number a count statement returns.
Result<std::uint64_t> runCount(SqlGateway& gateway, const Sql& statement, std::string_view table) {
  auto result = sql::query(gateway, statement);
  if (!result) return result.status();
  SqlRow row;
  // No row can mean a failed read or an empty result. The cursor's own error is passed on first,
  // and only a clean end gets the text below.
  if (!(*result)->next(row)) {
    if (!(*result)->status().isOk()) return (*result)->status();
    return Status::error("Brak liczby wierszy tabeli " + std::string(table));
  }
  std::uint64_t count = 0;
  if (row.empty() || !parseCount(row[0], count)) {
    return Status::error("Nieprawidłowa liczba wierszy tabeli " + std::string(table));
  }
  return count;
}

}  // namespace

// Works without a section and touches no state: a failure comes back as a status, with nothing
// shown and nothing stopped, so the caller must handle it.
Result<std::uint64_t> SectionWriter::countRows(SqlGateway& gateway, std::string_view table,
                                               const Sql& where) {
  // The module lists name only tables of the host database.
  return runCount(gateway, "select count(1)  from " + checkedName(std::string(table)) + " " + where, table);
}

bool SectionWriter::countRows(const Sql& statement) {
  auto count = runCount(state_.gateway, statement, table_);
  if (count) {
    count_ = *count;
    return true;
  }
  // Whether the fatal-error prompt follows depends on the style; a count is the only statement for
  // which it can, as the other callers pass false.
  failStatement(count.status(), state_.style->countFailurePrompt);
  return false;
}

void SectionWriter::failStatement(const Status& status, bool fatalPrompt) {
  hostRuntime().warning(status.message());
  if (fatalPrompt) hostRuntime().fatalError(status.message());
  state_.stop(StopReason::Database, "Tabela " + table_ + ": " + status.message());
}

// Returns true while counted rows remain: with count_ 3 three successful calls give true, true,
// false. The end is found by the count, so the cursor is not asked for a fourth row.
bool SectionWriter::writeRow() {
  if (state_.stopped() || !cursor_) return false;
  const std::size_t separate = std::min(columns_.size(), kSeparateColumns);
  // The tail is one field however many columns it joins, and a table with no more than
  // kSeparateColumns columns has none.
  const std::size_t expectedFields = separate + (columns_.size() > kSeparateColumns ? 1 : 0);

  // The last counted row already ended the loop, so running out of rows here is a failure: either
  // the read broke or the table gave fewer rows than the count line in the file promises.
  if (!cursor_->next(row_)) {
    if (!cursor_->status().isOk()) {
      failStatement(cursor_->status(), false);
    } else {
      const std::string text = "Tabela " + table_ + ": odczytano " + std::to_string(done_) + " z " +
                               std::to_string(count_) + " policzonych wierszy";
      hostRuntime().warning(text);
      state_.stop(StopReason::Database, text);
    }
    return false;
  }
  if (row_.size() != expectedFields) {
    failStatement(Status::error("Zapytanie zwróciło " + std::to_string(row_.size()) + " kolumn zamiast " +
                                std::to_string(expectedFields)),
                  false);
    return false;
  }

  ExchangeWriter& writer = state_.writer;
  writer.beginRow();
  replacedColumns_.clear();
  // The writer's counter runs on across values and rows, so a column had characters replaced
  // exactly when the counter has grown since the last look.
  std::uint64_t replaced = writer.replacedChars();
  auto noteReplaced = [&](std::size_t column) {
    if (writer.replacedChars() == replaced) return;
    replaced = writer.replacedChars();
    replacedColumns_.push_back(column);
  };
  for (std::size_t k = 0; k < separate; ++k) {
    if (Status s = writer.appendValue(row_[k]); !s) return refuse(row_, k, s);
    noteReplaced(k);
  }
  if (columns_.size() > kSeparateColumns) {
    const std::string_view tail = row_[kSeparateColumns] ? std::string_view(*row_[kSeparateColumns]) : "";
    tailPieces(tail, pieces_);
    // A differing number of pieces means that the values can no longer be assigned to columns, as
    // when one holds the separator itself. The index columns_.size() tells refuse() that the
    // column is still unknown.
    if (pieces_.size() != columns_.size() - kSeparateColumns) {
      return refuse(row_, columns_.size(), checkValue(std::string(kTailSeparator), true));
    }
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
      if (Status s = writer.appendValue(pieces_[p]); !s) return refuse(row_, kSeparateColumns + p, s);
      noteReplaced(kSeparateColumns + p);
    }
  }
  if (Status s = writer.endRow(); !s) {
    hostRuntime().warning(s.message());
    state_.stop(StopReason::File, s.message());
    return false;
  }
  // Done after endRow() so that only written rows are reported, and before ++done_ because
  // rowKey() numbers the row as done_ + 1. The key is looked up only for rows with a replaced
  // value.
  if (!replacedColumns_.empty()) {
    const std::string key = rowKey(row_);
    for (const std::size_t k : replacedColumns_) state_.replacedValue(table_, key, columns_[k].name);
  }

  ++done_;
  ++state_.moduleRows;
  ++state_.rowsWritten;
  ++unshownRows_;
  showProgress(done_ == 1 || done_ == count_);
  return done_ < count_;
}

// Redrawing the window for every row would cost more than writing the row:
// the first and the last row of a section show at once, the rows between
// at most every kProgressInterval.
void SectionWriter::showProgress(bool now) {
  if (!state_.progress) return;
  const auto at = std::chrono::steady_clock::now();
  // An early return leaves unshownRows_ growing, so nothing is lost: after 40 undrawn rows the
  // next redraw, or end(), adds 40 at once.
  if (!now && at - shownAt_ < kProgressInterval) return;
  shownAt_ = at;
  if (unshownRows_ > 0) {
    state_.progress->addRows(unshownRows_);
    unshownRows_ = 0;
  }
  state_.progress->setPercent(state_.moduleRows, state_.moduleTotal);
  showRowLabel();
}

void SectionWriter::showRowLabel() {
  if (!state_.progress) return;
  state_.progress->setLine(
      kProgressRowLine, "Wyeksportowano rekordów " + std::to_string(done_) + " z " + std::to_string(count_));
}

// Column kSeparateColumns + 2 is the tail's piece 2. NULL and a missing piece both give an empty
// text, which is enough for naming a row in a message.
std::string SectionWriter::tailValue(const SqlRow& row, std::size_t column) const {
  if (column < kSeparateColumns) return row[column] ? *row[column] : std::string();
  const std::string_view tail = row[kSeparateColumns] ? std::string_view(*row[kSeparateColumns]) : "";
  std::vector<std::string_view> pieces;
  tailPieces(tail, pieces);
  const std::size_t p = column - kSeparateColumns;
  return p < pieces.size() ? std::string(pieces[p]) : std::string();
}

const std::vector<std::string>& SectionWriter::keyColumns() {
  if (keys_) return *keys_;
  // Set before the query, so a failed lookup is remembered as an empty list and not repeated;
  // rowKey() then falls back to the row number. The list is not cleared for another table, so a
  // writer serves one table.
  keys_.emplace();
  if (auto result = sql::query(state_.gateway, "EXEC sp_pkeys " + Sql::quoted(table_))) {
    SqlRow k;
    while ((*result)->next(k)) {
      // Field 3 of an sp_pkeys row is the name of the key column.
      if (k.size() >= 4 && k[3]) keys_->push_back(*k[3]);
    }
  }
  return *keys_;
}

// A key of two columns gives a text such as "ID=7, LP=2". Without a key, or when a key column is
// not among the written ones, the row's place is used: after 4 finished rows it is "nr 5".
std::string SectionWriter::rowKey(const SqlRow& row) {
  std::string text;
  for (const std::string& key : keyColumns()) {
    auto it = std::find_if(columns_.begin(), columns_.end(),
                           [&](const ExportColumn& c) { return text::equalsIgnoreCase(c.name, key); });
    if (it == columns_.end()) return "nr " + std::to_string(done_ + 1);
    const auto k = static_cast<std::size_t>(it - columns_.begin());
    if (!text.empty()) text += ", ";
    text += it->name + "=" + tailValue(row, k);
  }
  return text.empty() ? "nr " + std::to_string(done_ + 1) : text;
}

// A tail value holding the separator cannot be told from the joined text;
// the row is read again by its key, its tail columns one by one.
void SectionWriter::findSeparatorColumn(const SqlRow& row, std::size_t& column, std::string& key) {
  std::vector<std::string> keys;
  if (auto result = sql::query(state_.gateway, "EXEC sp_pkeys " + Sql::quoted(table_))) {
    SqlRow k;
    while ((*result)->next(k)) {
      if (k.size() >= 4 && k[3]) keys.push_back(*k[3]);
    }
  }
  Sql where;
  key.clear();
  for (const std::string& name : keys) {
    auto it = std::find_if(columns_.begin(), columns_.end(),
                           [&](const ExportColumn& c) { return text::equalsIgnoreCase(c.name, name); });
    const auto k = static_cast<std::size_t>(it - columns_.begin());
    // The key must lie in the separate columns, as the tail cannot be split reliably for this row,
    // and must not be NULL, which an equals sign in SQL does not match.
    if (it == columns_.end() || k >= kSeparateColumns || !row[k]) {
      key = "nr " + std::to_string(done_ + 1);
      return;
    }
    where += where.empty() ? Sql(" WHERE ") : Sql(" AND ");
    where += checkedName(it->name) + "=" + Sql::quoted(*row[k]);
    if (!key.empty()) key += ", ";
    key += it->name + "=" + *row[k];
  }
  if (where.empty()) {
    key = "nr " + std::to_string(done_ + 1);
    return;
  }
  std::string list;
  for (std::size_t k = kSeparateColumns; k < columns_.size(); ++k) {
    if (!list.empty()) list += ", ";
    // The names go without the style's prefix, because this statement selects from the table
    // without an alias.
    list += columns_[k].name;
  }
  auto result = sql::query(state_.gateway, "SELECT " + checkedColumns(list) + " FROM " + *tableName_ + where);
  // The export is already ending for the refused value, so a failure here is not reported; it only
  // makes the message less exact.
  if (!result) return;
  SqlRow values;
  if (!(*result)->next(values)) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first match is taken; values[i] belongs to column kSeparateColumns + i, since the list
    // above starts there.
    if (values[i] && values[i]->find(kTailSeparator) != std::string::npos) {
      column = kSeparateColumns + i;
      return;
    }
  }
}

// Names the row and column in the warning, stops the export and returns false, so that writeRow()
// can return the call directly. A column index at or past columns_.size() means not yet known.
bool SectionWriter::refuse(const SqlRow& row, std::size_t column, const Status& why) {
  std::string key;
  std::string columnText;
  if (column >= columns_.size()) {
    findSeparatorColumn(row, column, key);
    if (column >= columns_.size()) {
      columnText = "od " + columns_[kSeparateColumns].name + " do " + columns_.back().name;
    }
  } else {
    key = rowKey(row);
  }
  if (columnText.empty()) columnText = columns_[column].name;
  const std::string text = "Tabela " + table_ + ", wiersz " + key + ", kolumna " + columnText + ":|" +
                           why.message() + ".|Eksport zostanie przerwany.";
  hostRuntime().warning(text);
  state_.stop(StopReason::Refused, oneLine(text));
  return false;
}

void SectionWriter::end() {
  if (ended_) return;
  // Set first, so a second call does nothing and the end line cannot be written twice.
  ended_ = true;
  cursor_.reset();
  // A section left early still shows its last row.
  if (unshownRows_ > 0) showProgress(true);
  if (state_.progress) state_.progress->setLine(kProgressRowLine, "");
  if (!open_ || leaveOpen_) return;
  if (Status s = state_.writer.writeTableEnd(); !s) {
    // With a file failure already recorded as the reason, the failing end line is not announced as
    // well.
    if (state_.reason != StopReason::File) hostRuntime().warning(s.message());
    state_.stop(StopReason::File, s.message());
    return;
  }
  // A section cut short by a stop still gets its end line above, but it does not count as written.
  if (!state_.stopped()) {
    ++state_.sectionsWritten;
    if (state_.progress) state_.progress->addTable();
  }
}

}  // namespace travex::exchange
