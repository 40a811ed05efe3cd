// Articles (ARTYKUL) with their own units. The catalogue index within the
// target warehouse is the article's natural key. The article's category,
// units and default price arrive as the source's identifiers; they are
// translated here through the mapping tables (NULL with a log line when the
// referenced row did not arrive), and only where the file carried a value
// that this import actually wrote.
#include <vector>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

// One unit from the mapping table, copied out of the query's current row. The factor is already
// SQL text, while name and symbol are raw text that must pass through textLiteral() before they
// enter a statement.
struct OwnUnit {
  SqlId oldId;
  std::string name;
  std::string symbol;
  Sql factor;
  bool divisible = false;
};

// Collects the units recorded under the article's source identifier. The whole result is read and
// the query closed before returning, so importOwnUnits() can run its own statements while looping.
// A failed query gives an empty list, which the caller treats as an article without units.
std::vector<OwnUnit> ownUnits(const SqlId& oldArticle) {
  HostRuntime& host = hostRuntime();
  std::vector<OwnUnit> units;
  if (sql::execSql("SELECT ID_STARE, NAZWA, SKROT, PRZELICZNIK, PODZIELNA FROM JEDNOSTKA_TYM WHERE "
                   "ID_ARTYKULU_STARE=" +
                   textLiteral(oldArticle)) != 0) {
    host.closeSql();
    return units;
  }
  while (host.nextRow() == 0) {
    const PassthroughRecord& v = host.vax();
    OwnUnit u;
    u.oldId = plainId(text::trim(v.field(0)));
    u.name = text::trim(text::left(v.field(1), 32));
    u.symbol = text::trim(text::left(v.field(2), 32));
    // A factor that does not read as a number becomes 1, so the statements built from it always
    // have a value for PRZELICZNIK.
    u.factor = numberLiteral(text::trim(v.field(3))).value_or(Sql("1"));
    u.divisible = text::trim(v.field(4)) == "1";
    units.push_back(std::move(u));
  }
  host.closeSql();
  return units;
}

// Matches each unit by company, article and symbol, then updates the row found or inserts a new
// one. The identifier is written back to JEDNOSTKA_TYM, where importArticle() looks it up for the
// article's unit columns. A failed insert or update of one unit ends the loop, so the units after
// it get no new identifier here.
void importOwnUnits(RuleContext& c, const SqlId& article, const std::string& oldCompany) {
  std::vector<OwnUnit> units = ownUnits(c.idOf("ID_ARTYKULU"));
  if (units.empty()) return;
  const SqlId company = c.translate("FIRMA_TYM", oldCompany);
  for (const OwnUnit& u : units) {
    SqlId found = c.lookupId("SELECT min(ID_JEDNOSTKI) FROM JEDNOSTKA WHERE ID_FIRMY=" + company +
                             " AND ID_ARTYKULU=" + article + " AND SKROT=" + textLiteral(u.symbol));
    SqlId unit;
    const Sql divisible = u.divisible ? Sql("1") : Sql("0");
    if (!isPositive(found)) {
      if (!c.exec(
              "INSERT INTO JEDNOSTKA (ID_ARTYKULU, ID_FIRMY, NAZWA, SKROT, PRZELICZNIK, PODZIELNA) VALUES (" +
              article + ", " + company + ", " + textLiteral(u.name) + ", " + textLiteral(u.symbol) + ", " +
              u.factor + ", " + divisible + ")")) {
        c.insertFailure("JEDNOSTKA", "ID_JEDNOSTKI", u.oldId);
        return;
      }
      unit = c.lookupId("SELECT MAX(ID_JEDNOSTKI) FROM  JEDNOSTKA");
    } else {
      if (!c.exec("UPDATE JEDNOSTKA SET NAZWA=" + textLiteral(u.name) + ", PRZELICZNIK=" + u.factor +
                  ", PODZIELNA=" + divisible + " WHERE ID_JEDNOSTKI=" + found)) {
        c.updateFailure("JEDNOSTKA", "ID_JEDNOSTKI", u.oldId, found);
        return;
      }
      unit = found;
    }
    // The article's new identifier is stored beside the unit's, so the mapping row is complete on
    // both sides. A failure here is logged and the loop goes on with the next unit.
    if (Status s = c.exec("UPDATE JEDNOSTKA_TYM SET ID_NOWE=" + unit +
                          ", ID_ARTYKULU_NOWE=" + textLiteral(article) + " WHERE ID_STARE=" + u.oldId);
        !s) {
      c.updateFailure("JEDNOSTKA_TYM", "ID_STARE", u.oldId, unit);
    }
  }
}

}  // namespace

