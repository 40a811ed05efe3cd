// The lines of the export's progress window: the fixed explanation, the
// module title, the table label and the row label ("Wyeksportowano
// rekordów 3 z 10"); the percentage follows "Wykonano " below them.
#pragma once

#include <string_view>

namespace travex::exchange {

inline constexpr int kProgressTextLine = 1;
inline constexpr int kProgressModuleLine = 2;
inline constexpr int kProgressTableLine = 3;
inline constexpr int kProgressRowLine = 4;

inline constexpr std::string_view kExportWindowName = "TRAVEX002";
inline constexpr std::string_view kExportWindowTitle = "Eksport danych...";
inline constexpr std::string_view kExportTitle = "Eksport danych";
inline constexpr std::string_view kExportText =
    "W tej chwili następuje eksport danych z programu Kronva dla Windows. Proces eksportu może potrwać "
    "pewien "
    "czas, który uzależniony jest przede wszystkim od szybkości komputera oraz ilości danych wybranych do "
    "eksportu.";

}  // namespace travex::exchange
