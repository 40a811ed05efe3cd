// The document and order wizard: the checks that keep it closed, the first
// page and the modes by kind and action, the export with its result page
// and after-export actions, the file buttons, the way back from the file
// information, and the import page with and without an import.
#include <optional>
#include <tuple>

#include "module/wizard/document_wizard_opening.hpp"
#include "module/wizard/document_wizard_texts.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "tests/wizard/document_wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

const std::string kWindowLine = "window \"Import/eksport dokumentów\" (Import_Eksport_Pozycje)";

std::string warningLine(std::string_view text) {
  return "message \"KRONVA: Ostrzeżenie\": \"" + std::string(text) + "\"";
}

class DocumentWizard : public DocumentWizardFixture {
 protected:
  // Drivers whose export records the state it was called with and ends as
  // told, leaving that stop code.
  DocumentWizardDrivers recording(JobOutcome outcome = JobOutcome::Finished,
                                  std::uint8_t stop = exchange::kRunning) {
    DocumentWizardDrivers d;
    d.runExport = [this, outcome, stop] {
      exported_ = documents::exchangeState();
      exchange::stopCode() = stop;
      return outcome;
    };
    return d;
  }

  std::optional<documents::DocumentExchangeState> exported_;
};

// Marks of the user, the module right and the kind of the marked documents
// decide whether the window opens at all; a refusal is one warning and the
// window never shows.
TEST_F(DocumentWizard, OpeningRefusals) {
  document(10, "MW");
  document(11, "WZ");
  document(12, "MW");
  struct Case {
    std::int32_t kind;
    std::uint8_t action;
    std::vector<std::pair<int, int>> marks;  // usage, id (of user 1)
    std::vector<std::string> revoked;
    std::string_view warning;  // empty: the window opens
  };
  const std::vector<Case> cases = {
      {1, 3, {}, {}, doctexts::kNothingMarked},
      {1, 255, {}, {}, doctexts::kNothingMarked},
      {1, 3, {{1, 10}, {1, 11}}, {}, doctexts::kOnlyMwDocuments},
      {1, 3, {{1, 11}}, {"ImportEksport"}, doctexts::kOnlyMwDocuments},
      {1, 3, {{202, 10}, {102, 12}}, {}, doctexts::kNothingMarked},
      {1, 3, {{1, 10}, {1, 12}}, {}, {}},
      {1, 3, {{1, 10}}, {"ImportEksport"}, texts::kNoModuleRight},
      {1, 0, {}, {}, {}},
      {1, 2, {}, {}, {}},
      {2, 3, {}, {}, doctexts::kNothingMarked},
      {2, 3, {{1, 10}}, {}, doctexts::kNothingMarked},
      {2, 3, {{202, 7}}, {}, {}},
      {2, 2, {}, {}, {}},
      {2, 1, {}, {"ImportEksport"}, texts::kNoModuleRight},
  };
  // Marks of another user never count.
  mark(1, 12, 2);
  mark(202, 7, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " action " << int(c.action) << " marks "
                                      << c.marks.size() << " warning " << c.warning);
    sql("DELETE FROM ZAZNACZONE WHERE ID_SESJI=1");
    for (const auto& [usage, id] : c.marks) mark(usage, id);
    const std::vector<std::string> script = {c.warning.empty() ? "press \"Rezygnuj\"" : "answer \"OK\""};
    const int result = runWizard(c.kind, 0, c.action, script, recording(), c.revoked);
    EXPECT_EQ(shown(warningLine(c.warning)), !c.warning.empty()) << transcript();
    EXPECT_EQ(shown(kWindowLine), c.warning.empty());
    EXPECT_EQ(result, c.warning.empty() ? 1 : 0);
    EXPECT_EQ(session().GLOBALRESPONSE, result);
    EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
    EXPECT_EQ(documents::exchangeState().documentMode, 0);
    EXPECT_EQ(documents::exchangeState().orderMode, 0);
  }
  // A kind the host does not know opens nothing.
  EXPECT_EQ(runWizard(3, 0, 0, {}, recording()), 0);
  EXPECT_FALSE(shown(kWindowLine));
}

