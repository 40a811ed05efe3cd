// The ECOD order file (Document-Order) of one purchase order, from the
// host's RM_XMLZamowienie*Export procedures.
#pragma once

#include "module/xml/xml_document_export.hpp"

namespace travex::xml {

// Builds and writes the order's file; false when no file was written.
bool exportOrder(const XmlDocumentExport& request);

}  // namespace travex::xml
