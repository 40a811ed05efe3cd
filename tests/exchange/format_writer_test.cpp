// The writer: a whole small file byte for byte, the column header wrapping,
// the refusals and the checked writes.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

// Drives the exchange writer against in-memory, deliberately failing and real file sinks and
// compares what comes out with fixed expectations. One helper makes a complete export in the call
// order a file needs, and a UTF-8 constant holds its expected text; the byte comparison, the
// read-back and the file sink test share this pair, so a change to one must be matched in the
// other. The other tests take parts of the writer alone: header wrapping, refused arguments, the
// row buffer against block-by-block calls, and the state after a failed write.
std::string rep(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A file with one module, a table with two rows and an empty table.
Status writeSmallFile(ExchangeWriter& w) {
  HeaderGroup header;
  // The header shows the middle one of the three comma-separated parts, here KRONVA_DEMO.
  header.databaseName = databaseNameFromOwner("SERWER\\KRONVA,KRONVA_DEMO,sa");
  header.versionText = "12.5";
  // The expected text names these two modules in the opposite order, KONTRAHENT before CENY, so
  // swapping them here breaks both the byte test and the read-back.
  header.descriptionLines = {masterModulesLine({"CENY", "KONTRAHENT"})};
  // Month 3 and day 7 differ, which proves that the month is printed first, and the one-digit
  // parts prove the zero padding: 03/07/2025, 09:05.
  header.exportedAt = {2025, 3, 7, 9, 5};
  // Each later call runs only while s is good, so the first failure skips the rest and is the
  // status the caller gets.
  Status s = w.writeStart();
  if (s) s = w.writeHeaderGroup(header);
  if (s) s = w.writeModuleBegin("KONTRAHENT", "EKSPORT MODULU KONTRAHENT");
  if (s) s = w.writeTableBegin("KRAJE");
  if (s) s = w.writeColumnHeader({"UWAGI", "ID_KRAJU", "NAZWA", "SYMBOL"});
  // One flag character per column, in column order; adding a column means lengthening this string
  // as well.
  if (s) s = w.writeColumnTypes("1011");
  // The count is written ahead of the rows, so it must agree with the two rows built below.
  if (s) s = w.writeRowCount(2);
  // NULL and the empty string both come out as "brak", the apostrophe is doubled, the blanks
  // around Irlandia go, and the Polish letters and the dash need the code page conversion.
  const std::vector<std::vector<SqlValue>> rows = {
      {std::nullopt, std::string("1"), std::string("Polska – Łódź"), std::string("PL")},
      {std::string("Wyspa O'Briena\r\n" + rep("d", 80)), std::string("2"), std::string("  Irlandia  "),
       std::string("")},
  };
  for (const auto& row : rows) {
    if (s) s = w.writeRowBegin();
    for (const SqlValue& v : row) {
      if (s) s = w.writeValue(v);
    }
    if (s) s = w.writeRowEnd();
  }
  if (s) s = w.writeTableEnd();
  if (s) s = w.writeTableBegin("BANKI");
  if (s) s = w.writeColumnHeader({"ID_BANKU", "NAZWA"});
  if (s) s = w.writeColumnTypes("01");
  // A table without rows goes straight from its count to its end, with no row blocks.
  if (s) s = w.writeRowCount(0);
  if (s) s = w.writeTableEnd();
  if (s) s = w.writeModuleEnd();
  if (s) s = w.writeEnd();
  // Finishing is part of the helper, so a sink passed in takes no more bytes once it returns.
  if (s) s = w.finish();
  return s;
}

// Kept in UTF-8 and converted at each comparison. The value's own line break stays where it was,
// while the run of 80 letters is broken as 75 + 5.
const std::string kSmallFile =
    "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA\r\n"
    "\r\n"
    "<HG>: Eksport danych z bazy danych: KRONVA_DEMO\r\n"
    "Wersja bazy danych: 12.5\r\n"
    "Dane eksportowane z modulow: KONTRAHENT  CENY\r\n"
    "Eksport wykonano dnia: 03/07/2025 o godz. 09:05 </HG>\r\n"
    "\r\n"
    "<HM><KONTRAHENT>: EKSPORT MODULU KONTRAHENT\r\n"
    "\r\n"
    "<HT><KRAJE>: EKSPORT TABELI KRAJE\r\n"
    "\r\n"
    "<HA> UWAGI, ID_KRAJU, NAZWA, SYMBOL </HA>\r\n"
    "<LT>1011</LT>\r\n"
    "<LR>2</LR>\r\n"
    "<SL>\r\n"
    "<DT>brak</DT>\r\n"
    "<DT>1</DT>\r\n"
    "<DT>Polska – Łódź</DT>\r\n"
    "<DT>PL</DT>\r\n"
    "</EL>\r\n"
    "<SL>\r\n"
    "<DT>Wyspa O''Briena\r\n" +
    rep("d", 75) + "\r\n" +
    "ddddd</DT>\r\n"
    "<DT>2</DT>\r\n"
    "<DT>Irlandia</DT>\r\n"
    "<DT>brak</DT>\r\n"
    "</EL>\r\n"
    "</HT>\r\n"
    "\r\n"
    "<HT><BANKI>: EKSPORT TABELI BANKI\r\n"
    "\r\n"
    "<HA> ID_BANKU, NAZWA </HA>\r\n"
    "<LT>01</LT>\r\n"
    "<LR>0</LR>\r\n"
    "</HT>\r\n"
    "\r\n"
    "</HM>\r\n"
    "\r\n"
    "</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n"
    "\r\n";

TEST(ExchangeWriter, SmallFileByteForByte) {
  StringSink sink;
  ExchangeWriter writer(sink);
  ASSERT_TRUE(writeSmallFile(writer)) << writer.status().message();
  EXPECT_EQ(sink.bytes(), text::toCp1250(kSmallFile));
  // Windows-1250 on disk: "Łódź" is A3 F3 64 9F, the dash 96.
  EXPECT_NE(sink.bytes().find("\x96 \xA3\xF3\x64\x9F"), std::string::npos);
  // Counts the line ends of the expected text, since lineCount() counts lines on disk and not
  // calls: the Wyspa value is one writeValue() but three lines.
  std::uint64_t lineEnds = 0;
  for (std::size_t at = kSmallFile.find("\r\n"); at != std::string::npos;
       at = kSmallFile.find("\r\n", at + 2)) {
    ++lineEnds;
  }
  EXPECT_EQ(writer.lineCount(), lineEnds);
}

// One reader walks the whole file, each step going on from where the last one stopped, so the
// reads must follow the order of writing.
TEST(ExchangeWriter, SmallFileReadsBackWithTheReaders) {
  StringSink sink;
  ExchangeWriter writer(sink);
  ASSERT_TRUE(writeSmallFile(writer));
  ExchangeLineReader r = ExchangeLineReader::fromBytes(sink.bytes());

  auto header = readHeaderGroup(r);
  ASSERT_TRUE(header) << header.status().message();
  EXPECT_EQ(header->databaseName, "KRONVA_DEMO");
  EXPECT_EQ(header->modules, (std::vector<std::string>{"KONTRAHENT", "CENY"}));

  auto module = readUntil(r, kTagModule);
  ASSERT_TRUE(module);
  EXPECT_EQ(*parseModuleLine(*module, r.lineNumber()), "KONTRAHENT");

  // Holds values as the readers deliver them, not as they were written: "brak" for NULL and for
  // the empty string, no outer blanks, single apostrophes and the 80 letters joined again.
  struct Expected {
    std::string table;
    std::vector<std::string> columns;
    std::string flags;
    std::vector<std::vector<std::string>> rows;
  };
  const std::vector<Expected> tables = {
      {"KRAJE",
       {"UWAGI", "ID_KRAJU", "NAZWA", "SYMBOL"},
       "1011",
       {{"brak", "1", "Polska – Łódź", "PL"},
        {"Wyspa O'Briena\r\n" + rep("d", 80), "2", "Irlandia", "brak"}}},
      {"BANKI", {"ID_BANKU", "NAZWA"}, "01", {}},
  };
  for (const Expected& t : tables) {
    auto section = readUntil(r, kTagTable);
    ASSERT_TRUE(section) << section.status().message();
    EXPECT_EQ(*parseTableLine(*section, r.lineNumber()), t.table);
    auto ha = readUntil(r, kTagColumns);
    ASSERT_TRUE(ha);
    // The line already read goes in together with the reader, because a long header continues on
    // further lines.
    auto columns = readColumnHeader(r, *ha);
    ASSERT_TRUE(columns) << columns.status().message();
    EXPECT_EQ(*columns, t.columns);
    auto lt = readUntil(r, kTagTypes);
    ASSERT_TRUE(lt);
    auto flags = parseColumnTypes(*lt, r.lineNumber(), columns->size());
    ASSERT_TRUE(flags) << flags.status().message();
    EXPECT_EQ(*flags, t.flags);
    auto lr = readUntil(r, kTagCount);
    ASSERT_TRUE(lr);
    auto count = parseRowCount(*lr, r.lineNumber());
    ASSERT_TRUE(count);
    // An ASSERT, because the loop below reads as many rows as the table expects; with a different
    // count it would leave the reader at the wrong place for the next table.
    ASSERT_EQ(*count, t.rows.size());
    for (const auto& expected : t.rows) {
      ASSERT_TRUE(readUntil(r, kTagRow));
      // A row does not state its own length; the number of values comes from the column header
      // read above.
      auto row = readRowValues(r, columns->size());
      ASSERT_TRUE(row) << row.status().message();
      EXPECT_EQ(*row, expected);
    }
    auto end = readUntil(r, kTagTableEnd);
    ASSERT_TRUE(end);
  }
  ASSERT_TRUE(readUntil(r, kTagModuleEnd));
  auto last = readUntil(r, kTagStartEnd);
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, kEndLine);
  std::string line;
  // One empty line follows the end line, and after it next() must report the end of the input.
  EXPECT_TRUE(r.next(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(r.next(line));
}

// Each name is measured together with its separating blank and its comma; the cases sit on either
// side of the limit.
TEST(ColumnHeaderLines, WrapsBeforeSeventyFourCharacters) {
  // "<HA>" + " " + 67 characters + "," is exactly 73: still on the first line.
  const std::string name67 = rep("A", 67);
  EXPECT_EQ(columnHeaderLines({name67, "B"}), (std::vector<std::string>{"<HA> " + name67 + ",", "B </HA>"}));
  // One character more and the name starts the next line; "<HA>" stays alone.
  const std::string name68 = rep("A", 68);
  EXPECT_EQ(columnHeaderLines({name68, "B"}), (std::vector<std::string>{"<HA>", name68 + ", B </HA>"}));
  // The continuation line is measured the same way: 69 + " BB," is 73.
  EXPECT_EQ(columnHeaderLines({name68, "BB"}), (std::vector<std::string>{"<HA>", name68 + ", BB </HA>"}));
  // 69 + " BBB," is 74, one too many, so the second name gets a line of its own.
  EXPECT_EQ(columnHeaderLines({name68, "BBB"}),
            (std::vector<std::string>{"<HA>", name68 + ",", "BBB </HA>"}));
  // The last name is checked with a comma too, though it gets none.
  EXPECT_EQ(columnHeaderLines({name67}), (std::vector<std::string>{"<HA> " + name67 + " </HA>"}));
  // "<HA> " and 68 characters are 73 and would fit, but the comma counted in the check makes 74.
  EXPECT_EQ(columnHeaderLines({name68}), (std::vector<std::string>{"<HA>", name68 + " </HA>"}));

  // A realistic wide table: every line within 73, names read back in order.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("KOLUMNA_NR_" + std::to_string(i));
  const std::vector<std::string> lines = columnHeaderLines(names);
  // Makes sure that wrapping took place, as the checks below need a second line.
  ASSERT_GT(lines.size(), 3u);
  // The last line is left out: it ends with the closing tag, which is not measured. name68 + ", BB
  // </HA>" above is 78 characters long.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(text::length(lines[i]), kColumnHeaderChars);
    EXPECT_TRUE(text::endsWith(lines[i], ",")) << lines[i];
  }
  EXPECT_EQ(lines[1].rfind("KOLUMNA", 0), 0u);  // no leading space on a continuation
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  ExchangeLineReader r = ExchangeLineReader::fromBytes(bytes);
  std::string first;
  ASSERT_TRUE(r.next(first));
  auto back = readColumnHeader(r, first);
  ASSERT_TRUE(back) << back.status().message();
  EXPECT_EQ(*back, names);
  // The reader stands on the last header line, so it took every continuation and nothing beyond.
  EXPECT_EQ(r.lineNumber(), static_cast<int>(lines.size()));
}

TEST(ExchangeWriter, RefusesWhatReadersWouldMisread) {
  StringSink sink;
  ExchangeWriter w(sink);
  EXPECT_FALSE(w.writeColumnTypes("01x"));
  EXPECT_FALSE(w.writeColumnTypes(rep("0", kMaxColumns + 1)));
  EXPECT_TRUE(w.writeColumnTypes(rep("1", kMaxColumns)));  // exactly 200 characters
  // The name is written as "<HT><name>: ", so a colon or an angle bracket inside it would blur
  // where it ends.
  EXPECT_FALSE(w.writeTableBegin("KRA:JE"));
  EXPECT_FALSE(w.writeTableBegin(""));
  EXPECT_FALSE(w.writeModuleBegin("<HM>", "X"));
  // Names are joined with commas, so this one would read back as two columns.
  EXPECT_FALSE(w.writeColumnHeader({"A", "B,C"}));
  EXPECT_FALSE(w.writeColumnHeader({"A", ""}));
  // The closing tag inside the text would end the value block early.
  EXPECT_FALSE(w.writeValue(std::string("a</DT>")));
  EXPECT_FALSE(w.writeLine(rep("x", 201)));
  // One call stands for one line; a break inside the text would make it two.
  EXPECT_FALSE(w.writeLine("a\r\nb"));
  EXPECT_TRUE(w.writeLine(rep("x", 200) + "   "));  // trailing blanks do not count
  // Refusals write nothing and leave the writer usable.
  EXPECT_TRUE(w.status());
  EXPECT_EQ(sink.bytes(), "<LT>" + rep("1", kMaxColumns) + "</LT>\r\n" + rep("x", 200) + "\r\n");
}

// The values of one row written through the row buffer.
Result<std::string> bufferedRow(const std::vector<SqlValue>& values) {
  StringSink sink;
  ExchangeWriter w(sink);
  w.beginRow();
  for (const SqlValue& v : values) {
    if (Status s = w.appendValue(v); !s) return s;
  }
  // The row reaches the sink here, so its bytes can be taken only afterwards.
  if (Status s = w.endRow(); !s) return s;
  return sink.bytes();
}

// The same values written block by block.
Result<std::string> blockRow(const std::vector<SqlValue>& values) {
  StringSink sink;
  ExchangeWriter w(sink);
  Status s = w.writeRowBegin();
  for (const SqlValue& v : values) {
    if (s) s = w.writeValue(v);
  }
  if (s) s = w.writeRowEnd();
  if (!s) return s;
  return sink.bytes();
}

// The row buffer takes a short cut for values that fit one line; whatever
// the value, its bytes are those of the value block, converted line by line.
TEST(ExchangeWriter, BufferedRowHasTheBytesOfItsValueBlocks) {
  // Several values come in pairs of 71 and 72 characters: after "<DT>" they make 75 and 76, either
  // side of the length at which a line is broken. Apostrophes grow when doubled, 71 becoming 142,
  // and 71 times "ą" is 142 bytes in UTF-8 but 71 characters, so neither the raw length nor the
  // byte count settles whether a value fits.
  const std::vector<SqlValue> values = {
      std::nullopt,
      std::string(""),
      std::string("   "),
      std::string("\t x \t"),
      std::string("brak"),
      std::string("12.5000"),
      std::string("ABC-123    "),  // a CHAR column's padding
      std::string("  lead"),
      std::string("O'Brien ''"),
      std::string("Łódź O'Kań"),
      std::string("a\tb"),
      std::string("a < b & c &nbsp d"),
      rep("a", 71),
      rep("a", 72),
      rep("'", 71),
      rep("ą", 71),
      rep("ą", 72),
      rep("ż'", 35) + "x",
      rep("ż'", 36),
      std::string("znak spoza strony \xe4\xb8\xad kodowej"),
      std::string("zły \xff\xfe bajt"),
      std::string("€ ™ – „cudzysłów”"),
      std::string("dwa\r\nwiersze"),
      std::string("0x") + rep("0123456789ABCDEF", 40),
      rep("wyraz ", 30),
  };
  // One value per row, so that a difference points at the value that caused it.
  for (const SqlValue& v : values) {
    SCOPED_TRACE(v ? *v : std::string("NULL"));
    auto buffered = bufferedRow({v});
    auto blocks = blockRow({v});
    ASSERT_TRUE(buffered) << buffered.status().message();
    ASSERT_TRUE(blocks) << blocks.status().message();
    EXPECT_EQ(*buffered, *blocks);
  }
  // All values in one row as well, so that anything one value leaves behind in the buffer would
  // show in the next.
  auto all = bufferedRow(values);
  auto allBlocks = blockRow(values);
  ASSERT_TRUE(all && allBlocks);
  EXPECT_EQ(*all, *allBlocks);
}

// A refused value fails its row and nothing of the row reaches the file;
// the next row starts afresh.
TEST(ExchangeWriter, RefusedValueDropsItsRow) {
  StringSink sink;
  ExchangeWriter w(sink);
  w.beginRow();
  EXPECT_TRUE(w.appendValue(std::string("1")));
  EXPECT_FALSE(w.appendValue(std::string("a</DT>")));
  EXPECT_FALSE(w.appendValue(std::string("x") + rep(" ", 300) + "y"));
  EXPECT_EQ(sink.bytes(), "");
  // The refused row is never ended; starting a new one discards what it had collected, the
  // accepted "1" included.
  w.beginRow();
  EXPECT_TRUE(w.appendValue(std::string("2")));
  EXPECT_TRUE(w.endRow());
  EXPECT_EQ(sink.bytes(), "<SL>\r\n<DT>2</DT>\r\n</EL>\r\n");
  // The row start, the value and the row end; the dropped row adds nothing to the count.
  EXPECT_EQ(w.lineCount(), 3u);
}

// A sink that fails from its n-th write on.
class FailingSink final : public ExchangeSink {
 public:
  explicit FailingSink(int failAt) : failAt_(failAt) {}
  // The attempt is counted before the decision, so a failed write is in writes_ too. With failAt 3
  // two writes pass, and as the counter only grows, every later one fails.
  Status write(std::string_view bytes) override {
    ++writes_;
    if (writes_ >= failAt_) return Status::error("Błąd zapisu pliku x: No space left on device");
    bytes_ += bytes;
    return Status::ok();
  }
  // Succeeds even after failed writes, so when the writer's finish() fails, the error is the one
  // the writer kept.
  Status finish() override { return Status::ok(); }
  int writes_ = 0;
  int failAt_;
  std::string bytes_;
};

// The start and the row begin are writes 1 and 2, which makes the value the third, failing one.
TEST(ExchangeWriter, FirstFailedWriteSticks) {
  FailingSink sink(3);
  ExchangeWriter w(sink);
  EXPECT_TRUE(w.writeStart());
  EXPECT_TRUE(w.writeRowBegin());
  Status failed = w.writeValue(std::string("abc"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.message(), "Błąd zapisu pliku x: No space left on device");
  EXPECT_FALSE(w.writeRowEnd());
  EXPECT_FALSE(w.writeEnd());
  EXPECT_FALSE(w.finish());
  EXPECT_EQ(sink.writes_, 3);  // nothing reaches the sink after the failure
  EXPECT_EQ(w.status().message(), failed.message());
}

// On Linux /dev/full opens like any file but answers writes with ENOSPC, so creating the sink
// works and the error comes later.
TEST(FileSink, FullDeviceReportsTheSystemError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto sink = FileSink::create("/dev/full");
  ASSERT_TRUE(sink) << sink.status().message();
  ExchangeWriter w(**sink);
  Status s = w.writeStart();
  // Over a megabyte in all, enough to push buffered output to the device; if it is still held
  // back, finish() must bring out the error.
  for (int i = 0; s && i < 20000; ++i) s = w.writeValue(rep("x", 60));
  if (s) s = w.finish();
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("/dev/full"), std::string::npos) << s.message();
  EXPECT_NE(s.message().find(std::strerror(ENOSPC)), std::string::npos) << s.message();
}

// The bytes go into a temporary file beside the target; the target changes
// only at commit(), and a sink given up (or destroyed) removes its file.
TEST(FileSink, WritesTheFileAndReportsAMissingFolder) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("travex_format_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "eksport.txt").string();
  // Sorted, because a directory iterator gives its entries in no particular order.
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  {
    auto sink = FileSink::create(path);
    ASSERT_TRUE(sink);
    const std::string temp = (*sink)->writtenPath();
    EXPECT_NE(temp, path);
    EXPECT_TRUE(std::filesystem::path(temp).filename().string().starts_with("eksport.txt.niepelny-")) << temp;
    ExchangeWriter w(**sink);
    ASSERT_TRUE(writeSmallFile(w));
    EXPECT_FALSE((*sink)->write("x"));  // closed by finish()
    // Finished but not committed: the bytes are complete, yet only under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(temp));
    ASSERT_TRUE((*sink)->commit());
    EXPECT_FALSE(std::filesystem::exists(temp));
  }
  // Opened in binary mode so that the line ends are compared as they are on disk.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, text::toCp1250(kSmallFile));
  EXPECT_EQ(entries(), std::vector<std::string>{"eksport.txt"});

  // Given up once before and once after finish(): both ways the temporary file goes and the target
  // keeps the bytes committed above.
  for (const bool finished : {false, true}) {
    auto sink = FileSink::create(path);
    ASSERT_TRUE(sink);
    ASSERT_TRUE((*sink)->write("nowy"));
    if (finished) {
      ASSERT_TRUE((*sink)->finish());
    }
    // Resets the owning pointer inside the result, which destroys the sink.
    sink->reset();  // given up: never committed
    EXPECT_EQ(entries(), std::vector<std::string>{"eksport.txt"});
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              text::toCp1250(kSmallFile));
  }

  // The folder "brak" does not exist, so creating the sink already fails, before anything is
  // written.
  auto missing = FileSink::create((dir / "brak" / "eksport.txt").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.status().message().find(std::strerror(ENOENT)), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace travex::exchange
