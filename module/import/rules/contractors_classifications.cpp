// Contractor classifications (KLASYFIKACJA_KONTRAHENTA) and price groups
// (GRUPA_KONTRAHENTA) of a company, matched by name. In the contractors
// module each one then becomes the classification or group of the imported
// contractors that referred to it in the file; the decrees module imports
// no contractors and leaves them alone.
#include "module/import/rules/contractors_rules.hpp"

namespace travex::import {
namespace {

// The contractors whose file reference (KONTRAHENT_TYM.<oldColumn>) is
// `oldId` take `newId` in `column`; the mapping rows note it in <newColumn>.
void reassignContractors(RuleContext& c, const SqlName& column, const SqlName& oldColumn,
                         const SqlName& newColumn, const SqlId& oldId, const SqlId& newId) {
  // One condition drives both updates, so the same contractors are changed and noted. With oldId
  // 12 and newId 40, every contractor recorded with reference 12 gets 40. The reference columns
  // are filled by the contractor import, which therefore has to run earlier.
  const Sql old = oldColumn + "=" + oldId;
  // Contractors that were never mapped have NULL in ID_NOWE, which matches no ID_KONTRAHENTA, so
  // they are passed over.
  if (!c.exec("UPDATE KONTRAHENT SET " + column + "=" + newId +
              " WHERE ID_KONTRAHENTA IN (SELECT ID_NOWE FROM KONTRAHENT_TYM WHERE " + old + ")")) {
    return c.updateFailure("KONTRAHENT", column, oldId, newId);
  }
  // The note is written only after the contractors themselves were changed, so a filled column
  // means that the change went through.
  if (!c.exec("UPDATE KONTRAHENT_TYM SET " + newColumn + "=" + newId + " WHERE " + old)) {
    c.updateFailure("KONTRAHENT_TYM", oldColumn, oldId, newId);
  }
}

// It records the row, finds or creates the classification by name within the translated company,
// stores the new id in the mapping and, if asked, passes it on to the contractors. Each failure on
// the way ends the row, so contractors are touched only when everything before succeeded.
void classification(RuleContext& c, bool touchContractors) {
  const SqlId oldId = c.idOf("ID_KLASYFIKACJI");
  if (!c.exec("INSERT INTO KLASYFIKACJA_KONTRAHENTA_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA) VALUES (" +
              c.number("ID_KLASYFIKACJI") + ", " + c.number("ID_FIRMY") + ", " + c.text("NAZWA") + ")")) {
    return c.insertFailure("KLASYFIKACJA_KONTRAHENTA_TYM", "ID_STARE", c.value("ID_KLASYFIKACJI"));
  }
  c.progress("Import klasyfikacji kontrahentów " + c.value("NAZWA"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  // The row is already in the mapping table at this point, so a skipped classification stays there
  // without a new id.
  if (!isPositive(company)) {
    return c.skipped("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", c.value("ID_KLASYFIKACJI"),
                     "firma nie zostala zaimportowana");
  }
  SqlId id =
      c.lookupId("SELECT min(ID_KLASYFIKACJI) FROM KLASYFIKACJA_KONTRAHENTA WHERE ID_FIRMY=" + company +
                 " AND " + c.matches("NAZWA", "NAZWA"));
  if (!isPositive(id)) {
    id = c.nextId("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI");
    InsertLists lists = c.builder.insertLists(c.flags, "KLASYFIKACJA_KONTRAHENTA", c.row);
    if (!c.exec(RuleContext::insertStatement("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", id, lists))) {
      return c.insertFailure("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", c.value("ID_KLASYFIKACJI"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "KLASYFIKACJA_KONTRAHENTA", c.row);
    if (!c.update("KLASYFIKACJA_KONTRAHENTA", set.items, "ID_KLASYFIKACJI=" + id)) {
      // Unlike a price or an article category, a classification whose update fails is left
      // unmapped, and its contractors keep what they have.
      return c.updateFailure("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", c.value("ID_KLASYFIKACJI"), id);
    }
    c.updated();
  }
  if (!c.exec("UPDATE KLASYFIKACJA_KONTRAHENTA_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
              " WHERE ID_STARE=" + oldId)) {
    return c.updateFailure("KLASYFIKACJA_KONTRAHENTA_TYM", "ID_STARE", oldId, id);
  }
  if (touchContractors)
    reassignContractors(c, "ID_KLASYFIKACJI", "ID_KLASYFIKACJI_STARE", "ID_KLASYFIKACJI_NOWE", oldId, id);
}

// It follows the same steps as classification, with one more reference to translate: the group's
// price. Prices have to be imported first for it to be found.
void group(RuleContext& c, bool touchContractors) {
  const SqlId oldId = c.idOf("ID_GRUPY");
  // Read once, because it decides both what the mapping row records as the old price and whether a
  // price is translated later.
  const bool hasPrice = !c.absent("ID_CENY");
  if (!c.exec("INSERT INTO GRUPA_KONTRAHENTA_TYM (ID_STARE, ID_FIRMY, NAZWA, ID_CENY_STARE) VALUES (" +
              c.number("ID_GRUPY") + ", " + c.number("ID_FIRMY") + ", " + c.text("NAZWA") + ", " +
              (hasPrice ? c.number("ID_CENY") : Sql::null()) + ")")) {
    return c.insertFailure("GRUPA_KONTRAHENTA_TYM", "ID_STARE", c.value("ID_GRUPY"));
  }
  c.progress("Import grupy kontrahentów " + c.value("NAZWA"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  if (!isPositive(company)) {
    return c.skipped("GRUPA_KONTRAHENTA", "ID_GRUPY", c.value("ID_GRUPY"), "firma nie zostala zaimportowana");
  }
  SqlId id = c.lookupId("SELECT min(ID_GRUPY) FROM GRUPA_KONTRAHENTA WHERE ID_FIRMY=" + company + " AND " +
                        c.matches("NAZWA", "NAZWA"));
  if (!isPositive(id)) {
    id = c.nextId("GRUPA_KONTRAHENTA", "ID_GRUPY");
    InsertLists lists = c.builder.insertLists(c.flags, "GRUPA_KONTRAHENTA", c.row);
    if (!c.exec(RuleContext::insertStatement("GRUPA_KONTRAHENTA", "ID_GRUPY", id, lists))) {
      return c.insertFailure("GRUPA_KONTRAHENTA", "ID_GRUPY", c.value("ID_GRUPY"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "GRUPA_KONTRAHENTA", c.row);
    if (!c.update("GRUPA_KONTRAHENTA", set.items, "ID_GRUPY=" + id)) {
      return c.updateFailure("GRUPA_KONTRAHENTA", "ID_GRUPY", c.value("ID_GRUPY"), id);
    }
    c.updated();
  }
  // This must precede the price step, which finds the mapping row by ID_NOWE.
  if (!c.exec("UPDATE GRUPA_KONTRAHENTA_TYM SET ID_NOWE=" + id + " WHERE ID_STARE=" + oldId)) {
    return c.updateFailure("GRUPA_KONTRAHENTA_TYM", "ID_STARE", oldId, id);
  }
  if (hasPrice) {
    const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY"));
    // When the price has no counterpart in the target, neither table is touched here and the
    // contractors are still reassigned below.
    if (isPositive(price)) {
      // The second update runs only if the first succeeded, and a failure of either is logged the
      // same way. The mapping is addressed by the new id: if groups 3 and 8 of the file both
      // landed on 15, both of their rows take the price.
      if (!c.exec("UPDATE GRUPA_KONTRAHENTA SET ID_CENY=" + price + " WHERE ID_GRUPY=" + id) ||
          !c.exec("UPDATE GRUPA_KONTRAHENTA_TYM SET ID_CENY_NOWE=" + price + " WHERE ID_NOWE=" + id)) {
        c.updateFailure("GRUPA_KONTRAHENTA", "ID_CENY", c.value("ID_CENY"), id);
      }
    }
  }
  // A failed price update only logs, so the contractors still get their group.
  if (touchContractors) reassignContractors(c, "ID_GRUPY", "ID_GRUPY_STARE", "ID_GRUPY_NOWE", oldId, id);
}

}  // namespace

// The four entry points differ only in the flag; a change to the matching or mapping above
// therefore affects both modules.
void importClassification(RuleContext& c) { classification(c, true); }
void importClassificationOfDecrees(RuleContext& c) { classification(c, false); }
void importContractorGroup(RuleContext& c) { group(c, true); }
void importContractorGroupOfDecrees(RuleContext& c) { group(c, false); }

// The helper above is local to this file, so this wrapper makes it usable by other rules, such as
// the one for contractor accounts.
void reassignImportedContractors(RuleContext& c, const SqlName& column, const SqlName& oldColumn,
                                 const SqlName& newColumn, const SqlId& oldId, const SqlId& newId) {
  reassignContractors(c, column, oldColumn, newColumn, oldId, newId);
}

}  // namespace travex::import
