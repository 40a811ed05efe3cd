// IMPORT_EKSPORT_POZYCJE: the document and order exchange wizard
// "Import/eksport dokumentów", opened from the host's document and order
// browsers and from the edit window of one document or order. Nine pages on
// one sheet with "Cofnij", "Dalej" and "Rezygnuj"; it exports the marked MW
// documents or orders, or the positions of one of them, and checks a file
// before it is imported (document_file_preview.hpp).
//
// The wizard fills documents::exchangeState() (modes, given id, files, what
// the file's header says) for the jobs it runs and clears the modes when it
// closes. The window's response is left in GLOBALRESPONSE.
#pragma once

#include <cstdint>

#include "module/wizard/document_wizard_drivers.hpp"

namespace travex::wizard {

// Runs the wizard on the host's toolkit until it closes; its response (0
// when it did not open).
int runImportEksportPozycje(std::int32_t kind, double id, std::uint8_t action,
                            const DocumentWizardDrivers& drivers);

// What the wizard settled that the document exchange state has no place
// for: the receipt flag of the given document ("PRZYCHOD"), read by the
// price rules of the import. One per calling thread.
struct DocumentWizardState {
  bool receipt = false;
};
DocumentWizardState& documentWizardState();

// Control ids of the wizard window.
namespace docids {
inline constexpr const char* kSheet = "ARKUSZ";
inline constexpr const char* kBanner = "BANER";
inline constexpr const char* kBack = "COFNIJ";
inline constexpr const char* kNext = "DALEJ";
inline constexpr const char* kCancel = "REZYGNUJ";
inline constexpr const char* kBackHint = "KLAWISZ_COFNIJ";
inline constexpr const char* kNextHint = "KLAWISZ_DALEJ";
inline constexpr const char* kCloseHint = "KLAWISZ_ESC";
// Titles and texts the order kind replaces.
inline constexpr const char* kPositionsExportTitle = "TYTUL_EKSPORT_POZYCJI";
inline constexpr const char* kPositionsExportText = "TEKST_EKSPORT_POZYCJI";
inline constexpr const char* kPositionsImportTitle = "TYTUL_IMPORT_POZYCJI";
inline constexpr const char* kPositionsImportText1 = "TEKST_IMPORT_POZYCJI1";
inline constexpr const char* kPositionsImportGroup = "GRUPA_IMPORT_POZYCJI";
inline constexpr const char* kDocumentsExportTitle = "TYTUL_EKSPORT_DOKUMENTOW";
inline constexpr const char* kDocumentsExportText1 = "TEKST_EKSPORT_DOKUMENTOW1";
inline constexpr const char* kDocumentsImportTitle = "TYTUL_IMPORT_DOKUMENTOW";
inline constexpr const char* kDocumentsImportText1 = "TEKST_IMPORT_DOKUMENTOW1";
inline constexpr const char* kDocumentsImportGroup = "GRUPA_IMPORT_DOKUMENTOW";
// Files: the export name on pages 2 and 8, the import path on pages 3 and 9.
inline constexpr const char* kExportName = "NAZWA";
inline constexpr const char* kExportName2 = "NAZWA:2";
inline constexpr const char* kExportNameButton = "WYBIERZ_NAZWA";
inline constexpr const char* kExportName2Button = "WYBIERZ_NAZWA:2";
inline constexpr const char* kImportPath = "PARAM";
inline constexpr const char* kImportPath2 = "PARAM:2";
inline constexpr const char* kImportPathButton = "WYBIERZ_PARAM";
inline constexpr const char* kImportPath2Button = "WYBIERZ_PARAM:2";
// Page 4.
inline constexpr const char* kExportTitle = "TYTUL_EKSPORT_TRWA";
inline constexpr const char* kAfterExport = "CZYNNOSCEKSP";
// Page 5.
inline constexpr const char* kFileInformation = "INFORMACJE_O_PLIKU";
inline constexpr const char* kMismatch = "NIEZGODNOSC";
inline constexpr const char* kSetToday = "USTAW_DATE_AKT";
// Page 6.
inline constexpr const char* kImportTitle = "TYTUL_IMPORT_TRWA";
inline constexpr const char* kImportReport = "RAPORT_IMPORTU_POZ";
inline constexpr const char* kLogNote = "UWAGA_LOG";
inline constexpr const char* kOpenLog = "CZYNNOSCIMP";
// Page 7.
inline constexpr const char* kChoice = "CZYNNOSC";
}  // namespace docids

enum DocumentPage {
  kDocPageIntro = 1,
  kDocPagePositionsExport,
  kDocPagePositionsImport,
  kDocPageExportRunning,
  kDocPageFileInfo,
  kDocPageImportRunning,
  kDocPageChoice,
  kDocPageDocumentsExport,
  kDocPageDocumentsImport,
};

}  // namespace travex::wizard
