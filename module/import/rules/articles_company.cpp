// Company (FIRMA), countries (KRAJE) and company addresses (ADRESY_FIRMY).
// A company is never created: the file's company is mapped onto the one
// the user is logged into, after a question when the target holds another
// company of that name.
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/import/sql_literals.hpp"

namespace travex::import {

// Registers the file's company in FIRMA_TYM and then either maps it onto the logged-in company or
// sets a stop code. The choice rests on how many companies the target has and whether one of them
// bears the file's name.
void importCompany(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_FIRMY");
  if (!c.exec("INSERT INTO FIRMA_TYM (ID_STARE, NAZWA, NIP) VALUES (" + c.number("ID_FIRMY") + ", " +
              c.text("NAZWA") + ", " + c.text("NIP") + ")")) {
    return c.insertFailure("FIRMA_TYM", "ID_STARE", c.value("ID_FIRMY"));
  }
  c.progress("Import danych firmy " + c.value("NAZWA"));

  HostRuntime& host = hostRuntime();
  const SqlId current = SqlId::ofHost(session().GLO_ID_FIRMY);
  const Sql name = c.text("NAZWA");
  long companies = std::stol(c.lookupId("SELECT COUNT(*) FROM FIRMA").str());
  long named = std::stol(c.lookupId("SELECT COUNT(*) FROM FIRMA WHERE NAZWA=" + name).str());
  SqlId found = c.lookupId("SELECT min(ID_FIRMY) FROM FIRMA WHERE NAZWA=" + name);

  SqlId newId;
  // Points the mapping row at the logged-in company. The company's own data is overwritten only
  // when both the caller and the updateCompany option allow it.
  auto mapOnto = [&](bool mayUpdate) {
    newId = current;
    if (!c.exec("UPDATE FIRMA_TYM SET ID_NOWE=" + current + " WHERE ID_STARE=" + oldId)) {
      c.updateFailure("FIRMA_TYM", "ID_STARE", oldId, current);
    }
    if (mayUpdate && c.options.updateCompany) {
      SetList set = c.builder.setList(c.flags, "FIRMA", c.row);
      if (!c.update("FIRMA", set.items, "ID_FIRMY=" + current)) {
        c.updateFailure("FIRMA", "ID_FIRMY", c.value("ID_FIRMY"), current);
      } else {
        c.updated();
      }
    }
  };

  if (companies <= 0) {
    host.warning("W bazie nie ma żadnej założonej firmy!|Aby wykonać import załóż firmę.");
    exchange::stopCode() = exchange::kNoTargetCompany;
  } else if ((named > 0 && found == current) || companies == 1 || named == 0) {
    // With a single company A in the target and a file from B, B is mapped onto A without a
    // question, and with updateCompany set the file's data is written into A. The same happens
    // when several companies exist but none is called B.
    mapOnto(true);
  } else {
    // Reached when the target has several companies and the name belongs to another one. With
    // companies 1 (A) and 2 (B), a user logged into 1 and a file from B, named is 1 and found is
    // 2, so the user decides.
    const bool goOn = c.ask(c.options.companyAnswer,
                            "Jesteś zalogowany do innej firmy niż firma importowana (firma o tej nazwie "
                            "jest w bazie). Czy kontynuować import do bieżącej firmy?");
    if (goOn) {
      mapOnto(false);
      if (c.options.updateCompany) {
        c.log.line(
            " Zaznaczono opcje opcje uaktualniania danych firmy biezacej, ale istnieje w bazie firma o "
            "nazwie "
            "firmy importowanej. Dane firmy biezacej pozostaja niezmienione.");
      }
    } else {
      exchange::stopCode() = exchange::kCompanyDeclined;
    }
  }
  // The builder receives the pair even when the import is being stopped; a new identifier of 0 is
  // handed over as empty text.
  c.builder.company().oldId = oldId.str();
  c.builder.company().newId = newId == "0" ? std::string() : newId.str();
}

// A country counts as present when either its symbol or its name matches, and it is then left
// unchanged. A file row D/Niemcy adds nothing if the target has DE/Niemcy. Here found is a count,
// not an identifier.
void importCountry(RuleContext& c) {
  c.progress("Import kraju " + c.value("SYM_KRAJU"));
  SqlId found = c.lookupId("SELECT COUNT(*) FROM KRAJE WHERE SYM_KRAJU=" + c.text("SYM_KRAJU") +
                           " OR NAZWA=" + c.text("NAZWA"));
  if (isPositive(found)) return;
  if (!c.exec("INSERT INTO KRAJE (SYM_KRAJU, NAZWA) VALUES (" + c.text("SYM_KRAJU") + ", " + c.text("NAZWA") +
              ")")) {
    return c.insertFailure("KRAJE", "SYM_KRAJU", c.value("SYM_KRAJU"));
  }
  c.inserted();
}

// An address is recognised by its company and start date, not by its source identifier. Without
// the updateCompany option nothing is written, neither a new address nor a change to an old one.
void importCompanyAddress(RuleContext& c) {
  c.progress("Import adresów firm");
  SqlId company = c.translate("FIRMA_TYM", c.value("ID_FIRMY"));
  // In SQL a comparison with NULL is never true, so an address without a start date can only be
  // found with IS NULL.
  Sql date = c.absent("DATA_OD") ? Sql("DATA_OD IS NULL") : "DATA_OD=" + c.text("DATA_OD");
  SqlId found =
      c.lookupId("SELECT min(ID_ADRESY_FIRMY) FROM ADRESY_FIRMY WHERE ID_FIRMY=" + company + " AND " + date);
  if (!c.options.updateCompany) return;
  if (!isPositive(found)) {
    InsertLists lists = c.builder.insertLists(c.flags, "ADRESY_FIRMY", c.row);
    // No key column or identifier is passed, unlike the article and variant rules, which draw
    // theirs from nextId().
    if (!c.exec(RuleContext::insertStatement("ADRESY_FIRMY", {}, {}, lists))) {
      return c.insertFailure("ADRESY_FIRMY", "ID_ADRESY_FIRMY", c.value("ID_ADRESY_FIRMY"));
    }
    c.inserted();
    return;
  }
  SetList set = c.builder.setList(c.flags, "ADRESY_FIRMY", c.row);
  if (!c.update("ADRESY_FIRMY", set.items, "ID_ADRESY_FIRMY=" + found)) {
    return c.updateFailure("ADRESY_FIRMY", "ID_ADRESY_FIRMY", c.value("ID_ADRESY_FIRMY"), found);
  }
  c.updated();
}

}  // namespace travex::import
