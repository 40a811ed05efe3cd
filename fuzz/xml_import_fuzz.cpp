// The XML import's readers on outside bytes: the text normalisation of the
// import window (decoding, BOM, trimmed lines, re-break at tags, renames),
// then the invoice and the order reader on what it gives, then the number
// checks of the staging on every number a reader found. Nothing may crash;
// what a reader gives is valid UTF-8 within its field widths, a reader
// that refuses names why, and a number that passes its check fits its
// column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "host/xml/libxml_dom.hpp"
#include "module/frame/text.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_import_text.hpp"

namespace {

using namespace travex;

void within(const std::string& value, std::size_t width) {
  if (!text::isValidUtf8(value) || (width && text::length(value) > width)) std::abort();
}

void number(const std::string& value, int precision, int scale) {
  const std::optional<long long> units = xml::parseDecimal(value, precision, scale);
  if (!units) return;
  long long limit = 1;
  for (int i = 0; i < precision; ++i) limit *= 10;
  if (*units >= limit || *units <= -limit) std::abort();
  const std::optional<long long> again =
      xml::parseDecimal(xml::formatDecimal(*units, scale), precision, scale);
  if (!again || *again != *units) std::abort();
}

void readBoth(dom::Document& doc, const std::string& text) {
  if (auto invoice = xml::readInvoiceDocument(doc, text)) {
    const xml::InvoiceRecords& r = *invoice.records;
    if (r.lines.empty()) std::abort();
    within(r.header.number, xml::kInvoiceNumberChars);
    within(r.sellerIln, xml::kSellerIlnChars);
    for (const xml::InvoiceLineRecord& l : r.lines) {
      within(l.ean, xml::kItemCodeChars);
      within(l.description, xml::kDescriptionChars);
      within(l.taxRate, xml::kTaxRateChars);
      number(l.quantity, 17, 4);
      number(l.unitNetPrice, 17, 4);
      number(l.netAmount, 15, 2);
      number(l.taxAmount, 15, 2);
    }
  } else if (invoice.warning.empty()) {
    std::abort();
  }
  if (auto order = xml::readOrderDocument(doc, text)) {
    const xml::OrderRecords& r = *order.records;
    if (r.lines.empty()) std::abort();
    within(r.header.number, xml::kInvoiceNumberChars);
    within(r.header.remarks, xml::kOrderRemarksChars);
    within(r.buyerIln, xml::kPartyIlnChars);
    for (const xml::OrderLineRecord& l : r.lines) {
      within(l.supplierItemCode, xml::kOrderSupplierCodeChars);
      within(l.remarks, xml::kLineRemarksChars);
      number(l.quantity, 17, 4);
      number(l.packSize, 17, 4);
      number(l.unitNetPrice, 17, 4);
    }
  } else if (order.warning.empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto doc = host::libxmlDom().createDocument();
  for (bool orders : {false, true}) {
    xml::XmlFileReadOptions options;
    options.renameOrderElements = orders;
    const xml::XmlFileText file = xml::normaliseXmlImportBytes(bytes, options);
    if (file.status != xml::XmlFileReadStatus::Ok) continue;
    if (!text::isValidUtf8(file.text)) std::abort();
    readBoth(*doc, file.text);
  }
  return 0;
}
