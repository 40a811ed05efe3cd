// The section reader and the current-row store: sections written by the
// exchange writer read back, column headers over several lines, the value
// lookup, and the malformed sections a file can hold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "module/exchange/exchange_writer.hpp"
#include "module/frame/session.hpp"
#include "module/import/driver_modules.hpp"
#include "module/import/file_check.hpp"
#include "module/import/section_reader.hpp"
#include "support/import_test_host.hpp"

namespace travex::import {
namespace {

using testing::exchangeBytes;
using testing::readLines;
using testing::TempDir;
using testing::TestHost;

// Tests that feed exchange-file bytes through a line reader into the section reader and compare
// what lands in the current-row store. A section is taken in a fixed order: open finds the section
// and reads its column names, readHead takes the type flags and the row count, and nextRow refills
// the store until it returns false. The line reader, store and log belong to the fixture and are
// shared with the section reader, so a test can load several inputs one after another. The later
// tests cover malformed input, a comparison with the event parser and the file check, and the
// question that stops an import.
constexpr std::string_view kArticleTables[] = {"ARTYKUL", "KOD_KRESKOWY", "ZAMIENNIK"};

class SectionReaderTest : public ::testing::Test {
 protected:
  // The assertion ends the setup at once when the log can't be opened, and gtest then skips the
  // test body.
  void SetUp() override { ASSERT_TRUE(log_.open(dir_.file("mag_import_log.txt")).isOk()); }

  // Replaces the input and starts a new walk. The store and the log are kept, so a test that loads
  // in a loop goes on with the same two objects.
  void load(std::string bytes) {
    // The line reader comes first because the section reader is built on the object it points to.
    // The two share one read position: a line taken through lines_ is gone for reader_.
    lines_ = std::make_unique<exchange::ExchangeLineReader>(
        exchange::ExchangeLineReader::fromBytes(std::move(bytes)));
    reader_ = std::make_unique<SectionReader>(*lines_, store_, log_);
  }
  void loadLines(const std::vector<std::string>& lines) { load(exchangeBytes(lines)); }

  // Closes the log before reading it back, so that what was logged is in the file. Call it last in
  // a test, after the reader has done its work.
  std::vector<std::string> logLines() {
    EXPECT_TRUE(log_.close().isOk());
    return readLines(dir_.file("mag_import_log.txt"));
  }

  // Values in column order, so a test can compare a whole row with one list and catch a shifted
  // column as well as a wrong value.
  std::vector<std::string> values() const {
    std::vector<std::string> v;
    for (const RowStore::Entry& e : store_.entries()) v.push_back(e.value);
    return v;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const RowStore::Entry& e : store_.entries()) v.push_back(e.name);
    return v;
  }

