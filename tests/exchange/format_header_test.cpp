// The header group: the lines the writer builds and what readers take from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

// The name is the second comma-separated field, taken only when a third field follows: "a,b,c,d"
// gives "b", while "SERWER,KRONVA" has a single comma and gets the placeholder. An empty second
// field counts as present, so "a,,b" yields an empty name and not the placeholder. Blanks inside a
// name are kept.
TEST(HeaderGroup, DatabaseNameFromTheConnectionDescription) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SERWER,KRONVA_DEMO,sa", "KRONVA_DEMO"},
      {"a,b,c,d", "b"},
      {"SERWER,KRONVA", "ZELTA_???"},
      {"", "ZELTA_???"},
      {"a,,b", ""},
      {",Ł ódź,", "Ł ódź"},
  };
  for (const auto& [owner, name] : cases) EXPECT_EQ(databaseNameFromOwner(owner), name) << owner;
}

// The order is fixed by the function and not by the argument: the second case passes DEKRETY first
// and still gets KONTRAHENT in front. Names are separated by two blanks, and with no modules the
// line ends at the colon without a trailing blank.
TEST(HeaderGroup, ModulesLineInFileOrder) {
  EXPECT_EQ(masterModulesLine({"KONTRAHENT", "CENY"}), "Dane eksportowane z modulow: KONTRAHENT  CENY");
  EXPECT_EQ(masterModulesLine({"DEKRETY", "ARTYKULY", "CENY", "KONTRAHENT"}),
            "Dane eksportowane z modulow: KONTRAHENT  CENY  ARTYKULY  DEKRETY");
  EXPECT_EQ(masterModulesLine({"ARTYKULY"}), "Dane eksportowane z modulow: ARTYKULY");
  EXPECT_EQ(masterModulesLine({}), "Dane eksportowane z modulow:");
}

TEST(HeaderGroup, LinesOfAMasterDataHeader) {
  HeaderGroup h;
  h.databaseName = "KRONVA_DEMO";
  // Forty digits go in and the expected line keeps the first 32, so a long version text is
  // shortened, not refused.
  h.versionText = "1234567890123456789012345678901234567890";
  h.descriptionLines = {masterModulesLine({"ARTYKULY"})};
  h.exportedAt = {2024, 12, 31, 23, 59};
  auto lines = headerGroupLines(h);
  ASSERT_TRUE(lines) << lines.status().message();
  // The opening tag shares a line with the database name and the closing tag shares one with the
  // date, so one description line makes a group of four lines. The date is month/day/year.
  EXPECT_EQ(*lines, (std::vector<std::string>{
                        "<HG>: Eksport danych z bazy danych: KRONVA_DEMO",
                        "Wersja bazy danych: 12345678901234567890123456789012",
                        "Dane eksportowane z modulow: ARTYKULY",
                        "Eksport wykonano dnia: 12/31/2024 o godz. 23:59 </HG>",
                    }));
  EXPECT_EQ(exportDateText({2025, 3, 7, 9, 5}), "03/07/2025 o godz. 09:05");
}

// A tag or a line break inside a text would be read back as structure, so the group is refused as
// a whole. Each bad text is replaced by a good one before the next is tried, so that one field at
// a time causes the refusal.
TEST(HeaderGroup, RefusesTextsThatWouldBreakTheGroup) {
  HeaderGroup h;
  h.databaseName = "BAZA</HG>";
  EXPECT_FALSE(headerGroupLines(h));
  h.databaseName = "BAZA";
  h.versionText = "1\r\n<HM><X>: Y";
  EXPECT_FALSE(headerGroupLines(h));
  h.versionText = "1";
  h.descriptionLines = {"Firma:<SL>"};
  EXPECT_FALSE(headerGroupLines(h));
  // A long name is cut where readers cut the line.
  h.descriptionLines = {};
  // The limit applies to the whole line: the tag and the fixed words before the name take 36
  // characters, which leaves 164 of the 300 letters.
  h.databaseName = std::string(300, 'n');
  auto lines = headerGroupLines(h);
  ASSERT_TRUE(lines);
  EXPECT_EQ(text::length((*lines)[0]), 200u);
}

// Writes the smallest file beginning the header reader can meet and reads it back from the start
// line. The module line after the group gives the reader something beyond the closing tag at which
// it must not be looking. A failed write is returned as the result, so the caller's message shows
// the writer's error.
Result<HeaderInfo> writeThenRead(const HeaderGroup& h) {
  StringSink sink;
  ExchangeWriter w(sink);
  if (Status s = w.writeStart(); !s) return s;
  if (Status s = w.writeHeaderGroup(h); !s) return s;
  if (Status s = w.writeModuleBegin("CENY", "EKSPORT MODULU CENY"); !s) return s;
  ExchangeLineReader r = ExchangeLineReader::fromBytes(sink.bytes());
  return readHeaderGroup(r);
}

