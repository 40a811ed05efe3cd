// The import path of the wizard: the file checks and the file-information
// page (format, version both ways, a document file), the update options
// with their rights, headings by outcome, the log on "Zakończ", and an
// export of the demo database imported into a plain one end to end.
#include <optional>

#include "module/frame/text.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "tests/wizard/wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

// Differs from the export path in the choice on the second page; the added lines start on the
// import page, where the file name is entered.
std::vector<std::string> toImportPage(std::vector<std::string> more) {
  std::vector<std::string> script = {"press \"Dalej\"", "choose \"Import danych\"", "press \"Dalej\""};
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

// The last line gets its ending too, and an empty string gives a blank line: {"a", ""} becomes a,
// CR LF, CR LF.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A small exchange file: the start line, a header group of that version
// and description lines, and the end line.
std::string exchangeFile(const std::string& version, const std::vector<std::string>& description) {
  // The group opened by <HG> closes at the end of the date line, so the description lines always
  // fall inside the header. The version is inserted as text, exactly as given: "13.0" stays
  // "13.0".
  std::vector<std::string> lines = {"<ED>EKSPORT DANYCH Z PROGRAMU KRONVA", "",
                                    "<HG>: Eksport danych z bazy danych: KRONVA_ZRODLO",
                                    "Wersja bazy danych: " + version};
  lines.insert(lines.end(), description.begin(), description.end());
  lines.push_back("Eksport wykonano dnia: 03/07/2024 o godz. 09:05 </HG>");
  lines.push_back("");
  lines.push_back("</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA");
  lines.push_back("");
  // The file holds Windows-1250 bytes, one for each Polish letter. Tests that look for "Północ" in
  // the transcript therefore also check that the wizard converts the text back.
  return text::toCp1250(crlf(lines));
}

class WizardImport : public WizardFixture {
 protected:
  // The base SetUp must come first, as it makes the folder and copies plain.db into it. The
  // version is then fixed at 12.5 in this test's copy, so a file of 13.0 is above it, 12.5 equal
  // and 11.0 below.
  void SetUp() override {
    WizardFixture::SetUp();
    useDatabase("plain.db");
    ASSERT_TRUE(db_->executeNative("UPDATE ZELTADBSTATE SET DBWER=12.5 WHERE PRGKOD=3").isOk());
  }

  WizardDrivers recording(JobOutcome outcome = JobOutcome::Finished) {
    WizardDrivers d = defaultDrivers();
    // Keeps a copy of the job in the fixture and imports nothing, so the database stays as it was.
    // The outcome given to recording() decides what the wizard is told.
    d.runImport = [this, outcome](const ImportJob& job) {
      job_ = job;
      return outcome;
    };
    return d;
  }

  // Opens the file-information page for the file and goes back out.
  void showInfo(const std::string& file) {
    // "Importuj" is not pressed, so the driver is not called. The checks that follow read the page
    // from this run's transcript.
    run(toImportPage({"type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "press \"Zakończ\""}),
        recording());
  }

  // Stays empty as long as no import starts, which is how FileRefusals proves that none did.
  std::optional<ImportJob> job_;
};

// Refusals of the import page: the warning, and the user stays there.
TEST_F(WizardImport, FileRefusals) {
  // A directory exists but cannot be read as a file, so despite its .txt name it gets past the
  // "not found" warning and ends in the open error.
  ASSERT_TRUE(std::filesystem::create_directory(path("katalog.txt")));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Wprowadź nazwę pliku!"},
      {path("nie_ma.txt"), "Nie znaleziono podanego pliku!"},
      {path("katalog.txt"), "Błąd otwarcia pliku " + path("katalog.txt") + "!"},
  };
  for (const auto& [file, warning] : cases) {
    SCOPED_TRACE(warning);
    // "Zakończ" is pressed after the warning is answered; the import page must still be usable
    // then, since run fails if lines of the script are left over.
    run(toImportPage(
            {"type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "answer \"OK\"", "press \"Zakończ\""}),
        recording());
    EXPECT_TRUE(shown("message \"KRONVA: Ostrzeżenie\": \"" + warning + "\""));
    EXPECT_FALSE(shown("page 7"));
    EXPECT_FALSE(job_);
  }
}

