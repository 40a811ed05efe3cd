// The texts of the XML import window, as its users know them. Blanks
// inside them are part of the texts (the window lays them out that way).
#pragma once

#include <string_view>

namespace travex::xml::importtexts {

inline constexpr std::string_view kWindowName = "XMLImport";
inline constexpr std::string_view kTitle = "Import danych w XML";
inline constexpr std::string_view kInvoiceHeader = "Import faktury w formacie XML";
inline constexpr std::string_view kOrderHeader = "Import zamówienia w formacie XML";

inline constexpr std::string_view kPage1 = "Tab 1";
inline constexpr std::string_view kPage2 = "Tab 2";
inline constexpr std::string_view kPage3 = "Tab 3";

// Page 1: the file and the contractor.
inline constexpr std::string_view kInfo1 =
    "   Proszę podać nazwę pliku z dokumentem XML, utworzonym w innej instalacji KRONVA lub wyeksportowanym "
    "z "
    "plaformy elektronicznej wymiany dokumentów.";
inline constexpr std::string_view kInfo2 =
    "   Warunkiem pełnego i poprawnego zakończenia importu jest to, aby w bazie docelowej baza artykułów "
    "zawierała artykuły, których kody EAN znajdują się w pliku. Ponadto należy skonfigurować opcje importu w "
    "ustawieniach firmy lub utworzyć wariant ustawień.";
inline constexpr std::string_view kProfileGroup = "Nazwa kontrahenta / domyślnego wariantu wymiany danych";
inline constexpr std::string_view kChooseContractor = "Wybierz kontrahenta";
inline constexpr std::string_view kCancelProfile = "Anuluj wybór wariantu ustawień";
inline constexpr std::string_view kInvoiceFile = "Nazwa pliku z fakturą XML";
inline constexpr std::string_view kOrderFile = "Nazwa pliku z zamówieniem XML";
inline constexpr std::string_view kFileLabel = "Nazwa";
inline constexpr std::string_view kFileButton = "...";

// Page 2: the preview.
inline constexpr std::string_view kPreviewTitle = "Podgląd importowanego pliku";

// Page 3: the run and its log.
inline constexpr std::string_view kAnimation = "travex_animacja";
inline constexpr std::string_view kRunning = "Import trwa...";
inline constexpr std::string_view kLogTitle = "Wykryte błędy i problemy podczas importu:";

// Buttons.
inline constexpr std::string_view kNext = "&Dalej";
inline constexpr std::string_view kFinish = "Zakończ";
inline constexpr std::string_view kShowFile = "Podgląd XML";
inline constexpr std::string_view kCancel = "&Anuluj";

// The file dialog.
inline constexpr std::string_view kFileTitle = "Odczyt";
inline constexpr std::string_view kFileFilter = "plik tekstowy (*.xml)|*.xml";

// Warnings.
inline constexpr std::string_view kVariantRequired =
    "Proszę wybrać kontrahenta z przypisanym wariantem ustawień wymiany danych XML, dla którego "
    "przeprowadzony zostanie import!";
// A file that cannot be decoded gets the load warning of its kind's reader
// (kInvoiceLoadWarning, kOrderLoadWarning in xml_import_read.hpp).

}  // namespace travex::xml::importtexts
