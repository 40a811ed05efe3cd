// The host database's Intrastat routines that the declaration export calls:
//
//   RM_IST_PodajNazwePlikuZaznaczonych(user)
//       one row per declaration the user marked (ZAZNACZONE, usage 15), in
//       id order: ID_DEKLARACJI, NUMER (type/year/month/number in the
//       period), NAZWA_PLIKU: "IST_" + the own number + ".xml", characters a
//       file name cannot hold (path separators, control characters and
//       those Windows forbids) made "_", so the name stays one component.
//       A name that another declaration of the list already has (own
//       numbers that differ only in such characters, or in letter case)
//       gets "_" + the declaration's id before ".xml": one run never writes
//       two declarations into one file.
//   RM_XML_IST_TablicaZnacznikAtrybutWartosc(declaration)
//       the declaration as (XID, ZNACZNIK, ATRYBUT, WARTOSC) rows in the
//       order the IST tree is built from: the header (Deklaracja), the
//       obligated party, the declarant (both the company), the person who
//       fills it in, then each goods row, opened by its PozId and giving
//       the attributes it holds (an item may span rows). Attribute
//       names are those of the published IST schema. Refused for an
//       unknown declaration or one whose company is gone.
//   RM_XML_IST_ZapiszParametryEksportu(declaration, user, own number, file)
//       records an export: the file name, the day, the user and the status
//       "wysłana". The declaration must carry that own number
//       (whole; blanks around it aside, as its rows give it without them).
//   RM_XML_IST_ZapiszISTAISTB(type, day, own number, declaration number,
//                             system id, error code, description, position)
//       records a receipt of the customs service with the declaration of
//       that own number (compared whole, blanks around it aside): an
//       acceptance (ISTA) gives the declaration its registration number
//       and the status "przyjęta", a rejection (ISTB, one call per error)
//       the status "odrzucona". The same receipt again (same type, own
//       number and system id, for ISTB the same error) changes nothing.
//       Returns one row, NOWY: 1 when the receipt was recorded, 0 when it
//       was there already. Refused for another type, an own number no
//       declaration carries, and one that several carry.
//   dbo.RM_Func_AdresFirmy(company, day)
//       the company's address valid on that host day (the latest one that
//       started on it or before): ULICA, NR_DOMU, NR_LOKALU, KOD_POCZTOWY,
//       MIEJSCOWOSC, SYM_KRAJU, TELEFON, e_mail.
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/xml_rows.hpp"
#include "host/db/xml_values.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

using namespace xmldata;

constexpr long long kMarkedDeclarationsUsage = 15;

long long todayHostDay() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return days.time_since_epoch().count() + 61730;  // 1970-01-01 is host day 61730
}

std::string istFileStem(const std::string& ownNumber) {
  std::string out = "IST_";
  for (char c : text::trim(ownNumber)) {
    const auto u = static_cast<unsigned char>(c);
    const bool bad =
        u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    out += bad ? '_' : c;
  }
  return out;
}

std::string twoDigits(long long n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02lld", n);
  return buf;
}

Result<ProcedureResult> markedFiles(ProcedureCall& call) {
  static constexpr Param kParams[] = {{"@id_uzytkownika", ParamKind::Id}};
  auto args = Arguments::check("RM_IST_PodajNazwePlikuZaznaczonych", call, kParams);
  if (!args) return args.status();
  CallDb conn(call);
  Query q(conn.db(),
          "SELECT d.ID_DEKLARACJI_INTRASTAT, d.TYP, d.ROK, d.MIESIAC, d.NUMER, d.NR_WLASNY "
          "FROM DEKLARACJA_INTRASTAT d WHERE d.ID_DEKLARACJI_INTRASTAT IN (SELECT z.ID FROM ZAZNACZONE z "
          "WHERE z.UZYCIE = ?1 AND z.ID_SESJI = ?2) ORDER BY d.ID_DEKLARACJI_INTRASTAT");
  q.bind(1, kMarkedDeclarationsUsage).bind(2, args->id(1));
  Rows rows({"ID_DEKLARACJI", "NUMER", "NAZWA_PLIKU"});
  std::set<std::string> taken;  // the names given, in upper case
  while (q.next()) {
    std::string stem = istFileStem(q.text(5));
    std::string name = stem + ".xml";
    while (!taken.insert(text::upper(name)).second) {
      stem += "_" + q.text(0);
      name = stem + ".xml";
    }
    rows.add({q.text(0),
              text::trim(q.text(1)) + "/" + q.text(2) + "/" + twoDigits(q.integer(3)) + "/" + q.text(4),
              std::move(name)});
  }
  if (!q.status()) return q.status();
  return std::move(rows.result);
}

