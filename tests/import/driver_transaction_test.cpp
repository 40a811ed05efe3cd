// The import's one transaction: a stop, a declined company question, a
// target without a company and a dry run all leave the database as it was;
// a second import while another connection holds the write lock is refused
// and imports nothing.
#include <gtest/gtest.h>

#include "driver_fixture.hpp"
#include "module/exchange/exchange_modules.hpp"

namespace travex::import {
namespace {

using namespace testing;

// Every test here sends the same small file through importBytes() and then looks at the outcome,
// the warnings or log, and the database. smallFile() builds that file as sections whose ids must
// agree: warehouse 3 belongs to company 7, category 21 to warehouse 3, and the articles name both.
// Tests of a stop compare snapshot() taken before and after, while tests of a refusal count the
// articles whose index starts with IDX-. Anything that shapes an import, such as a scripted
// answer, a lock or another host, has to be in place before importBytes() is called.
Sections smallFile() {
  Sections s;
  // The digit string has one digit per column: here 0 for ID_FIRMY and 1 for NAZWA and NIP. A
  // column added to a section needs its digit too.
  s["FIRMA"] = {{"ID_FIRMY", "NAZWA", "NIP"}, "011", {row({"7", "Firma Źródłowa", "111-222-33-44"})}};
  s["KRAJE"] = {{"SYM_KRAJU", "NAZWA"}, "11", {row({"CZ", "Czechy"})}};
  s["MAGAZYN"] = {
      {"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL"}, "0011", {row({"3", "7", "Hurtownia", "HU"})}};
  s["CENA"] = {
      {"ID_CENY", "ID_FIRMY", "NAZWA"}, "001", {row({"11", "7", "Detal"}), row({"12", "7", "Hurt"})}};
  s["KATEGORIA_ARTYKULU"] = {
      {"ID_KATEGORII", "ID_MAGAZYNU", "NAZWA"}, "001", {row({"21", "3", "Narzędzia"})}};
  Section articles{{"ID_ARTYKULU", "ID_MAGAZYNU", "ID_KATEGORII", "NAZWA", "INDEKS_KATALOGOWY"}, "00011", {}};
  // Ids run from 100 to 105, giving IDX-100 to IDX-105. The tests count on this prefix and on
  // there being six rows.
  for (int i = 0; i < 6; ++i) {
    std::string id = std::to_string(100 + i);
    articles.rows.push_back({id, "3", "21", "Artykuł " + id, "IDX-" + id});
  }
  s["ARTYKUL"] = articles;
  return s;
}

class TransactionTest : public DriverTest {
 protected:
  // Row counts of the tables an import may touch.
  std::string snapshot() {
    std::string out;
    for (const char* t :
         {"FIRMA", "KRAJE", "MAGAZYN", "CENA", "KATEGORIA_ARTYKULU", "ARTYKUL", "JEDNOSTKA"}) {
      out += std::string(t) + "=" + value(std::string("SELECT COUNT(*) FROM ") + t) + " ";
    }
    // Reads sqlite_master, so a *_TYM table left behind changes the snapshot even when it is
    // empty.
    return out + "tym=" + native("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_TYM'");
  }
};

TEST_F(TransactionTest, StopInTheMiddleRollsEverythingBack) {
  std::string before = snapshot();
  long ticks = 0;
  // Stops once the articles' section is being read.
  interrupted_ = [&] { return ++ticks > 0 && count("SELECT COUNT(*) FROM ARTYKUL") >= 2; };
  ImportResult r = importBytes(articlesFile(smallFile()));
  EXPECT_EQ(r.outcome, ImportOutcome::Stopped);
  EXPECT_EQ(r.stopCode, exchange::kStoppedByUser);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(logLines().back(), "Import przerwany przez użytkownika.");
  // Shows that the stop came after the articles' section had begun; an earlier stop could leave
  // equal snapshots with hardly anything to roll back.
  EXPECT_TRUE(logHas("Import tabeli ARTYKUL"));
}

TEST_F(TransactionTest, FinishedImportCommitsAndDryRunDoesNot) {
  std::string before = snapshot();
  // The third argument asks for a dry run. It runs first, on the same database, so rows it left
  // behind would show before the real import adds its own.
  ImportResult dry = importBytes(articlesFile(smallFile()), {}, true);
  ASSERT_EQ(dry.outcome, ImportOutcome::Finished) << dry.message;
  EXPECT_EQ(snapshot(), before);
  ImportResult r = importBytes(articlesFile(smallFile()));
  ASSERT_EQ(r.outcome, ImportOutcome::Finished) << r.message;
  EXPECT_EQ(count("SELECT COUNT(*) FROM ARTYKUL WHERE INDEKS_KATALOGOWY LIKE 'IDX-%'"), 6);
  EXPECT_EQ(native("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_TYM'"), "0");
}

TEST_F(TransactionTest, NoCompanyStopsWithCodeThreeAndRollsBack) {
  exec("DELETE FROM ADRESY_FIRMY");
  exec("DELETE FROM FIRMA");
  // Taken after the deletes, which are the test's own and must not count as a change made by the
  // import.
  std::string before = snapshot();
  ImportResult r = importBytes(articlesFile(smallFile()));
  EXPECT_EQ(r.outcome, ImportOutcome::Stopped);
  EXPECT_EQ(r.stopCode, exchange::kNoTargetCompany);
  // Asserted, since back() on an empty list is undefined.
  ASSERT_FALSE(host_->warnings().empty());
  EXPECT_EQ(host_->warnings().back(),
            "W bazie nie ma żadnej założonej firmy!|Aby wykonać import załóż firmę.");
  EXPECT_EQ(logLines().back(), "Przed dokonaniem importu należy założyć firmę.");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(TransactionTest, DeclinedCompanyQuestionStopsWithCodeTwoAndRollsBack) {
  // Shares only its name with the file's company 7: the id is 2 and no NIP is given.
  exec("INSERT INTO FIRMA (ID_FIRMY, NAZWA) VALUES (2, 'Firma Źródłowa')");
  std::string before = snapshot();
  // Queued beforehand, because the question comes up inside importBytes().
  host_->answer(2);  // "Nie"
  ImportResult r = importBytes(articlesFile(smallFile()));
  EXPECT_EQ(r.outcome, ImportOutcome::Stopped);
  EXPECT_EQ(r.stopCode, exchange::kCompanyDeclined);
  ASSERT_EQ(host_->asked().size(), 1u);
  EXPECT_EQ(host_->asked()[0].caption, "KRONVA: Pytanie");
  EXPECT_EQ(logLines().back(), "Użytkownik musi się przelogować do importowanej firmy.");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(TransactionTest, ImportIsRefusedWhileAnotherConnectionWrites) {
  auto other = host::SqliteGateway::open(dir_.file("kronva.db"));
  ASSERT_TRUE(other.isOk());
  // The write transaction stays open across the import and ends only with the rollback below.
  ASSERT_TRUE((*other)->begin(TransactionKind::Write).isOk());
  ImportResult r = importBytes(articlesFile(smallFile()));
  EXPECT_EQ(r.outcome, ImportOutcome::Refused);
  ASSERT_FALSE(host_->warnings().empty());
  EXPECT_NE(host_->warnings().back().find("Import nie został wykonany"), std::string::npos);
  ASSERT_TRUE((*other)->rollback().isOk());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ARTYKUL WHERE INDEKS_KATALOGOWY LIKE 'IDX-%'"), 0);
  // Once the other writer is gone the same file imports.
  EXPECT_EQ(importBytes(articlesFile(smallFile())).outcome, ImportOutcome::Finished);
}

TEST_F(TransactionTest, ADatabaseThatCannotBeWrittenIsRefusedBeforeTheFileIsRead) {
  // The same database opened read-only, as a write-protected file is.
  auto readOnly =
      host::SqliteGateway::open("file:" + dir_.file("kronva.db") + "?mode=ro", host::OpenMode::Existing);
  ASSERT_TRUE(readOnly.isOk()) << readOnly.status().message();
  {
    // Takes the place of host_ for this block, so the import runs on the read-only connection.
    TestHost host(readOnly->get());
    ImportResult r = importBytes(articlesFile(smallFile()));
    EXPECT_EQ(r.outcome, ImportOutcome::Refused);
    ASSERT_EQ(host.warnings().size(), 1u);
    // rfind() from position 0 can match only at the start, which makes this a prefix test; the
    // reason after the bar is checked separately.
    EXPECT_EQ(host.warnings()[0].rfind("Baza danych jest tylko do odczytu. Import nie został wykonany.|", 0),
              0u)
        << host.warnings()[0];
    EXPECT_NE(host.warnings()[0].find("read-only"), std::string::npos);
    // Not one line of the file was checked.
    EXPECT_FALSE(logHas("Sprawdzanie poprawnosci pliku importu"));
  }
  // The block's host is gone by now, so host_ must be attached again before the last import, which
  // shows that the file itself could still be written.
  attachHost(host_.get());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ARTYKUL WHERE INDEKS_KATALOGOWY LIKE 'IDX-%'"), 0);
  EXPECT_EQ(importBytes(articlesFile(smallFile())).outcome, ImportOutcome::Finished);
}

}  // namespace
}  // namespace travex::import
