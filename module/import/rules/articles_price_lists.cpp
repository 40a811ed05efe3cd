// Category prices (CENA_KATEGORII), article prices (CENA_ARTYKULU) and bar
// codes (KOD_KRESKOWY): rows keyed by the pair they join, without mapping
// of their own (bar codes keep one only to replace an article's codes once
// per import).
#include "module/frame/host_runtime.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {

// Each handler takes one file row and writes one row of a table that joins two or more records.
// The ids in the row belong to the source database, so they are first translated through the _TYM
// mapping tables, which the earlier rules must have filled. The two price handlers then look for
// the translated pair in the target and insert or update it, while the bar code handler deletes
// and inserts instead of updating. Failed statements are logged through the context and end the
// row, except in the bar code handler's delete and its final mapping update.
void importCategoryPrice(RuleContext& c) {
  c.progress("Import ceny kategorii o id = " + c.value("ID_KATEGORII"));
  const SqlId category = c.translate("KATEGORIA_ARTYKULU_TYM", c.value("ID_KATEGORII"));
  const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY"));
  // Both halves form the key, so a row with either id untranslated has nothing to attach to and is
  // logged as skipped.
  if (!isPositive(category) || !isPositive(price)) {
    return c.skipped("CENA_KATEGORII", "ID_KATEGORII", c.value("ID_KATEGORII"),
                     "kategoria lub cena nie zostala zaimportowana");
  }
  const Sql pair = "ID_KATEGORII=" + category + " AND ID_CENY=" + price;
  // lookupId carries a row count here, not an id; positive means that the pair is already there.
  bool present = isPositive(c.lookupId("SELECT COUNT(*) FROM CENA_KATEGORII WHERE " + pair));
  // The markup counts as given only when the column is there and its value does not convert to
  // NULL. Otherwise a markup already held by the target would be overwritten with NULL.
  bool markup = !c.absent("DOMYSLNY_NARZUT") && c.number("DOMYSLNY_NARZUT") != "NULL";
  if (!present) {
    Sql sql = markup ? "INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY, DOMYSLNY_NARZUT) VALUES (" +
                           category + ", " + price + ", " + c.number("DOMYSLNY_NARZUT") + ")"
                     : "INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY) VALUES (" + category + ", " +
                           price + ")";
    if (!c.exec(sql)) {
      return c.insertFailure("CENA_KATEGORII", "ID_KATEGORII", c.value("ID_KATEGORII"), "ID_CENY",
                             c.value("ID_CENY"));
    }
    c.inserted();
    return;
  }
  // The pair exists and the row brings no markup, so there is nothing to write and no update is
  // counted.
  if (!markup) return;
  if (!c.exec("UPDATE CENA_KATEGORII SET DOMYSLNY_NARZUT=" + c.number("DOMYSLNY_NARZUT") + " WHERE " +
              pair)) {
    return c.updateFailure("CENA_KATEGORII", "ID_KATEGORII", c.value("ID_KATEGORII"), "ID_CENY",
                           c.value("ID_CENY"), category, price);
  }
  c.updated();
}

void importArticlePrice(RuleContext& c) {
  c.progress("Import ceny artykułu o id =" + c.value("ID_ARTYKULU"));
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY"));
  // The price is tested before the article, so a row without a translated price ends with no log
  // entry, even when its article is unknown too.
  if (!isPositive(price)) return;
  if (!isPositive(article)) {
    return c.skipped("CENA_ARTYKULU", "ID_ARTYKULU", c.value("ID_ARTYKULU"),
                     "artykul nie zostal zaimportowany");
  }
  const Sql pair = "ID_ARTYKULU=" + article + " AND ID_CENY=" + price;
  bool present = isPositive(c.lookupId("SELECT COUNT(*) FROM CENA_ARTYKULU WHERE " + pair));
  if (!present) {
    InsertLists lists = c.builder.insertLists(c.flags, "CENA_ARTYKULU", c.row);
    // The translated pair is passed separately from the row's lists because the row itself still
    // carries the source ids.
    if (!c.exec(RuleContext::insertStatement("CENA_ARTYKULU", "ID_ARTYKULU, ID_CENY", article + ", " + price,
                                             lists))) {
      return c.insertFailure("CENA_ARTYKULU", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "ID_CENY",
                             c.value("ID_CENY"));
    }
    c.inserted();
    return;
  }
  SetList set = c.builder.setList(c.flags, "CENA_ARTYKULU", c.row);
  if (!c.update("CENA_ARTYKULU", set.items, pair)) {
    return c.updateFailure("CENA_ARTYKULU", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "ID_CENY",
                           c.value("ID_CENY"), article, price);
  }
  c.updated();
}