void importArticle(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_ARTYKULU");
  const Sql prodOld = c.absent("ID_ARTYKULU_PROD") ? c.number("ID_ARTYKULU") : c.number("ID_ARTYKULU_PROD");
  if (!c.exec("INSERT INTO ARTYKUL_TYM (ID_STARE, ID_MAGAZYNU_STARE, ID_KATEGORII_STARE, NAZWA, "
              "INDEKS_KATALOGOWY, "
              "ID_ARTYKULU_PROD_STARE, ID_JEDNOSTKI_STARE, ID_JEDNOSTKI_ZAK_STARE, ID_JEDNOSTKI_SPRZ_STARE, "
              "ID_CENY_DOM) VALUES (" +
              c.number("ID_ARTYKULU") + ", " + c.number("ID_MAGAZYNU") + ", " + c.number("ID_KATEGORII") +
              ", " + c.text("NAZWA") + ", " + c.text("INDEKS_KATALOGOWY") + ", " + prodOld + ", " +
              c.number("ID_JEDNOSTKI") + ", " + c.number("ID_JEDNOSTKI_ZAK") + ", " +
              c.number("ID_JEDNOSTKI_SPRZ") + ", " + c.number("ID_CENY_DOM") + ")")) {
    return c.insertFailure("ARTYKUL_TYM", "ID_STARE", c.value("ID_ARTYKULU"));
  }
  c.progress("Import artykulu " + c.value("NAZWA"));

  const SqlId oldWarehouse = c.idOf("ID_MAGAZYNU");
  const SqlId warehouse = c.translate("MAGAZYN_TYM", oldWarehouse);
  const std::string oldCompany =
      text::trim(c.rememberedText("MAGAZYN_TYM", "ID_FIRMY_STARE " + oldWarehouse.str(),
                                  "SELECT ID_FIRMY_STARE FROM MAGAZYN_TYM WHERE ID_STARE=" + oldWarehouse));
  if (!isPositive(warehouse)) {
    return c.skipped("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "magazyn nie zostal zaimportowany");
  }
  SqlId id = c.lookupId("SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU=" + warehouse + " AND " +
                        c.matches("INDEKS_KATALOGOWY", "INDEKS_KATALOGOWY"));
  bool inserted = !isPositive(id);
  SetList set;
  if (inserted) {
    id = c.nextId("ARTYKUL", "ID_ARTYKULU");
    InsertLists lists = c.builder.insertLists(c.flags, "ARTYKUL", c.row);
    if (!c.exec(RuleContext::insertStatement("ARTYKUL", "ID_ARTYKULU", id, lists, "SEMAFOR", "NULL"))) {
      return c.insertFailure("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"));
    }
    if (Status s = c.exec(
            "UPDATE ARTYKUL SET STAN=0, ILOSC_EDYTOWANA=0, ZAMOWIONO=0, DO_REZERWACJI=0, ZAREZERWOWANO=0, "
            "OD_DOSTAWCOW=0, DO_ODBIORCOW=0, DATA_ZM_CZ=0  WHERE ID_ARTYKULU=" +
            id);
        !s) {
      c.updateFailure("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"), id);
    }
    c.inserted();
  } else {
    set = c.builder.setList(c.flags, "ARTYKUL", c.row);
    SqlList items = set.items;
    items.add("SEMAFOR=NULL");
    if (!c.update("ARTYKUL", items, "ID_ARTYKULU=" + id)) {
      // The match still stands for the article's dependants.
      ignoreFailure(c.exec("UPDATE ARTYKUL_TYM SET ID_NOWE=" + id + ", ID_ARTYKULU_PROD_NOWE=" + id +
                           " WHERE ID_STARE=" + oldId),
                    "the article's update failure is logged");
      return c.updateFailure("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"), id);
    }
    c.updated();
  }
  if (Status s = c.exec("call RM_SynchroArtykuly(" + id + ",2)"); !s) {
    c.updateFailure("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"), id);
  }

  const SqlId category = c.translate("KATEGORIA_ARTYKULU_TYM", c.value("ID_KATEGORII"));
  if (!c.exec("UPDATE ARTYKUL_TYM SET ID_NOWE=" + id + ", ID_KATEGORII_NOWE=" + category +
              ", ID_ARTYKULU_PROD_NOWE=" + id + " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("ARTYKUL_TYM", "ID_STARE", oldId, id);
  }
  importOwnUnits(c, id, oldCompany);

  // References the statement above wrote with the source's identifiers.
  auto written = [&](std::string_view column) {
    return !c.absent(column) && (inserted || RuleContext::sets(set.items, column));
  };
  SqlList fixes;
  auto fix = [&](const SqlName& column, const SqlId& target) {
    if (!written(column.text())) return;
    if (isPositive(target)) {
      fixes.add(column + "=" + target);
    } else {
      fixes.add(column + "=NULL");
      c.log.line("  Brak odpowiednika " + std::string(column.text()) + "=" + c.value(column.text()) +
                 " dla ARTYKUL, ID_ARTYKULU=" + c.value("ID_ARTYKULU"));
    }
  };
  fix("ID_KATEGORII", category);
  for (const SqlName& unit :
       {SqlName("ID_JEDNOSTKI"), SqlName("ID_JEDNOSTKI_ZAK"), SqlName("ID_JEDNOSTKI_SPRZ")}) {
    if (written(unit.text())) fix(unit, c.translate("JEDNOSTKA_TYM", c.value(unit.text())));
  }
  if (written("ID_CENY_DOM")) fix("ID_CENY_DOM", c.translate("CENA_TYM", c.value("ID_CENY_DOM")));
  if (written("ID_ARTYKULU_PROD")) {
    SqlId product = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU_PROD"));
    if (isPositive(product)) {
      fixes.add("ID_ARTYKULU_PROD=" + product);
    } else {
      // A product later in the section.
      c.pending.push_back(
          {"ARTYKUL", "ID_ARTYKULU_PROD", "ID_ARTYKULU", id, "ARTYKUL_TYM", c.idOf("ID_ARTYKULU_PROD")});
    }
  }
  if (!c.update("ARTYKUL", fixes, "ID_ARTYKULU=" + id)) c.updateFailure("ARTYKUL", "ID_ARTYKULU", oldId, id);
}

}  // namespace travex::import
