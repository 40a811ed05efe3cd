// Units (JEDNOSTKA) of the company, prices (CENA) and article categories
// (KATEGORIA_ARTYKULU). An article's own units are only recorded here; the
// article rule creates them once the article is known.
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {

// Each handler records the source row in its _TYM table, looks for a matching target row by symbol
// or name, inserts or updates it, and stores the target id in ID_NOWE, where later rules find it.
// That makes the order of sections matter: companies come before units and prices, and warehouses
// and prices before categories. A price may also refer to another price of the same section, which
// is resolved at once if that one is already mapped and otherwise queued in the context's pending
// list.
void importUnit(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_JEDNOSTKI");
  // An absent article is NULL here, never the word "brak".
  if (!c.exec("INSERT INTO JEDNOSTKA_TYM (ID_STARE, ID_ARTYKULU_STARE, ID_FIRMY, NAZWA, SKROT, PRZELICZNIK, "
              "PODZIELNA) VALUES (" +
              c.number("ID_JEDNOSTKI") + ", " + literalOrNull(c.value("ID_ARTYKULU"), kTextFlag) + ", " +
              c.number("ID_FIRMY") + ", " + c.text("NAZWA") + ", " + c.text("SKROT") + ", " +
              c.text("PRZELICZNIK") + ", " + c.text("PODZIELNA") + ")")) {
    return c.insertFailure("JEDNOSTKA_TYM", "ID_STARE", c.value("ID_JEDNOSTKI"));
  }
  c.progress("Import jednostki " + c.value("SKROT"));
  if (!c.absent("ID_ARTYKULU")) return;

  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  // Trimmed here and in the queries, so a stored symbol padded with spaces still matches. The same
  // literal serves the match and both usage counts below.
  const Sql symbol = textLiteral(text::trim(c.value("SKROT")));
  // ID_ARTYKULU IS NULL keeps units that belong to an article out of the match, even when they
  // share the symbol. Of several matches, min takes the lowest id.
  SqlId found = c.lookupId("SELECT min(ID_JEDNOSTKI) FROM JEDNOSTKA WHERE ID_FIRMY=" + company +
                           " AND ID_ARTYKULU IS NULL AND LTRIM(RTRIM(SKROT))=" + symbol);
  if (!isPositive(found)) {
    InsertLists lists = c.builder.insertLists(c.flags, "JEDNOSTKA", c.row);
    if (!c.exec(RuleContext::insertStatement("JEDNOSTKA", {}, {}, lists))) {
      return c.insertFailure("JEDNOSTKA", "ID_JEDNOSTKI", c.value("ID_JEDNOSTKI"));
    }
    c.inserted();
    // The insert names no id, so the highest one is read back straight after it. No other insert
    // into JEDNOSTKA may come between the two statements.
    SqlId id = c.lookupId("SELECT max(ID_JEDNOSTKI) FROM JEDNOSTKA");
    // ID_FIRMY of the mapping row held the source company until now; from here on it holds the
    // target's.
    if (!c.exec("UPDATE JEDNOSTKA_TYM SET ID_NOWE=" + id + ", ID_FIRMY=" + company +
                " WHERE ID_STARE=" + oldId)) {
      c.updateFailure("JEDNOSTKA_TYM", "ID_STARE", oldId, id);
    }
    return;
  }
  // The match is kept even when the update below fails, so that articles
  // still find their unit.
  if (!c.exec("UPDATE JEDNOSTKA_TYM SET ID_NOWE=" + found + ", ID_FIRMY=" + company +
              " WHERE ID_STARE=" + oldId)) {
    return c.updateFailure("JEDNOSTKA_TYM", "ID_STARE", oldId, found);
  }
  // Despite its name this is the id of the logged-in company, and it limits the counts below to
  // that company's warehouses.
  const SqlId user = SqlId::ofHost(session().GLO_ID_FIRMY);
  HostRuntime& host = hostRuntime();
  // Document and order lines are matched by the unit's symbol, not by its id, so the symbol is
  // what has to be counted. The two counts are added in one SELECT: 3 document lines and 2 order
  // lines give "5".
  std::string uses = text::trim(sql::funcSql(
      "SELECT (SELECT COUNT(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO P INNER JOIN DOKUMENT_MAGAZYNOWY D ON "
      "P.ID_DOK_MAGAZYNOWEGO=D.ID_DOK_MAGAZYNOWEGO INNER JOIN MAGAZYN M ON D.ID_MAGAZYNU=M.ID_MAGAZYNU WHERE "
      "LTRIM(RTRIM(P.JEDNOSTKA))=" +
      symbol + " AND M.ID_FIRMY=" + user +
      ")+(SELECT COUNT(*) FROM POZYCJA_ZAMOWIENIA P INNER JOIN ZAMOWIENIE Z ON "
      "P.ID_ZAMOWIENIA=Z.ID_ZAMOWIENIA "
      "INNER JOIN MAGAZYN M ON Z.ID_MAGAZYNU=M.ID_MAGAZYNU WHERE LTRIM(RTRIM(P.JEDNOSTKA))=" +
      symbol + " AND M.ID_FIRMY=" + user + ")"));
  // Only a clean "0" lets the unit be changed. A failed count is treated like a unit in use, and
  // the unit stays as the target has it, with its mapping already written.
  if (host.errorCode() != 0 || uses != "0") return;
  SetList set = c.builder.setList(c.flags, "JEDNOSTKA", c.row);
  if (!c.update("JEDNOSTKA", set.items, "ID_JEDNOSTKI=" + found)) {
    return c.updateFailure("JEDNOSTKA", "ID_JEDNOSTKI", c.value("ID_JEDNOSTKI"), found);
  }
  c.updated();
}

void importPrice(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_CENY");
  if (!c.exec("INSERT INTO CENA_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA) VALUES (" + c.number("ID_CENY") + ", " +
              c.number("ID_FIRMY") + ", " + c.text("NAZWA") + ")")) {
    return c.insertFailure("CENA_TYM", "ID_STARE", c.value("ID_CENY"));
  }
  c.progress("Import ceny " + c.value("NAZWA"));
  const SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  // Names are compared within the translated company only, so equally named prices of other
  // companies do not match.
  SqlId id = c.lookupId("SELECT min(ID_CENY) FROM CENA WHERE ID_FIRMY=" + company + " AND " +
                        c.matches("NAZWA", "NAZWA"));
  if (!isPositive(id)) {
    // The id is drawn before the insert, so the mapping below can use it without reading it back,
    // on the same path as a matched price.
    id = c.nextId("CENA", "ID_CENY");
    InsertLists lists = c.builder.insertLists(c.flags, "CENA", c.row);
    if (!c.exec(RuleContext::insertStatement("CENA", "ID_CENY", id, lists))) {
      return c.insertFailure("CENA", "ID_CENY", c.value("ID_CENY"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "CENA", c.row);
    if (!c.update("CENA", set.items, "ID_CENY=" + id)) {
      // The price exists in the target although its update failed, so it is still mapped and rows
      // that refer to it can be translated.
      ignoreFailure(c.exec("UPDATE CENA_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
                           " WHERE ID_STARE=" + oldId),
                    "the price's update failure is logged");
      return c.updateFailure("CENA", "ID_CENY", c.value("ID_CENY"), id);
    }
    c.updated();
  }
  // This has to run before the base price is looked up: that query filters on ID_FIRMY_NOWE, which
  // is filled here, and a price that names itself as its base can only be found once its own row
  // is mapped.
  if (!c.exec("UPDATE CENA_TYM SET ID_NOWE=" + id + ", ID_FIRMY_NOWE=" + company +
              " WHERE ID_STARE=" + oldId)) {
    return c.updateFailure("CENA_TYM", "ID_STARE", oldId, id);
  }
  if (c.absent("ID_CENY_ZAL")) return;
  const SqlId oldBase = c.idOf("ID_CENY_ZAL");
  // This finds a base price that came earlier in the file. If price 5 is based on 3 and 3 was
  // mapped to 40, the query returns 40 and it is written at once; if 3 is still to come, nothing
  // is found and the reference is queued below.
  SqlId base =
      c.lookupId("SELECT ID_NOWE FROM CENA_TYM WHERE ID_STARE=" + oldBase + " AND ID_FIRMY_NOWE=" + company);
  if (isPositive(base)) {
    if (!c.exec("UPDATE CENA SET ID_CENY_ZAL=" + base + " WHERE ID_CENY=" + id)) {
      c.updateFailure("CENA", "ID_CENY_ZAL", oldBase, id);
    }
    return;
  }
  // A base price later in the section: translated when the section ends.
  c.pending.push_back({"CENA", "ID_CENY_ZAL", "ID_CENY", id, "CENA_TYM", oldBase});
}

void importCategory(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_KATEGORII");
  if (!c.exec("INSERT INTO KATEGORIA_ARTYKULU_TYM (ID_STARE, ID_MAGAZYNU_STARE, NAZWA) VALUES (" +
              c.number("ID_KATEGORII") + ", " + c.number("ID_MAGAZYNU") + ", " + c.text("NAZWA") + ")")) {
    return c.insertFailure("KATEGORIA_ARTYKULU_TYM", "ID_STARE", c.value("ID_KATEGORII"));
  }
  c.progress("Import kategorii artykułów " + c.value("NAZWA"));
  const SqlId warehouse = c.translate("MAGAZYN_TYM", c.value("ID_MAGAZYNU"));
  // Category names are matched within a warehouse, so without a translated one the category can be
  // neither matched nor placed.
  if (!isPositive(warehouse)) {
    return c.skipped("KATEGORIA_ARTYKULU", "ID_KATEGORII", c.value("ID_KATEGORII"),
                     "magazyn nie zostal zaimportowany");
  }
  SqlId id = c.lookupId("SELECT min(ID_KATEGORII) FROM KATEGORIA_ARTYKULU WHERE ID_MAGAZYNU=" + warehouse +
                        " AND " + c.matches("NAZWA", "NAZWA"));
  if (!isPositive(id)) {
    id = c.nextId("KATEGORIA_ARTYKULU", "ID_KATEGORII");
    InsertLists lists = c.builder.insertLists(c.flags, "KATEGORIA_ARTYKULU", c.row);
    if (!c.exec(RuleContext::insertStatement("KATEGORIA_ARTYKULU", "ID_KATEGORII", id, lists))) {
      return c.insertFailure("KATEGORIA_ARTYKULU", "ID_KATEGORII", c.value("ID_KATEGORII"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "KATEGORIA_ARTYKULU", c.row);
    if (!c.update("KATEGORIA_ARTYKULU", set.items, "ID_KATEGORII=" + id)) {
      // As with prices, the match is recorded even though the update failed, because the target
      // category exists.
      ignoreFailure(c.exec("UPDATE KATEGORIA_ARTYKULU_TYM SET ID_NOWE=" + id +
                           ", ID_MAGAZYNU_NOWE=" + warehouse + " WHERE ID_STARE=" + oldId),
                    "the category's update failure is logged");
      return c.updateFailure("KATEGORIA_ARTYKULU", "ID_KATEGORII", c.value("ID_KATEGORII"), id);
    }
    c.updated();
  }
  // The default price as the file carries it is the source's; on both paths
  // it is translated (NULL when the price did not arrive).
  if (!c.absent("id_domyslnej_ceny")) {
    // An absent column skips the whole step, so the target category keeps the default price it
    // has.
    SqlId price = c.translate("CENA_TYM", c.value("id_domyslnej_ceny"));
    if (!c.exec("UPDATE KATEGORIA_ARTYKULU SET id_domyslnej_ceny=" +
                (isPositive(price) ? Sql(price) : Sql::null()) + " WHERE ID_KATEGORII=" + id)) {
      c.updateFailure("KATEGORIA_ARTYKULU", "id_domyslnej_ceny", c.value("id_domyslnej_ceny"), id);
    }
  }
  // This comes after the default price is settled, so the procedure works on the finished row. Its
  // failure is logged but does not hold back the mapping below.
  if (!c.exec("call RM_SynchroKategorie(" + id + ",2)")) {
    c.updateFailure("KATEGORIA_ARTYKULU", "ID_KATEGORII", c.value("ID_KATEGORII"), id);
  }
  if (!c.exec("UPDATE KATEGORIA_ARTYKULU_TYM SET ID_NOWE=" + id + ", ID_MAGAZYNU_NOWE=" + warehouse +
              " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("KATEGORIA_ARTYKULU_TYM", "ID_STARE", oldId, id);
  }
  // The flag is cleared only for a category that was inserted or updated; the early returns above
  // leave it as it was.
  session().ART_DRZEWKO_LOADED = false;
}

}  // namespace travex::import
