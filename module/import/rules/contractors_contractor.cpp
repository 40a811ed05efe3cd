// Contractors (KONTRAHENT): matched within the target company by name and
// tax number; a name held there under another tax number makes the
// imported contractor take a new name. The contractor code is kept from the
// file unless another contractor of the company holds it. The payers are
// translated once the whole section is in.
#include <string>
#include <utility>
#include <vector>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/rules/contractors_rules.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

void setRowValue(RowStore& row, std::string_view column, const std::string& value) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row.entry(i).name == column) return row.setValue(i, value);
  }
}

// The new name of a contractor whose name the company holds under another
// tax number: the name, the file's identifier and 0, then 1, 2, ... appended
// while the candidate is taken. A candidate held by a contractor with the
// row's tax number is the one an earlier import of this file renamed: its
// identifier is returned in `earlier` and the walk ends.
std::string freeName(RuleContext& c, const SqlId& company, SqlId& earlier) {
  std::string candidate = text::trim(c.value("NAZWA")) + c.idOf("ID_KONTRAHENTA").str() + "0";
  const Sql where = "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY=" + company + " AND NAZWA=";
  for (int counter = 1;; ++counter) {
    const Sql name = textLiteral(candidate);
    if (!isPositive(c.lookupId(where + name))) return candidate;
    SqlId same = c.lookupId(where + name + " AND " + c.matches("NIP", "NIP"));
    if (isPositive(same)) {
      earlier = same;
      return candidate;
    }
    candidate += std::to_string(counter);
  }
}

// The contractor code from the file, unless another contractor of the
// company holds it; the log names that contractor.
void keepCode(RuleContext& c, const SqlId& company, const SqlId& id, bool inserted) {
  if (c.absent("KOD_KONTRAHENTA")) return;
  HostRuntime& host = hostRuntime();
  const Sql code = c.number("KOD_KONTRAHENTA");
  const std::string other =
      text::trim(sql::funcSql("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY=" + company +
                              " AND ID_KONTRAHENTA<>" + id + " AND KOD_KONTRAHENTA=" + code));
  if (host.errorCode() != 0) {
    host.fatalError(host.errorText());
    return;
  }
  const std::string name = text::trim(c.value("NAZWA"));
  if (!isPositive(other)) {
    if (!c.exec("UPDATE KONTRAHENT SET KOD_KONTRAHENTA=" + code + " WHERE ID_KONTRAHENTA=" + id)) {
      c.log.line("  PRZY MODYFIKOWANIU KODU KONTRAHENTA (NUMERU FK) O NAZWIE " + name +
                 " POJAWIŁ SIĘ PROBLEM: " + c.errorText());
    }
    return;
  }
  const std::string holder =
      text::trim(c.lookupText("SELECT NAZWA FROM KONTRAHENT WHERE ID_KONTRAHENTA=" + plainId(other)));
  if (inserted) {
    c.log.line(
        "  KONTRAHENTOWI O NAZWIE " + name +
        " ZOSTAL NADANY AUTOMATYCZNIE NUMER FK, PONIEWAZ W FIRMIE JEST KONTRAHENT O IMPORTOWANYM KODZIE (" +
        holder + ")");
  } else {
    c.log.line("  KONTRAHENTOWI O NAZWIE " + name +
               " ZOSTAL POZOSTAWIONY NUMER FK, PONIEWAZ W FIRMIE JEST KONTRAHENT O IMORTOWANYM KODZIE (" +
               holder + ")");
  }
}

}  // namespace

