// The header group of an exchange file: what the writer is given to write it
// and what a reader makes of it (the wizard shows it and checks the version).
//
//   "<HG>: Eksport danych z bazy danych: " database name
//   "Wersja bazy danych: " version (cut to 32 characters)
//   description lines: for master data one line
//       "Dane eksportowane z modulow:" + " NAME " per module (so "... KONTRAHENT  CENY");
//     for documents and orders "Dane eksportowane z modulu " + module name,
//     and for documents also "Firma:" + company and "Magazyn:" + warehouse
//   "Eksport wykonano dnia: " MM/DD/YYYY " o godz. " HH:MM " </HG>"
//   an empty line
//
// Header lines are cut to 200 characters (readers take no more) and lose
// their trailing blanks. A header text holding a tag or a line break is
// refused: it would end the group early or break the line structure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_reader.hpp"
#include "module/frame/status.hpp"

namespace travex::exchange {

// The moment of the export, as the host's clock gave it (passed in, so that
// the output is deterministic).
struct ExportTimestamp {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};

struct HeaderGroup {
  std::string databaseName;                   // see databaseNameFromOwner
  std::string versionText;                    // the writer keeps 32 characters
  std::vector<std::string> descriptionLines;  // see masterModulesLine
  ExportTimestamp exportedAt;
};

// The database name from the host's connection description (GLO_OWNERNAME):
// the text between its first and second comma, "ZELTA_???" with fewer than
// two commas.
std::string databaseNameFromOwner(std::string_view ownerName);

// "Dane eksportowane z modulow:" with the chosen master-data modules in the
// file's module order (KONTRAHENT, CENY, ARTYKULY, DEKRETY); a name outside
// that list follows them in the order given.
std::string masterModulesLine(const std::vector<std::string>& modules);

// The header group's lines (without the empty line after them).
Result<std::vector<std::string>> headerGroupLines(const HeaderGroup& header);

// "MM/DD/YYYY o godz. HH:MM"
std::string exportDateText(const ExportTimestamp& at);

// What a reader takes from a header group.
struct HeaderInfo {
  int startLine = 0;  // line of "<ED>" before the group, 0 when none was seen
  int firstLine = 0;  // line holding "<HG>"
  int lastLine = 0;   // line holding "</HG>"
  std::vector<std::string> lines;
  // The lines joined with ". ", without the first six characters ("<HG>: ")
  // and without the text from "</HG>" on: what the wizard shows.
  std::string text;
  std::string databaseName;
  // The text after the colon that follows "Wersja bazy danych", up to the
  // next ". ", trimmed; version is it read as a decimal number (nullopt when
  // it is not one).
  std::string versionText;
  std::optional<double> version;
  // Module names of the description line ("z modulow:" or "z modulu ").
  std::vector<std::string> modules;
  std::string companyName;    // after "Firma:", trimmed (document files)
  std::string warehouseName;  // after "Magazyn:", trimmed (document files)
  std::string exportedAt;     // after "Eksport wykonano dnia: ", without "</HG>"
};

// Parses from the file's first line up to and including the line holding
// "</HG>". Fails when no "<HG>" comes before the first module, when the
// lines before it break the grammar, or when no "</HG>" comes within
// kMaxHeaderLines lines of it.
Result<HeaderInfo> readHeaderGroup(ExchangeLineReader& reader);

// The header group's text rules on lines already read (first line holds "<HG>").
HeaderInfo parseHeaderLines(const std::vector<std::string>& lines);

// A version text read as a decimal number: optional sign, digits, one
// optional decimal point ("." or ",").
std::optional<double> parseVersion(std::string_view text);

}  // namespace travex::exchange