// The rows of one declaration, numbered as they are added.
struct IstRows {
  Rows rows{{"XID", "ZNACZNIK", "ATRYBUT", "WARTOSC"}};
  int next = 1;
  void add(const char* path, const char* attribute, std::string value) {
    rows.add({std::to_string(next++), path, attribute, std::move(value)});
  }
};

std::string streetAndNumber(const std::string& street, const std::string& house, const std::string& flat) {
  std::string out = text::trim(street);
  if (!text::trim(house).empty()) out += (out.empty() ? "" : " ") + text::trim(house);
  if (!text::trim(flat).empty()) out += "/" + text::trim(flat);
  return out;
}

// The company's address valid on that host day: the latest that started on
// it or before. Picked here from the company's addresses, newest first, by
// the day part of DATA_OD (a text on SQLite, a timestamp on the server:
// both read as "yyyy-mm-dd hh:mm:ss..."); none when no address started by
// then.
struct CompanyAddress {
  bool found = false;
  std::string street, house, flat, postalCode, city, country, phone, email;
};

Result<CompanyAddress> companyAddressOn(NativeDb& db, const SqlValue& company, long long day) {
  Query q(db,
          "SELECT DATA_OD, ULICA, NR_DOMU, NR_LOKALU, KOD_POCZTOWY, MIEJSCOWOSC, SYM_KRAJU, TELEFON, E_MAIL "
          "FROM ADRESY_FIRMY WHERE ID_FIRMY = ?1 AND DATA_OD IS NOT NULL ORDER BY DATA_OD DESC, "
          "ID_ADRESY_FIRMY DESC");
  q.bind(1, company);
  const std::string until = hostDate(day);
  CompanyAddress a;
  while (q.next()) {
    if (q.text(0).substr(0, 10) > until) continue;
    a = {true, q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7), q.text(8)};
    break;
  }
  if (!q.status()) return q.status();
  return a;
}

Status addParty(NativeDb& db, const std::string& company, long long day, const char* path, IstRows& out) {
  Query q(
      db,
      "SELECT coalesce(nullif(rtrim(NAZWA_PELNA), ''), NAZWA), NIP, REGON FROM FIRMA WHERE ID_FIRMY = ?1");
  q.bind(1, SqlValue(company));
  if (!q.next()) {
    if (!q.status()) return q.status();
    return refusal("RM_XML_IST_TablicaZnacznikAtrybutWartosc: brak danych firmy " + company +
                   " deklaracji Intrastat.");
  }
  auto address = companyAddressOn(db, SqlValue(company), day);
  if (!address) return address.status();
  std::string nip;
  for (char c : q.text(1)) {
    if (c >= '0' && c <= '9') nip += c;
  }
  out.add(path, "Nazwa", text::trim(q.text(0)));
  out.add(path, "Nip", nip);
  out.add(path, "Regon", text::trim(q.text(2)));
  out.add(path, "KodPocztowy", text::trim(address->postalCode));
  out.add(path, "Miejscowosc", text::trim(address->city));
  out.add(path, "UlicaNumer", streetAndNumber(address->street, address->house, address->flat));
  return Status::ok();
}

std::string amount(const std::string& stored, int places) {
  const auto units = scaled(stored, places);
  return units ? fixed(*units, places) : std::string();
}

