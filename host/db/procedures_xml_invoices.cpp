// The host database's invoice procedures of the XML export: each takes the
// invoice id (with the company id first where the module passes it) and
// the profile text last, and returns ready texts, column by column in the
// order the export reads them. Profile keys read here (from the profile
// text, or from the configuration parameters without one): ILNfirmy (the
// seller's ILN; FIRMA.ILN when empty), CodeByBuyerFak (the seller's code at
// the buyer), ILNDelPFak (the delivery point; the recipient's, else the
// buyer's ILN when empty), ILNOrderedBy (no OrderedBy party when empty),
// SWWPKWiU ("Tak": the article's PKWiU goes into each line's tax
// reference).
#include <string>
#include <vector>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/xml_invoice_data.hpp"
#include "host/db/xml_rows.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

using namespace xmldata;

// Answers the export's invoice questions with rows of ready texts. The procedures load the invoice
// through invoiceArgument, and a missing argument or failed load returns its status before a row
// is built. Money, quantities and prices stay scaled integers through all sums and differences,
// and become text only when a row is filled. Parties and lines also read profile settings and load
// contractors. The values before a correction are printed only for a correcting invoice; otherwise
// those columns stay empty, so the row shape never changes.
std::string amount(long long units2) { return fixed(units2, 2); }
std::string quantity(long long units3) { return fixed(units3, 3); }

// Checks the argument before connecting, so a call without a usable id does no database work. The
// connection lives only for the load; parties and lines open their own afterwards for settings and
// contractors. The procedure name is passed on to the argument check.
Result<InvoiceData> invoiceArgument(ProcedureCall& call, std::size_t index, const char* procedure) {
  auto id = argument(call.args, index, procedure, "@id_dokumentu_handlowego");
  if (!id) return id.status();
  CallDb conn(call);
  return loadInvoice(conn.db(), *id);
}

// A missing argument and a null one both give empty text, which counts as no profile. The size
// test must come first, because a shorter call would otherwise be indexed past its end.
std::string profileArgument(const ProcedureCall& call, std::size_t index) {
  return index < call.args.size() && call.args[index] ? *call.args[index] : std::string();
}

// Form 0 gives 10, form 2 gives 48, and every other number, unknown ones included, falls to 42.
// paymentText must branch on the same forms, or the code and its description in one header row
// would disagree.
std::string paymentCode(int form) { return form == 0 ? "10" : form == 2 ? "48" : "42"; }
std::string paymentText(int form) { return form == 0 ? "gotówka" : form == 2 ? "karta" : "przelew"; }

// RM_XMLFakturaNaglowekExport(invoice, duplicate, profile).
Result<ProcedureResult> header(ProcedureCall& call) {
  auto invoice = invoiceArgument(call, 0, "RM_XMLFakturaNaglowekExport");
  if (!invoice) return invoice.status();
  // Only the exact text 1 marks a duplicate; a missing argument, a null or any other text means
  // the first issue.
  const bool duplicate = call.args.size() > 1 && call.args[1] && *call.args[1] == "1";
  const InvoiceData& d = *invoice;
  Rows rows({"InvoiceNumber", "InvoiceDate", "SalesDate", "InvoiceCurrency", "InvoicePaymentDueDate",
             "InvoicePaymentTerms", "InvoicePostDate", "DocumentFunctionCode", "PaymentMethodCode",
             "PaymentMethodDescription", "InvoiceDuplicateDate", "InvoiceReferenceNumber",
             "InvoiceReferenceDate", "BuyerOrderNumber", "BuyerOrderDate", "HasOrder",
             "SupplierOrderNumber"});
  // Two independent flags give four codes: O for a plain invoice, D for its duplicate, C for a
  // correction, R for a duplicate of a correction.
  const std::string function = d.correction ? (duplicate ? "R" : "C") : (duplicate ? "D" : "O");
  // Values go in by position and must follow the column list above. The issue date is used twice,
  // as InvoiceDate and as InvoicePostDate. The order columns are filled only when the invoice has
  // a single order; HasOrder then says 1, so a reader can tell an absent order from one with blank
  // fields.
  rows.add({d.number, d.issueDate, d.salesDate, d.currency, d.dueDate, d.paymentDays, d.issueDate, function,
            paymentCode(d.paymentForm), paymentText(d.paymentForm), duplicate ? d.duplicateDate : "",
            d.correction ? d.correctedNumber : "", d.correction ? d.correctedDate : "",
            d.singleOrder ? d.order.buyerNumber : "", d.singleOrder ? d.order.date : "",
            d.singleOrder ? "1" : "0", d.singleOrder ? d.order.supplierNumber : ""});
  return std::move(rows.result);
}

