// The ECOD XML export of one invoice or one order: the file the export
// window (XMLEXPORT) writes for each marked document, its data from the
// host's XML procedures, its settings from the exchange profile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "module/xml/xml_profile.hpp"

namespace travex::xml {

enum class XmlDocumentKind { Invoice = 1, Order = 2 };

struct XmlExportOptions {
  bool duplicate = false;  // "duplikat faktury" (invoices)
  bool style = false;      // "dodaj do dokumentu sekcję styli i kodowania"
};

struct XmlDocumentExport {
  XmlDocumentKind kind = XmlDocumentKind::Invoice;
  std::int32_t id = 0;                  // ID_DOKUMENTU_HANDLOWEGO or ID_ZAMOWIENIA
  std::string path;                     // the file to write (replaced)
  const XmlProfile* profile = nullptr;  // the window's profile; null: the global settings
  XmlExportOptions options;
};

// Writes the document's file. Warnings go to the host's dialogs as the
// export shows them; false when no file was written.
bool exportXmlDocument(const XmlDocumentExport& request);

// Whether a file name from the database may be joined to the export folder:
// one path component only (no "/", "\", NUL or other control characters,
// not empty, "." or ".."). A document whose name fails is not exported.
bool safeXmlFileName(std::string_view name);

// What the export shows for such a name, as for an export without files.
inline constexpr std::string_view kBadXmlFileName =
    "Niepoprawnie skonfigurwane parametry eksportu XML - niepoprawna nazwa pliku eksportu.";

}  // namespace travex::xml
