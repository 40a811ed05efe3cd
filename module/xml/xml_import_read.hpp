// The readers of the ECOD XML import: the document text (as the import
// window read it, xml_import_text.hpp) loaded into a DOM document and read
// into the records that are staged afterwards (xml_document_import.cpp).
// They need no database and show nothing: a refusal comes back with the
// warning the import shows for it.
//
// Reading is by name, never by position: only element children count
// (comments, processing instructions and blank text are passed over), the
// sections and fields are found by their names, and only `Line` elements
// are lines. A missing header, parties section, seller (invoices), lines
// section, line or line item refuses the document. Before the root at most
// two leading nodes named "xml" or "xml-stylesheet" are allowed.
//
// Numbers stay as the texts the file holds; the staging parses and checks
// them against the columns they go into (parseDecimal, below).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/xml_dom.hpp"

namespace travex::xml {

// Field widths, in characters.
inline constexpr std::size_t kInvoiceNumberChars = 30;
inline constexpr std::size_t kDateChars = 20;
inline constexpr std::size_t kCodeChars = 4;
inline constexpr std::size_t kSellerIlnChars = 19;
inline constexpr std::size_t kPartyIlnChars = 20;
inline constexpr std::size_t kItemCodeChars = 20;
inline constexpr std::size_t kOrderSupplierCodeChars = 35;
inline constexpr std::size_t kDescriptionChars = 40;
inline constexpr std::size_t kTaxRateChars = 3;
inline constexpr std::size_t kReferenceChars = 19;
inline constexpr std::size_t kSerialChars = 50;
inline constexpr std::size_t kOrderRemarksChars = 1000;
inline constexpr std::size_t kLineRemarksChars = 350;

// The readers' warnings.
inline constexpr std::string_view kInvoiceLoadWarning =
    "Wystąpił problem z odczytem pliku XML. Prawdopodobnie jego struktura jest nieprawidłowa";
inline constexpr std::string_view kOrderLoadWarning =
    "Wystąpił problem z wczytaniem pliku XML. Prawdopodobnie jego struktura jest nieprawidłowa";
inline constexpr std::string_view kNotAnInvoice = "Ten plik nie zawiera faktury w formacie XML ECOD!";
inline constexpr std::string_view kNotAnOrder = "Ten plik nie zawiera zamówienia w formacie XML ECOD!";
// A missing section of an order: this text followed by "(" + the section + ")".
inline constexpr std::string_view kOrderFormatWarning =
    "Błąd w formacie pliku XML! Prawdopodobnie jego struktura jest nieprawidłowa. ";

struct InvoiceHeaderRecord {
  std::string number;     // INVOICENUMBER
  std::string date;       // INVOICEDATE
  std::string salesDate;  // SALESDATE
  std::string dueDate;    // INVOICEPAYMENTDUEDATE
  std::string postDate;   // INVOICEPOSTDATE
  std::string currency;   // INVOICECURRENCY
  std::int32_t paymentTerms = 0;
  std::string functionCode;  // DOCUMENTFUNCTIONCODE
};

struct InvoiceLineRecord {
  std::string ean;
  std::string buyerItemCode;
  std::string supplierItemCode;
  std::string description;
  std::string quantity;      // as written
  std::string unitNetPrice;  // as written
  std::string taxRate;
  std::string taxCategory;
  std::string referenceType;
  std::string referenceNumber;
  std::string taxAmount;  // as written
  std::string netAmount;  // as written
  std::string buyerOrderNumber;
  std::string buyerOrderDate;
  std::string deliveryLocation;
  std::string deliveryDate;
  std::string despatchNumber;
  std::string unitOfMeasure;  // not read: stays empty
  std::string serialNumber;
  std::string expirationDate;
};

struct InvoiceRecords {
  InvoiceHeaderRecord header;
  std::string sellerIln;
  std::vector<InvoiceLineRecord> lines;
};

struct OrderHeaderRecord {
  std::string number;  // ORDERNUMBER
  std::string date;
  std::string expectedDeliveryDate;
  std::string expectedDeliveryTime;
  std::int32_t promotionReference = 0;
  std::string functionCode;
  std::string remarks;
  std::string currency;
};

struct OrderLineRecord {
  std::string ean;
  std::string buyerItemCode;
  std::string supplierItemCode;
  std::string description;
  std::string itemType;
  std::string quantity;  // as written
  std::string packSize;  // as written
  std::string unitOfMeasure;
  std::string unitNetPrice;  // as written
  std::string remarks;
};

struct OrderRecords {
  OrderHeaderRecord header;
  std::string buyerIln;
  std::string deliveryPointIln;
  std::string ultimateCustomerIln;
  std::vector<OrderLineRecord> lines;
};

// What a reader gives: the records, or the warning that refuses the file.
template <class Records>
struct ReadOutcome {
  std::optional<Records> records;
  std::string warning;
  explicit operator bool() const { return records.has_value(); }
};

// Loads text into doc (reset first) and reads it; doc is reset again
// afterwards.
ReadOutcome<InvoiceRecords> readInvoiceDocument(dom::Document& doc, std::string_view text);
ReadOutcome<OrderRecords> readOrderDocument(dom::Document& doc, std::string_view text);

// A number as the file writes it (input): blanks, an optional sign, digits with at
// most one decimal point, then anything (which is passed over, as the host
// converts text to numbers); no digits at all is 0. The value is rounded
// half away from zero to `scale` decimals and must fit `precision` digits
// in all: otherwise nullopt. units: the value in 10^-scale.
std::optional<long long> parseDecimal(std::string_view input, int precision, int scale);
// units (10^-scale) in plain decimal form, "-12.5000".
std::string formatDecimal(long long units, int scale);

}  // namespace travex::xml
