// The invoice procedures of the XML export on the demo invoices: every
// header, party, line, summary and tax value equals what the test computes
// from the tables, for a plain invoice, a correction, one in euro, one
// with exempt lines, with and without orders and despatch documents.
#include <algorithm>
#include <map>
#include <set>

#include "tests/host/db/xml_fixture.hpp"

namespace travex::host::db::testing {
namespace {

// A VAT rate as an exact integer in hundredths of a percent, 23% being 2300, with exemption kept
// as a flag of its own because an exempt rate and a true 0% both hold zero hundredths.
struct Rate {
  bool exempt = false;
  long long hundredths = 0;
  std::string text() const {
    if (exempt) return "0";
    // Trailing zeros go first and then a bare point: 2300 gives "23.00", "23." and "23", 550 gives
    // "5.5". Zero ends as "0", since the loop stops at the point and the digit before it stays.
    std::string t = decimal(hundredths, 2);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  }
  std::string category() const {
    // The exemption has to be tested before the zero, or an exempt rate would come out as "Z".
    // Rates from 23% up are "S" and the lower positive ones "AA", so 800 hundredths give "AA".
    return exempt ? "E" : hundredths == 0 ? "Z" : hundredths >= 2300 ? "S" : "AA";
  }
};

// The amounts of one line as scaled integers: q in thousandths, p in ten-thousandths, net and tax
// in hundredths. A default object stands for a line with no earlier state, all zeros.
struct Values {
  long long q = 0, p = 0, net = 0, tax = 0;
  Rate rate;
};

// Builds the expected rows straight from the tables and keeps the arithmetic in integers, so that
// no binary fraction can shift a rounding. The order of cells in each row is the order of the
// procedure's columns, because the tests compare by position.
class InvoiceProcedures : public XmlDataTest {
 protected:
  Rate rateOf(const std::string& company, const std::string& code) {
    const Table r =
        rows("SELECT STAWKA IS NULL, ifnull(STAWKA, 0) FROM STAWKA_VAT WHERE ID_FIRMY = " + company +
             " AND KOD_VAT = '" + code + "'");
    // A code without a row for the company is read as the rate itself, so "8" becomes 800
    // hundredths, while "zw" means exempt. When there is a row, a null STAWKA is what marks the
    // exemption.
    if (r.empty()) return {code == "zw", code == "zw" ? 0 : units(code, 2)};
    return {r[0][0] == "1", units(r[0][1], 2)};
  }
  Values valuesOf(const std::string& company, const std::string& q, const std::string& p,
                  const std::string& code) {
    Values v;
    v.q = units(q, 3);
    v.p = units(p, 4);
    v.rate = rateOf(company, code);
    // Thousandths times ten-thousandths are ten-millionths, so dividing by 100000 leaves
    // hundredths. For 2.5 at 10.00 that is 2500 * 100000 / 100000 = 2500, or 25.00. The tax is
    // taken from this already rounded net: 2500 * 2300 / 10000 = 575, or 5.75.
    v.net = roundedDivide(v.q * v.p, 100000);
    v.tax = v.rate.exempt ? 0 : roundedDivide(v.net * v.rate.hundredths, 10000);
    return v;
  }
  // Null is turned into an empty string, so callers have a single test for a value that is not
  // set. The column name goes into the SQL as it stands.
  std::string field(const std::string& invoice, const std::string& column) {
    return value("SELECT ifnull(" + column +
                 ", '') FROM DOKUMENT_HANDLOWY WHERE ID_DOKUMENTU_HANDLOWEGO = " + invoice);
  }
  // The order of the invoice's header: the one order every line comes from.
  std::string headerOrder(const std::string& invoice) {
    // A line without an order of its own takes the one of the invoice. The empty string counts as
    // a value in the DISTINCT, so lines from one order mixed with lines from none give two rows,
    // and the result is empty just as it is for two different orders.
    const Table orders = rows(
        "SELECT DISTINCT ifnull(coalesce(p.ID_ZAMOWIENIA, h.ID_ZAMOWIENIA), '') FROM "
        "POZYCJA_DOKUMENTU_HANDLOWEGO p "
        "JOIN DOKUMENT_HANDLOWY h ON h.ID_DOKUMENTU_HANDLOWEGO = p.ID_DOKUMENTU_HANDLOWEGO WHERE "
        "p.ID_DOKUMENTU_HANDLOWEGO = " +
        invoice);
    return orders.size() == 1 ? orders[0][0] : std::string();
  }
  // Gives the customer's number (or our NUMER when that is blank), then NUMER, then the date.
  // There are three cells even when no order is found, so callers may index the result without a
  // check.
  std::vector<std::string> orderTexts(const std::string& order) {
    if (order.empty()) return {"", "", ""};
    const Table r = rows(
        "SELECT CASE WHEN ifnull(trim(NR_ZAMOWIENIA_KLIENTA), '') = '' THEN NUMER ELSE NR_ZAMOWIENIA_KLIENTA "
        "END, "
        "NUMER, DATA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = " +
        order);
    if (r.empty()) return {"", "", ""};
    return {r[0][0], r[0][1], day(r[0][2])};
  }

