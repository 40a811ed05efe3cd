// Interest tables (TABELA_ODSETEK, shared by all companies, matched by
// name) and their rates (ODSETKI, by table and first day). The rates of a
// table this import created are inserted without looking for duplicates.
#include "module/import/rules/contractors_rules.hpp"

namespace travex::import {

// The file's identifier goes into TABELA_ODSETEK_TYM before anything else, so there is a mapping
// row to complete once the target table is found or created. importInterestRate later reads both
// ID_NOWE and NOWA from that row. When the insert into the target fails, the method returns with
// ID_NOWE unset.
void importInterestTable(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_TABELI_ODSETEK");
  if (!c.exec("INSERT INTO TABELA_ODSETEK_TYM (ID_STARE, NAZWA) VALUES (" + c.number("ID_TABELI_ODSETEK") +
              ", " + c.text("NAZWA") + ")")) {
    return c.insertFailure("TABELA_ODSETEK_TYM", "ID_STARE", c.value("ID_TABELI_ODSETEK"));
  }
  c.progress("Import odsetek o nazwie " + c.value("NAZWA"));
  // min() settles on one table when several share the name: with identifiers 4 and 9 it takes 4.
  // Without a match it yields NULL, which is not a positive identifier, so the insert branch runs.
  SqlId id =
      c.lookupId("SELECT min(ID_TABELI_ODSETEK) FROM TABELA_ODSETEK WHERE " + c.matches("NAZWA", "NAZWA"));
  if (!isPositive(id)) {
    id = c.nextId("TABELA_ODSETEK", "ID_TABELI_ODSETEK");
    InsertLists lists = c.builder.insertLists(c.flags, "TABELA_ODSETEK", c.row);
    if (!c.exec(RuleContext::insertStatement("TABELA_ODSETEK", "ID_TABELI_ODSETEK", id, lists))) {
      return c.insertFailure("TABELA_ODSETEK", "ID_TABELI_ODSETEK", c.value("ID_TABELI_ODSETEK"));
    }
    c.inserted();
    // Recorded only now: the rates of a table that failed to arrive must not
    // land on the next new one.
    if (!c.exec("UPDATE TABELA_ODSETEK_TYM SET ID_NOWE=" + id + ", NOWA=1 WHERE ID_STARE=" + oldId)) {
      return c.updateFailure("TABELA_ODSETEK_TYM", "ID_STARE", oldId, id);
    }
  } else {
    // The mapping is written before the table's own update, so the rates still find their table if
    // that update fails. NOWA is not set here, which makes importInterestRate look for an existing
    // rate.
    if (!c.exec("UPDATE TABELA_ODSETEK_TYM SET ID_NOWE=" + id + " WHERE ID_STARE=" + oldId)) {
      return c.updateFailure("TABELA_ODSETEK_TYM", "ID_STARE", oldId, id);
    }
    SetList set = c.builder.setList(c.flags, "TABELA_ODSETEK", c.row);
    if (!c.update("TABELA_ODSETEK", set.items, "ID_TABELI_ODSETEK=" + id)) {
      return c.updateFailure("TABELA_ODSETEK", "ID_TABELI_ODSETEK", c.value("ID_TABELI_ODSETEK"), id);
    }
    c.updated();
  }
  // Each failure above returns first, so contractors are only pointed at a table that was written
  // and mapped.
  reassignImportedContractors(c, "ID_TABELI_ODSETEK", "ID_TABELI_ODSETEK_STARE", "ID_TABELI_ODSETEK_NOWE",
                              oldId, id);
}

// Needs the TABELA_ODSETEK row to have been handled earlier, because the target identifier and the
// NOWA flag both come from its mapping row.
void importInterestRate(RuleContext& c) {
  c.progress("Import odsetek");
  const SqlId oldTable = c.idOf("ID_TABELI_ODSETEK");
  const Sql day = c.number("OD_DNIA");
  if (!c.exec("INSERT INTO ODSETKI_TYM (ID_STARE, OD_DNIA) VALUES (" + c.number("ID_TABELI_ODSETEK") + ", " +
              day + ")")) {
    return c.insertFailure("ODSETKI_TYM", "ID_STARE", c.value("ID_TABELI_ODSETEK"), "OD_DNIA",
                           c.value("OD_DNIA"));
  }
  const SqlId table = c.translate("TABELA_ODSETEK_TYM", oldTable);
  if (!isPositive(table)) {
    return c.skipped("ODSETKI", "ID_TABELI_ODSETEK", c.value("ID_TABELI_ODSETEK"),
                     "tabela odsetek nie zostala zaimportowana");
  }
  // Only the insert branch of importInterestTable sets NOWA=1; any other result counts as a
  // matched table.
  const bool created = c.lookupId("SELECT NOWA FROM TABELA_ODSETEK_TYM WHERE ID_STARE=" + oldTable) == "1";
  bool insert = created;
  if (!created) {
    // The count is 0 when the target has no rate for that day, which leads to an insert; 1 or more
    // leads to an update.
    insert = !isPositive(
        c.lookupId("SELECT COUNT(*) FROM ODSETKI WHERE ID_TABELI_ODSETEK=" + table + " AND OD_DNIA=" + day));
  }
  if (insert) {
    InsertLists lists = c.builder.insertLists(c.flags, "ODSETKI", c.row);
    // The key is passed beside the lists so that the rate carries the target's table identifier,
    // not the file's.
    if (!c.exec(RuleContext::insertStatement("ODSETKI", "ID_TABELI_ODSETEK, OD_DNIA", table + ", " + day,
                                             lists))) {
      return c.insertFailure("ODSETKI", "ID_TABELI_ODSETEK", c.value("ID_TABELI_ODSETEK"), "OD_DNIA",
                             c.value("OD_DNIA"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "ODSETKI", c.row);
    if (!c.update("ODSETKI", set.items, "ID_TABELI_ODSETEK=" + table + " AND OD_DNIA=" + day)) {
      return c.updateFailure("ODSETKI", "ID_TABELI_ODSETEK", c.value("ID_TABELI_ODSETEK"), "OD_DNIA",
                             c.value("OD_DNIA"), table, c.value("OD_DNIA"));
    }
    c.updated();
  }
  // Both conditions are needed, since one old table has a mapping row for each of its days. A
  // failure is only logged; the rate itself stays written.
  if (!c.exec("UPDATE ODSETKI_TYM SET ID_NOWE=" + table + " WHERE ID_STARE=" + oldTable +
              " AND OD_DNIA=" + day)) {
    c.updateFailure("ODSETKI_TYM", "ID_STARE", oldTable, "OD_DNIA", c.value("OD_DNIA"), table,
                    c.value("OD_DNIA"));
  }
}

}  // namespace travex::import
