/*
 * Turns one order into an XML document by running the host's export procedures and mapping their
 * result columns to elements. The entry point takes the shared export document, lets a short-lived
 * builder fill it section by section, writes it to the requested path and resets it. Insertion
 * order is document order, so header, parties, lines and summary must be built in that sequence.
 * Each section runs its own query, and the builder shares the document, the root element and the
 * prepared SQL arguments among them.
 */
#include "module/xml/xml_order_export.hpp"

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

// These two name the force argument of the insertion helpers. A kForced element appears even when
// its value is empty; a kIfSet element is left out then.
constexpr bool kForced = true;
constexpr bool kIfSet = false;

// Trimming matters for kIfSet elements: a column holding only blanks becomes empty and its element
// is dropped.
std::string value(const Row& row, std::size_t n) { return text::trim(column(row, n)); }

// Holds references to the document and the request, so both must outlive it. It is meant for one
// build() on an empty document.
class OrderBuilder {
 public:
  // The SQL arguments are prepared once, because several sections pass the same ids and profile. A
  // request without a profile sends an empty quoted string in its place.
  OrderBuilder(dom::Document& doc, const XmlDocumentExport& request)
      : doc_(doc),
        request_(request),
        id_(SqlId::of(request.id)),
        company_(SqlId::ofHost(session().GLO_ID_FIRMY)),
        profile_(request.profile ? profileSql(*request.profile) : Sql::quoted("")) {}

  void build() {
    if (request_.options.style) {
      // The instruction goes in before the root so that it stands in the document's prolog. A
      // GLO_PATH of "C:\App " gives href='C:\App\zamowienie.xsl', the trailing blank being
      // trimmed.
      const std::string data =
          "type='text/xsl' href='" + text::trim(session().GLO_PATH) + "\\zamowienie.xsl'";
      NodePtr pi = createProcessingInstruction("xml-stylesheet", data, &doc_);
      if (pi) (void)appendChildNode(pi.get(), &doc_);
    }
    NodePtr rootElement = createElement("Document-Order", &doc_);
    if (!rootElement) return;
    // The handle from the append is kept in root_, since all four sections are attached to it.
    root_ = appendChildNode(rootElement.get(), &doc_);
    if (!root_) return;
    header();
    parties();
    lines();
    summary();
    insertLineBreak(root_.get(), &doc_);
  }

 private:
  void leaf(std::string_view name, const std::string& v, dom::Node* parent, bool force) {
    insertLeaf(name, v, parent, &doc_, force);
  }
  void cdata(std::string_view name, const std::string& v, dom::Node* parent, bool force) {
    insertCDataLeaf(name, v, parent, &doc_, force);
  }
  // Forced, so a section is present even when nothing is put into it.
  NodePtr section(std::string_view name, dom::Node* parent) {
    return insertSection(name, parent, &doc_, kForced);
  }
  // Must follow the section's last child, because the break is appended at the end. A null section
  // is passed over quietly, whereas adding a leaf to one warns.
  void close(const NodePtr& s) {
    if (s) insertLineBreak(s.get(), &doc_);
  }

  void header() {
    exportfile::Rows r = exportfile::callRows(Sql("call RM_XMLZamowienieNaglowekExport(") + id_ + Sql(", ") +
                                              profile_ + Sql(")"));
    if (!r.ok) return;  // no Order-Header at all
    // A successful call without rows still produces the section, filled from an empty row; only a
    // failed call leaves it out.
    const Row h = r.rows.empty() ? Row() : r.rows.front();
    // The remarks are read straight from the order by a query of their own, not from the
    // procedure's columns.
    const std::string remarks =
        singleValue(Sql("select rtrim(uwagi) from zamowienie where id_zamowienia=") + id_);
    auto v = [&](std::size_t n) { return value(h, n); };
    NodePtr header = section("Order-Header", root_.get());
    dom::Node* s = header.get();
    leaf("OrderNumber", v(1), s, kForced);
    leaf("VendorOrderNumber", v(9), s, kIfSet);
    leaf("OrderDate", first10(v(2)), s, kForced);
    leaf("ExpectedDeliveryDate", first10(v(3)), s, kIfSet);
    leaf("ExpectedDeliveryTime", v(4), s, kIfSet);
    leaf("CollectionDate", v(10), s, kIfSet);
    leaf("CollectionTime", v(11), s, kIfSet);
    leaf("PromotionReference", v(5), s, kIfSet);
    leaf("DocumentFunctionCode", v(6), s, kForced);
    leaf("MessageType", v(8), s, kForced);
    cdata("Remarks", remarks, s, kForced);
    leaf("OrderCurrency", v(7), s, kForced);
    close(header);
  }