// The ILN, code and account come separately from the party because the caller may take them from
// the profile or the invoice instead. The fifteen values match the column list in parties; the
// three empty ones are Wolne1, Wolne2 and Wolne3.
std::vector<std::string> partyRow(int number, const char* role, const std::string& iln, const Party& p,
                                  const std::string& code, const std::string& account) {
  return {
      std::to_string(number), role,   iln,       p.taxId, code, "", "", account, p.name, p.street, p.house,
      p.postalCode,           p.city, p.country, ""};
}

// RM_XMLFakturaPartiesExport(company, invoice, dialect, profile).
Result<ProcedureResult> parties(ProcedureCall& call) {
  auto invoice = invoiceArgument(call, 1, "RM_XMLFakturaPartiesExport");
  if (!invoice) return invoice.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  const std::string profile = profileArgument(call, 3);
  const InvoiceData& d = *invoice;
  // The company passed by the caller wins; a null one falls back to the company stored on the
  // invoice.
  auto seller = loadCompany(db, call.args[0] ? call.args[0] : d.company);
  if (!seller) return seller.status();
  auto buyer = loadContractor(db, d.buyer);
  if (!buyer) return buyer.status();
  auto payer = loadContractor(db, d.payer);
  if (!payer) return payer.status();
  auto recipient = loadContractor(db, d.recipient);
  if (!recipient) return recipient.status();
  // This refers to one of the two loaded results without copying it, so both must stay alive until
  // the rows are built.
  const Party& deliveryPoint = recipient->found ? *recipient : *buyer;

  Rows rows({"Lp", "Role", "ILN", "TaxID", "CodeByBuyer", "Wolne1", "Wolne2", "AccountNumber", "Name",
             "Street", "HouseNumber", "PostalCode", "CityName", "Country", "Wolne3"});
  // Numbers are handed out as rows are added, so they stay consecutive when the payer is absent:
  // the seller is then 2 instead of 3.
  int n = 0;
  rows.add(partyRow(++n, "Buyer", buyer->iln, *buyer, "", buyer->account));
  if (payer->found) rows.add(partyRow(++n, "Payer", payer->iln, *payer, "", payer->account));
  std::string sellerIln = setting(db, profile, "ILNfirmy");
  if (sellerIln.empty()) sellerIln = seller->iln;
  // The account printed for the seller is the one held by the invoice, while name, address and tax
  // id come from the company.
  rows.add(partyRow(++n, "Seller", sellerIln, *seller, setting(db, profile, "CodeByBuyerFak"), d.account));
  std::string pointIln = setting(db, profile, "ILNDelPFak");
  if (pointIln.empty()) pointIln = deliveryPoint.iln;
  rows.add(partyRow(++n, "DeliveryPoint", pointIln, deliveryPoint, "", ""));
  // The row is added even when the setting is empty. It then carries the buyer's details with an
  // empty ILN, and that empty ILN is the sign that there is no such party.
  rows.add(partyRow(++n, "OrderedBy", setting(db, profile, "ILNOrderedBy"), *buyer, "", ""));
  return std::move(rows.result);
}