// A database of a lower version refuses the file; an equal or higher one
// takes it.
TEST_F(WizardImport, VersionCheckBothWays) {
  const std::vector<std::string> modules = {"Dane eksportowane z modulow: KONTRAHENT"};
  writeFile(path("nowszy.txt"), exchangeFile("13.0", modules));
  showInfo(path("nowszy.txt"));
  // The file's version appears as written in its header, the database's with two decimals: the
  // stored 12.5 is shown as 12.50.
  EXPECT_TRUE(shown("text OPIS_PLIKU \"" + std::string(texts::kVersionMismatch) +
                    ". Eksport wykonany z bazy w wersji: 13.0, a używana baza w wersji: 12.50\""))
      << transcript();
  EXPECT_TRUE(shown("button DALEJ: text \"Importuj\""));
  // The button already reads "Importuj" on this page even for a refused file; what stops the
  // import is that it is disabled. The update options are not offered either.
  EXPECT_TRUE(shown("disable button DALEJ"));
  EXPECT_FALSE(shown("check ZMIEN_MAGAZYN"));
  EXPECT_FALSE(shown("text TEKST_ZMIANY2"));

  for (const std::string version : {"12.5", "11.0"}) {
    SCOPED_TRACE(version);
    writeFile(path("plik.txt"), exchangeFile(version, modules));
    showInfo(path("plik.txt"));
    // The header is shown as one line: the <HG> marks are gone, three spaces stand in front, and
    // each line ends in ". ". So "Wersja bazy danych: 11.0" and the modules line after it become
    // "Wersja bazy danych: 11.0. Dane eksportowane z modulow: KONTRAHENT. ".
    EXPECT_TRUE(shown(
        "text OPIS_PLIKU \"   Eksport danych z bazy danych: KRONVA_ZRODLO. Wersja bazy danych: " + version +
        ". Dane eksportowane z modulow: KONTRAHENT. Eksport wykonano dnia: 03/07/2024 o godz. "
        "09:05. \""))
        << transcript();
    EXPECT_FALSE(shown("disable button DALEJ"));
    EXPECT_TRUE(shown("check ZMIEN_MAGAZYN \"   zmieniaj informacje o magazynie\" = 0"));
    EXPECT_TRUE(shown("text TEKST_ZMIANY1 \"" + std::string(texts::kUpdateText1) + "\""));
  }
}

TEST_F(WizardImport, DocumentFileIsShownButNotImportable) {
  // The version equals the database's, so the version check cannot be what refuses this file; the
  // kind of data is. The description is still shown in full, unlike after a version mismatch.
  writeFile(path("dokumenty.txt"),
            exchangeFile("12.5", {"Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE",
                                  "Firma: Hurtownia Północ", "Magazyn: Magazyn główny"}));
  showInfo(path("dokumenty.txt"));
  EXPECT_TRUE(
      shown("text OPIS_PLIKU \"   Eksport danych z bazy danych: KRONVA_ZRODLO. Wersja bazy danych: 12.5. "
            "Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE. Firma: Hurtownia Północ. Magazyn: "
            "Magazyn główny. Eksport wykonano dnia: 03/07/2024 o godz. 09:05. \""))
      << transcript();
  EXPECT_TRUE(shown("text TEKST_ZMIANY1 \"" + std::string(texts::kWrongKind) + "\""));
  EXPECT_TRUE(shown("disable button DALEJ"));
  EXPECT_FALSE(shown("check ZMIEN_MAGAZYN"));
}

TEST_F(WizardImport, FileWithoutStartAndHeaderIsBadFormat) {
  writeFile(path("zly.txt"), crlf({"Jakiś tekst", "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA", "", "", "", "", "",
                                   "", "", "", "<HG>: za późno </HG>"}));
  showInfo(path("zly.txt"));
  EXPECT_TRUE(shown("text OPIS_PLIKU \"Nieprawidłowy format pliku\""));
  EXPECT_TRUE(shown("disable button DALEJ"));
  EXPECT_FALSE(shown("text TEKST_ZMIANY1"));
}

