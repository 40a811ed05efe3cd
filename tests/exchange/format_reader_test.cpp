// The readers: the line reader, each element's parser, value blocks, and the
// errors (with line numbers) for malformed files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

std::string rep(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Reading stops both at the end and on a read error, so a caller that cares must look at the
// reader's status afterwards.
std::vector<std::string> allLines(ExchangeLineReader& r) {
  std::vector<std::string> lines;
  std::string line;
  while (r.next(line)) lines.push_back(line);
  return lines;
}

// A reader over UTF-8 text written the way files are: Windows-1250.
ExchangeLineReader over(std::string_view utf8) { return ExchangeLineReader::fromBytes(text::toCp1250(utf8)); }

bool namesLine(const Status& s, int line) {
  return s.message().rfind("Linia nr " + std::to_string(line) + ":", 0) == 0 && s.code() == kFormatError;
}

TEST(ExchangeLineReader, LineEndsBlanksAndTheTwoHundredCharacterCut) {
  // The pieces cover a line ended by LF alone, trailing and leading blanks, an empty line, and a
  // last line without an ending. The 199 letters followed by an extra CR make exactly 200
  // characters, which is not a cut; 250 letters are.
  ExchangeLineReader r = ExchangeLineReader::fromBytes("a\r\nb\nc  \r\n  d\r\n\r\n" + rep("x", 200) + "\r\n" +
                                                       rep("y", 199) + "\r\r\n" + rep("z", 250) + "\r\nlast");
  std::vector<std::string> lines;
  std::vector<bool> cut;
  std::string line;
  while (r.next(line)) {
    lines.push_back(line);
    // The flag describes the line just delivered, so it is collected before the next call replaces
    // it.
    cut.push_back(r.lastLineCut());
  }
  EXPECT_TRUE(r.status());
  const std::vector<std::string> expected = {
      "a", "b", "c", "  d", "", rep("x", 200), rep("y", 199) + "\r", rep("z", 200), "last"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(cut, (std::vector<bool>{false, false, false, false, false, false, false, true, false}));
  // The number stays at the last line delivered; the failed call that ends the loop does not raise
  // it.
  EXPECT_EQ(r.lineNumber(), 9);
}

TEST(ExchangeLineReader, DecodesWindows1250) {
  // "Zażółć" in Windows-1250, then a character past the cut made of two UTF-8 bytes.
  ExchangeLineReader r =
      ExchangeLineReader::fromBytes("Za\xBF\xF3\xB3\xE6\r\n" + rep("a", 199) + "\xB9\xB9\r\n");
  std::string line;
  // The input bytes are Windows-1250 but the delivered text is UTF-8, so one input byte can become
  // two. The cut counts characters, not bytes: counting bytes would split the last letter of the
  // second line.
  ASSERT_TRUE(r.next(line));
  EXPECT_EQ(line, "Zażółć");
  ASSERT_TRUE(r.next(line));
  EXPECT_EQ(line, rep("a", 199) + "ą");  // 200 characters, 201 bytes
  EXPECT_TRUE(r.lastLineCut());
}

TEST(ExchangeLineReader, ReadsAFileAcrossItsBufferAndReportsAMissingOne) {
  // The process number in the directory name keeps test runs going on at the same time apart.
  const auto dir = std::filesystem::temp_directory_path() / ("travex_reader_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "plik.txt").string();
  {
    // Binary mode keeps the written line ends as they are. The enclosing block closes the stream,
    // so the data is on disk before the reader opens the file.
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 20000; ++i) out << "wiersz " << i << " \xB3\r\n";  // more than one 64 KiB chunk
  }
  auto r = ExchangeLineReader::open(path);
  ASSERT_TRUE(r) << r.status().message();
  std::vector<std::string> lines = allLines(*r);
  EXPECT_TRUE(r->status());
  ASSERT_EQ(lines.size(), 20000u);
  // This line begins roughly 186,000 bytes in, beyond the first two chunks, so text lost or
  // doubled at a chunk border would shift it.
  EXPECT_EQ(lines[12345], "wiersz 12345 ł");
  EXPECT_EQ(r->lineNumber(), 20000);

  // Opening reports the missing file at once, with the read code and the system's own wording,
  // rather than giving a reader that delivers no lines.
  auto missing = ExchangeLineReader::open((dir / "nie_ma.txt").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.status().code(), kReadError);
  EXPECT_NE(missing.status().message().find(std::strerror(ENOENT)), std::string::npos);
  std::filesystem::remove_all(dir);
}

// The name stands in its own brackets directly after the tag and must be followed by a colon. It
// may not be empty, start with a blank, or contain a colon or an opening bracket. The description
// after the colon is free: it may be empty or hold further colons.
TEST(TagLines, ModuleAndTableNames) {
  struct Case {
    const char* line;
    bool table;
    const char* name;  // nullptr: malformed
  };
  const std::vector<Case> cases = {
      {"<HM><KONTRAHENT>: EKSPORT MODULU KONTRAHENT", false, "KONTRAHENT"},
      {"<HM><POZYCJE_ZAMOWIENIA>: EKSPORT POZYCJI ZAMOWIENIA", false, "POZYCJE_ZAMOWIENIA"},
      {"<HT><KRAJE>: EKSPORT TABELI KRAJE", true, "KRAJE"},
      {"<HT><KRAJE>:", true, "KRAJE"},
      {"<HT><K>: x: y", true, "K"},
      {"<HM>KONTRAHENT: EKSPORT", false, nullptr},
      {"<HM><>: EKSPORT", false, nullptr},
      {"<HM><KONTRAHENT", false, nullptr},
      {"<HM><KONTRAHENT> EKSPORT", false, nullptr},
      {" <HM><KONTRAHENT>: x", false, nullptr},
      {"<HM><A:B>: x", false, nullptr},
      {"<HM><A<B>: x", false, nullptr},
      {"<HM>< A>: x", false, nullptr},
      {"<HM>", false, nullptr},
      {"<HT><KRAJE>: EKSPORT TABELI KRAJE", false, nullptr},  // wrong tag for a module
  };
  for (const Case& c : cases) {
    // The line number is passed in because these parsers see one line and have no reader; 7 is
    // arbitrary and must come back in the error.
    auto name = c.table ? parseTableLine(c.line, 7) : parseModuleLine(c.line, 7);
    if (c.name == nullptr) {
      ASSERT_FALSE(name) << c.line;
      EXPECT_TRUE(namesLine(name.status(), 7)) << name.status().message();
    } else {
      ASSERT_TRUE(name) << c.line << ": " << name.status().message();
      EXPECT_EQ(*name, c.name);
    }
  }
}

// A header may wrap after any comma, even right after the opening tag. The caller reads the first
// line and hands it over, and the function takes further lines from the same reader until the
// closing tag.
TEST(ColumnHeader, ThreeLinesGiveTheSameNamesAsOne) {
  const std::vector<std::string> expected = {"ID_KONTRAHENTA", "NAZWA", "NIP", "UWAGI", "ID_FIRMY"};
  for (const char* text : {"<HA> ID_KONTRAHENTA, NAZWA, NIP, UWAGI, ID_FIRMY </HA>\r\n",
                           "<HA> ID_KONTRAHENTA,\r\nNAZWA, NIP,\r\nUWAGI, ID_FIRMY </HA>\r\n",
                           "<HA>\r\nID_KONTRAHENTA, NAZWA,\r\nNIP, UWAGI,\r\nID_FIRMY </HA>\r\n"}) {
    ExchangeLineReader r = over(text);
    std::string first;
    ASSERT_TRUE(r.next(first));
    auto names = readColumnHeader(r, first);
    ASSERT_TRUE(names) << text << names.status().message();
    EXPECT_EQ(*names, expected) << text;
  }
}

TEST(ColumnHeader, MalformedHeadersNameTheirLine) {
  struct Case {
    const char* text;
    int line;
  };
  // An error inside one line names that line. When the closing tag is missing, the line is the one
  // that could not be a continuation: the types line, number 3, in the first case.
  const std::vector<Case> cases = {
      {"<HA> A, B,\r\nC,\r\n<LT>111</LT>\r\n", 3},  // "</HA>" missing: never read <LT> as a name
      {"<HA> A, B,\r\n", 1},                        // the file ends
      {"<HA> A, , B </HA>\r\n", 1},                 // an empty name
      {"<HA> A, B, </HA>\r\n", 1},                  // a comma before "</HA>"
      {"<HA> A, B\r\nC </HA>\r\n", 1},              // a wrapped line must end with a comma
      {"<HA> A, <DT>B</DT> </HA>\r\n", 1},          // a tag inside
      {"A, B </HA>\r\n", 1},                        // no "<HA>"
  };
  for (const Case& c : cases) {
    ExchangeLineReader r = over(c.text);
    std::string first;
    ASSERT_TRUE(r.next(first));
    auto names = readColumnHeader(r, first);
    // Stopping here matters, because the status is examined next and describes an error only when
    // there is no result.
    ASSERT_FALSE(names) << c.text;
    EXPECT_TRUE(namesLine(names.status(), c.line)) << c.text << " -> " << names.status().message();
  }
  // More names than a column-type line can carry.
  std::string wide = "<HA>";
  // The loop runs to the limit inclusive and "X" follows, so there are two names too many. The
  // wrapped lines end in commas and are otherwise well formed, which leaves the count as the
  // reason for refusal.
  for (std::size_t i = 0; i <= kMaxColumns; ++i) wide += " C" + std::to_string(i) + ",\r\n";
  ExchangeLineReader r = over(wide + "X </HA>\r\n");
  std::string first;
  ASSERT_TRUE(r.next(first));
  EXPECT_FALSE(readColumnHeader(r, first));
}

// Both tags must enclose the flags exactly, with nothing before or after them, and the flags must
// be 0 or 1. The caller supplies the number of columns, so no columns with no flags is valid.
TEST(ColumnTypes, MustBeExactlyOneFlagPerColumn) {
  struct Case {
    const char* line;
    std::size_t columns;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"<LT>0101</LT>", 4, true},  {"<LT>1</LT>", 1, true},     {"<LT></LT>", 0, true},
      {"<LT>0101</LT>", 3, false}, {"<LT>0101</LT>", 5, false}, {"<LT>01x1</LT>", 4, false},
      {"<LT>01 1</LT>", 4, false}, {" <LT>011</LT>", 3, false}, {"<LT>011</LT>x", 3, false},
      {"<LT>011", 3, false},       {"011</LT>", 3, false},      {"<LT>011</LR>", 3, false},
      {"<LT</LT>", 0, false},
  };
  for (const Case& c : cases) {
    auto flags = parseColumnTypes(c.line, 12, c.columns);
    EXPECT_EQ(static_cast<bool>(flags), c.ok) << c.line << " / " << c.columns;
    if (!flags) {
      EXPECT_TRUE(namesLine(flags.status(), 12)) << flags.status().message();
    }
  }
  EXPECT_EQ(*parseColumnTypes("<LT>0110</LT>", 1, 4), "0110");
}

// Signs, blanks, exponents and leading zeros are refused, though a plain 0 is valid. Eighteen
// digits are accepted and nineteen nines are not, even though that number would still fit an
// unsigned 64-bit integer.
TEST(RowCount, PlainDecimalOnly) {
  struct Case {
    const char* line;
    std::optional<std::uint64_t> count;
  };
  const std::vector<Case> cases = {
      {"<LR>0</LR>", 0},
      {"<LR>12</LR>", 12},
      {"<LR>999999999999999999</LR>", 999999999999999999ull},
      {"<LR>012</LR>", std::nullopt},
      {"<LR>-1</LR>", std::nullopt},
      {"<LR>+1</LR>", std::nullopt},
      {"<LR></LR>", std::nullopt},
      {"<LR>1 </LR>", std::nullopt},
      {"<LR>1e3</LR>", std::nullopt},
      {"<LR>9999999999999999999</LR>", std::nullopt},
      {"<LR>12", std::nullopt},
      {"x<LR>12</LR>", std::nullopt},
  };
  for (const Case& c : cases) {
    auto count = parseRowCount(c.line, 3);
    // Both sides must agree on whether there is a number before either is dereferenced below.
    ASSERT_EQ(static_cast<bool>(count), c.count.has_value()) << c.line;
    if (count) {
      EXPECT_EQ(*count, *c.count);
    } else {
      EXPECT_TRUE(namesLine(count.status(), 3));
    }
  }
}

TEST(ValueBlock, ReadingRules) {
  struct Case {
    const char* name;
    std::string text;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"one line", "<DT>abc</DT>\r\n", "abc"},
      {"brak is kept as text", "<DT>brak</DT>\r\n", "brak"},
      {"apostrophe pairs", "<DT>O''Brien ''''</DT>\r\n", "O'Brien ''"},
      {"trimmed", "<DT>   x y   </DT>\r\n", "x y"},
      {"first line of 75 continues directly", "<DT>" + rep("a", 71) + "\r\nb</DT>\r\n", rep("a", 71) + "b"},
      {"first line of 74 adds a line break", "<DT>" + rep("a", 70) + "\r\nb</DT>\r\n",
       rep("a", 70) + "\r\nb"},
      {"later line of 75 continues", "<DT>a\r\n" + rep("b", 75) + "\r\nc</DT>\r\n",
       "a\r\n" + rep("b", 75) + "c"},
      {"an empty line is a line break", "<DT>a\r\n\r\nb</DT>\r\n", "a\r\n\r\nb"},
      {"starts with a line break", "<DT>\r\nx</DT>\r\n", "\r\nx"},
      {"ends with a line break", "<DT>x\r\n</DT>\r\n", "x\r\n"},
      {"trailing blanks of a line are gone", "<DT>" + rep("a", 70) + " \r\nb</DT>\r\n",
       rep("a", 70) + "\r\nb"},
      {"Polish letters count once", "<DT>" + rep("ż", 71) + "\r\nb</DT>\r\n", rep("ż", 71) + "b"},
      {"kept whole past 500", "<DT>" + rep("a", 71) + "\r\n" + rep(rep("a", 75) + "\r\n", 8) + "</DT>\r\n",
       rep("a", 671)},
  };
  for (const Case& c : cases) {
    ExchangeLineReader r = over(c.text);
    std::string first;
    ASSERT_TRUE(r.next(first));
    auto value = readValueBlock(r, first);
    ASSERT_TRUE(value) << c.name << ": " << value.status().message();
    EXPECT_EQ(*value, c.value) << c.name;
    std::string after;
    EXPECT_FALSE(r.next(after)) << c.name << ": read past the block's last line";
  }
  EXPECT_EQ(absentAsNull("brak"), std::nullopt);
  EXPECT_EQ(absentAsNull("Brak"), SqlValue("Brak"));
  EXPECT_EQ(absentAsNull(""), SqlValue(""));
}

