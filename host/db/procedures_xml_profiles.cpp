// The host database's routines around the XML export and import windows:
//
//   AL_XMLObliczNazwePliku(id, company, position, kind, profile)
//       the file name of a document: the profile's fixed part
//       (XMLNazwaFakSt for invoices, kind 2; XMLNazwaZamSt for orders,
//       kind 1), then its variable part (XMLNazwaFakZm / XMLNazwaZamZm:
//       "ID" the document id, "POZYCJA" the position in the export, else
//       the document number), then ".xml". Characters a file name cannot
//       hold ("/", "\", NUL and control characters) become "_", so the
//       name never leaves the folder it is put into.
//   RM_ZapiszParamOkna(window, parameter, user, value)
//       stores a window parameter of the user (PARAMETRY_OKIEN).
//   RM_InicjujProfilXMLKontrahentow(company, kind, user)
//       always exactly one row: the user's default XML profile for the
//       document kind (4 invoices, 202 orders), else the default of every
//       user, else 0.
//   dbo.RM_Func_PodajProfilXMLKontrahenta(contractor)
//       a table with the column id_profilu: the contractor's XML profile,
//       no row when none is assigned.
// Only profiles of kind 'XML' that still exist count.
#include <string>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/xml_rows.hpp"
#include "host/db/xml_values.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

using namespace xmldata;

std::string safeFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    out += (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ? '_' : c;
  }
  return out;
}

Result<ProcedureResult> fileName(ProcedureCall& call) {
  const char* name = "AL_XMLObliczNazwePliku";
  auto id = argument(call.args, 0, name, "@id_dokumentu");
  if (!id) return id.status();
  auto kind = argument(call.args, 3, name, "@rodzaj");
  if (!kind) return kind.status();
  const std::string position = call.args.size() > 2 && call.args[2] ? *call.args[2] : std::string();
  const std::string profile = call.args.size() > 4 && call.args[4] ? *call.args[4] : std::string();
  const bool invoice = kind->value_or("") == "2";
  if (!invoice && kind->value_or("") != "1") {
    return Status::error("AL_XMLObliczNazwePliku: nieznany rodzaj dokumentu " + kind->value_or("NULL") + ".",
                         50000);
  }
  CallDb conn(call);
  NativeDb& db = conn.db();
  Query q(db, invoice ? "SELECT NUMER FROM DOKUMENT_HANDLOWY WHERE ID_DOKUMENTU_HANDLOWEGO = ?1"
                      : "SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = ?1");
  q.bind(1, *id);
  if (!q.next()) {
    if (!q.status()) return q.status();
    return Status::error(std::string("AL_XMLObliczNazwePliku: nie ma ") +
                             (invoice ? "faktury" : "zamówienia") + " o identyfikatorze " +
                             id->value_or("NULL") + ".",
                         50000);
  }
  const std::string number = text::trim(q.text(0));
  const std::string fixedPart = text::trim(setting(db, profile, invoice ? "XMLNazwaFakSt" : "XMLNazwaZamSt"));
  const std::string variable =
      text::upper(text::trim(setting(db, profile, invoice ? "XMLNazwaFakZm" : "XMLNazwaZamZm")));
  std::string part = number;
  if (variable == "ID") part = id->value_or("");
  if (variable == "POZYCJA") part = position;
  Rows rows({"NAZWA_PLIKU"});
  rows.add({safeFileName(fixedPart + part + ".xml")});
  return std::move(rows.result);
}

