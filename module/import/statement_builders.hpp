// The insert-list and set-list builders: they turn the current row of a
// section into the column and value lists of an INSERT, or the SET list of
// an UPDATE, of one of the module's own tables.
//
// A column of the row is kept only when
//   - it is not one of the table's key columns (the rule writes those
//     itself) nor one of the columns the database or the rule fills
//     (kInsertSkipped / kUpdateSkipped);
//   - for an update of ARTYKUL, its name is in the article transfer list;
//   - its value is not absent ("brak") and makes a literal by its
//     column-type flag (sql_literals.hpp; a value of a number column that is
//     not a number is left out with one log line);
//   - the target table has it: the catalogue check asks INFORMACJE_KOLUMNY,
//     the column name given only as a text literal, once per column per
//     section (the answers are kept until beginSection).
// An insert writes NULL for a column whose value is left out and which has
// no default (INFORMATION_SCHEMA.COLUMNS, asked once per column per
// section): the row gets the NULL it would get anyway, and the rows of a
// section that lack different values make one statement text instead of
// one per combination. A column with a default is left out as before.
// Only a name that passed the catalogue check is written into SQL (the
// check is what makes a column name an SqlName); values reach SQL only as
// literals. The table name reaches SQL here only as a text literal; the
// rule names it in its own statements as an SqlName constant.
//
// Then the company or warehouse of the target is added where the table
// needs it (by-table lists in the .cpp). A value that is not known (no
// company yet, a warehouse that MAGAZYN_TYM does not translate) is not
// written at all: an insert leaves it to the database, an update keeps the
// row's own; the lists say so, and a rule that must not create an orphan
// checks warehouseMissing.
//
// Lists are never cut to a buffer length, and an empty list is empty text,
// so a rule can tell "nothing to set" (a successful no-op) from a SET list.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "module/frame/status.hpp"
#include "module/import/remembered_answers.hpp"
#include "module/import/row_store.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::import {

class ImportLog;

using ::travex::SqlList;

struct InsertLists {
  SqlList columns;
  SqlList values;  // in the order of columns
  // The table takes the target warehouse and none was found for the row's
  // ID_MAGAZYNU; ID_MAGAZYNU is then not in the lists.
  bool warehouseMissing = false;
};

struct SetList {
  SqlList items;  // "COLUMN=value"
  bool warehouseMissing = false;
};

// The old and new identifier of the imported company, written by the
// company rule; the builders add the new one where a table needs it.
struct CompanyPair {
  std::string oldId;
  std::string newId;  // empty until the company rule has found it
  void reset() { *this = CompanyPair(); }
};

class StatementBuilder {
 public:
  // Upper-case column name -> whether an update of ARTYKUL may set it.
  using TransferList = std::function<bool(std::string_view upperName)>;

  // The log receives the lines about values left out; may be null.
  explicit StatementBuilder(ImportLog* log = nullptr) : log_(log) {}
  void setLog(ImportLog* log) { log_ = log; }

  // A new section: its table's key columns (at most five, from sp_pkeys);
  // the catalogue answers of the previous section are forgotten.
  void beginSection(const std::vector<std::string>& keyColumns);
  const std::vector<std::string>& keyColumns() const { return keys_; }

  CompanyPair& company() { return company_; }
  const CompanyPair& company() const { return company_; }

  // The article transfer list (the names of ARTYKUL_POLA_IE marked for
  // import, upper case). Unset: an update of ARTYKUL sets no file column.
  void setArticleTransferList(TransferList list) { transfer_ = std::move(list); }

  // flags: the section's column-type flags, the n-th for the n-th entry of
  // the row ("0" number, "1" text).
  InsertLists insertLists(std::string_view flags, std::string_view table, const RowStore& row);
  SetList setList(std::string_view flags, std::string_view table, const RowStore& row);

