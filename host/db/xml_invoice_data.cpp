/*
 * Gathers one invoice from the database into a single in-memory structure and sums its lines by
 * tax rate. loadInvoice reads the header first, because the rates are loaded for the header's
 * company, then builds lookup maps of orders and despatch documents, and last walks the lines,
 * joining each to its entries in those maps. A failed query at any stage returns its status
 * instead of a partly filled invoice. taxGroups touches no database and works on the loaded lines
 * alone.
 */
#include "host/db/xml_invoice_data.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace travex::host::db::xmldata {
namespace {

// Dates are stored as day numbers; a NULL becomes an empty string, so an absent date never reaches
// hostDate.
std::string dateOrEmpty(const Query& q, int column) {
  return q.isNull(column) ? std::string() : hostDate(q.integer(column));
}

// Orders named by the header or by any line, keyed by the id as text, the same form in which
// loadInvoice looks them up. A blank customer number falls back to the order's own number.
Result<std::map<std::string, InvoiceOrder>> ordersOf(NativeDb& db, const SqlValue& invoice) {
  std::map<std::string, InvoiceOrder> out;
  Query q(db,
          "SELECT z.ID_ZAMOWIENIA, coalesce(nullif(rtrim(z.NR_ZAMOWIENIA_KLIENTA), ''), z.NUMER), z.NUMER, "
          "z.DATA FROM ZAMOWIENIE z WHERE z.ID_ZAMOWIENIA IN (SELECT ID_ZAMOWIENIA FROM DOKUMENT_HANDLOWY "
          "WHERE ID_DOKUMENTU_HANDLOWEGO = ?1 UNION SELECT ID_ZAMOWIENIA FROM POZYCJA_DOKUMENTU_HANDLOWEGO "
          "WHERE ID_DOKUMENTU_HANDLOWEGO = ?1)");
  q.bind(1, invoice);
  while (q.next()) out[q.text(0)] = {q.text(1), q.text(2), dateOrEmpty(q, 3)};
  // next() also returns false on failure, so without this check a broken read would pass for a
  // complete map.
  if (!q.status()) return q.status();
  return out;
}

// The invoice's despatch documents and those its lines name, by id, in id
// order.
Result<std::map<long long, Delivery>> deliveriesOf(NativeDb& db, const SqlValue& invoice) {
  std::map<long long, Delivery> out;
  Query q(
      db,
      "SELECT ID_DOK_MAGAZYNOWEGO, NUMER, DATA FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOKUMENTU_HANDLOWEGO = ?1 "
      "OR ID_DOK_MAGAZYNOWEGO IN (SELECT ID_DOK_MAGAZYNOWEGO FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE "
      "ID_DOKUMENTU_HANDLOWEGO = ?1)");
  q.bind(1, invoice);
  while (q.next()) out[q.integer(0)] = {q.text(1), dateOrEmpty(q, 2)};
  if (!q.status()) return q.status();
  return out;
}

// The digit in a name is the count of decimal places held in the integer: quantity 2.500 is 2500,
// price 10.0000 is 100000, giving net2 2500 (25.00) and, at 23 %, tax2 575. Tax is taken from the
// net already rounded.
LineValues valuesOf(long long quantity3, long long price4, const VatRate& rate) {
  LineValues v{quantity3, price4, rate, netOf(quantity3, price4), 0};
  v.tax2 = taxOf(v.net2, rate);
  return v;
}

}  // namespace