// RM_XMLFakturaPozycjeExport(company, invoice, profile): 52 columns.
Result<ProcedureResult> lines(ProcedureCall& call) {
  // The invoice is the second argument here; the company before it is not read, since a line needs
  // nothing from the seller.
  auto invoice = invoiceArgument(call, 1, "RM_XMLFakturaPozycjeExport");
  if (!invoice) return invoice.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  const std::string profile = profileArgument(call, 2);
  const InvoiceData& d = *invoice;
  // The comparison is exact, so any other spelling or an empty setting leaves both tax reference
  // columns blank.
  const bool pkwiu = setting(db, profile, "SWWPKWiU") == "Tak";
  auto buyer = loadContractor(db, d.buyer);
  if (!buyer) return buyer.status();
  auto recipient = loadContractor(db, d.recipient);
  if (!recipient) return recipient.status();
  // The order of choice is the same as for the DeliveryPoint row in parties: setting, recipient,
  // buyer. Change both together, or the lines would name another location than the party list.
  std::string location = setting(db, profile, "ILNDelPFak");
  if (location.empty()) location = recipient->found ? recipient->iln : buyer->iln;
  // A delivery address only where the goods went elsewhere than to the buyer.
  const bool elsewhere = recipient->found && d.recipient != d.buyer;
  const std::string deliveries = std::to_string(d.deliveries);

  std::vector<std::string> columns;
  // The columns are called K1 to K52, so the names say nothing about the content and position is
  // the whole contract. A value inserted in the middle shifts everything after it.
  for (int i = 1; i <= 52; ++i) columns.push_back("K" + std::to_string(i));
  Rows rows(columns);
  for (const InvoiceLine& l : d.lines) {
    const LineValues& now = l.now;
    const LineValues& was = l.previous;
    const bool withPrevious = d.correction;
    // The gross unit price in 10^-4, with the rate in hundredths of a percent: 10.0000 at 23% is
    // 100000 * 12300 / 10000 = 123000, that is 12.3000. The product is formed in 128 bits so that
    // a large price cannot overflow before the division. An exempt rate adds no tax.
    const long long gross4 =
        now.rate.exempt
            ? now.price4
            : divideRounded(static_cast<__int128>(now.price4) * (10000 + now.rate.hundredths), 10000);
    // The net price decides the precision. A net price in whole hundredths gives two places, so
    // 123000 becomes 1230 and prints as 12.30. A net of 1.2345 at 23% gives 15184 and keeps four
    // places, 1.5184.
    const std::string grossPrice =
        now.price4 % 100 == 0 ? fixed(divideRounded(gross4, 100), 2) : fixed(gross4, 4);
    // The argument is worked out in either case and dropped when the invoice is not a correction,
    // so the previous values must be fit to format even then.
    auto prev = [&](const std::string& v) { return withPrevious ? v : std::string(); };
    // Columns 23 to 28 hold the state before the correction and 29 to 32 the change, new minus
    // old: a quantity cut from 10.000 to 8.000 gives -2.000. The number of deliveries belongs to
    // the invoice and is repeated on each line.
    rows.add({
        l.ean,                                     // 1
        l.description,                             // 2
        quantity(now.quantity3),                   // 3
        unitPrice(now.price4),                     // 4
        now.rate.text(),                           // 5
        now.rate.category(),                       // 6
        pkwiu && !l.pkwiu.empty() ? "PKWiU" : "",  // 7
        pkwiu ? l.pkwiu : "",                      // 8
        amount(now.tax2),                          // 9
        amount(now.net2),                          // 10
        l.hasOrder ? l.order.buyerNumber : "",     // 11
        l.hasOrder ? l.order.date : "",            // 12
        "",
        "",                                             // 13, 14
        "CU",                                           // 15
        location,                                       // 16
        d.salesDate,                                    // 17
        l.hasDelivery ? l.delivery.number : "",         // 18
        "",                                             // 19
        l.supplierCode,                                 // 20
        l.unit,                                         // 21
        "",                                             // 22
        prev(quantity(was.quantity3)),                  // 23
        prev(unitPrice(was.price4)),                    // 24
        prev(was.rate.text()),                          // 25
        prev(was.rate.category()),                      // 26
        prev(amount(was.tax2)),                         // 27
        prev(amount(was.net2)),                         // 28
        prev(quantity(now.quantity3 - was.quantity3)),  // 29
        prev(unitPrice(now.price4 - was.price4)),       // 30
        prev(amount(now.tax2 - was.tax2)),              // 31
        prev(amount(now.net2 - was.net2)),              // 32
        "",
        "",
        "",
        "",
        "",                                                                       // 33 to 37
        "",                                                                       // 38
        l.hasOrder ? l.order.supplierNumber : "",                                 // 39
        grossPrice,                                                               // 40
        l.freeQuantity,                                                           // 41
        elsewhere ? recipient->name : "",                                         // 42
        elsewhere ? text::trim(recipient->street + " " + recipient->house) : "",  // 43
        elsewhere ? recipient->city : "",                                         // 44
        elsewhere ? recipient->postalCode : "",                                   // 45
        elsewhere ? recipient->country : "",                                      // 46
        l.hasDelivery ? l.delivery.date : "",                                     // 47
        l.manufacturerCode,                                                       // 48
        l.serial,                                                                 // 49
        l.expiration,                                                             // 50
        l.fee,                                                                    // 51
        deliveries,                                                               // 52
    });
  }
  return std::move(rows.result);
}

