/*
 * Builds one invoice as an XML tree from the rows of several stored procedures and writes it to
 * the requested path. exportInvoice() resets the document, lets InvoiceBuilder fill it, writes it
 * and resets it again. build() runs header, parties, lines and summary in that order, which is
 * also their order in the tree. The order matters for the data too: header() sets the flags that
 * steer the line and summary fields, and line() may still add Delivery and Returns to the header
 * section, so that section is closed after the lines.
 */
#include "module/xml/xml_invoice_export.hpp"

#include <string>
#include <vector>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_export_file.hpp"
#include "module/xml/xml_library.hpp"
#include "module/xml/xml_query.hpp"

namespace travex::xml {
namespace {

using exportfile::column;
using exportfile::first10;
using Row = std::vector<std::string>;

// The two values of the force argument of leaf() and cdata(), named so that each call tells which
// it asks for.
constexpr bool kForced = true;
constexpr bool kIfSet = false;

// The export options record of one invoice.
struct InvoiceFlags {
  // When set, the order stands in the header and line() writes no Line-Order.
  bool headerHasOrder = false;
  bool headerHasReference = false;
  // Set to true by header() and turned off by line(); nothing turns it on again during the
  // invoice.
  bool deliveryInHeader = false;
  bool deliveryWritten = false;  // the header's Delivery is there
  bool returnsInHeader = false;
  bool returnsWritten = false;  // the header's Returns is there
  bool duplicate = false;
  // Chooses the name of the remarks element and adds the Previous and Correction fields to the
  // lines and summaries.
  bool correction = false;
  std::string currency;
};

// A column cut to the width of the field it is read into.
std::string cut(const Row& row, std::size_t n, std::size_t width) {
  // Blanks are kept here, unlike in value().
  return text::left(column(row, n), width);
}
// A column with its blanks removed, cut to its field's width.
std::string value(const Row& row, std::size_t n, std::size_t width = PassthroughRecord::kFieldChars) {
  // Cut before trimming, so leading blanks use up width: with a width of 5, two blanks and
  // "abcdef" give "abc".
  return text::trim(text::left(column(row, n), width));
}

// Fills the document for a single invoice. It keeps references to the document and the request, so
// both must outlive it; flags_ and header_ carry what one step leaves for the next.
class InvoiceBuilder {
 public:
  // The id and the profile are turned into SQL once and reused in the procedure calls of each
  // step.
  InvoiceBuilder(dom::Document& doc, const XmlDocumentExport& request)
      : doc_(doc), request_(request), id_(SqlId::of(request.id)), profile_(profileSql(request.profile)) {}

  void build() {
    if (request_.options.style) {
      const std::string data = "type='text/xsl' href='" + text::trim(session().GLO_PATH) + "\\faktura.xsl'";
      NodePtr pi = createProcessingInstruction("xml-stylesheet", data, &doc_);
      // Appended before the root element, because a stylesheet instruction belongs in the prolog
      // of an XML document.
      if (pi) (void)appendChildNode(pi.get(), &doc_);
    }
    NodePtr rootElement = createElement("Document-Invoice", &doc_);
    if (!rootElement) return;
    // The node that appendChildNode returns is kept, as the sections are attached to it later.
    root_ = appendChildNode(rootElement.get(), &doc_);
    if (!root_) return;
    flags_.duplicate = request_.options.duplicate;
    header();
    parties();
    lines();
    // header() leaves its section open, since line() may append Delivery and Returns to it;
    // closing it earlier would put the break ahead of them.
    if (header_) insertLineBreak(header_.get(), &doc_);
    summary();
    insertLineBreak(root_.get(), &doc_);
  }

 private:
  static Sql profileSql(const XmlProfile* profile) {
    // A null profile becomes a quoted empty text, so the procedures get the same number of
    // arguments. The xml:: prefix is needed because this member hides the namespace function of
    // the same name.
    return profile ? xml::profileSql(*profile) : Sql::quoted("");
  }

  void leaf(std::string_view name, const std::string& v, dom::Node* parent, bool force) {
    insertLeaf(name, v, parent, &doc_, force);
  }
  void cdata(std::string_view name, const std::string& v, dom::Node* parent, bool force) {
    insertCDataLeaf(name, v, parent, &doc_, force);
  }
  NodePtr section(std::string_view name, dom::Node* parent) {
    return insertSection(name, parent, &doc_, kForced);
  }
  void close(const NodePtr& s) {
    // A section that could not be made is null and gets no break.
    if (s) insertLineBreak(s.get(), &doc_);
  }

