// Every master-data module in one file: the demo database exported with
// kontrahent,ceny,artykuly and imported into a plain `kronva db init`
// database, then each module's tables compared by natural keys with every
// reference followed to the row it names; the decrees file imported on top;
// second imports of both files add nothing; on every route of the two
// engines (roundtrip_fixture.hpp). And a stop during the CENY
// module rolls back the KONTRAHENT module the same import brought before it.
#include <gtest/gtest.h>

#include "driver_fixture.hpp"
#include "host/ui/script.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/export_driver.hpp"
#include "module/import/section_reader.hpp"
#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

// Carries exported files into other databases and compares both sides with SQL that names rows by
// natural keys, since ids may differ between them. The round-trip fixture fills in three steps:
// carry imports the master data and then the decrees, compare runs the checks, and again repeats
// both imports and expects no change. A further test feeds the same files with their rows
// reversed. The last fixture exports contractors and prices from a database of its own, and its
// test stops the import in the second module and expects the tables as they were.
struct Check {
  const char* what;
  const char* sql;  // the same text on both databases (company 1, warehouse 1)
};

// Natural keys of the rows of all three modules. A contractor without a payer
// is its own payer in the target and an empty tax number travels as an
// absent one; price lists travel with the exported warehouse's articles and
// categories.
constexpr Check kChecks[] = {
    // KONTRAHENT
    {"contractors",
     "SELECT C.NAZWA, COALESCE(C.NIP, ''), C.KOD_KONTRAHENTA, C.NAZWA_PELNA, C.LIMIT_KREDYTU, C.RABAT, "
     "COALESCE(P.NAZWA, C.NAZWA), K.NAZWA, G.NAZWA, T.NAZWA, R.NUMER_RACHUNKU FROM KONTRAHENT C LEFT JOIN "
     "KONTRAHENT P ON P.ID_KONTRAHENTA=C.ID_PLATNIKA LEFT JOIN KLASYFIKACJA_KONTRAHENTA K ON "
     "K.ID_KLASYFIKACJI=C.ID_KLASYFIKACJI LEFT JOIN GRUPA_KONTRAHENTA G ON G.ID_GRUPY=C.ID_GRUPY LEFT JOIN "
     "TABELA_ODSETEK T ON T.ID_TABELI_ODSETEK=C.ID_TABELI_ODSETEK LEFT JOIN RACHUNEK_KONTRAHENTA R ON "
     "R.ID_RACHUNKU=C.ID_RACHUNKU WHERE C.ID_FIRMY=1"},
    {"contacts",
     "SELECT C.NAZWA, K.NAZWISKO, K.IMIE, K.TEL, K.E_MAIL FROM KONTAKT K JOIN KONTRAHENT C ON "
     "C.ID_KONTRAHENTA=K.ID_KONTRAHENTA WHERE C.ID_FIRMY=1"},
    {"classifications", "SELECT NAZWA, OPIS FROM KLASYFIKACJA_KONTRAHENTA WHERE ID_FIRMY=1"},
    {"groups",
     "SELECT G.NAZWA, C.NAZWA, G.RABAT FROM GRUPA_KONTRAHENTA G LEFT JOIN CENA C ON C.ID_CENY=G.ID_CENY "
     "WHERE "
     "G.ID_FIRMY=1"},
    {"accounts",
     "SELECT C.NAZWA, R.NUMER_RACHUNKU, B.NUMER_BANKU, R.SYM_WAL, R.DOMYSLNY FROM RACHUNEK_KONTRAHENTA R "
     "JOIN "
     "KONTRAHENT C ON C.ID_KONTRAHENTA=R.ID_KONTRAHENTA LEFT JOIN BANKI B ON B.ID_BANKU=R.ID_BANKU WHERE "
     "C.ID_FIRMY=1"},
    {"related persons",
     "SELECT C.NAZWA, O.NAZWA, O.FUNKCJA, O.DOKUMENT FROM OSOBA_POWIAZANA O JOIN KONTRAHENT C ON "
     "C.ID_KONTRAHENTA=O.ID_KONTRAHENTA WHERE C.ID_FIRMY=1"},
    {"banks", "SELECT NUMER_BANKU, SYMBOL, NAZWA FROM BANKI"},
    {"interest rates",
     "SELECT T.NAZWA, O.OD_DNIA, O.DO_DNIA, O.STOPA FROM ODSETKI O JOIN TABELA_ODSETEK T ON "
     "T.ID_TABELI_ODSETEK=O.ID_TABELI_ODSETEK"},
    // CENY
    {"contractor price lists",
     "SELECT A.INDEKS_KATALOGOWY, K.NAZWA || ' ' || COALESCE(K.NIP, ''), X.SPRZEDAZ_ZAKUP, C.NAZWA, "
     "X.CENA_NETTO, X.CENA_BRUTTO, X.RABAT, X.DATA_OD FROM CENNIK_KONTRAHENTA X JOIN ARTYKUL A ON "
     "A.ID_ARTYKULU=X.ID_ARTYKULU AND A.ID_MAGAZYNU=1 JOIN KONTRAHENT K ON K.ID_KONTRAHENTA=X.ID_KONTRAHENTA "
     "AND K.ID_FIRMY=1 LEFT JOIN CENA C ON C.ID_CENY=X.ID_CENY"},
    {"individual price lists",
     "SELECT A.INDEKS_KATALOGOWY, G.NAZWA, X.SPRZEDAZ_ZAKUP, C.NAZWA, X.CENA_NETTO, X.RABAT FROM "
     "CENNIK_INDYWIDUALNY X JOIN ARTYKUL A ON A.ID_ARTYKULU=X.ID_ARTYKULU AND A.ID_MAGAZYNU=1 JOIN "
     "GRUPA_KONTRAHENTA G ON G.ID_GRUPY=X.ID_GRUPY AND G.ID_FIRMY=1 LEFT JOIN CENA C ON C.ID_CENY=X.ID_CENY"},
    {"group prices",
     "SELECT K.NAZWA, G.NAZWA, C.NAZWA, X.NARZUT FROM CENA_GRUPY X JOIN KATEGORIA_ARTYKULU K ON "
     "K.ID_KATEGORII=X.ID_KATEGORII AND K.ID_MAGAZYNU=1 JOIN GRUPA_KONTRAHENTA G ON G.ID_GRUPY=X.ID_GRUPY "
     "LEFT JOIN CENA C ON C.ID_CENY=X.ID_CENY"},
    // ARTYKULY
    {"prices",
     "SELECT C.NAZWA, Z.NAZWA, C.NARZUT, C.SPRZEDAZ_ZAKUP FROM CENA C LEFT JOIN CENA Z ON "
     "Z.ID_CENY=C.ID_CENY_ZAL WHERE C.ID_FIRMY=1"},
    {"categories",
     "SELECT K.NAZWA, C.NAZWA, K.NARZUT FROM KATEGORIA_ARTYKULU K LEFT JOIN CENA C ON "
     "C.ID_CENY=K.id_domyslnej_ceny WHERE K.ID_MAGAZYNU=1"},
    {"company units",
     "SELECT SKROT, NAZWA, PRZELICZNIK, PODZIELNA FROM JEDNOSTKA WHERE ID_FIRMY=1 AND ID_ARTYKULU IS NULL"},
    {"articles",
     "SELECT A.INDEKS_KATALOGOWY, A.NAZWA, K.NAZWA, J.SKROT, JZ.SKROT, JS.SKROT, C.NAZWA, "
     "P.INDEKS_KATALOGOWY, "
     "A.CENA_ZAKUPU, A.KOD_VAT, A.DATA_WPROWADZENIA, A.POLE1, A.POLE5 FROM ARTYKUL A LEFT JOIN "
     "KATEGORIA_ARTYKULU K ON K.ID_KATEGORII=A.ID_KATEGORII LEFT JOIN JEDNOSTKA J ON "
     "J.ID_JEDNOSTKI=A.ID_JEDNOSTKI LEFT JOIN JEDNOSTKA JZ ON JZ.ID_JEDNOSTKI=A.ID_JEDNOSTKI_ZAK LEFT JOIN "
     "JEDNOSTKA JS ON JS.ID_JEDNOSTKI=A.ID_JEDNOSTKI_SPRZ LEFT JOIN CENA C ON C.ID_CENY=A.ID_CENY_DOM LEFT "
     "JOIN ARTYKUL P ON P.ID_ARTYKULU=A.ID_ARTYKULU_PROD WHERE A.ID_MAGAZYNU=1"},
    {"article units",
     "SELECT A.INDEKS_KATALOGOWY, J.SKROT, J.NAZWA, J.PRZELICZNIK FROM JEDNOSTKA J JOIN ARTYKUL A ON "
     "A.ID_ARTYKULU=J.ID_ARTYKULU WHERE A.ID_MAGAZYNU=1"},
    {"variants",
     "SELECT A.INDEKS_KATALOGOWY, V.NAZWA FROM PRODUKT_WARIANT V JOIN ARTYKUL A ON "
     "A.ID_ARTYKULU=V.ID_ARTYKULU "
     "WHERE A.ID_MAGAZYNU=1"},
    {"definitions",
     "SELECT A.INDEKS_KATALOGOWY, S.INDEKS_KATALOGOWY, V.NAZWA, D.ILOSC, D.JEDNOSTKA FROM DEFINICJA_PRODUKTU "
     "D "
     "JOIN ARTYKUL A ON A.ID_ARTYKULU=D.ID_ARTYKULU JOIN ARTYKUL S ON S.ID_ARTYKULU=D.ID_SKLADNIKA LEFT JOIN "
     "PRODUKT_WARIANT V ON V.ID_WARIANTU=D.ID_WARIANTU WHERE A.ID_MAGAZYNU=1"},
    {"substitutes",
     "SELECT A.INDEKS_KATALOGOWY, S.INDEKS_KATALOGOWY, Z.KOLEJNOSC FROM ZAMIENNIK Z JOIN ARTYKUL A ON "
     "A.ID_ARTYKULU=Z.ID_ARTYKULU JOIN ARTYKUL S ON S.ID_ARTYKULU=Z.ID_ZAMIENNIKA WHERE A.ID_MAGAZYNU=1"},
    {"category prices",
     "SELECT K.NAZWA, C.NAZWA, P.DOMYSLNY_NARZUT FROM CENA_KATEGORII P JOIN KATEGORIA_ARTYKULU K ON "
     "K.ID_KATEGORII=P.ID_KATEGORII JOIN CENA C ON C.ID_CENY=P.ID_CENY WHERE K.ID_MAGAZYNU=1"},
    {"article prices",
     "SELECT A.INDEKS_KATALOGOWY, C.NAZWA, P.CENA_NETTO, P.CENA_BRUTTO FROM CENA_ARTYKULU P JOIN ARTYKUL A "
     "ON "
     "A.ID_ARTYKULU=P.ID_ARTYKULU JOIN CENA C ON C.ID_CENY=P.ID_CENY WHERE A.ID_MAGAZYNU=1"},
    {"bar codes",
     "SELECT B.KOD_KRESKOWY, A.INDEKS_KATALOGOWY, J.SKROT, B.OPIS FROM KOD_KRESKOWY B JOIN ARTYKUL A ON "
     "A.ID_ARTYKULU=B.ID_ARTYKULU LEFT JOIN JEDNOSTKA J ON J.ID_JEDNOSTKI=B.ID_JEDNOSTKI WHERE "
     "B.ID_MAGAZYNU=1"},
};

