// The document wizard's file preview, run through the wizard on real files
// and the real database: the module and mode mismatch table, the version
// check both ways (and the module check behind a version mismatch), a file
// that is no exchange file, the import page's refusals, and what the header
// leaves for the import (source company and warehouse, internet formats).
#include <tuple>

#include "module/wizard/document_wizard_texts.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "tests/wizard/document_wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

struct Modes {
  const char* name;
  std::int32_t kind;
  std::uint8_t action;  // an import action of that kind
};
const Modes kDocuments{"documents", 1, 2};
const Modes kDocumentPositions{"document positions", 1, 1};
const Modes kOrders{"orders", 2, 2};
const Modes kOrderPositions{"order positions", 2, 1};

class DocumentFilePreviewTest : public DocumentWizardFixture {
 protected:
  void SetUp() override {
    DocumentWizardFixture::SetUp();
    databaseVersionIs("12.5");
  }

  // Opens the file-information page for the file under the modes and
  // leaves the wizard there.
  void preview(const Modes& modes, const std::string& file) {
    DocumentWizardDrivers d;
    d.runImport = [this](bool) {
      imported_ = true;
      return DocumentImportSummary{.outcome = JobOutcome::Finished, .report = ""};
    };
    runWizard(modes.kind, 5, modes.action,
              {"type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "press \"Rezygnuj\""}, d);
  }

  std::string informationShown() const { return lineValue("text INFORMACJE_O_PLIKU \""); }
  std::string mismatchShown() const { return lineValue("text NIEZGODNOSC \""); }
  bool nextDisabled() const { return shown("disable button DALEJ"); }

  // The quoted text of the last transcript line that starts with prefix
  // (after its indent); empty when there is none.
  std::string lineValue(const std::string& prefix) const {
    const std::string t = transcript();
    const std::size_t at = t.rfind(prefix);
    if (at == std::string::npos) return {};
    const std::size_t from = at + prefix.size();
    return t.substr(from, t.find("\"\n", from) - from);
  }

  bool imported_ = false;
};