  void header() {
    exportfile::Rows r =
        exportfile::callRows(Sql("call RM_XMLFakturaNaglowekExport(") + id_ + Sql(", ") +
                             Sql::integer(flags_.duplicate ? 1 : 0) + Sql(", ") + profile_ + Sql(")"));
    // Stays empty when the call fails or gives no row; the header section is still written from
    // it. The warning is for a call that succeeded without a row.
    Row h;
    if (r.ok && !r.rows.empty()) {
      h = std::move(r.rows.front());
    } else if (r.ok) {
      hostRuntime().warning("Błąd odczytu nagłówka faktury!");
    }
    // Read separately from the procedure's row; it ends up as CorrectionReason or Remarks below.
    const std::string remarks =
        singleValue(Sql("select rtrim(uwagi) from dokument_handlowy where id_dokumentu_handlowego=") + id_);
    flags_.headerHasOrder = exportfile::number(column(h, 16)) == 1;
    // The reference is judged by its date in column 13, not by its number in column 12.
    flags_.headerHasReference = !column(h, 13).empty();
    flags_.deliveryInHeader = true;
    flags_.returnsInHeader = true;
    // These three characters are for the amount in words; the InvoiceCurrency element takes the
    // same column up to 20 characters.
    flags_.currency = cut(h, 4, 3);
    const std::string function = cut(h, 8, 1);
    // The function code is a single character: "R" or "C" makes the invoice a correction, and any
    // other value, an empty one included, leaves it an ordinary invoice.
    flags_.correction = function == "R" || function == "C";

    header_ = section("Invoice-Header", root_.get());
    dom::Node* s = header_.get();
    leaf("InvoiceNumber", cut(h, 1, 100), s, kForced);
    leaf("InvoiceDate", first10(column(h, 2)), s, kForced);
    leaf("SalesDate", first10(column(h, 3)), s, kForced);
    if (flags_.duplicate) leaf("InvoiceDuplicateDate", first10(column(h, 11)), s, kForced);
    leaf("InvoiceCurrency", cut(h, 4, 20), s, kForced);
    leaf("InvoicePaymentDueDate", first10(column(h, 5)), s, kForced);
    leaf("InvoicePaymentTerms", cut(h, 6, 100), s, kForced);
    leaf("InvoicePostDate", first10(column(h, 7)), s, kForced);
    leaf("DocumentFunctionCode", function, s, kForced);
    // The same text goes out under one of two names, so a document carries one of them and not
    // both.
    if (flags_.correction) {
      cdata("CorrectionReason", remarks, s, kForced);
    } else {
      cdata("Remarks", remarks, s, kForced);
    }
    if (flags_.headerHasOrder) {
      NodePtr order = section("Order", s);
      leaf("BuyerOrderNumber", cut(h, 14, 30), order.get(), kForced);
      leaf("SupplierOrderNumber", cut(h, 17, 30), order.get(), kForced);
      leaf("BuyerOrderDate", first10(column(h, 15)), order.get(), kForced);
      close(order);
    }
    if (flags_.headerHasReference) {
      NodePtr reference = section("Reference", s);
      leaf("InvoiceReferenceNumber", cut(h, 12, 30), reference.get(), kForced);
      leaf("InvoiceReferenceDate", first10(column(h, 13)), reference.get(), kForced);
      close(reference);
    }
  }

  void address(const Row& p, dom::Node* s) {
    leaf("Name", value(p, 9, 100), s, kForced);
    // Street and number come from two columns and are joined by a blank: "Polna" and "5" give
    // "Polna 5".
    leaf("StreetAndNumber", value(p, 10, 100) + " " + value(p, 11, 30), s, kForced);
    leaf("CityName", value(p, 13, 50), s, kForced);
    leaf("PostalCode", value(p, 12, 30), s, kForced);
    leaf("Country", value(p, 14, 50), s, kForced);
  }