// Counted before and after the second import. The list is wider than the checks: tables such as
// WALUTY, KRAJE, PACZKA and TYP_DOK have no query of their own, so a row doubled there shows only
// in these counts.
const std::vector<std::string> kTables = {"KONTRAHENT",
                                          "KONTAKT",
                                          "KLASYFIKACJA_KONTRAHENTA",
                                          "GRUPA_KONTRAHENTA",
                                          "RACHUNEK_KONTRAHENTA",
                                          "BANKI",
                                          "WALUTY",
                                          "TABELA_ODSETEK",
                                          "ODSETKI",
                                          "OSOBA_POWIAZANA",
                                          "CENNIK_KONTRAHENTA",
                                          "CENNIK_INDYWIDUALNY",
                                          "CENA_GRUPY",
                                          "CENA",
                                          "KATEGORIA_ARTYKULU",
                                          "JEDNOSTKA",
                                          "ARTYKUL",
                                          "PRODUKT_WARIANT",
                                          "DEFINICJA_PRODUKTU",
                                          "ZAMIENNIK",
                                          "CENA_KATEGORII",
                                          "CENA_ARTYKULU",
                                          "KOD_KRESKOWY",
                                          "MAGAZYN",
                                          "FIRMA",
                                          "KRAJE",
                                          "LATA_OBROTOWE",
                                          "PACZKA",
                                          "SCHEMAT_KSIEGOWANIA",
                                          "DEFINICJA_DEKRETU",
                                          "INTER_SCHEMAT_TYPDOK",
                                          "TYP_DOK"};

