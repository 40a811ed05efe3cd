/*
 * Builds the column and value lists for the INSERT and UPDATE of an imported row. beginSection()
 * sets the key columns and drops the section's caches; insertLists() and setList() then go through
 * the row's columns, drop skipped, key and uncatalogued ones, and turn values into literals by the
 * column flags. After the file's columns, both add the target company and warehouse for the tables
 * that need them. Catalogue answers are cached, so repeated rows do not repeat the same queries.
 */
#include "module/import/statement_builders.hpp"

#include <algorithm>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/import_log.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

// Limits both the keys taken by beginSection() and those read by readKeyColumns(); further key
// columns are ignored.
constexpr std::size_t kMaxKeyColumns = 5;

// Tables whose insert gets the target company.
constexpr std::string_view kInsertWithCompany[] = {"KONTRAHENT",
                                                   "JEDNOSTKA",
                                                   "TYP_DOKUMENTU_MAGAZYNOWEGO",
                                                   "SCHEMAT_KSIEGOWANIA",
                                                   "LATA_OBROTOWE",
                                                   "PACZKA",
                                                   "TYP_DOK",
                                                   "KLASYFIKACJA_KONTRAHENTA",
                                                   "CENA",
                                                   "GRUPA_KONTRAHENTA",
                                                   "MAGAZYN",
                                                   "ADRESY_FIRMY"};
// Tables whose update gets the target company (not the two document types:
// an updated type keeps its company).
constexpr std::string_view kUpdateWithCompany[] = {
    "KONTRAHENT", "JEDNOSTKA",    "KLASYFIKACJA_KONTRAHENTA", "CENA",          "GRUPA_KONTRAHENTA",
    "MAGAZYN",    "ADRESY_FIRMY", "SCHEMAT_KSIEGOWANIA",      "LATA_OBROTOWE", "PACZKA"};
// Tables that belong to a warehouse.
constexpr std::string_view kWithWarehouse[] = {"KATEGORIA_ARTYKULU", "ARTYKUL"};

// Ignores case, so table and column names match the lists however the file spells them.
template <std::size_t N>
bool among(const std::string_view (&names)[N], std::string_view name) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](std::string_view n) { return text::equalsIgnoreCase(n, name); });
}

// A positive identifier as the database gave it.
bool isPositiveId(const std::string& value) {
  std::optional<std::string> n = plainNumber(value);
  // plainNumber() never returns an empty string, so the first character exists. "0" and "0.00"
  // hold nothing but zeros and the point and are refused.
  return n && (*n)[0] != '-' && n->find_first_not_of("0.") != std::string::npos;
}

// The positive identifier in plain decimal form, or nullopt.
std::optional<SqlId> positiveId(const std::string& value) {
  if (!isPositiveId(value)) return std::nullopt;
  return SqlId::parse(*plainNumber(value));
}

}  // namespace

void StatementBuilder::beginSection(const std::vector<std::string>& keyColumns) {
  keys_.clear();
  for (const std::string& key : keyColumns) {
    std::string trimmed = text::trim(key);
    if (!trimmed.empty() && keys_.size() < kMaxKeyColumns) keys_.push_back(std::move(trimmed));
  }
  // The insert plan must go along with the keys, because it remembers which columns were skipped
  // as keys of the previous section.
  catalogue_.clear();
  withoutDefault_.clear();
  insertPlan_.clear();
  insertPlanTable_.clear();
}

// Tells whether the catalogue lists the column with no default. insertLists() uses it to decide
// whether a column without a usable value needs an explicit NULL.
bool StatementBuilder::withoutDefault(std::string_view table, std::string_view column) {
  std::string cacheKey = text::upper(table) + '.' + text::upper(text::trim(column));
  auto it = withoutDefault_.find(cacheKey);
  if (it != withoutDefault_.end()) return it->second;
  HostRuntime& host = hostRuntime();
  std::string answer =
      sql::funcSql("SELECT count(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME=" + textLiteral(table) +
                   " AND COLUMN_NAME=" + textLiteral(text::trim(column)) + " AND COLUMN_DEFAULT IS NULL");
  // A server that cannot tell leaves such columns out, as it always could.
  const bool none = host.errorCode() == 0 && text::trim(answer) == "1";
  // Unlike in checkedColumn(), a failed query is remembered too, as false, until the next
  // beginSection().
  withoutDefault_.emplace(std::move(cacheKey), none);
  return none;
}

bool StatementBuilder::isKey(std::string_view column) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [&](const std::string& key) { return text::equalsIgnoreCase(key, column); });
}

