// Warehouses (MAGAZYN). A single-warehouse file always lands in the
// warehouse the user is logged into; only a file with several warehouses
// creates warehouses.
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/import/sql_literals.hpp"

namespace travex::import {
namespace {

// For every warehouse row of the file the code decides which target warehouse stands for it and
// stores that choice in MAGAZYN_TYM, from which articles, categories and bar codes translate their
// warehouse. The number of rows in the section picks the branch: one row is mapped to the
// session's warehouse, several are each matched by symbol within the company or inserted. The user
// may be asked first, and a refusal sets the shared stop code and leaves the row unmapped. Mapping
// comes before updating, since the update's follow-up reads the mapping row.
bool mapWarehouse(RuleContext& c, const SqlId& oldId, const SqlId& target, const SqlId& company) {
  if (!c.exec("UPDATE MAGAZYN_TYM SET ID_NOWE=" + target + ", ID_FIRMY_NOWE=" + textLiteral(company) +
              " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("MAGAZYN", "ID_MAGAZYNU", oldId, target);
    return false;
  }
  return true;
}

// The result tells the caller whether a further correction of the same row makes sense; the
// failure itself is already logged here.
bool updateWarehouse(RuleContext& c, const SqlId& target) {
  SetList set = c.builder.setList(c.flags, "MAGAZYN", c.row);
  if (!c.update("MAGAZYN", set.items, "ID_MAGAZYNU=" + target)) {
    c.updateFailure("MAGAZYN", "ID_MAGAZYNU", c.value("ID_MAGAZYNU"), target);
    return false;
  }
  c.updated();
  return true;
}

}  // namespace

void importWarehouse(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_MAGAZYNU");
  if (!c.exec("INSERT INTO MAGAZYN_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA, SYMBOL) VALUES (" +
              c.number("ID_MAGAZYNU") + ", " + literalOrNull(c.value("ID_FIRMY"), kTextFlag) + ", " +
              c.text("NAZWA") + ", " + c.text("SYMBOL") + ")")) {
    return c.insertFailure("MAGAZYN_TYM", "ID_STARE", c.value("ID_MAGAZYNU"));
  }
  c.progress("Import danych magazynu " + c.value("NAZWA"));

  const SqlId current = SqlId::ofHost(session().GLO_ID_MAGAZYNU);
  // The file's company counts only when companies are being updated; otherwise the session's
  // company is used, whatever the row says.
  const SqlId company = c.options.updateCompany ? c.translate("FIRMA_TYM", c.value("ID_FIRMY"))
                                                : SqlId::ofHost(session().GLO_ID_FIRMY);
  const Sql symbol = c.text("SYMBOL");
  // The shared tail makes the count and the min query look at exactly the same rows.
  const Sql bySymbol = " FROM MAGAZYN WHERE ID_FIRMY=" + company + " AND SYMBOL=" + symbol;

  if (c.sectionRows == 1) {
    long count = std::stol(c.lookupId("SELECT COUNT(*)" + bySymbol).str());
    SqlId found = c.lookupId("SELECT min(ID_MAGAZYNU)" + bySymbol);
    // No question is needed when the symbol is new to the company or already belongs to the
    // current warehouse. Logged into 4, a match on 4 goes straight on, while a match on 9 leads to
    // the question below.
    if (count == 0 || found == current) {
      if (!mapWarehouse(c, oldId, current, company)) return;
      if (c.options.updateWarehouse && updateWarehouse(c, current)) {
        // The company is taken from the mapping row that mapWarehouse has just written, so the
        // warehouse ends up with the target's company id whatever the update put there.
        if (!c.exec("UPDATE m SET m.ID_FIRMY=t.id_firmy_nowe from MAGAZYN m inner join magazyn_tym t on "
                    "(m.id_magazynu=t.id_nowe) WHERE m.ID_MAGAZYNU=" +
                    current)) {
          c.updateFailure("MAGAZYN", "ID_MAGAZYNU", c.value("ID_MAGAZYNU"), current);
        }
      }
      return;
    }
    std::string currentSymbol =
        text::trim(c.lookupText("SELECT SYMBOL FROM MAGAZYN WHERE ID_MAGAZYNU=" + current +
                                " AND ID_FIRMY=" + SqlId::ofHost(session().GLO_ID_FIRMY)));
    const bool goOn = c.ask(c.options.warehouseAnswer,
                            "Jestes zalogowany do magazynu " + currentSymbol + ", a importujesz magazyn " +
                                c.value("SYMBOL") + ". W firmie istnieje magazyn " + c.value("SYMBOL") +
                                ". Czy kontynuować import do bieżącego magazynu?");
    if (!goOn) {
      // Leaving before mapWarehouse keeps ID_NOWE unset for this warehouse.
      exchange::stopCode() = exchange::kStoppedByUser;
      return;
    }
    // The update option is not followed in this case: the imported symbol belongs to another
    // warehouse of the company, so the current one is mapped but keeps its data, and the log says
    // so.
    if (c.options.updateWarehouse) {
      c.log.line(
          " Zaznaczono opcje opcje uaktualniania danych magazynu biezacego, ale istnieje w firmie biezacej "
          "magazyn o nazwie magazynu importowanego. Dane magazynu biezacego pozostaja niezmienione.");
    }
    mapWarehouse(c, oldId, current, company);
    return;
  }

  // The current row was recorded above, so the count is 1 only at the first warehouse. With three
  // in the file it runs 1, 2, 3 and the question comes once.
  if (c.lookupId("SELECT COUNT(*) FROM MAGAZYN_TYM") == "1") {
    const bool goOn = c.ask(c.options.warehouseAnswer,
                            "W pliku znajduje się więcej niż jeden magazyn. Magazyny, których nie ma w "
                            "bazie zostaną dodane. Czy kontynuować import?");
    if (!goOn) {
      exchange::stopCode() = exchange::kStoppedByUser;
      return;
    }
  }
  SqlId found = c.lookupId("SELECT min(ID_MAGAZYNU)" + bySymbol);
  if (!isPositive(found)) {
    InsertLists lists = c.builder.insertLists(c.flags, "MAGAZYN", c.row);
    if (!c.exec(RuleContext::insertStatement("MAGAZYN", {}, {}, lists))) {
      return c.insertFailure("MAGAZYN", "ID_MAGAZYNU", c.value("ID_MAGAZYNU"));
    }
    c.inserted();
    // The insert names no id, so the new one is read back as the highest; nothing else may insert
    // into MAGAZYN in between.
    mapWarehouse(c, oldId, c.lookupId("SELECT max(ID_MAGAZYNU) FROM MAGAZYN"), company);
    return;
  }
  // A warehouse that could not be mapped is not updated either.
  if (!mapWarehouse(c, oldId, found, company)) return;
  if (c.options.updateWarehouse) updateWarehouse(c, found);
}

}  // namespace travex::import
