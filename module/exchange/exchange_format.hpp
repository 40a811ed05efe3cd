// The exchange file: one format, shared by its writer (exchange_writer.hpp),
// its one parser (exchange_parser.hpp: the file-level and section rules, used
// by every reader), the line reader (exchange_reader.hpp) and the header
// group (exchange_header.hpp).
//
// Grammar (each line of a rule below is one line of the file unless the rule
// says otherwise; "empty" is an empty line; blanks are spaces and tabs):
//
//   file          = start header module+ end
//   start         = "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA"  empty
//   header        = "<HG>: Eksport danych z bazy danych: " database-name
//                   "Wersja bazy danych: " version              (at most 32 characters)
//                   description-line+                           (modules; see exchange_header.hpp)
//                   "Eksport wykonano dnia: " MM/DD/YYYY " o godz. " HH:MM " </HG>"
//                   empty
//   module        = "<HM><" module-name ">: " module-title  empty
//                   table*
//                   "</HM>"  empty
//   table         = "<HT><" table-name ">: EKSPORT TABELI " table-name  empty
//                   column-header
//                   "<LT>" ("0" | "1"){one per column} "</LT>"
//                   "<LR>" row-count "</LR>"                    (decimal, no sign, no leading zeros)
//                   row{row-count}
//                   "</HT>"  empty
//   column-header = "<HA>" (" " name ","){...} " " last-name " </HA>", wrapped: before a name
//                   is appended, a line that would exceed 73 characters with " " name ","
//                   is written out and the next line starts with the name itself
//   row           = "<SL>"  value-block{one per column}  "</EL>"
//   value-block   = "<DT>" text "</DT>"                        (one line)
//                 | "<DT>" piece  piece*  [piece] "</DT>"       (several lines)
//   end           = "</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA"  empty
//
// Physical form: Windows-1250, CR LF after every line, no byte-order mark,
// no trailing blanks, no line over 200 characters. Readers drop a line's
// trailing blanks and hold every line to the exact form of its place (see
// exchange_parser.hpp): a tag at its line's start, nothing after a closing
// tag, only empty lines between elements. A line over 200 characters is an
// error, and so is one whose end does not come within kMaxLineBytes bytes.
// The format has no escape for its tags, so no value may contain one
// (kReservedTags); a value of the 55th column or later may also not contain
// the tail separator "&nbsp" (the table writer joins those columns with it).
//
// Value block, writing:
//   - The value is trimmed of blanks; NULL, empty and all-blank become "brak".
//     Every apostrophe is written twice.
//   - One line "<DT>" value "</DT>" when the value holds no line break and
//     "<DT>" + value is at most 75 characters (apostrophes counted once).
//   - Otherwise in pieces: the first line starts with "<DT>"; characters
//     follow one by one (an apostrophe as a pair, never split); a line ends as
//     soon as it holds 75 or more characters; a line break of the value ends
//     the current line at once, even an empty one. "</DT>" is appended to the
//     last line, or stands alone when that line is empty.
//   - Blanks at the end of a line would be lost (readers drop them), so a line
//     that reaches 75 characters on a blank runs on until it ends on a
//     character that is not blank: the blank run and the character after it
//     stay on one line. Readers see a line of 75 or more characters and join
//     the next one directly, so the value comes back exactly. The line stays
//     within 200 characters for any blank run of up to kMaxSafeBlankRun
//     characters; a value with a longer run that cannot be placed is refused
//     (the writer returns an error, nothing is written).
//   - Line breaks: CR LF, a lone LF and a lone CR all count as one line break
//     and are read back as CR LF. Blanks right before a line break cannot be
//     carried (the line would end with them) and are dropped by the writer.
//
// Value block, reading:
//   - A line holding "<DT>" and, after it, "</DT>" holds the whole value.
//   - Otherwise the value starts after "<DT>" and runs over the following
//     lines up to the text before "</DT>". After a line of 75 or more
//     characters (the first one counted with "<DT>") the next line follows
//     directly; after a shorter one a CR LF is inserted.
//   - Pairs of apostrophes become one, the value is trimmed of blanks and
//     kept whole (a value over kMaxValueChars is an error, never cut);
//     "brak" stands for an absent value.
//   - A tag inside a block's text is an error at that line: no writer puts
//     one there, and taking it as text would swallow the file's structure.
//
// So for every value v, reading what the writer wrote gives normalize(v):
// trimmed, line breaks as CR LF, no blanks before a line break, and NULL
// (written "brak") for NULL, empty, blank and the text "brak" itself.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace travex::exchange {

inline constexpr std::string_view kLineEnd = "\r\n";

inline constexpr std::string_view kStartLine = "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA";
inline constexpr std::string_view kEndLine = "</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA";

