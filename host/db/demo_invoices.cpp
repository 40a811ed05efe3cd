// Demo data, last part: sales invoices with their lines (23 %, 8 %, 5 %
// and exempt), corrections, an invoice in euro, invoices with and without
// customer orders and despatch documents (WZ), purchase orders to
// suppliers, the company-wide XML settings and XML profiles with their
// default and contractor links. It runs after the master data and writes
// only tables the master-data exchange does not read, so the master data
// stays what it was. Ids follow the largest already taken (despatch
// documents from a block of their own), so other parts may fill the same
// document tables before it.
#include <algorithm>
#include <string>
#include <vector>

#include "host/db/demo_context.hpp"
#include "host/db/xml_parties.hpp"

namespace travex::host::db {
namespace {

using xmldata::netOf;
using xmldata::taxOf;

// A floor for counters that are raised before use, so the first despatch document, order or order
// line made here gets 100001 when its table holds nothing higher.
constexpr long long kDespatchIdBlock = 100000;

// The fields hold the last id given out, not the next free one. Code that takes an id must
// therefore increment first (++ids.line); a post-increment would reuse an id that is already in
// the table.
struct Ids {
  long long invoice = 0, line = 0, despatch = 0, order = 0, orderLine = 0;
};

// The query takes no arguments, and its first column is the result. The status is checked after
// the read, so a failed query comes back as an error and not as 0, which would restart the ids at
// 1.
Result<long long> largest(NativeDb& db, const char* sql) {
  xmldata::Query q(db, sql);
  const long long value = q.next() ? q.integer(0) : 0;
  if (!q.status()) return q.status();
  return value;
}

// The argument is bound to ?1. The callers select min(...), which yields one row holding NULL when
// nothing matches, so the isNull test is what turns "no such row" into an empty value. An empty
// value is a success; only a query error fails.
Result<SqlValue> single(NativeDb& db, const char* sql, long long argument) {
  xmldata::Query q(db, sql);
  q.bind(1, argument);
  SqlValue value;
  if (q.next() && !q.isNull(0)) value = q.text(0);
  if (!q.status()) return q.status();
  return value;
}

// Ids come back in the order the query gives them, and no match is an empty list, not an error.
// The status is read after the loop so that a query which broke off does not pass for a short
// list.
Result<std::vector<long long>> idList(NativeDb& db, const char* sql, long long argument) {
  xmldata::Query q(db, sql);
  q.bind(1, argument);
  std::vector<long long> out;
  while (q.next()) out.push_back(q.integer(0));
  if (!q.status()) return q.status();
  return out;
}

// An id that was not found becomes a DbValue without content, so a company that lacks a document
// type still gets its documents, with the type column left unset.
DbValue idValue(const SqlValue& v) { return v ? DbValue(*v) : DbValue(); }

// Quantities are whole thousandths and prices whole ten-thousandths, so the sums use integers
// only: quantity3 = 1250 is written as 1.250 and price4 = 199900 as 19.9900. The vat text is the
// rate asked for, which may differ from the rate of the article itself.
struct DemoLine {
  const DemoArticle* article = nullptr;
  std::string vat;
  long long quantity3 = 0;
  long long price4 = 0;
  long long order = 0;     // 0: the invoice's order, if any
  long long despatch = 0;  // 0: the invoice's first despatch document
};

// The installation's XML settings (the configuration parameters that apply
// when no profile is chosen).
Status addXmlSettings(DemoContext& ctx) {
  RowWriter settings(ctx.db(), "PARAMETRY_KONFIGURACJI", {"KLUCZ", "ZAKRES", "ID_UZYTKOWNIKA", "WARTOSC"});
  const std::pair<const char*, const char*> kSettings[] = {{"ILNfirmy", ""},
                                                           {"ILNDelPFirmy", ""},
                                                           {"ILNDelPFak", ""},
                                                           {"ILNOrderedBy", ""},
                                                           {"CodeByBuyerFak", "DOST-0042"},
                                                           {"CodeByBuyerZam", ""},
                                                           {"XMLNazwaFakSt", ""},
                                                           {"XMLNazwaFakZm", "NUMER"},
                                                           {"XMLNazwaZamSt", ""},
                                                           {"XMLNazwaZamZm", "NUMER"},
                                                           {"SWWPKWiU", "Nie"},
                                                           {"ArtykulIdent", "EAN"},
                                                           {"EANArtykul", "1"},
                                                           {"ItemDescrInvoice", "Nazwa"},
                                                           {"ItemDescrOrder", "Nazwa"},
                                                           {"KodArtykuluNaFakture", "Indeks"},
                                                           {"KodArtykuluNaZamow", "Indeks"},
                                                           {"NrZamowNaFak", "Tak"},
                                                           {"ZamowWystawNa", "Dostawca"},
                                                           {"XMLCenyNaZam", "Tak"}};
  for (const auto& [key, value] : kSettings) {
    // The pairs supply only the key and the value; the scope and the user 0 are the same for all
    // the rows. The first failed insert ends the function.
    if (Status s = settings.insert({key, "s", 0, value}); !s) return s;
  }
  return Status::ok();
}

// A second profile per company for a retail chain, the default links per
// document kind and user, and the chain's stores as its contractors.
Status addProfiles(DemoContext& ctx) {
  RowWriter profiles(
      ctx.db(), "MAG_PROFILE_USTAWIEN",
      {"ID_PROFILU", "ID_FIRMY", "RODZAJ", "NAZWA", "USTAWIENIA", "DOMYSLNY", "ID_UZYTKOWNIKA"});
  RowWriter defaults(ctx.db(), "PROFIL_XML_DOMYSLNY", {"ID_FIRMY", "UZYCIE", "ID_UZYTKOWNIKA", "ID_PROFILU"});
  RowWriter links(ctx.db(), "KONTRAHENT_PROFIL_XML", {"ID_KONTRAHENTA", "ID_PROFILU"});
  // The highest profile id is read once, before the loop, and then counted up in memory. It covers
  // all companies, because the new ids must be unique in the whole table.
  auto lastProfile = largest(ctx.native(), "SELECT coalesce(max(ID_PROFILU), 0) FROM MAG_PROFILE_USTAWIEN");
  if (!lastProfile) return lastProfile.status();
  long long next = *lastProfile;
  DemoRandom& r = ctx.random();
  for (const DemoCompany& company : ctx.companies) {
    // This is read before the chain's profile is inserted. Read afterwards, a company without an
    // XML profile would find the new chain profile here and link it as its own standard.
    auto standard =
        single(ctx.native(),
               "SELECT min(ID_PROFILU) FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = ?1 AND RODZAJ = 'XML'",
               company.id);
    if (!standard) return standard.status();
    const long long chain = ++next;
    // The XML is joined from text without any escaping, which works because only fixed words and
    // drawn digits go in. A value that can hold & or < would have to be escaped first. The literal
    // 590 and ten digits give a number of 13 digits, the length of an ILN.
    const std::string text =
        "<PROFIL><WersjaXML>ECOD</WersjaXML><ILNfirmy>590" + r.digits(10) + "</ILNfirmy><ILNDelPFak>590" +
        r.digits(10) + "</ILNDelPFak><ILNOrderedBy>590" + r.digits(10) + "</ILNOrderedBy><CodeByBuyerFak>" +
        r.digits(6) +
        "</CodeByBuyerFak><XMLNazwaFakSt>SIEC_</XMLNazwaFakSt><XMLNazwaFakZm>NUMER"
        "</XMLNazwaFakZm><XMLNazwaZamSt>SIEC_ZAM_</XMLNazwaZamSt><SWWPKWiU>Tak</SWWPKWiU>"
        "</PROFIL>";
    if (Status s = profiles.insert({chain, company.id, "XML", "Sieć handlowa – EDI", text, 0, nullptr}); !s) {
      return s;
    }
    // Without a standard profile the company gets no links for user 0. The chain's link below uses
    // kind 4 as well, but for user 2, so the two rows differ in the user.
    if (*standard) {
      for (int kind : {4, 202}) {
        if (Status s = defaults.insert({company.id, kind, 0, *standard}); !s) return s;
      }
    }
    // Jan Kowalski sends the chain's invoices.
    if (Status s = defaults.insert({company.id, 4, 2, chain}); !s) return s;
    // Only contractors that have an ILN can become stores of the chain; NULL and empty text both
    // count as having none. The fixed order makes the choice below repeatable.
    auto stores =
        idList(ctx.native(),
               "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND coalesce(ILN, '') <> '' "
               "ORDER BY ID_KONTRAHENTA",
               company.id);
    if (!stores) return stores.status();
    // The step of two links every other contractor and leaves the rest without a profile, so both
    // cases occur: of five stores, those at 0, 2 and 4 are linked.
    for (std::size_t i = 0; i < stores->size(); i += 2) {
      if (Status s = links.insert({(*stores)[i], chain}); !s) return s;
    }
  }
  return Status::ok();
}

// The writers of the document tables and the next ids.
struct Writers {
  // These column lists fix the order of the values in the insert calls further down. A column
  // added, removed or moved here needs the same change in each insert on that writer; orders and
  // orderLines have two callers, one for customers and one for suppliers.
  explicit Writers(RowTarget db)
      : invoices(db, "DOKUMENT_HANDLOWY",
                 {"ID_DOKUMENTU_HANDLOWEGO",
                  "ID_FIRMY",
                  "ID_MAGAZYNU",
                  "ID_KONTRAHENTA",
                  "ID_TYPU",
                  "NUMER",
                  "DATA_WYSTAWIENIA",
                  "DATA_SPRZEDAZY",
                  "TERMIN_PLAT",
                  "WARTOSC_NETTO",
                  "WARTOSC_BRUTTO",
                  "SYM_WAL",
                  "uwagi",
                  "RODZAJ",
                  "ID_PLATNIKA",
                  "ID_ODBIORCY",
                  "ID_ZAMOWIENIA",
                  "KOREKTA",
                  "ID_DOK_KORYGOWANEGO",
                  "FORMA_PLATNOSCI",
                  "DATA_DUPLIKATU",
                  "KURS_WALUTY",
                  "NR_RACHUNKU"}),
        lines(db, "POZYCJA_DOKUMENTU_HANDLOWEGO",
              {"ID_POZ_DOK_HAN", "ID_DOKUMENTU_HANDLOWEGO", "LP", "ID_ARTYKULU", "NAZWA", "JEDNOSTKA",
               "ILOSC", "CENA_NETTO", "KOD_VAT", "ID_POZ_KORYGOWANEJ", "ID_ZAMOWIENIA", "ID_DOK_MAGAZYNOWEGO",
               "NR_SERII", "DATA_WAZNOSCI", "OPLATA_UTYLIZACYJNA", "ILOSC_GRATIS"}),
        despatches(db, "DOKUMENT_MAGAZYNOWY",
                   {"ID_DOK_MAGAZYNOWEGO", "ID_FIRMY", "ID_MAGAZYNU", "ID_KONTRAHENTA", "ID_TYPU",
                    "RODZAJ_DOKUMENTU", "NUMER", "DATA", "DATA_OPERACJI", "ROZCHOD", "ZATWIERDZONY",
                    "ID_DOKUMENTU_HANDLOWEGO"}),
        orders(db, "ZAMOWIENIE",
               {"ID_ZAMOWIENIA", "ID_FIRMY", "ID_MAGAZYNU", "ID_KONTRAHENTA", "ID_TYPU", "NUMER", "RODZAJ",
                "DATA", "DATA_REALIZACJI", "WARTOSC_NETTO", "NR_ZAMOWIENIA_KLIENTA", "SYM_WAL",
                "ZATWIERDZONE", "uwagi"}),
        orderLines(db, "POZYCJA_ZAMOWIENIA",
                   {"ID_POZYCJI_ZAMOWIENIA", "ID_ZAMOWIENIA", "ID_ARTYKULU", "JEDNOSTKA", "KOD_VAT",
                    "ZAMOWIONO", "ZREALIZOWANO", "CENA_NETTO", "PRZELICZNIK", "OPIS"}) {}
  RowWriter invoices, lines, despatches, orders, orderLines;
  // All zero until startIds has run. Inserting before that would hand out ids from 1 and could
  // collide with rows already in the tables.
  Ids ids;
};

// Sets the counters to the largest ids present, then lifts three of them to the block. If the
// largest order id is 40, the counter becomes 100000 and the next order 100001; if it is 100250,
// it stays and the next is 100251. Invoices and their lines have no floor and go on right after
// the largest id.
Status startIds(NativeDb& db, Ids& ids) {
  struct Counter {
    long long* id;
    const char* sql;
  };
  const Counter counters[] = {
      {&ids.invoice, "SELECT coalesce(max(ID_DOKUMENTU_HANDLOWEGO), 0) FROM DOKUMENT_HANDLOWY"},
      {&ids.line, "SELECT coalesce(max(ID_POZ_DOK_HAN), 0) FROM POZYCJA_DOKUMENTU_HANDLOWEGO"},
      {&ids.despatch, "SELECT coalesce(max(ID_DOK_MAGAZYNOWEGO), 0) FROM DOKUMENT_MAGAZYNOWY"},
      {&ids.order, "SELECT coalesce(max(ID_ZAMOWIENIA), 0) FROM ZAMOWIENIE"},
      {&ids.orderLine, "SELECT coalesce(max(ID_POZYCJI_ZAMOWIENIA), 0) FROM POZYCJA_ZAMOWIENIA"},
  };
  for (const Counter& c : counters) {
    auto v = largest(db, c.sql);
    if (!v) return v.status();
    *c.id = *v;
  }
  // Warehouse documents and orders made here take ids from a block of their
  // own: the demo's transfer documents and orders, tests and hand-made
  // documents use the small ones.
  ids.despatch = std::max<long long>(ids.despatch, kDespatchIdBlock);
  // Customer and supplier orders share this counter, since both are rows of ZAMOWIENIE.
  ids.order = std::max<long long>(ids.order, kDespatchIdBlock);
  ids.orderLine = std::max<long long>(ids.orderLine, kDespatchIdBlock);
  return Status::ok();
}

// What one company's documents need: its warehouse, articles by rate,
// customers, suppliers and document types.
struct CompanyScene {
  // The pointers refer to elements of the context's companies, warehouses and articles, so a scene
  // is valid only while those containers are neither changed nor destroyed. A null warehouse means
  // the company has none, and the functions that write documents test for it.
  const DemoCompany* company = nullptr;
  const DemoWarehouse* warehouse = nullptr;
  std::vector<const DemoArticle*> byRate[4];  // 23, 8, 5, the rest
  std::vector<long long> customers, foreign, suppliers;
  SqlValue invoiceType, correctionType, despatchType, customerOrderType, supplierOrderType;
};

// The slot numbers must match the order of CompanyScene::byRate. The comparison is on the exact
// text, so "zw" and any spelling other than "23", "8" or "5" fall into slot 3.
int rateSlot(const std::string& vat) { return vat == "23" ? 0 : vat == "8" ? 1 : vat == "5" ? 2 : 3; }

Result<CompanyScene> sceneOf(DemoContext& ctx, const DemoCompany& company) {
  CompanyScene s;
  s.company = &company;
  // The scene is returned without lists and types. That is a success: the company is simply left
  // without invoices and supplier orders.
  if (company.warehouses.empty()) return s;
  // Company entries are indexes into ctx.warehouses. Only the first warehouse is used, so all the
  // documents and articles of a company come from that one.
  s.warehouse = &ctx.warehouses[static_cast<std::size_t>(company.warehouses.front())];
  for (const DemoArticle& a : s.warehouse->articles) s.byRate[rateSlot(a.vat)].push_back(&a);
  NativeDb& db = ctx.native();
  // Each pair names the list to fill and its query, which takes the company id as ?1. A contractor
  // without a country counts as Polish, so it can be a customer but not a foreign one. The foreign
  // list does not ask for the ODBIORCA flag.
  for (auto [list, sql] : std::initializer_list<std::pair<std::vector<long long>*, const char*>>{
           {&s.customers,
            "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND ODBIORCA = 1 AND "
            "coalesce(SYM_KRAJU, 'PL') = "
            "'PL' ORDER BY ID_KONTRAHENTA"},
           {&s.foreign,
            "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND coalesce(SYM_KRAJU, 'PL') <> 'PL' "
            "ORDER BY "
            "ID_KONTRAHENTA"},
           {&s.suppliers,
            "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND DOSTAWCA = 1 ORDER BY "
            "ID_KONTRAHENTA"}}) {
    auto ids = idList(db, sql, company.id);
    if (!ids) return ids.status();
    *list = std::move(*ids);
  }
  // Where several types share a signature the lowest id is taken; where there is none the value
  // stays empty and the documents are written without a type.
  for (auto [type, sql] : std::initializer_list<std::pair<SqlValue*, const char*>>{
           {&s.invoiceType,
            "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_HANDLOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = 'FV'"},
           {&s.correctionType,
            "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_HANDLOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = 'FK'"},
           {&s.despatchType,
            "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = 'WZ'"},
           {&s.customerOrderType,
            "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = 'ZO'"},
           {&s.supplierOrderType,
            "SELECT min(ID_TYPU) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = ?1 AND SYGNATURA = "
            "'ZD'"}}) {
    auto id = single(db, sql, company.id);
    if (!id) return id.status();
    *type = *id;
  }
  return s;
}

// An article of the rate's slot (any article when the slot is empty).
const DemoArticle* articleOf(DemoContext& ctx, const CompanyScene& s, int slot) {
  // An empty slot falls back to the 23 % articles first and to the whole warehouse only if those
  // are missing too. In a warehouse with 8 % articles alone, a request for "zw" thus ends with one
  // of the 8 % articles. Null is returned only when the warehouse has no articles.
  const auto& list = s.byRate[slot].empty() ? s.byRate[0] : s.byRate[slot];
  if (!list.empty()) return ctx.random().pick(list);
  return s.warehouse->articles.empty()
             ? nullptr
             : &s.warehouse->articles[ctx.random().index(s.warehouse->articles.size())];
}

DemoLine lineOf(DemoContext& ctx, const CompanyScene& s, const std::string& vat) {
  DemoRandom& r = ctx.random();
  DemoLine l;
  l.article = articleOf(ctx, s, rateSlot(vat));
  // The requested rate is kept even when articleOf fell back to an article of another rate, so the
  // mix of rates on the invoice stays as planned.
  l.vat = vat;
  // Either whole units from 1 to 24, or a quantity between 1.250 and 48.750 with up to three
  // decimal places, so that both forms appear in the data.
  l.quantity3 = r.chance(70) ? r.between(1, 24) * 1000 : r.between(1250, 48750);
  // An article without a positive price gets one between 1.99 and 999.99. Cents times 100 gives
  // ten-thousandths: 1999 becomes 199900, and an extra 37 makes it 199937, that is 19.9937.
  const long long cents = l.article && l.article->netCents > 0 ? l.article->netCents : r.between(199, 99999);
  // Some prices carry four places, as the host stores them.
  l.price4 = cents * 100 + (r.chance(25) ? r.between(1, 99) : 0);
  return l;
}

struct Totals {
  long long net2 = 0, gross2 = 0;
};

// Net and tax are worked out line by line and then added, so the header agrees with the sum of its
// lines and not with a tax on the total. A quantity of 2000 at price4 500000 gives net 10000; at
// 23 % the tax is 2300 and the gross 12300, or 123.00.
Totals totalsOf(const std::vector<DemoLine>& lines) {
  Totals t;
  for (const DemoLine& l : lines) {
    const long long net = netOf(l.quantity3, l.price4);
    xmldata::VatRate rate;
    rate.exempt = l.vat == "zw";
    // The rate is in hundredths of a percent, so "23" becomes 2300. Apart from "zw" the text must
    // start with a number, since std::stoll throws on anything else.
    rate.hundredths = rate.exempt ? 0 : std::stoll(l.vat) * 100;
    t.net2 += net;
    t.gross2 += net + taxOf(net, rate);
  }
  return t;
}

// A customer order for the lines (positions as invoiced); its id.
Result<long long> addCustomerOrder(DemoContext& ctx, Writers& w, const CompanyScene& s, long long customer,
                                   int day, const std::vector<DemoLine>& lines, int number) {
  // The order is dated three days before the invoice and due on the invoice's day. Its net value
  // is the total of the same lines, so the order and the invoice part it covers agree.
  const long long id = ++w.ids.order;
  const Totals t = totalsOf(lines);
  const std::string own = "ZO/" + std::to_string(number) + "/2024";
  const DbValue customerNumber =
      ctx.random().chance(70) ? DbValue("ZAM-" + ctx.random().digits(6)) : DbValue();
  if (Status st =
          w.orders.insert({id, s.company->id, s.warehouse->id, customer, idValue(s.customerOrderType), own, 1,
                           day - 3, day, xmldata::fixed(t.net2, 2), customerNumber, "PLN", 1, nullptr});
      !st) {
    return st;
  }
  for (const DemoLine& l : lines) {
    if (!l.article) continue;
    // Ordered and realised quantities are equal, which marks the order as fully delivered.
    // Supplier orders write "0" for the realised quantity instead.
    if (Status st =
            w.orderLines.insert({++w.ids.orderLine, id, l.article->id, l.article->unitAbbreviation, l.vat,
                                 xmldata::fixed(l.quantity3, 3), xmldata::fixed(l.quantity3, 3),
                                 xmldata::fixed(l.price4, 4), "1", nullptr});
        !st) {
      return st;
    }
  }
  return id;
}

Result<long long> addDespatch(Writers& w, const CompanyScene& s, long long customer, int day,
                              long long invoice, int number) {
  // The despatch stores the id of an invoice whose row does not exist yet: the caller reserves
  // that id first and writes the invoice after its despatches.
  const long long id = ++w.ids.despatch;
  if (Status st =
          w.despatches.insert({id, s.company->id, s.warehouse->id, customer, idValue(s.despatchType), "WZ",
                               "WZ/" + std::to_string(number) + "/2024", day, day, 1, 1, invoice});
      !st) {
    return st;
  }
  return id;
}

// The header data that differ between kinds of invoice. With paymentForm 1 the invoice gets a
// drawn due date and a bank account number; with any other value it is due on its own day and has
// no account. The order stays unset when the orders are given line by line.
struct InvoiceSpec {
  long long customer = 0;
  DbValue payer, recipient;
  std::string currency = "PLN";
  DbValue rateOfExchange;
  int paymentForm = 1;
  int day = 0;
  DbValue order;
  std::string remarks;
};

// Writes the invoice and its lines; the ids of the lines, in order.
Result<std::vector<long long>> addInvoice(DemoContext& ctx, Writers& w, const CompanyScene& s, long long id,
                                          const std::string& number, const InvoiceSpec& spec,
                                          const std::vector<DemoLine>& lines, const SqlValue& type,
                                          bool correction, const DbValue& corrected,
                                          const std::vector<long long>& correctedLines) {
  DemoRandom& r = ctx.random();
  const Totals t = totalsOf(lines);
  // The term is 0 to 30 days; 14 stands twice in the list to fill two of its five places.
  const int due = spec.day + static_cast<int>(r.oneOf({0, 7, 14, 14, 30}));
  if (Status st =
          w.invoices.insert({id,
                             s.company->id,
                             s.warehouse->id,
                             spec.customer,
                             idValue(type),
                             number,
                             spec.day,
                             spec.day - 1,
                             spec.paymentForm == 1 ? DbValue(due) : DbValue(spec.day),
                             xmldata::fixed(t.net2, 2),
                             xmldata::fixed(t.gross2, 2),
                             spec.currency,
                             spec.remarks.empty() ? DbValue() : DbValue(spec.remarks),
                             "S",
                             spec.payer,
                             spec.recipient,
                             spec.order,
                             correction ? 1 : 0,
                             corrected,
                             spec.paymentForm,
                             r.chance(30) ? DbValue(spec.day + 20) : DbValue(),
                             spec.rateOfExchange,
                             spec.paymentForm == 1 ? DbValue(ctx.accountNumber("10501012")) : DbValue()});
      !st) {
    return st;
  }
  // The ids are collected in line order because a later correction pairs its lines with these by
  // position.
  std::vector<long long> ids;
  int lp = 0;
  for (const DemoLine& l : lines) {
    const long long lineId = ++w.ids.line;
    // The index counts from 0 and lp from 1: the third line has lp 3 and looks up
    // correctedLines[2].
    const std::size_t index = static_cast<std::size_t>(lp);
    ++lp;
    const bool expiring = r.chance(20);
    // A braced list is evaluated from left to right, so the random draws happen in column order,
    // and moving a column also shifts the draws after it. An ordinary invoice passes an empty
    // correctedLines and so gets no reference. A correction must keep the lines in their original
    // order, or they would point at the wrong ones.
    if (Status st = w.lines.insert(
            {lineId, id, lp, l.article ? DbValue(l.article->id) : DbValue(),
             l.article && r.chance(15) ? DbValue(l.article->name + " – opakowanie zbiorcze") : DbValue(),
             l.article ? DbValue(l.article->unitAbbreviation) : DbValue("szt."),
             xmldata::fixed(l.quantity3, 3), xmldata::fixed(l.price4, 4), l.vat,
             index < correctedLines.size() ? DbValue(correctedLines[index]) : DbValue(),
             l.order ? DbValue(l.order) : DbValue(), l.despatch ? DbValue(l.despatch) : DbValue(),
             r.chance(15) ? DbValue("SN" + r.digits(8)) : DbValue(),
             expiring ? DbValue(spec.day + 365) : DbValue(),
             r.chance(10) ? DbValue(xmldata::fixed(r.between(10, 500), 2)) : DbValue(),
             r.chance(5) ? DbValue("1.000") : DbValue()});
        !st) {
      return st;
    }
    ids.push_back(lineId);
  }
  return ids;
}

Status addCompanyInvoices(DemoContext& ctx, Writers& w, const CompanyScene& s) {
  // This test also protects the code below: picking a customer needs a list that is not empty, and
  // with at least one article lineOf cannot return a line without one.
  if (!s.warehouse || s.customers.empty() || s.warehouse->articles.empty()) return Status::ok();
  DemoRandom& r = ctx.random();
  const int count = 10 * ctx.scale();
  // Document numbers start again at 1 for each company, while the ids in w run on across
  // companies. The same FV/1/2024 can therefore occur once per company.
  int despatchNumber = 0, orderNumber = 0, correctionNumber = 0;
  // One row per kind, so the number of rows must match the modulo below. Unused places are nullptr
  // and are skipped. Each row has at least two rates, which keeps the first and the last line of a
  // correction apart.
  static const char* const kMixes[][4] = {{"23", "8", "5", "zw"},
                                          {"23", "23", "8", nullptr},
                                          {"5", "8", "23", nullptr},
                                          {"zw", "zw", nullptr, nullptr},
                                          {"23", "5", nullptr, nullptr}};
  for (int n = 1; n <= count; ++n) {
    const int kind = (n - 1) % 5;
    // The id is taken before any document is written because the despatches refer to it. It is not
    // tied to n: corrections draw from the same counter, so in an empty table invoice 1 has id 1,
    // its correction 2 and invoice 2 has id 3.
    const long long id = ++w.ids.invoice;
    InvoiceSpec spec;
    spec.customer = r.pick(s.customers);
    // Days 2 to 28 exist in every month, and the sale date one day earlier stays in the same
    // month.
    spec.day = hostDay(2024, static_cast<int>(r.between(1, 12)), static_cast<int>(r.between(2, 28)));
    if (r.chance(25)) spec.remarks = "Towar odebrany osobiście; dziękujemy za zakupy!";
    // If the company has no foreign contractors, this kind remains an invoice in PLN for a
    // customer from the domestic list.
    if (kind == 3 && !s.foreign.empty()) {
      spec.customer = r.pick(s.foreign);
      spec.currency = "EUR";
      spec.rateOfExchange = "4.3125";
    }
    // The recipient and the payer are drawn independently, so either may turn out to be the
    // customer itself.
    if (kind == 4) {
      spec.recipient = r.pick(s.customers);
      spec.payer = r.pick(s.customers);
      spec.paymentForm = 2;
    }
    if (kind == 1) spec.paymentForm = 0;
    std::vector<DemoLine> lines;
    for (const char* vat : kMixes[kind]) {
      if (vat) lines.push_back(lineOf(ctx, s, vat));
    }
    const std::string number = "FV/" + std::to_string(n) + "/2024";
    // Kinds 0 and 4: one order for the invoice and one despatch; kind 2:
    // two orders and two despatches, line by line; kinds 1 and 3: neither.
    if (kind == 0 || kind == 4) {
      auto order = addCustomerOrder(ctx, w, s, spec.customer, spec.day, lines, ++orderNumber);
      if (!order) return order.status();
      spec.order = *order;
      auto despatch = addDespatch(w, s, spec.customer, spec.day, id, ++despatchNumber);
      if (!despatch) return despatch.status();
    } else if (kind == 2) {
      // Integer division puts the odd line in the second half: of the three lines of this kind,
      // the first order gets one and the second two.
      const std::size_t half = lines.size() / 2;
      const std::vector<DemoLine> first(lines.begin(), lines.begin() + static_cast<long>(half));
      const std::vector<DemoLine> second(lines.begin() + static_cast<long>(half), lines.end());
      auto a = addCustomerOrder(ctx, w, s, spec.customer, spec.day, first, ++orderNumber);
      if (!a) return a.status();
      auto b = addCustomerOrder(ctx, w, s, spec.customer, spec.day, second, ++orderNumber);
      if (!b) return b.status();
      auto da = addDespatch(w, s, spec.customer, spec.day - 2, id, ++despatchNumber);
      if (!da) return da.status();
      auto db = addDespatch(w, s, spec.customer, spec.day, id, ++despatchNumber);
      if (!db) return db.status();
      // The links have to be set before addInvoice, which copies them into the line rows. The
      // header's order stays unset here, as no single order covers the whole invoice.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].order = i < half ? *a : *b;
        lines[i].despatch = i < half ? *da : *db;
      }
    }
    auto lineIds = addInvoice(ctx, w, s, id, number, spec, lines, s.invoiceType, false, DbValue(), {});
    if (!lineIds) return lineIds.status();

    // Every fourth invoice is corrected: a return of part of the first
    // line and a lower price of the last one.
    if (n % 4 != 1) continue;
    // The correction starts from a full copy, so unchanged lines are repeated and the links to
    // orders and despatches are kept. Invoices 1, 5, 9 and so on get one.
    std::vector<DemoLine> corrected = lines;
    DemoLine& first = corrected.front();
    // One unit is returned, but at least half of the quantity remains, so the line does not drop
    // to zero: 5000 becomes 4000, while 1000 becomes 500 and not 0.
    first.quantity3 = std::max<long long>(first.quantity3 - 1000, first.quantity3 / 2);
    DemoLine& last = corrected.back();
    // A tenth is taken off in whole ten-thousandths, and the division rounds the discount down:
    // 199937 loses 19993 and becomes 179944.
    last.price4 = last.price4 - last.price4 / 10;
    InvoiceSpec fix = spec;
    fix.day = spec.day + 10;
    fix.remarks = "Zwrot części towaru i obniżka ceny – reklamacja z dnia " + std::to_string(n) + ".";
    // The invoice's id and the ids of its lines go in as the corrected ones; this is why
    // addInvoice returns them. The lines hold the values after the correction, not the
    // differences.
    auto fixIds = addInvoice(ctx, w, s, ++w.ids.invoice, "FK/" + std::to_string(++correctionNumber) + "/2024",
                             fix, corrected, s.correctionType, true, id, *lineIds);
    if (!fixIds) return fixIds.status();
  }
  return Status::ok();
}

// Purchase orders to the company's suppliers, with a few positions each.
Status addSupplierOrders(DemoContext& ctx, Writers& w, const CompanyScene& s) {
  if (!s.warehouse || s.suppliers.empty() || s.warehouse->articles.empty()) return Status::ok();
  DemoRandom& r = ctx.random();
  const int count = 4 * ctx.scale();
  for (int n = 1; n <= count; ++n) {
    const long long id = ++w.ids.order;
    const int day = hostDay(2024, static_cast<int>(r.between(1, 12)), static_cast<int>(r.between(1, 20)));
    const int positions = static_cast<int>(r.between(2, 5));
    std::vector<DemoLine> lines;
    lines.reserve(static_cast<std::size_t>(positions));
    // Exempt goods are left out of the rates here, so supplier orders carry 23, 8 or 5 only.
    for (int p = 0; p < positions; ++p) lines.push_back(lineOf(ctx, s, r.oneOf({"23", "8", "5"})));
    const Totals t = totalsOf(lines);
    // The 2 in the RODZAJ column separates these from customer orders, which have 1 in the same
    // table. Every third order is in EUR: numbers 3, 6, 9 and so on.
    if (Status st = w.orders.insert({id, s.company->id, s.warehouse->id, r.pick(s.suppliers),
                                     idValue(s.supplierOrderType), "ZD/" + std::to_string(n) + "/2024", 2,
                                     day, day + static_cast<int>(r.between(3, 21)), xmldata::fixed(t.net2, 2),
                                     r.chance(50) ? DbValue("OF/" + r.digits(5)) : DbValue(),
                                     n % 3 == 0 ? "EUR" : "PLN", 1,
                                     r.chance(30) ? DbValue("Dostawa w godzinach 7:00–15:00.") : DbValue()});
        !st) {
      return st;
    }
    for (const DemoLine& l : lines) {
      if (!l.article) continue;
      if (Status st =
              w.orderLines.insert({++w.ids.orderLine, id, l.article->id, l.article->unitAbbreviation, l.vat,
                                   xmldata::fixed(l.quantity3, 3), "0", xmldata::fixed(l.price4, 4), "1",
                                   r.chance(20) ? DbValue("Pakować po 10 szt.") : DbValue()});
          !st) {
        return st;
      }
    }
  }
  return Status::ok();
}

}  // namespace

// Settings and profiles come first and need no document ids. One Writers object then serves all
// companies, so its counters keep the ids unique between them; startIds must run before the loop.
// The first error ends the run, and nothing here removes the rows already written.
Status generateInvoices(DemoContext& ctx) {
  if (Status s = addXmlSettings(ctx); !s) return s;
  if (Status s = addProfiles(ctx); !s) return s;
  Writers w(ctx.db());
  if (Status s = startIds(ctx.native(), w.ids); !s) return s;
  for (const DemoCompany& company : ctx.companies) {
    auto scene = sceneOf(ctx, company);
    if (!scene) return scene.status();
    if (Status s = addCompanyInvoices(ctx, w, *scene); !s) return s;
    if (Status s = addSupplierOrders(ctx, w, *scene); !s) return s;
  }
  return Status::ok();
}

}  // namespace travex::host::db
