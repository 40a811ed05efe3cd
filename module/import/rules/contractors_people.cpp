// People of a contractor: contacts (KONTAKT) and related persons
// (OSOBA_POWIAZANA), matched within the contractor by their names. The
// database gives them their identifiers; the row arrives with the file's
// contractor, which is replaced by the target's right after the write.
#include "module/frame/host_runtime.hpp"
#include "module/import/rules/contractors_rules.hpp"

namespace travex::import {

// The contractor is translated first, the contact is searched for under that contractor, and both
// branches end in the same correction of ID_KONTRAHENTA. If the file's contractor 7 became 31, the
// search uses 31 and the last statement stores 31 in the row.
void importContact(RuleContext& c) {
  c.progress("Import osoby kontaktowej o nazwisku " + c.value("NAZWISKO") + " i nr telefonu " +
             c.value("TEL"));
  const SqlId contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
  // This has to precede the lookup, which puts the contractor's identifier straight into its
  // condition.
  if (!isPositive(contractor)) {
    return c.skipped("KONTAKT", "ID_KONTAKTU", c.value("ID_KONTAKTU"), "kontrahent nie zostal zaimportowany");
  }
  // Surname and first name must both match. The same person under another contractor is not a
  // match, and the lowest identifier wins among duplicates.
  SqlId id = c.lookupId("SELECT min(ID_KONTAKTU) FROM KONTAKT WHERE ID_KONTRAHENTA=" + contractor + " AND " +
                        c.matches("NAZWISKO", "NAZWISKO") + " AND " + c.matches("IMIE", "IMIE"));
  if (!isPositive(id)) {
    InsertLists lists = c.builder.insertLists(c.flags, "KONTAKT", c.row);
    // No key column or value is given, because the database assigns the identifier.
    if (!c.exec(RuleContext::insertStatement("KONTAKT", {}, {}, lists))) {
      return c.insertFailure("KONTAKT", "ID_KONTAKTU", c.value("ID_KONTAKTU"));
    }
    c.inserted();
    // The insert hands back no identifier, so the highest one is read for the final update.
    id = c.lookupId("SELECT max(ID_KONTAKTU) FROM KONTAKT");
  } else {
    SetList set = c.builder.setList(c.flags, "KONTAKT", c.row);
    if (!c.update("KONTAKT", set.items, "ID_KONTAKTU=" + id)) {
      return c.updateFailure("KONTAKT", "ID_KONTAKTU", c.value("ID_KONTAKTU"), id);
    }
    c.updated();
  }
  // Reached from both branches, so id is either the matched contact or the one just read back. A
  // failure goes to the host's fatal error, not to the log entry importRelatedPerson uses.
  if (!c.exec("UPDATE KONTAKT SET ID_KONTRAHENTA=" + contractor + " WHERE ID_KONTAKTU=" + id)) {
    hostRuntime().fatalError(c.errorText());
  }
}

// Follows the same steps as importContact, but name, function and document together identify the
// person. A row whose FUNKCJA differs from the stored one is therefore added as another person.
void importRelatedPerson(RuleContext& c) {
  c.progress("Import osoby powiązanej  " + c.value("NAZWA"));
  const SqlId contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
  if (!isPositive(contractor)) {
    return c.skipped("OSOBA_POWIAZANA", "ID_OSOPOW", c.value("ID_OSOPOW"),
                     "kontrahent nie zostal zaimportowany");
  }
  SqlId id = c.lookupId("SELECT min(ID_OSOPOW) FROM OSOBA_POWIAZANA WHERE ID_KONTRAHENTA=" + contractor +
                        " AND " + c.matches("NAZWA", "NAZWA") + " AND " + c.matches("FUNKCJA", "FUNKCJA") +
                        " AND " + c.matches("DOKUMENT", "DOKUMENT"));
  if (!isPositive(id)) {
    InsertLists lists = c.builder.insertLists(c.flags, "OSOBA_POWIAZANA", c.row);
    if (!c.exec(RuleContext::insertStatement("OSOBA_POWIAZANA", {}, {}, lists))) {
      return c.insertFailure("OSOBA_POWIAZANA", "ID_OSOPOW", c.value("ID_OSOPOW"));
    }
    c.inserted();
    id = c.lookupId("SELECT max(ID_OSOPOW) FROM OSOBA_POWIAZANA");
  } else {
    SetList set = c.builder.setList(c.flags, "OSOBA_POWIAZANA", c.row);
    if (!c.update("OSOBA_POWIAZANA", set.items, "ID_OSOPOW=" + id)) {
      return c.updateFailure("OSOBA_POWIAZANA", "ID_OSOPOW", c.value("ID_OSOPOW"), id);
    }
    c.updated();
  }
  // By now inserted() or updated() has already been called, so a failure here adds a log entry
  // without undoing the write.
  if (!c.exec("UPDATE OSOBA_POWIAZANA SET ID_KONTRAHENTA=" + contractor + " WHERE ID_OSOPOW=" + id)) {
    c.updateFailure("OSOBA_POWIAZANA", "ID_OSOPOW", c.value("ID_OSOPOW"), id);
  }
}

}  // namespace travex::import
