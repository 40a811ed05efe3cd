// The host database's procedures of the XML document import:
//
//   AL_XMLGenerujStrukturyFaktury(), AL_XMLGenerujStrukturyZamowienia()
//       (re)create this connection's staging tables XML_FAKTURA,
//       XML_POZYCJA_FAKTURY, XML_ZAMOWIENIE, XML_POZYCJA_ZAMOWIENIA and the
//       log XML_LOG_IMPORTU, empty. They are temporary tables of the
//       connection: two users' imports never see each other's rows, and the
//       rows of an import stay until the next call, to be inspected.
//   AL_XMLKontrahentObsluga(iln, company, kind, iln2, iln3, profile)
//       one row (ID_KONTRAHENTA): the company's first contractor (lowest
//       id) whose ILN is the given one, blanks around either ignored; no
//       row when there is none or the ILN is empty. kind: 1 an order (the
//       buyer's ILN), 2 an invoice (the seller's ILN); iln2 and iln3 (the
//       order's delivery point and ultimate customer) and the profile do
//       not change the choice. It never creates a contractor.
//
// Staged values reach SQL only as bound values.
#include <sqlite3.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/schema.hpp"
#include "host/db/xml_rows.hpp"

namespace travex::host::db {
namespace {

using xmldata::Rows;

constexpr std::array<const char*, 5> kStagingTables = {"XML_FAKTURA", "XML_POZYCJA_FAKTURY", "XML_ZAMOWIENIE",
                                                       "XML_POZYCJA_ZAMOWIENIA", "XML_LOG_IMPORTU"};

constexpr std::array<Param, 6> kContractorParams = {{
    {"@iln", ParamKind::Text},
    {"@id_firmy", ParamKind::Id},
    {"@rodzaj", ParamKind::Whole},
    {"@iln2", ParamKind::Text},
    {"@iln3", ParamKind::Text},
    {"@profil", ParamKind::Text},
}};

std::string trimmedText(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

struct ImportStatements {
  KeptStatement stagingCount{
      "SELECT count(*) FROM sqlite_temp_schema WHERE type = 'table' AND name IN ('XML_FAKTURA', "
      "'XML_POZYCJA_FAKTURY', 'XML_ZAMOWIENIE', 'XML_POZYCJA_ZAMOWIENIA', 'XML_LOG_IMPORTU')"};
  KeptStatement contractorByIln{
      "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND trim(ILN) = ?2 ORDER BY ID_KONTRAHENTA "
      "LIMIT 1"};
};

using Kept = std::shared_ptr<ImportStatements>;

// The DDL of the staging tables as temporary tables, with the triggers
// that tie each line to the header staged last.
std::string stagingDdl() {
  std::string ddl;
  for (const TableDef& table : xmlStagingTables()) {
    std::string create = createTableStatement(table, {});
    create.replace(0, std::string_view("CREATE TABLE").size(), "CREATE TEMP TABLE IF NOT EXISTS");
    ddl += create + ";\n";
  }
  for (const auto& [lines, header] : {std::pair{"XML_POZYCJA_FAKTURY", "XML_FAKTURA"},
                                      std::pair{"XML_POZYCJA_ZAMOWIENIA", "XML_ZAMOWIENIE"}}) {
    const std::string l = lines;
    ddl += "CREATE TEMP TRIGGER IF NOT EXISTS " + l + "_NAGLOWEK AFTER INSERT ON " + l +
           " WHEN NEW.NR_NAGLOWKA IS NULL BEGIN UPDATE " + l + " SET NR_NAGLOWKA = (SELECT max(rowid) FROM " +
           header + ") WHERE rowid = NEW.rowid; END;\n";
  }
  return ddl;
}

Result<ProcedureResult> generateStaging(ImportStatements& kept, ProcedureCall& call, const char* name) {
  auto checked = Arguments::check(name, call, std::span<const Param>{});
  if (!checked) return checked.status();
  SqliteGateway& gateway = *call.gateway;
  sqlite3* db = gateway.handle();
  auto present = Statement(db, kept.stagingCount).run(name);
  if (!present) return present.status();
  if (!*present || **present != std::to_string(kStagingTables.size())) {
    // Through the gateway, so that its statements learn the new tables.
    if (Status s = gateway.executeNative(stagingDdl()); !s) {
      return Status::error(std::string(name) + ": " + s.message(), s.code());
    }
  }
  Status emptied = atomically(db, name, [&]() -> Status {
    for (const char* table : kStagingTables) {
      const std::string sql = std::string("DELETE FROM temp.") + table;
      char* message = nullptr;
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        Status s = Status::error(std::string(name) + ": " + (message ? message : sqlite3_errmsg(db)));
        sqlite3_free(message);
        return s;
      }
    }
    return Status::ok();
  });
  if (!emptied) return emptied;
  return ProcedureResult{};
}

Result<ProcedureResult> contractor(ImportStatements& kept, ProcedureCall& call) {
  const char* name = "AL_XMLKontrahentObsluga";
  auto checked = Arguments::check(name, call, kContractorParams, 3);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  if (a.whole(2) <= 0) {
    return refusal(std::string(name) + ": nieprawidłowy identyfikator firmy " + a.value(2).value_or("NULL") +
                   " (parametr @id_firmy).");
  }
  if (a.whole(3) != 1 && a.whole(3) != 2) {
    return refusal(std::string(name) + ": nieznany rodzaj dokumentu " + a.value(3).value_or("NULL") +
                   " (1 zamówienie, 2 faktura).");
  }
  Rows rows({"ID_KONTRAHENTA"});
  const std::string iln = trimmedText(a.text(1));
  if (iln.empty()) return std::move(rows.result);
  auto found = Statement(call.gateway->handle(), kept.contractorByIln).bind({a.value(2), iln}).rows(name);
  if (!found) return found.status();
  for (const SqlRow& r : *found) rows.result.rows.push_back(r);
  return std::move(rows.result);
}

}  // namespace

void registerXmlImportProcedures(SqliteGateway& gateway) {
  Kept kept = std::make_shared<ImportStatements>();
  gateway.registerProcedure("AL_XMLGenerujStrukturyFaktury", [kept](ProcedureCall& call) {
    return generateStaging(*kept, call, "AL_XMLGenerujStrukturyFaktury");
  });
  gateway.registerProcedure("AL_XMLGenerujStrukturyZamowienia", [kept](ProcedureCall& call) {
    return generateStaging(*kept, call, "AL_XMLGenerujStrukturyZamowienia");
  });
  gateway.registerProcedure("AL_XMLKontrahentObsluga",
                            [kept](ProcedureCall& call) { return contractor(*kept, call); });
}

}  // namespace travex::host::db