Result<ProcedureResult> declarationRows(ProcedureCall& call) {
  static constexpr char kName[] = "RM_XML_IST_TablicaZnacznikAtrybutWartosc";
  static constexpr Param kParams[] = {{"@id_deklaracji", ParamKind::Id}};
  auto args = Arguments::check(kName, call, kParams);
  if (!args) return args.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  Query h(db,
          "SELECT d.ID_FIRMY, d.TYP, d.RODZAJ, d.UC, d.ROK, d.MIESIAC, d.NUMER, d.WERSJA, d.NR_WLASNY, "
          "d.MIEJSCOWOSC, d.DATA, d.WYPELNIAJACY, d.TELEFON, d.FAKS, d.EMAIL, "
          "(SELECT count(DISTINCT p.POZ_ID) FROM POZYCJA_DEKLARACJI_INTRASTAT p WHERE "
          "p.ID_DEKLARACJI_INTRASTAT = d.ID_DEKLARACJI_INTRASTAT), "
          "(SELECT coalesce(sum(p.WARTOSC_FAKTURY), 0) FROM POZYCJA_DEKLARACJI_INTRASTAT p WHERE "
          "p.ID_DEKLARACJI_INTRASTAT = d.ID_DEKLARACJI_INTRASTAT), "
          "(SELECT coalesce(sum(p.WARTOSC_STATYSTYCZNA), 0) FROM POZYCJA_DEKLARACJI_INTRASTAT p WHERE "
          "p.ID_DEKLARACJI_INTRASTAT = d.ID_DEKLARACJI_INTRASTAT) "
          "FROM DEKLARACJA_INTRASTAT d WHERE d.ID_DEKLARACJI_INTRASTAT = ?1");
  h.bind(1, args->id(1));
  if (!h.next()) {
    if (!h.status()) return h.status();
    return refusal(std::string(kName) + ": nie ma deklaracji Intrastat o identyfikatorze " + args->text(1) +
                   ".");
  }
  const bool arrivals = text::trim(h.text(1)) != "W";
  const long long day = h.integer(10);
  IstRows out;
  const char* head = "IST/Deklaracja";
  out.add(head, "Typ", text::trim(h.text(1)));
  out.add(head, "Rodzaj", text::trim(h.text(2)));
  out.add(head, "UC", text::trim(h.text(3)));
  out.add(head, "Rok", h.text(4));
  out.add(head, "Miesiac", twoDigits(h.integer(5)));
  out.add(head, "Numer", h.text(6));
  out.add(head, "Wersja", h.text(7));
  out.add(head, "NrWlasny", text::trim(h.text(8)));
  out.add(head, "LacznaLiczbaPozycji", h.text(15));
  out.add(head, "LacznaWartoscFaktur", amount(h.text(16), 2));
  out.add(head, "LacznaWartoscStatystyczna", amount(h.text(17), 2));
  out.add(head, "Miejscowosc", text::trim(h.text(9)));
  out.add(head, "Data", hostDate(day));
  const std::string company = h.text(0);
  if (Status s = addParty(db, company, day, "IST/Deklaracja/PodmiotZobowiazany", out); !s) return s;
  if (Status s = addParty(db, company, day, "IST/Deklaracja/Zglaszajacy", out); !s) return s;
  const char* filler = "IST/Deklaracja/Wypelniajacy";
  out.add(filler, "NazwiskoImie", text::trim(h.text(11)));
  out.add(filler, "Telefon", text::trim(h.text(12)));
  out.add(filler, "Faks", text::trim(h.text(13)));
  out.add(filler, "Email", text::trim(h.text(14)));

  Query g(db,
          "SELECT POZ_ID, OPIS_TOWARU, KRAJ_WYSYLKI, WARUNKI_DOSTAWY, RODZAJ_TRANSAKCJI, KOD_TOWAROWY, "
          "RODZAJ_TRANSPORTU, KRAJ_POCHODZENIA, MASA_NETTO, ILOSC_UZUPELNIAJACA, WARTOSC_FAKTURY, "
          "WARTOSC_STATYSTYCZNA, ID_KONTRAHENTA_UE FROM POZYCJA_DEKLARACJI_INTRASTAT WHERE "
          "ID_DEKLARACJI_INTRASTAT = ?1 ORDER BY CASE WHEN POZ_ID IS NULL THEN 0 ELSE 1 END, POZ_ID, "
          "ID_POZYCJI_DEKLARACJI");
  g.bind(1, args->id(1));
  const char* goods = "IST/Deklaracja/Towar";
  while (g.next()) {
    // A goods item may be spread over several rows of one POZ_ID; a row
    // gives only the attributes it holds.
    auto put = [&](const char* attribute, int column, std::string value) {
      if (!g.isNull(column)) out.add(goods, attribute, std::move(value));
    };
    out.add(goods, "PozId", g.text(0));
    put("OpisTowaru", 1, text::trim(g.text(1)));
    // The partner country of either direction: the format has one attribute
    // for it (the classes generated from its schema carry no other).
    put("KrajPrzeznaczeniaWysylki", 2, text::trim(g.text(2)));
    put("WarunkiDostawy", 3, text::trim(g.text(3)));
    put("RodzajTransakcji", 4, text::trim(g.text(4)));
    put("KodTowarowy", 5, text::trim(g.text(5)));
    if (arrivals) {
      put("RodzajTransportu", 6, text::trim(g.text(6)));
      put("KrajPochodzenia", 7, text::trim(g.text(7)));
    }
    const auto wholeUnits = [&](int column) {
      const auto units = scaled(g.text(column), 3);
      return units ? std::to_string(divideRounded(*units, 1000)) : std::string();
    };
    put("MasaNetto", 8, wholeUnits(8));
    put("IloscUzupelniajacaJm", 9, wholeUnits(9));
    put("WartoscFaktury", 10, amount(g.text(10), 2));
    put("WartoscStatystyczna", 11, amount(g.text(11), 2));
    if (!arrivals) put("IdKontrahenta", 12, text::trim(g.text(12)));
  }
  if (!g.status()) return g.status();
  return std::move(out.rows.result);
}

