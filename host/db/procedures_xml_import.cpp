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
//   AL_XMLObslugujFaktury(company, warehouse, user, profile)
//       turns each staged invoice not yet processed into a purchase invoice
//       (DOKUMENT_HANDLOWY, RODZAJ 'Z', the company's type FZ, a draft:
//       FLAGA_STANU 0) of the supplier, numbered with the supplier's number
//       and holding the lines whose article is found.
//   AL_XMLObslugujZamowienia(warehouse, user, profile)
//       turns each staged order not yet processed into a customer order
//       (ZAMOWIENIE, RODZAJ 1, the company's type ZO, a draft) numbered as
//       RM_ZatwierdzZamowienie numbers one (the warehouse's numbering of
//       ZO, else the default ZO/{NR}/{RRRR}).
//
// Processing, per staged header, in the order staged:
// - a document of the same contractor with the same number (an invoice's
//   number, an order's NR_ZAMOWIENIA_KLIENTA) already present, a
//   correction or another function code than an original ("O"), a
//   duplicate ("D") or none, an unknown contractor or currency: one log
//   row, nothing created;
// - each line's article among the warehouse's articles: by bar code
//   (KOD_KRESKOWY, then the article's EAN), then by item code. Invoices:
//   the profile's EANArtFakImp "0" or "Nie" skips the bar code;
//   ArtIdentFakImp names the article column the codes are compared with
//   ("Indeks" INDEKS_KATALOGOWY, the default when empty or unknown,
//   "IndeksHandlowy", "IndeksProducenta", "Brak" no code), the buyer's
//   item code (ours) tried before the supplier's. Orders: our code as the
//   supplier, then the buyer's item code, against INDEKS_KATALOGOWY;
// - a line without an article, with a quantity (an invoice's line also a
//   unit net price) of zero or less, or with a tax rate the company does
//   not know is logged and left out; no line left: logged, nothing made;
// - an exempt line (tax category "E" or rate "zw") gets the company's
//   exempt code, never the 0 % one; amounts of invoice lines are those of
//   the file (net and tax), else quantity times price and the rate, and the
//   document's sums are those of its lines;
// - the header is marked processed (PRZETWORZONY 1) with the id of what
//   was made.
// Everything of one call runs in a savepoint: a failure leaves nothing of
// it behind, log rows included, and an outer transaction goes on. Each call
// returns one row per document made (its id and number).
//
// Staged values reach SQL only as bound values.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/schema.hpp"
#include "host/db/schema_pg.hpp"
#include "host/db/xml_rows.hpp"
#include "host/db/xml_values.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/pg/pg_gateway.hpp"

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

// The statements on the staging tables, whose texts differ by engine:
// SQLite keeps them in its temp schema and numbers their rows by rowid; the
// server keeps them in the session's temporary schema with the row number
// NR_WIERSZA.
struct StagingSql {
  const char* count;
  const char* addLog;
  const char* invoiceHeaders;
  const char* invoiceLines;
  const char* invoiceProcessed;
  const char* orderHeaders;
  const char* orderLines;
  const char* orderProcessed;
};

constexpr StagingSql kSqliteStaging = {
    "SELECT count(*) FROM sqlite_temp_schema WHERE type = 'table' AND name IN ('XML_FAKTURA', "
    "'XML_POZYCJA_FAKTURY', 'XML_ZAMOWIENIE', 'XML_POZYCJA_ZAMOWIENIA', 'XML_LOG_IMPORTU')",
    "INSERT INTO temp.XML_LOG_IMPORTU (EAN, NAZWA, OPIS) VALUES (?1, ?2, ?3)",
    "SELECT rowid, ID_KONTRAHENTA, ID_PLATNIKA, DATA_WYSTAWIENIA, DATA_SPRZEDAZY, TERMIN_PLAT, NUMER, "
    "WALUTA, KOD_FUNKCJI FROM temp.XML_FAKTURA WHERE coalesce(PRZETWORZONY, 0) = 0 ORDER BY rowid",
    "SELECT EAN, BUYER_ITEM_CODE, SUPPLIER_ITEM_CODE, ILOSC, OPIS, CENA_NETTO, WARTOSC_NETTO, STAWKA_VAT, "
    "VAT_POZYCJI, JEDNOSTKA, NR_SERII, DATA_WAZNOSCI, KATEGORIA_VAT FROM temp.XML_POZYCJA_FAKTURY WHERE "
    "NR_NAGLOWKA = ?1 ORDER BY rowid",
    "UPDATE temp.XML_FAKTURA SET PRZETWORZONY = 1, ID_DOKUMENTU_HANDLOWEGO = ?2 WHERE rowid = ?1",
    "SELECT rowid, ID_KONTRAHENTA, DATA, DATA_REALIZACJI, NR_ZAMOWIENIA_KLIENTA, UWAGI, WALUTA, "
    "KOD_FUNKCJI FROM temp.XML_ZAMOWIENIE WHERE coalesce(PRZETWORZONY, 0) = 0 ORDER BY rowid",
    "SELECT EAN, SUPPLIER_ITEM_CODE, BUYER_ITEM_CODE, ZAMOWIONO, OPIS, CENA_NETTO, PRZELICZNIK, JEDNOSTKA "
    "FROM temp.XML_POZYCJA_ZAMOWIENIA WHERE NR_NAGLOWKA = ?1 ORDER BY rowid",
    "UPDATE temp.XML_ZAMOWIENIE SET PRZETWORZONY = 1, ID_ZAMOWIENIA = ?2 WHERE rowid = ?1",
};

