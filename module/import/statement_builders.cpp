#include "module/import/statement_builders.hpp"

#include <algorithm>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/import_log.hpp"
#include "module/import/sql_literals.hpp"

namespace travex::import {
namespace {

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

template <std::size_t N>
bool among(const std::string_view (&names)[N], std::string_view name) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](std::string_view n) { return text::equalsIgnoreCase(n, name); });
}

// A positive identifier as the database gave it.
bool isPositiveId(const std::string& value) {
  std::optional<std::string> n = plainNumber(value);
  return n && (*n)[0] != '-' && n->find_first_not_of("0.") != std::string::npos;
}

}  // namespace

void SqlList::add(std::string_view item) {
  if (count_ > 0) text_ += ", ";
  text_ += item;
  ++count_;
}

void SqlList::prepend(std::string_view item) {
  text_ = count_ > 0 ? std::string(item) + ", " + text_ : std::string(item);
  ++count_;
}

void StatementBuilder::beginSection(std::vector<std::string> keyColumns) {
  keys_.clear();
  for (std::string& key : keyColumns) {
    std::string trimmed = text::trim(key);
    if (!trimmed.empty() && keys_.size() < kMaxKeyColumns) keys_.push_back(std::move(trimmed));
  }
  catalogue_.clear();
}

bool StatementBuilder::isKey(std::string_view column) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [&](const std::string& key) { return text::equalsIgnoreCase(key, column); });
}

bool StatementBuilder::targetHasColumn(std::string_view table, std::string_view column) {
  std::string cacheKey = text::upper(table) + '.' + text::upper(text::trim(column));
  auto it = catalogue_.find(cacheKey);
  if (it != catalogue_.end()) return it->second;
  HostRuntime& host = hostRuntime();
  ++catalogueQueries_;
  std::string answer = host.funcSql("select 1 from INFORMACJE_KOLUMNY where Expr1=" + textLiteral(table) +
                                    " and name=" + textLiteral(text::trim(column)));
  // A failed question is asked again next time instead of being remembered.
  if (host.errorCode() != 0) return false;
  bool has = text::trim(answer) == "1";
  catalogue_.emplace(std::move(cacheKey), has);
  return has;
}

std::string StatementBuilder::literalFor(std::string_view table, const RowStore::Entry& entry, char flag) {
  Literal literal = sqlLiteral(entry.value, flag);
  if (literal.outcome == LiteralOutcome::NotANumber && log_) {
    log_->line("  Pominieto nieprawidlowa wartosc liczbowa w " + std::string(table) + ", " + entry.name +
               "=" + entry.value);
  }
  return literal.ok() ? literal.sql : std::string();
}

std::string StatementBuilder::targetWarehouse(const RowStore& row) {
  std::optional<std::string> old = plainNumber(row.value("ID_MAGAZYNU"));
  if (!old) return {};
  HostRuntime& host = hostRuntime();
  std::string found = text::trim(host.funcSql("SELECT ID_NOWE FROM MAGAZYN_TYM WHERE ID_STARE=" + *old));
  if (host.errorCode() != 0 || !isPositiveId(found)) return {};
  return *plainNumber(found);
}

InsertLists StatementBuilder::insertLists(std::string_view flags, std::string_view table,
                                          const RowStore& row) {
  InsertLists out;
  std::size_t count = std::min(flags.size(), row.size());
  for (std::size_t i = 0; i < count; ++i) {
    const RowStore::Entry& entry = row.entry(i);
    // The cheap tests first; the catalogue is asked only for a column that
    // would otherwise be written.
    if (among(kInsertSkipped, entry.name) || isKey(entry.name) || isAbsentValue(entry.value)) continue;
    if (!targetHasColumn(table, entry.name)) continue;
    std::string literal = literalFor(table, entry, flags[i]);
    if (literal.empty()) continue;
    out.columns.add(entry.name);
    out.values.add(literal);
  }

  if (among(kInsertWithCompany, table) && isPositiveId(company_.newId)) {
    out.columns.add("ID_FIRMY");
    out.values.add(*plainNumber(company_.newId));
  }
  if (among(kWithWarehouse, table)) {
    std::string warehouse = targetWarehouse(row);
    if (warehouse.empty()) {
      out.warehouseMissing = true;
    } else {
      out.columns.add("ID_MAGAZYNU");
      out.values.add(warehouse);
      if (text::equalsIgnoreCase(table, "ARTYKUL")) {
        HostRuntime& host = hostRuntime();
        std::string root = text::trim(host.funcSql(
            "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU=" + warehouse +
            " AND POZIOM=0"));
        if (host.errorCode() == 0 && isPositiveId(root)) {
          out.columns.add("ID_KATEGORII_TREE");
          out.values.add(*plainNumber(root));
        }
      }
    }
  }
  return out;
}

SetList StatementBuilder::setList(std::string_view flags, std::string_view table, const RowStore& row) {
  SetList out;
  bool article = text::equalsIgnoreCase(table, "ARTYKUL");
  std::size_t count = std::min(flags.size(), row.size());
  for (std::size_t i = 0; i < count; ++i) {
    const RowStore::Entry& entry = row.entry(i);
    if (among(kUpdateSkipped, entry.name) || isKey(entry.name) || isAbsentValue(entry.value)) continue;
    if (article && !(transfer_ && transfer_(text::upper(entry.name)))) continue;
    if (!targetHasColumn(table, entry.name)) continue;
    std::string literal = literalFor(table, entry, flags[i]);
    if (literal.empty()) continue;
    out.items.add(entry.name + "=" + literal);
  }

  if (among(kUpdateWithCompany, table) && isPositiveId(company_.newId)) {
    out.items.add("ID_FIRMY=" + *plainNumber(company_.newId));
  }
  if (among(kWithWarehouse, table)) {
    std::string warehouse = targetWarehouse(row);
    if (warehouse.empty()) {
      out.warehouseMissing = true;
    } else {
      out.items.add("ID_MAGAZYNU=" + warehouse);
    }
  }
  return out;
}

Result<std::vector<std::string>> readKeyColumns(std::string_view table, bool skipSalePurchase) {
  HostRuntime& host = hostRuntime();
  if (host.execSql("EXEC sp_pkeys " + textLiteral(table)) != 0) {
    return Status::error(host.errorText(), host.errorCode());
  }
  std::vector<std::string> keys;
  while (keys.size() < kMaxKeyColumns && host.nextRow() == 0) {
    std::string column = text::trim(host.vax().field(3));
    if (column.empty()) continue;
    if (skipSalePurchase && text::equalsIgnoreCase(column, "SPRZEDAZ_ZAKUP")) continue;
    keys.push_back(std::move(column));
  }
  host.closeSql();
  return keys;
}

}  // namespace travex::import