// Back from the file information: "Dalej" again, the texts and boxes shown,
// the first update text reset; the import button and file button work.
TEST_F(WizardImport, BackFromFileInformationAndTheFileButton) {
  writeFile(path("dokumenty.txt"), exchangeFile("12.5", {"Dane eksportowane z modulu ZAMOWIENIA"}));
  // The dialog returns the name without an ending while the file on disk is dokumenty.txt, so the
  // first "Dalej" gets through only if ".txt" was added. "Informacje" is pressed after coming
  // back, which shows that the import page works again.
  run(toImportPage({"press \"...\"", "file \"" + path("dokumenty") + "\"", "press \"Dalej\"",
                    "press \"Cofnij\"", "press \"Informacje\"", "press \"Cofnij\"", "press \"Zakończ\""}),
      recording());
  EXPECT_TRUE(shown("file dialog open \"Import\" filter \"plik tekstowy (*.txt)|*.txt\""));
  EXPECT_TRUE(shown("entry PLIK_IMPORTU: value \"" + path("dokumenty.txt") + "\""));
  EXPECT_TRUE(shown("button DALEJ: text \"Dalej\""));
  EXPECT_TRUE(shown("text TEKST_ZMIANY1: text \"" + std::string(texts::kUpdateText1AfterBack) + "\""));
  EXPECT_TRUE(shown("open \"" + path("travex_help.html") + "\""));
  EXPECT_TRUE(shown("hide button INFORMACJE"));
  EXPECT_EQ(wizardState().importFile, path("dokumenty.txt"));
}

TEST_F(WizardImport, HeadingByOutcomeAndTheLogOnFinish) {
  writeFile(path("plik.txt"), exchangeFile("12.5", {"Dane eksportowane z modulow: ARTYKULY"}));
  const std::vector<std::pair<JobOutcome, std::string_view>> cases = {
      {JobOutcome::Finished, texts::kImportFinished},
      {JobOutcome::Stopped, texts::kImportStopped},
      {JobOutcome::Refused, texts::kImportStopped},
      {JobOutcome::Failed, texts::kImportStopped},
  };
  for (const auto& [outcome, heading] : cases) {
    SCOPED_TRACE(std::string(heading));
    // Cleared for each case, so that the ASSERT below proves this run reached the driver and not
    // an earlier one.
    job_.reset();
    // The update box is ticked before the import and the log box after it, as they belong to
    // different pages. The recording driver writes no log, so the open line shows the request to
    // open it, not that the file exists.
    run(toImportPage({"type \"Nazwa\" \"" + path("plik.txt") + "\"", "press \"Dalej\"",
                      "check \"zmieniaj informacje o magazynie\"", "press \"Importuj\"",
                      "check \"Otwórz plik z informacjami o przebiegu importu\"", "press \"Zakończ\""}),
        recording(outcome));
    EXPECT_TRUE(shown("text NAGLOWEK_IMPORTU: text \"" + std::string(heading) + "\""));
    EXPECT_TRUE(shown("show text UWAGA_LOG \"" + std::string(texts::kLogNote) + "\""));
    EXPECT_TRUE(shown("open \"" + path("mag_import_log.txt") + "\""));
    ASSERT_TRUE(job_);
    EXPECT_EQ(job_->fileName, path("plik.txt"));
    EXPECT_TRUE(job_->updateWarehouse);
    // The company box is never ticked, so the two options must reach the job separately.
    EXPECT_FALSE(job_->updateCompany);
  }
}