// The action picks the first page, the kind the texts and the modes the
// export reads; the proposed file follows the mode.
TEST_F(DocumentWizard, FirstPageModesAndTextsByKindAndAction) {
  const std::string day = [] {
    const CalendarDay d = today();
    return std::to_string(d.day) + "_" + std::to_string(d.month) + "_" + std::to_string(d.year);
  }();
  struct Case {
    std::int32_t kind;
    std::uint8_t action;
    int page;
    std::string_view title;  // of the first page
    std::uint8_t documentMode, orderMode;
    std::string file;  // proposed
  };
  const std::vector<Case> cases = {
      {1, 0, 2, doctexts::kPositionsExportTitle, 2, 0, "pozycje_dokumentu"},
      {1, 1, 3, doctexts::kPositionsImportTitle, 2, 0, "pozycje_dokumentu"},
      {1, 2, 9, doctexts::kDocumentsImportTitle, 1, 0, "dok_magazynowe"},
      {1, 3, 8, doctexts::kDocumentsExportTitle, 1, 0, "dok_magazynowe"},
      {2, 0, 2, doctexts::kOrderPositionsExportTitle, 0, 2, "pozycje_zamowienia"},
      {2, 1, 3, doctexts::kOrderPositionsImportTitle, 0, 2, "pozycje_zamowienia"},
      {2, 2, 9, doctexts::kOrdersImportTitle, 0, 1, "zamowienia_"},
      {2, 3, 8, doctexts::kOrdersExportTitle, 0, 1, "zamowienia_"},
  };
  document(10, "MW");
  mark(1, 10);
  mark(202, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " action " << int(c.action));
    exported_.reset();
    // Page 3 reaches the documents export through the introduction and the
    // choice; on page 9 "Cofnij" does nothing, and only the page is seen.
    std::vector<std::string> script = {"press \"Dalej\"", "press \"Zakończ\""};
    if (c.page == 8) script.back() = "press \"Rezygnuj\"";
    if (c.page == 3) {
      script = {"press \"Cofnij\"", "press \"Dalej\"", "choose \"Eksport dokumentów\"",
                "press \"Dalej\"",  "press \"Dalej\"", "press \"Rezygnuj\""};
    }
    if (c.page == 9) script = {"press \"Cofnij\"", "press \"Rezygnuj\""};
    runWizard(c.kind, 4711, c.action, script, recording());
    EXPECT_TRUE(shown("  page " + std::to_string(c.page) + " ")) << transcript();
    EXPECT_TRUE(shown("\"" + std::string(c.title) + "\"")) << transcript();
    if (c.page == 9) {
      EXPECT_FALSE(exported_);
      continue;
    }
    ASSERT_TRUE(exported_) << transcript();
    EXPECT_EQ(exported_->documentMode, c.documentMode);
    EXPECT_EQ(exported_->orderMode, c.orderMode);
    EXPECT_EQ(exported_->givenId, 4711);
    EXPECT_EQ(exported_->exportFilePath, path(c.file + day + ".txt"));
  }
}

TEST_F(DocumentWizard, ProposedFileNames) {
  const CalendarDay day{.year = 2015, .month = 3, .day = 5};
  EXPECT_EQ(proposedExportFile("/dok", modesFor(1, 3), day), "/dok/dok_magazynowe5_3_2015.txt");
  EXPECT_EQ(proposedExportFile("/dok", modesFor(1, 0), day), "/dok/pozycje_dokumentu5_3_2015.txt");
  EXPECT_EQ(proposedExportFile("/dok/", modesFor(2, 9), day), "/dok/zamowienia_5_3_2015.txt");
  EXPECT_EQ(proposedExportFile("/dok", modesFor(2, 1), CalendarDay{.year = 2024, .month = 12, .day = 31}),
            "/dok/pozycje_zamowienia31_12_2024.txt");
}