constexpr StagingSql kPgStaging = {
    "SELECT count(*) FROM pg_catalog.pg_class WHERE relnamespace = pg_my_temp_schema() AND relkind = 'r' "
    "AND relname IN ('xml_faktura', 'xml_pozycja_faktury', 'xml_zamowienie', 'xml_pozycja_zamowienia', "
    "'xml_log_importu')",
    "INSERT INTO pg_temp.XML_LOG_IMPORTU (EAN, NAZWA, OPIS) VALUES (?1, ?2, ?3)",
    "SELECT NR_WIERSZA, ID_KONTRAHENTA, ID_PLATNIKA, DATA_WYSTAWIENIA, DATA_SPRZEDAZY, TERMIN_PLAT, NUMER, "
    "WALUTA, KOD_FUNKCJI FROM pg_temp.XML_FAKTURA WHERE coalesce(PRZETWORZONY, 0) = 0 ORDER BY NR_WIERSZA",
    "SELECT EAN, BUYER_ITEM_CODE, SUPPLIER_ITEM_CODE, ILOSC, OPIS, CENA_NETTO, WARTOSC_NETTO, STAWKA_VAT, "
    "VAT_POZYCJI, JEDNOSTKA, NR_SERII, DATA_WAZNOSCI, KATEGORIA_VAT FROM pg_temp.XML_POZYCJA_FAKTURY WHERE "
    "NR_NAGLOWKA = ?1 ORDER BY NR_WIERSZA",
    "UPDATE pg_temp.XML_FAKTURA SET PRZETWORZONY = 1, ID_DOKUMENTU_HANDLOWEGO = ?2 WHERE NR_WIERSZA = ?1",
    "SELECT NR_WIERSZA, ID_KONTRAHENTA, DATA, DATA_REALIZACJI, NR_ZAMOWIENIA_KLIENTA, UWAGI, WALUTA, "
    "KOD_FUNKCJI FROM pg_temp.XML_ZAMOWIENIE WHERE coalesce(PRZETWORZONY, 0) = 0 ORDER BY NR_WIERSZA",
    "SELECT EAN, SUPPLIER_ITEM_CODE, BUYER_ITEM_CODE, ZAMOWIONO, OPIS, CENA_NETTO, PRZELICZNIK, JEDNOSTKA "
    "FROM pg_temp.XML_POZYCJA_ZAMOWIENIA WHERE NR_NAGLOWKA = ?1 ORDER BY NR_WIERSZA",
    "UPDATE pg_temp.XML_ZAMOWIENIE SET PRZETWORZONY = 1, ID_ZAMOWIENIA = ?2 WHERE NR_WIERSZA = ?1",
};

struct ImportStatements {
  explicit ImportStatements(const StagingSql& sql)
      : stagingCount(sql.count),
        addLog(sql.addLog),
        invoiceHeaders(sql.invoiceHeaders),
        invoiceLines(sql.invoiceLines),
        invoiceProcessed(sql.invoiceProcessed),
        orderHeaders(sql.orderHeaders),
        orderLines(sql.orderLines),
        orderProcessed(sql.orderProcessed) {}
  KeptStatement stagingCount;
  KeptStatement addLog;
  KeptStatement invoiceHeaders;
  KeptStatement invoiceLines;
  KeptStatement invoiceProcessed;
  KeptStatement orderHeaders;
  KeptStatement orderLines;
  KeptStatement orderProcessed;
  KeptStatement contractorByIln{
      "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND trim(ILN) = ?2 ORDER BY ID_KONTRAHENTA "
      "LIMIT 1"};
  // On the server only: the processing of two sessions one after the other
  // until the first one's transaction ends, so that the second numbers its
  // documents after the first one's (SQLite's write lock does that there).
  // The key is the XML processing's own.
  KeptStatement serialise{"SELECT count(*) FROM (SELECT pg_advisory_xact_lock(5452415800000001)) AS l"};
};

using Kept = std::shared_ptr<ImportStatements>;

constexpr std::array<Param, 4> kInvoiceParams = {{
    {"@id_firmy", ParamKind::Id},
    {"@id_magazynu", ParamKind::Id},
    {"@id_uzytkownika", ParamKind::Id},
    {"@profil", ParamKind::Text},
}};

constexpr std::array<Param, 3> kOrderParams = {{
    {"@id_magazynu", ParamKind::Id},
    {"@id_uzytkownika", ParamKind::Id},
    {"@profil", ParamKind::Text},
}};

// The statements of the processing, prepared once per connection.
struct ProcessStatements {
  OrderNumberer numbering;
  KeptStatement warehouse{"SELECT ID_FIRMY, SYMBOL FROM MAGAZYN WHERE ID_MAGAZYNU = ?1"};
  KeptStatement companyCurrency{
      "SELECT coalesce(nullif(trim(SYM_WAL), ''), 'PLN') FROM FIRMA WHERE ID_FIRMY = ?1"};
  KeptStatement contractorCompany{"SELECT ID_FIRMY FROM KONTRAHENT WHERE ID_KONTRAHENTA = ?1"};
  KeptStatement purchaseType{
      "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_HANDLOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = 'FZ'"};
  KeptStatement customerOrderType{
      "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = 'ZO'"};
  KeptStatement rates{"SELECT KOD_VAT, STAWKA FROM STAWKA_VAT WHERE ID_FIRMY = ?1 ORDER BY ID_STAWKI"};
  KeptStatement byBarCode{
      "SELECT coalesce((SELECT min(k.ID_ARTYKULU) FROM KOD_KRESKOWY k JOIN ARTYKUL a ON a.ID_ARTYKULU = "
      "k.ID_ARTYKULU WHERE k.ID_MAGAZYNU = ?1 AND k.KOD_KRESKOWY = ?2), (SELECT min(ID_ARTYKULU) FROM "
      "ARTYKUL "
      "WHERE ID_MAGAZYNU = ?1 AND EAN = ?2))"};
  KeptStatement byIndex{
      "SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = ?1 AND INDEKS_KATALOGOWY = ?2"};
  KeptStatement byTradeIndex{
      "SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = ?1 AND INDEKS_HANDLOWY = ?2"};
  KeptStatement byMakerIndex{
      "SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU = ?1 AND INDEKS_PRODUCENTA = ?2"};
  KeptStatement article{
      "SELECT coalesce(j.SKROT, ''), coalesce(a.KOD_VAT, '') FROM ARTYKUL a LEFT JOIN JEDNOSTKA j ON "
      "j.ID_JEDNOSTKI = a.ID_JEDNOSTKI WHERE a.ID_ARTYKULU = ?1"};

