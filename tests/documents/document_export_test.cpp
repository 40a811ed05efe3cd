// The document export's file and its failures: a golden documents file of
// the small fixture that the exchange parser reads whole, the empty
// selection, and the paths that stop an export (a file that cannot be
// created, a failing count or row statement, a value the format cannot
// carry, the user's stop) each leaving a file complete in form, the stop
// code set and no later section written.
#include <gtest/gtest.h>

#include <set>

#include "module/exchange/exchange_parser.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/text.hpp"
#include "tests/documents/document_fixture.hpp"

namespace travex::documents::testing {
namespace {

using exchange::ExportOutcome;
using exchange::StopReason;
using exchange::testing::findSection;
using exchange::testing::readSections;

// Parses the whole file with the exchange parser; the error text, or empty.
struct Outline : exchange::ExchangeEvents {
  std::vector<std::string> modules, tables;
  bool ended = false;
  std::string error;
  void onModuleBegin(std::string_view name, int) override { modules.emplace_back(name); }
  void onTableBegin(std::string_view name, int) override { tables.emplace_back(name); }
  void onFileEnd(int) override { ended = true; }
  void onError(const exchange::ParseError& e) override { error = e.status.message(); }
};

Outline outline(const std::string& bytes) {
  Outline o;
  exchange::ExchangeParser parser(o);
  exchange::ExchangeLineReader reader = exchange::ExchangeLineReader::fromBytes(bytes);
  std::string line;
  while (reader.next(line)) parser.feed(line, reader.lineNumber(), reader.lastLineCut());
  parser.finish(reader.lineNumber());
  return o;
}

std::vector<std::string> names(const std::vector<exchange::ExchangeTable>& tables) {
  std::vector<std::string> out;
  for (const auto& t : tables) out.emplace_back(t.name);
  return out;
}

std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(from));
      break;
    }
    out.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  return out;
}

using DocumentExportTest = DocumentFixture;