  void parties() {
    // The query turns each CR and LF into a blank, so a header stored on several lines comes out
    // as one. It is read once, before the rows, and used for the Seller.
    const std::string court = singleValue(
        Sql("select rtrim(replace(replace(naglowek2,char(13),char(32)),char(10),char(32))) from firma where "
            "id_firmy=") +
        SqlId::ofHost(session().GLO_ID_FIRMY));
    exportfile::Rows r =
        exportfile::callRows(Sql("call RM_XMLFakturaPartiesExport(") + SqlId::ofHost(session().GLO_ID_FIRMY) +
                             Sql(", ") + id_ + Sql(", 'ECOD', ") + profile_ + Sql(")"));
    NodePtr parties = section("Invoice-Parties", root_.get());
    for (const Row& p : r.rows) {
      const std::string role = value(p, 2, 50);
      const std::string iln = value(p, 3, 50);
      // The roles fall into three groups. Payer-like ones and the Seller get tax and account
      // numbers, the Seller also CodeByBuyer and the court text, and the third group just ILN and
      // address.
      const bool payerLike = role == "Buyer" || role == "Payer" || role == "Invoicee" || role == "Payee";
      const bool seller = role == "Seller";
      // OrderedBy counts only with an ILN; without one its row is skipped, as is a row with a role
      // not named here.
      const bool iLnAndAddress =
          role == "SellerHeadquarters" || role == "DeliveryPoint" || (role == "OrderedBy" && !iln.empty());
      if (!payerLike && !seller && !iLnAndAddress) continue;
      // The role itself becomes the element's name, which the test above limits to the known
      // roles.
      NodePtr s = section(role, parties.get());
      leaf("ILN", iln, s.get(), kForced);
      if (payerLike || seller) {
        leaf("TaxID", value(p, 4, 30), s.get(), kForced);
        leaf("AccountNumber", value(p, 8, 50), s.get(), kForced);
      }
      if (seller) leaf("CodeByBuyer", value(p, 5, 50), s.get(), kForced);
      address(p, s.get());
      if (seller) leaf("CourtAndCapitalInformation", court, s.get(), kIfSet);
      close(s);
    }
    close(parties);
  }

  void lines() {
    exportfile::Rows r =
        exportfile::callRows(Sql("call RM_XMLFakturaPozycjeExport(") + SqlId::ofHost(session().GLO_ID_FIRMY) +
                                 Sql(", ") + id_ + Sql(", ") + profile_ + Sql(")"),
                             /*onVax2=*/true);
    NodePtr lines = section("Invoice-Lines", root_.get());
    // Lines are numbered 1, 2, 3 in the order of the rows, not by a column of the query.
    long counter = 1;
    for (const Row& l : r.rows) line(l, counter++, lines.get());
    close(lines);
  }