  KeptStatement invoiceDuplicate{
      "SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE ID_FIRMY = ?1 AND RODZAJ = 'Z' AND ID_KONTRAHENTA = ?2 "
      "AND "
      "NUMER = ?3"};
  KeptStatement nextInvoice{"SELECT coalesce(max(ID_DOKUMENTU_HANDLOWEGO), 0) + 1 FROM DOKUMENT_HANDLOWY"};
  KeptStatement nextInvoiceLine{
      "SELECT coalesce(max(ID_POZ_DOK_HAN), 0) + 1 FROM POZYCJA_DOKUMENTU_HANDLOWEGO"};
  KeptStatement addInvoice{
      "INSERT INTO DOKUMENT_HANDLOWY (ID_DOKUMENTU_HANDLOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, "
      "ID_TYPU, "
      "NUMER, DATA_WYSTAWIENIA, DATA_SPRZEDAZY, TERMIN_PLAT, WARTOSC_NETTO, WARTOSC_BRUTTO, SYM_WAL, RODZAJ, "
      "ID_PLATNIKA, KOREKTA, FLAGA_STANU, uwagi) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
      "'Z', ?13, 0, 0, ?14)"};
  KeptStatement addInvoiceLine{
      "INSERT INTO POZYCJA_DOKUMENTU_HANDLOWEGO (ID_POZ_DOK_HAN, ID_DOKUMENTU_HANDLOWEGO, LP, ID_ARTYKULU, "
      "NAZWA, JEDNOSTKA, ILOSC, CENA_NETTO, KOD_VAT, NR_SERII, DATA_WAZNOSCI) VALUES (?1, ?2, ?3, ?4, ?5, "
      "?6, "
      "?7, ?8, ?9, ?10, ?11)"};

  KeptStatement orderDuplicate{
      "SELECT count(*) FROM ZAMOWIENIE WHERE ID_FIRMY = ?1 AND coalesce(RODZAJ, 1) = 1 AND ID_KONTRAHENTA = "
      "?2 "
      "AND NR_ZAMOWIENIA_KLIENTA = ?3"};
  KeptStatement orderNumbering{
      "SELECT coalesce(FORMAT_NUMERACJI, ''), coalesce(OKRES_NUMERACJI, 0), coalesce(WSPOLNA, 0) FROM "
      "NUMERACJA_DOKUMENTOW WHERE RODZAJ = 2 AND ID_TYPU = ?1 AND ID_MAGAZYNU IN (?2, 0) ORDER BY "
      "ID_MAGAZYNU "
      "= ?2 DESC LIMIT 1"};
  KeptStatement nextOrder{"SELECT coalesce(max(ID_ZAMOWIENIA), 0) + 1 FROM ZAMOWIENIE"};
  KeptStatement nextOrderLine{"SELECT coalesce(max(ID_POZYCJI_ZAMOWIENIA), 0) + 1 FROM POZYCJA_ZAMOWIENIA"};
  KeptStatement addOrder{
      "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, ID_TYPU, NUMER, RODZAJ, "
      "DATA, DATA_REALIZACJI, WARTOSC_NETTO, NR_ZAMOWIENIA_KLIENTA, ID_UZYTKOWNIKA, SYM_WAL, uwagi, "
      "ZATWIERDZONE, FLAGA_STANU) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, 0)"};
  KeptStatement addOrderLine{
      "INSERT INTO POZYCJA_ZAMOWIENIA (ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, JEDNOSTKA, "
      "KOD_VAT, "
      "ZAMOWIONO, ZREALIZOWANO, CENA_NETTO, CENA_BRUTTO, PRZELICZNIK, OPIS) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
      "0, "
      "?7, ?8, ?9, ?10)"};
};

// --- values -------------------------------------------------------------------

Decimal decimalOf(const SqlValue& v) {
  if (!v) return {};
  auto d = Decimal::parse(*v);
  return d ? *d : Decimal{};
}

std::string upperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// At most n characters of a UTF-8 text, never cutting inside a character.
std::string cutCharacters(std::string_view s, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count == n) return std::string(s.substr(0, i));
    ++count;
  }
  return std::string(s);
}

std::string text(const SqlValue& v) { return v ? trimmedText(*v) : std::string(); }

// A stored whole number (a day, an id) as text; NULL when none or not positive.
SqlValue positive(const SqlValue& v) {
  const Decimal d = decimalOf(v);
  if (d.units() <= 0) return std::nullopt;
  return d.text(0);
}

// rate per cent of v, rounded to places (2 or 4), exact before rounding.
Decimal percentOf(Decimal v, Decimal rate, int places) {
  const __int128 exact = static_cast<__int128>(v.units()) * rate.units();  // 10^-8, times 100
  const __int128 unit = places == 2 ? 100 : 1;                             // 10^-4 per place kept
  const long long kept = xmldata::divideRounded(exact, static_cast<__int128>(1000000) * unit);
  return Decimal::fromUnits(kept * static_cast<long long>(unit));
}

