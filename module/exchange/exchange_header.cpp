/*
 * Turns a HeaderGroup into the header lines of an exchange file, and such lines back into a
 * HeaderInfo. When writing, headerGroupLines first refuses texts that would break the format and
 * then assembles the lines; databaseNameFromOwner and masterModulesLine prepare texts for it. When
 * reading, readHeaderGroup runs the shared parser with a HeaderCollector as its listener, stops
 * once the group is complete or shown to be missing, and hands the collected lines to
 * parseHeaderLines. Both directions use the same prefix constants, so a changed wording changes
 * both and makes older files unreadable to the new code.
 */
#include "module/exchange/exchange_header.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>

#include "module/exchange/exchange_format.hpp"
#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

constexpr std::string_view kDatabasePrefix = "<HG>: Eksport danych z bazy danych: ";
constexpr std::string_view kVersionPrefix = "Wersja bazy danych: ";
// The two description forms part right after "modul" ("ow:" against "u "), so a line of one form
// is not taken for the other when searched by substring.
constexpr std::string_view kModulesPrefix = "Dane eksportowane z modulow:";
constexpr std::string_view kModulePrefix = "Dane eksportowane z modulu ";
constexpr std::string_view kDatePrefix = "Eksport wykonano dnia: ";
constexpr std::string_view kCompanyPrefix = "Firma:";
constexpr std::string_view kWarehousePrefix = "Magazyn:";
constexpr std::string_view kVersionKey = "Wersja bazy danych";
constexpr std::string_view kJoin = ". ";

// what is the label that opens the error message. The tail separator is not looked for (false): it
// has a meaning only in joined table columns.
Status checkHeaderText(std::string_view what, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    return Status::error(std::string(what) + " zawiera znak końca wiersza");
  }
  if (auto found = findReservedText(value, false)) {
    return Status::error(std::string(what) + " zawiera tekst \"" + std::string(*found) +
                         "\", którego nie można zapisać w pliku wymiany");
  }
  return Status::ok();
}

// A header line as readers take it: at most 200 characters, no trailing blanks.
std::string headerLine(std::string_view s) { return text::trimEnd(text::left(s, kMaxLineChars)); }

// The text of line after prefix when the line holds it, trimmed and without "</HG>" and what follows.
std::optional<std::string> after(std::string_view line, std::string_view prefix) {
  // "Eksport wykonano dnia: 03/05/2024 o godz. 09:07 </HG>" gives "03/05/2024 o godz. 09:07".
  // Without "</HG>" the inner find returns npos and substr keeps the whole rest.
  const std::size_t at = line.find(prefix);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + prefix.size());
  rest = rest.substr(0, rest.find(kTagHeaderEnd));
  return text::trim(rest);
}

}  // namespace

// With "a,b,c" the commas stand at 1 and 3, so substr(2, 1) gives "b". Two commas side by side
// give an empty name, not the placeholder.
std::string databaseNameFromOwner(std::string_view ownerName) {
  const std::size_t first = ownerName.find(',');
  if (first == std::string_view::npos) return std::string(kUnknownDatabase);
  const std::size_t second = ownerName.find(',', first + 1);
  if (second == std::string_view::npos) return std::string(kUnknownDatabase);
  return std::string(ownerName.substr(first + 1, second - first - 1));
}

// The outer loop runs over the fixed list, so known names come out in file order and only once,
// even when given twice. With no modules the bare prefix remains.
std::string masterModulesLine(const std::vector<std::string>& modules) {
  std::string line(kModulesPrefix);
  for (const ModuleKind& kind : kMasterModules) {
    if (std::find(modules.begin(), modules.end(), kind.name) != modules.end()) {
      line += " " + std::string(kind.name) + " ";
    }
  }
  for (const std::string& name : modules) {
    bool known = std::any_of(kMasterModules.begin(), kMasterModules.end(),
                             [&](const ModuleKind& kind) { return kind.name == name; });
    if (!known) line += " " + name + " ";
  }
  return text::trimEnd(line);
}

std::string exportDateText(const ExportTimestamp& at) {
  assert(at.month >= 1 && at.month <= 12 && at.day >= 1 && at.day <= 31);
  assert(at.hour >= 0 && at.hour <= 23 && at.minute >= 0 && at.minute <= 59);
  assert(at.year >= 0 && at.year <= 9999);
  // Values in the asserted ranges take 24 characters; snprintf cannot write past the buffer in any
  // case.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d o godz. %02d:%02d", at.month, at.day, at.year, at.hour,
                at.minute);
  return buf;
}

Result<std::vector<std::string>> headerGroupLines(const HeaderGroup& header) {
  // Cut before the check: a tag or line break past the 32nd character is not written, so it must
  // not refuse the header.
  const std::string version = text::left(header.versionText, kVersionChars);
  if (Status s = checkHeaderText("Nazwa bazy danych", header.databaseName); !s) return s;
  if (Status s = checkHeaderText("Wersja bazy danych", version); !s) return s;
  for (const std::string& line : header.descriptionLines) {
    if (Status s = checkHeaderText("Opis nagłówka", line); !s) return s;
  }
  // Assembly starts only after all texts have passed, so a refused header yields no partial lines.
  std::vector<std::string> lines;
  lines.push_back(headerLine(std::string(kDatabasePrefix) + header.databaseName));
  lines.push_back(headerLine(std::string(kVersionPrefix) + version));
  for (const std::string& line : header.descriptionLines) lines.push_back(headerLine(line));
  lines.push_back(std::string(kDatePrefix) + exportDateText(header.exportedAt) + " " +
                  std::string(kTagHeaderEnd));
  return lines;
}

