/*
 * Turns the text of an ECOD invoice or order into plain records, or into a warning that refuses
 * it. Both readers take the same path: load the DOM document, check what stands before the root
 * and the root's name, take the header through a record queue, then walk the parties and the
 * lines. Invoice lines are filled from a table of element names, order lines through a queue of
 * their own. The document is shared with the caller and is reset before and after each reading, so
 * no node may outlive the call. The decimal functions at the end work on scaled integers and are
 * independent of the DOM.
 */
#include "module/xml/xml_import_read.hpp"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>

#include "module/frame/text.hpp"
#include "module/xml/xml_queue.hpp"

namespace travex::xml {
namespace {

using Ptr = std::unique_ptr<dom::Node>;

// The element children of a node, in order.
std::vector<Ptr> elements(const dom::Node& node) {
  std::vector<Ptr> out;
  Ptr child;
  dom::StatusCode st = node.firstChild(child);
  // A failed status ends the walk just as the last child does; the elements gathered until then
  // are returned.
  while (st == dom::kOk && child) {
    Ptr next;
    // The sibling has to be fetched first: once the child is moved into the list, the pointer here
    // is null.
    st = child->nextSibling(next);
    if (child->type() == dom::NodeType::Element) out.push_back(std::move(child));
    child = std::move(next);
  }
  return out;
}

// The first element child of that name (exact), or null.
Ptr child(const dom::Node& node, std::string_view name) {
  // The loop keeps the temporary list alive while it runs, so the match can be moved out and
  // handed to the caller; the other nodes are released with the list.
  for (Ptr& e : elements(node)) {
    if (e->name() == name) return std::move(e);
  }
  return nullptr;
}

// The text content of the child element of that name, cut to width
// characters (0: no limit); empty when there is none.
std::string field(const dom::Node& node, std::string_view name, std::size_t width = 0) {
  Ptr e = child(node, name);
  if (!e) return {};
  const std::string t = e->text();
  return width ? text::left(t, width) : t;
}

// The record XMLCONVERTDOMTOQUEUE makes of section, one of parent's
// children: it makes one per child that has children of its own, so the
// section's record is the one after those of the children before it. An
// empty section makes none (nullopt): it would be read as the next one.
std::optional<std::size_t> recordOf(const dom::Node& parent, std::string_view section) {
  std::size_t records = 0;
  Ptr c;
  dom::StatusCode st = parent.firstChild(c);
  while (st == dom::kOk && c) {
    // The first child of that name decides: when it is empty the answer is nullopt, even if a
    // later one of the same name has content.
    if (c->type() == dom::NodeType::Element && c->name() == section) {
      if (!c->hasChildNodes()) return std::nullopt;
      return records;
    }
    // Nodes without children, such as comments, blank text or empty elements, make no record and
    // are not counted. With a filled Order-Parties, a comment and then a filled Order-Header, the
    // header's record is 1.
    if (c->hasChildNodes()) ++records;
    Ptr next;
    st = c->nextSibling(next);
    c = std::move(next);
  }
  return std::nullopt;
}

// Whether the text begins with an XML declaration, which the parser keeps
// as no node of the document.
bool declared(std::string_view text) {
  // The blank after "<?xml" is required, or "<?xml-stylesheet" would count as a declaration. The
  // size test comes first because text[5] is read.
  return text.size() > 5 && text.substr(0, 5) == "<?xml" &&
         (text[5] == ' ' || text[5] == '\t' || text[5] == '\r' || text[5] == '\n');
}

// The root element when it is named rootName and is preceded by at most two
// nodes named "xml" or "xml-stylesheet" (a declaration counts as one);
// comments before it are passed over. Null otherwise.
Ptr rootElement(const dom::Document& doc, std::string_view text, std::string_view rootName) {
  int leading = declared(text) ? 1 : 0;
  Ptr c;
  dom::StatusCode st = doc.firstChild(c);
  while (st == dom::kOk && c) {
    switch (c->type()) {
      case dom::NodeType::Element:
        // The first element settles the matter: under another name the document is refused without
        // looking further.
        return c->name() == rootName ? std::move(c) : nullptr;
      case dom::NodeType::Comment:
        break;
      default: {
        const std::string name = c->name();
        // The count goes up only for an allowed name, as the test stops at a wrong one. A
        // declaration and one stylesheet make 2 and pass; a second stylesheet makes 3 and gives
        // null.
        if ((name != "xml" && name != "xml-stylesheet") || ++leading > 2) return nullptr;
      }
    }
    Ptr next;
    st = c->nextSibling(next);
    c = std::move(next);
  }
  return nullptr;
}

// Loads the text; false when the parser refuses it.
bool load(dom::Document& doc, std::string_view text) {
  if (dom::failed(doc.reset())) return false;
  return !dom::failed(doc.loadXml(text));
}

// Leaves records empty, which is what makes the outcome false. The warning is copied, so a
// temporary string may be passed in.
template <class Records>
ReadOutcome<Records> refused(std::string_view warning) {
  ReadOutcome<Records> out;
  out.warning = std::string(warning);
  return out;
}

// Resets the document when the reading is done, whatever its outcome.
struct ResetAfter {
  // A reference, so the document has to outlive this guard.
  dom::Document& doc;
  explicit ResetAfter(dom::Document& d) : doc(d) {}
  ResetAfter(const ResetAfter&) = delete;
  ResetAfter& operator=(const ResetAfter&) = delete;
  ~ResetAfter() { (void)doc.reset(); }
};

// The names carry the prefix "QFH:", but readInvoiceDocument asks for the values by the part after
// the colon; a renamed field has to be changed in both places.
std::vector<QueueField> invoiceHeaderFields() {
  using K = QueueField::Kind;
  return {{"QFH:INVOICENUMBER", K::Text, kInvoiceNumberChars},
          {"QFH:INVOICEDATE", K::Text, kDateChars},
          {"QFH:SALESDATE", K::Text, kDateChars},
          {"QFH:INVOICEPAYMENTDUEDATE", K::Text, kDateChars},
          {"QFH:INVOICEPOSTDATE", K::Text, kDateChars},
          {"QFH:INVOICECURRENCY", K::Text, kCodeChars},
          {"QFH:INVOICEPAYMENTTERMS", K::Integer, 0},
          {"QFH:DOCUMENTFUNCTIONCODE", K::Text, kCodeChars}};
}

// The order number shares its width with the invoice number and the delivery time shares that of
// the dates, so changing either constant changes both documents.
std::vector<QueueField> orderHeaderFields() {
  using K = QueueField::Kind;
  return {{"QSTRH:ORDERNUMBER", K::Text, kInvoiceNumberChars},
          {"QSTRH:ORDERDATE", K::Text, kDateChars},
          {"QSTRH:EXPECTEDDELIVERYDATE", K::Text, kDateChars},
          {"QSTRH:EXPECTEDDELIVERYTIME", K::Text, kDateChars},
          {"QSTRH:PROMOTIONREFERENCE", K::Integer, 0},
          {"QSTRH:DOCUMENTFUNCTIONCODE", K::Text, kCodeChars},
          {"QSTRH:REMARKS", K::Text, kOrderRemarksChars},
          {"QSTRH:ORDERCURRENCY", K::Text, kCodeChars}};
}

// Numbers of an order line stay texts here: the staging parses them.
std::vector<QueueField> orderLineFields() {
  using K = QueueField::Kind;
  // The supplier's code may have 35 characters here, against 20 on an invoice line.
  return {{"QSTRIT:EAN", K::Text, kItemCodeChars},
          {"QSTRIT:BUYERITEMCODE", K::Text, kItemCodeChars},
          {"QSTRIT:SUPPLIERITEMCODE", K::Text, kOrderSupplierCodeChars},
          {"QSTRIT:ITEMDESCRIPTION", K::Text, kDescriptionChars},
          {"QSTRIT:ITEMTYPE", K::Text, kCodeChars},
          {"QSTRIT:ORDEREDQUANTITY", K::Text, 0},
          {"QSTRIT:ORDEREDUNITPACKSIZE", K::Text, 0},
          {"QSTRIT:UNITOFMEASURE", K::Text, kCodeChars},
          {"QSTRIT:ORDEREDUNITNETPRICE", K::Text, 0},
          {"QSTRIT:REMARKS", K::Text, kLineRemarksChars}};
}

// The header section's record through XMLCONVERTDOMTOQUEUE; nullopt when
// the root has no such section.
std::optional<RecordQueue> headerRecord(const dom::Node& root, std::string_view section,
                                        std::vector<QueueField> fields) {
  // The conversion takes in all of the root's children, so the place of the section has to be
  // worked out beforehand. Its record is then copied alone into a new queue, where the readers
  // find it at index 0.
  const std::optional<std::size_t> at = recordOf(root, section);
  if (!at) return std::nullopt;
  RecordQueue list(std::move(fields));
  convertDomToQueue(&root, list);
  if (*at >= list.size()) return std::nullopt;
  RecordQueue one(list.fields());
  for (std::size_t i = 0; i < list.fields().size(); ++i) one.assign(i, list.record(*at)[i]);
  one.add();
  return one;
}

// strtoll passes over leading blanks and stops at the first character that is no digit: "14 days"
// gives 14 and an empty text 0. A value outside 32 bits becomes 0, so "3000000000" gives 0; one
// too long for long long is clamped by strtoll and ends as 0 too.
std::int32_t wholeNumber(const std::string& digits) {
  const long long v = std::strtoll(digits.c_str(), nullptr, 10);
  return v > INT32_MAX || v < INT32_MIN ? 0 : static_cast<std::int32_t>(v);
}

// The fields of a line item by element name (exact), each with its width
// (0: a number, kept whole); the first element of a name counts.
struct ItemField {
  // The pointer to member lets one loop in invoiceLine fill the fields; a further text field of
  // the item needs just a new row.
  std::string_view name;
  std::string InvoiceLineRecord::*member;
  std::size_t width;
};
// TaxReference is missing here because it has children of its own, which invoiceLine reads
// separately. The names have to differ, as the loop stops at the first row that matches.
constexpr ItemField kItemFields[] = {
    {"EAN", &InvoiceLineRecord::ean, kItemCodeChars},
    {"BuyerItemCode", &InvoiceLineRecord::buyerItemCode, kItemCodeChars},
    {"SupplierItemCode", &InvoiceLineRecord::supplierItemCode, kItemCodeChars},
    {"ItemDescription", &InvoiceLineRecord::description, kDescriptionChars},
    {"InvoiceQuantity", &InvoiceLineRecord::quantity, 0},
    {"InvoiceUnitNetPrice", &InvoiceLineRecord::unitNetPrice, 0},
    {"ExpirationDate", &InvoiceLineRecord::expirationDate, kDateChars},
    {"SerialNumber", &InvoiceLineRecord::serialNumber, kSerialChars},
    {"TaxRate", &InvoiceLineRecord::taxRate, kTaxRateChars},
    {"TaxCategoryCode", &InvoiceLineRecord::taxCategory, kCodeChars},
    {"TaxAmount", &InvoiceLineRecord::taxAmount, 0},
    {"NetAmount", &InvoiceLineRecord::netAmount, 0},
};

InvoiceLineRecord invoiceLine(const dom::Node& item, const dom::Node& line) {
  InvoiceLineRecord r;
  // One flag per table row. It is set even when the element is empty, so a second EAN is ignored
  // although the first one held nothing.
  std::vector<bool> seen(std::size(kItemFields), false);
  bool reference = false;
  for (const Ptr& e : elements(item)) {
    const std::string name = e->name();
    if (name == "TaxReference") {
      if (reference) continue;
      reference = true;
      r.referenceType = field(*e, "ReferenceType", kCodeChars);
      r.referenceNumber = field(*e, "ReferenceNumber", kReferenceChars);
      continue;
    }
    for (std::size_t i = 0; i < std::size(kItemFields); ++i) {
      const ItemField& f = kItemFields[i];
      if (seen[i] || f.name != name) continue;
      seen[i] = true;
      // A rate is read without the blanks around it, before it is cut:
      // " 23" stays 23.
      const std::string t = f.member == &InvoiceLineRecord::taxRate ? text::trim(e->text()) : e->text();
      // A description of 45 characters keeps its first 40, while a quantity, with width 0, is kept
      // whole for parseDecimal.
      r.*f.member = f.width ? text::left(t, f.width) : t;
      break;
    }
  }
  for (const Ptr& e : elements(line)) {
    const std::string name = e->name();
    // Here the values decide and not a flag: a Line-Order with neither number nor date leaves both
    // empty, so the next one may still fill them. Line-Delivery is tested the same way on its
    // location and date.
    if (name == "Line-Order" && r.buyerOrderNumber.empty() && r.buyerOrderDate.empty()) {
      r.buyerOrderNumber = field(*e, "BuyerOrderNumber", kReferenceChars);
      r.buyerOrderDate = field(*e, "BuyerOrderDate", kReferenceChars);
    } else if (name == "Line-Delivery" && r.deliveryLocation.empty() && r.deliveryDate.empty()) {
      r.deliveryLocation = field(*e, "DeliveryLocationNumber", kReferenceChars);
      r.deliveryDate = field(*e, "DeliveryDate", kReferenceChars);
      r.despatchNumber = field(*e, "DespatchNumber", kReferenceChars);
    }
  }
  return r;
}

// The ILN of a party: its ILN element (any case), cut to width characters.
std::string partyIln(const dom::Node& party, std::size_t width) {
  // The first ILN element ends the search, even when it is empty.
  for (const Ptr& e : elements(party)) {
    if (text::upper(e->name()) == "ILN") return text::left(e->text(), width);
  }
  return {};
}

}  // namespace

ReadOutcome<InvoiceRecords> readInvoiceDocument(dom::Document& doc, std::string_view text) {
  using Out = ReadOutcome<InvoiceRecords>;
  // Declared before the node pointers, so it is destroyed after them: the nodes are released first
  // and the document is reset last, on each return path.
  const ResetAfter after(doc);
  if (!load(doc, text)) return refused<InvoiceRecords>(kInvoiceLoadWarning);
  Ptr root = rootElement(doc, text, "Document-Invoice");
  if (!root) return refused<InvoiceRecords>(kNotAnInvoice);

  InvoiceRecords r;
  std::optional<RecordQueue> h = headerRecord(*root, "Invoice-Header", invoiceHeaderFields());
  Ptr parties = child(*root, "Invoice-Parties");
  Ptr seller = parties ? child(*parties, "Seller") : nullptr;
  Ptr lines = child(*root, "Invoice-Lines");
  // Unlike in an order, the missing section is not named. Without Invoice-Parties the seller is
  // null as well, so that case ends here too.
  if (!h || !seller || !lines) return refused<InvoiceRecords>(kInvoiceLoadWarning);
  r.header.number = h->value(0, "INVOICENUMBER");
  r.header.date = h->value(0, "INVOICEDATE");
  r.header.salesDate = h->value(0, "SALESDATE");
  r.header.dueDate = h->value(0, "INVOICEPAYMENTDUEDATE");
  r.header.postDate = h->value(0, "INVOICEPOSTDATE");
  r.header.currency = h->value(0, "INVOICECURRENCY");
  r.header.paymentTerms = wholeNumber(h->value(0, "INVOICEPAYMENTTERMS"));
  r.header.functionCode = h->value(0, "DOCUMENTFUNCTIONCODE");
  // Only the Seller element is required; without an ILN in it the text stays empty and the invoice
  // is still accepted.
  r.sellerIln = partyIln(*seller, kSellerIlnChars);

  for (const Ptr& line : elements(*lines)) {
    if (line->name() != "Line") continue;
    Ptr item = child(*line, "Line-Item");
    // One line without an item refuses the whole invoice, and the lines read before it are dropped
    // with r. An empty Line-Item is enough to pass here, whereas an order refuses it.
    if (!item) return refused<InvoiceRecords>(kInvoiceLoadWarning);
    r.lines.push_back(invoiceLine(*item, *line));
  }
  if (r.lines.empty()) return refused<InvoiceRecords>(kInvoiceLoadWarning);
  Out out;
  out.records = std::move(r);
  return out;
}

ReadOutcome<OrderRecords> readOrderDocument(dom::Document& doc, std::string_view text) {
  using Out = ReadOutcome<OrderRecords>;
  // Builds the warning that names the section, ending for example in "(Order-Header)".
  auto format = [](std::string_view section) {
    return refused<OrderRecords>(std::string(kOrderFormatWarning) + "(" + std::string(section) + ")");
  };
  const ResetAfter after(doc);
  if (!load(doc, text)) return refused<OrderRecords>(kOrderLoadWarning);
  Ptr root = rootElement(doc, text, "Document-Order");
  if (!root) return refused<OrderRecords>(kNotAnOrder);

  OrderRecords r;
  std::optional<RecordQueue> h = headerRecord(*root, "Order-Header", orderHeaderFields());
  if (!h) return format("Order-Header");
  r.header.number = h->value(0, "ORDERNUMBER");
  r.header.date = h->value(0, "ORDERDATE");
  r.header.expectedDeliveryDate = h->value(0, "EXPECTEDDELIVERYDATE");
  r.header.expectedDeliveryTime = h->value(0, "EXPECTEDDELIVERYTIME");
  r.header.promotionReference = wholeNumber(h->value(0, "PROMOTIONREFERENCE"));
  r.header.functionCode = h->value(0, "DOCUMENTFUNCTIONCODE");
  r.header.remarks = h->value(0, "REMARKS");
  r.header.currency = h->value(0, "ORDERCURRENCY");

  Ptr parties = child(*root, "Order-Parties");
  if (!parties) return format("Order-Parties");
  for (const Ptr& party : elements(*parties)) {
    const std::string name = party->name();
    // The test for an empty text lets a later Buyer supply the ILN when an earlier one had none;
    // the first value found is kept. The other two parties follow the same rule.
    if (name == "Buyer" && r.buyerIln.empty()) {
      // Blanks at the end are removed from the buyer's ILN alone, after the cut to width.
      r.buyerIln = text::trimEnd(partyIln(*party, kPartyIlnChars));
    } else if (name == "DeliveryPoint" && r.deliveryPointIln.empty()) {
      r.deliveryPointIln = partyIln(*party, kPartyIlnChars);
    } else if (name == "UltimateCustomer" && r.ultimateCustomerIln.empty()) {
      r.ultimateCustomerIln = partyIln(*party, kPartyIlnChars);
    }
  }

  Ptr lines = child(*root, "Order-Lines");
  if (!lines) return format("Order-Lines");
  for (const Ptr& line : elements(*lines)) {
    if (line->name() != "Line") continue;
    const std::optional<std::size_t> at = recordOf(*line, "Line-Item");
    if (!at) return format("Line / Line-Item");
    // A fresh queue for each line, because the index from recordOf counts among this line's own
    // children.
    RecordQueue work(orderLineFields());
    convertDomToQueue(line.get(), work);
    OrderLineRecord l;
    // Should the conversion give fewer records than expected, the line is still added, with its
    // fields empty.
    if (*at < work.size()) {
      l.ean = work.value(*at, "EAN");
      l.buyerItemCode = work.value(*at, "BUYERITEMCODE");
      l.supplierItemCode = work.value(*at, "SUPPLIERITEMCODE");
      l.description = work.value(*at, "ITEMDESCRIPTION");
      l.itemType = work.value(*at, "ITEMTYPE");
      l.quantity = work.value(*at, "ORDEREDQUANTITY");
      l.packSize = work.value(*at, "ORDEREDUNITPACKSIZE");
      l.unitOfMeasure = work.value(*at, "UNITOFMEASURE");
      l.unitNetPrice = work.value(*at, "ORDEREDUNITNETPRICE");
      l.remarks = work.value(*at, "REMARKS");
    }
    r.lines.push_back(std::move(l));
  }
  if (r.lines.empty()) return format("Order-Lines / Line");
  Out out;
  out.records = std::move(r);
  return out;
}

// Builds the magnitude as an integer and applies the sign last, which is why rounding goes away
// from zero on both sides. With precision 9 and scale 2, "-12.345" collects 1234, sees the 5,
// rounds to 1235 and returns -1235. Precision may be 18 at most for the result to be sure to fit
// long long.
std::optional<long long> parseDecimal(std::string_view input, int precision, int scale) {
  std::string_view s = text::trimView(input);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Whole digits then decimals, as many as fit the column and one to round.
  __int128 units = 0;
  int wholeDigits = 0;
  std::size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Leading zeros do not use up whole digits: "000123" counts as three.
    if (units == 0 && s[i] == '0') continue;
    // With precision 5 and scale 2 three whole digits fit, so "1000" is refused at its fourth.
    // Leaving at once also keeps the sum small however long the input is.
    if (++wholeDigits > precision - scale) return std::nullopt;
    units = units * 10 + (s[i] - '0');
  }
  int decimals = 0;
  bool roundUp = false;
  // A comma is no decimal point: "12,5" ends at the comma and is read as 12.
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      if (decimals < scale) {
        units = units * 10 + (s[i] - '0');
        ++decimals;
      } else if (decimals == scale) {
        // The first digit past the scale alone decides the rounding. Counting it takes decimals to
        // scale + 1, so the digits after it are passed over.
        roundUp = s[i] >= '5';
        ++decimals;
      }
    }
  }
  // Fills up missing decimals: "7.5" with scale 4 goes from 75 to 75000. The minimum is needed
  // because decimals may stand at scale + 1.
  for (int d = std::min(decimals, scale); d < scale; ++d) units *= 10;
  if (roundUp) ++units;
  __int128 limit = 1;
  for (int d = 0; d < precision; ++d) limit *= 10;
  // Rounding can add a digit after the whole digits were checked: with precision 5 and scale 2,
  // "999.995" becomes 100000 and is refused.
  if (units >= limit) return std::nullopt;
  const long long v = static_cast<long long>(units);
  return negative ? -v : v;
}

std::string formatDecimal(long long units, int scale) {
  const bool negative = units < 0;
  // Negated as unsigned, because the smallest long long has no positive counterpart and negating
  // it directly would overflow.
  unsigned long long m = negative ? 0ULL - static_cast<unsigned long long>(units) : units;
  std::string digits = std::to_string(m);
  if (scale > 0) {
    // Zeros are put in front until one digit is left before the point: 5 with scale 2 becomes
    // "005" and then "0.05".
    if (digits.size() <= static_cast<std::size_t>(scale))
      digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
  }
  return negative && m != 0 ? "-" + digits : digits;
}

}  // namespace travex::xml