Result<ProcedureResult> recordExport(ProcedureCall& call) {
  static constexpr char kName[] = "RM_XML_IST_ZapiszParametryEksportu";
  static constexpr Param kParams[] = {{"@id_deklaracji", ParamKind::Id},
                                      {"@id_uzytkownika", ParamKind::Id},
                                      {"@nr_wlasny", ParamKind::Text, 20},
                                      {"@nazwa_pliku", ParamKind::Text, 100}};
  auto args = Arguments::check(kName, call, kParams);
  if (!args) return args.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  // The own numbers compared here, whole and exactly: the engines'
  // comparisons of texts differ in case and trailing blanks.
  Query find(db, "SELECT NR_WLASNY FROM DEKLARACJA_INTRASTAT WHERE ID_DEKLARACJI_INTRASTAT = ?1");
  find.bind(1, args->id(1));
  const bool found = find.next() && text::trim(find.text(0)) == text::trim(args->text(3));
  if (!found) {
    if (!find.status()) return find.status();
    return refusal("Nie ma deklaracji Intrastat o identyfikatorze " + args->text(1) +
                   " i numerze własnym \"" + args->text(3) + "\".");
  }
  Query save(
      db,
      "UPDATE DEKLARACJA_INTRASTAT SET NAZWA_PLIKU = ?2, DATA_EKSPORTU = ?3, ID_UZYTKOWNIKA_EKSPORTU = "
      "?4, STATUS = 'wysłana' WHERE ID_DEKLARACJI_INTRASTAT = ?1");
  save.bind(1, args->id(1)).bind(2, args->textOrNull(4)).bind(3, todayHostDay()).bind(4, args->id(2));
  save.next();
  if (!save.status()) return save.status();
  return ProcedureResult{};
}

