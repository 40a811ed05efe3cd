// The host database's order procedures of the XML export, for the
// company's purchase orders (the company is the buyer, the contractor the
// seller). Each takes the order id (after the company id where the module
// passes it) and the profile text last, except the summary. Profile keys
// read here (from the profile text, or from the configuration parameters
// without one): ILNfirmy (the company's ILN; FIRMA.ILN when empty),
// ILNDelPFirmy (the company's delivery point, its warehouse; the company's
// ILN when empty), CodeByBuyerZam (the seller's code at the company; the
// contractor's code when empty).
#include <string>
#include <vector>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/xml_parties.hpp"
#include "host/db/xml_rows.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

using namespace xmldata;

// Answers the export's questions about a purchase order with rows of ready texts, the company
// standing as buyer and the contractor as seller. An order header is loaded first, so an unknown
// order is an error in every procedure and not an empty result. Parties then follows the ids in
// that header to the company, contractor and warehouse, while lines and summary read the same list
// of positions and so agree on count and order. Quantities and prices stay scaled integers until
// they are printed.
struct OrderHeader {
  std::string number, date, deliveryDate, currency, vendorNumber, remarks;
  SqlValue company, warehouse, contractor;
};

Result<OrderHeader> loadOrder(NativeDb& db, const SqlValue& order) {
  Query q(db,
          "SELECT NUMER, DATA, DATA_REALIZACJI, SYM_WAL, NR_ZAMOWIENIA_KLIENTA, ID_FIRMY, ID_MAGAZYNU, "
          "ID_KONTRAHENTA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = ?1");
  q.bind(1, order);
  // No row can mean a failed query or an unknown order. The query's status is looked at first, so
  // that a database error is not reported as a missing order.
  if (!q.next()) {
    if (!q.status()) return q.status();
    return Status::error("Nie ma zamówienia o identyfikatorze " + order.value_or("NULL") + ".", 50000);
  }
  // Keeps a null id null instead of turning it into empty text, so that parties can tell an absent
  // company and later lookups do not search for an empty id.
  auto id = [&](int column) { return q.isNull(column) ? SqlValue() : SqlValue(q.text(column)); };
  OrderHeader h;
  h.number = q.text(0);
  // Dates are stored as integers; a null one becomes empty text and is not converted, as it would
  // otherwise be read as a number.
  h.date = q.isNull(1) ? "" : hostDate(q.integer(1));
  h.deliveryDate = q.isNull(2) ? "" : hostDate(q.integer(2));
  // A currency that is empty or only blanks counts as PLN; otherwise the surrounding blanks are
  // cut off.
  h.currency = text::trim(q.text(3)).empty() ? "PLN" : text::trim(q.text(3));
  h.vendorNumber = q.text(4);
  h.company = id(5);
  h.warehouse = id(6);
  h.contractor = id(7);
  return h;
}

// For procedures that need only the header. Lines and summary take the id themselves, because they
// use it again to read the positions.
Result<OrderHeader> orderArgument(ProcedureCall& call, std::size_t index, const char* procedure) {
  auto id = argument(call.args, index, procedure, "@id_zamowienia");
  if (!id) return id.status();
  CallDb conn(call);
  return loadOrder(conn.db(), *id);
}

std::string profileArgument(const ProcedureCall& call, std::size_t index) {
  return index < call.args.size() && call.args[index] ? *call.args[index] : std::string();
}

// RM_XMLZamowienieNaglowekExport(order, profile).
Result<ProcedureResult> header(ProcedureCall& call) {
  auto order = orderArgument(call, 0, "RM_XMLZamowienieNaglowekExport");
  if (!order) return order.status();
  Rows rows({"OrderNumber", "OrderDate", "ExpectedDeliveryDate", "ExpectedDeliveryTime", "PromotionReference",
             "DocumentFunctionCode", "OrderCurrency", "MessageType", "VendorOrderNumber", "CollectionDate",
             "CollectionTime"});
  // The document function O and the message type 220 are the same for all orders. Times, promotion
  // and collection columns are sent empty to keep the eleven positions.
  rows.add({order->number, order->date, order->deliveryDate, "", "", "O", order->currency, "220",
            order->vendorNumber, "", ""});
  return std::move(rows.result);
}

