// Decree definitions (DEFINICJA_DEKRETU): the posting lines of a scheme for
// one document type. A definition has no name; its identity is the scheme,
// the document type and kind, and the category, group and classification
// it applies to. Several lines of one identity (net, VAT, gross) are common,
// so the n-th line of an identity in the file is paired with the n-th line
// of that identity in the target (by identifier) that no earlier row of
// this import took: a second import of the same file updates every line
// instead of adding it again.
#include <vector>

#include "module/import/rules/decrees_rules.hpp"

namespace travex::import {
namespace {

constexpr std::string_view kTable = "DEFINICJA_DEKRETU";

struct Reference {
  std::string_view column;
  std::string newId;  // empty: absent in the row
};

// "COL=id" or "COL IS NULL".
std::string same(std::string_view column, const std::string& id) {
  return std::string(column) + (id.empty() ? " IS NULL" : "=" + id);
}

}  // namespace

void importDecreeDefinition(RuleContext& c) {
  const std::string oldId = c.idOf("ID_POZYCJI");
  if (!c.exec(
          "INSERT INTO DEFINICJA_DEKRETU_TYM (ID_STARE, ID_TYPU_STARE, ID_KATEGORII_STARE, ID_GRUPY_STARE, "
          "ID_KLASYFIKACJI_STARE, ID_SCHEMATU_STARE, DOKUMENT) VALUES (" +
          c.number("ID_POZYCJI") + ", " + c.number("ID_TYPU") + ", " + c.number("ID_KATEGORII") + ", " +
          c.number("ID_GRUPY") + ", " + c.number("ID_KLASYFIKACJI") + ", " + c.number("ID_SCHEMATU") + ", " +
          c.number("DOKUMENT") + ")")) {
    return c.insertFailure("DEFINICJA_DEKRETU_TYM", "ID_STARE", c.value("ID_POZYCJI"));
  }
  c.progress("Import definicji dekretu ");

  auto translated = [&](std::string_view column, std::string_view mapping) {
    if (c.absent(column)) return std::string();
    return c.translate(mapping, c.value(column));
  };
  const std::vector<Reference> refs = {
      {"ID_SCHEMATU", translated("ID_SCHEMATU", "SCHEMAT_KSIEGOWANIA_TYM")},
      {"ID_TYPU", c.absent("ID_TYPU") ? std::string() : translateDocumentType(c)},
      {"ID_KATEGORII", translated("ID_KATEGORII", "KATEGORIA_ARTYKULU_TYM")},
      {"ID_GRUPY", translated("ID_GRUPY", "GRUPA_KONTRAHENTA_TYM")},
      {"ID_KLASYFIKACJI", translated("ID_KLASYFIKACJI", "KLASYFIKACJA_KONTRAHENTA_TYM")},
  };
  const std::string kind = c.absent("DOKUMENT") ? std::string() : c.idOf("DOKUMENT");

  std::string identity = same("DOKUMENT", kind);
  for (const Reference& r : refs) identity += " AND " + same(r.column, r.newId);
  std::string id = c.lookupId(
      "SELECT min(ID_POZYCJI) FROM DEFINICJA_DEKRETU WHERE " + identity +
      " AND ID_POZYCJI NOT IN (SELECT ID_NOWE FROM DEFINICJA_DEKRETU_TYM WHERE ID_NOWE IS NOT NULL)");
  if (!isPositive(id)) {
    id = c.nextId(kTable, "ID_POZYCJI");
    InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
    if (!c.exec(RuleContext::insertStatement(kTable, "ID_POZYCJI", id, lists))) {
      return c.insertFailure(kTable, "ID_POZYCJI", c.value("ID_POZYCJI"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, kTable, c.row);
    if (!c.update(kTable, set.items, "ID_POZYCJI=" + id)) {
      return c.updateFailure(kTable, "ID_POZYCJI", c.value("ID_POZYCJI"), id);
    }
    c.updated();
  }

  SqlList mapped;
  SqlList set;
  mapped.add("ID_NOWE=" + id);
  for (const Reference& r : refs) {
    if (r.newId.empty()) continue;
    mapped.add(std::string(r.column) + "_NOWE=" + r.newId);
    set.add(std::string(r.column) + "=" + r.newId);
  }
  if (!c.update("DEFINICJA_DEKRETU_TYM", mapped, "ID_STARE=" + oldId)) {
    c.updateFailure("DEFINICJA_DEKRETU_TYM", "ID_STARE", oldId, id);
  }
  if (!c.update(kTable, set, "ID_POZYCJI=" + id)) {
    c.updateFailure(kTable, "ID_POZYCJI", c.value("ID_POZYCJI"), id);
  }
  c.exec("UPDATE DEFINICJA_DEKRETU SET KOD_VAT='' WHERE KOD_VAT IS NULL");
  c.exec("UPDATE DEFINICJA_DEKRETU SET RODZAJ_ARTYKULU='' WHERE RODZAJ_ARTYKULU IS NULL");
}

}  // namespace travex::import