  // The catalogue check for one column (cached for the section).
  bool targetHasColumn(std::string_view table, std::string_view column) {
    return checkedColumn(table, column) != nullptr;
  }
  // The column as a name that may stand in SQL, when the target table has
  // it; null otherwise. Valid until the next call or beginSection.
  const SqlName* checkedColumn(std::string_view table, std::string_view column);
  // Catalogue questions sent so far (tests check the caching).
  std::size_t catalogueQueries() const { return catalogueQueries_; }
  // Whether the target table's column has no default, so a value left out
  // is NULL (cached for the section; false when the question fails).
  bool withoutDefault(std::string_view table, std::string_view column);

  // The target warehouse of the row: ID_NOWE of the MAGAZYN_TYM row whose
  // ID_STARE is the row's ID_MAGAZYNU; nullopt when there is none (or it is
  // not positive).
  std::optional<SqlId> targetWarehouse(const RowStore& row);

  // Answers about the import's own tables, kept while they are unchanged.
  RememberedAnswers& answers() { return answers_; }

 private:
  bool isKey(std::string_view column) const;
  // The literal of entry i; not ok when the value is left out.
  Literal literalFor(std::string_view table, const RowStore::Entry& entry, char flag);
  // The new company as an identifier, when it is positive.
  std::optional<SqlId> newCompany() const;

  ImportLog* log_ = nullptr;
  std::vector<std::string> keys_;
  CompanyPair company_;
  TransferList transfer_;
  // Upper-case "TABLE.COLUMN" -> the name as first checked, or nullopt when
  // the target lacks it.
  std::unordered_map<std::string, std::optional<SqlName>> catalogue_;
  std::optional<SqlName> lastChecked_;
  std::unordered_map<std::string, bool> withoutDefault_;
  // What the insert-list builder found out about each column of the
  // section's rows (the same columns row after row), so that it asks and
  // compares once per column, not once per value.
  struct InsertColumn {
    std::string name;               // as the row names it
    bool known = false;             // false: not settled (a catalogue question failed)
    bool skipped = false;           // a key, or a column the builder never copies
    std::optional<SqlName> column;  // the target's column; none when it lacks it
    std::optional<bool> noDefault;  // asked when first needed
  };
  std::string insertPlanTable_;
  std::vector<InsertColumn> insertPlan_;
  RememberedAnswers answers_;  // upper-case "TABLE.COLUMN"
  std::size_t catalogueQueries_ = 0;
};

// Columns the insert-list builder never copies from the file.
inline constexpr std::string_view kInsertSkipped[] = {
    "KOD_KONTRAHENTA",        "ID_FIRMY",         "ID_MAGAZYNU", "ID_CENA_ARTYKULU", "ID_CENNIK_KONTRAHENTA",
    "ID_CENNIK_INDYWIDUALNY", "ID_KATEGORII_TREE"};
// Columns the set-list builder never copies from the file: besides those of
// the insert, the stock and order counters and the synchronisation marks;
// ID_KATEGORII_TREE belongs to the target's category tree in both.
inline constexpr std::string_view kUpdateSkipped[] = {"KOD_KONTRAHENTA",
                                                      "ID_FIRMY",
                                                      "ID_MAGAZYNU",
                                                      "STAN",
                                                      "ILOSC_EDYTOWANA",
                                                      "ZAMOWIONO",
                                                      "DO_REZERWACJI",
                                                      "ZAREZERWOWANO",
                                                      "OD_DOSTAWCOW",
                                                      "DO_ODBIORCOW",
                                                      "ID_CENA_ARTYKULU",
                                                      "ID_CENNIK_KONTRAHENTA",
                                                      "ID_CENNIK_INDYWIDUALNY",
                                                      "WYROZNIK_SYNCHRONIZACJI",
                                                      "DATA_ZM_CZ",
                                                      "ID_KATEGORII_TREE"};

// The primary-key columns of a table, from the system procedure sp_pkeys
// (the table name given as a text literal): the fourth column of each
// result row, in key order, at most five. skipSalePurchase leaves out
// SPRZEDAZ_ZAKUP (the prices module and the document import do).
Result<std::vector<std::string>> readKeyColumns(std::string_view table, bool skipSalePurchase);

}  // namespace travex::import
