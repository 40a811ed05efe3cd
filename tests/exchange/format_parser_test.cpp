// The exchange parser: what the writer writes comes back as the events of
// its elements, in order, and a line that breaks the grammar is reported once
// with its kind, its number and what was expected there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_parser.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

// Every event as one line of text.
class Recorder : public ExchangeEvents {
 public:
  void onStart(int n) override { add("start", n); }
  void onHeaderLine(std::string_view line, int n) override { add("header " + std::string(line), n); }
  void onHeaderEnd(int n) override { add("header end", n); }
  void onModuleBegin(std::string_view name, int n) override { add("module " + std::string(name), n); }
  void onModuleEnd(int n) override { add("module end", n); }
  void onTableBegin(std::string_view name, int n) override { add("table " + std::string(name), n); }
  // The vector arrives as a modifiable reference; the recorder only reads it and joins the names
  // with commas.
  void onColumns(std::vector<std::string>& names, int n) override {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
    add("columns " + joined, n);
  }
  void onColumnTypes(std::string_view flags, int n) override { add("types " + std::string(flags), n); }
  void onRowCount(std::uint64_t count, int n) override { add("count " + std::to_string(count), n); }
  void onRowBegin(std::uint64_t row, int n) override { add("row " + std::to_string(row), n); }
  // This event carries no line number, so its entry has no "n: " prefix. Columns count from 0,
  // whereas rows count from 1, as the expected lists show.
  void onValue(std::size_t column, std::string_view value) override {
    events.push_back("value " + std::to_string(column) + " " + std::string(value));
  }
  void onRowEnd(int n) override { add("row end", n); }
  void onTableEnd(int n) override { add("table end", n); }
  void onEnd(int n) override { add("end", n); }
  void onFileEnd(int n) override { add("file end", n); }
  // The entry holds the line twice, once from the error's field and once inside its message. The
  // tests compare both.
  void onError(const ParseError& e) override { add("error " + e.status.message(), e.line); }

  std::vector<std::string> events;

 private:
  void add(std::string what, int n) { events.push_back(std::to_string(n) + ": " + what); }
};

// Parses the bytes whole; the recorder's events.
std::vector<std::string> parse(const std::string& bytes, ParseError* error = nullptr) {
  // The recorder comes first because the parser reports to it and must not outlive it.
  Recorder recorder;
  ExchangeParser parser(recorder);
  ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
  std::string line;
  while (r.next(line)) parser.feed(line, r.lineNumber());
  // Finishing is told the last line read, which is where errors about a file that ends too early
  // are placed. It is called after a failure too, so a second report from here would show up in
  // the events.
  parser.finish(r.lineNumber());
  // The error is copied out before the parser goes out of scope; callers that want only the events
  // pass nothing.
  if (error != nullptr) *error = parser.error();
  return recorder.events;
}

