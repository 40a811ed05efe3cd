// WYBIERZPOLA: the field chooser window. The user picks, from the fields
// available for a kind of data (list LIST2, kinds in "Kartoteka"), the
// fields of an export description (list LIST1, in order) and the name of
// the XML file it is written to (NAZWAXML); "Zatwierdź" turns the chosen
// entries into the module-wide chosen-field list (field_list.hpp) and
// keeps the file name. The window always starts with both lists and the
// module-wide list empty; the available list is filled when a kind is
// chosen in "Kartoteka". The position is kept under "WybierzPola".
#pragma once

#include <string_view>

namespace travex::fieldchooser {

// Runs the window for the kind on the host's toolkit until it closes; 1
// when it was confirmed, else 0.
int runFieldChooser(std::string_view kind);

namespace chooserids {
inline constexpr const char* kHeader = "NAGLOWEK";
inline constexpr const char* kKindLabel = "KARTOTEKA_OPIS";
inline constexpr const char* kKind = "KARTOTEKA";
inline constexpr const char* kAvailable = "LIST2";
inline constexpr const char* kAdd = "DODAJ";
inline constexpr const char* kAddAll = "DODAJ_WSZYSTKIE";
inline constexpr const char* kRemove = "USUN";
inline constexpr const char* kRemoveAll = "USUN_WSZYSTKIE";
inline constexpr const char* kChosen = "LIST1";
inline constexpr const char* kUp = "W_GORE";
inline constexpr const char* kDown = "W_DOL";
inline constexpr const char* kFileName = "NAZWAXML";
inline constexpr const char* kFileButton = "WYBIERZ_PLIK";
inline constexpr const char* kConfirm = "ZATWIERDZ";
inline constexpr const char* kCancel = "ANULUJ";
}  // namespace chooserids

namespace choosertexts {
inline constexpr std::string_view kWindowName = "WybierzPola";
inline constexpr std::string_view kTitle = "Eksport danych";
inline constexpr std::string_view kHeader = "Wybór informacji do eksportu";
inline constexpr std::string_view kKind = "Kartoteka";
inline constexpr std::string_view kFieldColumn = "Nazwa pola";
inline constexpr std::string_view kTableColumn = "Tabela";
inline constexpr std::string_view kUp = "W górę";
inline constexpr std::string_view kDown = "W dół";
inline constexpr std::string_view kFileLabel = "Plik XML";
inline constexpr std::string_view kFileButton = "...";
inline constexpr std::string_view kConfirm = "Zatwierdź";
inline constexpr std::string_view kCancel = "Anuluj";
inline constexpr std::string_view kSaveTitle = "Zapis";
inline constexpr std::string_view kSaveFilter = "plik tekstowy (*.xml)|*.xml";
inline constexpr std::string_view kNoFileName =
    "Nie podano nazy pliku do którego zostaną wyeksportwoane dane";
}  // namespace choosertexts

}  // namespace travex::fieldchooser
