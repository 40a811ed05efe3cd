// One invoice as the XML invoice procedures deliver it: read from
// DOKUMENT_HANDLOWY, its lines, the corrected invoice and lines, its orders
// and its despatch documents, with every amount computed exactly: a line's
// net amount is its quantity times its unit price rounded to grosze, its tax
// that net amount times the rate rounded to grosze, and every total a sum
// of those (no amount is rounded twice).
#pragma once

#include <string>
#include <vector>

#include "host/db/xml_parties.hpp"

namespace travex::host::db::xmldata {

struct InvoiceOrder {
  std::string buyerNumber;     // the customer's number, else the order's own
  std::string supplierNumber;  // the order's own number
  std::string date;            // yyyy-mm-dd
};

struct Delivery {
  std::string number;
  std::string date;  // yyyy-mm-dd of the despatch document
};

struct LineValues {
  long long quantity3 = 0;
  long long price4 = 0;
  VatRate rate;
  long long net2 = 0;
  long long tax2 = 0;
};

struct InvoiceLine {
  std::string ean;
  std::string description;
  std::string unit;
  std::string supplierCode;
  std::string manufacturerCode;
  std::string pkwiu;
  std::string serial;
  std::string expiration;  // yyyy-mm-dd or empty
  std::string fee;         // utilization fee, 2 places, or empty
  std::string freeQuantity;
  LineValues now;
  LineValues previous;  // of the corrected line; zero for a line a correction adds
  InvoiceOrder order;
  bool hasOrder = false;
  Delivery delivery;
  bool hasDelivery = false;
};

struct InvoiceData {
  std::string number;
  std::string issueDate;
  std::string salesDate;
  std::string dueDate;
  std::string paymentDays;  // days from issue to due date; empty without a due date
  std::string currency;
  int paymentForm = 1;
  bool correction = false;
  std::string duplicateDate;
  std::string correctedNumber;
  std::string correctedDate;
  std::string account;
  SqlValue company, buyer, payer, recipient;
  std::vector<InvoiceLine> lines;
  // The header's order: set when every line comes from the same one order.
  bool singleOrder = false;
  InvoiceOrder order;
  int deliveries = 0;  // distinct despatch documents of the whole invoice
};

// Fails with the server's kind of text when the invoice does not exist.
Result<InvoiceData> loadInvoice(NativeDb& db, const SqlValue& invoice);

// Totals by VAT rate (the rate after a correction), highest rate first,
// exempt last.
struct TaxGroup {
  VatRate rate;
  long long net2 = 0, tax2 = 0, previousNet2 = 0, previousTax2 = 0;
};
std::vector<TaxGroup> taxGroups(const InvoiceData& invoice);

}  // namespace travex::host::db::xmldata
