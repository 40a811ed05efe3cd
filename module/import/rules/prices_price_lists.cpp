// Contractor price lists (CENNIK_KONTRAHENTA), individual price lists of
// contractor groups (CENNIK_INDYWIDUALNY) and group prices of categories
// (CENA_GRUPY): rows keyed by the pair they join, without mapping rows of
// their own.
#include <string>

#include "module/import/rules/prices_rules.hpp"

namespace travex::import {
namespace {

struct PairKey {
  SqlName table;
  SqlName column1;  // the row's first key column
  SqlName column2;
  SqlId id1;  // the translated keys
  SqlId id2;

  Sql where() const { return column1 + "=" + id1 + " AND " + column2 + "=" + id2; }
};

// Updates the row of the pair or inserts it; false when the write failed
// (logged) and the rule ends.
bool upsertPair(RuleContext& c, const PairKey& k) {
  bool present = isPositive(c.lookupId("SELECT COUNT(*) FROM " + k.table + " WHERE " + k.where()));
  if (!present) {
    InsertLists lists = c.builder.insertLists(c.flags, k.table, c.row);
    const Sql own = k.column1 + ", " + k.column2;
    if (!c.exec(RuleContext::insertStatement(k.table, own, k.id1 + ", " + k.id2, lists))) {
      c.insertFailure(k.table, k.column1, c.value(k.column1), k.column2, c.value(k.column2));
      return false;
    }
    c.inserted();
    return true;
  }
  SetList set = c.builder.setList(c.flags, k.table, c.row);
  if (!c.update(k.table, set.items, k.where())) {
    c.updateFailure(k.table, k.column1, c.value(k.column1), k.column2, c.value(k.column2), k.id1, k.id2);
    return false;
  }
  c.updated();
  return true;
}

void setPrice(RuleContext& c, const PairKey& k, const SqlId& price) {
  if (!c.exec("UPDATE " + k.table + " SET ID_CENY=" + price + " WHERE " + k.where())) {
    c.updateFailure(k.table, k.column1, c.value(k.column1), k.column2, c.value(k.column2), k.id1, k.id2);
  }
}

// A pair that does not translate would land every such row on the same
// (0, x) key, overwriting one another: such rows are left out with a line.
bool translated(RuleContext& c, const PairKey& k) {
  if (isPositive(k.id1) && isPositive(k.id2)) return true;
  c.skipped(
      k.table, k.column1, c.value(k.column1),
      std::string(k.column1.text()) + " lub " + std::string(k.column2.text()) + " nie zostal zaimportowany");
  return false;
}

}  // namespace

void importContractorPriceList(RuleContext& c) {
  c.progress("Import cennika kontrahenta na artykul " + c.value("NAZWA_ARTYKULU"));
  PairKey k{"CENNIK_KONTRAHENTA", "ID_ARTYKULU", "ID_KONTRAHENTA",
            c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU")),
            c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"))};
  if (!translated(c, k)) return;
  // An absent price leaves the row's own reference alone.
  const bool withPrice = !c.absent("ID_CENY");
  const SqlId price = withPrice ? c.translate("CENA_TYM", c.value("ID_CENY")) : SqlId();
  if (!upsertPair(c, k)) return;
  if (withPrice) setPrice(c, k, price);
}

void importGroupPriceList(RuleContext& c) {
  c.progress("Import cennika indywidualnego artykulu " + c.value("NAZWA_ARTYKULU"));
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  if (!isPositive(article)) {
    c.log.line("   Blad wstawiania CENNIKA_INDYWIDUALNEGO. Brak ARTYKULU o ID_ARTUKULU=" +
               c.value("ID_ARTYKULU"));
    c.failed();
    return;
  }
  PairKey k{"CENNIK_INDYWIDUALNY", "ID_ARTYKULU", "ID_GRUPY", article,
            c.translate("GRUPA_KONTRAHENTA_TYM", c.value("ID_GRUPY"))};
  if (!translated(c, k)) return;
  const bool withPrice = !c.absent("ID_CENY");
  const SqlId price = withPrice ? c.translate("CENA_TYM", c.value("ID_CENY")) : SqlId();
  if (!upsertPair(c, k)) return;
  if (withPrice) setPrice(c, k, price);
}

void importGroupPrice(RuleContext& c) {
  c.progress("Import cen grup");
  PairKey k{"CENA_GRUPY", "ID_KATEGORII", "ID_GRUPY",
            c.translate("KATEGORIA_ARTYKULU_TYM", c.value("ID_KATEGORII")),
            c.translate("GRUPA_KONTRAHENTA_TYM", c.value("ID_GRUPY"))};
  if (!translated(c, k)) return;
  // 0 when the price did not arrive: the group price then has none.
  const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY"));
  if (!upsertPair(c, k)) return;
  setPrice(c, k, price);
}

}  // namespace travex::import
