// IMPORT_EKSPORT: the import/export wizard "Import/eksport danych". A
// window of seven pages on one sheet (introduction, activity, export,
// import, export running, import running, file information) with "Dalej",
// "Cofnij", "Zakończ" and "&Informacje". It collects the export options or
// the file to import and runs the export or the import driver inside its
// own event loop, on the calling thread.
//
// The user's choices live in wizardState() and outlast the window. The
// window's response is left in GLOBALRESPONSE.
#pragma once

#include "module/wizard/wizard_drivers.hpp"

namespace travex::wizard {

// Runs the wizard on the host's toolkit until it closes; its response.
int runImportEksport(const WizardDrivers& drivers);

// Control ids and pages of the wizard window.
namespace ids {
inline constexpr const char* kSheet = "ARKUSZ";
inline constexpr const char* kBanner = "BANER";
inline constexpr const char* kHeading = "NAGLOWEK";  // heading of the running pages
inline constexpr const char* kNext = "DALEJ";
inline constexpr const char* kBack = "COFNIJ";
inline constexpr const char* kFinish = "ZAKONCZ";
inline constexpr const char* kHelp = "INFORMACJE";
inline constexpr const char* kBackHint = "KLAWISZ_COFNIJ";
inline constexpr const char* kNextHint = "KLAWISZ_DALEJ";
inline constexpr const char* kCloseHint = "KLAWISZ_ESC";
inline constexpr const char* kActivity = "CZYNNOSC";
inline constexpr const char* kContractors = "KONTRAHENCI";
inline constexpr const char* kPrices = "CENY";
inline constexpr const char* kArticles = "ARTYKULY";
inline constexpr const char* kDecrees = "DEKRETY";
inline constexpr const char* kAll = "WSZYSTKIE";
inline constexpr const char* kContractorButton = "WYBIERZ_KONTRAHENTOW";
inline constexpr const char* kArticleButton = "WYBIERZ_ARTYKULY";
inline constexpr const char* kContractorLabel = "ETYKIETA_KONTRAHENCI";
inline constexpr const char* kArticleLabel = "ETYKIETA_ARTYKULY";
inline constexpr const char* kInfo = "INFO_EKSPORT";
inline constexpr const char* kExportFile = "PLIK_EKSPORTU";
inline constexpr const char* kExportFileButton = "WYBIERZ_PLIK_EKSPORTU";
inline constexpr const char* kImportFile = "PLIK_IMPORTU";
inline constexpr const char* kImportFileButton = "WYBIERZ_PLIK_IMPORTU";
inline constexpr const char* kExportHeading = "NAGLOWEK_EKSPORTU";
inline constexpr const char* kAfterExport = "PO_EKSPORCIE";
inline constexpr const char* kReplacedNote = "UWAGA_ZAMIENIONE";
inline constexpr const char* kImportHeading = "NAGLOWEK_IMPORTU";
inline constexpr const char* kLogNote = "UWAGA_LOG";
inline constexpr const char* kOpenLog = "OTWORZ_LOG";
inline constexpr const char* kDescription = "OPIS_PLIKU";
inline constexpr const char* kUpdateText1 = "TEKST_ZMIANY1";
inline constexpr const char* kUpdateText2 = "TEKST_ZMIANY2";
inline constexpr const char* kUpdateWarehouse = "ZMIEN_MAGAZYN";
inline constexpr const char* kUpdateCompany = "ZMIEN_FIRME";
}  // namespace ids

enum Page {
  kPageIntro = 1,
  kPageActivity,
  kPageExport,
  kPageImport,
  kPageExportRunning,
  kPageImportRunning,
  kPageFileInfo,
};

}  // namespace travex::wizard