TEST(HeaderGroup, MasterDataHeaderReadsBack) {
  HeaderGroup h;
  h.databaseName = "KRONVA_DEMO";
  h.versionText = "12.5";
  h.descriptionLines = {masterModulesLine({"KONTRAHENT", "CENY"})};
  h.exportedAt = {2025, 3, 7, 9, 5};
  auto info = writeThenRead(h);
  ASSERT_TRUE(info) << info.status().message();
  EXPECT_EQ(info->startLine, 1);
  EXPECT_EQ(info->firstLine, 3);
  EXPECT_EQ(info->lastLine, 6);
  // The text joins the lines with ". " and drops both tags. The point in "12.5" has no blank after
  // it, so it does not look like such a joint.
  EXPECT_EQ(info->text,
            "Eksport danych z bazy danych: KRONVA_DEMO. Wersja bazy danych: 12.5. "
            "Dane eksportowane z modulow: KONTRAHENT  CENY. Eksport wykonano dnia: 03/07/2025 o godz. 09:05");
  EXPECT_EQ(info->databaseName, "KRONVA_DEMO");
  EXPECT_EQ(info->versionText, "12.5");
  ASSERT_TRUE(info->version);
  EXPECT_DOUBLE_EQ(*info->version, 12.5);
  // The two blanks between module names are what splits them again.
  EXPECT_EQ(info->modules, (std::vector<std::string>{"KONTRAHENT", "CENY"}));
  EXPECT_EQ(info->exportedAt, "03/07/2025 o godz. 09:05");
  // A master data header has no company line, and the field then stays empty without an error.
  EXPECT_EQ(info->companyName, "");
}

TEST(HeaderGroup, DocumentHeaderReadsBack) {
  HeaderGroup h;
  h.databaseName = databaseNameFromOwner("SRV");
  h.versionText = "7";
  // The singular "modulu" must be recognised as well as the plural "modulow". The company name
  // itself contains ". ", so cutting it where the joined text is divided would leave "Hurtownia
  // Żak sp".
  h.descriptionLines = {"Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE", "Firma:Hurtownia Żak sp. j.",
                        "Magazyn:Główny"};
  auto info = writeThenRead(h);
  ASSERT_TRUE(info) << info.status().message();
  EXPECT_EQ(info->databaseName, "ZELTA_???");
  EXPECT_EQ(info->modules, (std::vector<std::string>{"DOKUMENTY_MAGAZYNOWE"}));
  EXPECT_EQ(info->companyName, "Hurtownia Żak sp. j.");
  EXPECT_EQ(info->warehouseName, "Główny");
  EXPECT_EQ(info->version, 7.0);
  // Name, version, three description lines and the export date make six.
  EXPECT_EQ(info->lines.size(), 6u);
}

// Outer blanks, a sign, and either a comma or a point are accepted. Exponents, a second point,
// inner text and a lone point give no value, which is distinct from zero.
TEST(HeaderGroup, VersionReadAsADecimalNumber) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {"12.5", 12.5},      {" 7 ", 7.0},          {"3,25", 3.25},         {"-1", -1.0},
      {"+2", 2.0},         {"abc", std::nullopt}, {"", std::nullopt},     {"1.2.3", std::nullopt},
      {".", std::nullopt}, {"1e5", std::nullopt}, {"12 a", std::nullopt},
  };
  for (const auto& [textValue, expected] : cases) EXPECT_EQ(parseVersion(textValue), expected) << textValue;
  // The version ends at the next ". ", even inside one line.
  HeaderInfo info =
      parseHeaderLines({"<HG>: Eksport danych z bazy danych: X", "Wersja bazy danych:  4.75. dalej",
                        "Eksport wykonano dnia: 01/01/2020 o godz. 00:00 </HG>"});
  // The extra blank before the number is dropped. The first point is followed by a digit and does
  // not end the version; the second is followed by a blank and does.
  EXPECT_EQ(info.versionText, "4.75");
  EXPECT_EQ(info.version, 4.75);
}

TEST(HeaderGroup, MalformedGroupsNameTheirLine) {
  struct Case {
    const char* text;
    const char* start;  // the error text begins with this
  };
  // The number is that of the line where reading stopped: the module line in the first case, the
  // last line of the file in the second, and 0 when no line could be read.
  const std::vector<Case> cases = {
      {"<ED>EKSPORT\r\n\r\n<HM><A>: B\r\n", "Linia nr 3: oczekiwano \"<HG>\""},
      {"<ED>\r\n<HG>: Eksport\r\nWersja\r\n", "Linia nr 3: oczekiwano \"</HG>\""},
      {"", "Linia nr 0: oczekiwano \"<HG>\""},
  };
  for (const Case& c : cases) {
    ExchangeLineReader r = ExchangeLineReader::fromBytes(c.text);
    auto info = readHeaderGroup(r);
    ASSERT_FALSE(info) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(info.status().message().rfind(c.start, 0), 0u) << info.status().message();
  }
  std::string endless = "<HG>: Eksport\r\n";
  for (int i = 0; i < 100; ++i) endless += "wiersz\r\n";
  ExchangeLineReader r = ExchangeLineReader::fromBytes(endless + "</HG>\r\n");
  auto info = readHeaderGroup(r);
  ASSERT_FALSE(info);
  EXPECT_EQ(info.status().message().rfind("Linia nr " + std::to_string(kMaxHeaderLines) + ":", 0), 0u)
      << info.status().message();
}

}  // namespace
}  // namespace travex::exchange
