// One run of the XML export over the user's marked invoices or orders, as
// the export window's "Dalej" does it and kronva xml-export asks for it:
// the marked documents, a file name for each from the database, one file
// per document, and the documents marked again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/frame/status.hpp"
#include "module/xml/xml_document_export.hpp"
#include "module/xml/xml_profile.hpp"

namespace travex::xml {

struct XmlExportRunEntry {
  std::int32_t id = 0;  // DE:ID_DOKUMENTU
  std::string number;   // DE:NR_DOKUMENTU
  std::string path;     // DE:PLIK; empty when no file was written
};

struct XmlExportRun {
  XmlDocumentKind kind = XmlDocumentKind::Invoice;
  std::string folder;
  XmlExportOptions options;
  const XmlProfile* profile = nullptr;
  std::vector<XmlExportRunEntry> entries;  // the result list
};

// Runs the export: every failure is shown as the window shows it. Fails
// (with the text shown) when the marks cannot be read, a file name cannot be
// computed (the documents are then not marked again) or re-marking fails.
Status runXmlExport(XmlExportRun& run);

}  // namespace travex::xml