// The price update and the receipt flag of the given document: documents
// only, the price update only for the whole-documents mode.
TEST_F(DocumentWizard, PriceUpdateAndReceiptFlags) {
  document(20, "PZ", 1);
  document(21, "MW", 0);
  mark(1, 21);
  struct Case {
    std::int32_t kind;
    double id;
    std::uint8_t action;
    std::string config;
    std::uint8_t priceUpdate;
    bool receipt;
  };
  const std::vector<Case> cases = {
      {1, 20, 3, "Zakupu i sprzedaży", 2, true},
      {1, 21, 3, "Tylko zakupu", 1, false},
      {1, 20, 3, "Nie", 0, true},
      {1, 20, 0, "Zakupu i sprzedaży", 0, true},
      {2, 20, 0, "Zakupu i sprzedaży", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config + " kind " + std::to_string(c.kind));
    prepare({});
    services_->setConfigValue(c.config, "AktualizujCenyMM", "s");
    DocumentWizardDrivers d = recording();
    runWizard(c.kind, c.id, c.action,
              {"press \"Dalej\"", c.action == 0 ? "press \"Zakończ\"" : "press \"Rezygnuj\""}, d);
    ASSERT_TRUE(exported_);
    EXPECT_EQ(exported_->priceUpdate, c.priceUpdate);
    EXPECT_EQ(documentWizardState().receipt, c.receipt);
  }
}

// The result page by how the export ended and by the stop code it left.
TEST_F(DocumentWizard, ExportResultPage) {
  const std::vector<std::tuple<JobOutcome, std::uint8_t, std::string_view>> cases = {
      {JobOutcome::Finished, exchange::kRunning, doctexts::kExportFinished},
      {JobOutcome::Stopped, exchange::kStoppedByUser, doctexts::kExportStopped},
      {JobOutcome::Finished, exchange::kStoppedByUser, doctexts::kExportStopped},
      {JobOutcome::Failed, exchange::kRunning, doctexts::kExportStopped},
  };
  for (const auto& [outcome, stop, heading] : cases) {
    SCOPED_TRACE(std::string(heading));
    runWizard(1, 5, 0, {"press \"Dalej\"", "press \"Zakończ\""}, recording(outcome, stop));
    EXPECT_TRUE(shown("text TYTUL_EKSPORT_TRWA: text \"" + std::string(heading) + "\"")) << transcript();
    EXPECT_TRUE(shown("show radio CZYNNOSCEKSP \"Wybierz czynność\" = 3"));
    EXPECT_TRUE(shown("button DALEJ: text \"Wykonaj\""));
    EXPECT_TRUE(shown("button REZYGNUJ: text \"Zakończ\""));
  }
}

// The file name: a name without ".txt" gets it, an empty one is refused;
// the documents export page keeps "Rezygnuj".
TEST_F(DocumentWizard, ExportFileNameOnTheDocumentsPage) {
  document(10, "MW");
  mark(1, 10);
  runWizard(1, 0, 3,
            {"type \"Nazwa\" \"\"", "press \"Dalej\"", "answer \"OK\"",
             "type \"Nazwa\" \"" + path("mw") + "\"", "press \"Dalej\"", "press \"Rezygnuj\""},
            recording());
  EXPECT_TRUE(shown(warningLine(texts::kNoFileName)));
  ASSERT_TRUE(exported_);
  EXPECT_EQ(exported_->exportFilePath, path("mw.txt"));
  EXPECT_EQ(exported_->documentMode, 1);
  EXPECT_FALSE(shown("button REZYGNUJ: text \"Zakończ\""));
}