// Here the code stands before the tax id, unlike in the invoice rows, and the contact closes the
// row. The values must keep the order of the column list in parties.
std::vector<std::string> partyRow(int number, const char* role, const std::string& iln,
                                  const std::string& code, const Party& p) {
  return {std::to_string(number), role,   iln,       code,     p.taxId, p.account, p.name, p.street, p.house,
          p.postalCode,           p.city, p.country, p.contact};
}

// RM_XMLZamowieniePartiesExport(company, order, profile).
Result<ProcedureResult> parties(ProcedureCall& call) {
  auto order = orderArgument(call, 1, "RM_XMLZamowieniePartiesExport");
  if (!order) return order.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  const std::string profile = profileArgument(call, 2);
  auto company = loadCompany(db, call.args[0] ? call.args[0] : order->company);
  if (!company) return company.status();
  auto seller = loadContractor(db, order->contractor);
  if (!seller) return seller.status();
  // Starts as a copy of the company, so the tax id, account and country stay the company's, as
  // does the whole address when the order's warehouse is not found.
  Party point = *company;
  {
    Query q(db,
            "SELECT NAZWA, ULICA, KOD_POCZTOWY, MIEJSCOWOSC, TELEFON FROM MAGAZYN WHERE ID_MAGAZYNU = ?1");
    q.bind(1, order->warehouse);
    if (q.next()) {
      point.name = q.text(0);
      point.street = q.text(1);
      // The company's house number must not remain next to the warehouse's street.
      point.house.clear();
      point.postalCode = q.text(2);
      point.city = q.text(3);
      point.contact = q.text(4);
    }
    // Reached with or without a row, so a failed query ends the procedure instead of passing the
    // company's address off as the warehouse's.
    if (!q.status()) return q.status();
  }
  std::string companyIln = setting(db, profile, "ILNfirmy");
  if (companyIln.empty()) companyIln = company->iln;
  std::string pointIln = setting(db, profile, "ILNDelPFirmy");
  // This must follow the fallback above: with both settings empty the delivery point gets the
  // company's own ILN, and with only ILNfirmy set it gets that one.
  if (pointIln.empty()) pointIln = companyIln;
  std::string code = setting(db, profile, "CodeByBuyerZam");
  if (code.empty()) code = seller->code;

  Rows rows({"Lp", "Role", "ILN", "Code", "TaxID", "AccountNumber", "Name", "Street", "HouseNumber",
             "PostalCode", "CityName", "Country", "ContactInformation"});
  // The four rows are always present, so their numbers are fixed. Buyer and headquarters differ
  // only in number and role.
  rows.add(partyRow(1, "Buyer", companyIln, "", *company));
  rows.add(partyRow(2, "BuyerHeadquarters", companyIln, "", *company));
  rows.add(partyRow(3, "Seller", seller->iln, code, *seller));
  rows.add(partyRow(4, "DeliveryPoint", pointIln, "", point));
  return std::move(rows.result);
}

// The order's positions: quantity in 10^-3, unit net price in 10^-4.
struct OrderLine {
  std::string ean, buyerCode, supplierCode, description, unit, remarks;
  // For example, 2.5 pieces at 12.34 are held as 2500 and 123400.
  long long quantity3 = 0, price4 = 0;
};