TEST(ValueBlock, BrokenBlocksNameTheirLine) {
  struct Case {
    const char* text;
    int line;
  };
  const std::vector<Case> cases = {
      {"<DT>abc\r\ndef\r\n", 2},             // the file ends inside the block
      {"<DT>abc\r\n<SL>\r\nx</DT>\r\n", 2},  // the next row starts inside the block
      {"<DT>abc\r\n</EL>\r\n", 2},
      {"<DT>a<DT>b</DT>\r\n", 1},
      {"abc</DT>\r\n", 1},         // no "<DT>"
      {"<DT>x</DT> y\r\n", 1},     // text after "</DT>"
      {"<DT>x</DT></DT>\r\n", 1},  // a stray "</DT>" inside the value
      {"<DT>abc\r\nd</DT>e</DT>\r\n", 2},
      {"<DT<DT>>brak</DT>\r\n", 1},  // junk before the tag
      {" <DT>x</DT>\r\n", 1},        // the tag not at the line's start
  };
  for (const Case& c : cases) {
    ExchangeLineReader r = over(c.text);
    std::string first;
    ASSERT_TRUE(r.next(first));
    auto value = readValueBlock(r, first);
    ASSERT_FALSE(value) << c.text;
    EXPECT_TRUE(namesLine(value.status(), c.line)) << c.text << " -> " << value.status().message();
  }
}