  std::vector<std::string> expectedHeader(const std::string& id, bool duplicate) {
    const bool correction = field(id, "KOREKTA") == "1";
    const std::string corrected = field(id, "ID_DOK_KORYGOWANEGO");
    const std::string order = headerOrder(id);
    const auto o = orderTexts(order);
    const std::string form = field(id, "FORMA_PLATNOSCI");
    const std::string issued = field(id, "DATA_WYSTAWIENIA");
    const std::string due = field(id, "TERMIN_PLAT");
    // The payment days are the difference of the two stored dates taken as integers, and they stay
    // blank without a due date because stoll throws on an empty string. The corrected invoice is
    // looked up only for a correction, since other invoices may have no number to put in the
    // query. A form of payment other than 0 or 2, an empty one included, counts as a transfer.
    return {field(id, "NUMER"),
            day(issued),
            day(field(id, "DATA_SPRZEDAZY")),
            field(id, "SYM_WAL").empty() ? "PLN" : field(id, "SYM_WAL"),
            day(due),
            due.empty() ? "" : std::to_string(std::stoll(due) - std::stoll(issued)),
            day(issued),
            correction ? (duplicate ? "R" : "C") : (duplicate ? "D" : "O"),
            form == "0"   ? "10"
            : form == "2" ? "48"
                          : "42",
            form == "0"   ? "gotówka"
            : form == "2" ? "karta"
                          : "przelew",
            duplicate ? day(field(id, "DATA_DUPLIKATU")) : "",
            correction ? field(corrected, "NUMER") : "",
            correction ? day(field(corrected, "DATA_WYSTAWIENIA")) : "",
            o[0],
            o[2],
            order.empty() ? "0" : "1",
            o[1]};
  }

  struct Contractor {
    std::vector<std::string> v;  // ILN, tax id, name, street, house, postal code, city, country, account
  };
  // An empty id becomes NULL in the query. A comparison with NULL matches no row, so v stays
  // empty, and callers use that to tell that the invoice has no such party. The left join keeps a
  // contractor who has no bank account.
  Contractor contractor(const std::string& id) {
    const Table r = rows(
        "SELECT ifnull(k.ILN, ''), replace(replace(ifnull(k.NIP, ''), '-', ''), ' ', ''), CASE WHEN "
        "ifnull(trim(k.NAZWA_PELNA), '') = '' THEN k.NAZWA ELSE k.NAZWA_PELNA END, ifnull(k.ULICA, ''), "
        "trim(ifnull(k.NR_DOMU, '')) || CASE WHEN trim(ifnull(k.NR_LOKALU, '')) = '' THEN '' ELSE '/' || "
        "trim(k.NR_LOKALU) END, ifnull(k.KOD_POCZTOWY, ''), ifnull(k.MIEJSCOWOSC, ''), CASE WHEN "
        "ifnull(trim(k.SYM_KRAJU), '') = '' THEN 'PL' ELSE k.SYM_KRAJU END, ifnull(r.NUMER_RACHUNKU, '') "
        "FROM "
        "KONTRAHENT k LEFT JOIN RACHUNEK_KONTRAHENTA r ON r.ID_RACHUNKU = k.ID_RACHUNKU WHERE "
        "k.ID_KONTRAHENTA = " +
        (id.empty() ? std::string("NULL") : id));
    return {r.empty() ? std::vector<std::string>() : r[0]};
  }

