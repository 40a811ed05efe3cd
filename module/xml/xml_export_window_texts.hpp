// The texts of the XML export window, as its users know them. Blanks
// inside them are part of the texts (the window lays them out that way).
#pragma once

#include <string_view>

namespace travex::xml::exporttexts {

// Inline constexpr views of string literals: sources that include the header share one definition
// of each, and the characters live as long as the program does.
inline constexpr std::string_view kWindowName = "XMLExport";
// The title and the invoices' header line end with the dialect.
inline constexpr std::string_view kTitle = "Eksport danych w XML; wersja ";
// The blank after "wersja" has to stay, since it parts the word from the dialect appended to it.
inline constexpr std::string_view kInvoicesHeader = "Eksport faktur w formacie XML; wersja ";
// Complete as it stands: no dialect follows, unlike the invoices' header line.
inline constexpr std::string_view kOrdersHeader = "Eksport zamówień w formacie XML";

inline constexpr std::string_view kPage1 = "Tab 1";
inline constexpr std::string_view kPage2 = "Tab 2";

// Page 1: options.
inline constexpr std::string_view kInfo1 =
    "   W celu poprawnego działania modułu eksportu XML należy skonfigurować odpowiednie opcje eksportu XML "
    "w "
    "ustawieniach firmy lub utworzyć wariant ustawień. Opcje  te definiują pola formatu XML (np. numer ILN "
    "firmy, kontrahenta, GLN punktu wysyłki).";
// Adjacent literals are joined with nothing between them, so the blank between two words has to
// stand inside one of the pieces when the text is split anew.
inline constexpr std::string_view kInfo2 =
    "   Wygenerowane dokumenty (Zamówienia, Faktury) można wysłać następnie do portalu elektronicznej "
    "wymiany "
    "dokumentów lub po prostu wczytywać je (importować) w innych instalacjach KRONVA.";
inline constexpr std::string_view kDuplicate = "duplikat faktury";
inline constexpr std::string_view kStyle = "dodaj do dokumentu sekcję styli i kodowania";
inline constexpr std::string_view kInvoiceFolder = "Nazwa katalogu na fakturę XML";
inline constexpr std::string_view kOrderFolder = "Nazwa katalogu na zamówienie XML";
inline constexpr std::string_view kFolderLabel = "Nazwa";
inline constexpr std::string_view kFolderButton = "...";
inline constexpr std::string_view kProfileGroup = "Nazwa domyślnego wariantu ustawień wymiany danych XML";
inline constexpr std::string_view kChooseProfile = "Wybierz wariant ustawień formatu XML";
inline constexpr std::string_view kCancelProfile = "Anuluj wybór wariantu ustawień";

// Page 2: results.
inline constexpr std::string_view kRunning = "Eksport trwa...";
inline constexpr std::string_view kFinished = "Eksport zakończony!";
inline constexpr std::string_view kInterrupted = "Eksport przerwany!";
inline constexpr std::string_view kNumberColumn = "Numer dokumentu";
inline constexpr std::string_view kFileColumn = "Plik";

// Buttons.
inline constexpr std::string_view kNext = "&Dalej";
// Polish letters take two bytes in UTF-8, so size() is not the number of characters: in that
// encoding this text has 7 characters and 8 bytes.
inline constexpr std::string_view kFinish = "Zakończ";
inline constexpr std::string_view kBrowser = "&Przeglądarka";
// By the Windows convention "&" marks the access key, the letter after it. The three marked
// buttons use D, P and A, and a new mark should avoid those letters.
inline constexpr std::string_view kCancel = "&Anuluj";

// The folder dialog.
inline constexpr std::string_view kFolderTitle = "Zapis";

// Warnings.
inline constexpr std::string_view kNoFolder = "Proszę wybrać katalog!";
inline constexpr std::string_view kBadFileName =
    "Niepoprawnie skonfigurwane parametry eksportu XML - niepoprawna nazwa pliku eksportu.";
// Ends in a blank so that more text can be appended directly.
inline constexpr std::string_view kOpenFailed = "Błąd otwarcia pliku ";

}  // namespace travex::xml::exporttexts
