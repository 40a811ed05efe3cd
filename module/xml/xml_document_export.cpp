#include "module/xml/xml_document_export.hpp"

namespace travex::xml {

// Not written yet: no file is written.
bool exportXmlDocument(const XmlDocumentExport& /*request*/) { return false; }

}  // namespace travex::xml