// Calls the writer in the order of the file format, from the start line to the end line, then
// compares the complete event list. Comparing whole lists also catches events that are extra or
// out of order.
TEST(ExchangeParser, WhatTheWriterWroteComesBackAsEvents) {
  StringSink sink;
  ExchangeWriter w(sink);
  HeaderGroup h;
  h.databaseName = "KRONVA_DEMO";
  h.versionText = "12.5";
  h.descriptionLines = {masterModulesLine({"CENY"})};
  h.exportedAt = {2025, 3, 7, 9, 5};
  ASSERT_TRUE(w.writeStart().isOk());
  ASSERT_TRUE(w.writeHeaderGroup(h).isOk());
  ASSERT_TRUE(w.writeModuleBegin("CENY", "EKSPORT MODULU CENY").isOk());
  ASSERT_TRUE(w.writeTableBegin("JEDNOSTKA").isOk());
  ASSERT_TRUE(w.writeColumnHeader({"UWAGI", "ID_JEDNOSTKI", "NAZWA"}).isOk());
  // One flag for each of the three columns named above; the parser refuses a different number.
  ASSERT_TRUE(w.writeColumnTypes("101").isOk());
  // The count is written before the rows, so it must equal the number of rows begun below.
  ASSERT_TRUE(w.writeRowCount(2).isOk());
  ASSERT_TRUE(w.writeRowBegin().isOk());
  ASSERT_TRUE(w.writeValue(std::string("dwa\r\nwiersze")).isOk());
  ASSERT_TRUE(w.writeValue(std::string("1")).isOk());
  ASSERT_TRUE(w.writeValue(std::string("szt. O'Brien")).isOk());
  ASSERT_TRUE(w.writeRowEnd().isOk());
  ASSERT_TRUE(w.writeRowBegin().isOk());
  // An absent value is written as the word "brak". The parser passes that word on as text, and
  // turning it into a null is left to whoever receives the event.
  ASSERT_TRUE(w.writeValue(std::nullopt).isOk());
  ASSERT_TRUE(w.writeValue(std::string("2")).isOk());
  ASSERT_TRUE(w.writeValue(std::string(80, 'k')).isOk());
  ASSERT_TRUE(w.writeRowEnd().isOk());
  ASSERT_TRUE(w.writeTableEnd().isOk());
  ASSERT_TRUE(w.writeTableBegin("MAGAZYN").isOk());
  ASSERT_TRUE(w.writeColumnHeader({"ID_MAGAZYNU"}).isOk());
  ASSERT_TRUE(w.writeColumnTypes("0").isOk());
  // With a count of 0 the table end follows directly, and no row events may appear.
  ASSERT_TRUE(w.writeRowCount(0).isOk());
  ASSERT_TRUE(w.writeTableEnd().isOk());
  ASSERT_TRUE(w.writeModuleEnd().isOk());
  ASSERT_TRUE(w.writeEnd().isOk());

  const std::vector<std::string> expected = {
      "1: start",
      "3: header <HG>: Eksport danych z bazy danych: KRONVA_DEMO",
      "4: header Wersja bazy danych: 12.5",
      "5: header Dane eksportowane z modulow: CENY",
      "6: header Eksport wykonano dnia: 03/07/2025 o godz. 09:05 </HG>",
      "6: header end",
      "8: module CENY",
      "10: table JEDNOSTKA",
      "12: columns UWAGI,ID_JEDNOSTKI,NAZWA",
      "13: types 101",
      "14: count 2",
      "15: row 1",
      "value 0 dwa\r\nwiersze",
      "value 1 1",
      "value 2 szt. O'Brien",
      "20: row end",
      "21: row 2",
      "value 0 brak",
      "value 1 2",
      "value 2 " + std::string(80, 'k'),
      "26: row end",
      "27: table end",
      "29: table MAGAZYN",
      "31: columns ID_MAGAZYNU",
      "32: types 0",
      "33: count 0",
      "34: table end",
      "36: module end",
      "38: end",
      "39: file end",
  };
  EXPECT_EQ(parse(sink.bytes()), expected);
}