// Every document module against every mode, and a master-data file.
TEST_F(DocumentFilePreviewTest, ModuleAgainstModeTable) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"POZYCJE_DOKUMENTU_MAGAZYNOWEGO", {"Dane eksportowane z modulu POZYCJE_DOKUMENTU_MAGAZYNOWEGO"}},
      {"DOKUMENTY_MAGAZYNOWE",
       {"Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE", "Firma: Hurtownia Północ", "Magazyn: Główny"}},
      {"POZYCJE_ZAMOWIENIA", {"Dane eksportowane z modulu POZYCJE_ZAMOWIENIA"}},
      {"ZAMOWIENIA", {"Dane eksportowane z modulu ZAMOWIENIA"}},
      {"ZAMOWIENIA_INTERNETOWE", {"Dane eksportowane z modulu ZAMOWIENIA_INTERNETOWE"}},
      {"ZAMOWIENIA_INTERNETOWE_SKROCONY", {"Dane eksportowane z modulu ZAMOWIENIA_INTERNETOWE_SKROCONY"}},
      {"KONTRAHENT", {"Dane eksportowane z modulow: KONTRAHENT  CENY "}},
  };
  for (const auto& [module, description] : files) {
    writeFile(path(module + ".txt"), documentFile("12.0", description, module));
  }
  using namespace doctexts;
  const std::string_view fits;
  const std::vector<std::tuple<std::string, Modes, std::string_view>> cases = {
      {"POZYCJE_DOKUMENTU_MAGAZYNOWEGO", kDocuments, kPositionsIntoDocuments},
      {"POZYCJE_DOKUMENTU_MAGAZYNOWEGO", kDocumentPositions, fits},
      {"POZYCJE_DOKUMENTU_MAGAZYNOWEGO", kOrders, kWrongDataForOrders},
      {"POZYCJE_DOKUMENTU_MAGAZYNOWEGO", kOrderPositions, kWrongDataForOrders},
      {"DOKUMENTY_MAGAZYNOWE", kDocuments, fits},
      {"DOKUMENTY_MAGAZYNOWE", kDocumentPositions, kDocumentsIntoPositions},
      {"DOKUMENTY_MAGAZYNOWE", kOrders, kWrongData},
      {"DOKUMENTY_MAGAZYNOWE", kOrderPositions, kWrongData},
      {"POZYCJE_ZAMOWIENIA", kDocuments, kWrongData},
      {"POZYCJE_ZAMOWIENIA", kDocumentPositions, kWrongData},
      {"POZYCJE_ZAMOWIENIA", kOrders, kOrderPositionsIntoOrders},
      {"POZYCJE_ZAMOWIENIA", kOrderPositions, fits},
      {"ZAMOWIENIA", kDocuments, kWrongData},
      {"ZAMOWIENIA", kDocumentPositions, kWrongData},
      {"ZAMOWIENIA", kOrders, fits},
      {"ZAMOWIENIA", kOrderPositions, kOrdersIntoOrderPositions},
      {"ZAMOWIENIA_INTERNETOWE", kDocuments, kWrongData},
      {"ZAMOWIENIA_INTERNETOWE", kOrders, fits},
      {"ZAMOWIENIA_INTERNETOWE", kOrderPositions, kOrdersIntoOrderPositions},
      {"ZAMOWIENIA_INTERNETOWE_SKROCONY", kDocumentPositions, kWrongData},
      {"ZAMOWIENIA_INTERNETOWE_SKROCONY", kOrders, fits},
      {"KONTRAHENT", kDocuments, kNotADocumentFile},
      {"KONTRAHENT", kDocumentPositions, kNotADocumentFile},
      {"KONTRAHENT", kOrders, kNotADocumentFile},
      {"KONTRAHENT", kOrderPositions, kNotADocumentFile},
  };
  for (const auto& [module, modes, mismatch] : cases) {
    SCOPED_TRACE(module + " in the " + modes.name + " import");
    preview(modes, path(module + ".txt"));
    EXPECT_EQ(mismatchShown(), std::string(mismatch)) << transcript();
    EXPECT_EQ(nextDisabled(), !mismatch.empty());
    EXPECT_TRUE(shown("button DALEJ: text \"Importuj\""));
    EXPECT_EQ(
        informationShown().rfind("   Eksport danych z bazy danych: KRONVA_ZRODLO. Wersja bazy danych: 12.0. "
                                 "Dane eksportowane z ",
                                 0),
        0u)
        << informationShown();
  }
}

// A file of a newer database cannot be imported; an equal or older one can.
// The module check still runs behind the version text.
TEST_F(DocumentFilePreviewTest, VersionBothWays) {
  const std::vector<std::string> positions = {"Dane eksportowane z modulu POZYCJE_DOKUMENTU_MAGAZYNOWEGO"};
  writeFile(path("nowszy.txt"), documentFile("13.0", positions, "POZYCJE_DOKUMENTU_MAGAZYNOWEGO"));
  preview(kDocumentPositions, path("nowszy.txt"));
  EXPECT_EQ(informationShown(),
            std::string(texts::kVersionMismatch) +
                ". Eksport wykonany z bazy w wersji: 13.0, a używana baza w wersji: 12.50");
  EXPECT_TRUE(nextDisabled());
  EXPECT_EQ(mismatchShown(), "");

  preview(kDocuments, path("nowszy.txt"));
  EXPECT_NE(informationShown().find("Eksport wykonany z bazy w wersji: 13.0"), std::string::npos);
  EXPECT_EQ(mismatchShown(), std::string(doctexts::kPositionsIntoDocuments));

  for (const std::string version : {"12.5", "11"}) {
    SCOPED_TRACE(version);
    writeFile(path("plik.txt"), documentFile(version, positions, "POZYCJE_DOKUMENTU_MAGAZYNOWEGO"));
    preview(kDocumentPositions, path("plik.txt"));
    EXPECT_EQ(informationShown(),
              "   Eksport danych z bazy danych: KRONVA_ZRODLO. Wersja bazy danych: " + version +
                  ". Dane eksportowane z modulu POZYCJE_DOKUMENTU_MAGAZYNOWEGO. Eksport "
                  "wykonano dnia: 03/07/2024 o godz. 09:05. ");
    EXPECT_FALSE(nextDisabled());
  }
}