void importContractor(RuleContext& c) {
  const SqlId oldId = c.idOf("ID_KONTRAHENTA");
  // A contractor without a payer is its own payer.
  const Sql payer = c.absent("ID_PLATNIKA") ? c.number("ID_KONTRAHENTA") : c.number("ID_PLATNIKA");
  if (!c.exec("INSERT INTO KONTRAHENT_TYM (ID_STARE, NAZWA, NIP, ID_PLATNIKA_STARE) VALUES (" +
              c.number("ID_KONTRAHENTA") + ", " + c.text("NAZWA") + ", " + c.text("NIP") + ", " + payer +
              ")")) {
    return c.insertFailure("KONTRAHENT_TYM", "ID_STARE", c.value("ID_KONTRAHENTA"));
  }
  c.progress("Import kontrahenta " + c.value("NAZWA"));
  const SqlId company = plainId(c.builder.company().newId);
  if (!isPositive(company)) {
    return c.skipped("KONTRAHENT", "ID_KONTRAHENTA", c.value("ID_KONTRAHENTA"),
                     "firma nie zostala zaimportowana");
  }

  const Sql inCompany = "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY=" + company + " AND ";
  const SqlId sameName = c.lookupId(inCompany + c.matches("NAZWA", "NAZWA"));
  SqlId found = c.lookupId(inCompany + c.matches("NAZWA", "NAZWA") + " AND " + c.matches("NIP", "NIP"));
  if (isPositive(sameName) && !isPositive(found)) {
    const std::string original = text::trim(c.value("NAZWA"));
    SqlId earlier;
    const std::string renamed = freeName(c, company, earlier);
    setRowValue(c.row, "NAZWA", renamed);
    if (isPositive(earlier)) {
      found = earlier;
    } else {
      hostRuntime().messageBox(
          "IMPORTER:UWAGA",
          "Wykryto w bazie kontrahenta o takiej samej nazwie jak importowany, ale o innym "
          "NIPie (" +
              original + "). Nazwę importowanego zmieniono na '" + renamed + "'",
          "&OK", 1);
    }
  }

  SqlId id = found;
  const bool inserted = !isPositive(found);
  if (inserted) {
    id = c.nextId("KONTRAHENT", "ID_KONTRAHENTA");
    InsertLists lists = c.builder.insertLists(c.flags, "KONTRAHENT", c.row);
    if (!c.exec(RuleContext::insertStatement("KONTRAHENT", "ID_KONTRAHENTA", id, lists))) {
      return c.insertFailure("KONTRAHENT", "ID_KONTRAHENTA", c.value("ID_KONTRAHENTA"));
    }
    c.inserted();
  } else {
    SetList set = c.builder.setList(c.flags, "KONTRAHENT", c.row);
    if (!c.update("KONTRAHENT", set.items, "ID_KONTRAHENTA=" + id)) {
      return c.updateFailure("KONTRAHENT", "ID_KONTRAHENTA", c.value("ID_KONTRAHENTA"), id);
    }
    c.updated();
  }

  if (!c.exec("UPDATE KONTRAHENT_TYM SET ID_NOWE=" + id + ", ID_FIRMY_STARE=" + c.number("ID_FIRMY") +
              ", ID_FIRMY_NOWE=" + company + ", ID_TABELI_ODSETEK_STARE=" + c.number("ID_TABELI_ODSETEK") +
              ", ID_GRUPY_STARE=" + c.number("ID_GRUPY") +
              ", ID_KLASYFIKACJI_STARE=" + c.number("ID_KLASYFIKACJI") +
              ", ID_RACHUNKU_STARE=" + c.number("ID_RACHUNKU") + " WHERE ID_STARE=" + oldId)) {
    c.updateFailure("KONTRAHENT_TYM", "ID_STARE", oldId, id);
  }
  keepCode(c, company, id, inserted);
}

void translateContractorPayers(ImportLog& log, std::string_view company) {
  HostRuntime& host = hostRuntime();
  const SqlId firm = SqlId::parse(std::string(company)).value_or(SqlId());
  // Target contractors that several contractors of the file landed on, with
  // payers that translate differently: only one payer can win.
  {
    const Sql conflicts =
        "SELECT tym2.ID_NOWE, min(tym1.ID_NOWE) FROM KONTRAHENT_TYM tym1, KONTRAHENT_TYM tym2 WHERE "
        "tym1.ID_STARE=tym2.ID_PLATNIKA_STARE AND tym2.ID_NOWE IS NOT NULL GROUP BY tym2.ID_NOWE HAVING "
        "count(DISTINCT tym1.ID_NOWE)>1";
    if (sql::execSql(conflicts) == 0) {
      std::vector<std::pair<std::string, std::string>> found;
      while (host.vax().next() == 0) {
        found.emplace_back(text::trim(host.vax().field(0)), text::trim(host.vax().field(1)));
      }
      host.closeSql();
      for (const auto& [contractor, payer] : found) {
        log.updateFailure("KONTRAHENT", "ID_PLATNIKA", payer, contractor,
                          "kilku importowanych kontrahentow odpowiada temu kontrahentowi, a ich platnicy sa "
                          "rozni; przyjeto platnika o ID_KONTRAHENTA=" +
                              payer);
      }
    } else {
      host.closeSql();
    }
  }
  if (sql::execSql(
          "update kontrahent set id_platnika=  isnull((select min(tym1.id_nowe) from kontrahent_tym tym1, "
          "kontrahent_tym tym2  where tym1.id_stare=tym2.id_platnika_stare  and "
          "tym2.id_nowe=kon.id_kontrahenta),kon.id_platnika)  from kontrahent kon where kon.id_firmy=" +
          firm) != 0) {
    log.updateFailure("KONTRAHENT", "ID_PLATNIKA", "", firm, host.errorText());
  }
  host.closeSql();
}

}  // namespace travex::import