// After the export: open the file, open the help, close the window; the
// file and the help are opened as paths, never through a command line.
TEST_F(DocumentWizard, AfterExportActions) {
  const int result = runWizard(1, 5, 0,
                               {"type \"Nazwa\" \"" + path("poz z odstępem.txt") + "\"", "press \"Dalej\"",
                                "choose \"Otwórz plik z wyeksportowanymi danymi\"", "press \"Wykonaj\"",
                                "choose \"Informacje na temat pliku z eksportem\"", "press \"Wykonaj\"",
                                "choose \"Zamknij program importu/eksportu\"", "press \"Wykonaj\""},
                               recording());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(toolkit_->opened(),
            (std::vector<std::string>{path("poz z odstępem.txt"), path("travex_help.html")}));
}

// The folder buttons: a "Zapis" dialog (save on an export page, open on an
// import page); ".txt" is appended unless the name holds it, exactly as
// written; an empty choice, ".txt" alone or a cancel keeps the name.
TEST_F(DocumentWizard, FolderButtons) {
  const std::string before = path("pozycje_dokumentu");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"file \"" + path("a") + "\"", path("a.txt")},
      {"file \"" + path("a.TXT") + "\"", path("a.TXT.txt")},
      {"file \"" + path("a.txt.bak") + "\"", path("a.txt.bak")},
      {"file \".txt\"", ""},
      {"file \"\"", ""},
      {"cancel", ""},
  };
  for (const auto& [answer, expected] : cases) {
    SCOPED_TRACE(answer);
    runWizard(1, 5, 0, {"press \"...\"", answer, "press \"Dalej\"", "press \"Zakończ\""}, recording());
    EXPECT_TRUE(shown("file dialog save \"Zapis\" filter \"plik tekstowy (*.txt)|*.txt\"")) << transcript();
    ASSERT_TRUE(exported_);
    if (expected.empty()) {
      EXPECT_EQ(exported_->exportFilePath.rfind(before, 0), 0u) << exported_->exportFilePath;
    } else {
      EXPECT_EQ(exported_->exportFilePath, expected);
    }
  }
  writeFile(path("b.txt"), documentFile("1", {"Dane eksportowane z modulu POZYCJE_DOKUMENTU_MAGAZYNOWEGO"},
                                        "POZYCJE_DOKUMENTU_MAGAZYNOWEGO"));
  runWizard(1, 5, 1, {"press \"...\"", "file \"" + path("b") + "\"", "press \"Dalej\"", "press \"Rezygnuj\""},
            recording());
  EXPECT_TRUE(shown("file dialog open \"Zapis\" filter \"plik tekstowy (*.txt)|*.txt\"")) << transcript();
  EXPECT_TRUE(shown("entry PARAM: value \"" + path("b.txt") + "\""));
  EXPECT_EQ(documents::exchangeState().importFilePath, path("b.txt"));
}

// Back from the file information returns to the page the file came from:
// page 9 for a whole documents or orders import, page 3 for positions.
TEST_F(DocumentWizard, BackFromFileInformation) {
  writeFile(path("plik.txt"), documentFile("1", {"Dane eksportowane z modulu ZAMOWIENIA"}, "ZAMOWIENIA"));
  const std::vector<std::tuple<std::int32_t, std::uint8_t, int>> cases = {
      {1, 2, 9}, {2, 2, 9}, {1, 1, 3}, {2, 1, 3}};
  for (const auto& [kind, action, page] : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << kind << " action " << int(action));
    runWizard(kind, 5, action,
              {"type \"Nazwa\" \"" + path("plik.txt") + "\"", "press \"Dalej\"", "press \"Cofnij\"",
               "press \"Rezygnuj\""},
              recording());
    const std::string t = transcript();
    const std::size_t back = t.find("> press \"Cofnij\"");
    ASSERT_NE(back, std::string::npos) << t;
    const std::string after = t.substr(back);
    EXPECT_NE(after.find("  page " + std::to_string(page) + " "), std::string::npos) << after;
    EXPECT_NE(after.find("button DALEJ: text \"Dalej\""), std::string::npos) << after;
    EXPECT_NE(after.find("hide button COFNIJ"), std::string::npos) << after;
    // The mismatch of a file that did not fit is cleared.
    if (kind == 1) {
      EXPECT_NE(after.find("text NIEZGODNOSC: text \"\""), std::string::npos) << after;
    }
  }
}

