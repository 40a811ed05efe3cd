// Banks (BANKI, shared by all companies, reused by their bank number),
// currencies (WALUTY, by symbol) and contractors' bank accounts
// (RACHUNEK_KONTRAHENTA, by contractor and account number).
#include "module/import/rules/contractors_rules.hpp"

namespace travex::import {

// Banks, currencies and contractor accounts are each looked up by a natural key and inserted when
// missing. A bank that is found is only mapped, while a found currency or account is updated from
// the file. Accounts depend on the mappings of contractors and banks, so both have to be imported
// first. The last step of an account hands its new id to the contractors that referred to it in
// the file.
void importBank(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_BANKU");
  if (!c.exec("INSERT INTO BANKI_TYM (ID_STARE, SYMBOL, NAZWA, NUMER_BANKU) VALUES (" + c.number("ID_BANKU") +
              ", " + c.text("SYMBOL") + ", " + c.text("NAZWA") + ", " + c.text("NUMER_BANKU") + ")")) {
    return c.insertFailure("BANKI_TYM", "ID_STARE", c.value("ID_BANKU"));
  }
  c.progress("Import danych banku " + c.value("NAZWA"));
  SqlId id = c.lookupId("SELECT min(ID_BANKU) FROM BANKI WHERE " + c.matches("NUMER_BANKU", "NUMER_BANKU"));
  if (!isPositive(id)) {
    // Drawn up front so that a new bank and a known one share the mapping statement below.
    id = c.nextId("BANKI", "ID_BANKU");
    InsertLists lists = c.builder.insertLists(c.flags, "BANKI", c.row);
    if (!c.exec(RuleContext::insertStatement("BANKI", "ID_BANKU", id, lists))) {
      return c.insertFailure("BANKI", "ID_BANKU", c.value("ID_BANKU"));
    }
    c.inserted();
  }
  // A known bank stays as the target has it.
  if (!c.exec("UPDATE BANKI_TYM SET ID_NOWE=" + id + " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("BANKI_TYM", "ID_STARE", oldId, id);
  }
}

void importCurrency(RuleContext& c) {
  c.progress("Import waluty o symbolu " + c.value("SYM_WALUTY"));
  const Sql symbol = c.text("SYM_WALUTY");
  // This is a row count, not an id. A currency is identified by its symbol in both databases, so
  // no mapping table is needed.
  SqlId found = c.lookupId("SELECT COUNT(*) FROM WALUTY WHERE SYM_WALUTY=" + symbol);
  if (isPositive(found)) {
    SetList set = c.builder.setList(c.flags, "WALUTY", c.row);
    if (!c.update("WALUTY", set.items, "SYM_WALUTY=" + symbol)) {
      // The symbol is passed as both the old and the new key because an import never changes it.
      return c.updateFailure("WALUTY", "SYM_WALUTY", c.value("SYM_WALUTY"), c.value("SYM_WALUTY"));
    }
    c.updated();
    return;
  }
  InsertLists lists = c.builder.insertLists(c.flags, "WALUTY", c.row);
  if (!c.exec(RuleContext::insertStatement("WALUTY", "SYM_WALUTY", symbol, lists))) {
    return c.insertFailure("WALUTY", "SYM_WALUTY", c.value("SYM_WALUTY"));
  }
  c.inserted();
}

void importAccount(RuleContext& c) {
  c.progress("Import rachunku kontrahenta o numerze " + c.value("NUMER_RACHUNKU"));
  const SqlId oldId = c.idOf("ID_RACHUNKU");
  const SqlId contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
  // An account number is matched only among the accounts of its contractor, so without a
  // translated contractor no search is possible.
  if (!isPositive(contractor)) {
    return c.skipped("RACHUNEK_KONTRAHENTA", "ID_RACHUNKU", c.value("ID_RACHUNKU"),
                     "kontrahent nie zostal zaimportowany");
  }
  SqlId id =
      c.lookupId("SELECT min(ID_RACHUNKU) FROM RACHUNEK_KONTRAHENTA WHERE ID_KONTRAHENTA=" + contractor +
                 " AND " + c.matches("NUMER_RACHUNKU", "NUMER_RACHUNKU"));
  if (!isPositive(id)) {
    InsertLists lists = c.builder.insertLists(c.flags, "RACHUNEK_KONTRAHENTA", c.row);
    if (!c.exec(RuleContext::insertStatement("RACHUNEK_KONTRAHENTA", {}, {}, lists))) {
      return c.insertFailure("RACHUNEK_KONTRAHENTA", "ID_RACHUNKU", c.value("ID_RACHUNKU"));
    }
    c.inserted();
    // The id was left to the table and is read back right after the insert, so no other account
    // may be inserted in between.
    id = c.lookupId("SELECT max(ID_RACHUNKU) FROM RACHUNEK_KONTRAHENTA");
  } else {
    SetList set = c.builder.setList(c.flags, "RACHUNEK_KONTRAHENTA", c.row);
    if (!c.update("RACHUNEK_KONTRAHENTA", set.items, "ID_RACHUNKU=" + id)) {
      return c.updateFailure("RACHUNEK_KONTRAHENTA", "ID_RACHUNKU", c.value("ID_RACHUNKU"), id);
    }
    c.updated();
  }
  // A bank the file does not bring leaves the account without one rather
  // than pointing at a bank of the source database.
  const SqlId bank = c.absent("ID_BANKU") ? SqlId() : c.translate("BANKI_TYM", c.value("ID_BANKU"));
  // This runs for new and known accounts alike, since the row from the file carries source ids;
  // both references are replaced by the target's in one statement.
  if (!c.exec("UPDATE RACHUNEK_KONTRAHENTA SET ID_BANKU=" + (isPositive(bank) ? Sql(bank) : Sql::null()) +
              ", ID_KONTRAHENTA=" + contractor + " WHERE ID_RACHUNKU=" + id)) {
    return c.updateFailure("RACHUNEK_KONTRAHENTA", "ID_RACHUNKU", c.value("ID_RACHUNKU"), id);
  }
  // Contractors recorded with the old account id take the new one. It comes last, so an account
  // whose own row could not be completed is not assigned to anyone.
  reassignImportedContractors(c, "ID_RACHUNKU", "ID_RACHUNKU_STARE", "ID_RACHUNKU_NOWE", oldId, id);
}

}  // namespace travex::import
