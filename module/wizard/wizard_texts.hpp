// The texts of the import/export wizard, as its users know them. Blanks
// inside them are part of the texts (the window lays them out that way).
#pragma once

#include <string_view>

namespace travex::wizard::texts {

// Two spellings of the window's name are kept because neither yields the other: upper-casing this
// one gives IMPORT_EKSPORT with the underscore, while kHostWindowName has none.
inline constexpr std::string_view kWindowName = "Import_Eksport";
inline constexpr std::string_view kWindowTitle = "Import/eksport danych";
// The name the host knows the window by (SKASUJOKNO).
inline constexpr std::string_view kHostWindowName = "IMPORTEKSPORT";

// Buttons and key hints.
inline constexpr std::string_view kNext = "Dalej";
inline constexpr std::string_view kBack = "Cofnij";
inline constexpr std::string_view kFinish = "Zakończ";
inline constexpr std::string_view kHelp = "&Informacje";
// This caption and kImport have no control id of their own in ids, so they serve as other captions
// for a button that is already there.
inline constexpr std::string_view kExecute = "Wykonaj";
inline constexpr std::string_view kImport = "Importuj";
inline constexpr std::string_view kBackHint = "Ctrl+ <-";
inline constexpr std::string_view kNextHint = "Ctrl+ ->";
inline constexpr std::string_view kCloseHint = "Esc";

// Introduction.
inline constexpr std::string_view kIntroHeading = "Moduł  importu/eksportu";
// The compiler joins adjacent literals with nothing between them, so each piece must end in its
// own blank. Without the one after "do" the text would read "dowybranej".
inline constexpr std::string_view kIntroText1 =
    "        Dzięki modułowi importu/eksportu można przenosić dane między bazami programu Kronva. Program "
    "umożliwia wyeksportowanie wybranych przez użytkownika danych do pliku  tekstowego i ich zaimportowanie "
    "do "
    "wybranej przez niego bazy programu Kronva.";
inline constexpr std::string_view kIntroText2 =
    "       Zapisanie   danych   w   pliku   tekstowym   daje użytkownikowi  możliwość dokonania "
    "odpowiednich "
    "korekt danych bezpośrednio w tym pliku, przed wykonaniem importu.";
inline constexpr std::string_view kIntroText3 =
    "UWAGA: zaleca się wykonywanie czynności importu/eksportu w czasie, gdy inni użytkownicy nie korzystają "
    "z "
    "programu. W przeciwnym przypadku użytkownicy ci będą odczuwali spowolnienie systemu lub praca z "
    "programem Kronva stanie się chwilowo niemożliwa";

// Activity.
inline constexpr std::string_view kActivityHeading = "Wybierz opcję modułu  importu/eksportu";
inline constexpr std::string_view kActivityText =
    "     Wybierz poniżej opcję w celu dokonania importu lub eksportu i przejdź dalej";
inline constexpr std::string_view kActivityGroup = "Wybierz czynność";
// The three captions follow the values of Activity: 1 export, 2 import, 3 XML. The radio reports a
// 1-based position, so a new order here has to be matched in the enum.
inline constexpr std::string_view kActivityExport = "Eksport danych";
inline constexpr std::string_view kActivityImport = "Import danych";
inline constexpr std::string_view kActivityXml = "Eksport w formacie XML";

// Export page.
inline constexpr std::string_view kExportHeading = "Eksport  z programu Kronva";
inline constexpr std::string_view kExportDataGroup = "Dane do eksportu";
inline constexpr std::string_view kExportFileGroup = "Plik z eksportem";
inline constexpr std::string_view kContractorsBox = "kontrahenci:";
inline constexpr std::string_view kPricesBox = "chcę eksportować dodatkowo ceny";
inline constexpr std::string_view kArticlesBox = "artykuły:";
inline constexpr std::string_view kDecreesBox = "definicje schematów księgowania";
// Same word as kArticlesAll but another meaning: this box stands for every kind of data, the other
// for all articles within the article export.
inline constexpr std::string_view kAllBox = "wszystkie";
// The contractor pair and the article pair differ in Polish grammatical gender (wszyscy and
// wybrani against wszystkie and wybrane), so one pair cannot serve both.
inline constexpr std::string_view kContractorsAll = "wszyscy";
inline constexpr std::string_view kContractorsMarked = "wybrani";
inline constexpr std::string_view kArticlesAll = "wszystkie";
inline constexpr std::string_view kArticlesMarked = "wybrane";
inline constexpr std::string_view kContractorsButton = "Wybierz kontrahentów";
inline constexpr std::string_view kArticlesButton = "Wybierz artykuły";
inline constexpr std::string_view kFileName = "Nazwa";
inline constexpr std::string_view kFileButton = "...";

// Info lines of the export page.
inline constexpr std::string_view kInfoFirst =
    "   Zaznacz dane, które chcesz wyeksportować i wybierz plik, do którego zostaną one następnie zapisane";
inline constexpr std::string_view kInfoContractors =
    "Wybranie tej opcji spowoduje wyeksportowanie  danych dotyczących   firm, kontrahentów i ich kontaktów "
    "oraz "
    "rachunków, banków, walut, cen,   odsetek i grup kontrahentów";
// Worded as an addition to the contractor export, like the price box itself, which offers prices
// "dodatkowo"; it lists just the extra data, not what kInfoContractors already names.
inline constexpr std::string_view kInfoContractorsPrices =
    "Wybranie tej opcji spowoduje eksport dodatkowych danych związanych z  magazynami, artykułami i ich "
    "kategoriami, cennikami indywidualnymi,  cennikami kontrahentów i grup";
inline constexpr std::string_view kInfoArticles =
    "Wybranie tej opcji spowoduje wyeksportowanie danych dotyczących  firm ,magazynów, artykułów i ich "
    "kategorii, cen, jednostek,  definicji produktów, kodów kreskowych, zamienników, cen kategorii  oraz cen "
    "artykułów";
inline constexpr std::string_view kInfoContractorsArticles =
    "Taka konfiguracja spowoduje wykesportowanie danych dotyczących  kontrahentów i artykułów";
inline constexpr std::string_view kInfoEverything =
    "Taka konfiguracja spowoduje wyeksportowanie wszystkich danych";
// The variant of kInfoEverything for ExportChoice::setThroughAll, when the full selection came
// from the "wszystkie" box and not from ticking the boxes one by one.
inline constexpr std::string_view kInfoEverythingViaAll =
    "Taka konfiguracja spowoduje wyeksportowanie wszystkich danych (kontrahenci+artykuly+cenniki)";
// Tells the user that ticking this one box also brings along classifications, contractor groups,
// article categories and document types.
inline constexpr std::string_view kInfoDecrees =
    "Wybranie tej opcji pozwoli na wyeksportowanie  definicji dekretów oraz schematów księgowania. Dodatkowo "
    "będą wyeksportowane klasyfikacje i grupy kontrahentów, kategorie artykułów i typy dokumentów.";
inline constexpr std::string_view kInfoNothing =
    "Zaznacz dane które chcesz wyeksportować i wybierz plik do którego zostaną one zapisane";

// Import page.
inline constexpr std::string_view kImportHeading = "Import danych do programu  Kronva";
inline constexpr std::string_view kImportText1 =
    "    Program umożliwia wczytanie danych z podanego poniżej  pliku. Jeżeli w pliku znajdują się "
    "nieodpowiednie lub niepełne dane wówczas przeprowadzenie procesu  importu będzie niemożliwe. ";
// Promises the user that records found in the database are updated from the file and the others
// inserted; a change to that import rule makes this text wrong.
inline constexpr std::string_view kImportText2 =
    "    Podczas importu pobierane z pliku dane są analizowane i sprawdzane czy występują w bazie. Jeżeli "
    "występują wówczas odpowiednie informacje  w bazie są uaktualniane danymi  z pliku eksportu. W "
    "przeciwnym "
    "przypadku dane te są do bazy wstawiane.";
inline constexpr std::string_view kImportFileGroup = "Plik z danymi do importu";

// Running pages.
inline constexpr std::string_view kExportRunning = "Eksport trwa...";
inline constexpr std::string_view kExportFinished = "Eksport zakończony !";
// Failed has no text of its own, so a file or database failure is shown with the same words as the
// user's stop.
inline constexpr std::string_view kExportStopped = "Eksport przerwany !";
// After an export that wrote '?' for characters Windows-1250 cannot hold:
// the number of such values, then kReplacedValuesEnd.
inline constexpr std::string_view kReplacedValuesStart = "    Liczba wartości zmienionych w pliku: ";
// Opens with the full stop that ends the sentence before the number: with 3 replaced values the
// line reads "Liczba wartości zmienionych w pliku: 3. Znaków spoza strony...". The log's name is
// spelled out here, so renaming the log means changing this text too.
inline constexpr std::string_view kReplacedValuesEnd =
    ". Znaków spoza strony kodowej Windows-1250 nie można zapisać w pliku wymiany; zapisano je jako \"?\". "
    "Więcej informacji w pliku  mag_eksport_log.txt";
inline constexpr std::string_view kAfterExportGroup = "Wybierz czynność";
// The captions follow AfterExport: 1 opens the file, 2 shows the help, 3 closes the window. Keep
// both in the same order.
inline constexpr std::string_view kAfterExportOpen = "Otwórz plik z wyeksportowanymi danymi";
inline constexpr std::string_view kAfterExportHelp = "Informacje o strukturze pliku z eksportem";
inline constexpr std::string_view kAfterExportClose = "Zamknij program importu/eksporu";
inline constexpr std::string_view kImportRunning = "Import trwa...";
inline constexpr std::string_view kImportFinished = "Import zakończony !";
inline constexpr std::string_view kImportStopped = "Import przerwany !";
// Names the import log literally, apart from the export's mag_eksport_log.txt; it has to agree
// with the name the import writes.
inline constexpr std::string_view kLogNote = "    Więcej informacji w pliku  mag_import_log.txt";
inline constexpr std::string_view kOpenLogBox = "Otwórz plik z informacjami o przebiegu importu";

// File information page.
inline constexpr std::string_view kFileInfoHeading = "Informacje o importowanym pliku";
// The starting value of ImportFileInfo::firstUpdateText. It is set even for a badly formatted
// file, where the flags hide it, so the field is not left empty.
inline constexpr std::string_view kUpdateText1 =
    "    W celu zmiany danych magazynu i firmy bieżących ( tych do których użytkownik jest teraz zalogowany "
    ") "
    "danymi  zawartymi w pliku z eksportem,  zaznacz poniżej odpowiednie pola. ";
// The same message in other words and spacing. describeImportFile does not produce it; its result
// holds either kUpdateText1 or kWrongKind.
inline constexpr std::string_view kUpdateText1AfterBack =
    "  W celu zmiany danych magazynu i firmy bieżących (tych do których jesteś teraz   zalogowany) danymi "
    "zawartymi w pliku z eksportem, zaznacz poniżej odpowiednie pola.";
// Matches the defaults of ImportJob, where both update flags are false: with neither box ticked,
// the current company and warehouse keep their data.
inline constexpr std::string_view kUpdateText2 =
    "   W przypadku nie zaznaczenia poniżej żadnej możliwości dane bieżącej firmy (np. jej nazwa, adres) "
    "oraz "
    "magazynu (np. jego nazwa, kod, opis) pozostaną bez zmian.";
inline constexpr std::string_view kUpdateWarehouseBox = "   zmieniaj informacje o magazynie";
inline constexpr std::string_view kUpdateCompanyBox = "   zmieniaj informacje o firmie";
inline constexpr std::string_view kBadFormat = "Nieprawidłowy format pliku";
// Has no full stop because kVersionFile begins with one. A file of version 5.2 against a database
// of 5.1 ends as "...wyeksportowane. Eksport wykonany z bazy w wersji: 5.2, a używana baza w
// wersji: 5.1". Equal versions pass, since just a lower database version is refused.
inline constexpr std::string_view kVersionMismatch =
    "  Wystąpiła niezgodność wersji baz danych. Baza danych do której są dane importowane musi być w wersji "
    "takiej samej lub nowszej niż baza, z której dane były wyeksportowane";
inline constexpr std::string_view kVersionFile = ". Eksport wykonany z bazy w wersji: ";
inline constexpr std::string_view kVersionDatabase = ", a używana baza w wersji: ";
// Takes the place of the first update text, not of the description, so the header stays readable
// beside it. It applies when the header contains none of KONTRAHENT, CENY, ARTYKULY and DEKRETY;
// if the version is too high as well, the update texts are already hidden.
inline constexpr std::string_view kWrongKind =
    " Plik zawiera dane eksportowe, które nie mogą być zaimportowane w tym miejscu !";

// File dialogs.
inline constexpr std::string_view kSaveTitle = "Zapis";
inline constexpr std::string_view kOpenTitle = "Import";
// A description and its pattern separated by a bar, the usual form of a Windows file dialog
// filter. Another file type would be added as a further such pair.
inline constexpr std::string_view kTextFilter = "plik tekstowy (*.txt)|*.txt";

// Refusals (warnings).
inline constexpr std::string_view kNoModuleRight = "Brak uprawnień do modułu importu/eksportu";
inline constexpr std::string_view kNoExportRight = "Brak uprawnień do eksportu danych!";
inline constexpr std::string_view kNoImportRight = "Brak uprawnień do importu danych!";
// checkImportFileName tests for this before it looks at the disk, so an empty name is not reported
// as a missing file.
inline constexpr std::string_view kNoFileName = "Wprowadź nazwę pliku!";
inline constexpr std::string_view kNoModule = "Wybierz dane do eksportu!";
// Also the answer when the existence check itself fails, because the error-code form of
// std::filesystem::exists then returns false.
inline constexpr std::string_view kFileNotFound = "Nie znaleziono podanego pliku!";
// The name goes between the two parts, so this one keeps its final blank: dane.txt gives "Błąd
// otwarcia pliku dane.txt!". A folder gets this message too, since it exists but is not a regular
// file.
inline constexpr std::string_view kFileOpenErrorStart = "Błąd otwarcia pliku ";
inline constexpr std::string_view kFileOpenErrorEnd = "!";

// Warehouse questions before an export.
inline constexpr std::string_view kQuestionCaption = "KRONVA: Pytanie";
// Two captions split by a bar, all warehouses first and the current one second, the order in which
// both questions name them. Swapping them would change what each button position means.
inline constexpr std::string_view kWarehouseButtons = "&Wszystkie|&Bieżący";
// Unlike kManyWarehousesQuestion, this one warns of a loss: exporting the current warehouse alone
// drops substitutes and product definitions that belong to other warehouses.
inline constexpr std::string_view kCrossWarehouseQuestion =
    "Wykryto powiązania artykułów z zamiennikami lub definicjami produktów z innego  magazynu? Czy "
    "eksportować "
    "wszystkie magazyny czy tylko bieżący, co spowoduje utratę  zamienników i definicji z innych magazynów?";
inline constexpr std::string_view kManyWarehousesQuestion =
    "Dla tej firmy w bazie istnieje wiele magazynów. Czy eksportować  wszystkie magazyny czy tylko bieżący?";

// Rights.
inline constexpr std::string_view kRightModule = "ImportEksport";
inline constexpr std::string_view kRightExport = "EksportDanych";
inline constexpr std::string_view kRightImport = "ImportDanych";
inline constexpr std::string_view kRightUpdateCompany = "EDanePodm";
inline constexpr std::string_view kRightUpdateWarehouse = "EMag";

// Files.
inline constexpr std::string_view kHelpFileName = "travex_help.html";
// Just the start of a file name; the rest and the extension have to be appended.
inline constexpr std::string_view kExportFilePrefix = "MAGeksport__";

}  // namespace travex::wizard::texts
