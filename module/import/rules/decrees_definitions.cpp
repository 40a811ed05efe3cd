// Decree definitions (DEFINICJA_DEKRETU): the posting lines of a scheme for
// one document type. A definition has no name; its identity is the scheme,
// the document type and kind, and the category, group and classification
// it applies to. Several lines of one identity (net, VAT, gross) are common,
// so the n-th line of an identity in the file is paired with the n-th line
// of that identity in the target (by identifier) that no earlier row of
// this import took: a second import of the same file updates every line
// instead of adding it again.
#include <optional>
#include <vector>

#include "module/import/rules/decrees_rules.hpp"

namespace travex::import {
namespace {

struct Reference {
  SqlName column;
  SqlName mappedColumn;        // the column in the mapping table
  std::optional<SqlId> newId;  // nullopt: absent in the row
};

// "COL=id" or "COL IS NULL".
Sql same(const SqlName& column, const std::optional<SqlId>& id) {
  return column + (id ? "=" + *id : Sql(" IS NULL"));
}

}  // namespace

void importDecreeDefinition(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_POZYCJI");
  if (!c.exec(
          "INSERT INTO DEFINICJA_DEKRETU_TYM (ID_STARE, ID_TYPU_STARE, ID_KATEGORII_STARE, ID_GRUPY_STARE, "
          "ID_KLASYFIKACJI_STARE, ID_SCHEMATU_STARE, DOKUMENT) VALUES (" +
          c.number("ID_POZYCJI") + ", " + c.number("ID_TYPU") + ", " + c.number("ID_KATEGORII") + ", " +
          c.number("ID_GRUPY") + ", " + c.number("ID_KLASYFIKACJI") + ", " + c.number("ID_SCHEMATU") + ", " +
          c.number("DOKUMENT") + ")")) {
    return c.insertFailure("DEFINICJA_DEKRETU_TYM", "ID_STARE", c.value("ID_POZYCJI"));
  }
  c.progress("Import definicji dekretu ");

  const SqlName kTable = "DEFINICJA_DEKRETU";
  auto translated = [&](std::string_view column, const SqlName& mapping) -> std::optional<SqlId> {
    if (c.absent(column)) return std::nullopt;
    return c.translate(mapping, c.value(column));
  };
  const std::vector<Reference> refs = {
      {"ID_SCHEMATU", "ID_SCHEMATU_NOWE", translated("ID_SCHEMATU", "SCHEMAT_KSIEGOWANIA_TYM")},
      {"ID_TYPU", "ID_TYPU_NOWE",
       c.absent("ID_TYPU") ? std::nullopt : std::optional<SqlId>(translateDocumentType(c))},
      {"ID_KATEGORII", "ID_KATEGORII_NOWE", translated("ID_KATEGORII", "KATEGORIA_ARTYKULU_TYM")},
      {"ID_GRUPY", "ID_GRUPY_NOWE", translated("ID_GRUPY", "GRUPA_KONTRAHENTA_TYM")},
      {"ID_KLASYFIKACJI", "ID_KLASYFIKACJI_NOWE",
       translated("ID_KLASYFIKACJI", "KLASYFIKACJA_KONTRAHENTA_TYM")},
  };
  const std::optional<SqlId> kind =
      c.absent("DOKUMENT") ? std::nullopt : std::optional<SqlId>(c.idOf("DOKUMENT"));

  Sql identity = same("DOKUMENT", kind);
  for (const Reference& r : refs) identity += " AND " + same(r.column, r.newId);
  SqlId id =
      c.lookupId("SELECT min(ID_POZYCJI) FROM DEFINICJA_DEKRETU WHERE " + identity +
                 " AND NOT EXISTS (SELECT 1 FROM DEFINICJA_DEKRETU_TYM WHERE DEFINICJA_DEKRETU_TYM.ID_NOWE = "
                 "DEFINICJA_DEKRETU.ID_POZYCJI)");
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
    if (!r.newId) continue;
    mapped.add(r.mappedColumn + "=" + *r.newId);
    set.add(r.column + "=" + *r.newId);
  }
  if (!c.update("DEFINICJA_DEKRETU_TYM", mapped, "ID_STARE=" + oldId)) {
    c.updateFailure("DEFINICJA_DEKRETU_TYM", "ID_STARE", oldId, id);
  }
  if (!c.update(kTable, set, "ID_POZYCJI=" + id)) {
    c.updateFailure(kTable, "ID_POZYCJI", c.value("ID_POZYCJI"), id);
  }
  // No definition of the database may keep these NULL.
  if (!c.exec("UPDATE DEFINICJA_DEKRETU SET KOD_VAT='' WHERE KOD_VAT IS NULL") ||
      !c.exec("UPDATE DEFINICJA_DEKRETU SET RODZAJ_ARTYKULU='' WHERE RODZAJ_ARTYKULU IS NULL")) {
    c.updateFailure(kTable, "ID_POZYCJI", c.value("ID_POZYCJI"), id);
  }
}

}  // namespace travex::import
