// The export path of the wizard: an export of the demo database end to end,
// the outcome heading for every outcome, the warehouse questions, the
// choice buttons with the host's browsers, the file button and the
// after-export actions.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "module/exchange/export_driver.hpp"
#include "module/frame/text.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "tests/wizard/wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

// Drives the wizard's export path with scripts of user actions and checks the transcript, the
// session and what the export was asked to do. toExportPage puts these three steps before the
// steps of a test, and run() plays them on a fresh toolkit with fresh services. Where the written
// file or its failure matters the default drivers do a real export; elsewhere recording() stands
// in and keeps the request in request_. The database and wizardState() are not renewed by run(),
// so a second run in the same test starts with the data and choices of the first.
const std::vector<std::string> kToExportPage = {"press \"Dalej\"", "choose \"Eksport danych\"",
                                                "press \"Dalej\""};

// Works on a copy, so kToExportPage stays the same for the next call; three steps passed in give a
// script of six.
std::vector<std::string> toExportPage(std::vector<std::string> more) {
  std::vector<std::string> script = kToExportPage;
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

class WizardExport : public WizardFixture {
 protected:
  // Drivers whose export records its request and ends as told.
  WizardDrivers recording(JobOutcome outcome = JobOutcome::Finished) {
    // Only runExport is replaced, the other drivers stay the default ones. No file is written, so
    // tests on recording() can look at the request but not at any output.
    WizardDrivers d = defaultDrivers();
    // The outcome is captured by value because the lambda lives on in the returned drivers after
    // this call has ended; this is captured to reach request_, so the drivers must not outlive the
    // test.
    d.runExport = [this, outcome](const exchange::ExportRequest& r) {
      request_ = r;
      return outcome;
    };
    return d;
  }

  // Empty until a recorded export runs, so ASSERT_TRUE(request_) also proves that the wizard got
  // as far as starting one. A later run overwrites it but does not clear it first.
  std::optional<exchange::ExportRequest> request_;
};

TEST_F(WizardExport, ContractorsOfTheDemoDatabaseEndToEnd) {
  const std::string file = path("kontrahenci.txt");
  const int result = run(toExportPage({"check \"kontrahenci:\"", "type \"Nazwa\" \"" + file + "\"",
                                       "press \"Dalej\"", "choose \"Otwórz plik z wyeksportowanymi danymi\"",
                                       "press \"Wykonaj\"", "press \"Zakończ\""}));
  EXPECT_EQ(result, 1);
  const std::string bytes = readFile(file);
  ASSERT_FALSE(bytes.empty());
  // rfind with position 0 can match at the very start only, so this is a prefix test that does not
  // search the rest of the file.
  EXPECT_EQ(bytes.rfind("<ED>EKSPORT DANYCH Z PROGRAMU KRONVA\r\n", 0), 0u);
  EXPECT_NE(bytes.find("<HM><KONTRAHENT>"), std::string::npos);
  // Only the contractors were checked on the page, so the sections of prices and articles must be
  // missing altogether.
  EXPECT_EQ(bytes.find("<HM><CENY>"), std::string::npos);
  EXPECT_EQ(bytes.find("<HM><ARTYKULY>"), std::string::npos);
  EXPECT_NE(bytes.find("</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA"), std::string::npos);
  // Every contractor of the company went into the file.
  const std::string contractors = value("SELECT COUNT(*) FROM KONTRAHENT WHERE ID_FIRMY=1");
  EXPECT_NE(bytes.find("<HT><KONTRAHENT>"), std::string::npos);
  // The count is taken for company 1, the company prepare() puts into the session. Should the
  // query fail, value() returns its message in angle brackets, and the failed search prints it.
  EXPECT_NE(bytes.find("<LR>" + contractors + "</LR>"), std::string::npos) << contractors;

  EXPECT_TRUE(shown("text NAGLOWEK_EKSPORTU: text \"Eksport zakończony !\""));
  EXPECT_TRUE(shown("button DALEJ: text \"Wykonaj\""));
  EXPECT_TRUE(shown("open \"" + file + "\""));
  // Closing: the host is told, the module is no longer active.
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
  EXPECT_EQ(session().GLOBALRESPONSE, 1);
  const auto& closed = services_->closedWindows();
  EXPECT_NE(std::find(closed.begin(), closed.end(), "IMPORTEKSPORT"), closed.end());
}

// The finish page says how many values were written with "?" for
// characters Windows-1250 cannot hold; after an export without such values
// it says nothing of the kind.
TEST_F(WizardExport, FinishPageCountsTheChangedValues) {
  const std::string file = path("kontrahenci.txt");
  const std::vector<std::string> script = toExportPage(
      {"check \"kontrahenci:\"", "type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "press \"Zakończ\""});
  // Both name columns of a single row get Cyrillic letters, which Windows-1250 lacks. That makes
  // two changed values in one contractor, hence the "2" in the expected note: values are counted,
  // not rows.
  ASSERT_TRUE(db_->executeNative("UPDATE KONTRAHENT SET NAZWA='Иванов', NAZWA_PELNA='Иванов и сыновья' "
                                 "WHERE ID_KONTRAHENTA=(SELECT MIN(ID_KONTRAHENTA) FROM KONTRAHENT)")
                  .isOk());
  run(script);
  // The transcript shows the quotes of the text escaped.
  const std::string note = "show text UWAGA_ZAMIENIONE \"" + std::string(texts::kReplacedValuesStart) + "2" +
                           text::replaceAll(texts::kReplacedValuesEnd, "\"", "\\\"") + "\"";
  EXPECT_TRUE(shown(note)) << transcript();
  EXPECT_TRUE(shown("text NAGLOWEK_EKSPORTU: text \"Eksport zakończony !\""));
  EXPECT_TRUE(std::filesystem::exists(path("mag_eksport_log.txt")));

  // The same row gets names in plain Latin letters, so nothing is left to replace in the second
  // export.
  ASSERT_TRUE(db_->executeNative("UPDATE KONTRAHENT SET NAZWA='Iwanow', NAZWA_PELNA='Iwanow i synowie' "
                                 "WHERE ID_KONTRAHENTA=(SELECT MIN(ID_KONTRAHENTA) FROM KONTRAHENT)")
                  .isOk());
  run(script);
  // The transcript belongs to the toolkit of the latest run, so the note of the first export
  // cannot be found here by mistake.
  EXPECT_FALSE(shown("show text UWAGA_ZAMIENIONE")) << transcript();
}

TEST_F(WizardExport, AFileThatCannotBeCreatedIsReportedInterrupted) {
  // The folders in this path do not exist, so the real driver fails to create the file. "Bieżący"
  // answers the warehouse question, "OK" the error message, and the last press shows that the
  // finish page is still reached after a failure.
  run(toExportPage({"check \"artykuły:\"", "type \"Nazwa\" \"" + path("brak/katalogu/plik.txt") + "\"",
                    "press \"Dalej\"", "answer \"Bieżący\"", "answer \"OK\"", "press \"Zakończ\""}));
  EXPECT_TRUE(shown("Problem z utworzeniem pliku (brak dostępu)"));
  EXPECT_TRUE(shown("text NAGLOWEK_EKSPORTU: text \"Eksport przerwany !\""));
  EXPECT_FALSE(shown("Eksport zakończony !"));
}

// Only a finished export is reported finished.
TEST_F(WizardExport, HeadingByOutcome) {
  // Four outcomes share two headings: a stopped, a refused and a failed export all read as
  // interrupted. A new outcome needs a row here.
  const std::vector<std::pair<JobOutcome, std::string_view>> cases = {
      {JobOutcome::Finished, texts::kExportFinished},
      {JobOutcome::Stopped, texts::kExportStopped},
      {JobOutcome::Refused, texts::kExportStopped},
      {JobOutcome::Failed, texts::kExportStopped},
  };
  for (const auto& [outcome, heading] : cases) {
    SCOPED_TRACE(std::string(heading));
    run(toExportPage({"check \"kontrahenci:\"", "press \"Dalej\"", "press \"Zakończ\""}), recording(outcome));
    EXPECT_TRUE(shown("text NAGLOWEK_EKSPORTU: text \"" + std::string(heading) + "\""));
  }
}

TEST_F(WizardExport, DefaultFileNameAndTheOptionsHandedToTheDriver) {
  // "wszystkie" is the check box that selects contractors, prices and articles together; the
  // answer "Wszystkie" belongs to the warehouse question and is what turns wholeCompany on.
  run(toExportPage({"check \"wszystkie\"", "press \"Dalej\"", "answer \"Wszystkie\"", "press \"Zakończ\""}),
      recording());
  ASSERT_TRUE(request_);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, and nothing is padded: 5 March 2024 gives
  // MAGeksport__5_3_2024.txt.
  EXPECT_EQ(request_->fileName,
            path("MAGeksport__" + std::to_string(local.tm_mday) + "_" + std::to_string(local.tm_mon + 1) +
                 "_" + std::to_string(local.tm_year + 1900) + ".txt"));
  EXPECT_TRUE(request_->options.contractors && request_->options.prices && request_->options.articles);
  EXPECT_FALSE(request_->options.decrees);
  EXPECT_TRUE(request_->options.wholeCompany);
  EXPECT_FALSE(request_->options.markedContractors || request_->options.markedArticles);
  EXPECT_TRUE(exchange::checkWizardOptions(request_->options).isOk());
}

// The plain database has one warehouse and no links: no question. A second
// warehouse asks the many-warehouses question (unless only marked articles
// go), a substitute from it the cross-warehouse question.
TEST_F(WizardExport, WarehouseQuestions) {
  // Has to come before the inserts below, because it closes the demo copy and opens the other file
  // as db_.
  useDatabase("plain.db");
  run(toExportPage({"check \"artykuły:\"", "press \"Dalej\"", "press \"Zakończ\""}), recording());
  ASSERT_TRUE(request_);
  EXPECT_FALSE(request_->options.wholeCompany);
  EXPECT_FALSE(shown("message \"KRONVA: Pytanie\""));

  // The new warehouse is in company 1, the session's own; that alone is enough to bring up the
  // question.
  ASSERT_TRUE(db_->executeNative("INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) "
                                 "VALUES (2, 1, 'Magazyn drugi', 'M2')")
                  .isOk());
  run(toExportPage({"check \"artykuły:\"", "press \"Dalej\"", "answer \"Bieżący\"", "press \"Zakończ\""}),
      recording());
  // The transcript shows the button captions with their & marks, while the script answers without
  // them.
  EXPECT_TRUE(shown("message \"KRONVA: Pytanie\": \"" + std::string(texts::kManyWarehousesQuestion) +
                    "\" [\"&Wszystkie\", \"&Bieżący\"]"));
  EXPECT_FALSE(request_->options.wholeCompany);

  // Article 9001 lies in warehouse 1 and its substitute 9002 in warehouse 2, so the link crosses
  // from one warehouse to the other.
  ASSERT_TRUE(
      db_->executeNative("INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, INDEKS_KATALOGOWY) VALUES "
                         "(9001, 1, 'Młotek', 'M-1'), (9002, 2, 'Młotek duży', 'M-2');"
                         "INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA) VALUES (9001, 9002)")
          .isOk());
  run(toExportPage({"check \"artykuły:\"", "press \"Dalej\"", "answer \"Wszystkie\"", "press \"Zakończ\""}),
      recording());
  EXPECT_TRUE(shown("message \"KRONVA: Pytanie\": \"" + std::string(texts::kCrossWarehouseQuestion) + "\""));
  EXPECT_TRUE(request_->options.wholeCompany);
}

TEST_F(WizardExport, MarkedArticlesSkipTheManyWarehousesQuestion) {
  useDatabase("plain.db");
  // Two warehouses, as in the test above where the question was asked; the marked article must be
  // what makes the difference.
  ASSERT_TRUE(db_->executeNative("INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) "
                                 "VALUES (2, 1, 'Magazyn drugi', 'M2');"
                                 "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, INDEKS_KATALOGOWY) "
                                 "VALUES (9001, 1, 'Młotek', 'M-1')")
                  .isOk());
  // No answer step is in this script, so a question would have nothing to reply to it.
  run(toExportPage({"check \"artykuły:\"", "press \"Wybierz artykuły\"", "choose \"Młotek\"",
                    "press \"Zaznacz\"", "press \"OK\"", "press \"Dalej\"", "press \"Zakończ\""}),
      recording());
  EXPECT_TRUE(shown("text ETYKIETA_ARTYKULY: text \"wybrane\""));
  EXPECT_FALSE(shown("message \"KRONVA: Pytanie\""));
  ASSERT_TRUE(request_);
  EXPECT_TRUE(request_->options.markedArticles);
  EXPECT_EQ(session().GLOBALREQUEST, 4);
}

// Marking contractors sets "wybrani"; confirming the browser without a mark
// leaves "wszyscy" and all contractors go. The marks are cleared at the
// next opening.
TEST_F(WizardExport, ContractorChoiceButton) {
  // The name is read from the database, so the test does not depend on what the demo data calls
  // its contractors; the id settles the order of equal names.
  const std::string first =
      value("SELECT NAZWA FROM KONTRAHENT WHERE ID_FIRMY=1 ORDER BY NAZWA, ID_KONTRAHENTA");
  run(toExportPage({"check \"kontrahenci:\"", "press \"Wybierz kontrahentów\"", "choose \"" + first + "\"",
                    "press \"Zaznacz\"", "press \"OK\"", "press \"Dalej\"", "press \"Zakończ\""}),
      recording());
  EXPECT_TRUE(shown("window \"Kontrahenci\" (KONTRAHENT_BRW)"));
  EXPECT_TRUE(shown("text ETYKIETA_KONTRAHENCI: text \"wybrani\""));
  ASSERT_TRUE(request_);
  EXPECT_TRUE(request_->options.markedContractors);

  // Without this the request of the first run would satisfy the checks below even if the second
  // run never started an export.
  request_.reset();
  // There is no "check" step: the contractors box is still set from the first run through
  // wizardState(), which the check of options.contractors confirms.
  run(toExportPage(
          {"press \"Wybierz kontrahentów\"", "press \"OK\"", "press \"Dalej\"", "press \"Zakończ\""}),
      recording());
  EXPECT_TRUE(shown("text ETYKIETA_KONTRAHENCI \"wszyscy\""));
  EXPECT_FALSE(shown("text ETYKIETA_KONTRAHENCI: text \"wybrani\""));
  ASSERT_TRUE(request_);
  EXPECT_TRUE(request_->options.contractors);
  EXPECT_FALSE(request_->options.markedContractors);
}

TEST_F(WizardExport, FileButtonTitleFilterAndTxtRule) {
  // The 260 letters come after the folder, so the whole path is longer than the limit. With a
  // folder of 25 characters it has 25 + 1 + 260 = 286, and the last 26 are cut.
  const std::string longName = path(std::string(260, 'x'));
  // Four openings of the dialog in a row: a name without an ending, the ending alone, a cancel and
  // the long name. "Dalej" is not pressed again, so no export starts and the last name is left in
  // wizardState().
  run(toExportPage({"check \"kontrahenci:\"", "press \"...\"", "file \"" + path("dane") + "\"",
                    "press \"...\"", "file \".txt\"", "press \"...\"", "cancel", "press \"...\"",
                    "file \"" + longName + "\"", "press \"Zakończ\""}),
      recording());
  EXPECT_TRUE(shown("file dialog save \"Zapis\" filter \"plik tekstowy (*.txt)|*.txt\""));
  EXPECT_TRUE(shown("entry PLIK_EKSPORTU: value \"" + path("dane.txt") + "\""));
  // ".txt" alone and a cancelled dialog keep the name; a long name gets no
  // ending and is cut to 260 characters.
  EXPECT_EQ(wizardState().exportFile, longName.substr(0, 260));
}

TEST_F(WizardExport, AfterExportHelpAndClose) {
  // The first "Wykonaj" opens the help and stays on the finish page, the second closes the window,
  // so the script ends without "Zakończ".
  run(toExportPage({"check \"kontrahenci:\"", "press \"Dalej\"",
                    "choose \"Informacje o strukturze pliku z eksportem\"", "press \"Wykonaj\"",
                    "choose \"Zamknij program importu/eksporu\"", "press \"Wykonaj\""}),
      recording());
  EXPECT_TRUE(shown("open \"" + path("travex_help.html") + "\""));
  EXPECT_EQ(wizardState().afterExport, AfterExport::CloseWindow);
}

}  // namespace
}  // namespace travex::wizard::testing