TEST(ValueBlock, HugeBlockIsReadWithBoundedText) {
  // A block of many long lines and blanks: the kept value is still exact.
  std::string text = "<DT>" + rep(" ", 150) + "\r\n";
  for (int i = 0; i < 5000; ++i) text += rep("m", 80) + "\r\n";
  text += "</DT>\r\n";
  ExchangeLineReader r = over(text);
  std::string first;
  ASSERT_TRUE(r.next(first));
  auto value = readValueBlock(r, first);
  ASSERT_TRUE(value) << value.status().message();
  // The blank first line is shorter than 75 after its blanks are dropped.
  EXPECT_EQ(*value, "\r\n" + rep("m", 400000));
  // A caller that asks for a cut gets one.
  ExchangeLineReader again = over(text);
  ASSERT_TRUE(again.next(first));
  auto cut = readValueBlock(again, first, kReaderValueChars);
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, "\r\n" + rep("m", 498));
  // Past kMaxValueChars the block is refused at its last line, never cut.
  std::string huge = "<DT>x\r\n";
  const int lines = static_cast<int>(kMaxValueChars / 80) + 2;
  for (int i = 0; i < lines; ++i) huge += rep("m", 80) + "\r\n";
  huge += "</DT>\r\n";
  ExchangeLineReader big = over(huge);
  ASSERT_TRUE(big.next(first));
  auto refused = readValueBlock(big, first);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(namesLine(refused.status(), lines + 2)) << refused.status().message();
}

