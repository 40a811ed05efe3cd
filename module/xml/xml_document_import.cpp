// Placeholder until the readers and the staging land: every import is
// refused. Replaced as a whole by the import itself.
#include "module/xml/xml_document_import.hpp"

namespace travex::xml {
namespace {
thread_local bool tContractorNotFound = false;
}

XmlImportResult importXmlDocument(XmlDocumentKind, std::string_view, const XmlProfile*) {
  return XmlImportResult{XmlImportEnd::Refused, "not available"};
}

std::string_view importEndText(XmlImportEnd end) {
  return end == XmlImportEnd::Processed || end == XmlImportEnd::ContractorNotFound
             ? "Import zakończony!"
             : "Import przerwany błędem!";
}

bool contractorNotFound() { return tContractorNotFound; }
void clearContractorNotFound() { tContractorNotFound = false; }

std::string importLogText() { return {}; }

}  // namespace travex::xml