TEST_F(DocumentExportTest, DocumentsFileGolden) {
  const exchange::ExportResult r = exportKind(DocumentKind::Documents);
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  EXPECT_EQ(r.sections, 20);
  EXPECT_EQ(exchange::stopCode(), exchange::kRunning);
  // The database version is the host's, not the fixture's.
  std::string masked = bytes_;
  const std::size_t version = masked.find("Wersja bazy danych: ");
  ASSERT_NE(version, std::string::npos);
  masked.replace(version, masked.find("\r\n", version) - version, "Wersja bazy danych: (wersja)");
  exchange::testing::expectGolden(masked, "documents_export.txt");

  // Windows-1250, CR LF after every line, no line over 200 characters.
  EXPECT_NE(bytes_.find(text::toCp1250("Hurtownia Żuraw")), std::string::npos);
  EXPECT_EQ(bytes_.find("Ż"), std::string::npos);
  const std::vector<std::string> all = lines(bytes_);
  for (const std::string& l : all) {
    EXPECT_EQ(l.find('\n'), std::string::npos);
    EXPECT_LE(l.size(), 200u) << l;
  }
  ASSERT_GE(all.size(), 10u);
  const std::vector<std::string> head(all.begin(), all.begin() + 11);
  const std::vector<std::string> expectedHead = {
      "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA",
      "",
      "<HG>: Eksport danych z bazy danych: KRONVA_DOK",
      text::toCp1250("Wersja bazy danych: ") + head[3].substr(20),
      "Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE",
      text::toCp1250("Firma:Hurtownia Żuraw"),
      text::toCp1250("Magazyn:Magazyn główny"),
      "Eksport wykonano dnia: 03/07/2024 o godz. 09:05 </HG>",
      "",
      "<HM><DOKUMENTY_MAGAZYNOWE>: EKSPORT DOKUMENTOW MAGAZYNOWYCH",
      "",
  };
  EXPECT_EQ(head, expectedHead);
  EXPECT_EQ(all[11], "<HT><KONTRAHENT>: TABELA KONTRAHENT");
  EXPECT_TRUE(text::endsWith(bytes_, "</HM>\r\n\r\n</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));

  // The exchange parser reads it whole: one module, the kind's 20 sections
  // in order.
  const Outline o = outline(bytes_);
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(o.ended);
  EXPECT_EQ(o.modules, std::vector<std::string>{"DOKUMENTY_MAGAZYNOWE"});
  EXPECT_EQ(o.tables, names(exchange::documentTables(DocumentKind::Documents)));

  // Prices: only the kinds that travel with inter-warehouse moves; the
  // catalogue order with the long texts first.
  const auto sections = readSections(bytes_);
  EXPECT_EQ(exchange::testing::columnValues(*findSection(sections, "CENA"), "ID_CENY"),
            (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(findSection(sections, "DOKUMENT_MAGAZYNOWY")->columns.front(), "UWAGI");
  EXPECT_EQ(findSection(sections, "DOKUMENT_MAGAZYNOWY")->columns[1], "OPIS");
}

// Every kind's file has its module, its sections in order and its rows.
TEST_F(DocumentExportTest, EachKindWritesItsModule) {
  struct Case {
    DocumentKind kind;
    const char* givenId;
    const char* moduleLine;
    const char* description;
  };
  const Case cases[] = {
      {DocumentKind::DocumentPositions, "1",
       "<HM><POZYCJE_DOKUMENTU_MAGAZYNOWEGO>: EKSPORT POZYCJI DOKUMENTU MAGAZYNOWEGO",
       "Dane eksportowane z modulu POZYCJE_DOKUMENTU_MAGAZYNOWEGO\r\nEksport wykonano"},
      {DocumentKind::Documents, "", "<HM><DOKUMENTY_MAGAZYNOWE>: EKSPORT DOKUMENTOW MAGAZYNOWYCH",
       "Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE\r\nFirma:"},
      {DocumentKind::OrderPositions, "1", "<HM><POZYCJE_ZAMOWIENIA>: EKSPORT POZYCJI ZAMOWIENIA",
       "Dane eksportowane z modulu POZYCJE_ZAMOWIENIA\r\nEksport wykonano"},
      {DocumentKind::Orders, "", "<HM><ZAMOWIENIA>: EKSPORT ZAMOWIEN",
       "Dane eksportowane z modulu ZAMOWIENIA\r\nEksport wykonano"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moduleLine);
    const exchange::ExportResult r = exportKind(c.kind, c.givenId);
    ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
    EXPECT_NE(bytes_.find(std::string(c.moduleLine) + "\r\n\r\n<HT>"), std::string::npos);
    EXPECT_NE(bytes_.find(c.description), std::string::npos);
    const Outline o = outline(bytes_);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.tables, names(exchange::documentTables(c.kind)));
    EXPECT_GT(r.rows, 0u);
  }
  // The positions come in the order of their document and their own.
  exportKind(DocumentKind::DocumentPositions, "1");
  EXPECT_EQ(exchange::testing::columnValues(
                *findSection(readSections(bytes_), "POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "ID_POZ_DOK_MAG"),
            (std::vector<std::string>{"1", "2", "5"}));
}

TEST_F(DocumentExportTest, AnEmptySelectionGivesAFileOfEmptySections) {
  attach({}, 3);  // user 3 marked nothing
  const exchange::ExportResult r = exportKind(DocumentKind::Documents);
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  EXPECT_EQ(r.sections, 20);
  EXPECT_EQ(r.rows, 1u);  // the warehouse
  const auto sections = readSections(bytes_);
  ASSERT_EQ(sections.size(), 20u);
  for (const auto& s : sections) {
    // MAGAZYN always holds the session's warehouse.
    EXPECT_EQ(s.declared, s.table == "MAGAZYN" ? 1u : 0u) << s.table;
    EXPECT_TRUE(s.closed) << s.table;
  }
  EXPECT_EQ(outline(bytes_).error, "");
  EXPECT_TRUE(outline(bytes_).ended);
}

// The mends: each failure warns, sets the stop code, leaves out the later
// sections and still ends the file; the file on disk is left as it was.
TEST_F(DocumentExportTest, AFailingStatementStopsTheExport) {
  struct Case {
    const char* name;
    std::function<bool(std::string_view)> fails;
    const char* lastSection;  // the section the failure ends in
    bool rowsCounted;         // its row-count line counts the rows
  };
  const Case cases[] = {
      {"count",
       [](std::string_view s) { return s.find("count(distinct c.id_kontaktu)") != std::string_view::npos; },
       "KONTAKT", false},
      {"rows",
       [](std::string_view s) {
         return s.find("select distinct * from (select c.") != std::string_view::npos &&
                s.find("from artykul c") != std::string_view::npos;
       },
       "ARTYKUL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach({"answer OK"});
    std::ofstream(path("old.txt"), std::ios::binary) << "old";
    gateway_->failWhen = c.fails;
    const exchange::ExportResult r = exportFile(DocumentKind::Documents, "old.txt");
    gateway_->failWhen = nullptr;
    EXPECT_EQ(r.outcome, ExportOutcome::Failed);
    EXPECT_EQ(r.reason, StopReason::Database);
    EXPECT_NE(r.message.find("Injected failure"), std::string::npos) << r.message;
    EXPECT_EQ(exchange::stopCode(), exchange::kStoppedByUser);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(readFile(path("old.txt")), "old");
    // A warning, never the fatal-error prompt, in the document export.
    EXPECT_NE(transcript().find("Injected failure"), std::string::npos);
    EXPECT_EQ(transcript().find("Błąd krytyczny"), std::string::npos) << transcript();
  }
  // The same into memory: the section ends, no later one is written.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach({"answer OK"});
    gateway_->failWhen = c.fails;
    exportKind(DocumentKind::Documents);
    gateway_->failWhen = nullptr;
    const auto sections = readSections(bytes_);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.back().table, c.lastSection);
    EXPECT_TRUE(sections.back().closed);
    EXPECT_TRUE(sections.back().rows.empty());
    EXPECT_EQ(sections.back().declared > 0, c.rowsCounted);
    EXPECT_TRUE(text::endsWith(
        bytes_, "</HT>\r\n\r\n</HM>\r\n\r\n</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));
  }
}

TEST_F(DocumentExportTest, AFileThatCannotBeCreatedStopsTheExport) {
  attach({"answer OK"});
  const exchange::ExportResult r = exportFile(DocumentKind::Documents, "no/such/folder/out.txt");
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.reason, StopReason::File);
  EXPECT_EQ(exchange::stopCode(), exchange::kStoppedByUser);
  EXPECT_NE(transcript().find("\"Problem z utworzeniem pliku (brak dostępu)\""), std::string::npos);
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
}

// A value holding a tag would break the file: the export stops before its
// row with a warning naming the table, the row's key and the column.
TEST_F(DocumentExportTest, AValueTheFormatCannotCarryStopsTheExport) {
  exec("UPDATE ARTYKUL SET OPIS='zob. <HT> tabela' WHERE ID_ARTYKULU=101");
  attach({"answer OK"});
  const exchange::ExportResult r = exportKind(DocumentKind::Documents);
  EXPECT_EQ(r.outcome, ExportOutcome::Stopped);
  EXPECT_EQ(r.reason, StopReason::Refused);
  EXPECT_NE(r.message.find("Tabela ARTYKUL, wiersz ID_ARTYKULU=101, kolumna OPIS"), std::string::npos)
      << r.message;
  EXPECT_EQ(exchange::stopCode(), exchange::kStoppedByUser);
  const auto sections = readSections(bytes_);
  EXPECT_EQ(sections.back().table, "ARTYKUL");
  EXPECT_EQ(outline(bytes_).error.find("ARTYKUL"), std::string::npos);
}

// No value is cut to the host's field widths, and a tail of non-text
// columns (float, money, bigint after the 54th) is joined in the text a
// plain column gives.
TEST_F(DocumentExportTest, ValuesAreWholeAndTailColumnsOfAnyTypeJoin) {
  exec("ALTER TABLE ARTYKUL ADD COLUMN T_FLOAT float");
  exec("ALTER TABLE ARTYKUL ADD COLUMN T_MONEY money");
  exec("ALTER TABLE ARTYKUL ADD COLUMN T_BIGINT bigint");
  exec("ALTER TABLE ARTYKUL ADD COLUMN T_LONG varchar(1500)");
  ASSERT_TRUE(db_->refreshCatalog("ARTYKUL").isOk());
  std::string longNote;
  for (int i = 0; i < 90; ++i) longNote += "uwaga " + std::to_string(i) + " ";
  std::string tail;
  for (int i = 0; i < 120; ++i) tail += "ogon ąę " + std::to_string(i);
  exec("UPDATE ARTYKUL SET T_FLOAT=0.1, T_MONEY=1234.5678, T_BIGINT=9007199254740993, T_LONG='" + tail +
       "', NAZWA_ORYGINALNA='" + std::string(100, 'n') + "', UWAGI='" + longNote + "' WHERE ID_ARTYKULU=100");
  const exchange::ExportResult r = exportKind(DocumentKind::DocumentPositions, "1");
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  const auto sections = readSections(bytes_);
  const auto* articles = findSection(sections, "ARTYKUL");
  ASSERT_NE(articles, nullptr);
  auto plain = gateway_->query("SELECT T_FLOAT, T_MONEY, T_BIGINT FROM ARTYKUL WHERE ID_ARTYKULU=100");
  ASSERT_TRUE(plain.isOk());
  SqlRow row;
  ASSERT_TRUE((*plain)->next(row));
  const std::vector<std::string> ids = exchange::testing::columnValues(*articles, "ID_ARTYKULU");
  const std::size_t at = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), "100") - ids.begin());
  ASSERT_LT(at, ids.size());
  EXPECT_EQ(exchange::testing::columnValues(*articles, "T_FLOAT")[at], *row[0]);
  EXPECT_EQ(exchange::testing::columnValues(*articles, "T_MONEY")[at], *row[1]);
  EXPECT_EQ(exchange::testing::columnValues(*articles, "T_BIGINT")[at], "9007199254740993");
  EXPECT_EQ(exchange::testing::columnValues(*articles, "UWAGI")[at], text::trim(longNote));
  EXPECT_GT(text::length(tail), 1000u);
  EXPECT_EQ(exchange::testing::columnValues(*articles, "T_LONG")[at], tail);
  EXPECT_EQ(exchange::testing::columnValues(*articles, "NAZWA_ORYGINALNA")[at], std::string(100, 'n'));
}

// The user's stop asks the document export's question; Yes ends the
// section short and the file is still ended.
TEST_F(DocumentExportTest, TheUsersStopAsksTheExportersQuestion) {
  attach({"close after 3 ticks", "answer Nie", "close after 20 ticks", "answer Tak"});
  const exchange::ExportResult r = exportFile(DocumentKind::Documents, "stopped.txt");
  EXPECT_EQ(r.outcome, ExportOutcome::Stopped);
  EXPECT_EQ(r.reason, StopReason::User);
  EXPECT_TRUE(r.written);
  EXPECT_EQ(exchange::stopCode(), exchange::kStoppedByUser);
  EXPECT_NE(transcript().find("\"Eksporter:  Pytanie\""), std::string::npos) << transcript();
  EXPECT_NE(transcript().find("Czy chcesz przerwać proces eksportu?"), std::string::npos);
  const std::string bytes = readFile(path("stopped.txt"));
  const auto sections = readSections(bytes);
  EXPECT_LT(sections.size(), 20u);
  EXPECT_TRUE(text::endsWith(bytes, "</HM>\r\n\r\n</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));
}

// EKSPORT_POZ_DOK as the wizard calls it: the kind and file from the
// module-wide state, both modes cleared at the end.
TEST_F(DocumentExportTest, TheDriverTakesTheWizardsStateAndClearsTheModes) {
  DocumentExchangeState& state = exchangeState();
  state = DocumentExchangeState{};
  state.orderMode = 2;
  state.givenId = 1;
  state.exportFilePath = path("zam.txt");
  const exchange::ExportResult r = runDocumentExportFromState();
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  EXPECT_EQ(state.documentMode, 0);
  EXPECT_EQ(state.orderMode, 0);
  EXPECT_NE(readFile(path("zam.txt")).find("<HM><POZYCJE_ZAMOWIENIA>"), std::string::npos);
  // Outside a running export the steps that write have no file.
  attach({"answer OK"});
  sectionStep("CENA");
  EXPECT_NE(transcript().find("Plik eksportu nie jest otwarty"), std::string::npos);
  state.orderMode = 1;
  progressTotalStep();
  // 2 x 4 articles (100, 101, 103 and the substitute 102) + 2 x 3
  // positions + 2 x 2 orders of the warehouse.
  EXPECT_EQ(state.progressTotal, 18);
  state = DocumentExchangeState{};
}

}  // namespace
}  // namespace travex::documents::testing