Result<ProcedureResult> saveWindowParameter(ProcedureCall& call) {
  const char* name = "RM_ZapiszParamOkna";
  auto window = argument(call.args, 0, name, "@okno");
  if (!window) return window.status();
  auto parameter = argument(call.args, 1, name, "@parametr");
  if (!parameter) return parameter.status();
  auto user = argument(call.args, 2, name, "@id_uzytkownika");
  if (!user) return user.status();
  auto value = argument(call.args, 3, name, "@wartosc");
  if (!value) return value.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  Query drop(db, "DELETE FROM PARAMETRY_OKIEN WHERE ID_UZYTKOWNIKA = ?1 AND OKNO = ?2 AND PARAMETR = ?3");
  drop.bind(1, *user).bind(2, *window).bind(3, *parameter);
  drop.next();
  if (!drop.status()) return drop.status();
  Query add(db,
            "INSERT INTO PARAMETRY_OKIEN (ID_UZYTKOWNIKA, OKNO, PARAMETR, WARTOSC) VALUES (?1, ?2, ?3, ?4)");
  add.bind(1, *user).bind(2, *window).bind(3, *parameter).bind(4, *value);
  add.next();
  if (!add.status()) return add.status();
  return ProcedureResult{};
}

Result<ProcedureResult> defaultProfile(ProcedureCall& call) {
  const char* name = "RM_InicjujProfilXMLKontrahentow";
  auto company = argument(call.args, 0, name, "@id_firmy");
  if (!company) return company.status();
  auto kind = argument(call.args, 1, name, "@rodzaj");
  if (!kind) return kind.status();
  auto user = argument(call.args, 2, name, "@id_uzytkownika");
  if (!user) return user.status();
  // The user's own default first, then the one of every user (user 0).
  CallDb conn(call);
  Query q(
      conn.db(),
      "SELECT d.ID_PROFILU FROM PROFIL_XML_DOMYSLNY d JOIN MAG_PROFILE_USTAWIEN p ON p.ID_PROFILU = "
      "d.ID_PROFILU AND p.ID_FIRMY = d.ID_FIRMY AND p.RODZAJ = 'XML' WHERE d.ID_FIRMY = ?1 AND d.UZYCIE = ?2 "
      "AND (d.ID_UZYTKOWNIKA = ?3 OR d.ID_UZYTKOWNIKA = 0) ORDER BY d.ID_UZYTKOWNIKA = ?3 DESC LIMIT 1");
  q.bind(1, *company).bind(2, *kind).bind(3, *user);
  Rows rows({"ID_PROFILU"});
  rows.add({q.next() ? q.text(0) : std::string("0")});
  if (!q.status()) return q.status();
  return std::move(rows.result);
}

Result<ProcedureResult> contractorProfile(ProcedureCall& call) {
  auto contractor = argument(call.args, 0, "RM_Func_PodajProfilXMLKontrahenta", "@id_kontrahenta");
  if (!contractor) return contractor.status();
  CallDb conn(call);
  Query q(conn.db(),
          "SELECT k.ID_PROFILU FROM KONTRAHENT_PROFIL_XML k JOIN MAG_PROFILE_USTAWIEN p ON p.ID_PROFILU = "
          "k.ID_PROFILU AND p.RODZAJ = 'XML' WHERE k.ID_KONTRAHENTA = ?1");
  q.bind(1, *contractor);
  Rows rows({"id_profilu"});
  while (q.next()) rows.add({q.text(0)});
  if (!q.status()) return q.status();
  return std::move(rows.result);
}

// Registers the routines on a gateway of either engine.
template <class Gateway>
void registerProfiles(Gateway& gateway) {
  gateway.registerProcedure("AL_XMLObliczNazwePliku", fileName);
  gateway.registerProcedure("RM_ZapiszParamOkna", saveWindowParameter);
  gateway.registerProcedure("RM_InicjujProfilXMLKontrahentow", defaultProfile);
  gateway.registerTableFunction("dbo.RM_Func_PodajProfilXMLKontrahenta", contractorProfile);
}

}  // namespace

void registerXmlProfileProcedures(SqliteGateway& gateway) { registerProfiles(gateway); }
void registerXmlProfileProcedures(sql::PgGateway& gateway) { registerProfiles(gateway); }

}  // namespace travex::host::db