inline constexpr std::string_view kTagStart = "<ED>";
inline constexpr std::string_view kTagStartEnd = "</ED>";
inline constexpr std::string_view kTagHeader = "<HG>";
inline constexpr std::string_view kTagHeaderEnd = "</HG>";
inline constexpr std::string_view kTagModule = "<HM>";
inline constexpr std::string_view kTagModuleEnd = "</HM>";
inline constexpr std::string_view kTagTable = "<HT>";
inline constexpr std::string_view kTagTableEnd = "</HT>";
inline constexpr std::string_view kTagColumns = "<HA>";
inline constexpr std::string_view kTagColumnsEnd = "</HA>";
inline constexpr std::string_view kTagTypes = "<LT>";
inline constexpr std::string_view kTagTypesEnd = "</LT>";
inline constexpr std::string_view kTagCount = "<LR>";
inline constexpr std::string_view kTagCountEnd = "</LR>";
inline constexpr std::string_view kTagRow = "<SL>";
inline constexpr std::string_view kTagRowEnd = "</EL>";
inline constexpr std::string_view kTagValue = "<DT>";
inline constexpr std::string_view kTagValueEnd = "</DT>";

// Every tag of the format. Readers search lines for these, so a value that
// holds one would be read as structure.
inline constexpr std::array<std::string_view, 18> kReservedTags = {
    kTagStart, kTagStartEnd, kTagHeader,  kTagHeaderEnd,  kTagModule, kTagModuleEnd,
    kTagTable, kTagTableEnd, kTagColumns, kTagColumnsEnd, kTagTypes,  kTagTypesEnd,
    kTagCount, kTagCountEnd, kTagRow,     kTagRowEnd,     kTagValue,  kTagValueEnd};

// Separator of the joined tail columns (the 55th exported column and later).
inline constexpr std::string_view kTailSeparator = "&nbsp";

// The text of an absent value.
inline constexpr std::string_view kAbsent = "brak";

inline constexpr std::size_t kMaxLineChars = 200;
inline constexpr std::size_t kValueLineChars = 75;
inline constexpr std::size_t kColumnHeaderChars = 73;
// The value limit of the old readers; the imports keep values whole, and
// only a preview that asks for a cut gets one.
inline constexpr std::size_t kReaderValueChars = 500;
// The longest value a reader keeps; a longer one makes the file invalid
// (no writer's column is that long, and a reader must stay bounded).
inline constexpr std::size_t kMaxValueChars = std::size_t{1} << 20;
// A line whose end has not come within this many bytes makes the file
// invalid at once: a generous margin over the 200 characters (trailing
// blanks, a CR) that stops a file without line ends (/dev/zero) quickly.
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kVersionChars = 32;
// The column-type line carries one flag per column within 200 characters.
inline constexpr std::size_t kMaxColumns = kMaxLineChars - kTagTypes.size() - kTagTypesEnd.size();
// A blank run starts on a line of at most 74 characters and needs the
// character after it (up to 2 with a doubled apostrophe) on the same line.
inline constexpr std::size_t kMaxSafeBlankRun = kMaxLineChars - (kValueLineChars - 1) - 2;

inline constexpr std::string_view kUnknownDatabase = "ZELTA_???";

struct ModuleKind {
  std::string_view name;
  std::string_view title;
};

// Master-data modules, in the order a file holds them.
inline constexpr std::array<ModuleKind, 4> kMasterModules = {{
    {"KONTRAHENT", "EKSPORT MODULU KONTRAHENT"},
    {"CENY", "EKSPORT MODULU CENY"},
    {"ARTYKULY", "EKSPORT MODULU ARTYKULY"},
    {"DEKRETY", "EKSPORT MODULU DEKRETY"},
}};

// Document and order files hold exactly one of these.
inline constexpr std::array<ModuleKind, 4> kDocumentModules = {{
    {"POZYCJE_DOKUMENTU_MAGAZYNOWEGO", "EKSPORT POZYCJI DOKUMENTU MAGAZYNOWEGO"},
    {"DOKUMENTY_MAGAZYNOWE", "EKSPORT DOKUMENTOW MAGAZYNOWYCH"},
    {"POZYCJE_ZAMOWIENIA", "EKSPORT POZYCJI ZAMOWIENIA"},
    {"ZAMOWIENIA", "EKSPORT ZAMOWIEN"},
}};

// Whether a line holds a tag: readers look for tags anywhere in a line.
inline bool holds(std::string_view line, std::string_view tag) {
  return line.find(tag) != std::string_view::npos;
}

// The first reserved text that value holds: a tag, or for a tail column the
// tail separator too. nullopt when the value can be written safely.
inline std::optional<std::string_view> findReservedText(std::string_view value, bool tailColumn) {
  // Every value passes here; most hold neither '<' nor '&'.
  const bool angle = value.find('<') != std::string_view::npos;
  if (!angle && (!tailColumn || value.find('&') == std::string_view::npos)) return std::nullopt;
  for (std::string_view tag : kReservedTags) {
    if (angle && value.find(tag) != std::string_view::npos) return tag;
  }
  if (tailColumn && value.find(kTailSeparator) != std::string_view::npos) return kTailSeparator;
  return std::nullopt;
}

}  // namespace travex::exchange