// Without the start line and the header among the first ten lines the
// file is no exchange file; the import page refuses a missing name, a
// missing file and one that cannot be opened, and stays.
TEST_F(DocumentFilePreviewTest, BadFilesAndRefusals) {
  writeFile(path("zly.txt"), crlfLines({"Jakiś tekst", "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA", "", "", "", "",
                                        "", "", "", "", "<HG>: za późno </HG>"}));
  writeFile(path("bez_ed.txt"), crlfLines({"<HG>: Eksport danych z bazy danych: X", "Wersja bazy danych: 1",
                                           "Dane eksportowane z modulu ZAMOWIENIA",
                                           "Eksport wykonano dnia: 03/07/2024 o godz. 09:05 </HG>"}));
  for (const char* file : {"zly.txt", "bez_ed.txt"}) {
    SCOPED_TRACE(file);
    preview(kOrders, path(file));
    EXPECT_EQ(informationShown(), "Nieprawidłowy format pliku");
    EXPECT_TRUE(nextDisabled());
    EXPECT_EQ(mismatchShown(), "");
  }

  ASSERT_TRUE(std::filesystem::create_directory(path("katalog.txt")));
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"   ", "Wprowadź nazwę pliku!"},
      {path("nie_ma.txt"), "Nie znaleziono podanego pliku!"},
      {path("katalog.txt"), "Błąd otwarcia pliku " + path("katalog.txt") + "!"},
  };
  for (const auto& [file, warning] : refusals) {
    SCOPED_TRACE(warning);
    runWizard(2, 5, 2,
              {"type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "answer \"OK\"", "press \"Rezygnuj\""},
              {});
    EXPECT_TRUE(shown("message \"KRONVA: Ostrzeżenie\": \"" + warning + "\"")) << transcript();
    EXPECT_FALSE(shown("  page 5 "));
  }
}

// What the import takes from the header: the source names of a documents
// file (whole, cut to 29 characters) and the internet order formats; a
// later file without them leaves none behind.
TEST_F(DocumentFilePreviewTest, HeaderValuesForTheImport) {
  writeFile(path("mw.txt"), documentFile("12.0", {"Dane eksportowane z modulu DOKUMENTY_MAGAZYNOWE",
                                                  "Firma: Hurtownia Północ Sp. z o.o. w Łodzi i okolicach",
                                                  "Magazyn:  Magazyn nr. 2 "}));
  preview(kDocuments, path("mw.txt"));
  const documents::DocumentExchangeState& st = documents::exchangeState();
  EXPECT_EQ(st.sourceCompanyName, "Hurtownia Północ Sp. z o.o. w");
  EXPECT_EQ(st.sourceWarehouseName, "Magazyn nr. 2");
  EXPECT_EQ(st.importFilePath, path("mw.txt"));
  EXPECT_FALSE(st.internetOrderFormat);

  const std::vector<std::tuple<std::string, bool, bool>> formats = {
      {"ZAMOWIENIA", false, false},
      {"ZAMOWIENIA_INTERNETOWE", true, false},
      {"ZAMOWIENIA_INTERNETOWE_SKROCONY", true, true},
  };
  for (const auto& [module, internet, shortFormat] : formats) {
    SCOPED_TRACE(module);
    writeFile(path("zam.txt"), documentFile("12.0", {"Dane eksportowane z modulu " + module}, "ZAMOWIENIA"));
    preview(kOrders, path("zam.txt"));
    EXPECT_EQ(st.internetOrderFormat, internet);
    EXPECT_EQ(st.shortInternetOrderFormat, shortFormat);
    EXPECT_EQ(st.sourceCompanyName, "");
    EXPECT_EQ(st.sourceWarehouseName, "");
  }
  EXPECT_FALSE(imported_);
}

}  // namespace
}  // namespace travex::wizard::testing