  void parties() {
    // Carriage returns and line feeds are turned into blanks in the query, so the text arrives as
    // a single line.
    std::string court = singleValue(
        Sql("select rtrim(replace(replace(naglowek2,char(13),char(32)),char(10),char(32))) from firma where "
            "id_firmy=") +
        company_);
    // Remembered separately because court is emptied inside the loop, while the test for buyer
    // details must keep giving the same answer for later parties.
    const bool buyerHeadquarters = !court.empty();
    exportfile::Rows r = exportfile::callRows(Sql("call RM_XMLZamowieniePartiesExport(") + company_ +
                                              Sql(", ") + id_ + Sql(", ") + profile_ + Sql(")"));
    NodePtr parties = section("Order-Parties", root_.get());
    for (const Row& p : r.rows) {
      auto v = [&](std::size_t n) { return value(p, n); };
      // The role serves both as the element name and as the key for the choices below. Those
      // comparisons are case-sensitive, except for the search for "buyer".
      const std::string role = text::trim(text::left(column(p, 2), 100));
      const std::string iln = v(3);
      // These two roles are dropped whole when they have no ILN. Any other role is kept and gets
      // an empty ILN element.
      if ((role == "UltimateCustomer" || role == "Carrier") && iln.empty()) continue;
      NodePtr s;
      if (role == "BuyerHeadquarters") {
        // Without the company's court text the headquarters section is left out altogether.
        if (!buyerHeadquarters) continue;
        s = section(role, parties.get());
        court.clear();  // neither it nor the parties after it carry the text
      } else {
        s = section(role, parties.get());
      }
      dom::Node* n = s.get();
      leaf("ILN", iln, n, kForced);
      // Address details go only to roles containing "buyer" in any case, such as "Buyer" or
      // "BuyerHeadquarters", and only when the company has the court text. Other parties carry
      // little more than their ILN.
      if (text::lower(role).find("buyer") != std::string::npos && buyerHeadquarters) {
        leaf("TaxID", v(5), n, kIfSet);
        leaf("AccountNumber", v(6), n, kIfSet);
        leaf("Name", v(7), n, kIfSet);
        // With "Lipowa" and no number the joining blank is trimmed away, giving "Lipowa". With
        // both parts empty the result is empty too, and the element is omitted.
        leaf("StreetAndNumber", text::trimEnd(v(8) + " " + v(9)), n, kIfSet);
        leaf("CityName", v(11), n, kIfSet);
        leaf("PostalCode", v(10), n, kIfSet);
        leaf("Country", v(12), n, kIfSet);
        leaf("CourtAndCapitalInformation", court, n, kIfSet);
        leaf("ContactInformation", v(13), n, kIfSet);
      }
      // Column 4 has two uses: the same value is written under a different element name depending
      // on the role.
      if (role == "Seller") leaf("CodeByBuyer", v(4), n, kForced);
      if (role == "Carrier") leaf("ModeOfTransport", v(4), n, kForced);
      close(s);
    }
    close(parties);
  }

  void lines() {
    exportfile::Rows r = exportfile::callRows(Sql("call RM_XMLZamowieniePozycjeExport(") + company_ +
                                              Sql(", ") + id_ + Sql(", ") + profile_ + Sql(")"));
    NodePtr lines = section("Order-Lines", root_.get());
    // Numbers come from the position in the result, not from a column, so three rows are numbered
    // 1, 2 and 3 in the order the procedure returns them.
    long counter = 1;
    for (const Row& l : r.rows) {
      auto v = [&](std::size_t n) { return value(l, n); };
      // Each row gets a Line wrapping a single Line-Item, and all values go into the inner
      // element.
      NodePtr line = section("Line", lines.get());
      NodePtr item = section("Line-Item", line.get());
      dom::Node* s = item.get();
      leaf("LineNumber", std::to_string(counter++), s, kForced);
      leaf("EAN", v(1), s, kForced);
      leaf("BuyerItemCode", v(2), s, kIfSet);
      leaf("SupplierItemCode", v(3), s, kIfSet);
      leaf("PackageEAN", v(10), s, kIfSet);
      cdata("ItemDescription", v(4), s, kForced);
      leaf("ItemType", v(5), s, kIfSet);
      leaf("OrderedQuantity", v(6), s, kForced);
      leaf("FreeOrderedQuantity", v(11), s, kIfSet);
      leaf("OrderedUnitPacksize", v(7), s, kIfSet);
      leaf("UnitOfMeasure", v(8), s, kIfSet);
      leaf("OrderedUnitNetPrice", v(9), s, kForced);
      leaf("ExpectedDeliveryDate", v(12), s, kIfSet);
      leaf("ExpectedDeliveryTime", v(13), s, kIfSet);
      leaf("ExpirationDate", v(14), s, kIfSet);
      leaf("PromotionReference", v(15), s, kIfSet);
      leaf("PackageNumber", v(16), s, kIfSet);
      leaf("PackageType", v(17), s, kIfSet);
      cdata("Remarks", v(18), s, kIfSet);
      close(item);
      close(line);
    }
    close(lines);
  }

  void summary() {
    exportfile::Rows r = exportfile::callRows(Sql("call RM_XMLZamowienieSummaryExport(") + id_ + Sql(")"));
    NodePtr summary = section("Order-Summary", root_.get());
    // Only the first row is used. Without rows the section stays in the document but holds no
    // totals.
    if (!r.rows.empty()) {
      const Row& t = r.rows.front();
      leaf("TotalLines", value(t, 1), summary.get(), kForced);
      leaf("TotalOrderedAmount", value(t, 2), summary.get(), kForced);
      leaf("TotalNetAmount", value(t, 3), summary.get(), kForced);
    }
    close(summary);
  }

  dom::Document& doc_;
  const XmlDocumentExport& request_;
  SqlId id_;
  SqlId company_;
  Sql profile_;
  // Empty until build() has appended the root; the section methods rely on it and must not run
  // earlier.
  NodePtr root_;
};

}  // namespace

bool exportOrder(const XmlDocumentExport& request) {
  dom::Document* doc = exportfile::resetDocument();
  if (!doc) return false;  // the order is skipped
  // The builder is a temporary, so its node handles are released at the end of this statement,
  // before the document is written and reset.
  OrderBuilder(*doc, request).build();
  const bool written = exportfile::writeDocument(*doc, request.path, request.options.style, false);
  (void)doc->reset();
  return written;
}

}  // namespace travex::xml