// A decrees row that is not matched to the one already imported would be inserted again and raise
// one of these five counts.
const std::vector<std::string> kMasterData = {"KATEGORIA_ARTYKULU", "CENA", "GRUPA_KONTRAHENTA",
                                              "KLASYFIKACJA_KONTRAHENTA", "KONTRAHENT"};

// carry and again take the master-data module list from modules_, which is not set in this class.
// The reversed-rows test calls only compare and names its modules itself.
class AllModulesRoundTrip : public EngineRoundTrip {
 protected:
  // The decrees file on top: its categories, prices, groups and
  // classifications are the ones just imported, its definitions all arrive.
  void carry(TripDatabase& source, TripDatabase& target) override {
    // Master data goes in before the decrees, so that the decrees file meets rows that already
    // exist. A failed ASSERT leaves only this method, not the caller.
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    // Taken between the two imports: the baseline already holds what the first file brought, so
    // any difference later comes from the decrees file alone.
    const std::vector<long> masterData = counts(target, kMasterData);
    ASSERT_EQ(import(target, exported(source, "dekrety")), 0) << output();
    EXPECT_EQ(counts(target, kMasterData), masterData);
    // The source is limited to company 1 while the target is counted whole, so the numbers agree
    // only if the target holds no definitions beyond those of that company.
    EXPECT_EQ(count(target, "SELECT count(*) FROM DEFINICJA_DEKRETU"),
              count(source,
                    "SELECT count(*) FROM DEFINICJA_DEKRETU d JOIN SCHEMAT_KSIEGOWANIA s ON "
                    "s.ID_SCHEMATU=d.ID_SCHEMATU WHERE s.ID_FIRMY=1"));
  }