  void line(const Row& l, long counter, dom::Node* lines) {
    auto v = [&](std::size_t n) { return value(l, n); };
    const double deliveries = exportfile::number(column(l, 52));
    // In effect the first line decides. If column 38 is empty there and it has at most one
    // delivery, its Delivery goes into the header and later lines write none; otherwise the flag
    // stays false and each line gets its own Line-Delivery.
    if (!v(38).empty() || deliveries > 1) flags_.deliveryInHeader = false;

    NodePtr line = section("Line", lines);
    NodePtr item = section("Line-Item", line.get());
    dom::Node* s = item.get();
    leaf("LineNumber", std::to_string(counter), s, kForced);
    leaf("EAN", v(1), s, kForced);
    leaf("BuyerItemCode", v(19), s, kForced);
    leaf("SupplierItemCode", v(20), s, kForced);
    leaf("ManufacturerItemCode", v(48), s, kIfSet);
    leaf("SerialNumber", v(49), s, kIfSet);
    cdata("ItemDescription", v(2), s, kForced);
    leaf("ItemType", v(15), s, kForced);
    leaf("InvoiceQuantity", v(3), s, kForced);
    leaf("UnitOfMeasure", v(21), s, kForced);
    leaf("InvoiceUnitPacksize", v(33), s, kIfSet);
    leaf("PackItemUnitOfMeasure", v(34), s, kIfSet);
    leaf("FreeGoodsQuantity", v(41), s, kIfSet);
    leaf("InvoiceUnitNetPrice", v(4), s, kForced);
    leaf("InvoiceUnitGrossPrice", v(40), s, kIfSet);
    // Category "E" has no rate written, while the category code itself still is; the previous rate
    // and the tax summary follow the same rule.
    if (v(6) != "E") leaf("TaxRate", v(5), s, kIfSet);
    leaf("TaxCategoryCode", v(6), s, kForced);
    NodePtr reference = section("TaxReference", s);
    leaf("ReferenceType", v(7), reference.get(), kForced);
    leaf("ReferenceNumber", v(8), reference.get(), kForced);
    close(reference);
    leaf("TaxAmount", v(9), s, kForced);
    leaf("NetAmount", v(10), s, kForced);
    // A correction states each line three times: the fields above, the Previous values from
    // columns 23 to 28 and the Correction values from 29 to 32.
    if (flags_.correction) {
      leaf("PreviousInvoiceQuantity", v(23), s, kForced);
      leaf("PreviousInvoiceUnitNetPrice", v(24), s, kForced);
      if (v(26) != "E") leaf("PreviousTaxRate", v(25), s, kIfSet);
      leaf("PreviousTaxCategoryCode", v(26), s, kForced);
      leaf("PreviousTaxAmount", v(27), s, kForced);
      leaf("PreviousNetAmount", v(28), s, kForced);
      leaf("CorrectionInvoiceQuantity", v(29), s, kForced);
      leaf("CorrectionInvoiceUnitNetPrice", v(30), s, kForced);
      leaf("CorrectionTaxAmount", v(31), s, kForced);
      leaf("CorrectionNetAmount", v(32), s, kForced);
    }
    leaf("ExpirationDate", first10(v(50)), s, kIfSet);
    leaf("UtilizationFee", v(51), s, kIfSet);
    close(item);

    // The order is given in the header or on the lines, not in both.
    if (!flags_.headerHasOrder) {
      NodePtr order = section("Line-Order", line.get());
      cdata("BuyerOrderNumber", v(11), order.get(), kForced);
      cdata("SupplierOrderNumber", v(39), order.get(), kForced);
      leaf("BuyerOrderDate", first10(v(12)), order.get(), kForced);
      close(order);
    }

    if (!flags_.deliveryWritten) {
      const bool inHeader = flags_.deliveryInHeader;
      // Both places share the fields below; only the parent and the section's name differ.
      NodePtr delivery = inHeader ? section("Delivery", header_.get()) : section("Line-Delivery", line.get());
      if (inHeader) flags_.deliveryWritten = true;
      dom::Node* d = delivery.get();
      leaf("DeliveryLocationNumber", v(16), d, kForced);
      leaf("DeliveryDate", first10(v(17)), d, kForced);
      leaf("DespatchNumber", v(18), d, kForced);
      // A single delivery despatched on its delivery date gets no DespatchDate; differing dates or
      // more than one delivery ask for it.
      if (deliveries > 1 || first10(v(17)) != first10(v(47))) leaf("DespatchDate", first10(v(47)), d, kIfSet);
      leaf("DespatchAdviceNumber", v(35), d, kIfSet);
      // Nothing is lost in the header case: a line with column 38 filled has already turned
      // deliveryInHeader off above.
      if (!inHeader) leaf("ShipFromLocationNumber", v(38), d, kIfSet);
      leaf("Name", v(42), d, kIfSet);
      leaf("StreetAndNumber", v(43), d, kIfSet);
      leaf("CityName", v(44), d, kIfSet);
      leaf("PostalCode", v(45), d, kIfSet);
      leaf("Country", v(46), d, kIfSet);
      close(delivery);
    }

    if (!flags_.returnsWritten && (!v(36).empty() || !v(37).empty())) {
      // Returns always go once into the header.
      NodePtr returns = section("Returns", header_.get());
      // header() sets returnsInHeader to true, so the first line with a notice number or date
      // fills Returns and later ones are passed over.
      flags_.returnsWritten = flags_.returnsInHeader;
      leaf("ReturnsNoticeNumber", v(36), returns.get(), kIfSet);
      leaf("ReturnsNoticeDate", first10(v(37)), returns.get(), kIfSet);
      close(returns);
    }
    close(line);
  }