  TempDir dir_;
  // Built without a gateway, because nothing in these tests sends SQL.
  TestHost host_;
  ImportLog log_;
  // Declared, like the log and the line reader, before reader_. Members are destroyed in reverse
  // order, so the section reader goes before the objects it was given.
  RowStore store_;
  std::unique_ptr<exchange::ExchangeLineReader> lines_;
  std::unique_ptr<SectionReader> reader_;
};

// Two sections of one module, the second empty, as the writer writes them.
std::string writtenModule() {
  // The bytes are collected in memory. The calls follow the order of the format: module, table,
  // header, flags, count, rows, then the closing tags from the inside out.
  exchange::StringSink sink;
  exchange::ExchangeWriter w(sink);
  EXPECT_TRUE(w.writeModuleBegin("ARTYKULY", "EKSPORT MODULU ARTYKULY").isOk());
  EXPECT_TRUE(w.writeTableBegin("ARTYKUL").isOk());
  EXPECT_TRUE(w.writeColumnHeader({"UWAGI", "ID_ARTYKULU", "ID_FIRMY", "NAZWA", "CENA_ZAKUPU"}).isOk());
  // One flag for each column in header order: 1 for the text columns UWAGI and NAZWA, 0 for the
  // two identifiers and the price.
  EXPECT_TRUE(w.writeColumnTypes("10010").isOk());
  EXPECT_TRUE(w.writeRowCount(2).isOk());
  EXPECT_TRUE(w.writeRowBegin().isOk());
  // 120 characters followed by an empty line and one more word, so the value takes several lines
  // of the file and has line breaks of its own to keep.
  EXPECT_TRUE(w.writeValue(std::string(120, 'u') + "\r\n\r\nkoniec").isOk());
  EXPECT_TRUE(w.writeValue("123456789012345678").isOk());
  EXPECT_TRUE(w.writeValue("5").isOk());
  EXPECT_TRUE(w.writeValue("O'Brien Żółć").isOk());
  EXPECT_TRUE(w.writeValue("12.50").isOk());
  EXPECT_TRUE(w.writeRowEnd().isOk());
  EXPECT_TRUE(w.writeRowBegin().isOk());
  // An absent value here and a value of blanks two columns further on; the test expects the same
  // word back for both. The 0 in the last column must stay a value.
  EXPECT_TRUE(w.writeValue(std::nullopt).isOk());
  EXPECT_TRUE(w.writeValue("2").isOk());
  EXPECT_TRUE(w.writeValue("5").isOk());
  EXPECT_TRUE(w.writeValue("   ").isOk());
  EXPECT_TRUE(w.writeValue("0").isOk());
  EXPECT_TRUE(w.writeRowEnd().isOk());
  EXPECT_TRUE(w.writeTableEnd().isOk());
  EXPECT_TRUE(w.writeTableBegin("KOD_KRESKOWY").isOk());
  EXPECT_TRUE(w.writeColumnHeader({"KOD_KRESKOWY", "ID_ARTYKULU"}).isOk());
  EXPECT_TRUE(w.writeColumnTypes("10").isOk());
  EXPECT_TRUE(w.writeRowCount(0).isOk());
  EXPECT_TRUE(w.writeTableEnd().isOk());
  EXPECT_TRUE(w.writeModuleEnd().isOk());
  return sink.bytes();
}

TEST_F(SectionReaderTest, ReadsWhatTheWriterWrote) {
  load(writtenModule());
  std::string moduleLine;
  ASSERT_TRUE(lines_->next(moduleLine));

  auto head = reader_->open(kArticleTables);
  ASSERT_TRUE(head.isOk()) << head.status().message();
  EXPECT_EQ(head->table, "ARTYKUL");
  EXPECT_EQ(head->line, 3);
  // The names are in the store as soon as open returns, before readHead has seen the flags.
  EXPECT_EQ(names(), (std::vector<std::string>{"UWAGI", "ID_ARTYKULU", "ID_FIRMY", "NAZWA", "CENA_ZAKUPU"}));
  ASSERT_TRUE(reader_->readHead().isOk());
  EXPECT_EQ(reader_->flags(), "10010");
  EXPECT_EQ(reader_->rowCount(), 2u);

  auto row = reader_->nextRow();
  ASSERT_TRUE(row.isOk()) << row.status().message();
  ASSERT_TRUE(*row);
  // The long value must come back as one string with both line breaks, and the 18 digits
  // unchanged, as the store holds text and not numbers.
  EXPECT_EQ(values(), (std::vector<std::string>{std::string(120, 'u') + "\r\n\r\nkoniec",
                                                "123456789012345678", "5", "O'Brien Żółć", "12.50"}));
  row = reader_->nextRow();
  ASSERT_TRUE(row.isOk() && *row);
  // Absent and blank values come back as "brak"; the builders leave them out.
  EXPECT_EQ(values(), (std::vector<std::string>{"brak", "2", "5", "brak", "0"}));
  // Two rows were declared, so the third call returns an OK result holding false. That is the
  // normal end of a section, and done turns true with it.
  row = reader_->nextRow();
  ASSERT_TRUE(row.isOk());
  EXPECT_FALSE(*row);
  EXPECT_TRUE(reader_->done());

  head = reader_->open(kArticleTables);
  ASSERT_TRUE(head.isOk()) << head.status().message();
  EXPECT_EQ(head->table, "KOD_KRESKOWY");
  ASSERT_TRUE(reader_->readHead().isOk());
  row = reader_->nextRow();
  ASSERT_TRUE(row.isOk());
  // A section with a count of 0 ends on the first call. It also leaves the one line that the log
  // is checked for at the end.
  EXPECT_FALSE(*row);

  // The module ends: no third section may be taken from beyond it.
  head = reader_->open(kArticleTables);
  ASSERT_FALSE(head.isOk());
  EXPECT_NE(head.status().message().find("Linia nr"), std::string::npos);
  EXPECT_EQ(logLines(), (std::vector<std::string>{"Brak rekordow w tabeli KOD_KRESKOWY"}));
}

// One header of 11 names is given in three layouts: on one line, broken by hand over three lines,
// and as the writer's own function breaks it. The store must hold the same names in the same order
// each time.
TEST_F(SectionReaderTest, HeaderOverSeveralLinesFillsTheSameStore) {
  const std::vector<std::string> expected = {
      "ID_ARTYKULU",     "ID_MAGAZYNU",       "ID_KATEGORII",     "NAZWA", "INDEKS_KATALOGOWY",
      "INDEKS_HANDLOWY", "INDEKS_PRODUCENTA", "NAZWA_ORYGINALNA", "UWAGI", "OPIS",
      "OSTRZEZENIE"};
  std::vector<std::vector<std::string>> headers = {
      {"<HA> ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, INDEKS_HANDLOWY, "
       "INDEKS_PRODUCENTA, NAZWA_ORYGINALNA, UWAGI, OPIS, OSTRZEZENIE </HA>"},
      {"<HA> ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY,",
       "INDEKS_HANDLOWY, INDEKS_PRODUCENTA, NAZWA_ORYGINALNA, UWAGI, OPIS,", "OSTRZEZENIE </HA>"},
      exchange::columnHeaderLines(expected),
  };
  for (const auto& header : headers) {
    std::vector<std::string> lines = {"<HT><ARTYKUL>: EKSPORT TABELI ARTYKUL", ""};
    lines.insert(lines.end(), header.begin(), header.end());
    // One flag for each of the 11 names, since readHead refuses a type line whose length differs
    // from the header.
    lines.push_back("<LT>" + std::string(expected.size(), '1') + "</LT>");
    lines.push_back("<LR>0</LR>");
    lines.push_back("</HT>");
    loadLines(lines);
    auto head = reader_->open(kArticleTables);
    ASSERT_TRUE(head.isOk()) << head.status().message();
    // Checked after each load, so names left in the store from the layout before would show up as
    // a longer list.
    EXPECT_EQ(names(), expected) << header.size() << " header lines";
    EXPECT_TRUE(reader_->readHead().isOk());
  }
}

// One row with two columns, asked for with blanks around the name and in lower case. Both
// spellings must find the same entry.
TEST_F(SectionReaderTest, ValueLookupTrimsTheNameAndIgnoresCase) {
  loadLines({"<HT><ARTYKUL>: EKSPORT TABELI ARTYKUL", "", "<HA> ID_FIRMY, NAZWA </HA>", "<LT>01</LT>",
             "<LR>1</LR>", "<SL>", "<DT>7</DT>", "<DT>Młotek</DT>", "</EL>", "</HT>"});
  ASSERT_TRUE(reader_->open(kArticleTables).isOk());
  ASSERT_TRUE(reader_->readHead().isOk());
  ASSERT_TRUE(*reader_->nextRow());
  EXPECT_EQ(store_.value("ID_FIRMY "), "7");
  EXPECT_EQ(store_.value("  id_firmy"), "7");
  EXPECT_EQ(store_.value("nazwa"), "Młotek");
  // A column the row doesn't have gives an empty string and no error. A caller that must know
  // whether the column exists has to ask hasColumn.
  EXPECT_EQ(store_.value("ID_MAGAZYNU"), "");
  EXPECT_FALSE(store_.hasColumn("ID_MAGAZYNU"));
}

TEST_F(SectionReaderTest, ContinuationLinesFollowThePartsReadingRules) {
  const std::string seventyOne(71, 'x');  // "<DT>" + 71 = 75 characters: the next line follows directly
  // Three columns, of which the first two are spread over two lines each. The first line of UWAGI
  // is 75 characters long, so its rest is joined with nothing between: 71 x, then yz. The first
  // line of OPIS has 4 characters, so a line break is put in.
  loadLines({"<HT><ARTYKUL>: EKSPORT TABELI ARTYKUL", "", "<HA> UWAGI, OPIS, NAZWA </HA>", "<LT>111</LT>",
             "<LR>1</LR>", "<SL>", "<DT>" + seventyOne, "yz</DT>", "<DT>", "po przerwie</DT>",
             "<DT>brak</DT>", "</EL>", "</HT>"});
  ASSERT_TRUE(reader_->open(kArticleTables).isOk());
  ASSERT_TRUE(reader_->readHead().isOk());
  ASSERT_TRUE(*reader_->nextRow());
  EXPECT_EQ(store_.value("UWAGI"), seventyOne + "yz");
  // A block whose first line is "<DT>" alone begins with a line break; the
  // value is trimmed of blanks only.
  EXPECT_EQ(store_.value("OPIS"), "\r\npo przerwie");
  // The word brak written in the file comes through as it stands. The store doesn't turn it into
  // an empty value; leaving it out is up to the builders.
  EXPECT_EQ(store_.value("NAZWA"), "brak");
}

// One malformed section: what is wrong with it, its lines, and the number of the line the error
// must name, counted from 1.
struct BrokenSection {
  const char* what;
  std::vector<std::string> lines;
  int errorLine;
};

TEST_F(SectionReaderTest, MalformedSectionsAreRefusedWithTheirLine) {
  const std::vector<std::string> start = {"<HT><ARTYKUL>: EKSPORT TABELI ARTYKUL", "",
                                          "<HA> ID_ARTYKULU, NAZWA </HA>"};
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> v = start;
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  };
  const std::vector<BrokenSection> cases = {
      {"type line shorter than the header", with({"<LT>0</LT>", "<LR>0</LR>", "</HT>"}), 4},
      {"type line longer than the header", with({"<LT>011</LT>", "<LR>0</LR>", "</HT>"}), 4},
      {"type line with another flag", with({"<LT>02</LT>", "<LR>0</LR>", "</HT>"}), 4},
      {"type line without its end tag", with({"<LT>01", "<LR>0</LR>", "</HT>"}), 4},
      {"row count not a number", with({"<LT>01</LT>", "<LR>x</LR>", "</HT>"}), 5},
      {"fewer value blocks than columns",
       with({"<LT>01</LT>", "<LR>2</LR>", "<SL>", "<DT>1</DT>", "</EL>", "<SL>", "<DT>2</DT>", "<DT>b</DT>",
             "</EL>", "</HT>"}),
       8},
      {"more value blocks than columns",
       with(
           {"<LT>01</LT>", "<LR>1</LR>", "<SL>", "<DT>1</DT>", "<DT>a</DT>", "<DT>b</DT>", "</EL>", "</HT>"}),
       9},
      {"fewer rows than declared",
       with({"<LT>01</LT>", "<LR>2</LR>", "<SL>", "<DT>1</DT>", "<DT>a</DT>", "</EL>", "</HT>", "", "</HM>"}),
       10},
      {"value block never closed",
       with({"<LT>01</LT>", "<LR>1</LR>", "<SL>", "<DT>1</DT>", "<DT>a", "</EL>", "</HT>"}), 9},
  };
  for (const BrokenSection& c : cases) {
    loadLines(c.lines);
    // Opening must succeed in each case, because the table line and the header are sound. The
    // error has to come from readHead or from a later nextRow.
    auto head = reader_->open(kArticleTables);
    ASSERT_TRUE(head.isOk()) << c.what << ": " << head.status().message();
    Status failure = reader_->readHead();
    // Skipped when readHead has already failed. Otherwise rows are read until one call fails, or
    // until the section ends normally.
    while (failure.isOk()) {
      auto row = reader_->nextRow();
      if (!row) {
        failure = row.status();
        break;
      }
      // A normal end leaves failure at OK, so a malformed section that was read without complaint
      // is caught by the assertion after the loop.
      if (!*row) break;
    }
    ASSERT_FALSE(failure.isOk()) << c.what;
    EXPECT_NE(failure.message().find("Linia nr " + std::to_string(c.errorLine)), std::string::npos)
        << c.what << ": " << failure.message();
  }
}

