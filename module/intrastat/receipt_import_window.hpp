// XMLIMPORT_INTRASTAT: the window that imports an ISTA or ISTB receipt of
// the customs service (receipt_import.hpp). Page 1 holds the information
// texts and the file, page 2 the preview of the text read, page 3 the
// import's result.
#pragma once

#include "module/frame/window.hpp"

namespace travex::intrastat {

// Control ids a script or a test addresses.
namespace receipt_ids {
inline constexpr const char* kSheet = "STRONY";
inline constexpr const char* kFile = "PLIK";
inline constexpr const char* kFileButton = "PLIK_WYBIERZ";
inline constexpr const char* kPreview = "PODGLAD";
inline constexpr const char* kResult = "NAGLOWEK_STRONA3";
inline constexpr const char* kOpen = "URUCHOM_IE";
inline constexpr const char* kNext = "DALEJ";
inline constexpr const char* kCancel = "ANULUJ";
}  // namespace receipt_ids

// Builds the window's controls (page 1 shown).
void buildReceiptImportWindow(Window& window);

// Runs the window: refused without the right "ImportEksport" (a warning,
// no window). On closing, the folder of the file name is kept as the
// user's "KatImpIntraXML".
void runReceiptImport();

}  // namespace travex::intrastat
