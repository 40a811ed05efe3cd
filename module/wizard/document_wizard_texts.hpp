// The texts of the document and order exchange wizard, as its users know
// them. Blanks inside them are part of the texts (the window lays them out
// that way). Texts it shares with the master-data wizard (file refusals,
// the version mismatch, the help file) come from wizard_texts.hpp.
#pragma once

#include <string_view>

namespace travex::wizard::doctexts {

inline constexpr std::string_view kWindowName = "Import_Eksport_Pozycje";
inline constexpr std::string_view kWindowTitle = "Import/eksport dokumentów";

// Buttons and key hints.
inline constexpr std::string_view kBack = "Cofnij";
// Of the button captions, the window is built with kBack, kNext and kCancel; kFinish, kExecute and
// kImport are not among its first texts.
inline constexpr std::string_view kNext = "Dalej";
inline constexpr std::string_view kCancel = "Rezygnuj";
inline constexpr std::string_view kFinish = "Zakończ";
inline constexpr std::string_view kExecute = "Wykonaj";
inline constexpr std::string_view kImport = "Importuj";
// The three hints are only what the user reads. The keys attached to the buttons ("Ctrl+Left",
// "Ctrl+Right", "Esc") are written out in the window builder, so a changed shortcut has to be
// changed in both places.
inline constexpr std::string_view kBackHint = "Ctrl+ <-";
inline constexpr std::string_view kNextHint = "Ctrl+ ->";
inline constexpr std::string_view kCloseHint = "Esc";
// This label and the button text below are shared by the four file entries of the window, so a
// change here shows on both export pages and both import pages.
inline constexpr std::string_view kFileName = "Nazwa";
inline constexpr std::string_view kFileButton = "...";

// Page 1: introduction.
inline constexpr std::string_view kIntroTitle = "Moduł importu/eksportu dokumentów";
// The introduction has no order variant: the builder shows these texts for both kinds.
inline constexpr std::string_view kIntroText1 =
    "Moduł pozwala wyeksportować i zaimportować dokumenty magazynowe   MM";
// Adjacent literals are joined without a separator, here and in the other long texts, so each
// piece that ends between two words has to carry the blank itself.
inline constexpr std::string_view kIntroText2 =
    "Wyeksportowanie dokumentów jest równoznaczne z przeniesieniem informacji o kontrahentach, ich "
    "klasyfikacjach i grupach cenowych, artykułach i ich kategoriach asortymentowych, cenach, jednostkach i "
    "innych.";

// Page 2: positions export.
inline constexpr std::string_view kPositionsExportTitle = "Eksport pozycji dokumentu magazynowego";
inline constexpr std::string_view kPositionsExportText =
    "Podaj plik, do którego zostaną wyeksportowane dane związane z pozycjami dokumentu magazynowego. "
    "Ponadto  zostaną przeniesione również dotyczące ich artykuły, kategorie asortymentowe, jednostki, ceny, "
    "odpowiednie zamienniki i definicje produktów.";
// Caption of the file group on two pages, the positions export and the documents export, for
// documents and orders alike.
inline constexpr std::string_view kExportFileGroup = "Plik na eksportowane dane";

// Page 3: positions import.
inline constexpr std::string_view kPositionsImportTitle = "Import pozycji dokumentu magazynowego";
// For orders the builder puts kOrderPositionsImportText1 in place of this paragraph; the next one
// stays for both kinds.
inline constexpr std::string_view kPositionsImportText1 =
    "Wprowadź nazwę pliku z wyeksportowanymi pozycjami dokumentu magazynowego. Podczas importu zostaną "
    "dodane brakujące artykuły, kategorie asortymentowe, jednostki i ceny, ponadto zamienniki i definicje "
    "produktów.";
// Tells the user that a position without enough stock is left out and noted in the import log
// instead, so a finished import may hold fewer positions than its file.
inline constexpr std::string_view kPositionsImportText2 =
    "W przypadku braku w magazynie odpowiedniej ilości artykułu, pozycja związana z tym artykułem nie "
    "zostanie dodana, a odpowiednia informacja zostanie dodana do pliku z danymi o przebiegu importu.";
inline constexpr std::string_view kPositionsImportGroup = "Plik z pozycjami dokumentu";

// Page 4: export running.
inline constexpr std::string_view kExportRunning = "Eksport trwa...";
// The heading of the page starts as kExportRunning; this text and the next are two endings for the
// same heading and are not placed by the builder.
inline constexpr std::string_view kExportFinished = "Eksport zakończony !";
inline constexpr std::string_view kExportStopped = "Eksport przerwany !";
// Frames two radio groups, the one after an export and the one on the choice page, so the wording
// has to suit both.
inline constexpr std::string_view kActionGroup = "Wybierz czynność";
// The builder hands these three to the radio group in this order, so 1 means opening the file, 2
// the help and 3, the initial value, closing. Another order would change what the stored number
// means.
inline constexpr std::string_view kAfterExportOpen = "Otwórz plik z wyeksportowanymi danymi";
inline constexpr std::string_view kAfterExportHelp = "Informacje na temat pliku z eksportem";
inline constexpr std::string_view kAfterExportClose = "Zamknij program importu/eksportu";

// Page 5: import file information.
inline constexpr std::string_view kFileInfoLabel = "Informacje o importowanym pliku:";
// Caption of a box that starts unchecked, so dates are set to today only after the user asks for
// it.
inline constexpr std::string_view kSetTodayBox = "Ustaw datę dzisiejszą dla importowanych dok.";

// Page 6: import running.
inline constexpr std::string_view kImportRunning = "Import trwa...";
inline constexpr std::string_view kImportFinished = "Import zakończony !";
inline constexpr std::string_view kImportStopped = "Import przerwany !";
// The log's file name is spelled out inside the sentence, so a renamed log file also needs a new
// text here.
inline constexpr std::string_view kLogNote = "Więcej informacji w pliku mag_import_log.txt";
inline constexpr std::string_view kOpenLogBox = "Otwórz plik z informacjami o przebiegu importu";
// Shown instead of running an import while this build has none.
inline constexpr std::string_view kImportUnavailable =
    "Import dokumentów i zamówień nie jest jeszcze dostępny !";

// Page 7: choice.
inline constexpr std::string_view kChoiceTitle = "Wybierz czynność";
inline constexpr std::string_view kChoiceText =
    "Wybierz poniżej opcję w celu dokonania odpowiednio importu lub eksportu dokumentów i przejdź dalej.";
// First of two options, so the choice page's value 1 means export and 2 import; the builder
// preselects 1.
inline constexpr std::string_view kChoiceExport = "Eksport dokumentów ";
inline constexpr std::string_view kChoiceImport = "Import dokumentów";

// Page 8: documents export.
inline constexpr std::string_view kDocumentsExportTitle = "Eksport dokumentów  MW";
inline constexpr std::string_view kDocumentsExportText1 =
    "Wprowadź nazwę pliku, do którego zostaną wyeksportowane dokumenty przesunięć miedzy magazynowych MW. "
    "Eksport dokumentów równoznaczny jest z przeniesieniem nagłówków  dokumentów i ich pozycji, kontrahentów "
    "związanych z dokumentami i artykułów z pozycji.";
// Shown for orders as well: the builder swaps the title and first paragraph of this page but not
// this second one.
inline constexpr std::string_view kDocumentsExportText2 =
    "Ponadto przenoszone są klasyfikacje kontrahentów i ich grupy cenowe, kategorie artykułów, ceny, "
    "jednostki, rachunki i kontakty kontrahentów, zamienniki artykułów i definicje produktów";

// Page 9: documents import.
inline constexpr std::string_view kDocumentsImportTitle = "Import dokumentów MW";
// Explains the change of type on the way: a document exported as MW comes in as the matching MP,
// with a note in its UWAGI field. It fits the check before the export, which turns away marked
// documents other than MW.
inline constexpr std::string_view kDocumentsImportText1 =
    "Wprowadź nazwę  pliku z wyeksportowanymi dokumentami przesunięć międzymagazynowych MW. Dokumenty te "
    "zostaną wprowadzone jako odpowiadające im dokumenty MP. Odpowiednia informacja zawarta zostanie w polu "
    "UWAGI każdego z importowanych dokumentów";
// Like the second paragraph of the export page, it serves both kinds and therefore has no
// counterpart among the order texts below.
inline constexpr std::string_view kDocumentsImportText2 =
    "Podczas importu zostaną dodane brakujące artykuły, ich zamienniki i definicje produktów, kategorie "
    "artykułów,  jednostki, ceny, kontrahenci i ich klasyfikacje oraz grupy cenowe , rachunki tych "
    "kontrahentów i kontakty oraz brakujące banki.";
inline constexpr std::string_view kDocumentsImportGroup = "Plik z dokumentami magazynowymi";

// The order texts that replace the document texts for kind 2.
inline constexpr std::string_view kOrderPositionsExportTitle = "Eksport pozycji zamówień";
inline constexpr std::string_view kOrderPositionsExportText =
    "Podaj plik do którego zostaną wyeksportowane dane związane z pozycjami zamówień. Ponadto przeniesć "
    "należy również dotyczące tych zamówień artykuły, kategorie asortymentowe, jednostki, ceny, potrzebne "
    "zamienniki i definicje produktów.";
inline constexpr std::string_view kOrderPositionsImportTitle = "Import pozycji zamówień";
inline constexpr std::string_view kOrderPositionsImportText1 =
    "Wprowadź nazwę pliku z wyeksportowanymi pozycjami zamówień. Podczas importu zostaną dodane brakujące "
    "artykuły, kategorie asortymentowe, jednostki i ceny, ponadto potrzebne zamienniki i definicje "
    "produktów.";
// The leading blank is part of the caption, as in kOrdersImportGroup; the document captions for
// the same two groups have none.
inline constexpr std::string_view kOrderPositionsImportGroup = " Plik z pozycjami zamowień";
inline constexpr std::string_view kOrdersExportTitle = "Eksport zamówień";
inline constexpr std::string_view kOrdersExportText1 =
    "Wprowadź nazwę pliku do którego zostaną wyeksportowane zamówienia. Eksport zamówień jest równoznaczny "
    "z przeniesieniem ich nagłówka i pozycji, kontrahentów wyszczególnionych w nagłówku zamówienia, "
    "artykułów z pozycji.";
inline constexpr std::string_view kOrdersImportTitle = "Import zamówień";
// Longer than its document counterpart because orders may come from other programs: it names the
// three accepted formats, plain, internet and shortened internet.
inline constexpr std::string_view kOrdersImportText1 =
    "Wprowadź nazwę pliku z wyeksportowanymi zamówieniami. Jeżeli zamówienia pochodzą ze źródła innego niż  "
    "KRONVA dla Windows (np. aplikacji internetowej) wówczas program rozpozna je, pod warunkiem, że są "
    "zapisane  w jednym z akceptowalnych formatów wymiany danych (zwykły, internetowy, internetowy-skrócony)";
inline constexpr std::string_view kOrdersImportGroup = " Plik z zamówieniami";

// Refusals before the window opens.
inline constexpr std::string_view kOnlyMwDocuments = "Można eksportować wyłącznie dokumenty typu MW !";
// Given for both kinds when an export of marked rows finds none marked for the current user.
inline constexpr std::string_view kNothingMarked = "Nie wybrano do eksportu żadnego dokumentu !";

// The file preview: what does not fit this wizard.
inline constexpr std::string_view kNotADocumentFile =
    " Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!   W celu zaimportowania go "
    "wybierz wizard eksportu/importu kontrahentów, artykułów i cenników";
// This text and the next are a mirrored pair: positions offered where whole documents are
// expected, and the reverse. Each names the button that leads to the right import.
inline constexpr std::string_view kPositionsIntoDocuments =
    "  Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!   W celu zaimportowania "
    "pozycji dokumentu wejdź w edytycję tego dokumentu i wybierz przycisk 'import pozycji'";
inline constexpr std::string_view kDocumentsIntoPositions =
    " Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!   W celu zaimportowania "
    "całych dokumentow kliknij przycisk 'import dokumentów' w oknie wyboru dokumentów";
// The same pair for orders: first positions offered to the import of whole orders, then whole
// orders offered to the import of positions.
inline constexpr std::string_view kOrderPositionsIntoOrders =
    " Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!   W celu zaimportowania "
    "pozycji zamowień wejdź w edytycję tego zamówienia i wybierz przycisk 'import pozycji'";
inline constexpr std::string_view kOrdersIntoOrderPositions =
    " Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!   W celu zaimportowania "
    "całych zamówień kliknij przycisk 'import zamówień' w oknie wyboru zamówień";
// Differs from kWrongDataForOrders only in its leading blanks, one here and two there, so a
// comparison of the two as strings fails.
inline constexpr std::string_view kWrongData =
    " Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!";
inline constexpr std::string_view kWrongDataForOrders =
    "  Plik tutaj nie może być zaimportowany ponieważ zawiera nieodpowiednie dane!";

// Proposed export file stems, by the wizard's mode.
inline constexpr std::string_view kStemDocuments = "dok_magazynowe";
inline constexpr std::string_view kStemDocumentPositions = "pozycje_dokumentu";
inline constexpr std::string_view kStemOrders = "zamowienia_";
inline constexpr std::string_view kStemOrderPositions = "pozycje_zamowienia";

// The configuration parameter of the price update and its two values.
inline constexpr std::string_view kPriceUpdateKey = "AktualizujCenyMM";
// priceUpdateFlag compares the whole configured value with this text and the next, case and Polish
// letters included; a value that differs in one character gives 0, no price update.
inline constexpr std::string_view kPriceUpdateBoth = "Zakupu i sprzedaży";
inline constexpr std::string_view kPriceUpdatePurchase = "Tylko zakupu";

}  // namespace travex::wizard::doctexts