  Table expectedParties(const std::string& id) {
    const Contractor buyer = contractor(field(id, "ID_KONTRAHENTA"));
    const Contractor payer = contractor(field(id, "ID_PLATNIKA"));
    const Contractor recipient = contractor(field(id, "ID_ODBIORCY"));
    // Without a recipient the goods go to the buyer, so the delivery point takes the buyer's data.
    const Contractor& point = recipient.v.empty() ? buyer : recipient;
    // Of several company addresses the one with the latest DATA_OD counts, and the higher id
    // decides between equal dates. The first eight columns must stay in the order used by
    // contractor(), because party() reads both kinds of row by the same indexes.
    const Table company = rows(
        "SELECT f.ILN, replace(replace(f.NIP, '-', ''), ' ', ''), CASE WHEN ifnull(trim(f.NAZWA_PELNA), '') "
        "= '' "
        "THEN f.NAZWA ELSE f.NAZWA_PELNA END, a.ULICA, trim(ifnull(a.NR_DOMU, '')) || CASE WHEN "
        "trim(ifnull(a.NR_LOKALU, '')) = '' THEN '' ELSE '/' || trim(a.NR_LOKALU) END, a.KOD_POCZTOWY, "
        "a.MIEJSCOWOSC, ifnull(a.SYM_KRAJU, 'PL') FROM FIRMA f JOIN ADRESY_FIRMY a ON a.ID_FIRMY = "
        "f.ID_FIRMY "
        "WHERE f.ID_FIRMY = " +
        field(id, "ID_FIRMY") + " ORDER BY a.DATA_OD DESC, a.ID_ADRESY_FIRMY DESC LIMIT 1");
    const auto& f = company.at(0);
    // Cell 0 of the source row is not used here: the ILN is passed separately because the
    // configuration may replace it. The account is passed too, since the company row has no ninth
    // cell to take it from.
    auto party = [](int n, const char* role, const std::string& iln, const std::vector<std::string>& p,
                    const std::string& code, const std::string& account) {
      return std::vector<std::string>{
          std::to_string(n), role, iln, p[1], code, "", "", account, p[2], p[3], p[4], p[5], p[6], p[7], ""};
    };
    auto config = [&](const std::string& key) {
      return value("SELECT WARTOSC FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ = '" + key + "' AND ZAKRES = 's'");
    };
    Table out;
    int n = 0;
    out.push_back(party(++n, "Buyer", buyer.v[0], buyer.v, "", buyer.v[8]));
    // The number grows only when a row is added, so the seller is 3 on an invoice with a payer and
    // 2 on one without.
    if (!payer.v.empty()) out.push_back(party(++n, "Payer", payer.v[0], payer.v, "", payer.v[8]));
    const std::string sellerIln = config("ILNfirmy").empty() ? f[0] : config("ILNfirmy");
    out.push_back(party(++n, "Seller", sellerIln, f, config("CodeByBuyerFak"), field(id, "NR_RACHUNKU")));
    const std::string pointIln = config("ILNDelPFak").empty() ? point.v[0] : config("ILNDelPFak");
    out.push_back(party(++n, "DeliveryPoint", pointIln, point.v, "", ""));
    // This ILN comes from the configuration alone, with no fall back to the buyer's, although the
    // rest of the row is the buyer's.
    out.push_back(party(++n, "OrderedBy", config("ILNOrderedBy"), buyer.v, "", ""));
    return out;
  }

  // The three results come from one pass over the lines, so the summary and the taxes add up the
  // same rounded amounts that the lines show.
  struct ExpectedLines {
    Table lines;
    std::vector<std::string> summary;
    Table taxes;
  };

