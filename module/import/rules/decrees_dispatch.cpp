// Which rule the DEKRETY module calls for a table, and the default prices
// of the module's categories: KATEGORIA_ARTYKULU comes before CENA in this
// module, so a category's default price cannot be translated when the
// category is read. Its file value is kept and translated once the CENA
// section has been read (NULL, with a log line, when the price did not
// arrive).
#include <vector>

#include "module/import/rules/decrees_rules.hpp"

namespace travex::import {
namespace {

struct DeferredDefaultPrice {
  SqlId category;  // the target category
  SqlId oldPrice;  // the file's ID_CENY
};

struct Deferred {
  const TableStats* section = nullptr;  // the KATEGORIA_ARTYKULU section they came from
  std::vector<DeferredDefaultPrice> prices;
};

Deferred& deferred() {
  thread_local Deferred d;
  return d;
}

// Makes the context the active one for the row (the exported PACZKA reads
// it) and forgets it afterwards.
class ActiveRow {
 public:
  explicit ActiveRow(RuleContext& c) : previous_(activeDecreesContext()) { activeDecreesContext() = &c; }
  ~ActiveRow() { activeDecreesContext() = previous_; }
  ActiveRow(const ActiveRow&) = delete;
  ActiveRow& operator=(const ActiveRow&) = delete;

 private:
  RuleContext* previous_;
};

template <TableRule R>
void active(RuleContext& c) {
  ActiveRow row(c);
  R(c);
}

void decreesCategory(RuleContext& c) {
  Deferred& d = deferred();
  if (d.section != c.stats) {
    d.prices.clear();
    d.section = c.stats;
  }
  importCategory(c);
  if (c.absent("id_domyslnej_ceny")) return;
  const SqlId category = c.translate("KATEGORIA_ARTYKULU_TYM", c.value("ID_KATEGORII"));
  if (!isPositive(category)) return;
  d.prices.push_back({category, c.idOf("id_domyslnej_ceny")});
}

void decreesPrice(RuleContext& c) {
  // Resolved with the section's other late references when it ends.
  Deferred& d = deferred();
  for (const DeferredDefaultPrice& p : d.prices) {
    c.pending.push_back(
        {"KATEGORIA_ARTYKULU", "id_domyslnej_ceny", "ID_KATEGORII", p.category, "CENA_TYM", p.oldPrice});
  }
  d.prices.clear();
  importPrice(c);
}

struct Entry {
  std::string_view table;
  TableRule rule;
};

constexpr Entry kDecrees[] = {
    {"KATEGORIA_ARTYKULU", decreesCategory},
    {"CENA", decreesPrice},
    {"TYP_DOKUMENTU_FINANSOWEGO", active<importFinancialDocumentType>},
    {"TYP_DOKUMENTU_HANDLOWEGO", active<importTradeDocumentType>},
    {"TYP_DOKUMENTU_MAGAZYNOWEGO", active<importWarehouseDocumentType>},
    {"LATA_OBROTOWE", active<importFiscalYear>},
    {"PACZKA", active<importJournal>},
    {"SCHEMAT_KSIEGOWANIA", active<importPostingScheme>},
    {"DEFINICJA_DEKRETU", active<importDecreeDefinition>},
    {"TYP_DOK", active<importUserDocumentType>},
    {"INTER_SCHEMAT_TYPDOK", active<importSchemeLink>},
};

}  // namespace

RuleContext*& activeDecreesContext() {
  thread_local RuleContext* context = nullptr;
  return context;
}

TableRule decreesModuleRule(std::string_view module, std::string_view table) {
  if (module != "DEKRETY") return nullptr;
  for (const Entry& e : kDecrees) {
    if (e.table == table) return e.rule;
  }
  return nullptr;
}

}  // namespace travex::import