Result<InvoiceData> loadInvoice(NativeDb& db, const SqlValue& invoice) {
  InvoiceData d;
  SqlValue headerOrder;
  {
    Query q(db,
            "SELECT h.NUMER, h.DATA_WYSTAWIENIA, h.DATA_SPRZEDAZY, h.TERMIN_PLAT, h.SYM_WAL, "
            "h.FORMA_PLATNOSCI, h.KOREKTA, h.DATA_DUPLIKATU, k.NUMER, k.DATA_WYSTAWIENIA, h.NR_RACHUNKU, "
            "h.ID_FIRMY, h.ID_KONTRAHENTA, h.ID_PLATNIKA, h.ID_ODBIORCY, h.ID_ZAMOWIENIA FROM "
            "DOKUMENT_HANDLOWY h LEFT JOIN DOKUMENT_HANDLOWY k ON k.ID_DOKUMENTU_HANDLOWEGO = "
            "h.ID_DOK_KORYGOWANEGO WHERE h.ID_DOKUMENTU_HANDLOWEGO = ?1");
    q.bind(1, invoice);
    // No row means either a failed query or an unknown id, so the status is tested first. A NULL
    // id matches no row and ends here too.
    if (!q.next()) {
      if (!q.status()) return q.status();
      return Status::error("Nie ma faktury o identyfikatorze " + invoice.value_or("NULL") + ".", 50000);
    }
    auto id = [&](int column) { return q.isNull(column) ? SqlValue() : SqlValue(q.text(column)); };
    d.number = q.text(0);
    d.issueDate = dateOrEmpty(q, 1);
    d.salesDate = dateOrEmpty(q, 2);
    d.dueDate = dateOrEmpty(q, 3);
    // Both dates are day numbers, so their difference is the term in days: issued on day 100 and
    // due on day 114 gives "14".
    if (!q.isNull(3) && !q.isNull(1)) d.paymentDays = std::to_string(q.integer(3) - q.integer(1));
    d.currency = q.text(4).empty() ? "PLN" : q.text(4);
    d.paymentForm = q.isNull(5) ? 1 : static_cast<int>(q.integer(5));
    d.correction = q.integer(6) != 0;
    d.duplicateDate = dateOrEmpty(q, 7);
    d.correctedNumber = q.text(8);
    d.correctedDate = dateOrEmpty(q, 9);
    d.account = q.text(10);
    d.company = id(11);
    d.buyer = id(12);
    d.payer = id(13);
    d.recipient = id(14);
    headerOrder = id(15);
  }
  VatRates rates;
  if (Status s = rates.load(db, d.company); !s) return s;
  auto orders = ordersOf(db, invoice);
  if (!orders) return orders.status();
  auto deliveries = deliveriesOf(db, invoice);
  if (!deliveries) return deliveries.status();
  // The map is keyed by document id, so a document linked to the invoice and also named by several
  // lines counts once.
  d.deliveries = static_cast<int>(deliveries->size());

  // Without an EAN on the article, its smallest barcode is used. A line without an order of its
  // own inherits the header's. The left join to s brings in the corrected line, and ordering by LP
  // and then id keeps lines with equal LP in a fixed order.
  Query q(db,
          "SELECT coalesce(nullif(rtrim(a.EAN), ''), (SELECT min(b.KOD_KRESKOWY) FROM KOD_KRESKOWY b WHERE "
          "b.ID_ARTYKULU = p.ID_ARTYKULU), ''), coalesce(nullif(rtrim(p.NAZWA), ''), a.NAZWA), p.JEDNOSTKA, "
          "a.INDEKS_KATALOGOWY, a.INDEKS_PRODUCENTA, a.PKWIU, p.NR_SERII, p.DATA_WAZNOSCI, "
          "p.OPLATA_UTYLIZACYJNA, p.ILOSC_GRATIS, p.ILOSC, p.CENA_NETTO, p.KOD_VAT, p.ID_POZ_KORYGOWANEJ, "
          "s.ILOSC, s.CENA_NETTO, s.KOD_VAT, coalesce(p.ID_ZAMOWIENIA, h.ID_ZAMOWIENIA), "
          "p.ID_DOK_MAGAZYNOWEGO FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN DOKUMENT_HANDLOWY h ON "
          "h.ID_DOKUMENTU_HANDLOWEGO = p.ID_DOKUMENTU_HANDLOWEGO LEFT JOIN ARTYKUL a ON a.ID_ARTYKULU = "
          "p.ID_ARTYKULU LEFT JOIN POZYCJA_DOKUMENTU_HANDLOWEGO s ON s.ID_POZ_DOK_HAN = p.ID_POZ_KORYGOWANEJ "
          "WHERE p.ID_DOKUMENTU_HANDLOWEGO = ?1 ORDER BY p.LP, p.ID_POZ_DOK_HAN");
  q.bind(1, invoice);
  std::set<std::string> lineOrders;
  bool lineWithoutOrder = false;
  while (q.next()) {
    InvoiceLine l;
    l.ean = q.text(0);
    l.description = q.text(1);
    l.unit = q.text(2);
    l.supplierCode = q.text(3);
    l.manufacturerCode = q.text(4);
    l.pkwiu = q.text(5);
    l.serial = q.text(6);
    l.expiration = dateOrEmpty(q, 7);
    if (!q.isNull(8)) l.fee = fixed(q.decimal(8, 2), 2);
    if (!q.isNull(9)) l.freeQuantity = fixed(q.decimal(9, 3), 3);
    l.now = valuesOf(q.decimal(10, 3), q.decimal(11, 4), rates.of(q.text(12)));
    // The second test covers a corrected line that is named but not found, or has no quantity. The
    // previous amounts then stay zero and only the rate is filled in.
    if (!q.isNull(13) && !q.isNull(14)) {
      l.previous = valuesOf(q.decimal(14, 3), q.decimal(15, 4), rates.of(q.text(16)));
    } else {
      l.previous.rate = l.now.rate;
    }
    if (!q.isNull(17)) {
      const std::string order = q.text(17);
      lineOrders.insert(order);
      if (auto it = orders->find(order); it != orders->end()) {
        l.order = it->second;
        l.hasOrder = true;
      }
    } else {
      lineWithoutOrder = true;
    }
    // A line without a despatch document of its own was delivered by the
    // invoice's first one.
    auto delivery = q.isNull(18) ? deliveries->begin() : deliveries->find(q.integer(18));
    // With no despatch documents begin() equals end(), so this one test covers both ways of
    // choosing.
    if (delivery != deliveries->end()) {
      l.delivery = delivery->second;
      l.hasDelivery = true;
    }
    d.lines.push_back(std::move(l));
  }
  if (!q.status()) return q.status();
  // Lines with orders 7 and 7 share one order; 7 and 8, or 7 and none, do not.
  if (lineOrders.size() == 1 && !lineWithoutOrder) {
    d.singleOrder = true;
    d.order = d.lines.front().order;
  } else if (d.lines.empty() && headerOrder) {
    // Only an invoice without lines gets here, since lines already inherit the header's order.
    if (auto it = orders->find(*headerOrder); it != orders->end()) {
      d.singleOrder = true;
      d.order = it->second;
    }
  }
  return d;
}

// Previous amounts go under the line's present rate: a line corrected from 23 % to 8 % adds both
// its old and new amounts to the 8 % group.
std::vector<TaxGroup> taxGroups(const InvoiceData& invoice) {
  std::vector<TaxGroup> groups;
  for (const InvoiceLine& l : invoice.lines) {
    auto it =
        std::find_if(groups.begin(), groups.end(), [&](const TaxGroup& g) { return g.rate == l.now.rate; });
    // insert may move the vector's storage, so the iterator is taken from its result.
    if (it == groups.end()) it = groups.insert(groups.end(), TaxGroup{l.now.rate});
    it->net2 += l.now.net2;
    it->tax2 += l.now.tax2;
    it->previousNet2 += l.previous.net2;
    it->previousTax2 += l.previous.tax2;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const TaxGroup& a, const TaxGroup& b) {
    // When just one of the two is exempt, a goes first only if b is the exempt one.
    if (a.rate.exempt != b.rate.exempt) return b.rate.exempt;
    return a.rate.hundredths > b.rate.hundredths;
  });
  return groups;
}

}  // namespace travex::host::db::xmldata
