// Document types of the three kinds. Financial and trade types belong to
// the target's own set-up: the import maps the file's types onto them by
// signature and never creates one. Warehouse types are updated or added.
#include "module/import/rules/decrees_rules.hpp"

namespace travex::import {
namespace {

// Records the row in the type's mapping table; false when that failed.
bool recordType(RuleContext& c, const SqlName& mapping) {
  // The mapping row is created without its new identifiers, and the callers fill them in by
  // ID_STARE. Without this row there would be nowhere to record the result, so both callers stop
  // on false.
  if (c.exec("INSERT INTO " + mapping + " (ID_STARE, ID_FIRMY_STARE, SYGNATURA, NAZWA) VALUES (" +
             c.number("ID_TYPU") + ", " + c.number("ID_FIRMY") + ", " + c.text("SYGNATURA") + ", " +
             c.text("NAZWA") + ")")) {
    return true;
  }
  c.insertFailure(mapping, "ID_STARE", c.value("ID_TYPU"));
  return false;
}

// A signature identifies a type only within one company, so the company passed in must already be
// the target's identifier. The lowest identifier is taken when several types match.
SqlId findType(RuleContext& c, const SqlName& table, const SqlId& company) {
  return c.lookupId("SELECT min(ID_TYPU) FROM " + table + " WHERE ID_FIRMY=" + company + " AND " +
                    c.matches("SYGNATURA", "SYGNATURA"));
}

// Writes to the mapping table only. A type the target lacks is logged and counted as failed, and
// its mapping row keeps no new identifier.
void mapOnly(RuleContext& c, const SqlName& table, const SqlName& mapping, std::string_view progress,
             std::string_view missing) {
  if (!recordType(c, mapping)) return;
  c.progress(std::string(progress) + c.value("SYGNATURA"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  const SqlId found = findType(c, table, company);
  if (!isPositive(found)) {
    c.log.line(std::string(missing) + c.value("SYGNATURA"));
    c.failed();
    return;
  }
  // The order matters: the second statement finds its rows through the ID_NOWE that the first one
  // sets. With file type 5 found as 14 in target company 3, the first stores 14 where ID_STARE is
  // 5, and the second stores 3 where ID_NOWE is 14. If the first fails, the second is not run.
  if (!c.exec("UPDATE " + mapping + " SET ID_NOWE=" + found + " WHERE ID_STARE=" + c.idOf("ID_TYPU")) ||
      !c.exec("UPDATE " + mapping + " SET ID_FIRMY_NOWE=" + company + " WHERE ID_NOWE=" + found)) {
    c.updateFailure(mapping, "ID_STARE", c.value("ID_TYPU"), found);
  }
}

}  // namespace

void importFinancialDocumentType(RuleContext& c) {
  mapOnly(c, "TYP_DOKUMENTU_FINANSOWEGO", "TYP_DOKUMENTU_FINANSOWEGO_TYM", "Import typu dok. finansowego ",
          "Brak w bazie dokumentu finansowego ");
}

void importTradeDocumentType(RuleContext& c) {
  mapOnly(c, "TYP_DOKUMENTU_HANDLOWEGO", "TYP_DOKUMENTU_HANDLOWEGO_TYM", "Import typu dok. handlowego ",
          "Brak w bazie dokumentu handlowego ");
}

// Unlike mapOnly, this writes the target table as well.
void importWarehouseDocumentType(RuleContext& c) {
  const SqlName kTable = "TYP_DOKUMENTU_MAGAZYNOWEGO";
  const SqlName kMapping = "TYP_DOKUMENTU_MAGAZYNOWEGO_TYM";
  if (!recordType(c, kMapping)) return;
  c.progress("Import typu dok. magazynowego " + c.value("SYGNATURA"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  SqlId id = findType(c, kTable, company);
  if (!isPositive(id)) {
    // The identifier is drawn before the insert, so it is already known for the mapping update
    // below.
    id = c.nextId(kTable, "ID_TYPU");
    InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
    if (!c.exec(RuleContext::insertStatement(kTable, "ID_TYPU", id, lists))) {
      return c.insertFailure(kTable, "ID_TYPU", c.value("ID_TYPU"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, kTable, c.row);
    if (!c.update(kTable, set.items, "ID_TYPU=" + id)) {
      return c.updateFailure(kTable, "ID_TYPU", c.value("ID_TYPU"), id);
    }
    c.updated();
  }
  // Both failure branches above return early, so the mapping never points at a type whose write
  // failed.
  if (!c.exec("UPDATE TYP_DOKUMENTU_MAGAZYNOWEGO_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
              " WHERE ID_STARE=" + c.idOf("ID_TYPU"))) {
    c.updateFailure(kMapping, "ID_STARE", c.value("ID_TYPU"), id);
  }
}

// Only spaces are trimmed, at both ends: " 1 " selects the warehouse mapping and "2" the trade
// one. Everything else, including an empty value or "01", falls through to the financial mapping.
SqlName documentTypeMapping(std::string_view dokument) {
  std::string_view d = dokument;
  while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  if (d == "1") return "TYP_DOKUMENTU_MAGAZYNOWEGO_TYM";
  if (d == "2") return "TYP_DOKUMENTU_HANDLOWEGO_TYM";
  return "TYP_DOKUMENTU_FINANSOWEGO_TYM";
}

// The three kinds have separate mapping tables, so ID_TYPU can't be translated alone; the row's
// DOKUMENT chooses the table. importSchemeLink and the decree definitions depend on this too.
SqlId translateDocumentType(RuleContext& c) {
  return c.translate(documentTypeMapping(c.idOf("DOKUMENT")), c.value("ID_TYPU"));
}

}  // namespace travex::import