TEST(RowValues, CountsBlocksAgainstColumns) {
  const std::string row = "<DT>1</DT>\r\n<DT>dwa\r\nwiersze</DT>\r\n<DT>brak</DT>\r\n</EL>\r\n";
  {
    ExchangeLineReader r = over(row);
    auto values = readRowValues(r, 3);
    ASSERT_TRUE(values) << values.status().message();
    EXPECT_EQ(*values, (std::vector<std::string>{"1", "dwa\r\nwiersze", "brak"}));
    // The row end has been consumed, so the caller can look for the next row straight away.
    EXPECT_EQ(r.lineNumber(), 5);
  }
  {
    ExchangeLineReader r = over(row);
    auto values = readRowValues(r, 4);  // one block short: "</EL>" where the 4th should start
    ASSERT_FALSE(values);
    EXPECT_TRUE(namesLine(values.status(), 5)) << values.status().message();
    EXPECT_NE(values.status().message().find("kolumny 4 z 4"), std::string::npos)
        << values.status().message();
  }
  {
    ExchangeLineReader r = over(row);
    auto values = readRowValues(r, 2);  // one block too many
    ASSERT_FALSE(values);
    EXPECT_TRUE(namesLine(values.status(), 4)) << values.status().message();
  }
  {
    // The file stops after the first block, and the error names the last line there was.
    ExchangeLineReader r = over("<DT>1</DT>\r\n");
    auto values = readRowValues(r, 2);
    ASSERT_FALSE(values);
    EXPECT_TRUE(namesLine(values.status(), 1)) << values.status().message();
  }
}

