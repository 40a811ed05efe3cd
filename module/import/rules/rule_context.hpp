// What a table rule of the master-data import works with: the current row,
// the section's column-type flags, the builders with the company pair, the
// log, the options, the stop code, the per-table counts, and small helpers
// that put values into SQL only through the literal rules.
//
// Identifiers are SqlId values: plain decimal text ("0" when not found),
// never a floating-point value, so 18-digit identifiers survive. Statements
// are Sql (module/kernel/sql_text.hpp), so a value of the row reaches SQL only
// through number(), text(), matches() or the builders.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/batch_jobs.hpp"
#include "module/frame/status.hpp"
#include "module/import/import_log.hpp"
#include "module/import/row_store.hpp"
#include "module/import/statement_builders.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::import {

struct ImportOptions {
  bool updateCompany = false;    // "zmieniaj informacje o firmie"
  bool updateWarehouse = false;  // "zmieniaj informacje o magazynie"
  // Answers given beforehand (a batch run) to the company question and to
  // the warehouse questions; a given answer is used instead of asking.
  std::optional<bool> companyAnswer;
  std::optional<bool> warehouseAnswer;
  // false: a question without a given answer is not asked; it counts as
  // "Nie" and is kept in RuleContext::unansweredQuestion.
  bool askUnanswered = true;
};

// Rows of one table section: read from the file, and how they landed (the
// counts the command-line job hands back as they are).
using TableStats = ImportTableCounts;

// A reference to a row that may come later in the same section (a base
// price, a product article): translated when the section ends, NULL with a
// log line when it cannot be.
struct PendingReference {
  SqlName table;    // the target table
  SqlName column;   // the referring column
  SqlName key;      // the target table's key column
  SqlId id;         // the target row
  SqlName mapping;  // the mapping table of the referenced rows
  SqlId oldId;      // the file's value
};

class RuleContext {
 public:
  RuleContext(ImportLog& log, RowStore& row, StatementBuilder& builder)
      : log(log), row(row), builder(builder) {}

  ImportLog& log;
  RowStore& row;
  StatementBuilder& builder;
  ImportOptions options;
  std::string_view table;         // the section's constant name
  std::string flags;              // the section's column-type flags
  std::uint64_t sectionRows = 0;  // the section's declared row count
  TableStats* stats = nullptr;
  std::function<void(const std::string&)> progressLine;
  std::vector<PendingReference> pending;
  std::string unansweredQuestion;  // the first question no answer was given for

  // --- the current row ---------------------------------------------------
  const std::string& value(std::string_view column) const { return row.value(column); }
  bool absent(std::string_view column) const;
  // The column's value as a number literal, or "NULL" when absent or not a
  // number.
  Sql number(std::string_view column) const;
  // The column's value as a number, or "0" when absent or not a number (a
  // reference that translates to nothing).
  SqlId idOf(std::string_view column) const;
  // The column's value as a text literal, or "NULL" when absent.
  Sql text(std::string_view column) const;
  // A comparison of a column of the target with the row's value that also
  // matches NULL or blank when the value is absent: "(COL=lit)" or
  // "(COL IS NULL OR COL='')".
  Sql matches(const SqlName& targetColumn, std::string_view rowColumn) const;

  // --- SQL -----------------------------------------------------------------
  // Runs a statement; the failure carries the host's error text (which
  // errorText() also gives).
  Status exec(const Sql& statement);
  // A "KRONVA: Pytanie" question (Tak/Nie): the given answer, else the
  // user's, else (askUnanswered off) "Nie" with the question kept.
  bool ask(const std::optional<bool>& given, std::string_view question);
  // The first value of a query as an identifier: "0" when there is no row,
  // the value is NULL, not a number or the query failed.
  SqlId lookupId(const Sql& query);
  // The first value of a query as text; empty when none.
  std::string lookupText(const Sql& query);
  // lookupId and lookupText for a query about one of the import's own
  // tables (a mapping table): kept under the key while the table is
  // unchanged (remembered_answers.hpp).
  SqlId rememberedId(const SqlName& ownTable, const std::string& key, const Sql& query);
  std::string rememberedText(const SqlName& ownTable, const std::string& key, const Sql& query);
  // The translation of an old identifier through a mapping table (ID_STARE
  // -> ID_NOWE); "0" when absent, not a number or not mapped.
  SqlId translate(const SqlName& mappingTable, std::string_view oldId);
  std::string errorText() const;