long long today() {
  const sql::DateTime now = sql::now();
  return sql::daysSince1900(now.year, now.month, now.day) + 36163;
}

// A tax code of the company: its code and rate (none: exempt).
struct TaxCode {
  std::string code;
  std::optional<Decimal> rate;
};

// What one call works with: the connection, its statements, the company
// and warehouse, the log.
struct Processing {
  NativeDb& db;
  ProcessStatements& kept;
  ImportStatements& staging;
  const char* name;
  SqlValue company, warehouse, user;
  std::string warehouseSymbol;
  std::vector<TaxCode> taxCodes;

  Status log(const std::string& ean, const std::string& what, const std::string& description) {
    auto done = Statement(db, staging.addLog)
                    .bind({cutCharacters(ean, 20), cutCharacters(what, 100), cutCharacters(description, 500)})
                    .run(name);
    return done ? Status::ok() : done.status();
  }

  Result<SqlValue> single(KeptStatement& statement, std::initializer_list<SqlValue> values) {
    return Statement(db, statement).bind(values).run(name);
  }

  Status loadTaxCodes() {
    auto rows = Statement(db, kept.rates).bind({company}).rows(name);
    if (!rows) return rows.status();
    for (const SqlRow& r : *rows) {
      TaxCode t{text(r[0]), std::nullopt};
      if (r[1]) t.rate = decimalOf(r[1]);
      taxCodes.push_back(std::move(t));
    }
    return Status::ok();
  }

  // The company's code of an exempt line, or of a rate; nullopt when it
  // knows no such rate.
  std::optional<TaxCode> taxCode(bool exempt, Decimal rate, const std::string& given) const {
    if (exempt) {
      for (const TaxCode& t : taxCodes) {
        if (!t.rate) return t;
      }
      return TaxCode{"zw", std::nullopt};
    }
    std::optional<TaxCode> found;
    for (const TaxCode& t : taxCodes) {
      if (!t.rate || *t.rate != rate) continue;
      if (t.code == given) return t;
      if (!found) found = t;
    }
    return found;
  }

  // The article of a line: by bar code (unless skipped), then by each
  // code in turn against the chosen column (none: no code matching).
  Result<SqlValue> articleOf(const std::string& ean, bool byEan, KeptStatement* byCode,
                             std::initializer_list<std::string> codes) {
    if (byEan && !ean.empty()) {
      auto found = single(kept.byBarCode, {warehouse, ean});
      if (!found) return found;
      if (*found) return found;
    }
    if (byCode == nullptr) return SqlValue{};
    for (const std::string& code : codes) {
      if (code.empty()) continue;
      auto found = single(*byCode, {warehouse, code});
      if (!found) return found;
      if (*found) return found;
    }
    return SqlValue{};
  }
};

// The document function codes of an original: "O", a duplicate "D", or none.
bool isOriginal(const std::string& code) { return code.empty() || code == "O" || code == "D"; }

std::string notSupported(const char* document, const std::string& code) {
  if (code == "C" || code == "R") {
    return std::string("Import ") + document + " korygujących (kod funkcji dokumentu '" + code +
           "') nie jest obsługiwany - dokument nie został wstawiony";
  }
  return "Nieobsługiwany kod funkcji dokumentu '" + code + "' - dokument nie został wstawiony";
}

// Checks the arguments shared by both kinds: the warehouse and the user;
// the company is the warehouse's.
Status checkWarehouse(Processing& p, const Arguments& a, std::size_t warehouseArg, std::size_t userArg) {
  if (a.whole(warehouseArg) <= 0) {
    return refusal(std::string(p.name) + ": nieprawidłowy identyfikator magazynu " +
                   a.value(warehouseArg).value_or("NULL") + " (parametr @id_magazynu).");
  }
  if (a.whole(userArg) <= 0) {
    return refusal(std::string(p.name) + ": nieprawidłowy identyfikator użytkownika " +
                   a.value(userArg).value_or("NULL") + " (parametr @id_uzytkownika).");
  }
  auto found = Statement(p.db, p.kept.warehouse).bind({a.value(warehouseArg)}).rows(p.name);
  if (!found) return found.status();
  if (found->empty()) {
    return refusal(std::string(p.name) + ": magazyn " + a.text(warehouseArg) + " nie istnieje.");
  }
  const SqlRow& w = found->front();
  if (p.company && (!w[0] || decimalOf(w[0]) != decimalOf(p.company))) {
    return refusal(std::string(p.name) + ": magazyn " + a.text(warehouseArg) + " nie należy do firmy " +
                   *p.company + ".");
  }
  p.company = w[0];
  p.warehouse = a.value(warehouseArg);
  p.user = a.value(userArg);
  p.warehouseSymbol = text(w[1]);
  return Status::ok();
}

Status checkStaging(Processing& p, ImportStatements& staging, const char* generate) {
  auto present = Statement(p.db, staging.stagingCount).run(p.name);
  if (!present) return present.status();
  if (!*present || **present != std::to_string(kStagingTables.size())) {
    return refusal(std::string(p.name) + ": brak tabel importu XML tego połączenia (najpierw " + generate +
                   ").");
  }
  return Status::ok();
}

Status serialised(Processing& p) {
  if (p.db.engine() != NativeEngine::Postgres) return Status::ok();
  auto locked = Statement(p.db, p.staging.serialise).run(p.name);
  return locked ? Status::ok() : locked.status();
}