  // Needs both files in the target: the table of checks covers the master data, while the posting
  // schemes come with the decrees file. The same SQL text runs on both databases, so company 1 and
  // warehouse 1 must be the right ones on either side.
  void compare(TripDatabase& source, TripDatabase& target) override {
    for (const Check& c : kChecks) expectSame(c.what, source, target, c.sql);
    expectSame("posting schemes", source, target,
               "SELECT NAZWA, SYGNATURA FROM SCHEMAT_KSIEGOWANIA WHERE ID_FIRMY=1");
  }

  // Both files again: not a row more, and the same rows by their keys.
  void again(TripDatabase& source, TripDatabase& target) override {
    // Must be read before the first of the two repeated imports, or rows added by that one would
    // already be part of the baseline.
    const std::vector<long> before = counts(target, kTables);
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    ASSERT_EQ(import(target, exported(source, "dekrety")), 0) << output();
    EXPECT_EQ(counts(target, kTables), before);
    // Marks failures of the repeated comparison, which would otherwise read like those of the
    // first. Counts alone are not enough: one row lost and another doubled leave a count
    // unchanged, and a reference moved to a wrong row does not alter it at all.
    SCOPED_TRACE("again");
    compare(source, target);
  }
};

TEST_F(AllModulesRoundTrip, EveryModuleComparesEqualByNaturalKeysAndASecondImportAddsNothing) {
  everyRoute("kontrahent,ceny,artykuly");
}

// A server gives a section's rows in an order of its own: the import takes
// them in any order alike, references to rows further down their section
// (payers, base prices) included.
TEST_F(AllModulesRoundTrip, RowsInAnyOrderWithinTheirSectionsImportAlike) {
  TripDatabase& source = origin();
  TripDatabase& target = fresh(false);
  // The order is that of carry: master data first, then the decrees that refer to it.
  for (const char* modules : {"kontrahent,ceny,artykuly", "dekrety"}) {
    const std::string file = exported(source, modules);
    const std::string reversed = file + ".reversed";
    writeReversed(file, reversed);
    // Different bytes of the same total size show that rows really moved and that no length was
    // lost. Without the first assertion a file left in its old order would pass the test and prove
    // nothing.
    ASSERT_NE(readBytes(reversed), readBytes(file));
    ASSERT_EQ(readBytes(reversed).size(), readBytes(file).size());
    ASSERT_EQ(run("check " + reversed), 0) << output();
    ASSERT_EQ(import(target, reversed), 0) << output();
  }
  // Only after the loop, because the comparison includes the posting schemes, which the second
  // file brings.
  compare(source, target);
}

// --- a stop in the second module ------------------------------------------------

class StopInPricesModule : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    auto source = host::SqliteGateway::open(dir_.file("source.db"));
    ASSERT_TRUE(source.isOk());
    source_ = std::move(*source);
    host::db::registerHostObjects(*source_);
    ASSERT_TRUE(host::db::createHostDatabase(*source_).isOk());
    ASSERT_TRUE(host::db::fillDemoData(*source_).isOk());
    TestHost sourceHost(source_.get());  // attached while it lives
    host::ScriptedToolkit toolkit;
    exchange::ExportRequest request;
    // Just these two modules: the contractors are the finished work that must be undone, the
    // prices the work that gets interrupted.
    request.options.contractors = true;
    request.options.prices = true;
    request.fileName = file();
    request.scope = exchange::sessionScope();
    request.toolkit = &toolkit;
    exchange::ExportResult r = exchange::runMasterDataExport(request);
    // A fatal failure in SetUp keeps the test body from running, so the import never starts from a
    // missing or partial file.
    ASSERT_EQ(r.outcome, exchange::ExportOutcome::Finished) << r.message;
  }
  void TearDown() override {
    // Closes source.db before the base class takes down its own state, which includes the
    // directory the file lies in.
    source_.reset();
    DriverTest::TearDown();
  }
  std::string file() const { return dir_.file("kontrahent_ceny.txt"); }

  std::unique_ptr<host::SqliteGateway> source_;
};

