// XMLEXPORT: the window through which the host exports the invoices (kind
// 1) or orders (kind 2) the user marked in its browsers (ZAZNACZONE, usage
// 4 or 202) as ECOD XML files, one per document. Page 1 takes the folder,
// the duplicate and style options and the settings variant (profile);
// "Dalej" runs the export; page 2 lists each document with its file and
// previews a file's text.
//
// File names come from the host's AL_XMLObliczNazwePliku and are joined to
// the folder only when they are one plain file name (nothing that could
// leave the folder). After the export the documents of the list are marked
// again (a document whose file could not be written stays marked too).
// The window's response is left in GLOBALRESPONSE.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "module/frame/window.hpp"
#include "module/xml/xml_document_export.hpp"

namespace travex::xml {

// The export of one document, behind a seam so that a test can put its own
// in its place. True when the file was written.
struct XmlExportDrivers {
  std::function<bool(const XmlDocumentExport&)> exportDocument;
};

// exportXmlDocument.
XmlExportDrivers defaultXmlExportDrivers();

// Runs the window for the kind (1 invoices, 2 orders) on the host's toolkit
// until it closes; its response (0 when it did not open).
int runXmlExport(std::uint8_t kind, const XmlExportDrivers& drivers);

// Whether a name from the database is one plain file name that may be
// joined to a folder: not empty, no "/", "\", NUL or control character,
// and neither "." nor "..".
bool isPlainFileName(std::string_view name);

// Control ids of the window.
namespace exportids {
inline constexpr const char* kHeader = "NAGLOWEK";
inline constexpr const char* kSheet = "ARKUSZ";
inline constexpr const char* kDuplicate = "XMLS:IHDUPLIKAT";
inline constexpr const char* kStyle = "WSTAW_SEKCJE_STYLI";
inline constexpr const char* kFolderGroup = "GRUPA_KATALOG";
inline constexpr const char* kFolder = "KATALOGXML";
inline constexpr const char* kFolderButton = "WYBIERZ_KATALOG";
inline constexpr const char* kProfileName = "NAZWA_PROFILU_XML";
inline constexpr const char* kChooseProfile = "WYBIERZ_WARIANT";
inline constexpr const char* kCancelProfile = "ANULUJ_WARIANT";
inline constexpr const char* kRunTitle = "TYTUL_EKSPORTU";
inline constexpr const char* kList = "LIST1";
// The preview: one row per line of the file.
inline constexpr const char* kPreview = "SZXML";
inline constexpr const char* kNext = "DALEJ";
inline constexpr const char* kBrowser = "PRZEGLADARKA";
inline constexpr const char* kCancel = "ANULUJ";
}  // namespace exportids

enum XmlExportPage { kXmlPageOptions = 1, kXmlPageResults = 2 };

}  // namespace travex::xml
