// The master-data export end to end on the fixture database: one golden
// file per module combination that changes the file, the row selections,
// the stop question, the failures of the file and of the catalogue, the
// progress window, and the one read snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "module/exchange/export_progress.hpp"
#include "module/exchange/export_selection.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/progress_window.hpp"
#include "tests/exchange/export_fixture.hpp"

namespace travex::exchange {
namespace {

using testing::columnValues;
using testing::ExportFixture;
using testing::findSection;
using testing::readSections;
using testing::SectionRead;

std::set<std::string> idsOf(const std::vector<SectionRead>& sections, std::string_view table,
                            std::string_view column) {
  const SectionRead* s = findSection(sections, table);
  if (!s) return {};
  auto values = columnValues(*s, column);
  return {values.begin(), values.end()};
}

struct Combination {
  const char* golden;
  ExportOptions options;
};

class CombinationTest : public ExportFixture, public ::testing::WithParamInterface<Combination> {};

TEST_P(CombinationTest, MatchesGoldenFile) {
  const Combination& c = GetParam();
  const ExportResult r = exportFile(c.options);
  EXPECT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  EXPECT_EQ(stopCode(), kRunning);
  EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
  const std::string bytes = fileText();
  testing::expectGolden(bytes, c.golden);
  // Every section is whole: its rows as counted, and closed.
  for (const SectionRead& s : readSections(bytes)) {
    EXPECT_EQ(s.rows.size(), s.declared) << s.table;
    EXPECT_TRUE(s.closed) << s.table;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, CombinationTest,
    ::testing::Values(Combination{"export_kontrahent.txt", {.contractors = true}},
                      Combination{"export_kontrahent_ceny.txt", {.contractors = true, .prices = true}},
                      Combination{"export_artykuly.txt", {.articles = true}},
                      Combination{"export_kontrahent_artykuly.txt", {.contractors = true, .articles = true}},
                      Combination{"export_kontrahent_ceny_artykuly.txt",
                                  {.contractors = true, .prices = true, .articles = true}},
                      Combination{"export_dekrety.txt", {.decrees = true}}),
    [](const auto& info) {
      std::string name = info.param.golden;
      name = name.substr(7, name.size() - 11);
      return name;
    });

// The three ARTYKULY variants leave out what the modules before carried.
TEST_F(ExportFixture, ArticleModuleVariants) {
  struct Case {
    ExportOptions options;
    std::size_t tables;
    const char* first;
  };
  const Case cases[] = {
      {{.articles = true}, 14, "FIRMA"},
      {{.contractors = true, .articles = true}, 10, "MAGAZYN"},
      {{.contractors = true, .prices = true, .articles = true}, 6, "PRODUKT_WARIANT"},
  };
  for (const Case& c : cases) {
    attach({});
    ASSERT_EQ(exportFile(c.options).outcome, ExportOutcome::Finished);
    const std::string bytes = fileText();
    const std::size_t at = bytes.find("<HM><ARTYKULY>");
    ASSERT_NE(at, std::string::npos);
    const auto sections = readSections(bytes.substr(at));
    EXPECT_EQ(sections.size(), c.tables);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections[0].table, c.first);
    EXPECT_EQ(sections.back().table, "KOD_KRESKOWY");
  }
}

// Prices chosen without contractors: the header names CENY, but no CENY
// section is written.
TEST_F(ExportFixture, PricesWithoutContractorsWritesNoPriceModule) {
  ASSERT_EQ(exportFile({.prices = true, .articles = true}).outcome, ExportOutcome::Finished);
  const std::string bytes = fileText();
  EXPECT_NE(bytes.find("Dane eksportowane z modulow: CENY  ARTYKULY\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("<HM><CENY>"), std::string::npos);
  EXPECT_NE(bytes.find("<HM><ARTYKULY>"), std::string::npos);
}

TEST_F(ExportFixture, CurrentWarehouseOrWholeCompany) {
  ASSERT_EQ(exportFile({.articles = true}).outcome, ExportOutcome::Finished);
  auto sections = readSections(fileText());
  EXPECT_EQ(idsOf(sections, "MAGAZYN", "ID_MAGAZYNU"), (std::set<std::string>{"1"}));
  EXPECT_EQ(idsOf(sections, "ARTYKUL", "ID_ARTYKULU"), (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(idsOf(sections, "KOD_KRESKOWY", "ID_ARTYKULU"), (std::set<std::string>{"1", "2"}));
  // Only the variants of the articles written, never another company's.
  EXPECT_EQ(idsOf(sections, "PRODUKT_WARIANT", "ID_WARIANTU"), (std::set<std::string>{"1", "2"}));

  attach({});
  ASSERT_EQ(exportFile({.articles = true, .wholeCompany = true}).outcome, ExportOutcome::Finished);
  sections = readSections(fileText());
  EXPECT_EQ(idsOf(sections, "MAGAZYN", "ID_MAGAZYNU"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(sections, "ARTYKUL", "ID_ARTYKULU"), (std::set<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(idsOf(sections, "PRODUKT_WARIANT", "ID_WARIANTU"), (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(idsOf(sections, "ZAMIENNIK", "ID_ARTYKULU"), (std::set<std::string>{"2", "4"}));
  EXPECT_EQ(idsOf(sections, "CENA_KATEGORII", "ID_KATEGORII"), (std::set<std::string>{"1", "3"}));
}

// Marked contractor 1 brings its payer 2; marked article 1, a product,
// brings its components 2 and 3 into ARTYKUL, but only its own rows of the
// article-level tables.
TEST_F(ExportFixture, MarkedOnlySelections) {
  mark(kUsageContractors, {1});
  mark(kUsageArticles, {1});
  const ExportResult r =
      exportFile({.contractors = true, .articles = true, .markedContractors = true, .markedArticles = true});
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  const std::string bytes = fileText();
  testing::expectGolden(bytes, "export_marked.txt");
  const auto s = readSections(bytes);
  EXPECT_EQ(idsOf(s, "KONTRAHENT", "ID_KONTRAHENTA"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(s, "KONTAKT", "ID_KONTRAHENTA"), (std::set<std::string>{"1"}));
  EXPECT_EQ(idsOf(s, "RACHUNEK_KONTRAHENTA", "ID_KONTRAHENTA"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(s, "BANKI", "ID_BANKU"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(s, "OSOBA_POWIAZANA", "ID_OSOPOW"), (std::set<std::string>{}));
  EXPECT_EQ(idsOf(s, "ARTYKUL", "ID_ARTYKULU"), (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(idsOf(s, "KATEGORIA_ARTYKULU", "ID_KATEGORII"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(s, "JEDNOSTKA", "ID_JEDNOSTKI"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(s, "DEFINICJA_PRODUKTU", "ID_DEFINICJI"), (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(idsOf(s, "ZAMIENNIK", "ID_ARTYKULU"), (std::set<std::string>{}));
  EXPECT_EQ(idsOf(s, "KOD_KRESKOWY", "ID_ARTYKULU"), (std::set<std::string>{"1"}));
  EXPECT_EQ(idsOf(s, "CENA_ARTYKULU", "ID_ARTYKULU"), (std::set<std::string>{"1"}));
  EXPECT_EQ(idsOf(s, "PRODUKT_WARIANT", "ID_WARIANTU"), (std::set<std::string>{"1", "2"}));
}

// With prices but without articles, ARTYKUL carries the articles of the
// company's price lists (of the current warehouse).
TEST_F(ExportFixture, PricesWithoutArticlesCarryPricedArticles) {
  ASSERT_EQ(exportFile({.contractors = true, .prices = true}).outcome, ExportOutcome::Finished);
  const auto s = readSections(fileText());
  EXPECT_EQ(idsOf(s, "ARTYKUL", "ID_ARTYKULU"), (std::set<std::string>{"2", "3"}));
  EXPECT_EQ(idsOf(s, "CENNIK_INDYWIDUALNY", "ID_ARTYKULU"), (std::set<std::string>{"3"}));
  EXPECT_EQ(idsOf(s, "CENA_GRUPY", "ID_KATEGORII"), (std::set<std::string>{"1"}));
}

// Closing the progress window asks; No goes on, Yes stops at once and the
// file is finished as a stopped export leaves it.
TEST_F(ExportFixture, StopQuestionNoThenYes) {
  attach({"close after 5 ticks", "answer Nie", "close after 2 ticks", "answer Tak"});
  const ExportResult r = exportFile({.contractors = true, .articles = true});
  EXPECT_EQ(r.outcome, ExportOutcome::Stopped);
  EXPECT_EQ(r.reason, StopReason::User);
  EXPECT_EQ(stopCode(), kStoppedByUser);
  EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
  const std::string question =
      "message \"KRONVA:  Pytanie\": \"Czy chcesz przerwać proces eksportu? Przerwanie eksportu pozostawi w "
      "pliku niekompletne dane. \" [\"&Tak\", \"&Nie\"]";
  const std::string t = transcript();
  const std::size_t first = t.find(question);
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(question, first + 1), std::string::npos);
  const std::string bytes = fileText();
  testing::expectGolden(bytes, "export_stopped.txt");
  const auto sections = readSections(bytes);
  ASSERT_FALSE(sections.empty());
  EXPECT_LT(sections.back().rows.size(), sections.back().declared);
  EXPECT_TRUE(sections.back().closed);
  EXPECT_TRUE(
      bytes.ends_with("</HM>\r\n\r\n<HM><ARTYKULY>: EKSPORT MODULU ARTYKULY\r\n\r\n</HM>\r\n\r\n"
                      "</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));
}

// The host's interrupt (a terminal's Ctrl-C) stops like the user's Yes.
TEST_F(ExportFixture, InterruptStopsLikeTheUser) {
  ExportRequest request;
  request.options = {.contractors = true};
  request.fileName = path("export.txt");
  request.clock = fixedClock;
  int polls = 0;
  request.interrupted = [&] { return ++polls > 8; };
  const ExportResult r = runMasterDataExport(request);
  EXPECT_EQ(r.outcome, ExportOutcome::Stopped);
  EXPECT_EQ(r.reason, StopReason::User);
  const std::string bytes = fileText();
  EXPECT_TRUE(bytes.ends_with("</HM>\r\n\r\n</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));
  const auto sections = readSections(bytes);
  ASSERT_FALSE(sections.empty());
  EXPECT_LT(sections.size(), 14u);
}

TEST_F(ExportFixture, MissingCatalogueView) {
  ASSERT_TRUE(db_->executeNative("DROP VIEW INFORMACJE_KOLUMNY").isOk());
  attach({"answer OK"});
  StringSink sink;
  ExportRequest request;
  request.options = {.contractors = true};
  request.fileName = path("export.txt");
  request.sink = &sink;
  request.clock = fixedClock;
  const ExportResult r = runMasterDataExport(request);
  EXPECT_EQ(r.outcome, ExportOutcome::Stopped);
  EXPECT_EQ(r.reason, StopReason::Catalogue);
  EXPECT_FALSE(r.written);
  testing::expectGolden(sink.bytes(), "export_no_catalogue.txt");
}

// Files in the folder other than the ones named.
std::vector<std::string> otherFiles(const std::string& dir, const std::set<std::string>& known) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!known.count(name) && name.find(".niepelny-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// An export that does not end well never costs the previous file of its
// name: only a whole file, or one the user chose to stop (the stop question
// warns that it will be short), takes the name; no temporary file is left.
TEST_F(ExportFixture, OnlyAFinishedOrUserStoppedExportReplacesTheFile) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> script;
    ExportOutcome outcome;
    StopReason reason;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"finished", [] {}, {}, ExportOutcome::Finished, StopReason::None, true},
      {"stopped by the user",
       [] {},
       {"close after 5 ticks", "answer Tak"},
       ExportOutcome::Stopped,
       StopReason::User,
       true},
      {"missing catalogue",
       [this] { ASSERT_TRUE(db_->executeNative("DROP VIEW INFORMACJE_KOLUMNY").isOk()); },
       {"answer OK"},
       ExportOutcome::Stopped,
       StopReason::Catalogue,
       false},
      {"refused value",
       [this] { ASSERT_TRUE(db_->executeNative("UPDATE KRAJE SET NAZWA='a</DT>b'").isOk()); },
       {"answer OK"},
       ExportOutcome::Stopped,
       StopReason::Refused,
       false},
      {"failing count",
       [this] {
         gateway_->failWhen = [](std::string_view s) { return s.starts_with("select count(1)  from KRAJE"); };
       },
       {"answer OK", "answer Kontynuuj"},
       ExportOutcome::Failed,
       StopReason::Database,
       false},
  };
  const std::string old = "poprzedni eksport\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange();
    attach(c.script);
    { std::ofstream(path("export.txt"), std::ios::binary) << old; }
    std::filesystem::permissions(path("export.txt"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_read);
    const ExportResult r = exportFile({.contractors = true, .articles = true});
    EXPECT_EQ(r.outcome, c.outcome) << r.message;
    EXPECT_EQ(r.reason, c.reason) << r.message;
    EXPECT_EQ(r.written, c.replaced);
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
    const std::string bytes = fileText();
    if (c.replaced) {
      EXPECT_TRUE(bytes.ends_with("</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA\r\n\r\n"));
      // The replaced file's permissions stay.
      EXPECT_EQ(std::filesystem::status(path("export.txt")).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read);
    } else {
      EXPECT_EQ(bytes, old);
    }
    EXPECT_EQ(otherFiles(dir_, {}), std::vector<std::string>{});
  }
}

// Characters Windows-1250 cannot hold go into the file as "?", and every
// value so changed is named (table, row key, column) in the result and the
// export log; Polish letters are no such change. A later export that
// changes nothing leaves no log of the earlier one.
TEST_F(ExportFixture, ValuesWindows1250CannotHoldAreReported) {
  const std::string longNote = "Dostawa " + std::string(80, 'a') + " \xF0\x9F\x99\x82";  // emoji, two lines
  ASSERT_TRUE(db_->executeNative("UPDATE KRAJE SET NAZWA='Россия' WHERE SYM_KRAJU='DE'").isOk());
  ASSERT_TRUE(db_->executeNative("UPDATE KONTRAHENT SET UWAGI='" + longNote +
                                 "', NAZWA_PELNA='Zażółć gęślą jaźń' WHERE ID_KONTRAHENTA=1")
                  .isOk());
  attach({});
  ExportResult r = exportFile({.contractors = true});
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  const std::vector<std::string> expected = {
      "Tabela KRAJE, wiersz SYM_KRAJU=DE, kolumna NAZWA: znaki spoza strony kodowej Windows-1250 zapisano "
      "jako "
      "\"?\"",
      "Tabela KONTRAHENT, wiersz ID_KONTRAHENTA=1, kolumna UWAGI: znaki spoza strony kodowej Windows-1250 "
      "zapisano jako \"?\""};
  EXPECT_EQ(r.replacedValues, 2u);
  EXPECT_EQ(r.replacedTexts, expected);
  EXPECT_EQ(r.logPath, path("mag_eksport_log.txt"));
  EXPECT_EQ(testing::readFile(r.logPath), text::toCp1250(expected[0] + "\r\n" + expected[1] + "\r\n"));
  const std::string bytes = fileText();
  EXPECT_NE(bytes.find("<DT>\?\?\?\?\?\?</DT>"), std::string::npos);
  EXPECT_NE(bytes.find(" ?</DT>"), std::string::npos);
  EXPECT_NE(bytes.find(text::toCp1250("<DT>Zażółć gęślą jaźń</DT>")), std::string::npos);

  ASSERT_TRUE(db_->executeNative("UPDATE KRAJE SET NAZWA='Niemcy' WHERE SYM_KRAJU='DE'").isOk());
  ASSERT_TRUE(db_->executeNative("UPDATE KONTRAHENT SET UWAGI=NULL WHERE ID_KONTRAHENTA=1").isOk());
  r = exportFile({.contractors = true});
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  EXPECT_EQ(r.replacedValues, 0u);
  EXPECT_TRUE(r.replacedTexts.empty());
  EXPECT_TRUE(r.logPath.empty());
  EXPECT_FALSE(std::filesystem::exists(path("mag_eksport_log.txt")));
}

// A link is followed as before: the file it points to is replaced, the link
// stays a link. A folder is refused before anything is written.
TEST_F(ExportFixture, LinkAndFolderTargets) {
  std::filesystem::create_directory(path("real"));
  { std::ofstream(path("real/target.txt")) << "old"; }
  std::filesystem::create_symlink(path("real/target.txt"), path("link.txt"));
  attach({});
  ExportResult r = exportFile({.contractors = true}, "link.txt");
  EXPECT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.txt")));
  EXPECT_TRUE(fileText("real/target.txt").starts_with("<ED>EKSPORT DANYCH Z PROGRAMU KRONVA"));
  EXPECT_EQ(otherFiles(dir_, {}), std::vector<std::string>{});
  EXPECT_EQ(otherFiles(path("real"), {}), std::vector<std::string>{});

  std::filesystem::create_directory(path("folder.txt"));
  attach({"answer OK"});
  r = exportFile({.contractors = true}, "folder.txt");
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.reason, StopReason::File);
  EXPECT_NE(transcript().find("\"Problem z utworzeniem pliku (brak dostępu)\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(path("folder.txt")));
  EXPECT_EQ(otherFiles(dir_, {}), std::vector<std::string>{});
}

TEST_F(ExportFixture, FileThatCannotBeCreated) {
  attach({"answer OK"});
  ExportRequest request;
  request.options = {.contractors = true};
  request.fileName = path("no_such_folder/export.txt");
  const ExportResult r = runMasterDataExport(request);
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.reason, StopReason::File);
  EXPECT_NE(transcript().find("\"Problem z utworzeniem pliku (brak dostępu)\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(request.fileName));
  EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
}

// A write the system refuses is never reported as a finished export.
TEST_F(ExportFixture, FailedWriteFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  attach({"answer OK"});
  ExportRequest request;
  request.options = {.contractors = true, .articles = true};
  request.fileName = "/dev/full";
  const ExportResult r = runMasterDataExport(request);
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.reason, StopReason::File);
  EXPECT_NE(r.message.find("/dev/full"), std::string::npos) << r.message;
  EXPECT_EQ(stopCode(), kStoppedByUser);
  EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
}

// The version statement feeds the header only: its failure shows the
// gateway's text in the fatal-error prompt and the export goes on.
TEST_F(ExportFixture, FailingHeaderStatementPromptsAndGoesOn) {
  for (const char* prefix : {"SELECT * FROM ZELTADBSTATE"}) {
    SCOPED_TRACE(prefix);
    gateway_->failWhen = [prefix](std::string_view s) { return s.starts_with(prefix); };
    attach({"answer Kontynuuj"});
    const ExportResult r = exportFile({.decrees = true});
    EXPECT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
    EXPECT_NE(transcript().find("message \"KRONVA: Błąd krytyczny\": \"Injected failure of: " +
                                std::string(prefix)),
              std::string::npos)
        << transcript();
    EXPECT_EQ(readSections(fileText()).size(), 16u);
  }
}

class ProgressRecorder : public ProgressSink {
 public:
  void progressStarted(const ProgressState& s) override { record(s); }
  void progressChanged(const ProgressState& s) override { record(s); }
  void progressFinished(const ProgressState& s, bool) override { record(s); }
  void record(const ProgressState& s) {
    const std::string& module = s.lines[kProgressModuleLine - 1];
    if (percents[module].empty() || percents[module].back() != s.percent)
      percents[module].push_back(s.percent);
  }
  std::map<std::string, std::vector<int>> percents;
};

// The percentage shows 0 for a module without rows and stays within 0..100.
TEST_F(ExportFixture, PercentageStaysWithinBounds) {
  struct Case {
    const char* keep;  // the one row of the ARTYKULY sections, or none
    int last;
  };
  for (const Case& c : {Case{nullptr, 0}, Case{"ZAMIENNIK", 100}}) {
    SCOPED_TRACE(c.keep ? c.keep : "total 0");
    for (const char* t : {"PRODUKT_WARIANT", "DEFINICJA_PRODUKTU", "KOD_KRESKOWY", "ZAMIENNIK",
                          "CENA_KATEGORII", "CENA_ARTYKULU"}) {
      ASSERT_TRUE(db_->executeNative(std::string("DELETE FROM ") + t).isOk());
    }
    if (c.keep) {
      ASSERT_TRUE(db_->executeNative("INSERT INTO ZAMIENNIK VALUES (1, 2, 1)").isOk());
    }
    attach({});
    ProgressRecorder recorder;
    services_->setProgressSink(&recorder);
    ASSERT_EQ(exportFile({.contractors = true, .prices = true, .articles = true}).outcome,
              ExportOutcome::Finished);
    services_->setProgressSink(nullptr);
    const auto& articles = recorder.percents["Eksport modułu ARTYKUŁ"];
    ASSERT_FALSE(articles.empty());
    EXPECT_EQ(articles.front(), 0);
    EXPECT_EQ(articles.back(), c.last);
    for (const auto& [module, values] : recorder.percents) {
      for (int p : values) {
        EXPECT_GE(p, 0) << module;
        EXPECT_LE(p, 100) << module;
      }
    }
  }
}

// A module's total is the sum of the row counts of its sections: every
// module, marked-only ones too, reaches exactly 100 percent, and each count
// statement runs once, whatever the window shows between two rows.
TEST_F(ExportFixture, ModuleTotalIsTheSumOfItsSections) {
  struct Case {
    const char* name;
    ExportOptions options;
  };
  const Case cases[] = {
      {"all four", {.contractors = true, .prices = true, .articles = true, .decrees = true}},
      {"articles alone", {.articles = true}},
      {"marked contractors", {.contractors = true, .prices = true, .markedContractors = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gateway_->statements.clear();
    attach({});
    ProgressRecorder recorder;
    services_->setProgressSink(&recorder);
    ASSERT_EQ(exportFile(c.options).outcome, ExportOutcome::Finished);
    services_->setProgressSink(nullptr);
    const auto sections = readSections(fileText());
    ASSERT_FALSE(sections.empty());
    for (const auto& [module, values] : recorder.percents) {
      if (module.empty()) continue;
      // The next module's 0 is shown before its title: the highest one counts.
      ASSERT_FALSE(values.empty()) << module;
      EXPECT_EQ(*std::max_element(values.begin(), values.end()), 100) << module;
    }
    const auto& st = gateway_->statements;
    const auto counts = std::count_if(st.begin(), st.end(),
                                      [](const std::string& s) { return s.starts_with("select count(1)"); });
    EXPECT_EQ(counts, static_cast<long>(sections.size()));
    EXPECT_EQ(std::count_if(st.begin(), st.end(),
                            [](const std::string& s) { return s.starts_with("SELECT (SELECT count(*)"); }),
              0);
  }
}

// The window follows the rows at a distance, but what it shows at the end
// of each section and of the export is exact: every section's last row in
// its row label, and the rows and sections of the whole file in its counts.
TEST_F(ExportFixture, ProgressCountsEndExact) {
  struct LastState : ProgressSink {
    void progressStarted(const ProgressState& s) override { last = s; }
    void progressChanged(const ProgressState& s) override { last = s; }
    void progressFinished(const ProgressState& s, bool) override { last = s; }
    ProgressState last;
  };
  attach({});
  LastState sink;
  services_->setProgressSink(&sink);
  const ExportResult r = exportFile({.contractors = true, .prices = true, .articles = true, .decrees = true});
  services_->setProgressSink(nullptr);
  ASSERT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  const auto sections = readSections(fileText());
  std::uint64_t rows = 0;
  const std::string t = transcript();
  for (const SectionRead& section : sections) {
    rows += section.rows.size();
    if (section.declared == 0) continue;
    const std::string n = std::to_string(section.declared);
    EXPECT_NE(t.find("\"Wyeksportowano rekordów " + n + " z " + n + "\""), std::string::npos)
        << section.table;
  }
  EXPECT_EQ(r.rows, rows);
  EXPECT_EQ(sink.last.rows, static_cast<long long>(rows));
  EXPECT_EQ(sink.last.tables, static_cast<int>(sections.size()));
}

// A count that fails before the module's first section leaves the failure to
// its section: the gateway's text in the fatal-error prompt, the section
// without rows and the export stopped, as when the section's own count fails.
TEST_F(ExportFixture, FailingCountIsReportedByItsSection) {
  gateway_->failWhen = [](std::string_view s) { return s.starts_with("select count(1)  from KRAJE"); };
  attach({"answer OK", "answer Kontynuuj"});
  StringSink sink;
  ExportRequest request;
  request.options = {.contractors = true};
  request.fileName = path("export.txt");
  request.sink = &sink;
  request.clock = fixedClock;
  const ExportResult r = runMasterDataExport(request);
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.reason, StopReason::Database);
  EXPECT_FALSE(r.written);
  const std::string t = transcript();
  EXPECT_NE(t.find("Injected failure of: select count(1)  from KRAJE "), std::string::npos) << t;
  EXPECT_NE(t.find("KRONVA: Błąd krytyczny"), std::string::npos) << t;
  const std::string& bytes = sink.bytes();
  const auto sections = readSections(bytes);
  ASSERT_EQ(sections.size(), 2u);  // FIRMA, then KRAJE without rows
  EXPECT_EQ(sections[1].table, "KRAJE");
  EXPECT_EQ(sections[1].declared, 0u);
  EXPECT_TRUE(sections[1].rows.empty());
  // The section that failed ends as every section does: its row-count line,
  // then "</HT>".
  EXPECT_NE(bytes.find("<LT>110</LT>\r\n<LR>0</LR>\r\n</HT>\r\n\r\n</HM>"), std::string::npos) << bytes;
  const auto& st = gateway_->statements;
  EXPECT_EQ(std::count_if(st.begin(), st.end(),
                          [](const std::string& s) { return s.starts_with("select count(1)  from KRAJE"); }),
            2);
  EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
}

TEST_F(ExportFixture, ProgressWindowTexts) {
  ASSERT_EQ(exportFile({.contractors = true}).outcome, ExportOutcome::Finished);
  const std::string t = transcript();
  for (const std::string& shown :
       {std::string("window \"Eksport danych\" (TRAVEX002)"),
        "text TEXT1 \"" + std::string(kExportText) + "\"", std::string("\"Eksport modułu KONTRAHENT\""),
        std::string("\"Eksport danych krajów\""), std::string("\"Eksport osób powiązanych\""),
        std::string("\"Wyeksportowano rekordów 1 z 2\""), std::string("\"Wykonano 0%\"")}) {
    EXPECT_NE(t.find(shown), std::string::npos) << shown << "\n" << t.substr(0, 3000);
  }
}

// Every statement runs inside one read transaction, bracketed by the date
// formats.
TEST_F(ExportFixture, OneReadTransactionBracketedByDateFormats) {
  ASSERT_EQ(exportFile({.decrees = true}).outcome, ExportOutcome::Finished);
  const auto& st = gateway_->statements;
  ASSERT_GE(st.size(), 4u);
  EXPECT_EQ(st[0], "<begin>");
  EXPECT_EQ(st[1], "SET DATEFORMAT ymd");
  EXPECT_EQ(st[2], "SELECT * FROM ZELTADBSTATE WHERE PRGKOD=3");
  EXPECT_EQ(st[st.size() - 2], "SET DATEFORMAT ydm");
  EXPECT_EQ(st.back(), "<rollback>");
  EXPECT_EQ(std::count(st.begin(), st.end(), "<begin>"), 1);
}

// A writer that adds a contact while the export is between two sections
// does not get it into the file: the file holds one state of the database.
TEST_F(ExportFixture, ExportReadsOneSnapshot) {
  auto other = host::SqliteGateway::open(dbPath_);
  ASSERT_TRUE(other.isOk()) << other.status().message();
  sqlite3_busy_timeout((*other)->handle(), 0);
  struct Writer : ProgressSink {
    host::SqliteGateway* db = nullptr;
    bool done = false;
    void progressStarted(const ProgressState&) override {}
    void progressFinished(const ProgressState&, bool) override {}
    void progressChanged(const ProgressState& s) override {
      if (done || s.lines[kProgressTableLine - 1] != "Eksport osób kontaktowych") return;
      done = true;
      inserted = db->executeNative(
          "INSERT INTO KONTAKT (ID_KONTAKTU, ID_KONTRAHENTA, NAZWISKO) VALUES (99, 1, 'Nowy')");
    }
    travex::Status inserted;
  } writer;
  writer.db = other->get();
  services_->setProgressSink(&writer);
  const ExportResult r = exportFile({.contractors = true});
  services_->setProgressSink(nullptr);
  ASSERT_TRUE(writer.done);
  // With a rollback journal the export's read lock holds the writer off;
  // either way the writer's row must not reach the file.
  EXPECT_TRUE(writer.inserted.isOk() || writer.inserted.message() == "Lock request time out period exceeded.")
      << writer.inserted.message();
  EXPECT_EQ(r.outcome, ExportOutcome::Finished) << r.message;
  const auto s = readSections(fileText());
  EXPECT_EQ(idsOf(s, "KONTAKT", "ID_KONTAKTU"), (std::set<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace travex::exchange
