// XMLIMPORT: the window through which the host imports one ECOD XML invoice
// (kind 1) or order (kind 2) file. Page 1 takes the file and, optionally, a
// contractor whose assigned settings variant (profile) the import uses;
// "Dalej" reads the file (xml_import_text.hpp: decoded, trimmed lines,
// re-broken at tags, the order elements renamed) and page 2 shows it; the
// next "Dalej" imports exactly the text shown and page 3 tells how the
// import ended, with the import log when there is one.
//
// The preview cannot be edited: what is imported is the file as read. The
// window's response is left in GLOBALRESPONSE: 1 once an import ran.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "module/xml/xml_document_import.hpp"

namespace travex::xml {

// The import and its log, behind a seam so that a test can put its own in
// their place.
struct XmlImportDrivers {
  std::function<XmlImportResult(XmlDocumentKind, std::string_view text, const XmlProfile* profile)>
      importDocument;
  // OBSLUGUJLOG.
  std::function<std::string()> importLog;
  std::function<void()> clearContractorNotFound;
};

// importXmlDocument, importLogText and clearContractorNotFound.
XmlImportDrivers defaultXmlImportDrivers();

// Runs the window for the kind (1 invoice, 2 order) on the host's toolkit
// until it closes; its response (0 when nothing was imported).
int runXmlImport(std::uint8_t kind, const XmlImportDrivers& drivers);

// Control ids of the window.
namespace importids {
inline constexpr const char* kHeader = "NAGLOWEK";
inline constexpr const char* kSheet = "ARKUSZ";
inline constexpr const char* kProfileName = "NAZWA_PROFILU_XML";
inline constexpr const char* kChooseContractor = "WYBIERZ_KONTRAHENTA";
inline constexpr const char* kCancelProfile = "ANULUJ_WARIANT";
inline constexpr const char* kFileGroup = "GRUPA_PLIK";
inline constexpr const char* kFile = "NAZWAXML";
inline constexpr const char* kFileButton = "WYBIERZ_PLIK";
// The preview: one row per line of the text.
inline constexpr const char* kPreview = "SZQUEUEXML";
inline constexpr const char* kAnimation = "ANIMACJA";
inline constexpr const char* kRunTitle = "TYTUL_IMPORTU";
inline constexpr const char* kLogTitle = "TYTUL_LOGU";
// The log: one row per line.
inline constexpr const char* kLog = "LOG";
inline constexpr const char* kNext = "DALEJ";
inline constexpr const char* kShowFile = "PODGLAD_XML";
inline constexpr const char* kCancel = "ANULUJ";
}  // namespace importids

enum XmlImportPage { kXmlImportPageFile = 1, kXmlImportPagePreview = 2, kXmlImportPageRun = 3 };

}  // namespace travex::xml