// The header's contractor, when it is one of the company's.
Result<bool> contractorOfCompany(Processing& p, const SqlValue& contractor) {
  if (!contractor) return false;
  auto company = p.single(p.kept.contractorCompany, {contractor});
  if (!company) return company.status();
  return *company && decimalOf(*company) == decimalOf(p.company);
}

// The currency of a header: its code, else the company's; nullopt for a
// code the documents cannot hold.
Result<std::optional<std::string>> currencyOf(Processing& p, const SqlValue& staged) {
  const std::string code = upperAscii(text(staged));
  if (!code.empty()) {
    if (code.size() > 3) return std::optional<std::string>();
    return std::optional<std::string>(code);
  }
  auto own = p.single(p.kept.companyCurrency, {p.company});
  if (!own) return own.status();
  return std::optional<std::string>(own->value_or("PLN"));
}

// --- invoices ------------------------------------------------------------------

struct InvoiceLine {
  SqlValue article;
  std::string description, unit, taxCode, serial;
  SqlValue expiration;
  Decimal quantity, price, net, tax;
};

Result<ProcedureResult> processInvoices(ImportStatements& staging, ProcessStatements& kept,
                                        ProcedureCall& call) {
  const char* name = "AL_XMLObslugujFaktury";
  auto checked = Arguments::check(name, call, kInvoiceParams, 3);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  Processing p{conn.db(), kept, staging, name, {}, {}, {}, {}, {}};
  if (a.whole(1) <= 0) {
    return refusal(std::string(name) + ": nieprawidłowy identyfikator firmy " + a.value(1).value_or("NULL") +
                   " (parametr @id_firmy).");
  }
  p.company = a.value(1);
  if (Status s = checkWarehouse(p, a, 2, 3); !s) return s;
  if (Status s = checkStaging(p, staging, "AL_XMLGenerujStrukturyFaktury"); !s) return s;
  auto type = p.single(kept.purchaseType, {p.company});
  if (!type) return type.status();
  if (!*type) return refusal(std::string(name) + ": firma " + *p.company + " nie ma typu dokumentu FZ.");
  if (Status s = p.loadTaxCodes(); !s) return s;

  const std::string profile = a.text(4);
  const std::string eanSetting = upperAscii(trimmedText(xmldata::setting(p.db, profile, "EANArtFakImp")));
  const bool byEan = eanSetting != "0" && eanSetting != "NIE";
  const std::string codeSetting = upperAscii(trimmedText(xmldata::setting(p.db, profile, "ArtIdentFakImp")));
  KeptStatement* byCode = codeSetting == "BRAK"               ? nullptr
                          : codeSetting == "INDEKSHANDLOWY"   ? &kept.byTradeIndex
                          : codeSetting == "INDEKSPRODUCENTA" ? &kept.byMakerIndex
                                                              : &kept.byIndex;

  Rows made({"ID_DOKUMENTU_HANDLOWEGO", "NUMER"});
  Status done = atomically(p.db, name, [&]() -> Status {
    if (Status s = serialised(p); !s) return s;
    auto headers = Statement(p.db, staging.invoiceHeaders).rows(name);
    if (!headers) return headers.status();
    for (const SqlRow& h : *headers) {
      const SqlValue& row = h[0];
      const std::string number = text(h[6]);
      const std::string function = upperAscii(text(h[8]));
      SqlValue createdId;
      auto finish = [&]() -> Status {
        auto marked = Statement(p.db, staging.invoiceProcessed).bind({row, createdId}).run(name);
        return marked ? Status::ok() : marked.status();
      };
      auto refuse = [&](const std::string& why) -> Status {
        if (Status s = p.log("", number, why); !s) return s;
        return finish();
      };
      if (!isOriginal(function)) {
        if (Status s = refuse(notSupported("faktur", function)); !s) return s;
        continue;
      }
      if (number.empty()) {
        if (Status s = refuse("Faktura bez numeru - dokument nie został wstawiony"); !s) return s;
        continue;
      }
      const SqlValue supplier = positive(h[1]);
      auto known = contractorOfCompany(p, supplier);
      if (!known) return known.status();
      if (!*known) {
        if (Status s = refuse("Nie znaleziono w firmie dostawcy faktury - dokument nie został wstawiony"); !s)
          return s;
        continue;
      }
      auto duplicate = p.single(kept.invoiceDuplicate, {p.company, supplier, number});
      if (!duplicate) return duplicate.status();
      if (*duplicate && **duplicate != "0") {
        if (Status s = refuse("Faktura zakupu o numerze " + number +
                              " od tego dostawcy jest już w bazie - dokument nie został wstawiony");
            !s)
          return s;
        continue;
      }
      auto currency = currencyOf(p, h[7]);
      if (!currency) return currency.status();
      if (!*currency) {
        if (Status s =
                refuse("Nieprawidłowy kod waluty '" + text(h[7]) + "' - dokument nie został wstawiony");
            !s)
          return s;
        continue;
      }

      auto staged = Statement(p.db, staging.invoiceLines).bind({row}).rows(name);
      if (!staged) return staged.status();
      std::vector<InvoiceLine> lines;
      for (const SqlRow& l : *staged) {
        const std::string ean = text(l[0]);
        const std::string description = text(l[4]);
        const std::string buyerCode = text(l[1]);
        const std::string supplierCode = text(l[2]);
        auto article = p.articleOf(ean, byEan, byCode, {buyerCode, supplierCode});
        if (!article) return article.status();
        if (!*article) {
          std::string codes = "EAN '" + ean + "'";
          if (!buyerCode.empty()) codes += ", kod odbiorcy '" + buyerCode + "'";
          if (!supplierCode.empty()) codes += ", kod dostawcy '" + supplierCode + "'";
          if (Status s = p.log(ean, description,
                               "Nie znaleziono artykułu (" + codes + ") - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        InvoiceLine line;
        line.article = *article;
        line.quantity = decimalOf(l[3]);
        line.price = decimalOf(l[5]);
        if (line.quantity.units() <= 0) {
          if (Status s = p.log(
                  ean, description,
                  "Zerowa lub ujemna ilość (" + line.quantity.text(4) + ") - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        if (line.price.units() <= 0) {
          if (Status s = p.log(ean, description,
                               "Zerowa lub ujemna cena netto (" + line.price.text(4) +
                                   ") - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        const std::string rateText = text(l[7]);
        const bool exempt = upperAscii(text(l[12])) == "E" || upperAscii(rateText) == "ZW";
        const std::optional<Decimal> rate = rateText.empty() ? Decimal{} : Decimal::parse(rateText);
        std::optional<TaxCode> code;
        if (exempt || rate) code = p.taxCode(exempt, rate.value_or(Decimal{}), rateText);
        if (!code) {
          if (Status s = p.log(ean, description,
                               "Nieznana stawka VAT '" + rateText + "' - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        auto info = Statement(p.db, kept.article).bind({line.article}).rows(name);
        if (!info) return info.status();
        const std::string articleUnit = info->empty() ? std::string() : text(info->front()[0]);
        line.description = description;
        line.unit = text(l[9]).empty() ? articleUnit : text(l[9]);
        line.taxCode = code->code;
        line.serial = text(l[10]);
        line.expiration = positive(l[11]);
        const Decimal stagedNet = decimalOf(l[6]).rounded(2);
        const Decimal computedNet = line.quantity.times(line.price, 2);
        auto computedTax = [&](Decimal net) {
          return code->rate ? percentOf(net, *code->rate, 2) : Decimal{};
        };
        if (!stagedNet.isZero()) {
          line.net = stagedNet;
          line.tax = !code->rate ? Decimal{} : l[8] ? decimalOf(l[8]).rounded(2) : computedTax(stagedNet);
        } else {
          line.net = computedNet;
          line.tax = computedTax(computedNet);
        }
        lines.push_back(std::move(line));
      }
      if (lines.empty()) {
        if (Status s = refuse("Żadna pozycja faktury nie została dopasowana - dokument nie został wstawiony");
            !s)
          return s;
        continue;
      }

      auto id = p.single(kept.nextInvoice, {});
      if (!id) return id.status();
      auto lineId = p.single(kept.nextInvoiceLine, {});
      if (!lineId) return lineId.status();
      Decimal net, gross;
      for (const InvoiceLine& l : lines) {
        net = net + l.net;
        gross = gross + l.net + l.tax;
      }
      auto added = Statement(p.db, kept.addInvoice)
                       .bind({*id, p.company, p.warehouse, supplier, *type, number, positive(h[3]),
                              positive(h[4]), positive(h[5]), net.text(2), gross.text(2), **currency,
                              positive(h[2]), "Faktura zakupu wczytana z pliku XML"})
                       .run(name);
      if (!added) return added.status();
      long long nextLine = decimalOf(*lineId).units() / 10000;
      int lp = 0;
      for (const InvoiceLine& l : lines) {
        auto line =
            Statement(p.db, kept.addInvoiceLine)
                .bind({std::to_string(nextLine++), *id, std::to_string(++lp), l.article,
                       l.description.empty() ? SqlValue{} : SqlValue{l.description},
                       l.unit.empty() ? SqlValue{} : SqlValue{l.unit}, l.quantity.text(3), l.price.text(4),
                       l.taxCode, l.serial.empty() ? SqlValue{} : SqlValue{l.serial}, l.expiration})
                .run(name);
        if (!line) return line.status();
      }
      createdId = *id;
      made.add({**id, number});
      if (Status s = finish(); !s) return s;
    }
    return Status::ok();
  });
  if (!done) return done;
  return std::move(made.result);
}

// --- orders --------------------------------------------------------------------

struct OrderLine {
  SqlValue article;
  std::string description, unit, taxCode;
  Decimal quantity, price, gross, packSize;
};

Result<ProcedureResult> processOrders(ImportStatements& staging, ProcessStatements& kept,
                                      ProcedureCall& call) {
  const char* name = "AL_XMLObslugujZamowienia";
  auto checked = Arguments::check(name, call, kOrderParams, 2);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  Processing p{conn.db(), kept, staging, name, {}, {}, {}, {}, {}};
  if (Status s = checkWarehouse(p, a, 1, 2); !s) return s;
  if (Status s = checkStaging(p, staging, "AL_XMLGenerujStrukturyZamowienia"); !s) return s;
  auto type = p.single(kept.customerOrderType, {p.company});
  if (!type) return type.status();
  if (!*type) {
    return refusal(std::string(name) + ": firma " + p.company.value_or("NULL") +
                   " nie ma typu dokumentu ZO.");
  }
  if (Status s = p.loadTaxCodes(); !s) return s;
  auto numbering = Statement(p.db, kept.orderNumbering).bind({*type, p.warehouse}).rows(name);
  if (!numbering) return numbering.status();
  OrderNumbering n;
  n.typeId = **type;
  n.signature = "ZO";
  n.warehouseId = *p.warehouse;
  n.warehouseSymbol = p.warehouseSymbol;
  if (!numbering->empty()) {
    const SqlRow& r = numbering->front();
    n.format = r[0].value_or("");
    n.period = decimalOf(r[1]).units() / 10000;
    n.shared = decimalOf(r[2]).units() == 10000;
  }

  Rows made({"ID_ZAMOWIENIA", "NUMER"});
  Status done = atomically(p.db, name, [&]() -> Status {
    if (Status s = serialised(p); !s) return s;
    auto headers = Statement(p.db, staging.orderHeaders).rows(name);
    if (!headers) return headers.status();
    for (const SqlRow& h : *headers) {
      const SqlValue& row = h[0];
      const std::string clientNumber = text(h[4]);
      const std::string function = upperAscii(text(h[7]));
      SqlValue createdId;
      auto finish = [&]() -> Status {
        auto marked = Statement(p.db, staging.orderProcessed).bind({row, createdId}).run(name);
        return marked ? Status::ok() : marked.status();
      };
      auto refuse = [&](const std::string& why) -> Status {
        if (Status s = p.log("", clientNumber, why); !s) return s;
        return finish();
      };
      if (!isOriginal(function)) {
        if (Status s = refuse(notSupported("zamówień", function)); !s) return s;
        continue;
      }
      const SqlValue customer = positive(h[1]);
      auto known = contractorOfCompany(p, customer);
      if (!known) return known.status();
      if (!*known) {
        if (Status s = refuse("Nie znaleziono w firmie zamawiającego - dokument nie został wstawiony"); !s)
          return s;
        continue;
      }
      if (!clientNumber.empty()) {
        auto duplicate = p.single(kept.orderDuplicate, {p.company, customer, clientNumber});
        if (!duplicate) return duplicate.status();
        if (*duplicate && **duplicate != "0") {
          if (Status s = refuse("Zamówienie o numerze " + clientNumber +
                                " od tego odbiorcy jest już w bazie - dokument nie został wstawiony");
              !s)
            return s;
          continue;
        }
      }
      auto currency = currencyOf(p, h[6]);
      if (!currency) return currency.status();
      if (!*currency) {
        if (Status s =
                refuse("Nieprawidłowy kod waluty '" + text(h[6]) + "' - dokument nie został wstawiony");
            !s)
          return s;
        continue;
      }

      auto staged = Statement(p.db, staging.orderLines).bind({row}).rows(name);
      if (!staged) return staged.status();
      std::vector<OrderLine> lines;
      for (const SqlRow& l : *staged) {
        const std::string ean = text(l[0]);
        const std::string description = text(l[4]);
        const std::string supplierCode = text(l[1]);
        const std::string buyerCode = text(l[2]);
        auto article = p.articleOf(ean, true, &kept.byIndex, {supplierCode, buyerCode});
        if (!article) return article.status();
        if (!*article) {
          std::string codes = "EAN '" + ean + "'";
          if (!supplierCode.empty()) codes += ", kod dostawcy '" + supplierCode + "'";
          if (!buyerCode.empty()) codes += ", kod odbiorcy '" + buyerCode + "'";
          if (Status s = p.log(ean, description,
                               "Nie znaleziono artykułu (" + codes + ") - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        OrderLine line;
        line.article = *article;
        line.quantity = decimalOf(l[3]);
        if (line.quantity.units() <= 0) {
          if (Status s = p.log(
                  ean, description,
                  "Zerowa lub ujemna ilość (" + line.quantity.text(4) + ") - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        line.price = decimalOf(l[5]);
        if (line.price.isNegative()) {
          if (Status s =
                  p.log(ean, description,
                        "Ujemna cena netto (" + line.price.text(4) + ") - pozycja nie została wstawiona");
              !s)
            return s;
          continue;
        }
        auto info = Statement(p.db, kept.article).bind({line.article}).rows(name);
        if (!info) return info.status();
        const std::string articleUnit = info->empty() ? std::string() : text(info->front()[0]);
        line.taxCode = info->empty() ? std::string() : text(info->front()[1]);
        std::optional<Decimal> rate;
        for (const TaxCode& t : p.taxCodes) {
          if (upperAscii(t.code) == upperAscii(line.taxCode)) rate = t.rate;
        }
        line.gross = rate ? line.price + percentOf(line.price, *rate, 4) : line.price;
        line.description = description;
        line.unit = text(l[7]).empty() ? articleUnit : text(l[7]);
        line.packSize = decimalOf(l[6]);
        if (line.packSize.units() <= 0) line.packSize = Decimal::fromUnits(10000);
        lines.push_back(std::move(line));
      }
      if (lines.empty()) {
        if (Status s =
                refuse("Żadna pozycja zamówienia nie została dopasowana - dokument nie został wstawiony");
            !s)
          return s;
        continue;
      }

      auto id = p.single(kept.nextOrder, {});
      if (!id) return id.status();
      auto lineId = p.single(kept.nextOrderLine, {});
      if (!lineId) return lineId.status();
      const SqlValue date = positive(h[2]);
      n.orderId = **id;
      n.day = date ? decimalOf(date).units() / 10000 : today();
      auto number = kept.numbering.next(p.db, name, n);
      if (!number) return number.status();
      Decimal net;
      for (const OrderLine& l : lines) net = net + l.quantity.times(l.price, 2);
      const std::string remarks = text(h[5]);
      auto added = Statement(p.db, kept.addOrder)
                       .bind({*id, p.company, p.warehouse, customer, *type, *number, date, positive(h[3]),
                              net.text(2), clientNumber.empty() ? SqlValue{} : SqlValue{clientNumber}, p.user,
                              **currency, remarks.empty() ? SqlValue{} : SqlValue{remarks}})
                       .run(name);
      if (!added) return added.status();
      long long nextLine = decimalOf(*lineId).units() / 10000;
      for (const OrderLine& l : lines) {
        auto line = Statement(p.db, kept.addOrderLine)
                        .bind({std::to_string(nextLine++), *id, l.article,
                               l.unit.empty() ? SqlValue{} : SqlValue{l.unit},
                               l.taxCode.empty() ? SqlValue{} : SqlValue{l.taxCode}, l.quantity.text(4),
                               l.price.text(4), l.gross.text(4), l.packSize.text(4),
                               l.description.empty() ? SqlValue{} : SqlValue{l.description}})
                        .run(name);
        if (!line) return line.status();
      }
      createdId = *id;
      made.add({**id, *number});
      if (Status s = finish(); !s) return s;
    }
    return Status::ok();
  });
  if (!done) return done;
  return std::move(made.result);
}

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

// The same tables on the server, made anew: temporary tables of the
// session (the module's statements name them unqualified, and the session's
// temporary schema comes first in every search path), each with its row
// number NR_WIERSZA, and BEFORE INSERT triggers of the session that tie
// each line to the header staged last, as on SQLite.
std::string pgStagingDdl() {
  std::string ddl;
  for (TableDef table : xmlStagingTables()) {
    ddl += "DROP TABLE IF EXISTS pg_temp." + pgName(table.name) + ";\n";
    table.columns.push_back("NR_WIERSZA int GENERATED ALWAYS AS IDENTITY");
    for (const std::string& statement : pgTableStatements(table, {}, true)) ddl += statement + ";\n";
  }
  for (const auto& [lines, header] : {std::pair{"XML_POZYCJA_FAKTURY", "XML_FAKTURA"},
                                      std::pair{"XML_POZYCJA_ZAMOWIENIA", "XML_ZAMOWIENIE"}}) {
    const std::string l = pgName(lines);
    const std::string function = "pg_temp." + pgName(std::string(lines) + "_NAGLOWEK");
    ddl += "CREATE OR REPLACE FUNCTION " + function +
           "() RETURNS trigger LANGUAGE plpgsql AS $body$\nBEGIN\n  IF NEW.nr_naglowka IS NULL THEN\n"
           "    NEW.nr_naglowka := (SELECT max(nr_wiersza) FROM pg_temp." +
           pgName(header) + ");\n  END IF;\n  RETURN NEW;\nEND\n$body$;\n";
    ddl += "CREATE TRIGGER " + pgName(std::string(lines) + "_NAGLOWEK") + " BEFORE INSERT ON pg_temp." + l +
           " FOR EACH ROW EXECUTE FUNCTION " + function + "();\n";
  }
  return ddl;
}

// Makes the connection's staging tables where they are not all there, and
// empties them (row numbers start at 1 again, as SQLite's rowids do in an
// empty table).
Result<ProcedureResult> generateStaging(ImportStatements& kept, ProcedureCall& call, const char* name) {
  auto checked = Arguments::check(name, call, std::span<const Param>{});
  if (!checked) return checked.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  const bool server = db.engine() == NativeEngine::Postgres;
  auto present = Statement(db, kept.stagingCount).run(name);
  if (!present) return present.status();
  if (!*present || **present != std::to_string(kStagingTables.size())) {
    // Through the gateway, so that its statements learn the new tables.
    Status made = Status::ok();
    if (server) {
      auto* gateway = dynamic_cast<sql::PgGateway*>(call.sql);
      made = gateway != nullptr ? gateway->executeNative(pgStagingDdl())
                                : Status::error("no PostgreSQL gateway for the staging tables");
    } else {
      made = call.gateway->executeNative(stagingDdl());
    }
    if (!made) return Status::error(std::string(name) + ": " + made.message(), made.code());
  }
  Status emptied = atomically(db, name, [&]() -> Status {
    std::string batch;
    if (server) {
      for (const char* table : kStagingTables) {
        batch += std::string(batch.empty() ? "TRUNCATE " : ", ") + "pg_temp." + pgName(table);
      }
      batch += " RESTART IDENTITY";
    } else {
      for (const char* table : kStagingTables) batch += std::string("DELETE FROM temp.") + table + ";";
    }
    Status s = db.exec(batch);
    return s ? s : Status::error(std::string(name) + ": " + s.message(), s.code());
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
  CallDb conn(call);
  auto found = Statement(conn.db(), kept.contractorByIln).bind({a.value(2), iln}).rows(name);
  if (!found) return found.status();
  for (const SqlRow& r : *found) rows.result.rows.push_back(r);
  return std::move(rows.result);
}

// Registers the procedures on a gateway of either engine, with the staging
// statements of its engine.
template <class Gateway>
void registerImport(Gateway& gateway, const StagingSql& stagingSql) {
  Kept kept = std::make_shared<ImportStatements>(stagingSql);
  auto processing = std::make_shared<ProcessStatements>();
  gateway.registerProcedure("AL_XMLObslugujFaktury", [kept, processing](ProcedureCall& call) {
    return processInvoices(*kept, *processing, call);
  });
  gateway.registerProcedure("AL_XMLObslugujZamowienia", [kept, processing](ProcedureCall& call) {
    return processOrders(*kept, *processing, call);
  });
  gateway.registerProcedure("AL_XMLGenerujStrukturyFaktury", [kept](ProcedureCall& call) {
    return generateStaging(*kept, call, "AL_XMLGenerujStrukturyFaktury");
  });
  gateway.registerProcedure("AL_XMLGenerujStrukturyZamowienia", [kept](ProcedureCall& call) {
    return generateStaging(*kept, call, "AL_XMLGenerujStrukturyZamowienia");
  });
  gateway.registerProcedure("AL_XMLKontrahentObsluga",
                            [kept](ProcedureCall& call) { return contractor(*kept, call); });
}

}  // namespace

void registerXmlImportProcedures(SqliteGateway& gateway) { registerImport(gateway, kSqliteStaging); }
void registerXmlImportProcedures(sql::PgGateway& gateway) { registerImport(gateway, kPgStaging); }

}  // namespace travex::host::db