  void summary() {
    exportfile::Rows r = exportfile::callRows(Sql("call RM_XMLFakturaInvoiceSummaryExport(") + id_ +
                                              Sql(", ") + profile_ + Sql(")"));
    NodePtr summary = section("Invoice-Summary", root_.get());
    // Without a row the Invoice-Summary section stays empty, and the tax summary is not queried
    // either.
    if (!r.rows.empty()) {
      const Row& t = r.rows.front();
      dom::Node* s = summary.get();
      auto v = [&](std::size_t n) { return cut(t, n, 50); };
      leaf("TotalLines", text::trim(column(t, 1)), s, kForced);
      leaf("TotalNetAmount", v(2), s, kForced);
      // The columns do not follow the order of the elements: the taxable basis is column 5 but
      // stands before the tax in column 3. The Previous and Correction groups are shifted in the
      // same way.
      leaf("TotalTaxableBasis", v(5), s, kForced);
      leaf("TotalTaxAmount", v(3), s, kForced);
      leaf("TotalGrossAmount", v(4), s, kForced);
      if (flags_.correction) {
        leaf("PreviousTotalNetAmount", v(6), s, kForced);
        leaf("PreviousTotalTaxableBasis", v(9), s, kForced);
        leaf("PreviousTotalTaxAmount", v(7), s, kForced);
        leaf("PreviousTotalGrossAmount", v(8), s, kForced);
        leaf("CorrectionTotalNetAmount", v(10), s, kForced);
        leaf("CorrectionTotalTaxableBasis", v(13), s, kForced);
        leaf("CorrectionTotalTaxAmount", v(11), s, kForced);
        leaf("CorrectionTotalGrossAmount", v(12), s, kForced);
      }
      // PLN is passed as an empty currency, any other code as it is: "EUR" stays "EUR".
      const std::string currency = flags_.currency == "PLN" ? std::string() : flags_.currency;
      // The words are made from column 4, the value written as TotalGrossAmount, for corrections
      // too.
      const std::string words = hostRuntime().amountInWords(exportfile::number(v(4)), currency);
      cdata("GrossAmountInWords", text::trim(words), s, kForced);
      taxSummary(s);
    }
    close(summary);
  }

  void taxSummary(dom::Node* summary) {
    exportfile::Rows r = exportfile::callRows(Sql("call RM_XMLFakturaTaxSummaryExport(") + id_ + Sql(", ") +
                                              profile_ + Sql(")"));
    NodePtr tax = section("Tax-Summary", summary);
    for (const Row& t : r.rows) {
      auto v = [&](std::size_t n) { return cut(t, n, 30); };
      NodePtr line = section("Tax-Summary-Line", tax.get());
      dom::Node* s = line.get();
      if (v(2) != "E") leaf("TaxRate", v(1), s, kIfSet);
      leaf("TaxCategoryCode", v(2), s, kForced);
      leaf("TaxAmount", v(3), s, kForced);
      // TaxableBasis and GrossAmount are left out of a correction, which gets the Previous and
      // Correction amounts below instead.
      if (!flags_.correction) leaf("TaxableBasis", v(4), s, kForced);
      leaf("TaxableAmount", v(5), s, kForced);
      if (!flags_.correction) leaf("GrossAmount", v(6), s, kForced);
      if (flags_.correction) {
        if (v(8) != "E") leaf("PreviousTaxRate", v(7), s, kIfSet);
        leaf("PreviousTaxCategoryCode", v(8), s, kForced);
        leaf("PreviousTaxAmount", v(9), s, kForced);
        leaf("PreviousTaxableAmount", v(11), s, kForced);
        leaf("CorrectionTaxAmount", v(13), s, kForced);
        leaf("CorrectionTaxableAmount", v(15), s, kForced);
      }
      close(line);
    }
    close(tax);
  }

  dom::Document& doc_;
  const XmlDocumentExport& request_;
  SqlId id_;
  Sql profile_;
  InvoiceFlags flags_;
  NodePtr root_;
  // Kept beyond header() because line() adds to this section and build() closes it.
  NodePtr header_;
};

}  // namespace

bool exportInvoice(const XmlDocumentExport& request) {
  dom::Document* doc = exportfile::resetDocument();
  if (!doc) return false;  // the invoice is skipped
  // The builder is a temporary, so its node pointers are released before the document is written
  // and reset.
  InvoiceBuilder(*doc, request).build();
  // The outcome is kept in a variable because the document is reset before returning, whether or
  // not the write succeeded.
  const bool written = exportfile::writeDocument(*doc, request.path, request.options.style, true);
  (void)doc->reset();
  return written;
}

}  // namespace travex::xml