// The counter is fed line by line and never fails; it tallies complete blocks and lines that fit
// nowhere. A block still unclosed at the row end is not counted as a block but as one stray, and a
// row tag inside it adds another.
TEST(ValueBlockCounter, CountsTheWayTheReaderReads) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // after "<SL>", up to "</EL>"
    std::size_t blocks;
    std::size_t stray;
  };
  const std::vector<Case> cases = {
      {"three blocks", {"<DT>1</DT>", "<DT>dwa", "wiersze</DT>", "<DT>brak</DT>", "</EL>"}, 3, 0},
      {"empty row", {"</EL>"}, 0, 0},
      {"stray line", {"<DT>1</DT>", "xyz", "</EL>"}, 1, 1},
      {"unclosed block ends at </EL>", {"<DT>a", "</EL>"}, 0, 1},
      {"row ends inside a block whose text holds a tag", {"<DT>a", "<SL>", "</EL>"}, 0, 2},
  };
  for (const Case& c : cases) {
    ValueBlockCounter counter;
    bool ended = false;
    for (const std::string& line : c.lines) {
      // The row end must be the last line of a case, because feeding reports it by returning true.
      ASSERT_FALSE(ended) << c.name;
      ended = counter.feed(line);
    }
    EXPECT_TRUE(ended) << c.name;
    EXPECT_EQ(counter.blocks(), c.blocks) << c.name;
    EXPECT_EQ(counter.strayLines(), c.stray) << c.name;
    // The row end closes an unfinished block as well, so no open state carries over.
    EXPECT_FALSE(counter.open()) << c.name;
  }
  ValueBlockCounter counter;
  counter.feed("<DT>1</DT>");
  counter.feed("<DT>2</DT>");
  counter.feed("</EL>");
  EXPECT_TRUE(counter.matches(2));
  EXPECT_FALSE(counter.matches(3));
}