TEST_F(SectionReaderTest, TableNamesCountOnlyWhenTheyEqualAConstant) {
  loadLines({"<HT><ARTYKUL; DROP TABLE X>: EKSPORT TABELI X", "", "<HA> A </HA>", "<LT>1</LT>", "<LR>1</LR>",
             "<SL>", "<DT>v</DT>", "</EL>", "</HT>", "", "<HT><artykul>: EKSPORT TABELI artykul", "",
             "<HA> A </HA>", "<LT>1</LT>", "<LR>0</LR>", "</HT>", "", "<HT>ARTYKUL: zepsuta linia"});
  auto head = reader_->open(kArticleTables);
  ASSERT_TRUE(head.isOk()) << head.status().message();
  EXPECT_FALSE(head->known());
  // The name is kept as the file has it, apart from the table constant, so it can still be shown
  // in a message.
  EXPECT_EQ(head->fileName, "ARTYKUL; DROP TABLE X");
  // An unknown section is still read through, so the next one is found.
  ASSERT_TRUE(reader_->readHead().isOk());
  ASSERT_TRUE(*reader_->nextRow());
  // The section declares one row, so the second call returns false and brings the reader to the
  // section's end, where open can go on.
  ASSERT_FALSE(*reader_->nextRow());

  head = reader_->open(kArticleTables);
  ASSERT_TRUE(head.isOk());
  EXPECT_FALSE(head->known()) << "names are compared exactly";
  // With a declared count of 0 the next open may follow readHead directly, without a call to
  // nextRow.
  ASSERT_TRUE(reader_->readHead().isOk());

  // A line that begins like a table but lacks the closing bracket gives an error with its number.
  // It isn't passed over in search of another section.
  head = reader_->open(kArticleTables);
  ASSERT_FALSE(head.isOk());
  EXPECT_NE(head.status().message().find("Linia nr 18"), std::string::npos) << head.status().message();
}