// Normalizes, checks the characters, then converts: " +3,14 " becomes "3.14" and gives 3.14, while
// "1.2.3", "." and an empty text give nullopt.
std::optional<double> parseVersion(std::string_view text) {
  std::string s = text::trim(text);
  // from_chars accepts a leading minus but no plus.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  std::replace(s.begin(), s.end(), ',', '.');
  const std::size_t digitsFrom = (!s.empty() && s[0] == '-') ? 1 : 0;
  const std::string_view body = std::string_view(s).substr(digitsFrom);
  // from_chars alone would also take exponents, "inf" and "nan", so the characters are checked
  // first.
  if (body.empty() || body.find_first_not_of("0123456789.") != std::string_view::npos ||
      std::count(body.begin(), body.end(), '.') > 1 ||
      body.find_first_of("0123456789") == std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The number must use up the whole text, and one outside the range of double is refused too.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

HeaderInfo parseHeaderLines(const std::vector<std::string>& lines) {
  HeaderInfo info;
  info.lines = lines;
  if (lines.empty()) return info;

  // The group's text as the wizard shows it.
  std::string joined = lines[0].substr(std::min(lines[0].find(kTagHeader), lines[0].size()));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    joined += kJoin;
    joined += lines[i];
  }
  // joined begins at "<HG>", whatever stood before it on the line, so the six characters dropped
  // are those of "<HG>: ".
  std::string textPart = text::mid(joined, 6);
  textPart = text::trimEnd(textPart.substr(0, textPart.find(kTagHeaderEnd)));
  info.text = textPart;

  if (std::size_t key = textPart.find(kVersionKey); key != std::string::npos) {
    if (std::size_t colon = textPart.find(':', key); colon != std::string::npos) {
      std::string_view rest = std::string_view(textPart).substr(colon + 1);
      // The separator is a point and a blank, so a decimal point does not end the version: "3.14.
      // Dane" gives "3.14".
      info.versionText = text::trim(rest.substr(0, rest.find(kJoin)));
      info.version = parseVersion(info.versionText);
    }
  }

  // Searched without the prefix's last blank: headerLine drops trailing blanks, so a line with an
  // empty name ends at the colon and must still match.
  if (auto name = after(lines[0], kDatabasePrefix.substr(0, kDatabasePrefix.size() - 1)))
    info.databaseName = *name;
  for (const std::string& line : lines) {
    if (auto many = after(line, kModulesPrefix)) {
      // rest looks into the string owned by many, which lives until the end of the if statement;
      // the names are copied out of it.
      std::string_view rest = *many;
      while (!rest.empty()) {
        const std::size_t from = rest.find_first_not_of(' ');
        if (from == std::string_view::npos) break;
        rest = rest.substr(from);
        const std::size_t to = rest.find(' ');
        info.modules.emplace_back(rest.substr(0, to));
        rest = to == std::string_view::npos ? std::string_view() : rest.substr(to);
      }
    } else if (auto one = after(line, kModulePrefix); one && !one->empty()) {
      info.modules.push_back(*one);
    }
    // after gives a value whenever the line holds the prefix, so the startsWith test makes the
    // dereference valid.
    if (text::startsWith(line, kCompanyPrefix)) info.companyName = *after(line, kCompanyPrefix);
    if (text::startsWith(line, kWarehousePrefix)) info.warehouseName = *after(line, kWarehousePrefix);
    if (auto date = after(line, kDatePrefix)) info.exportedAt = *date;
  }
  return info;
}

namespace {

// Collects the header group as the parser reports it; a module, section or
// end line before it means the file has none where it belongs.
class HeaderCollector : public ExchangeEvents {
 public:
  void onStart(int line) override { startLine = line; }
  void onHeaderLine(std::string_view line, int n) override {
    if (lines.empty()) firstLine = n;
    lines.emplace_back(line);
  }
  void onHeaderEnd(int line) override { lastLine = line; }
  void onModuleBegin(std::string_view, int line) override { notHeader(line); }
  void onTableBegin(std::string_view, int line) override { notHeader(line); }
  void onEnd(int line) override { notHeader(line); }

  // Zero stands for "not met yet" in both line numbers.
  bool over() const { return lastLine != 0 || missingAt != 0; }
  void notHeader(int line) {
    if (lastLine == 0) missingAt = line;
  }

  int startLine = 0;
  int firstLine = 0;
  int lastLine = 0;
  int missingAt = 0;
  std::vector<std::string> lines;
};

}  // namespace

Result<HeaderInfo> readHeaderGroup(ExchangeLineReader& reader) {
  HeaderCollector header;
  // The parser keeps a reference to header, so header must be declared first and outlive it.
  ExchangeParser parser(header);
  if (Status s = feedUntil(reader, parser, [&] { return header.over(); }); !s) {
    // The file's end before the group is the group missing, not the file's.
    if (!parser.error().endOfFile || !reader.status()) return s;
  }
  if (header.missingAt != 0) return formatError(header.missingAt, "\"<HG>\"", &reader.scratch());
  // The input ended early: with no line collected the group never began, otherwise it began and
  // was not closed.
  if (header.lastLine == 0) {
    return formatError(reader.lineNumber(), header.lines.empty() ? "\"<HG>\"" : "\"</HG>\"", nullptr);
  }
  HeaderInfo info = parseHeaderLines(header.lines);
  info.startLine = header.startLine;
  info.firstLine = header.firstLine;
  info.lastLine = header.lastLine;
  return info;
}

}  // namespace travex::exchange
