// User document types (TYP_DOK) and the links between posting schemes and
// document types (INTER_SCHEMAT_TYPDOK).
#include "module/import/rules/decrees_rules.hpp"

namespace travex::import {

// Adds a type only when the company has none with the same symbol. No mapping table is filled.
void importUserDocumentType(RuleContext& c) {
  const SqlName kTable = "TYP_DOK";
  c.progress("Import typu dokumentu " + c.value("SYM_TYP_DOK_UZ"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  const SqlId found = c.lookupId("SELECT min(ID_TYP_DOK) FROM TYP_DOK WHERE ID_FIRMY=" + company + " AND " +
                                 c.matches("SYM_TYP_DOK_UZ", "SYM_TYP_DOK_UZ"));
  // The target's own type stays as it is.
  if (isPositive(found)) return;
  InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
  // The key is left to the database and not read back, as nothing further here needs it.
  if (!c.exec(RuleContext::insertStatement(kTable, {}, {}, lists))) {
    // The key name is the one the host's log readers know.
    return c.insertFailure(kTable, "ID_TYP_DOPK", c.value("ID_TYP_DOK"));
  }
  c.inserted();
}

// A link has no identifier of its own: scheme, type and document kind together are its key. The
// rows for schemes, document types and journals must have been read earlier, because their
// mappings are used here.
void importSchemeLink(RuleContext& c) {
  const SqlName kTable = "INTER_SCHEMAT_TYPDOK";
  const SqlId oldScheme = c.idOf("ID_SCHEMATU");
  const SqlId oldType = c.idOf("ID_TYPU");
  const SqlId kind = c.idOf("DOKUMENT");
  if (!c.exec("INSERT INTO INTER_SCHEMAT_TYPDOK_TYM (ID_SCHEMATU_STARE, ID_TYPU_STARE, DOKUMENT) VALUES (" +
              c.number("ID_SCHEMATU") + ", " + c.number("ID_TYPU") + ", " + c.number("DOKUMENT") + ")")) {
    return c.insertFailure("INTER_SCHEMAT_TYPDOK_TYM", "ID_SCHEMATU_STARE", c.value("ID_SCHEMATU"),
                           "ID_TYPU_STARE", c.value("ID_TYPU"));
  }
  c.progress("Import tabeli inter_schemat_typdok");
  // Only the type and the scheme are translated; DOKUMENT keeps the file's value and also decides
  // which type mapping applies.
  const SqlId type = translateDocumentType(c);
  const SqlId scheme = c.translate("SCHEMAT_KSIEGOWANIA_TYM", c.value("ID_SCHEMATU"));
  // Holds target identifiers, while the condition of the statement below holds the file's. If
  // scheme 3 and type 8 of kind 2 become 11 and 40, this key reads 11, 40, 2 and the mapping row
  // is found by 3, 8, 2.
  const Sql key = "ID_SCHEMATU=" + scheme + " AND ID_TYPU=" + type + " AND DOKUMENT=" + kind;
  const Sql mapped = "UPDATE INTER_SCHEMAT_TYPDOK_TYM SET ID_SCHEMATU_NOWE=" + scheme +
                     ", ID_TYPU_NOWE=" + type + " WHERE ID_SCHEMATU_STARE=" + oldScheme +
                     " AND ID_TYPU_STARE=" + oldType + " AND DOKUMENT=" + kind;
  bool present = isPositive(c.lookupId("SELECT COUNT(*) FROM INTER_SCHEMAT_TYPDOK WHERE " + key));
  if (!present) {
    InsertLists lists = c.builder.insertLists(c.flags, kTable, c.row);
    if (!c.exec(RuleContext::insertStatement(kTable, "ID_SCHEMATU, ID_TYPU, DOKUMENT",
                                             scheme + ", " + type + ", " + kind, lists))) {
      return c.insertFailure(kTable, "ID_SCHEMATU", c.value("ID_SCHEMATU"), "ID_TYPU", c.value("ID_TYPU"));
    }
    c.inserted();
    // Run only after a successful insert, so a link that failed to arrive leaves its mapping row
    // without new identifiers.
    if (!c.exec(mapped)) {
      c.updateFailure("INTER_SCHEMAT_TYPDOK_TYM", "ID_SCHEMATU_STARE", oldScheme, "ID_TYPU_STARE", oldType,
                      scheme, type);
    }
  } else {
    // Here the link already exists, so the mapping is completed before the update and survives its
    // failure. A failed mapping is logged and the update still goes ahead.
    if (!c.exec(mapped)) {
      c.updateFailure("INTER_SCHEMAT_TYPDOK_TYM", "ID_SCHEMATU_STARE", oldScheme, "ID_TYPU_STARE", oldType,
                      scheme, type);
    }
    SetList set = c.builder.setList(c.flags, kTable, c.row);
    if (!c.update(kTable, set.items, key)) {
      return c.updateFailure(kTable, "ID_SCHEMATU", c.value("ID_SCHEMATU"), "ID_TYPU", c.value("ID_TYPU"),
                             scheme, type);
    }
    c.updated();
  }
  // A row without a journal ends here, and the statement below does not touch the link's
  // ID_DZIENNIKA.
  if (c.absent("ID_DZIENNIKA")) return;
  const SqlId journal = c.translate("PACZKA_TYM", c.value("ID_DZIENNIKA"));
  // Applies to new and existing links alike, replacing the file's journal number with the
  // translated one.
  if (!c.exec("UPDATE INTER_SCHEMAT_TYPDOK SET ID_DZIENNIKA=" + journal + " WHERE " + key)) {
    c.updateFailure(kTable, "ID_SCHEMATU", c.value("ID_SCHEMATU"), "ID_TYPU", c.value("ID_TYPU"), scheme,
                    type);
  }
}

}  // namespace travex::import