// A table section walked the way the imports walk it, with the strict checks.
Status readSection(ExchangeLineReader& r) {
  // Each step leaves the reader on the line it found, so the number passed to the next parser is
  // that line's. The blank line between the table line and the header is passed over by the
  // search.
  auto ht = readUntil(r, kTagTable);
  if (!ht) return ht.status();
  if (auto name = parseTableLine(*ht, r.lineNumber()); !name) return name.status();
  auto ha = readUntil(r, kTagColumns);
  if (!ha) return ha.status();
  // The number of names found here is the width that both the flags and each row are checked
  // against, so the header has to be read first.
  auto names = readColumnHeader(r, *ha);
  if (!names) return names.status();
  auto lt = readUntil(r, kTagTypes);
  if (!lt) return lt.status();
  if (auto flags = parseColumnTypes(*lt, r.lineNumber(), names->size()); !flags) return flags.status();
  auto lr = readUntil(r, kTagCount);
  if (!lr) return lr.status();
  auto count = parseRowCount(*lr, r.lineNumber());
  if (!count) return count.status();
  // The announced count drives the loop, so a missing row shows up as a failed search for its
  // opening line. The search consumes that line, and the row reader continues with the first
  // block.
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto sl = readUntil(r, kTagRow);
    if (!sl) return sl.status();
    if (auto row = readRowValues(r, names->size()); !row) return row.status();
  }
  // The walk stops after the last counted row and does not ask for the table's closing line.
  return Status::ok();
}

TEST(MalformedSections, EveryErrorNamesItsLine) {
  // These are three lines, the second of them blank, so the types line is number 4 and the count
  // line number 5.
  const std::string head = "<HT><KRAJE>: EKSPORT TABELI KRAJE\r\n\r\n<HA> ID, NAZWA </HA>\r\n";
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const std::vector<Case> cases = {
      {"section line without brackets", "<HT>KRAJE: EKSPORT\r\n", 1},
      {"column-type line too short", head + "<LT>0</LT>\r\n<LR>0</LR>\r\n", 4},
      {"column-type line with a bad flag", head + "<LT>02</LT>\r\n<LR>0</LR>\r\n", 4},
      {"row count not a number", head + "<LT>01</LT>\r\n<LR>dwa</LR>\r\n", 5},
      {"row count missing", head + "<LT>01</LT>\r\n</HT>\r\n", 5},
      {"row short of a block", head + "<LT>01</LT>\r\n<LR>1</LR>\r\n<SL>\r\n<DT>1</DT>\r\n</EL>\r\n</HT>\r\n",
       8},
      {"fewer rows than counted",
       head + "<LT>01</LT>\r\n<LR>2</LR>\r\n<SL>\r\n<DT>1</DT>\r\n<DT>a</DT>\r\n</EL>\r\n", 9},
      {"value block not closed",
       head + "<LT>01</LT>\r\n<LR>1</LR>\r\n<SL>\r\n<DT>1</DT>\r\n<DT>abc\r\n</EL>\r\n", 9},
      {"column header not closed", "<HT><KRAJE>: EKSPORT TABELI KRAJE\r\n\r\n<HA> ID,\r\n<LT>01</LT>\r\n", 4},
  };
  for (const Case& c : cases) {
    ExchangeLineReader r = over(c.text);
    Status s = readSection(r);
    ASSERT_FALSE(s) << c.name;
    EXPECT_TRUE(namesLine(s, c.line)) << c.name << " -> " << s.message();
  }
  // The same head with a complete row must pass, which shows that the cases above fail through
  // their own fault and not through the shared prefix.
  ExchangeLineReader good =
      over(head + "<LT>01</LT>\r\n<LR>1</LR>\r\n<SL>\r\n<DT>1</DT>\r\n<DT>a</DT>\r\n</EL>\r\n");
  EXPECT_TRUE(readSection(good));
}

}  // namespace
}  // namespace travex::exchange