Result<std::vector<OrderLine>> orderLines(NativeDb& db, const SqlValue& order) {
  std::vector<OrderLine> out;
  // The article's own EAN is used unless it is null or blank; then the smallest of its bar codes,
  // and empty text when there is none. The left join keeps positions whose article is missing, so
  // the count stays right. Sorting by position id keeps the order stable between calls.
  Query q(db,
          "SELECT coalesce(nullif(rtrim(a.EAN), ''), (SELECT min(b.KOD_KRESKOWY) FROM KOD_KRESKOWY b WHERE "
          "b.ID_ARTYKULU = p.ID_ARTYKULU), ''), a.INDEKS_KATALOGOWY, a.INDEKS_PRODUCENTA, a.NAZWA, "
          "p.JEDNOSTKA, p.OPIS, p.ZAMOWIONO, p.CENA_NETTO FROM POZYCJA_ZAMOWIENIA p LEFT JOIN ARTYKUL a ON "
          "a.ID_ARTYKULU = p.ID_ARTYKULU WHERE p.ID_ZAMOWIENIA = ?1 ORDER BY p.ID_POZYCJI_ZAMOWIENIA");
  q.bind(1, order);
  while (q.next()) {
    // The fields are filled by position, so the struct, this list and the selected columns must
    // change together.
    OrderLine l{q.text(0), q.text(1), q.text(2),       q.text(3),
                q.text(4), q.text(5), q.decimal(6, 3), q.decimal(7, 4)};
    out.push_back(std::move(l));
  }
  // The loop also ends when reading fails; without this check a partial list would pass for the
  // whole order.
  if (!q.status()) return q.status();
  return out;
}

// RM_XMLZamowieniePozycjeExport(company, order, profile): 18 columns.
Result<ProcedureResult> lines(ProcedureCall& call) {
  auto id = argument(call.args, 1, "RM_XMLZamowieniePozycjeExport", "@id_zamowienia");
  if (!id) return id.status();
  CallDb conn(call);
  // Only the success of this load matters here: it turns an unknown id into an error where the
  // positions alone would give an empty list.
  auto order = loadOrder(conn.db(), *id);
  if (!order) return order.status();
  auto found = orderLines(conn.db(), *id);
  if (!found) return found.status();
  std::vector<std::string> columns;
  for (int i = 1; i <= 18; ++i) columns.push_back("K" + std::to_string(i));
  Rows rows(columns);
  for (const OrderLine& l : *found) {
    rows.add({l.ean, l.buyerCode, l.supplierCode, l.description, "CU", fixed(l.quantity3, 3), "", l.unit,
              unitPrice(l.price4), "", "", "", "", "", "", "", "", l.remarks});
  }
  return std::move(rows.result);
}

// RM_XMLZamowienieSummaryExport(order).
Result<ProcedureResult> summary(ProcedureCall& call) {
  auto id = argument(call.args, 0, "RM_XMLZamowienieSummaryExport", "@id_zamowienia");
  if (!id) return id.status();
  CallDb conn(call);
  auto order = loadOrder(conn.db(), *id);
  if (!order) return order.status();
  auto found = orderLines(conn.db(), *id);
  if (!found) return found.status();
  long long quantity = 0, net = 0;
  for (const OrderLine& l : *found) {
    quantity += l.quantity3;
    // Each line is valued on its own and then added in hundredths: 2500 at 123400 gives 30.85, or
    // 3085. TotalOrderedAmount is the sum of quantities, not money.
    net += netOf(l.quantity3, l.price4);
  }
  Rows rows({"TotalLines", "TotalOrderedAmount", "TotalNetAmount"});
  rows.add({std::to_string(found->size()), fixed(quantity, 3), fixed(net, 2)});
  return std::move(rows.result);
}

// Registers the procedures on a gateway of either engine.
template <class Gateway>
void registerOrders(Gateway& gateway) {
  // The same functions serve both engines; the names are the ones calls are matched by.
  gateway.registerProcedure("RM_XMLZamowienieNaglowekExport", header);
  gateway.registerProcedure("RM_XMLZamowieniePartiesExport", parties);
  gateway.registerProcedure("RM_XMLZamowieniePozycjeExport", lines);
  gateway.registerProcedure("RM_XMLZamowienieSummaryExport", summary);
}

}  // namespace

void registerXmlOrderProcedures(SqliteGateway& gateway) { registerOrders(gateway); }
void registerXmlOrderProcedures(sql::PgGateway& gateway) { registerOrders(gateway); }

}  // namespace travex::host::db