Result<ProcedureResult> recordReceipt(ProcedureCall& call) {
  static constexpr char kName[] = "RM_XML_IST_ZapiszISTAISTB";
  static constexpr Param kParams[] = {
      {"@rodzaj", ParamKind::Text, 10},       {"@data", ParamKind::Whole},
      {"@nr_wlasny", ParamKind::Text},        {"@nr_deklaracji", ParamKind::Text, 35},
      {"@id_systemowy", ParamKind::Text, 30}, {"@kod_bledu", ParamKind::Text, 3},
      {"@opis_bledu", ParamKind::Text, 512},  {"@pozycja_bledu", ParamKind::Text, 4}};
  auto args = Arguments::check(kName, call, kParams);
  if (!args) return args.status();
  const std::string type = text::trim(args->text(1));
  const bool accepted = type == "ISTA";
  if (!accepted && type != "ISTB") {
    return refusal(std::string(kName) + ": nieznany rodzaj dokumentu \"" + type +
                   "\" (oczekiwano ISTA lub ISTB).");
  }
  const std::string ownNumber = args->text(3);
  CallDb conn(call);
  NativeDb& db = conn.db();
  // The server compares under the case-blind collation of its text
  // columns: what it finds is narrowed here to the exact own number.
  Query find(db,
             "SELECT ID_DEKLARACJI_INTRASTAT, NR_WLASNY FROM DEKLARACJA_INTRASTAT WHERE trim(NR_WLASNY) = ?1 "
             "ORDER BY ID_DEKLARACJI_INTRASTAT");
  const std::string wanted = text::trim(ownNumber);
  find.bind(1, SqlValue(wanted));
  std::vector<std::pair<std::string, std::string>> found;
  while (found.size() < 2 && find.next()) {
    if (text::trim(find.text(1)) == wanted) found.emplace_back(find.text(0), find.text(1));
  }
  if (!find.status()) return find.status();
  if (found.empty()) {
    return refusal(std::string(kName) + ": nie ma deklaracji Intrastat o numerze własnym \"" + ownNumber +
                   "\".");
  }
  if (found.size() > 1) {
    return refusal(std::string(kName) + ": numer własny \"" + ownNumber +
                   "\" nosi więcej niż jedna deklaracja Intrastat.");
  }
  const std::string& declaration = found.front().first;
  const long long day = args->whole(2);
  bool added = false;
  Status done = atomically(db, kName, [&]() -> Status {
    // The same receipt: its texts compared here, exactly (NULL as empty).
    Query same(db,
               "SELECT ID_SYSTEMOWY, KOD_BLEDU, OPIS_BLEDU, POZYCJA_BLEDU FROM INTRASTAT_IST_AB WHERE "
               "ID_DEKLARACJI_INTRASTAT = ?1 AND RODZAJ = ?2");
    same.bind(1, SqlValue(declaration)).bind(2, SqlValue(type));
    bool there = false;
    while (!there && same.next()) {
      there = same.text(0) == args->text(5) && same.text(1) == args->text(6) &&
              same.text(2) == args->text(7) && same.text(3) == args->text(8);
    }
    if (!same.status()) return same.status();
    if (there) return Status::ok();
    Query add(
        db,
        "INSERT INTO INTRASTAT_IST_AB (RODZAJ, DATA, NR_DEKLARACJI, NR_WLASNY, ID_SYSTEMOWY, KOD_BLEDU, "
        "OPIS_BLEDU, POZYCJA_BLEDU, ID_DEKLARACJI_INTRASTAT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    add.bind(1, SqlValue(type))
        .bind(2, day > 0 ? SqlValue(std::to_string(day)) : SqlValue())
        .bind(3, accepted ? args->textOrNull(4) : SqlValue())
        .bind(4, SqlValue(found.front().second))
        .bind(5, args->textOrNull(5))
        .bind(6, accepted ? SqlValue() : args->textOrNull(6))
        .bind(7, accepted ? SqlValue() : args->textOrNull(7))
        .bind(8, accepted ? SqlValue() : args->textOrNull(8))
        .bind(9, SqlValue(declaration));
    add.next();
    if (!add.status()) return add.status();
    Query status(
        db, accepted
                ? "UPDATE DEKLARACJA_INTRASTAT SET NR_DEKLARACJI = ?2, STATUS = 'przyjęta' WHERE "
                  "ID_DEKLARACJI_INTRASTAT = ?1"
                : "UPDATE DEKLARACJA_INTRASTAT SET STATUS = 'odrzucona' WHERE ID_DEKLARACJI_INTRASTAT = ?1");
    status.bind(1, SqlValue(declaration));
    if (accepted) status.bind(2, args->textOrNull(4));
    status.next();
    if (!status.status()) return status.status();
    added = true;
    return Status::ok();
  });
  if (!done) return done;
  Rows rows({"NOWY"});
  rows.add({added ? "1" : "0"});
  return std::move(rows.result);
}

Result<ProcedureResult> companyAddress(ProcedureCall& call) {
  static constexpr Param kParams[] = {{"@id_firmy", ParamKind::Id}, {"@data", ParamKind::Whole}};
  auto args = Arguments::check("dbo.RM_Func_AdresFirmy", call, kParams);
  if (!args) return args.status();
  CallDb conn(call);
  auto a = companyAddressOn(conn.db(), args->id(1), args->whole(2));
  if (!a) return a.status();
  Rows rows(
      {"ULICA", "NR_DOMU", "NR_LOKALU", "KOD_POCZTOWY", "MIEJSCOWOSC", "SYM_KRAJU", "TELEFON", "e_mail"});
  if (a->found) {
    rows.add({a->street, a->house, a->flat, a->postalCode, a->city, a->country, a->phone, a->email});
  }
  return std::move(rows.result);
}

// On a gateway of either engine.
template <class Gateway>
void registerIntrastat(Gateway& gateway) {
  gateway.registerProcedure("RM_IST_PodajNazwePlikuZaznaczonych", markedFiles);
  gateway.registerProcedure("RM_XML_IST_TablicaZnacznikAtrybutWartosc", declarationRows);
  gateway.registerProcedure("RM_XML_IST_ZapiszParametryEksportu", recordExport);
  gateway.registerProcedure("RM_XML_IST_ZapiszISTAISTB", recordReceipt);
  gateway.registerTableFunction("dbo.RM_Func_AdresFirmy", companyAddress);
}

}  // namespace

void registerIntrastatProcedures(SqliteGateway& gateway) { registerIntrastat(gateway); }
void registerIntrastatProcedures(sql::PgGateway& gateway) { registerIntrastat(gateway); }

}  // namespace travex::host::db
