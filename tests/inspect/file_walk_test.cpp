// The file walk of kronva check and inspect on files written by the
// exchange writer and then damaged line by line: every error is reported,
// in order, with its line, and the sections and rows are read as the
// import reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/file_jobs.hpp"
#include "module/inspect/file_inspection.hpp"

namespace travex::inspect {
namespace {

namespace fs = std::filesystem;
using exchange::DocumentKind;

// A spec given just a name gets two columns and two rows, so its section comes out well formed.
// The tests count on this: with two rows in every section, the n-th <SL> of the file can be placed
// by arithmetic.
struct TableSpec {
  std::string name;
  std::vector<std::string> columns = {"ID", "NAZWA"};
  // A cell without a value is a null. fileOf writes the cells as they stand, so a row must hold as
  // many as there are columns, or the file is damaged from the start.
  std::vector<std::vector<SqlValue>> rows = {{"1", "pierwszy"}, {"2", "drugi"}};
};

// Sections are written in the order of tables, and that order is part of what the walk checks in a
// master-data module.
struct ModuleSpec {
  std::string name;
  std::string title;
  std::vector<TableSpec> tables;
};

std::vector<TableSpec> tablesOf(const std::vector<exchange::ExchangeTable>& list) {
  std::vector<TableSpec> tables;
  // Just the name is taken over from the exchange list; columns and rows are TableSpec's defaults,
  // so the real column names of a table play no part here.
  for (const exchange::ExchangeTable& t : list) tables.push_back(TableSpec{std::string(t.name)});
  return tables;
}

// The bytes of a whole file, as the writer writes it.
std::string fileOf(const std::vector<std::string>& description, const std::vector<ModuleSpec>& modules) {
  // The writer is driven in the order of the format: start, header group, then for each module its
  // sections, then the end. Every call is expected to succeed, so a writer failure shows up here
  // and not as a puzzling finding of the walk.
  exchange::StringSink sink;
  exchange::ExchangeWriter w(sink);
  EXPECT_TRUE(w.writeStart());
  exchange::HeaderGroup header;
  header.databaseName = "ZRODLO";
  header.versionText = "7.25";
  header.descriptionLines = description;
  // Year, month, day, hour, minute. ValidFilesOfEveryKind reads it back as "12/31/2026 o godz.
  // 09:05", so a change here must be made there too.
  header.exportedAt = {2026, 12, 31, 9, 5};
  EXPECT_TRUE(w.writeHeaderGroup(header));
  for (const ModuleSpec& m : modules) {
    EXPECT_TRUE(w.writeModuleBegin(m.name, m.title));
    for (const TableSpec& t : m.tables) {
      EXPECT_TRUE(w.writeTableBegin(t.name));
      EXPECT_TRUE(w.writeColumnHeader(t.columns));
      // One flag per column, all '1' for text: two columns give "11", the flags
      // ValidFilesOfEveryKind expects.
      EXPECT_TRUE(w.writeColumnTypes(std::string(t.columns.size(), '1')));
      // The declared count comes from the rows themselves, so it is right when written. Tests that
      // need a wrong count edit the <LR> line afterwards.
      EXPECT_TRUE(w.writeRowCount(t.rows.size()));
      for (const auto& row : t.rows) {
        EXPECT_TRUE(w.writeRowBegin());
        for (const SqlValue& v : row) EXPECT_TRUE(w.writeValue(v));
        EXPECT_TRUE(w.writeRowEnd());
      }
      EXPECT_TRUE(w.writeTableEnd());
    }
    EXPECT_TRUE(w.writeModuleEnd());
  }
  EXPECT_TRUE(w.writeEnd());
  EXPECT_TRUE(w.finish());
  return sink.bytes();
}

// KONTRAHENT and CENY, two rows in every section.
std::string masterFile() {
  // The description names the modules in the same order as the module list below it. The two
  // belong together, since a module out of its declared place is an error of the walk.
  return fileOf({exchange::masterModulesLine({"KONTRAHENT", "CENY"})},
                {{"KONTRAHENT", "EKSPORT MODULU KONTRAHENT",
                  tablesOf(exchange::moduleTables(exchange::ExchangeModule::Contractors, false, false))},
                 {"CENY", "EKSPORT MODULU CENY",
                  tablesOf(exchange::moduleTables(exchange::ExchangeModule::Prices, true, false))}});
}

// A document file has one module, and its description line names that module.
std::string documentFile(DocumentKind kind) {
  const exchange::DocumentModule& m = exchange::documentModule(kind);
  std::vector<std::string> description = {"Dane eksportowane z modulu " + std::string(m.name)};
  // Company and warehouse lines go into this kind alone; the last lines of ValidFilesOfEveryKind
  // read them back from the header.
  if (kind == DocumentKind::Documents) {
    description.emplace_back("Firma:Hurtownia Północ");
    description.emplace_back("Magazyn:Magazyn główny");
  }
  return fileOf(description,
                {{std::string(m.name), std::string(m.title), tablesOf(exchange::documentTables(kind))}});
}

// Splits at CR LF, keeping empty lines, so that index i is line i + 1 of the file. A lone CR or LF
// stays inside its line. Text after the last CR LF becomes a line of its own, but a file ending in
// CR LF gets no extra empty one.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", from)) {
    lines.push_back(bytes.substr(from, at - from));
    from = at + 2;
  }
  if (from < bytes.size()) lines.push_back(bytes.substr(from));
  return lines;
}

