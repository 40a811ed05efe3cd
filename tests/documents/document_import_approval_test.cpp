// The document import in the test's process, on the document tests' host
// database: the approval of imported MW documents as MP documents (the
// note, a failed approval), and the user's stop in the progress window,
// which leaves the database as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "module/documents/document_import.hpp"
#include "module/frame/text.hpp"
#include "module/import/import_log.hpp"
#include "module/import/mapping_tables.hpp"
#include "tests/documents/document_fixture.hpp"

namespace travex::documents::testing {
namespace {

// The tests call the import and approval functions directly, so the module-wide exchangeState
// carries the modes and source names into them. The two approval tests build drafts and a mapping
// table by hand, while the rollback tests export the fixture's database to a file and import it
// back into the same database. Those compare snapshot before and after, and attach scripts the
// replies that prompts will take.
class DocumentImportTest : public DocumentFixture {
 protected:
  // The state outlives the test object, so a mode left set here would steer the next test in the
  // same process.
  void TearDown() override {
    exchangeState() = DocumentExchangeState{};
    DocumentFixture::TearDown();
  }

  // Every row of every table, table by table.
  std::vector<std::string> snapshot() const {
    // Each table gives a header line and then its rows, a row 7, NULL, x becoming "7|NULL|x|".
    // Because the names are listed too, a table left behind makes two snapshots differ even when
    // it is empty. Rows have no ORDER BY, so equality also expects the same scan order. SQLite's
    // own tables are left out.
    std::vector<std::string> out;
    for (const NativeRow& t : native("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                     "'sqlite_%' ORDER BY name")) {
      out.push_back("== " + *t[0]);
      for (const NativeRow& r : native("SELECT * FROM \"" + *t[0] + "\"")) {
        std::string line;
        for (const auto& v : r) line += (v ? *v : std::string("NULL")) + "|";
        out.push_back(line);
      }
    }
    return out;
  }
};

TEST_F(DocumentImportTest, ImportedDocumentsBecomeMpReceiptsWithTheirNoteAndAFailedOneIsLogged) {
  attach({"answer OK"});
  const import::MappingTable* mapping = import::documentMappingTable("DOKUMENT_MAGAZYNOWY");
  ASSERT_NE(mapping, nullptr);
  // The approval finds its documents through this table of old and new ids, so it has to exist and
  // be filled before the call.
  ASSERT_TRUE(import::createMappingTable(*mapping).isOk());
  // Two drafts as the document rule leaves them; the second is not in the
  // session's warehouse, which the approval refuses.
  exec(
      "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_MAGAZYNU_DOCELOWEGO, "
      "RODZAJ_DOKUMENTU, NUMER, DATA, FLAGA_STANU) VALUES (9001, 1, 1, 2, 'MW', 'MW/7/2024', 81000, 0), "
      "(9002, 1, 2, NULL, 'MW', 'MW/8/2024', 81000, 0)");
  // ID_NOWE points to the row in this database. The pair for 19 has none, and the approval must
  // pass over it: three pairs give two results.
  exec("INSERT INTO DOKUMENT_MAGAZYNOWY_TYM (ID_STARE, ID_NOWE) VALUES (17, 9001), (18, 9002), (19, NULL)");
  DocumentExchangeState& st = exchangeState();
  // The approval acts on documents only in this mode, and the two names below end up in the note
  // as "Firma A/Mag B".
  st.documentMode = 1;
  st.sourceCompanyName = "Firma A";
  st.sourceWarehouseName = "Mag B";

  import::ImportLog log;
  ASSERT_TRUE(log.open(path("log.txt")).isOk());
  const std::vector<ApprovedDocument> done = approveImportedDocuments(false, &log);
  // The log is read back from disk further down, so it must be closed first.
  ASSERT_TRUE(log.close().isOk());

  ASSERT_EQ(done.size(), 2u);
  EXPECT_TRUE(done[0].approved);
  EXPECT_FALSE(done[1].approved);
  // The approval turns the issue into a receipt: PRZYCHOD 1, ROZCHOD 0 and FLAGA_STANU 1, with
  // target warehouse 2 kept. NUMER gets a new MP number, so the old MW/7/2024 lives on only in
  // UWAGI.
  const auto approved = native(
      "SELECT RODZAJ_DOKUMENTU, PRZYCHOD, ROZCHOD, FLAGA_STANU, ID_MAGAZYNU_DOCELOWEGO, UWAGI, NUMER FROM "
      "DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=9001");
  ASSERT_EQ(approved.size(), 1u);
  EXPECT_EQ(*approved[0][0], "MP");
  EXPECT_EQ(*approved[0][1], "1");
  EXPECT_EQ(*approved[0][2], "0");
  EXPECT_EQ(*approved[0][3], "1");
  EXPECT_EQ(*approved[0][4], "2");
  EXPECT_EQ(*approved[0][5], "Dokument eksportowany z  Firma A/Mag B. Numer dokumentu MW:MW/7/2024");
  EXPECT_EQ(*approved[0][6], done[0].number);
  EXPECT_EQ(done[0].number.rfind("MP/", 0), 0u) << done[0].number;

  // The failed one stays a draft without the note; the log says why.
  const auto refused = native(
      "SELECT FLAGA_STANU, UWAGI, RODZAJ_DOKUMENTU FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=9002");
  EXPECT_EQ(*refused[0][0], "0");
  EXPECT_FALSE(refused[0][1].has_value());
  EXPECT_EQ(*refused[0][2], "MW");
  const std::string text = readFile(path("log.txt"));
  EXPECT_NE(
      text.find("  Blad uaktalniania DOKUMENT_MAGAZYNOWY danymi o ID_DOK_MAGAZYNOWEGO=9002, uaktualniany "
                "rekord o ID_DOK_MAGAZYNOWEGO=9002\r\n      blad:"),
      std::string::npos)
      << text;
  // The failure is also shown to the user, which is what the scripted OK at the top answers.
  EXPECT_NE(transcript().find("KRONVA: Ostrzeżenie"), std::string::npos) << transcript();

  // Not in document mode 1: nothing is approved.
  st.documentMode = 2;
  EXPECT_TRUE(approveImportedDocuments(false, nullptr).empty());
}

TEST_F(DocumentImportTest, SetTodayMovesBothOrderDatesByTheSameDaysAndLeavesAnEmptySecondDate) {
  const import::MappingTable* mapping = import::documentMappingTable("ZAMOWIENIE");
  ASSERT_NE(mapping, nullptr);
  ASSERT_TRUE(import::createMappingTable(*mapping).isOk());
  // The first order has its two dates 10 days apart and a negative discount; the second has 0, an
  // empty date, in DATA_REALIZACJI. They differ in RODZAJ as well, which decides the number's
  // prefix: 1 gives ZO/ and 0 gives ZD/.
  exec(
      "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, RODZAJ, DATA, DATA_REALIZACJI, RABAT, "
      "FLAGA_STANU) VALUES (9101, 1, 1, 1, 81000, 81010, -5, 0), (9102, 1, 1, 0, 81000, 0, 3, 0)");
  exec("INSERT INTO ZAMOWIENIE_TYM (ID_STARE, ID_NOWE) VALUES (1, 9101), (2, 9102)");
  exchangeState().orderMode = 1;
  // The first argument asks for the dates to be moved to today; the null log means that this
  // approval runs without one.
  const std::vector<ApprovedDocument> done = approveImportedOrders(true, nullptr);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_TRUE(done[0].approved);
  EXPECT_TRUE(done[1].approved);
  // If DATA moves by n days to 81000+n, DATA_REALIZACJI must become 81010+n, so the difference
  // stays 10. The day itself depends on when the test runs, so DATA is only required to be later
  // than 81000.
  const auto orders = native(
      "SELECT DATA_REALIZACJI-DATA, DATA>81000, FLAGA_STANU, RABAT, substr(NUMER,1,3) FROM ZAMOWIENIE "
      "WHERE ID_ZAMOWIENIA IN (9101, 9102) ORDER BY ID_ZAMOWIENIA");
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(*orders[0][0], "10");
  EXPECT_EQ(*orders[0][1], "1");
  EXPECT_EQ(*orders[0][2], "1");
  // Compared as numbers, because the text of the column may read -5 or -5.0.
  EXPECT_EQ(std::stod(*orders[0][3]), -5.0);
  EXPECT_EQ(*orders[0][4], "ZO/");
  // An empty date must stay 0; adding the same n days would turn it into a meaningless early date.
  EXPECT_EQ(*native("SELECT DATA_REALIZACJI FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=9102")[0][0], "0");
  EXPECT_EQ(std::stod(*orders[1][3]), 3.0);
  EXPECT_EQ(*orders[1][4], "ZD/");
}

TEST_F(DocumentImportTest, TheUsersStopRollsTheWholeImportBackAndLeavesNoMappingTable) {
  ASSERT_EQ(exportFile(DocumentKind::Documents, "mw.txt").outcome, exchange::ExportOutcome::Finished);
  // Taken after the export, so that only changes made by the import can show up as a difference.
  const auto before = snapshot();
  // The file check reads a line per tick; the stop comes among the rows.
  const std::string file = readFile(path("mw.txt"));
  // With 500 lines in the file the close comes after 540 ticks. A smaller count would stop the
  // file check instead, before there are any rows to roll back.
  const long lines = std::count(file.begin(), file.end(), '\n');
  attach({"close after " + std::to_string(lines + 40) + " ticks", "answer Tak"});
  DocumentImportRequest request;
  request.fileName = path("mw.txt");
  request.logPath = path("log.txt");
  // The warehouse and default price choices are given in the request, which leaves the scripted
  // Tak for the question about stopping.
  request.warehouseAnswer = WarehouseAnswer::Continue;
  request.defaultPriceAnswer = false;
  const DocumentImportResult r = runDocumentImport(request);
  EXPECT_EQ(r.outcome, import::ImportOutcome::Stopped) << r.message;
  EXPECT_EQ(r.stopCode, exchange::kStoppedByUser);
  EXPECT_TRUE(r.documents.empty());
  EXPECT_NE(transcript().find("Czy chcesz przerwać proces importu?"), std::string::npos) << transcript();
  EXPECT_EQ(snapshot(), before);
  // A transaction left open would take in the statements of the second import below.
  EXPECT_FALSE(gateway_->inTransaction());
  // The log is a plain file outside the transaction, so it survives the rollback and still tells
  // how far the import came.
  const std::string text = readFile(path("log.txt"));
  EXPECT_NE(text.find("Plik importu poprawny\r\nImport dokumentow magazynowych\r\n"), std::string::npos);
  EXPECT_TRUE(text::endsWith(text, "Import przerwany przez uzytkownika\r\n"));

  // The same file, not stopped: committed, and still no mapping table.
  attach({});
  // Puts the modes and source names back to their defaults, so the second run does not depend on
  // what the stopped one left.
  exchangeState() = DocumentExchangeState{};
  const DocumentImportResult again = runDocumentImport(request);
  EXPECT_EQ(again.outcome, import::ImportOutcome::Finished) << again.message;
  // An underscore is a wildcard in LIKE; without the ESCAPE the pattern would also match a name
  // that merely ends in TYM.
  EXPECT_TRUE(native("SELECT name FROM sqlite_master WHERE name LIKE '%\\_TYM' ESCAPE '\\'").empty());
  EXPECT_EQ(exchangeState().documentMode, 0);
}

TEST_F(DocumentImportTest, AFailedRestoreOfAUniquenessRuleRollsTheImportBack) {
  ASSERT_EQ(exportFile(DocumentKind::Documents, "mw.txt").outcome, exchange::ExportOutcome::Finished);
  const auto before = snapshot();
  attach({"answer Kontynuuj"});
  // Only the statement that puts this uniqueness rule back fails, and the rest of the import runs
  // normally. The failure must therefore undo work already done, and not just prevent it.
  gateway_->failWhen = [](std::string_view tsql) {
    return tsql.find("ADD CONSTRAINT [AK_RACHKONTR_IDKONTR__RACHUNEK]") != std::string_view::npos;
  };
  DocumentImportRequest request;
  request.fileName = path("mw.txt");
  request.logPath = path("log.txt");
  request.warehouseAnswer = WarehouseAnswer::Continue;
  request.defaultPriceAnswer = false;
  const DocumentImportResult r = runDocumentImport(request);
  gateway_->failWhen = nullptr;
  EXPECT_EQ(r.outcome, import::ImportOutcome::Failed) << r.message;
  EXPECT_NE(transcript().find("Injected failure of:"), std::string::npos) << transcript();
  EXPECT_EQ(snapshot(), before);
  // Documents that were rolled back must not be reported to the caller as imported.
  EXPECT_TRUE(r.documents.empty());
  EXPECT_NE(readFile(path("log.txt")).find("Blad odtwarzania ograniczenia unikalnosci: Injected failure of:"),
            std::string::npos);
}

TEST_F(DocumentImportTest, AFileThatCannotBeOpenedIsRefusedWithTheWarning) {
  attach({"answer OK"});
  DocumentImportRequest request;
  // Neither a log path nor any answers are set, since the refusal is expected at the opening of
  // the file.
  request.fileName = path("missing.txt");
  const DocumentImportResult r = runDocumentImport(request);
  EXPECT_EQ(r.outcome, import::ImportOutcome::Refused);
  EXPECT_EQ(r.message, "Blad otwarcia pliku " + path("missing.txt") + "!");
  // The flag must read 0 after an early refusal too, not only after a full run.
  EXPECT_EQ(session().GLO_MODUL_TRAVEX, 0);
}

}  // namespace
}  // namespace travex::documents::testing