  ExpectedLines expectedLines(const std::string& id) {
    const std::string company = field(id, "ID_FIRMY");
    const bool correction = field(id, "KOREKTA") == "1";
    const std::string buyer = field(id, "ID_KONTRAHENTA");
    const std::string recipientId = field(id, "ID_ODBIORCY");
    const Contractor recipient = contractor(recipientId);
    const Contractor buyerRow = contractor(buyer);
    const std::string location = !recipient.v.empty() ? recipient.v[0] : buyerRow.v[0];
    // The recipient's name and address are filled in on the lines only when the recipient is a
    // contractor other than the buyer. The location above is set in either case.
    const bool elsewhere = !recipient.v.empty() && recipientId != buyer;
    // Despatch documents are tied to an invoice in two ways, by their own reference to it and by a
    // reference on a line. The set counts a document found both ways once, and its size is the
    // last cell of every line.
    std::set<std::string> despatches;
    for (const auto& d :
         ids("SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOKUMENTU_HANDLOWEGO = " + id))
      despatches.insert(d);
    for (const auto& d : ids("SELECT ID_DOK_MAGAZYNOWEGO FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE "
                             "ID_DOK_MAGAZYNOWEGO IS NOT NULL AND ID_DOKUMENTU_HANDLOWEGO = " +
                             id))
      despatches.insert(d);
    // Serves the lines that name no despatch document. It looks only at documents that refer to
    // the invoice themselves, not at those named on other lines.
    const std::string firstDespatch = value(
        "SELECT min(ID_DOK_MAGAZYNOWEGO) FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOKUMENTU_HANDLOWEGO = " + id);
    // Columns 3 to 5 hold the quantity, price and VAT code of the corrected line and are blank
    // when the line corrects none. The left joins keep such lines, as well as lines without an
    // article. The order by LP and id matters because lines are compared by position.
    const Table lines = rows(
        "SELECT p.ILOSC, p.CENA_NETTO, p.KOD_VAT, ifnull(s.ILOSC, ''), ifnull(s.CENA_NETTO, ''), "
        "ifnull(s.KOD_VAT, ''), "
        "CASE WHEN ifnull(trim(a.EAN), '') <> '' THEN a.EAN ELSE ifnull((SELECT min(KOD_KRESKOWY) FROM "
        "KOD_KRESKOWY b "
        "WHERE b.ID_ARTYKULU = p.ID_ARTYKULU), '') END, CASE WHEN ifnull(trim(p.NAZWA), '') <> '' THEN "
        "p.NAZWA ELSE "
        "a.NAZWA END, ifnull(p.JEDNOSTKA, ''), ifnull(a.INDEKS_KATALOGOWY, ''), ifnull(a.INDEKS_PRODUCENTA, "
        "''), "
        "ifnull(p.NR_SERII, ''), ifnull(p.DATA_WAZNOSCI, ''), ifnull(p.OPLATA_UTYLIZACYJNA, ''), "
        "ifnull(p.ILOSC_GRATIS, ''), ifnull(coalesce(p.ID_ZAMOWIENIA, h.ID_ZAMOWIENIA), ''), "
        "ifnull(p.ID_DOK_MAGAZYNOWEGO, '') FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN DOKUMENT_HANDLOWY h ON "
        "h.ID_DOKUMENTU_HANDLOWEGO = p.ID_DOKUMENTU_HANDLOWEGO LEFT JOIN ARTYKUL a ON a.ID_ARTYKULU = "
        "p.ID_ARTYKULU "
        "LEFT JOIN POZYCJA_DOKUMENTU_HANDLOWEGO s ON s.ID_POZ_DOK_HAN = p.ID_POZ_KORYGOWANEJ WHERE "
        "p.ID_DOKUMENTU_HANDLOWEGO = " +
        id + " ORDER BY p.LP, p.ID_POZ_DOK_HAN");
    ExpectedLines out;
    long long net = 0, tax = 0, pnet = 0, ptax = 0;
    // The sign of the rate is turned so that the map runs from the highest rate down, with the
    // exempt group last: 23%, 8%, 0%, exempt. The flag in the key also keeps exempt sales apart
    // from those at 0%.
    std::map<std::pair<int, long long>, std::vector<long long>>
        groups;  // (exempt, -rate) -> net, tax, pnet, ptax
    for (const auto& l : lines) {
      const Values now = valuesOf(company, l[0], l[1], l[2]);
      Values was = l[3].empty() ? Values{} : valuesOf(company, l[3], l[4], l[5]);
      // A line that corrects nothing has zero earlier amounts but takes the present rate. The
      // default rate would otherwise show as "0" and "Z" in the columns of the earlier state.
      if (l[3].empty()) was.rate = now.rate;
      net += now.net;
      tax += now.tax;
      pnet += was.net;
      ptax += was.tax;
      auto& g = groups[{now.rate.exempt ? 1 : 0, -now.rate.hundredths}];
      // Fills a new group with four zeros and leaves an existing one as it is. The earlier amounts
      // go into the group of the present rate, even if the corrected line had another one.
      g.resize(4);
      g[0] += now.net;
      g[1] += now.tax;
      g[2] += was.net;
      g[3] += was.tax;
      const auto order = orderTexts(l[15]);
      const std::string despatch = !l[16].empty() ? l[16] : firstDespatch;
      const Table d =
          despatch.empty()
              ? Table{}
              : rows("SELECT NUMER, DATA FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO = " + despatch);
      // The gross unit price in ten-thousandths: 10.00 at 23% is 100000 * 12300 / 10000 = 123000,
      // or 12.30.
      const long long gross4 =
          now.rate.exempt ? now.p : roundedDivide(now.p * (10000 + now.rate.hundredths), 10000);
      auto c = [&](const std::string& v) { return correction ? v : std::string(); };
      // Cells 23 to 32 hold the earlier state and the differences, and c() blanks them unless the
      // invoice is a correction. The gross price in cell 40 follows the precision of the net one:
      // 1.23 at 23% gives 1.51, but 1.2345 gives 1.5184.
      out.lines.push_back({l[6],
                           l[7],
                           decimal(now.q, 3),
                           price(now.p),
                           now.rate.text(),
                           now.rate.category(),
                           "",
                           "",
                           decimal(now.tax, 2),
                           decimal(now.net, 2),
                           order[0],
                           order[2],
                           "",
                           "",
                           "CU",
                           location,
                           day(field(id, "DATA_SPRZEDAZY")),
                           d.empty() ? "" : d[0][0],
                           "",
                           l[9],
                           l[8],
                           "",
                           c(decimal(was.q, 3)),
                           c(price(was.p)),
                           c(was.rate.text()),
                           c(was.rate.category()),
                           c(decimal(was.tax, 2)),
                           c(decimal(was.net, 2)),
                           c(decimal(now.q - was.q, 3)),
                           c(price(now.p - was.p)),
                           c(decimal(now.tax - was.tax, 2)),
                           c(decimal(now.net - was.net, 2)),
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           order[1],
                           now.p % 100 == 0 ? decimal(roundedDivide(gross4, 100), 2) : decimal(gross4, 4),
                           l[14].empty() ? "" : decimal(units(l[14], 3), 3),
                           elsewhere ? recipient.v[2] : "",
                           elsewhere ? recipient.v[3] + " " + recipient.v[4] : "",
                           elsewhere ? recipient.v[6] : "",
                           elsewhere ? recipient.v[5] : "",
                           elsewhere ? recipient.v[7] : "",
                           d.empty() ? "" : day(d[0][1]),
                           l[10],
                           l[11],
                           day(l[12]),
                           l[13].empty() ? "" : decimal(units(l[13], 2), 2),
                           std::to_string(despatches.size())});
    }
    auto c = [&](long long v) { return correction ? decimal(v, 2) : std::string(); };
    // The totals are sums of line amounts already rounded, not a rounding of the whole.
    // Differences are present less earlier, so a correction that lowers the value gives negative
    // ones.
    out.summary = {std::to_string(lines.size()),
                   decimal(net, 2),
                   decimal(tax, 2),
                   decimal(net + tax, 2),
                   decimal(net, 2),
                   c(pnet),
                   c(ptax),
                   c(pnet + ptax),
                   c(pnet),
                   c(net - pnet),
                   c(tax - ptax),
                   c(net + tax - pnet - ptax),
                   c(net - pnet)};
    for (const auto& [key, g] : groups) {
      // The minus undoes the sign used for sorting in the key. In each group the tax is written
      // before the net, though g holds the net first.
      const Rate r{key.first == 1, -key.second};
      auto cs = [&](const std::string& v) { return correction ? v : std::string(); };
      out.taxes.push_back({r.text(), r.category(), decimal(g[1], 2), decimal(g[0], 2), decimal(g[0], 2),
                           decimal(g[0] + g[1], 2), cs(r.text()), cs(r.category()), c(g[3]), c(g[2]), c(g[2]),
                           c(g[2] + g[3]), c(g[1] - g[3]), c(g[0] - g[2]), c(g[0] - g[2]),
                           c(g[0] + g[1] - g[2] - g[3])});
    }
    return out;
  }
};

struct InvoiceCase {
  const char* name;
  const char* select;  // the demo invoices of the case
};

// The cases may overlap, since the one in euro, for example, does not look at KOREKTA. An invoice
// found by several is then checked once under each name.
const InvoiceCase kCases[] = {
    {"plain with one order and one delivery",
     "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY h WHERE KOREKTA = 0 AND ID_ZAMOWIENIA IS NOT "
     "NULL AND "
     "(SELECT count(*) FROM DOKUMENT_MAGAZYNOWY d WHERE d.ID_DOKUMENTU_HANDLOWEGO = "
     "h.ID_DOKUMENTU_HANDLOWEGO) = 1"},
    {"without order and delivery",
     "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY h WHERE KOREKTA = 0 AND ID_ZAMOWIENIA IS NULL "
     "AND NOT "
     "EXISTS (SELECT 1 FROM POZYCJA_DOKUMENTU_HANDLOWEGO p WHERE p.ID_DOKUMENTU_HANDLOWEGO = "
     "h.ID_DOKUMENTU_HANDLOWEGO AND p.ID_ZAMOWIENIA IS NOT NULL) AND NOT EXISTS (SELECT 1 FROM "
     "DOKUMENT_MAGAZYNOWY d "
     "WHERE d.ID_DOKUMENTU_HANDLOWEGO = h.ID_DOKUMENTU_HANDLOWEGO)"},
    {"two orders and two deliveries",
     "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY h WHERE (SELECT count(*) FROM "
     "DOKUMENT_MAGAZYNOWY d "
     "WHERE d.ID_DOKUMENTU_HANDLOWEGO = h.ID_DOKUMENTU_HANDLOWEGO) = 2"},
    {"in euro", "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE SYM_WAL = 'EUR'"},
    {"with exempt lines",
     "SELECT DISTINCT ID_DOKUMENTU_HANDLOWEGO FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE KOD_VAT = 'zw'"},
    {"with a recipient and a payer",
     "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE ID_ODBIORCY IS NOT NULL"},
    {"correction", "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE KOREKTA = 1"},
};

TEST_F(InvoiceProcedures, HeaderOfEveryKindOfInvoiceIsComputedFromTheTables) {
  for (const InvoiceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto invoices = ids(c.select);
    // Only this test insists that every case finds an invoice. The other two would pass over an
    // empty case without a word, so the check must stay here.
    ASSERT_FALSE(invoices.empty()) << "the demo has no such invoice";
    for (const std::string& id : invoices) {
      for (int duplicate : {0, 1}) {
        EXPECT_EQ(call("call RM_XMLFakturaNaglowekExport(" + id + ", " + std::to_string(duplicate) + ", '')"),
                  Table{expectedHeader(id, duplicate == 1)})
            << "invoice " << id << " duplicate " << duplicate;
      }
    }
  }
}

TEST_F(InvoiceProcedures, PartiesOfEveryKindOfInvoiceAreComputedFromTheTables) {
  for (const InvoiceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const std::string& id : ids(c.select)) {
      EXPECT_EQ(
          call("call RM_XMLFakturaPartiesExport(" + field(id, "ID_FIRMY") + ", " + id + ", 'ECOD', '')"),
          expectedParties(id))
          << "invoice " << id;
    }
  }
}

TEST_F(InvoiceProcedures, LinesSummaryAndTaxesOfEveryKindOfInvoiceAreComputedFromTheTables) {
  for (const InvoiceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const std::string& id : ids(c.select)) {
      const ExpectedLines e = expectedLines(id);
      const Table lines =
          call("call RM_XMLFakturaPozycjeExport(" + field(id, "ID_FIRMY") + ", " + id + ", '')");
      // The sizes are asserted before any indexing, as a missing row or cell would be read past
      // the end. Cells are then compared one at a time, so a failure names the line and column
      // instead of printing two rows of 52 values.
      ASSERT_EQ(lines.size(), e.lines.size()) << "invoice " << id;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 52u);
        for (std::size_t k = 0; k < 52; ++k) {
          EXPECT_EQ(lines[i][k], e.lines[i][k])
              << "invoice " << id << " line " << i + 1 << " column " << k + 1;
        }
      }
      EXPECT_EQ(call("call RM_XMLFakturaInvoiceSummaryExport(" + id + ", '')"), Table{e.summary})
          << "invoice " << id;
      EXPECT_EQ(call("call RM_XMLFakturaTaxSummaryExport(" + id + ", '')"), e.taxes) << "invoice " << id;
    }
  }
}

}  // namespace
}  // namespace travex::host::db::testing