// The way through the introduction and the choice page.
TEST_F(DocumentWizard, IntroductionAndChoice) {
  runWizard(2, 5, 0,
            {"press \"Cofnij\"", "press \"Dalej\"", "choose \"Import dokumentów\"", "press \"Dalej\"",
             "press \"Rezygnuj\""},
            recording());
  const std::string t = transcript();
  const std::size_t intro = t.find("  page 1 ");
  const std::size_t choice = t.find("  page 7 ");
  const std::size_t import = t.find("  page 9 ");
  ASSERT_NE(import, std::string::npos) << t;
  EXPECT_LT(intro, choice);
  EXPECT_LT(choice, import);
  EXPECT_NE(t.find("\"" + std::string(doctexts::kOrdersImportGroup) + "\""), std::string::npos);
  EXPECT_FALSE(exported_);
  EXPECT_TRUE(shown("image BANER"));

  // "TerminalGrafika" hides the banner.
  prepare({});
  services_->setConfigValue("Tak", "TerminalGrafika", "u");
  runWizard(2, 5, 0, {"press \"Rezygnuj\""}, recording());
  EXPECT_TRUE(shown(kWindowLine));
  EXPECT_FALSE(shown("image BANER"));
}

// The import page: without an import it says so; with one it passes the
// date box on, shows the report and the log line and opens the log at its
// full path in the temporary folder when the box is set.
TEST_F(DocumentWizard, ImportPage) {
  writeFile(path("mw.txt"), documentFile("1", {"Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE",
                                               "Firma: Hurtownia", "Magazyn: Główny"}));
  const std::vector<std::string> script = {"type \"Nazwa\" \"" + path("mw.txt") + "\"",
                                           "press \"Dalej\"",
                                           "check \"Ustaw datę dzisiejszą dla importowanych dok.\"",
                                           "press \"Importuj\"",
                                           "check \"Otwórz plik z informacjami o przebiegu importu\"",
                                           "press \"Zakończ\""};
  runWizard(1, 0, 2, script, recording());
  EXPECT_TRUE(shown("text TYTUL_IMPORT_TRWA: text \"" + std::string(doctexts::kImportUnavailable) + "\""))
      << transcript();
  EXPECT_FALSE(shown("show text UWAGA_LOG"));

  std::optional<bool> setToday;
  DocumentWizardDrivers d = recording();
  d.runImport = [&](bool today) {
    setToday = today;
    return DocumentImportSummary{.outcome = JobOutcome::Finished, .report = "Pozycja 1: brak towaru"};
  };
  runWizard(1, 0, 2, script, d);
  EXPECT_EQ(setToday, true);
  EXPECT_TRUE(shown("text TYTUL_IMPORT_TRWA: text \"Import zakończony !\"")) << transcript();
  EXPECT_TRUE(shown("show text RAPORT_IMPORTU_POZ \"Pozycja 1: brak towaru\""));
  EXPECT_TRUE(shown("show text UWAGA_LOG \"Więcej informacji w pliku mag_import_log.txt\""));
  EXPECT_TRUE(shown("hide button DALEJ"));
  EXPECT_EQ(toolkit_->opened(), std::vector<std::string>{path("mag_import_log.txt")});

  d.runImport = [](bool) {
    exchange::stopCode() = exchange::kStoppedByUser;
    return DocumentImportSummary{.outcome = JobOutcome::Stopped, .report = ""};
  };
  runWizard(1, 0, 2, script, d);
  EXPECT_TRUE(shown("text TYTUL_IMPORT_TRWA: text \"Import przerwany !\"")) << transcript();
  EXPECT_FALSE(shown("show text RAPORT_IMPORTU_POZ"));
}

}  // namespace
}  // namespace travex::wizard::testing
