// The ECOD XML import of one invoice or one order: the document text as the
// import window read it (xml_import_text.hpp) becomes staged rows, which
// the host's procedures turn into a purchase invoice or a customer order.
// The window (XMLIMPORT) and `kronva xml-import` call this; both then show
// importLogText() (OBSLUGUJLOG).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/xml/xml_document_export.hpp"
#include "module/xml/xml_profile.hpp"

namespace travex::xml {

enum class XmlImportEnd {
  Processed,           // the processing procedure ran: "Import zakończony!"
  ContractorNotFound,  // nothing staged; the log begins with the ILN message ("Import zakończony!")
  Refused,             // a warning ended it before anything was staged: "Import przerwany błędem!"
  Failed,              // staging or processing failed and was rolled back: "Import przerwany błędem!"
};

// A document the processing procedure made, as it answers.
struct XmlImportedDocument {
  std::string id;
  std::string number;
};

struct XmlImportResult {
  XmlImportEnd end = XmlImportEnd::Refused;
  std::string message;  // the warning or the gateway's message shown, when one was
  // Processed: what this import made (none for a duplicate); the rows of
  // the processing call, so never another user's documents.
  std::vector<XmlImportedDocument> documents = {};
};

// Imports one document. Warnings and the fatal-error prompt go to the
// host's dialogs as the import shows them; the contractor-not-found flag is
// set or cleared. profile: the window's profile (null or not chosen: the
// global settings).
XmlImportResult importXmlDocument(XmlDocumentKind kind, std::string_view text, const XmlProfile* profile);

// The page text after an import: "Import zakończony!" or "Import przerwany błędem!".
std::string_view importEndText(XmlImportEnd end);

// The module-wide contractor-not-found flag.
bool contractorNotFound();
void clearContractorNotFound();

// OBSLUGUJLOG: the ILN message when the flag is set, then one entry per row
// of XML_LOG_IMPORTU (this connection's), at most 1,999 characters.
std::string importLogText();

}  // namespace travex::xml
