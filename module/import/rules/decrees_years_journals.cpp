// Fiscal years (LATA_OBROTOWE), journals (PACZKA) and posting schemes
// (SCHEMAT_KSIEGOWANIA) of the company.
#include <optional>

#include "module/import/rules/decrees_rules.hpp"

namespace travex::import {
namespace {

// "COL=id", or "COL IS NULL" for a reference the row leaves absent.
Sql sameReference(RuleContext& c, const SqlName& column, const std::optional<SqlId>& translated) {
  // In SQL a comparison with NULL is not true, so an absent reference needs IS NULL to find its
  // row. With ID_LATA_OBROT 7 mapped to 12 the condition is ID_LATA_OBROT=12; with 7 not mapped it
  // is ID_LATA_OBROT=0.
  if (c.absent(column)) return column + " IS NULL";
  return column + "=" + translated.value_or(SqlId());
}

// The row's fiscal year in the target; nullopt when the row has none.
std::optional<SqlId> newFiscalYear(RuleContext& c) {
  // The callers tell nullopt and 0 apart: nullopt skips their closing UPDATE of the year, while 0
  // is a year that did not translate and is still written.
  if (c.absent("ID_LATA_OBROT")) return std::nullopt;
  return c.translate("LATA_OBROTOWE_TYM", c.value("ID_LATA_OBROT"));
}

}  // namespace

// The mapping row goes in first with the old identifiers, and ID_NOWE follows once the target row
// is known. A return in between leaves the mapping row without its ID_NOWE, so translate() finds
// no new identifier for this year.
void importFiscalYear(RuleContext& c) {
  const SqlName kTable = "LATA_OBROTOWE";
  const SqlId oldId = c.idOf("ID_LATA_OBROT");
  if (!c.exec("INSERT INTO LATA_OBROTOWE_TYM (ID_STARE, ID_FIRMY_STARE, ROK_OBROTOWY) VALUES (" +
              c.number("ID_LATA_OBROT") + ", " + c.number("ID_FIRMY") + ", " + c.text("ROK_OBROTOWY") +
              ")")) {
    return c.insertFailure("LATA_OBROTOWE_TYM", "ID_STARE", c.value("ID_LATA_OBROT"));
  }
  c.progress("Import danych roku obrotowego " + c.value("ROK_OBROTOWY"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  // min() settles duplicates on the lowest identifier. With no match it gives NULL, which
  // lookupId() turns into 0 and so into an insert.
  SqlId id = c.lookupId("SELECT min(ID_LATA_OBROT) FROM LATA_OBROTOWE WHERE ID_FIRMY=" + company + " AND " +
                        c.matches("ROK_OBROTOWY", "ROK_OBROTOWY"));
  if (!isPositive(id)) {
    id = c.nextId(kTable, "ID_LATA_OBROT");
    InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
    if (!c.exec(RuleContext::insertStatement(kTable, "ID_LATA_OBROT", id, lists))) {
      return c.insertFailure(kTable, "ID_LATA_OBROT", c.value("ID_LATA_OBROT"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, kTable, c.row);
    // An empty SET list succeeds too, so a matched row with nothing to write still counts as
    // updated.
    if (!c.update(kTable, set.items, "ID_LATA_OBROT=" + id)) {
      return c.updateFailure(kTable, "ID_LATA_OBROT", c.value("ID_LATA_OBROT"), id);
    }
    c.updated();
  }
  // Journals and schemes read this ID_NOWE through newFiscalYear(), so fiscal years have to be
  // imported before them.
  if (!c.exec("UPDATE LATA_OBROTOWE_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
              " WHERE ID_STARE=" + oldId)) {
    // The row is already counted as inserted or updated; a failure here counts it as failed as
    // well.
    c.updateFailure("LATA_OBROTOWE_TYM", "ID_STARE", oldId, id);
  }
}

// Company, fiscal year and code form the key together, so the same code in two years stays two
// journals. The year is therefore translated before the lookup.
void importJournal(RuleContext& c) {
  const SqlName kTable = "PACZKA";
  const SqlId oldId = c.idOf("ID_PACZKA");
  if (!c.exec("INSERT INTO PACZKA_TYM (ID_STARE, ID_FIRMY_STARE, KOD_PACZKI) VALUES (" +
              c.number("ID_PACZKA") + ", " + c.number("ID_FIRMY") + ", " + c.text("KOD_PACZKI") + ")")) {
    return c.insertFailure("PACZKA_TYM", "ID_STARE", c.value("ID_PACZKA"));
  }
  c.progress("Import danych dzienników " + c.value("KOD_PACZKI"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  const std::optional<SqlId> year = newFiscalYear(c);
  SqlId id =
      c.lookupId("SELECT min(ID_PACZKA) FROM PACZKA WHERE ID_FIRMY=" + company + " AND " +
                 sameReference(c, "ID_LATA_OBROT", year) + " AND " + c.matches("KOD_PACZKI", "KOD_PACZKI"));
  if (!isPositive(id)) {
    InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
    // Empty own columns: this rule adds no key to the statement, unlike the other two, which
    // number the new row themselves.
    if (!c.exec(RuleContext::insertStatement(kTable, {}, {}, lists))) {
      return c.insertFailure(kTable, "ID_PACZKA", c.value("ID_PACZKA"));
    }
    c.inserted();
    // Relies on the new row having the highest ID_PACZKA, so it has to run before another journal
    // is inserted.
    id = c.lookupId("SELECT max(ID_PACZKA) FROM PACZKA");
  } else {
    SetList set = c.builder.setList(c.flags, kTable, c.row);
    if (!c.update(kTable, set.items, "ID_PACZKA=" + id)) {
      return c.updateFailure(kTable, "ID_PACZKA", c.value("ID_PACZKA"), id);
    }
    c.updated();
  }
  if (!c.exec("UPDATE PACZKA_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
              " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("PACZKA_TYM", "ID_STARE", oldId, id);
  }
  // The file holds the old year identifier, so the translated one is written by a statement of its
  // own once the row exists. A year that did not translate is stored as 0, which is what
  // sameReference() looks for when such a row comes again.
  if (year && !c.exec("UPDATE PACZKA SET ID_LATA_OBROT=" + *year + " WHERE ID_PACZKA=" + id)) {
    c.updateFailure(kTable, "ID_LATA_OBROT", c.value("ID_LATA_OBROT"), id);
  }
}

// Takes the same steps as importJournal(), but numbers a new row with nextId(). SYGNATURA is kept
// in the mapping row and plays no part in the match.
void importPostingScheme(RuleContext& c) {
  const SqlName kTable = "SCHEMAT_KSIEGOWANIA";
  const SqlId oldId = c.idOf("ID_SCHEMATU");
  if (!c.exec("INSERT INTO SCHEMAT_KSIEGOWANIA_TYM (ID_STARE, ID_FIRMY_STARE, SYGNATURA, NAZWA) VALUES (" +
              c.number("ID_SCHEMATU") + ", " + c.number("ID_FIRMY") + ", " + c.text("SYGNATURA") + ", " +
              c.text("NAZWA") + ")")) {
    return c.insertFailure("SCHEMAT_KSIEGOWANIA_TYM", "ID_STARE", c.value("ID_SCHEMATU"));
  }
  c.progress("Import schematu ksiegowania " + c.value("NAZWA"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  const std::optional<SqlId> year = newFiscalYear(c);
  // A company keeps one scheme of a name per fiscal year: matched by the
  // name alone, next year's copy would overwrite this year's.
  SqlId id =
      c.lookupId("SELECT min(ID_SCHEMATU) FROM SCHEMAT_KSIEGOWANIA WHERE ID_FIRMY=" + company + " AND " +
                 c.matches("NAZWA", "NAZWA") + " AND " + sameReference(c, "ID_LATA_OBROT", year));
  if (!isPositive(id)) {
    id = c.nextId(kTable, "ID_SCHEMATU");
    InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
    if (!c.exec(RuleContext::insertStatement(kTable, "ID_SCHEMATU", id, lists))) {
      return c.insertFailure(kTable, "ID_SCHEMATU", c.value("ID_SCHEMATU"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, kTable, c.row);
    // A failed write returns before ID_NOWE is set, so later rows cannot translate this scheme
    // although its target row exists.
    if (!c.update(kTable, set.items, "ID_SCHEMATU=" + id)) {
      return c.updateFailure(kTable, "ID_SCHEMATU", c.value("ID_SCHEMATU"), id);
    }
    c.updated();
  }
  if (!c.exec("UPDATE SCHEMAT_KSIEGOWANIA_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
              " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("SCHEMAT_KSIEGOWANIA_TYM", "ID_STARE", oldId, id);
  }
  if (year && !c.exec("UPDATE SCHEMAT_KSIEGOWANIA SET ID_LATA_OBROT=" + *year + " WHERE ID_SCHEMATU=" + id)) {
    c.updateFailure(kTable, "ID_LATA_OBROT", c.value("ID_LATA_OBROT"), id);
  }
}

}  // namespace travex::import