// Undoes linesOf for a file that ends in CR LF, as the end is put after the last line too. Passing
// "\n" gives the same lines with other line ends.
std::string bytesOf(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string bytes;
  for (const std::string& l : lines) bytes.append(l).append(end);
  return bytes;
}

// 1-based number of the n-th line (from 1) that starts with text.
int lineOf(const std::vector<std::string>& lines, std::string_view text, int nth = 1) {
  // The result is a line number, not an index: lines[n - 1] is the line found and lines.begin() +
  // n points to the one after it. The damage cases below use both forms.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // nth goes down on matching lines alone, because && skips the decrement when the text differs.
    if (lines[i].starts_with(text) && --nth == 0) return static_cast<int>(i) + 1;
  }
  // Zero is no line number; the failure recorded here tells which text was sought.
  ADD_FAILURE() << "no line " << text;
  return 0;
}

class FileWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name make the folder distinct, so tests run side by side in several
    // processes do not overwrite each other's file.
    dir_ = fs::temp_directory_path() / ("travex_walk_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an aborted run is removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Walks the bytes; findings_ holds what was reported.
  FileInspectOutcome walk(const std::string& bytes, FileInspectRequest request = {}) {
    const fs::path file = dir_ / "plik.txt";
    // Binary mode keeps CR LF and lone LF as given on every platform. The stream is a temporary,
    // closed at the end of this statement, so the file is complete before inspectFile opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    request.fileName = file.string();
    // A test may walk more than once; without this the findings of the earlier walk would be
    // counted again.
    findings_.clear();
    // Replaces any onFinding the caller set. The request is a copy, so the caller's own stays as
    // it was, and its other callbacks and filters are kept.
    request.onFinding = [this](const FileFinding& f) { findings_.push_back(f); };
    FileInspectOutcome outcome;
    inspectFile(request, outcome);
    return outcome;
  }

  fs::path dir_;
  std::vector<FileFinding> findings_;
};

// The line is a number in the damaged file, after lines were removed or added.
struct Expected {
  int line;
  std::string text;  // what the finding's text starts with
};

