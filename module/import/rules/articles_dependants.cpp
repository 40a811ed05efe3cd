// Rows that belong to an article: product variants (PRODUKT_WARIANT),
// product definitions (DEFINICJA_PRODUKTU) and substitutes (ZAMIENNIK). A
// row whose article did not arrive is logged and skipped, never inserted as
// an orphan of identifier 0.
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

// The product article of a row's ID_ARTYKULU: the article itself when it
// arrived, else the product recorded for it.
SqlId productOf(RuleContext& c, std::string_view column) {
  const SqlId old = c.idOf(column);
  SqlId product = c.rememberedId("ARTYKUL_TYM", "ID_ARTYKULU_PROD_NOWE " + old.str(),
                                 "SELECT ID_ARTYKULU_PROD_NOWE FROM ARTYKUL_TYM WHERE ID_STARE=" + old);
  if (isPositive(product)) return product;
  return c.rememberedId(
      "ARTYKUL_TYM", "min(ID_ARTYKULU_PROD_NOWE) " + old.str(),
      "SELECT min(ID_ARTYKULU_PROD_NOWE) FROM ARTYKUL_TYM WHERE ID_ARTYKULU_PROD_STARE=" + old);
}

}  // namespace

// Registers the variant, resolves its product and matches by product and name, so the articles
// must have been imported before. A variant that is skipped keeps its mapping row without a new
// identifier, and definitions that refer to it get NULL.
void importVariant(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_WARIANTU");
  if (!c.exec("INSERT INTO PRODUKT_WARIANT_TYM (ID_STARE, ID_ARTYKULU_STARE, NAZWA_STARE) VALUES (" +
              c.number("ID_WARIANTU") + ", " + c.number("ID_ARTYKULU") + ", " + c.text("NAZWA") + ")")) {
    return c.insertFailure("PRODUKT_WARIANT_TYM", "ID_STARE", c.value("ID_WARIANTU"));
  }
  c.progress("Import wariantu produktu o id = " + c.value("ID_WARIANTU"));
  const SqlId product = productOf(c, "ID_ARTYKULU");
  if (!isPositive(product)) {
    return c.skipped("PRODUKT_WARIANT", "ID_WARIANTU", c.value("ID_WARIANTU"),
                     "artykul nie zostal zaimportowany");
  }
  SqlId id = c.lookupId("SELECT min(ID_WARIANTU) FROM PRODUKT_WARIANT WHERE ID_ARTYKULU=" + product +
                        " AND " + c.matches("NAZWA", "NAZWA"));
  if (!isPositive(id)) {
    id = c.nextId("PRODUKT_WARIANT", "ID_WARIANTU");
    InsertLists lists = c.builder.insertLists(c.flags, "PRODUKT_WARIANT", c.row);
    if (!c.exec(RuleContext::insertStatement("PRODUKT_WARIANT", "ID_WARIANTU", id, lists))) {
      return c.insertFailure("PRODUKT_WARIANT", "ID_WARIANTU", c.value("ID_WARIANTU"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "PRODUKT_WARIANT", c.row);
    if (!c.update("PRODUKT_WARIANT", set.items, "ID_WARIANTU=" + id)) {
      // The variant exists even though its update failed, so the mapping is still recorded;
      // importProductDefinition() would otherwise find no counterpart for it.
      ignoreFailure(c.exec("UPDATE PRODUKT_WARIANT_TYM SET ID_NOWE=" + id + ", ID_ARTYKULU_NOWE=" + product +
                           " WHERE ID_STARE=" + oldId),
                    "the variant's update failure is logged");
      return c.updateFailure("PRODUKT_WARIANT", "ID_WARIANTU", c.value("ID_WARIANTU"), id);
    }
    c.updated();
  }
  // The insert and update lists are built from the file's row, so ID_ARTYKULU is set here to the
  // product found in the target. The mapping row is updated only if this first statement succeeds.
  if (!c.exec("UPDATE PRODUKT_WARIANT SET ID_ARTYKULU=" + product + " WHERE ID_WARIANTU=" + id) ||
      !c.exec("UPDATE PRODUKT_WARIANT_TYM SET ID_NOWE=" + id + ", ID_ARTYKULU_NOWE=" + product +
              " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("PRODUKT_WARIANT", "ID_WARIANTU", c.value("ID_WARIANTU"), id);
  }
}

// A definition is identified by its product and component together, so both must be resolved
// before the lookup. The row is written from the file first; the second update then replaces its
// references and unit with the target's.
void importProductDefinition(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_DEFINICJI");
  if (!c.exec("INSERT INTO DEFINICJA_PRODUKTU_TYM (ID_STARE, ID_ARTYKULU_STARE, ID_SKLADNIKA_STARE, "
              "JEDNOSTKA_STARE) VALUES (" +
              c.number("ID_DEFINICJI") + ", " + c.number("ID_ARTYKULU") + ", " + c.number("ID_SKLADNIKA") +
              ", " + c.text("JEDNOSTKA") + ")")) {
    return c.insertFailure("DEFINICJA_PRODUKTU_TYM", "ID_STARE", c.value("ID_DEFINICJI"));
  }
  c.progress("Import definicji produktu o id = " + c.value("ID_DEFINICJI"));
  const SqlId product = productOf(c, "ID_ARTYKULU");
  // The component must have arrived itself; only the product side has the fallback of productOf().
  const SqlId component = c.translate("ARTYKUL_TYM", c.value("ID_SKLADNIKA"));
  if (!isPositive(product) || !isPositive(component)) {
    return c.skipped("DEFINICJA_PRODUKTU", "ID_DEFINICJI", c.value("ID_DEFINICJI"),
                     "artykul lub skladnik nie zostal zaimportowany");
  }
  SqlId id = c.lookupId("SELECT min(ID_DEFINICJI) FROM DEFINICJA_PRODUKTU WHERE ID_ARTYKULU=" + product +
                        " AND ID_SKLADNIKA=" + component);
  if (!isPositive(id)) {
    id = c.nextId("DEFINICJA_PRODUKTU", "ID_DEFINICJI");
    InsertLists lists = c.builder.insertLists(c.flags, "DEFINICJA_PRODUKTU", c.row);
    if (!c.exec(RuleContext::insertStatement("DEFINICJA_PRODUKTU", "ID_DEFINICJI", id, lists))) {
      return c.insertFailure("DEFINICJA_PRODUKTU", "ID_DEFINICJI", c.value("ID_DEFINICJI"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "DEFINICJA_PRODUKTU", c.row);
    if (!c.update("DEFINICJA_PRODUKTU", set.items, "ID_DEFINICJI=" + id)) {
      return c.updateFailure("DEFINICJA_PRODUKTU", "ID_DEFINICJI", c.value("ID_DEFINICJI"), id);
    }
    c.updated();
  }
  // The unit symbol comes from the component's own unit in the target, which importArticle() has
  // set by then. The inner join gives no row when the component has no unit; the text is then
  // empty and the file's symbol is used instead.
  std::string unit = text::trim(text::left(
      c.lookupText(
          "SELECT J.SKROT FROM ARTYKUL A INNER JOIN JEDNOSTKA J ON J.ID_JEDNOSTKI=A.ID_JEDNOSTKI WHERE "
          "A.ID_ARTYKULU=" +
          component),
      32));
  SqlList items;
  items.add("ID_ARTYKULU=" + product);
  items.add("ID_SKLADNIKA=" + component);
  if (!unit.empty()) items.add("JEDNOSTKA=" + textLiteral(unit));
  // An absent variant leaves the column out of the update. One that is named but has no
  // counterpart becomes NULL, so the source's number does not stay behind as a reference.
  if (!c.absent("ID_WARIANTU")) {
    SqlId variant = c.translate("PRODUKT_WARIANT_TYM", c.value("ID_WARIANTU"));
    items.add("ID_WARIANTU=" + (isPositive(variant) ? Sql(variant) : Sql::null()));
  }
  // The mapping row gets the symbol in effect: the component's own, or the file's when the
  // component has none.
  Sql unitValue = unit.empty() ? c.text("JEDNOSTKA") : textLiteral(unit);
  if (!c.update("DEFINICJA_PRODUKTU", items, "ID_DEFINICJI=" + id) ||
      !c.exec("UPDATE DEFINICJA_PRODUKTU_TYM SET ID_ARTYKULU_NOWE=" + product + ", ID_SKLADNIKA_NOWE=" +
              component + ", ID_NOWE=" + id + ", JEDNOSTKA_NOWE=" + unitValue + " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("DEFINICJA_PRODUKTU", "ID_DEFINICJI", c.value("ID_DEFINICJI"), id);
  }
}

// Adds one substitute to an article's list after clearing the target's old list once. Rows have no
// identifier of their own, so the mapping table and the log use the pair of article and
// substitute.
void importSubstitute(RuleContext& c) {
  const SqlId oldArticle = c.idOf("ID_ARTYKULU");
  const SqlId oldSubstitute = c.idOf("ID_ZAMIENNIKA");
  if (!c.exec("INSERT INTO ZAMIENNIK_TYM (ID_ARTYKULU_STARE, ID_ZAMIENNIKA_STARE) VALUES (" +
              c.number("ID_ARTYKULU") + ", " + c.number("ID_ZAMIENNIKA") + ")")) {
    return c.insertFailure("ZAMIENNIK_TYM", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "ID_ZAMIENNIKA",
                           c.value("ID_ZAMIENNIKA"));
  }
  c.progress("Import zamiennika artykulu o id=" + c.value("ID_ARTYKULU"));
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  const SqlId substitute = c.translate("ARTYKUL_TYM", c.value("ID_ZAMIENNIKA"));
  // This check has to stay before the delete below, so that a row which cannot be inserted does
  // not empty the target's list.
  if (!isPositive(article) || !isPositive(substitute)) {
    return c.skipped("ZAMIENNIK", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "artykul nie zostal zaimportowany");
  }
  // The target's list is replaced by the file's, once per import: the first
  // row of the article marks all its mapping rows, later rows add to the list.
  bool replaced = isPositive(c.lookupId(
      "SELECT COUNT(*) FROM ZAMIENNIK_TYM WHERE ID_ARTYKULU_STARE=" + oldArticle + " AND USUNIETE=1"));
  // For rows 5/8 and 5/9 the first finds no marked mapping row, deletes the old list and marks its
  // own. The second has just added an unmarked row, but the mark on 5/8 makes the count 1, so the
  // substitute inserted before it is kept.
  if (!replaced) {
    // The delete goes by the target's article and the mark by the source's. The mark is set only
    // after the delete has succeeded.
    if (!c.exec("DELETE FROM ZAMIENNIK WHERE ID_ARTYKULU=" + article) ||
        !c.exec("UPDATE ZAMIENNIK_TYM SET USUNIETE=1 WHERE ID_ARTYKULU_STARE=" + oldArticle)) {
      c.updateFailure("ZAMIENNIK", "ID_ARTYKULU", c.value("ID_ARTYKULU"), article);
    }
  }
  if (!c.exec("INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA, KOLEJNOSC) VALUES (" + article + ", " +
              substitute + ", " + c.number("KOLEJNOSC") + ")")) {
    return c.updateFailure("ZAMIENNIK", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "ID_ZAMIENNIKA",
                           c.value("ID_ZAMIENNIKA"), article, substitute);
  }
  c.inserted();
  // Both source identifiers are needed in the condition, since the article alone would also match
  // the mapping rows of its other substitutes.
  if (!c.exec("UPDATE ZAMIENNIK_TYM SET ID_ARTYKULU_NOWE=" + article + ", ID_ZAMIENNIKA_NOWE=" + substitute +
              " WHERE ID_ARTYKULU_STARE=" + oldArticle + " AND ID_ZAMIENNIKA_STARE=" + oldSubstitute)) {
    c.updateFailure("ZAMIENNIK_TYM", "ID_ARTYKULU_STARE", oldArticle, "ID_ZAMIENNIKA_STARE", oldSubstitute,
                    article, substitute);
  }
}

}  // namespace travex::import