TEST(ExchangeParser, TheFirstBrokenLineIsReportedOnce) {
  const std::string start = "<ED>EKSPORT\r\n<HM><CENY>: EKSPORT MODULU CENY\r\n";
  const std::string head = start + "<HT><JEDNOSTKA>: EKSPORT TABELI JEDNOSTKA\r\n<HA> ID, NAZWA </HA>\r\n";
  const std::string typed = head + "<LT>01</LT>\r\n";
  struct Case {
    const char* name;
    std::string text;
    ParseErrorKind kind;
    int line;
    const char* expected;  // the status names it after "oczekiwano "
  };
  const std::vector<Case> cases = {
      {"second start", start + "<ED>EKSPORT\r\n", ParseErrorKind::SecondStart, 3, "jednego"},
      {"end without start", "</ED>KONIEC\r\n", ParseErrorKind::EndWithoutStart, 1, "\"</ED>\""},
      {"module in a module", start + "<HM><ARTYKULY>: X\r\n", ParseErrorKind::ModuleInModule, 3, "\"</HM>\""},
      {"module before the start", "<HM><CENY>: X\r\n", ParseErrorKind::ModuleOutsideExport, 1, "modułu"},
      {"module line malformed", "<ED>\r\n<HM>CENY\r\n", ParseErrorKind::BadModuleLine, 2, "\"<HM><NAZWA>"},
      {"module end without a module", "<ED>\r\n</HM>\r\n", ParseErrorKind::ModuleEndWithoutModule, 2,
       "\"</HM>\""},
      {"table outside a module", "<ED>\r\n<HT><X>: Y\r\n", ParseErrorKind::TableOutsideModule, 2, "\"<HT>\""},
      {"row tag between sections", start + "<SL>\r\n", ParseErrorKind::TagOutsideSection, 3, "\"<HT>\""},
      {"header group after a module", start + "<HG>: X </HG>\r\n", ParseErrorKind::BadHeaderGroup, 3,
       "nagłówka"},
      {"types before the header", start + "<HT><X>: Y\r\n<LT>0</LT>\r\n", ParseErrorKind::MissingColumnHeader,
       4, "\"<HA>\""},
      {"empty column name", start + "<HT><X>: Y\r\n<HA> A, , B </HA>\r\n", ParseErrorKind::BadColumnHeader, 4,
       "nazwy kolumny"},
      {"count before the types", head + "<LR>0</LR>\r\n", ParseErrorKind::MissingColumnTypes, 5, "\"<LT>\""},
      {"a flag too few", head + "<LT>0</LT>\r\n", ParseErrorKind::BadColumnTypes, 5, "\"<LT>\" i 2"},
      {"row before the count", typed + "<SL>\r\n", ParseErrorKind::MissingRowCount, 6, "\"<LR>\""},
      {"count not a number", typed + "<LR>x</LR>\r\n", ParseErrorKind::BadRowCount, 6, "\"<LR>\", liczby"},
      {"fewer rows than counted", typed + "<LR>1</LR>\r\n</HT>\r\n", ParseErrorKind::RowCountDiffers, 7,
       "\"<SL>\""},
      {"a row more than counted", typed + "<LR>0</LR>\r\n<SL>\r\n", ParseErrorKind::RowCountDiffers, 7,
       "\"</HT>\" po 0"},
      {"value block between rows", typed + "<LR>1</LR>\r\n<DT>1</DT>\r\n", ParseErrorKind::BadSectionTag, 7,
       "\"<SL>\""},
      {"row short of a block", typed + "<LR>1</LR>\r\n<SL>\r\n<DT>1</DT>\r\n</EL>\r\n",
       ParseErrorKind::BadRow, 9, "\"<DT>\" wartości kolumny 2 z 2"},
      {"row with a block more", typed + "<LR>1</LR>\r\n<SL>\r\n<DT>1</DT>\r\n<DT>a</DT>\r\n<DT>b</DT>\r\n",
       ParseErrorKind::BadRow, 10, "\"</EL>\" po 2"},
      {"file ends in a row", typed + "<LR>1</LR>\r\n<SL>\r\n<DT>1</DT>\r\n", ParseErrorKind::UnfinishedTable,
       8, "\"<DT>\" wartości kolumny 2 z 2"},
      {"file ends in the header group", "<ED>\r\n<HG>: X\r\n", ParseErrorKind::UnfinishedHeader, 2,
       "\"</HG>\""},
      {"module not closed", start + "</ED>KONIEC\r\n", ParseErrorKind::UnclosedModule, 3, "\"</HM>\""},
      {"no end line", start + "</HM>\r\n", ParseErrorKind::MissingEnd, 3, "\"</ED>\""},
      {"no module", "<ED>\r\n</ED>\r\n", ParseErrorKind::NoModules, 2, "modułu"},
  };
  for (const Case& c : cases) {
    ParseError error;
    std::vector<std::string> events = parse(c.text, &error);
    // Taking the last event of an empty list is undefined, so the case must stop here if nothing
    // was recorded.
    ASSERT_FALSE(events.empty()) << c.name;
    const std::string prefix =
        std::to_string(c.line) + ": error Linia nr " + std::to_string(c.line) + ": oczekiwano " + c.expected;
    // The error must be the last event. Anything raised by later lines, or by finishing, would
    // take its place and fail here.
    EXPECT_EQ(events.back().rfind(prefix, 0), 0u) << c.name << ": " << events.back();
    EXPECT_EQ(error.kind, c.kind) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.status.code(), kFormatError) << c.name;
    // The last entry is left out because it is the error itself. Writing the bound as i + 1 avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i].find("error"), std::string::npos) << c.name << ": reported twice";
    }
  }
}

TEST(ExchangeParser, TableSectionsOfAnOpenModule) {
  // How the imports hand it a run of sections: the module line read already.
  Recorder recorder;
  // In this mode the parser starts as if inside a module, so a table line is accepted although
  // neither a start line nor a module line was fed. The closing lines of the module and the export
  // are still taken.
  ExchangeParser parser(recorder, ParseFrom::TableSections);
  int n = 0;
  for (std::string_view line :
       {"<HT><X>: EKSPORT TABELI X", "<HA> A </HA>", "<LT>1</LT>", "<LR>0</LR>", "</HT>", "</HM>", "</ED>"}) {
    // Numbers are supplied by the caller and start at 1 here. The parser does not count lines
    // itself.
    parser.feed(line, ++n);
  }
  parser.finish(n);
  EXPECT_FALSE(parser.failed()) << parser.error().status.message();
  // A file end as the last event shows that finishing succeeded; a failure would leave an error
  // there.
  EXPECT_EQ(recorder.events.back(), "7: file end");
}

}  // namespace
}  // namespace travex::exchange