// RM_XMLFakturaInvoiceSummaryExport(invoice, profile).
Result<ProcedureResult> summary(ProcedureCall& call) {
  auto invoice = invoiceArgument(call, 0, "RM_XMLFakturaInvoiceSummaryExport");
  if (!invoice) return invoice.status();
  const InvoiceData& d = *invoice;
  // All four sums are in hundredths and add up the amounts already held by the lines, so the
  // totals agree with the printed lines to the last digit. An invoice without lines gives zeros.
  long long net = 0, tax = 0, previousNet = 0, previousTax = 0;
  for (const InvoiceLine& l : d.lines) {
    net += l.now.net2;
    tax += l.now.tax2;
    previousNet += l.previous.net2;
    previousTax += l.previous.tax2;
  }
  auto prev = [&](long long v) { return d.correction ? amount(v) : std::string(); };
  Rows rows({"TotalLines", "TotalNetAmount", "TotalTaxAmount", "TotalGrossAmount", "TotalTaxableBasis",
             "PreviousTotalNetAmount", "PreviousTotalTaxAmount", "PreviousTotalGrossAmount",
             "PreviousTotalTaxableBasis", "CorrectionTotalNetAmount", "CorrectionTotalTaxAmount",
             "CorrectionTotalGrossAmount", "CorrectionTotalTaxableBasis"});
  // Gross is formed from the summed net and tax, never rounded again. With net 100.00 and tax
  // 23.00 after 120.00 and 27.60, the gross change is 12300 - 14760 = -2460, or -24.60. The
  // taxable basis repeats the net total.
  rows.add({std::to_string(d.lines.size()), amount(net), amount(tax), amount(net + tax), amount(net),
            prev(previousNet), prev(previousTax), prev(previousNet + previousTax), prev(previousNet),
            prev(net - previousNet), prev(tax - previousTax), prev(net + tax - previousNet - previousTax),
            prev(net - previousNet)});
  return std::move(rows.result);
}

// RM_XMLFakturaTaxSummaryExport(invoice, profile): one row per rate.
Result<ProcedureResult> taxSummary(ProcedureCall& call) {
  auto invoice = invoiceArgument(call, 0, "RM_XMLFakturaTaxSummaryExport");
  if (!invoice) return invoice.status();
  const InvoiceData& d = *invoice;
  auto prev = [&](const std::string& v) { return d.correction ? v : std::string(); };
  Rows rows({"TaxRate", "TaxCategoryCode", "TaxAmount", "TaxableBasis", "TaxableAmount", "GrossAmount",
             "PreviousTaxRate", "PreviousTaxCategoryCode", "PreviousTaxAmount", "PreviousTaxableBasis",
             "PreviousTaxableAmount", "PreviousGrossAmount", "CorrectionTaxAmount", "CorrectionTaxableBasis",
             "CorrectionTaxableAmount", "CorrectionGrossAmount"});
  // The grouping is left to taxGroups, and each group carries current and previous sums under one
  // rate. That is why the previous rate columns repeat the rate of the same group, and why basis
  // and amount both print its net.
  for (const TaxGroup& g : taxGroups(d)) {
    rows.add({g.rate.text(), g.rate.category(), amount(g.tax2), amount(g.net2), amount(g.net2),
              amount(g.net2 + g.tax2), prev(g.rate.text()), prev(g.rate.category()),
              prev(amount(g.previousTax2)), prev(amount(g.previousNet2)), prev(amount(g.previousNet2)),
              prev(amount(g.previousNet2 + g.previousTax2)), prev(amount(g.tax2 - g.previousTax2)),
              prev(amount(g.net2 - g.previousNet2)), prev(amount(g.net2 - g.previousNet2)),
              prev(amount(g.net2 + g.tax2 - g.previousNet2 - g.previousTax2))});
  }
  return std::move(rows.result);
}

// Registers the procedures on a gateway of either engine.
template <class Gateway>
void registerInvoices(Gateway& gateway) {
  // These names are what a call is matched by, and they repeat the ones the procedures give to
  // their argument checks. Both engines get the same functions, so a change in a procedure affects
  // both.
  gateway.registerProcedure("RM_XMLFakturaNaglowekExport", header);
  gateway.registerProcedure("RM_XMLFakturaPartiesExport", parties);
  gateway.registerProcedure("RM_XMLFakturaPozycjeExport", lines);
  gateway.registerProcedure("RM_XMLFakturaInvoiceSummaryExport", summary);
  gateway.registerProcedure("RM_XMLFakturaTaxSummaryExport", taxSummary);
}

}  // namespace

void registerXmlInvoiceProcedures(SqliteGateway& gateway) { registerInvoices(gateway); }
void registerXmlInvoiceProcedures(sql::PgGateway& gateway) { registerInvoices(gateway); }

}  // namespace travex::host::db