  // The new identifier for a table that takes max+1: never 0, also on an
  // empty table.
  SqlId nextId(const SqlName& table, const SqlName& column);

  // "INSERT INTO T (own columns, list columns) VALUES (own values, list values)".
  static Sql insertStatement(const SqlName& table, const Sql& ownColumns, const Sql& ownValues,
                             const InsertLists& lists, const Sql& extraColumns = {},
                             const Sql& extraValues = {});
  // Runs "UPDATE T SET items WHERE where"; an empty list is a successful
  // no-op, and the updated() that follows counts the row as unchanged.
  Status update(const SqlName& table, const SqlList& items, const Sql& where);
  // Whether a SET list writes the column.
  static bool sets(const SqlList& items, std::string_view column);
  // Translates the pending references and forgets them.
  void resolvePending();

  // --- outcome -------------------------------------------------------------
  // A row left out on purpose (an owner that did not arrive): one log line.
  void skipped(std::string_view table, std::string_view key, std::string_view value, std::string_view why);
  void progress(const std::string& text) const {
    if (progressLine) progressLine(text);
  }
  void inserted() const {
    if (stats) ++stats->inserted;
  }
  // A matched row written by the last update() (or exec()); unchanged when
  // that update had nothing to set.
  void updated() {
    if (stats) ++(nothingSet_ ? stats->unchanged : stats->updated);
    nothingSet_ = false;
  }
  void failed() const {
    if (stats) ++stats->failed;
  }
  void insertFailure(std::string_view table, std::string_view key, std::string_view value);
  void insertFailure(std::string_view table, std::string_view key1, std::string_view value1,
                     std::string_view key2, std::string_view value2);
  void updateFailure(std::string_view table, std::string_view key, std::string_view value,
                     std::string_view id);
  void updateFailure(std::string_view table, std::string_view key1, std::string_view value1,
                     std::string_view key2, std::string_view value2, std::string_view id1,
                     std::string_view id2);

 private:
  bool nothingSet_ = false;  // the last update() had an empty SET list
};

// A positive identifier ("1" and up).
bool isPositive(std::string_view id);

// The table rules of the articles module; each handles the current row.
void importCompany(RuleContext& c);            // FIRMA
void importCountry(RuleContext& c);            // KRAJE
void importCompanyAddress(RuleContext& c);     // ADRESY_FIRMY
void importWarehouse(RuleContext& c);          // MAGAZYN
void importUnit(RuleContext& c);               // JEDNOSTKA
void importPrice(RuleContext& c);              // CENA
void importCategory(RuleContext& c);           // KATEGORIA_ARTYKULU
void importArticle(RuleContext& c);            // ARTYKUL
void importVariant(RuleContext& c);            // PRODUKT_WARIANT
void importProductDefinition(RuleContext& c);  // DEFINICJA_PRODUKTU
void importSubstitute(RuleContext& c);         // ZAMIENNIK
void importCategoryPrice(RuleContext& c);      // CENA_KATEGORII
void importArticlePrice(RuleContext& c);       // CENA_ARTYKULU
void importBarCode(RuleContext& c);            // KOD_KRESKOWY

// The rule of a table within a module of the articles rules' family; null
// when the module has none for it (its rows are read and skipped).
using TableRule = void (*)(RuleContext&);
TableRule articlesModuleRule(std::string_view module, std::string_view table);

}  // namespace travex::import
