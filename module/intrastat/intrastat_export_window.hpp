// XMLEXPORT_INTRASTAT: the window that exports the user's marked Intrastat
// declarations as IST files (intrastat_export.hpp). Page 1 holds the folder
// and the information texts with the link to the ministry's page on the format,
// page 2 the list of exported files and a preview of the first.
#pragma once

#include "module/frame/window.hpp"

namespace travex::intrastat {

// Control ids a script or a test addresses.
namespace ids {
inline constexpr const char* kSheet = "STRONY";
inline constexpr const char* kFolder = "KATALOG";
inline constexpr const char* kFolderButton = "KATALOG_WYBIERZ";
inline constexpr const char* kLink = "LINK";
inline constexpr const char* kPageText = "NAGLOWEK_STRONA2";
inline constexpr const char* kList = "LISTA";
inline constexpr const char* kPreview = "PODGLAD";
inline constexpr const char* kBrowser = "PRZEGLADARKA";
inline constexpr const char* kNext = "DALEJ";
inline constexpr const char* kCancel = "ANULUJ";
}  // namespace ids

// Builds the window's controls (page 1 shown).
void buildIntrastatExportWindow(Window& window);

// Runs the window: refused without the right "ImportEksport" or with no
// marked declaration (a warning each, no window).
void runIntrastatExport();

}  // namespace travex::intrastat
