// The ECOD invoice file (Document-Invoice) of one sales invoice, from the
// host's RM_XMLFaktura*Export procedures.
#pragma once

#include "module/xml/xml_document_export.hpp"

namespace travex::xml {

// Builds and writes the invoice's file; false when no file was written.
bool exportInvoice(const XmlDocumentExport& request);

}  // namespace travex::xml