TEST_F(StopInPricesModule, AYesToTheStopQuestionRollsBackTheContractorsModuleImportedBeforeIt) {
  // The host that SetUp attached for the export was destroyed when SetUp returned, so the
  // fixture's own host is attached before the import runs.
  attachHost(host_.get());
  // Joins five counts into one text, such as "3 0 2 4 9", so that a single comparison covers
  // contractors, contractor price lists, banks, prices and articles.
  const std::string tables =
      "SELECT (SELECT COUNT(*) FROM KONTRAHENT) || ' ' || (SELECT COUNT(*) FROM CENNIK_KONTRAHENTA) || ' ' "
      "|| "
      "(SELECT COUNT(*) FROM BANKI) || ' ' || (SELECT COUNT(*) FROM CENA) || ' ' || (SELECT COUNT(*) FROM "
      "ARTYKUL)";
  const std::string before = native(tables);

  // A dry run finds the tick at which the CENY module writes its first price
  // list, and what the KONTRAHENT module had written by then (same
  // connection, so the open transaction's rows count).
  long ticks = 0, inPrices = 0, contractors = 0;
  // Called during the import; it counts its own calls and returns false each time, so the dry run
  // goes on to its end.
  interrupted_ = [&] {
    ++ticks;
    // The test for zero keeps the first hit: if price lists are first seen at call 40, inPrices
    // stays 40 and contractors keeps the count of that moment, whatever later calls find.
    if (inPrices == 0 && native("SELECT COUNT(*) FROM CENNIK_KONTRAHENTA") != "0") {
      inPrices = ticks;
      contractors = std::stol(native("SELECT COUNT(*) FROM KONTRAHENT"));
    }
    return false;
  };
  ImportResult dry = importFile(file(), {}, true);
  ASSERT_EQ(dry.outcome, ImportOutcome::Finished) << dry.message;
  // Zero would mean that no call ever saw a price list, leaving no tick to aim the stop at.
  ASSERT_GT(inPrices, 0) << "the file's CENY module wrote no price list";
  // Contractors must already be written at that tick, otherwise the rollback checked below would
  // have nothing of the first module to undo.
  ASSERT_GT(contractors, 0);
  // The dry run must leave the tables as they were, so that the real import starts from the same
  // state and reaches the price lists at the same tick.
  ASSERT_EQ(native(tables), before);

  // The user closes the progress window a few rows later and answers "Tak".
  interrupted_ = nullptr;
  // With inPrices at 40 the script reads "close after 45 ticks". The margin puts the stop after
  // the first price list is written, inside the second module.
  auto script = host::parseScript("close after " + std::to_string(inPrices + 5) + " ticks\n");
  ASSERT_TRUE(script.isOk());
  toolkit_.add(*script);
  // The answer is queued beforehand because the question comes up while importFile is still
  // running.
  host_->answer(1);
  ImportResult r = importFile(file());

  EXPECT_EQ(r.outcome, ImportOutcome::Stopped) << r.message;
  EXPECT_EQ(r.stopCode, exchange::kStoppedByUser);
  // Exactly one question, and a fatal check, since the next lines read element 0.
  ASSERT_EQ(host_->asked().size(), 1u);
  EXPECT_EQ(host_->asked()[0].caption, kImportStopCaption);
  EXPECT_EQ(host_->asked()[0].text, kImportStopText);
  // Shows that the import had entered the second module; a stop during the first would leave the
  // same unchanged tables and prove less.
  EXPECT_TRUE(logHas("Import modulu CENY"));
  EXPECT_EQ(logLines().back(), "Import przerwany przez użytkownika.");
  // The count of contractors is part of this text, so it matches only if the module that had
  // already finished is undone together with the interrupted one.
  EXPECT_EQ(native(tables), before);
  // No working table may outlive the stopped import. In LIKE the underscore stands for any one
  // character, so the pattern takes in every name that ends in TYM after at least one other
  // character.
  EXPECT_EQ(native("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_TYM'"), "0");
}

}  // namespace
}  // namespace travex::import::testing
