/*
 * Sends an export request to the invoice or order writer by its kind, and checks byte by byte that
 * a name is a single path component.
 */
#include "module/xml/xml_document_export.hpp"

#include "module/xml/xml_invoice_export.hpp"
#include "module/xml/xml_order_export.hpp"

namespace travex::xml {

bool exportXmlDocument(const XmlDocumentExport& request) {
  return request.kind == XmlDocumentKind::Invoice ? exportInvoice(request) : exportOrder(request);
}

bool safeXmlFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Compared as unsigned, since bytes of UTF-8 letters are negative where char is signed and
    // would pass for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace travex::xml