// What one parse of a file reports: section names, declared counts, rows.
struct ParsedFile : exchange::ExchangeEvents {
  // Names and values arrive as views and are copied into strings, so the lists can still be
  // compared after the parser and its line buffer are gone.
  void onTableBegin(std::string_view name, int) override { tables.emplace_back(name); }
  void onRowCount(std::uint64_t count, int) override { counts.push_back(count); }
  void onRowBegin(std::uint64_t, int) override { rows.emplace_back(); }
  // Relies on onRowBegin having added a row before the first value comes. Rows of different tables
  // go into one list in file order.
  void onValue(std::size_t, std::string_view value) override { rows.back().emplace_back(value); }
  std::vector<std::string> tables;
  std::vector<std::uint64_t> counts;
  std::vector<std::vector<std::string>> rows;
};

TEST_F(SectionReaderTest, FileCheckAndImportWalkSeeWhatTheParserReports) {
  // The same list serves for writing the file and for opening its sections, so each table of the
  // module gets exactly one section.
  const std::vector<std::string_view> tables = moduleTableList(ImportModule::Articles, 3);
  exchange::StringSink sink;
  exchange::ExchangeWriter w(sink);
  ASSERT_TRUE(w.writeStart().isOk());
  ASSERT_TRUE(w.writeModuleBegin("ARTYKULY", "EKSPORT MODULU ARTYKULY").isOk());
  for (std::string_view table : tables) {
    // Only this table gets rows, two of them; the others are written with a count of 0. The second
    // row has an absent value and a text of 90 characters with a line break, so both special
    // readings are compared too.
    const bool kraje = table == "KRAJE";
    ASSERT_TRUE(w.writeTableBegin(table).isOk());
    ASSERT_TRUE(w.writeColumnHeader({"SYM_KRAJU", "NAZWA"}).isOk());
    ASSERT_TRUE(w.writeColumnTypes("11").isOk());
    ASSERT_TRUE(w.writeRowCount(kraje ? 2 : 0).isOk());
    for (int i = 0; kraje && i < 2; ++i) {
      ASSERT_TRUE(w.writeRowBegin().isOk());
      ASSERT_TRUE(w.writeValue(i == 0 ? SqlValue("PL") : SqlValue()).isOk());
      ASSERT_TRUE(
          w.writeValue(i == 0 ? SqlValue("Polska") : SqlValue(std::string(90, 'n') + "\r\nx")).isOk());
      ASSERT_TRUE(w.writeRowEnd().isOk());
    }
    ASSERT_TRUE(w.writeTableEnd().isOk());
  }
  ASSERT_TRUE(w.writeModuleEnd().isOk());
  ASSERT_TRUE(w.writeEnd().isOk());

  // The parser's report is the yardstick. The file check and the section reader then go over the
  // same bytes, each with its own line reader.
  ParsedFile parsed;
  {
    exchange::ExchangeParser parser(parsed);
    exchange::ExchangeLineReader r = exchange::ExchangeLineReader::fromBytes(sink.bytes());
    std::string line;
    while (r.next(line)) parser.feed(line, r.lineNumber());
    // Tells the parser that the input is over; the failure test comes after it so that it covers
    // the end of the file as well.
    parser.finish(r.lineNumber());
    ASSERT_FALSE(parser.failed()) << parser.error().status.message();
  }
  ASSERT_EQ(parsed.tables.size(), tables.size());
  // Guards the comparison below, which would prove little if the parser had reported no rows.
  ASSERT_EQ(parsed.rows.size(), 2u);

  // The file check: passes, with the parser's declared counts.
  {
    ImportLog checkLog;
    ASSERT_TRUE(checkLog.open(dir_.file("check_log.txt")).isOk());
    FileCheck check(checkLog);
    exchange::ExchangeLineReader r = exchange::ExchangeLineReader::fromBytes(sink.bytes());
    std::string line;
    while (r.next(line)) check.feed(line, r.lineNumber());
    check.finish(r.lineNumber());
    EXPECT_FALSE(check.invalid());
    // One count for each section in file order, zeros included.
    EXPECT_EQ(check.declaredCounts(), parsed.counts);
  }

  // The import's walk over the whole file: the same sections and values.
  lines_ =
      std::make_unique<exchange::ExchangeLineReader>(exchange::ExchangeLineReader::fromBytes(sink.bytes()));
  // Starting from File makes the reader expect the file's opening and the module line, which
  // nextModule consumes. The tests above start at a section instead and don't call it.
  reader_ = std::make_unique<SectionReader>(*lines_, store_, log_, exchange::ParseFrom::File);
  auto module = reader_->nextModule();
  ASSERT_TRUE(module.isOk()) << module.status().message();
  EXPECT_EQ(module->name, "ARTYKULY");
  // Runs on across the tables and isn't reset for each one, because the parser's rows are one flat
  // list.
  std::size_t row = 0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    auto head = reader_->open(tables);
    ASSERT_TRUE(head.isOk()) << head.status().message();
    EXPECT_EQ(head->table, parsed.tables[i]);
    ASSERT_TRUE(reader_->readHead().isOk());
    EXPECT_EQ(reader_->rowCount(), parsed.counts[i]);
    while (true) {
      auto more = reader_->nextRow();
      ASSERT_TRUE(more.isOk()) << more.status().message();
      if (!*more) break;
      // Stops the test before the index could run past the parser's rows, should the walk deliver
      // more of them.
      ASSERT_LT(row, parsed.rows.size());
      EXPECT_EQ(values(), parsed.rows[row++]);
    }
  }
  // The opposite case: the walk must not have delivered fewer rows than the parser.
  EXPECT_EQ(row, parsed.rows.size());
  // After the last section the same call that found the module reports the end of the export, and
  // that is a result and not an error.
  auto end = reader_->nextModule();
  ASSERT_TRUE(end.isOk()) << end.status().message();
  EXPECT_TRUE(end->endOfExport);
}

TEST(ImportStopQuestion, AsksWithTheImportCaptionAndNoAsDefault) {
  TestHost host;
  // Answers are used in the order given. The buttons are numbered from 1, so 2 is Nie and goes on
  // with the import, while 1 is Tak and stops it.
  host.answer(2);
  host.answer(1);
  EXPECT_FALSE(askImportStop());
  EXPECT_TRUE(askImportStop());
  ASSERT_EQ(host.asked().size(), 2u);
  EXPECT_EQ(host.asked()[0].caption, "Importer:  Pytanie");
  EXPECT_EQ(host.asked()[0].text,
            "Czy chcesz przerwać proces importu? Przerwanie importu spowoduje powrtót bazy do stanu sprzed "
            "importu. ");
  EXPECT_EQ(host.asked()[0].buttons, "&Tak|&Nie");
  // Button 2 is Nie, so a plain Enter doesn't throw the import away.
  EXPECT_EQ(host.asked()[0].defaultButton, 2);
}

}  // namespace
}  // namespace travex::import