// Without "EDanePodm" or "EMag" the update option is disabled and cleared,
// even when it was set at the last opening.
TEST_F(WizardImport, UpdateOptionRights) {
  writeFile(path("plik.txt"), exchangeFile("12.5", {"Dane eksportowane z modulow: ARTYKULY"}));
  // Each case names the revoked right, the line that must show its option off, and the line of the
  // other option. The line feed after "= 1" matters: it rules out a " disabled" behind the value.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"EDanePodm", "check ZMIEN_FIRME \"   zmieniaj informacje o firmie\" = 0 disabled",
       "check ZMIEN_MAGAZYN \"   zmieniaj informacje o magazynie\" = 1\n"},
      {"EMag", "check ZMIEN_MAGAZYN \"   zmieniaj informacje o magazynie\" = 0 disabled",
       "check ZMIEN_FIRME \"   zmieniaj informacje o firmie\" = 1\n"},
  };
  for (const auto& [right, refused, kept] : cases) {
    SCOPED_TRACE(right);
    // Set again for each case, because wizardState() outlives a run and the case before has
    // cleared one of the two. Both start as true, so a false in the job can come only from the
    // missing right.
    wizardState().updateCompany = true;
    wizardState().updateWarehouse = true;
    // run grants the rights not named in its last argument before it starts the wizard, so the
    // right taken away in the first case is back in the second.
    run(toImportPage({"type \"Nazwa\" \"" + path("plik.txt") + "\"", "press \"Dalej\"", "press \"Importuj\"",
                      "press \"Zakończ\""}),
        recording(), {right});
    EXPECT_TRUE(shown(refused)) << transcript();
    EXPECT_TRUE(shown(kept));
    ASSERT_TRUE(job_);
    // With "EDanePodm" revoked the company option must be false and the warehouse option true;
    // with "EMag" it is the other way round.
    EXPECT_EQ(job_->updateCompany, right != "EDanePodm");
    EXPECT_EQ(job_->updateWarehouse, right != "EMag");
  }
}

// An export of the demo database's articles, imported into the plain
// database through the wizard.
TEST_F(WizardImport, ExportedArticlesImportedEndToEnd) {
  // SetUp left the plain database open. Changing databases replaces the gateway and the services
  // but not the folder, so the exported file is still there for the import.
  useDatabase("demo.db");
  const std::string file = path("artykuly.txt");
  // Default drivers in both runs: this one writes the file that the second one reads. "Bieżący"
  // limits the export to warehouse 1, which is why the counts below name that warehouse.
  run({"press \"Dalej\"", "choose \"Eksport danych\"", "press \"Dalej\"", "check \"artykuły:\"",
       "type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "answer \"Bieżący\"", "press \"Zakończ\""});
  ASSERT_TRUE(shown("Eksport zakończony !")) << transcript();
  // value() asks the database open at the moment, so this count must be taken before the change to
  // plain.db.
  const std::string articles = value("SELECT COUNT(*) FROM ARTYKUL WHERE ID_MAGAZYNU=1");

  useDatabase("plain.db");
  // Starting from zero, every article counted after the import must have come from the file.
  ASSERT_EQ(value("SELECT COUNT(*) FROM ARTYKUL"), "0");
  run(toImportPage(
      {"type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "press \"Importuj\"", "press \"Zakończ\""}));
  EXPECT_TRUE(shown("text NAGLOWEK_IMPORTU: text \"Import zakończony !\"")) << transcript();
  const std::string log = readFile(path("mag_import_log.txt"));
  EXPECT_NE(log.find("Plik importu poprawny"), std::string::npos);
  // Every article of the file landed in the target; a refused one would be
  // reported in the log, and none may be lost silently.
  std::size_t refused = 0;
  // The search goes on one character after the last hit, so each message counts once and the loop
  // ends. The comma closes the table name and keeps out tables whose longer names begin with
  // ARTYKUL.
  for (std::size_t at = log.find("Blad wstawiania danych do ARTYKUL,"); at != std::string::npos;
       at = log.find("Blad wstawiania danych do ARTYKUL,", at + 1)) {
    ++refused;
  }
  const std::string landed = value("SELECT COUNT(*) FROM ARTYKUL WHERE ID_MAGAZYNU=1");
  EXPECT_EQ(refused, 0u) << log;
  EXPECT_EQ(landed, articles);
  // Tells a reported refusal from a silent loss when the checks above fail. Of 10 exported
  // articles, 8 landed and 2 refused add up to 10 and this line passes; 7 landed and 2 refused
  // give 9, so one vanished without a message.
  EXPECT_EQ(std::stol(landed) + static_cast<long>(refused), std::stol(articles));
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
}

}  // namespace
}  // namespace travex::wizard::testing
