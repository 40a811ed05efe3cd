// The document and order wizard's world: the wizard tests' databases and
// scripted host, with the wizard run by kind, id and action, marks of the
// user in ZAZNACZONE, warehouse documents and orders, and exchange files
// written the way a document export writes their header.
#pragma once

#include "module/documents/document_exchange.hpp"
#include "module/frame/text.hpp"
#include "module/wizard/document_wizard.hpp"
#include "tests/wizard/wizard_fixture.hpp"

namespace travex::wizard::testing {

inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// An exchange file with a header group of that version and description
// lines, an empty module section of that name and the end line.
inline std::string documentFile(const std::string& version, const std::vector<std::string>& description,
                                const std::string& module = "DOKUMENTY_MAGAZYNOWE") {
  std::vector<std::string> lines = {"<ED>EKSPORT DANYCH Z PROGRAMU KRONVA", "",
                                    "<HG>: Eksport danych z bazy danych: KRONVA_ZRODLO",
                                    "Wersja bazy danych: " + version};
  lines.insert(lines.end(), description.begin(), description.end());
  lines.push_back("Eksport wykonano dnia: 03/07/2024 o godz. 09:05 </HG>");
  lines.push_back("");
  lines.push_back("<HM><" + module + ">: EKSPORT");
  lines.push_back("");
  lines.push_back("</HM>");
  lines.push_back("");
  lines.push_back("</ED>KONIEC EKSPORTU DANYCH Z PROGRAMU KRONVA");
  lines.push_back("");
  return text::toCp1250(crlfLines(lines));
}

class DocumentWizardFixture : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    // The tests make their own documents and marks: none of the demo's.
    for (const char* table : {"ZAZNACZONE", "KOD_EGZEMPLARZA", "POZYCJA_DOKUMENTU_MAGAZYNOWEGO",
                              "DOKUMENT_MAGAZYNOWY", "POZYCJA_ZAMOWIENIA", "ZAMOWIENIE"}) {
      sql(std::string("DELETE FROM ") + table);
    }
    documents::exchangeState() = documents::DocumentExchangeState{};
    documentWizardState() = DocumentWizardState{};
  }

  // Runs the wizard with the script; rights revoked first. The run must use
  // up the script without failing.
  int runWizard(std::int32_t kind, double id, std::uint8_t action, const std::vector<std::string>& script,
                const DocumentWizardDrivers& drivers, const std::vector<std::string>& revoked = {}) {
    prepare(script);
    for (const char* right : {"ImportEksport", "EksportDanych", "ImportDanych", "EDanePodm", "EMag"}) {
      const bool revoke = std::find(revoked.begin(), revoked.end(), right) != revoked.end();
      EXPECT_TRUE(services_->setRight(right, !revoke).isOk()) << right;
    }
    const int result = runImportEksportPozycje(kind, id, action, drivers);
    EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure() << "\n" << transcript();
    EXPECT_EQ(toolkit_->remaining(), 0u) << transcript();
    return result;
  }

  void sql(const std::string& statement) {
    Status done = db_->executeNative(statement);
    ASSERT_TRUE(done.isOk()) << statement << ": " << done.message();
  }
  void mark(int usage, int id, int user = 1) {
    sql("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (" + std::to_string(id) + ", " +
        std::to_string(usage) + ", " + std::to_string(user) + ")");
  }
  void document(int id, const std::string& kind, int receipt = 0) {
    sql("INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, RODZAJ_DOKUMENTU, "
        "NUMER, PRZYCHOD) VALUES (" +
        std::to_string(id) + ", 1, 1, '" + kind + "', '" + kind + " " + std::to_string(id) + "/2024', " +
        std::to_string(receipt) + ")");
  }
  void databaseVersionIs(const std::string& version) {
    sql("UPDATE ZELTADBSTATE SET DBWER=" + version + " WHERE PRGKOD=3");
  }
};

}  // namespace travex::wizard::testing