void importBarCode(RuleContext& c) {
  // The source ids are kept beside the translated ones because the mapping rows are counted and
  // updated by the source pair.
  const SqlId oldArticle = c.idOf("ID_ARTYKULU");
  const SqlId oldWarehouse = c.idOf("ID_MAGAZYNU");
  // The row is recorded before anything else is decided: the count that detects an article's first
  // code relies on the current row being in the table already.
  if (!c.exec("INSERT INTO KOD_KRESKOWY_TYM (KOD_KRESKOWY, ID_ARTYKULU_STARE, ID_MAGAZYNU_STARE) VALUES (" +
              c.text("KOD_KRESKOWY") + ", " + c.number("ID_ARTYKULU") + ", " + c.number("ID_MAGAZYNU") +
              ")")) {
    return c.insertFailure("KOD_KRESKOWY_TYM", "KOD_KRESKOWY", c.value("KOD_KRESKOWY"));
  }
  c.progress("Import kodu kreskowego artykulu o id=" + c.value("ID_ARTYKULU"));
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  const SqlId warehouse = c.translate("MAGAZYN_TYM", c.value("ID_MAGAZYNU"));
  // The unit is optional. Absent or untranslated, it does not stop the code, which is then
  // inserted without ID_JEDNOSTKI.
  SqlId unit = c.absent("ID_JEDNOSTKI") ? SqlId() : c.translate("JEDNOSTKA_TYM", c.value("ID_JEDNOSTKI"));
  if (!isPositive(article) || !isPositive(warehouse)) {
    return c.skipped("KOD_KRESKOWY", "KOD_KRESKOWY", c.value("KOD_KRESKOWY"),
                     "artykul lub magazyn nie zostal zaimportowany");
  }
  // The article's old codes go once per import: at its first code in the file.
  bool hasCodes = isPositive(c.lookupId("SELECT COUNT(*) FROM KOD_KRESKOWY WHERE ID_ARTYKULU=" + article +
                                        " AND ID_MAGAZYNU=" + warehouse));
  // The current row is counted too, so "1" means the first code of this article and warehouse. For
  // article 7 in warehouse 2 the first row gives 1 and deletes the old codes, the second gives 2
  // and leaves the code just inserted in place.
  bool first = c.lookupId("SELECT COUNT(*) FROM KOD_KRESKOWY_TYM WHERE ID_ARTYKULU_STARE=" + oldArticle +
                          " AND ID_MAGAZYNU_STARE=" + oldWarehouse) == "1";
  if (hasCodes && first) {
    // The delete is limited to one warehouse, so the article's codes elsewhere stay. A failure is
    // logged and the row goes on to the duplicate test below.
    if (!c.exec("DELETE FROM KOD_KRESKOWY WHERE ID_ARTYKULU=" + article + " AND ID_MAGAZYNU=" + warehouse)) {
      c.updateFailure("KOD_KRESKOWY", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "ID_MAGAZYNU",
                      c.value("ID_MAGAZYNU"), article, warehouse);
    }
  }
  // The test names the warehouse and the code but not the article: a code held by another article
  // of the same warehouse also ends the row here, without a log entry.
  if (isPositive(c.lookupId("SELECT COUNT(*) FROM KOD_KRESKOWY WHERE ID_MAGAZYNU=" + warehouse +
                            " AND KOD_KRESKOWY=" + c.text("KOD_KRESKOWY")))) {
    return;
  }
  // One flag adds both the column and its value, which keeps the two lists aligned: seven of each
  // with a unit, six without.
  bool withUnit = isPositive(unit);
  Sql sql = "INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, " +
            (withUnit ? Sql("ID_JEDNOSTKI, ") : Sql()) + "OPIS, PRZENOS_OPIS, DOM_ILOSC) VALUES (" +
            c.text("KOD_KRESKOWY") + ", " + article + ", " + warehouse + ", " +
            (withUnit ? unit + ", " : Sql()) + c.text("OPIS") + ", " + c.number("PRZENOS_OPIS") + ", " +
            c.number("DOM_ILOSC") + ")";
  if (!c.exec(sql)) return c.insertFailure("KOD_KRESKOWY", "KOD_KRESKOWY", c.value("KOD_KRESKOWY"));
  c.inserted();
  // The condition is the source pair, not the code, so every row recorded so far for this article
  // and warehouse receives the new ids, including those of codes that were dropped as duplicates.
  if (!c.exec("UPDATE KOD_KRESKOWY_TYM SET ID_ARTYKULU_NOWE=" + article + ", ID_MAGAZYNU_NOWE=" + warehouse +
              " WHERE ID_ARTYKULU_STARE=" + oldArticle + " AND ID_MAGAZYNU_STARE=" + oldWarehouse)) {
    c.updateFailure("KOD_KRESKOWY_TYM", "ID_ARTYKULU_STARE", oldArticle, "ID_MAGAZYNU_STARE", oldWarehouse,
                    article, warehouse);
  }
}

}  // namespace travex::import