// Returns the column name once the catalogue has confirmed it, or nullptr when it is not there or
// the query failed. The pointer may refer to lastChecked_, which a later call can overwrite, so
// use or copy it before calling again.
const SqlName* StatementBuilder::checkedColumn(std::string_view table, std::string_view column) {
  std::string cacheKey = text::upper(table) + '.' + text::upper(text::trim(column));
  auto it = catalogue_.find(cacheKey);
  if (it == catalogue_.end()) {
    HostRuntime& host = hostRuntime();
    // Counted so that insertLists() can tell a nullptr from the cache from one that follows a
    // fresh query.
    ++catalogueQueries_;
    std::string answer = sql::funcSql("select 1 from INFORMACJE_KOLUMNY where Expr1=" + textLiteral(table) +
                                      " and name=" + textLiteral(text::trim(column)));
    // A failed question is asked again next time instead of being remembered.
    if (host.errorCode() != 0) return nullptr;
    std::optional<SqlName> name;
    if (text::trim(answer) == "1") name = SqlName(SqlName::Checked{}, std::string(column));
    // A column that is not found is stored as an empty entry, so it is asked about only once per
    // section.
    it = catalogue_.emplace(std::move(cacheKey), std::move(name)).first;
  }
  if (!it->second) return nullptr;
  // The name is written as the row spells it.
  if (it->second->text() == column) return &*it->second;
  // The cache key is upper case, so "Nazwa" can hit an entry stored as "NAZWA"; the caller then
  // gets a name in its own spelling.
  lastChecked_ = SqlName(SqlName::Checked{}, std::string(column));
  return &*lastChecked_;
}

Literal StatementBuilder::literalFor(std::string_view table, const RowStore::Entry& entry, char flag) {
  Literal literal = sqlLiteral(entry.value, flag);
  if (literal.outcome == LiteralOutcome::NotANumber && log_) {
    log_->line("  Pominieto nieprawidlowa wartosc liczbowa w " + std::string(table) + ", " + entry.name +
               "=" + entry.value);
  }
  return literal;
}

// Without a positive company identifier both list builders leave ID_FIRMY out and raise no flag,
// unlike a missing warehouse.
std::optional<SqlId> StatementBuilder::newCompany() const { return positiveId(company_.newId); }

// Translates the row's ID_MAGAZYNU from the file's identifier to the target's. Gives nullopt when
// the value is not a number, no answer comes back, or the answer is not positive.
std::optional<SqlId> StatementBuilder::targetWarehouse(const RowStore& row) {
  std::optional<Sql> old = numberLiteral(row.value("ID_MAGAZYNU"));
  if (!old) return std::nullopt;
  std::optional<std::string> found = answers_.ask("MAGAZYN_TYM", true, "ID_NOWE " + old->literalText(),
                                                  "SELECT ID_NOWE FROM MAGAZYN_TYM WHERE ID_STARE=" + *old);
  if (!found) return std::nullopt;
  return positiveId(text::trim(*found));
}