// Each case damages a fresh copy of one clean file and returns the findings due, in file order.
// The list must match exactly, which also proves that the walk finds its footing again after an
// error and raises no follow-up errors.
TEST_F(FileWalkTest, EveryDamageIsReportedOnceInOrderWithItsLine) {
  const std::vector<std::string> clean = linesOf(masterFile());
  struct Case {
    std::string name;
    // Damages the lines and says what must be reported.
    std::function<std::vector<Expected>(std::vector<std::string>&)> damage;
  };
  const std::vector<Case> cases = {
      {"a row short of a value and a bad row count further on",
       [](std::vector<std::string>& l) {
         // Two rows per section make the third <SL> row 1 of the second section, KRAJE. As row is
         // a 1-based number, begin() + row is the line after <SL>. With that value gone, </EL>
         // stands at row + 2, where the shortage is noticed.
         const int row = lineOf(l, "<SL>", 3);
         l.erase(l.begin() + row);  // the row's first value
         // Looked up after the erase, so it is already the number in the damaged file.
         const int count = lineOf(l, "<LR>", 6);
         l[count - 1] = "<LR>2x</LR>";
         return std::vector<Expected>{
             {row + 2, "Rekord nr 1 tabeli KRAJE ma 1 wartosci zamiast 2"},
             {count, "Nieprawidlowa liczba rekordow tabeli KLASYFIKACJA_KONTRAHENTA"}};
       }},
      {"a row more than declared",
       [](std::vector<std::string>& l) {
         // The new row goes in front of </HT> and its <SL> takes over line number end. The error
         // is thus due at the first row beyond the count, not at the end of the section.
         const int end = lineOf(l, "</HT>", 2);
         l.insert(l.begin() + end - 1, {"<SL>", "<DT>3</DT>", "<DT>trzeci</DT>", "</EL>"});
         return std::vector<Expected>{
             {end, "Zadeklarowana liczba rekordow dla KRAJE rozna od liczby rekordow w pliku"}};
       }},
      {"rows fewer than declared",
       [](std::vector<std::string>& l) {
         // Five declared, two present: unlike a surplus row, a shortage can be told only at </HT>,
         // so that is the line expected.
         const int count = lineOf(l, "<LR>", 4);
         l[count - 1] = "<LR>5</LR>";
         return std::vector<Expected>{
             {lineOf(l, "</HT>", 4), "Zadeklarowana liczba rekordow dla KONTRAHENT rozna od liczby"}};
       }},
      {"a section without its end",
       [](std::vector<std::string>& l) {
         // The gap is noticed at the next <HT>, which after the erase is looked up by its new
         // number.
         const int end = lineOf(l, "</HT>", 1);
         l.erase(l.begin() + end - 1);
         return std::vector<Expected>{{lineOf(l, "<HT>", 2), "Blad w znacznikach tabeli FIRMA"}};
       }},
      {"a section without its section line",
       [](std::vector<std::string>& l) {
         // The lines left without a section give one error, at the first of them, the <HA>. The
         // next section gives a second, because WALUTY is still the table awaited; from there on
         // the order is accepted again.
         const int at = lineOf(l, "<HT><WALUTY>");
         l.erase(l.begin() + at - 1);
         return std::vector<Expected>{{lineOf(l, "<HA>", 8), "Znacznik poza sekcja tabeli"},
                                      {lineOf(l, "<HT><RACHUNEK_KONTRAHENTA>"),
                                       "Tabela RACHUNEK_KONTRAHENTA w module KONTRAHENT zamiast WALUTY"}};
       }},
      {"a section of an unknown table",
       [](std::vector<std::string>& l) {
         // The section keeps its place and its rows, so the wrong name is the sole error and the
         // tables after it are not reported as misplaced.
         const int at = lineOf(l, "<HT><BANKI>");
         l[at - 1] = "<HT><BANKOWE>: EKSPORT TABELI BANKOWE";
         return std::vector<Expected>{{at, "Nieznana tabela BANKOWE w module KONTRAHENT zamiast BANKI"}};
       }},
      {"a module without its end",
       [](std::vector<std::string>& l) {
         const int end = lineOf(l, "</HM>");
         l.erase(l.begin() + end - 1);
         // The text is compared character by character, including the two spaces before CENY; the
         // message for a file cut short, further down, has one.
         return std::vector<Expected>{
             {lineOf(l, "<HM><CENY>"), "Blad w znacznikach poczatku i konca modulu  CENY"}};
       }},
      {"modules out of order",
       [](std::vector<std::string>& l) {
         // The first module's line names the second.
         const int at = lineOf(l, "<HM>");
         // Taken for CENY, the first module fails at its first table, and its other tables add no
         // errors. The real CENY then comes as a module out of order.
         l[at - 1] = "<HM><CENY>: EKSPORT MODULU CENY";
         const int second = lineOf(l, "<HM>", 2);
         return std::vector<Expected>{{lineOf(l, "<HT><FIRMA>"), "Nieznana tabela FIRMA w module CENY"},
                                      {second, "Nieprawidlowa kolejnosc modulow: CENY"}};
       }},
      {"a value with a tag inside, and a second export start",
       [](std::vector<std::string>& l) {
         // The fifth "drugi" is in row 2 of the fifth section, KONTAKT.
         const int value = lineOf(l, "<DT>drugi", 5);
         l[value - 1] = "<DT>dr<LT>ugi</DT>";
         // The index is one past the line after </HM>, so that line stays between the two. The
         // insertion is below the damaged value, whose number therefore still holds.
         l.insert(l.begin() + lineOf(l, "</HM>") + 1, "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA");
         return std::vector<Expected>{
             {value, "Rekord nr 2 tabeli KONTAKT: oczekiwano \"</DT>\" na końcu linii"},
             {lineOf(l, "<ED>", 2), "Blad w znacznikach poczatku i konca eksportu <ED>"}};
       }},
      {"text between sections and a line over 200 characters",
       [](std::vector<std::string>& l) {
         // The line just above a section start has to be empty, so any text there is an error.
         const int at = lineOf(l, "<HT><KRAJE>") - 1;
         l[at - 1] = "poprawione recznie";
         const int value = lineOf(l, "<DT>pierwszy", 4);
         // With its tags the line has 4 + 250 + 5 = 259 characters, over the limit of 200.
         l[value - 1] = "<DT>" + std::string(250, 'x') + "</DT>";
         return std::vector<Expected>{{at, "oczekiwano pustej linii"},
                                      {value, "Linia dluzsza niz 200 znakow"}};
       }},
      {"a byte Windows-1250 does not define",
       [](std::vector<std::string>& l) {
         const int value = lineOf(l, "<DT>pierwszy", 2);
         // The escape ends before the w, which is no hexadecimal digit, so exactly one byte 0x81
         // is put in.
         l[value - 1] = "<DT>pier\x81wszy</DT>";
         return std::vector<Expected>{{value, "oczekiwano tekstu w Windows-1250, jest bajt 0x81"}};
       }},
      {"a file cut short",
       [](std::vector<std::string>& l) {
         // Each section has one "drugi", so the file now ends inside the last row of section 20,
         // before its </EL>. Table, module and export are all left open and are reported from the
         // inside out, all at the last line.
         l.resize(static_cast<std::size_t>(lineOf(l, "<DT>drugi", 20)));
         const int last = static_cast<int>(l.size());
         return std::vector<Expected>{{last, "Niekompletna tabela CENNIK_INDYWIDUALNY"},
                                      {last, "Blad w znacznikach poczatku i konca modulu CENY"},
                                      {last, "Brak znacznika konca eksportu </ED>"}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Damage is done to a copy, so no case sees the changes of another.
    std::vector<std::string> lines = clean;
    const std::vector<Expected> expected = c.damage(lines);
    const FileInspectOutcome outcome = walk(bytesOf(lines));
    std::vector<FileFinding> errors;
    for (const FileFinding& f : findings_) {
      // Warnings are set aside; the cases state errors alone, and outcome.errors below is compared
      // on the same footing.
      if (!f.warning) errors.push_back(f);
    }
    // Must be an assertion that stops the test, as the loop indexes errors by the size of
    // expected.
    ASSERT_EQ(errors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(errors[i].line, expected[i].line) << errors[i].text;
      EXPECT_TRUE(errors[i].text.starts_with(expected[i].text)) << errors[i].text;
    }
    EXPECT_EQ(outcome.errors, expected.size());
    EXPECT_FALSE(outcome.valid());
  }
}

TEST_F(FileWalkTest, FindingsNameTheSectionAndWhatWasExpected) {
  std::vector<std::string> lines = linesOf(masterFile());
  // Three sections of two rows come first, so the seventh <SL> opens row 1 of the fourth section.
  const int row = lineOf(lines, "<SL>", 7);  // KONTRAHENT, row 1
  // <SL> is line row and its two values are row + 1 and row + 2. Inserting at index row + 2 makes
  // the surplus value line row + 3, where the error is due.
  lines.insert(lines.begin() + row + 2, "<DT>nadmiar</DT>");
  walk(bytesOf(lines));
  ASSERT_EQ(findings_.size(), 1U);
  const FileFinding& f = findings_[0];
  EXPECT_EQ(f.line, row + 3);
  EXPECT_EQ(f.module, "KONTRAHENT");
  EXPECT_EQ(f.table, "KONTRAHENT");
  EXPECT_EQ(f.text, "Rekord nr 1 tabeli KONTRAHENT ma 3 wartosci zamiast 2");
  EXPECT_EQ(f.detail, "oczekiwano \"</EL>\" po 2 wartościach, jest \"<DT>nadmiar</DT>\"");

  FileInspectRequest few;
  // The limit holds back findings from the callback but does not stop the count: the surplus value
  // is still in lines, and with the bad <LR> added there are two errors, of which one is handed
  // over.
  few.maxErrors = 1;
  lines[lineOf(lines, "<LR>") - 1] = "<LR>x</LR>";
  const FileInspectOutcome outcome = walk(bytesOf(lines), few);
  EXPECT_EQ(findings_.size(), 1U);
  EXPECT_EQ(outcome.errors, 2U);
}

TEST_F(FileWalkTest, ValidFilesOfEveryKind) {
  struct Case {
    std::string name;
    std::string bytes;
    FileContentKind content;
    std::string module;
    std::size_t sections;
  };
  // 21 is the number of tables of both modules together, and changes with the exchange lists.
  std::vector<Case> cases = {{"master data", masterFile(), FileContentKind::MasterData, "", 21}};
  for (DocumentKind kind : {DocumentKind::DocumentPositions, DocumentKind::Documents,
                            DocumentKind::OrderPositions, DocumentKind::Orders}) {
    const exchange::DocumentModule& m = exchange::documentModule(kind);
    cases.push_back({std::string(m.name), documentFile(kind), FileContentKind::Documents, std::string(m.name),
                     exchange::documentTables(kind).size()});
  }
  // Orders of the internet formats: that many sections of known tables.
  const auto orders = tablesOf(exchange::documentTables(DocumentKind::Orders));
  // The module is called ZAMOWIENIA as in ordinary orders; what differs is the description line.
  // It lets 12 sections pass, while the next test has 15 refused under the plain description.
  cases.push_back({"internet orders",
                   fileOf({"Dane eksportowane z modulu ZAMOWIENIA_INTERNETOWE"},
                          {{"ZAMOWIENIA", "EKSPORT ZAMOWIEN", {orders.begin(), orders.begin() + 12}}}),
                   FileContentKind::Documents, "ZAMOWIENIA", 12});
  // The last four tables in reverse, so this format is shown to accept known tables in another
  // order.
  cases.push_back({"short internet orders",
                   fileOf({"Dane eksportowane z modulu ZAMOWIENIA_INTERNETOWE_SKROCONY"},
                          {{"ZAMOWIENIA", "EKSPORT ZAMOWIEN", {orders.rbegin(), orders.rbegin() + 4}}}),
                   FileContentKind::Documents, "ZAMOWIENIA", 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t sections = 0;
    FileInspectRequest request;
    // No table is chosen in the request, so the callback runs for every section and the counter
    // can be compared with the number written.
    request.onSection = [&](const FileSectionFacts& s) {
      ++sections;
      EXPECT_TRUE(s.complete);
      EXPECT_EQ(s.rows, 2U);
      EXPECT_EQ(s.declaredRows, 2U);
      EXPECT_EQ(s.columns, (std::vector<std::string>{"ID", "NAZWA"}));
      EXPECT_EQ(s.flags, "11");
    };
    const FileInspectOutcome outcome = walk(c.bytes, request);
    EXPECT_TRUE(outcome.valid());
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(findings_.empty()) << findings_.front().text;
    EXPECT_EQ(outcome.content, c.content);
    EXPECT_EQ(outcome.documentModule, c.module);
    EXPECT_EQ(sections, c.sections);
    EXPECT_EQ(outcome.header.databaseName, "ZRODLO");
    EXPECT_EQ(outcome.header.version, "7.25");
    EXPECT_EQ(outcome.header.exportedAt, "12/31/2026 o godz. 09:05");
  }
  // The letters outside ASCII must come back as they were given to fileOf, although the walk
  // expects Windows-1250 in the file.
  const FileInspectOutcome documents = walk(documentFile(DocumentKind::Documents));
  EXPECT_EQ(documents.header.companyName, "Hurtownia Północ");
  EXPECT_EQ(documents.header.warehouseName, "Magazyn główny");
}

TEST_F(FileWalkTest, DocumentFilesHoldTheirKindsSectionsInOneModule) {
  const auto orders = tablesOf(exchange::documentTables(DocumentKind::Orders));
  struct Case {
    std::string name;
    std::string bytes;
    std::string first;  // the first error's text starts so
  };
  // Each file has a single fault. The second case, for instance, has the four sections its format
  // wants, so only the name FAKTURA is wrong, and CENY in the last is a known module of master
  // data that has no place after a document module.
  const Case cases[] = {
      {"a section missing",
       fileOf({"Dane eksportowane z modulu ZAMOWIENIA"},
              {{"ZAMOWIENIA", "EKSPORT ZAMOWIEN", {orders.begin(), orders.end() - 1}}}),
       "Modul ZAMOWIENIA zawiera 15 tabel zamiast 16"},
      {"internet orders with a table the import does not know",
       fileOf({"Dane eksportowane z modulu ZAMOWIENIA_INTERNETOWE_SKROCONY"},
              {{"ZAMOWIENIA", "EKSPORT ZAMOWIEN", {orders[0], orders[1], orders[2], TableSpec{"FAKTURA"}}}}),
       "Nieznana tabela FAKTURA w module ZAMOWIENIA"},
      {"a second module",
       fileOf({"Dane eksportowane z modulu ZAMOWIENIA"},
              {{"ZAMOWIENIA", "EKSPORT ZAMOWIEN", orders}, {"ZAMOWIENIA", "EKSPORT ZAMOWIEN", orders}}),
       "Nadmiarowy modul ZAMOWIENIA w pliku dokumentow"},
      {"a master-data module after a document module",
       fileOf({"Dane eksportowane z modulu ZAMOWIENIA"},
              {{"ZAMOWIENIA", "EKSPORT ZAMOWIEN", orders}, {"CENY", "EKSPORT MODULU CENY", {}}}),
       "Nieznany modul CENY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileInspectOutcome outcome = walk(c.bytes);
    EXPECT_FALSE(outcome.valid());
    ASSERT_FALSE(findings_.empty());
    EXPECT_TRUE(findings_[0].text.starts_with(c.first)) << findings_[0].text;
    // The contents of a surplus or unknown module must not add errors of their own.
    EXPECT_EQ(outcome.errors, 1U) << findings_.back().text;
  }
}

TEST_F(FileWalkTest, LineEndAndEncodingFaultsAreReportedByLine) {
  const std::vector<std::string> lines = linesOf(masterFile());
  {
    SCOPED_TRACE("LF alone: read all the same, one warning for every line");
    const FileInspectOutcome outcome = walk(bytesOf(lines, "\n"));
    EXPECT_TRUE(outcome.valid());
    ASSERT_EQ(findings_.size(), 1U);
    EXPECT_TRUE(findings_[0].warning);
    EXPECT_EQ(findings_[0].line, 1);
    EXPECT_EQ(findings_[0].lines, lines.size());
    EXPECT_TRUE(findings_[0].text.starts_with("koniec linii LF bez CR"));
  }
  {
    SCOPED_TRACE("Polish letters in UTF-8 and a CR inside a line: warnings");
    std::vector<std::string> l = lines;
    const int value = lineOf(l, "<DT>pierwszy", 3);
    // All these bytes are defined in Windows-1250, so the line can still be read and the walk
    // warns instead of reporting an error.
    l[value - 1] = "<DT>\xC5\xBC\xC3\xB3\xC5\x82w</DT>";  // "żółw" in UTF-8
    const int cr = lineOf(l, "<DT>drugi", 3);
    l[cr - 1] = "<DT>dru\rgi</DT>";
    const FileInspectOutcome outcome = walk(bytesOf(l));
    EXPECT_TRUE(outcome.valid());
    ASSERT_EQ(findings_.size(), 2U);
    // The CR is in row 2 and the UTF-8 letters in row 1 of the same section, yet the CR comes
    // first: warnings do not have to follow line order as the errors above do.
    EXPECT_EQ(findings_[0].text, "znak CR wewnątrz linii");
    EXPECT_EQ(findings_[0].line, cr);
    EXPECT_TRUE(findings_[1].text.starts_with("polskie litery zapisane w UTF-8"));
    EXPECT_EQ(findings_[1].line, value);
  }
  {
    SCOPED_TRACE("a byte-order mark and no line end at the end");
    std::string bytes = "\xEF\xBB\xBF" + bytesOf(lines);
    // Takes off the final CR LF and the two bytes before it, which leaves the last line without an
    // end.
    bytes.resize(bytes.size() - 4);
    const FileInspectOutcome outcome = walk(bytes);
    EXPECT_FALSE(outcome.valid());
    ASSERT_GE(findings_.size(), 3U);
    EXPECT_TRUE(findings_[0].warning);
    EXPECT_TRUE(findings_[0].text.starts_with("plik zaczyna się znacznikiem BOM"));
    EXPECT_FALSE(findings_[1].warning);
    EXPECT_EQ(findings_[1].line, 1);
    EXPECT_TRUE(findings_.back().warning);
    EXPECT_EQ(findings_.back().text, "ostatnia linia bez końca linii CR LF");
  }
}

TEST_F(FileWalkTest, RowsAreDecodedAsTheImportReadsThem) {
  // The rows are left empty here to replace the two default ones, whose two cells would not fit
  // three columns.
  TableSpec t{"KONTRAHENT", {"ID_KONTRAHENTA", "NAZWA", "UWAGI"}, {}};
  const std::string longText(150, 'd');
  // The cells cover a quote, a line break inside a value, a null, blanks alone, blanks around
  // text, a long text and an empty string. Null, blanks alone and the empty string all come back
  // as no value; outer blanks are cut off, and the inner line break is kept.
  t.rows = {{"1", "O'Brien", "linia 1\r\nlinia 2"},
            {"2", std::nullopt, "   "},
            {"3", "  spacje  ", longText},
            {"4", "", "'"}};
  auto contractors = tablesOf(exchange::moduleTables(exchange::ExchangeModule::Contractors, false, false));
  // Index 3 is the place of KONTRAHENT in the module's list. The section must be replaced there,
  // since the walk checks the order of tables.
  contractors[3] = t;
  const std::string bytes = fileOf({exchange::masterModulesLine({"KONTRAHENT"})},
                                   {{"KONTRAHENT", "EKSPORT MODULU KONTRAHENT", contractors}});
  const std::vector<std::string> lines = linesOf(bytes);

  std::vector<FileRowFacts> rows;
  FileSectionFacts table;
  FileInspectRequest request;
  request.table = "KONTRAHENT";
  request.onTable = [&](const FileSectionFacts& s) { table = s; };
  request.onRow = [&](const FileRowFacts& r) { rows.push_back(r); };
  FileInspectOutcome outcome = walk(bytes, request);
  EXPECT_TRUE(outcome.valid());
  EXPECT_TRUE(outcome.tableFound);
  EXPECT_EQ(table.columns, t.columns);
  EXPECT_EQ(table.declaredRows, 4U);
  ASSERT_EQ(rows.size(), 4U);
  using V = std::vector<std::optional<std::string>>;
  EXPECT_EQ(rows[0].values, (V{"1", "O'Brien", "linia 1\r\nlinia 2"}));
  EXPECT_EQ(rows[1].values, (V{"2", std::nullopt, std::nullopt}));
  EXPECT_EQ(rows[2].values, (V{"3", "spacje", longText}));
  EXPECT_EQ(rows[3].values, (V{"4", std::nullopt, "'"}));
  // Six rows of the three sections before it put row 1 at the seventh <SL> and row 4 at the tenth
  // </EL>.
  EXPECT_EQ(rows[0].firstLine, lineOf(lines, "<SL>", 7));
  EXPECT_EQ(rows[3].lastLine, lineOf(lines, "</EL>", 10));

  // Rows are numbered from 1 within the table, so row 3 is the ninth <SL> of the file.
  request.row = 3;
  rows.clear();
  outcome = walk(bytes, request);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].number, 3U);
  EXPECT_EQ(rows[0].firstLine, lineOf(lines, "<SL>", 9));
  EXPECT_EQ(rows[0].lastLine, lineOf(lines, "</EL>", 9));
  EXPECT_GT(rows[0].lastLine, rows[0].firstLine + 3);  // the long value takes two lines

  // The file has no module CENY, so the table, though present under KONTRAHENT, must not be found.
  request.module = "CENY";
  rows.clear();
  outcome = walk(bytes, request);
  EXPECT_FALSE(outcome.tableFound);
  EXPECT_TRUE(rows.empty());
}

TEST_F(FileWalkTest, ADamagedRowOfTheChosenTableIsLeftOut) {
  std::vector<std::string> lines = linesOf(masterFile());
  const int row = lineOf(lines, "<SL>", 7);  // KONTRAHENT, row 1
  // Index row is the line after <SL>, the row's first value; the tag inside it spoils row 1.
  lines[row] = "<DT>1<HA></DT>";
  std::vector<std::uint64_t> numbers;
  FileInspectRequest request;
  request.table = "KONTRAHENT";
  request.onRow = [&](const FileRowFacts& r) { numbers.push_back(r.number); };
  const FileInspectOutcome outcome = walk(bytesOf(lines), request);
  // The good row keeps its number 2 and is not counted anew from 1. The single error below shows
  // that the spoiled row still counts towards the declared two.
  EXPECT_EQ(numbers, std::vector<std::uint64_t>{2});
  EXPECT_EQ(outcome.errors, 1U);
}

}  // namespace
}  // namespace travex::inspect