InsertLists StatementBuilder::insertLists(std::string_view flags, std::string_view table,
                                          const RowStore& row) {
  InsertLists out;
  // A column beyond the end of the flags has no known type and is left out.
  std::size_t count = std::min(flags.size(), row.size());
  // The plan holds for the rows of one table with the same columns.
  bool samePlan = insertPlanTable_ == table && insertPlan_.size() == row.size();
  for (std::size_t i = 0; samePlan && i < row.size(); ++i)
    samePlan = insertPlan_[i].name == row.entry(i).name;
  if (!samePlan) {
    insertPlanTable_ = std::string(table);
    insertPlan_.assign(row.size(), InsertColumn{});
    for (std::size_t i = 0; i < row.size(); ++i) insertPlan_[i].name = row.entry(i).name;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const RowStore::Entry& entry = row.entry(i);
    InsertColumn& plan = insertPlan_[i];
    if (!plan.known) {
      // The cheap tests first.
      plan.skipped = among(kInsertSkipped, entry.name) || isKey(entry.name);
      if (!plan.skipped) {
        const std::size_t asked = catalogueQueries_;
        const SqlName* column = checkedColumn(table, entry.name);
        // Copied into the plan because the pointer may not survive the next checkedColumn() call.
        if (column) plan.column = *column;
        // A failed question is asked again with the next row.
        plan.known = column || asked == catalogueQueries_ || hostRuntime().errorCode() == 0;
      } else {
        plan.known = true;
      }
    }
    if (plan.skipped || !plan.column) continue;
    std::optional<Literal> literal;
    if (!isAbsentValue(entry.value)) literal = literalFor(table, entry, flags[i]);
    if (literal && literal->ok() && !literal->sql.empty()) {
      out.columns.add(*plan.column);
      out.values.add(std::move(literal->sql));
      continue;
    }
    // Reached when the value is absent or not a valid number. A column with a default is left out
    // so that the database fills it in; one without gets an explicit NULL.
    if (!plan.noDefault) plan.noDefault = withoutDefault(table, entry.name);
    if (*plan.noDefault) {
      out.columns.add(*plan.column);
      out.values.add(Sql::nullValue(flags[i] == kNumberFlag));
    }
  }

  if (among(kInsertWithCompany, table)) {
    if (std::optional<SqlId> company = newCompany()) {
      out.columns.add("ID_FIRMY");
      out.values.add(*company);
    }
  }
  if (among(kWithWarehouse, table)) {
    std::optional<SqlId> warehouse = targetWarehouse(row);
    if (!warehouse) {
      // The lists are still returned, without ID_MAGAZYNU, so the caller has to look at this flag
      // before inserting.
      out.warehouseMissing = true;
    } else {
      out.columns.add("ID_MAGAZYNU");
      out.values.add(*warehouse);
      if (text::equalsIgnoreCase(table, "ARTYKUL")) {
        // An article is also tied to its warehouse's category tree, through the lowest identifier
        // at level 0. If there is none, ID_KATEGORII_TREE is left out without a flag.
        std::optional<std::string> root = answers_.ask(
            "KATEGORIA_ARTYKULU_TREE", false, warehouse->str(),
            "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU=" + *warehouse +
                " AND POZIOM=0");
        if (root) {
          if (std::optional<SqlId> tree = positiveId(text::trim(*root))) {
            out.columns.add("ID_KATEGORII_TREE");
            out.values.add(*tree);
          }
        }
      }
    }
  }
  return out;
}

// Unlike insertLists(), an absent or invalid value adds nothing here, so the matched row keeps
// what it holds instead of being set to NULL.
SetList StatementBuilder::setList(std::string_view flags, std::string_view table, const RowStore& row) {
  SetList out;
  bool article = text::equalsIgnoreCase(table, "ARTYKUL");
  std::size_t count = std::min(flags.size(), row.size());
  for (std::size_t i = 0; i < count; ++i) {
    const RowStore::Entry& entry = row.entry(i);
    if (among(kUpdateSkipped, entry.name) || isKey(entry.name) || isAbsentValue(entry.value)) continue;
    // Article columns are opt-in: transfer_ is asked with the upper-case name, and when it is not
    // set no file column of an article is updated.
    if (article && !(transfer_ && transfer_(text::upper(entry.name)))) continue;
    const SqlName* column = checkedColumn(table, entry.name);
    if (!column) continue;
    Literal literal = literalFor(table, entry, flags[i]);
    if (!literal.ok() || literal.sql.empty()) continue;
    out.items.add(*column + "=" + literal.sql);
  }

  if (among(kUpdateWithCompany, table)) {
    // Added even if no file column qualified, so with a known company the list for these tables is
    // not empty.
    if (std::optional<SqlId> company = newCompany()) out.items.add("ID_FIRMY=" + *company);
  }
  if (among(kWithWarehouse, table)) {
    std::optional<SqlId> warehouse = targetWarehouse(row);
    if (!warehouse) {
      out.warehouseMissing = true;
    } else {
      out.items.add("ID_MAGAZYNU=" + *warehouse);
    }
  }
  return out;
}

// Reads the primary key columns of a table from the server. With skipSalePurchase, SPRZEDAZ_ZAKUP
// is left out and does not count towards the limit.
Result<std::vector<std::string>> readKeyColumns(std::string_view table, bool skipSalePurchase) {
  HostRuntime& host = hostRuntime();
  if (sql::execSql("EXEC sp_pkeys " + textLiteral(table)) != 0) {
    return Status::error(host.errorText(), host.errorCode());
  }
  std::vector<std::string> keys;
  // The size is tested first, so no further row is fetched once five keys are held.
  while (keys.size() < kMaxKeyColumns && host.nextRow() == 0) {
    // Fields count from 0, so 3 is the COLUMN_NAME column of the sp_pkeys result.
    std::string column = text::trim(host.vax().field(3));
    if (column.empty()) continue;
    if (skipSalePurchase && text::equalsIgnoreCase(column, "SPRZEDAZ_ZAKUP")) continue;
    keys.push_back(std::move(column));
  }
  // The loop may stop with rows still unread, so the result is closed explicitly before the next
  // statement.
  host.closeSql();
  return keys;
}

}  // namespace travex::import
