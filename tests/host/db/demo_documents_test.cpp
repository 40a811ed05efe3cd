// The demo documents and orders of `kronva db init --demo`: what the
// document and order exchange needs to meet in them, at two scales, and
// the same rows for the same seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

using testing::RawDb;
using testing::TempDir;

// Runs the built program instead of calling the library, so the command line and its options are
// tested too. The caller's TempDir owns the file and must outlive its use.
std::string demoFile(const TempDir& dir, int scale, int seed) {
  // TRAVEX_BINARY_DIR has to be defined by the build, and app/kronva must have been built below it
  // before these tests run.
  const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  // Scale and seed are part of the name, as in demo_1_42.db, so different databases can share a
  // folder; the same pair twice needs a second folder.
  const std::string path = dir.file("demo_" + std::to_string(scale) + "_" + std::to_string(seed) + ".db");
  // The quotes keep the shell from splitting a temporary path that contains blanks.
  const testing::CommandRun run =
      testing::runCommand(program + " db init '" + path + "' --demo --scale " + std::to_string(scale) +
                          " --seed " + std::to_string(seed));
  // Not fatal, as the function returns a value; the program's output is shown with the failure and
  // the path is returned all the same.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return path;
}

long long number(RawDb& db, const std::string& sql) {
  const std::string v = db.value(sql);
  // An empty result becomes -1, below every count. An expectation with a lower bound of 0
  // therefore still fails when its query does not run or yields NULL.
  return v.empty() ? -1 : std::stoll(v);
}

// Company 1, its first warehouse (where `kronva` logs in) and user 1.
const char* const kMw = "DOKUMENT_MAGAZYNOWY d WHERE d.RODZAJ_DOKUMENTU='MW'";
// Like kMw, this text already ends inside a WHERE clause, so further conditions are added with "
// AND ...". They may use the aliases p for the position and d for its document.
const char* const kMwPositions =
    "POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN DOKUMENT_MAGAZYNOWY d ON "
    "d.ID_DOK_MAGAZYNOWEGO=p.ID_DOK_MAGAZYNOWEGO"
    " WHERE d.RODZAJ_DOKUMENTU='MW'";
// An addition to the two texts above: it relies on their alias d. ZAZNACZONE holds marks for
// several kinds of rows, so UZYCIE must be tested along with the id, or a marked order with the
// same number would count as a document.
const char* const kMarkedMw =
    " AND d.ID_DOK_MAGAZYNOWEGO IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=1)";
// A complete subquery in brackets, to stand after IN. Marked orders have UZYCIE 202, and marked
// order positions 212.
const char* const kMarkedOrders = "(SELECT ID FROM ZAZNACZONE WHERE UZYCIE=202 AND ID_SESJI=1)";

// One query with the range its number must fall in. The bounds 0, 0 forbid something; a lower
// bound alone demands that enough rows of a kind exist.
struct Expectation {
  const char* what;
  // Must return one number in its first cell, since number() reads nothing else.
  std::string sql;  // one number
  long long least;
  long long most = -1;  // -1: no upper bound
};

// Two sorts of entries alternate: cases the exchange has to meet, with a minimum count, and
// combinations that must not occur, with 0, 0. The minimums are the same for each scale, so they
// have to hold at scale 1 already. The texts in front name the case in a failure message and
// should be changed together with the query.
std::vector<Expectation> expectations() {
  // Copies as std::string, because two plain C strings cannot be joined with +.
  const std::string mw = kMw;
  const std::string mwPositions = kMwPositions;
  // Some entries need care. The query for serial codes adds the repeated codes to the rows where
  // both position ids or neither is set: 10 rows with 9 different codes, one of them with both
  // ids, give 1 + 1 = 2. The payer query uses IS NOT, which treats two NULLs as equal, where <>
  // would give NULL and drop the row. The marked positions count only if they belong to one marked
  // order that has further positions: 2 marked out of 5 give 2, all 5 marked give 0.
  std::vector<Expectation> out = {
      {"MW documents of the current warehouse to another warehouse of the company",
       "SELECT count(*) FROM " + mw +
           " AND d.ID_MAGAZYNU=1 AND d.ID_MAGAZYNU_DOCELOWEGO IN (SELECT ID_MAGAZYNU FROM MAGAZYN WHERE "
           "ID_FIRMY=1 AND ID_MAGAZYNU<>1)",
       10},
      {"warehouses of the company that send MW documents",
       "SELECT count(DISTINCT d.ID_MAGAZYNU) FROM " + mw + " AND d.ID_FIRMY=1", 3},
      {"MW documents whose target is the sender or of another company",
       "SELECT count(*) FROM " + mw +
           " AND (d.ID_MAGAZYNU_DOCELOWEGO=d.ID_MAGAZYNU OR (SELECT ID_FIRMY FROM MAGAZYN WHERE "
           "ID_MAGAZYNU=d.ID_MAGAZYNU_DOCELOWEGO)<>d.ID_FIRMY OR d.ID_MAGAZYNU_DOCELOWEGO IS NULL)",
       0, 0},
      {"MW documents with a contractor of their company",
       "SELECT count(*) FROM " + mw +
           " AND d.ID_KONTRAHENTA IN (SELECT ID_KONTRAHENTA FROM KONTRAHENT k WHERE k.ID_FIRMY=d.ID_FIRMY)",
       5},
      {"documents with a contractor of another company",
       "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY d JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=d.ID_KONTRAHENTA "
       "WHERE k.ID_FIRMY<>d.ID_FIRMY",
       0, 0},
      {"documents other than MW (receipts and issues)",
       "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE RODZAJ_DOKUMENTU IN ('PZ','WZ') AND ID_MAGAZYNU=1", 2},
      {"document type of another signature than the document",
       "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY d JOIN TYP_DOKUMENTU_MAGAZYNOWEGO t ON t.ID_TYPU=d.ID_TYPU "
       "WHERE t.SYGNATURA<>d.RODZAJ_DOKUMENTU OR t.ID_FIRMY<>d.ID_FIRMY",
       0, 0},
      {"positions of an article of another warehouse than the document's",
       "SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN DOKUMENT_MAGAZYNOWY d ON "
       "d.ID_DOK_MAGAZYNOWEGO=p.ID_DOK_MAGAZYNOWEGO JOIN ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU WHERE "
       "a.ID_MAGAZYNU<>d.ID_MAGAZYNU",
       0, 0},
      {"positions without their document or article",
       "SELECT (SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p WHERE NOT EXISTS (SELECT 1 FROM "
       "DOKUMENT_MAGAZYNOWY d WHERE d.ID_DOK_MAGAZYNOWEGO=p.ID_DOK_MAGAZYNOWEGO) OR NOT EXISTS (SELECT 1 "
       "FROM "
       "ARTYKUL a WHERE a.ID_ARTYKULU=p.ID_ARTYKULU)) + (SELECT count(*) FROM POZYCJA_ZAMOWIENIA p WHERE NOT "
       "EXISTS (SELECT 1 FROM ZAMOWIENIE z WHERE z.ID_ZAMOWIENIA=p.ID_ZAMOWIENIA) OR NOT EXISTS (SELECT 1 "
       "FROM "
       "ARTYKUL a WHERE a.ID_ARTYKULU=p.ID_ARTYKULU))",
       0, 0},
      {"MW positions with a note of several lines",
       "SELECT count(*) FROM " + mwPositions + " AND p.OPIS LIKE '%'||char(13)||char(10)||'%'", 10},
      {"MW positions with an apostrophe in the note",
       "SELECT count(*) FROM " + mwPositions + " AND p.OPIS LIKE '%''%'", 5},
      {"MW positions with a serial number", "SELECT count(*) FROM " + mwPositions + " AND p.NR_SERII <> ''",
       10},
      {"MW positions with a delivery GUID",
       "SELECT count(*) FROM " + mwPositions + " AND length(p.GUID_POZ_DOSTAWY_MM)=36", 10},
      {"MW positions with a free field longer than one exchange-file line",
       "SELECT count(*) FROM " + mwPositions + " AND length(p.pole1) > 75", 2},
      {"MW positions with an apostrophe in a free field",
       "SELECT count(*) FROM " + mwPositions +
           " AND (p.pole2 LIKE '%''%' OR p.pole5 LIKE '%''%' OR p.pole9 LIKE '%''%')",
       2},
      {"MW positions with a discount", "SELECT count(*) FROM " + mwPositions + " AND p.RABAT > 0", 10},
      {"MW positions with a mark-up (negative discount)",
       "SELECT count(*) FROM " + mwPositions + " AND p.RABAT < 0", 3},
      {"serial codes of document positions", "SELECT count(ID_POZYCJI_DOK_MAG) FROM KOD_EGZEMPLARZA", 10},
      {"serial codes of order positions", "SELECT count(ID_POZYCJI_ZAMOWIENIA) FROM KOD_EGZEMPLARZA", 3},
      {"serial codes twice or of no position",
       "SELECT count(*) - count(DISTINCT KOD_EGZEMPLARZA) + sum(CASE WHEN (ID_POZYCJI_DOK_MAG IS NULL) = "
       "(ID_POZYCJI_ZAMOWIENIA IS NULL) THEN 1 ELSE 0 END) FROM KOD_EGZEMPLARZA",
       0, 0},
      {"MW positions of products with components (through ID_ARTYKULU_PROD)",
       "SELECT count(*) FROM " + mwPositions +
           " AND EXISTS (SELECT 1 FROM ARTYKUL a JOIN DEFINICJA_PRODUKTU dp ON "
           "dp.ID_ARTYKULU=a.ID_ARTYKULU_PROD "
           "WHERE a.ID_ARTYKULU=p.ID_ARTYKULU)",
       3},
      {"MW positions of articles without a product article",
       "SELECT count(*) FROM " + mwPositions +
           " AND p.ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_ARTYKULU_PROD IS NULL)",
       3},
      {"MW positions of articles with substitutes",
       "SELECT count(*) FROM " + mwPositions + " AND p.ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ZAMIENNIK)",
       3},
      {"MW positions of articles with bar codes",
       "SELECT count(*) FROM " + mwPositions + " AND p.ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM KOD_KRESKOWY)",
       10},
      {"marked MW documents holding an article and one of its substitutes",
       "SELECT count(*) FROM " + mwPositions + kMarkedMw +
           " AND d.ID_MAGAZYNU=1 AND EXISTS (SELECT 1 FROM ZAMIENNIK z JOIN POZYCJA_DOKUMENTU_MAGAZYNOWEGO q "
           "ON "
           "q.ID_ARTYKULU=z.ID_ZAMIENNIKA WHERE z.ID_ARTYKULU=p.ID_ARTYKULU AND "
           "q.ID_DOK_MAGAZYNOWEGO=p.ID_DOK_MAGAZYNOWEGO)",
       1},
      {"the same article twice in one document",
       "SELECT count(*) FROM (SELECT 1 FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO GROUP BY ID_DOK_MAGAZYNOWEGO, "
       "ID_ARTYKULU HAVING count(*) > 1)",
       0, 0},
      {"ZO orders of the current warehouse",
       "SELECT count(*) FROM ZAMOWIENIE WHERE RODZAJ=1 AND ID_MAGAZYNU=1", 5},
      {"ZD orders of the current warehouse",
       "SELECT count(*) FROM ZAMOWIENIE WHERE RODZAJ=2 AND ID_MAGAZYNU=1", 2},
      {"orders whose type is not ZO for kind 1 or ZD otherwise",
       "SELECT count(*) FROM ZAMOWIENIE z JOIN TYP_DOKUMENTU_MAGAZYNOWEGO t ON t.ID_TYPU=z.ID_TYPU WHERE "
       "t.SYGNATURA <> CASE z.RODZAJ WHEN 1 THEN 'ZO' ELSE 'ZD' END OR t.ID_FIRMY<>z.ID_FIRMY",
       0, 0},
      {"orders whose contractor has a payer, the payer on the order",
       "SELECT count(*) FROM ZAMOWIENIE z JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=z.ID_KONTRAHENTA WHERE "
       "z.ID_MAGAZYNU=1 AND k.ID_PLATNIKA IS NOT NULL AND z.ID_PLATNIKA=k.ID_PLATNIKA",
       3},
      // (Below the id block of the orders made beside the invoices.)
      {"orders with a payer other than their contractor's",
       "SELECT count(*) FROM ZAMOWIENIE z JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=z.ID_KONTRAHENTA WHERE "
       "z.ID_ZAMOWIENIA < 100000 AND (z.ID_PLATNIKA IS NOT k.ID_PLATNIKA OR k.ID_FIRMY<>z.ID_FIRMY)",
       0, 0},
      {"order positions with a markup",
       "SELECT count(*) FROM POZYCJA_ZAMOWIENIA p JOIN ZAMOWIENIE z ON z.ID_ZAMOWIENIA=p.ID_ZAMOWIENIA WHERE "
       "z.ID_MAGAZYNU=1 AND p.NARZUT > 0",
       5},
      {"order positions with a discount (negative markup)",
       "SELECT count(*) FROM POZYCJA_ZAMOWIENIA p JOIN ZAMOWIENIE z ON z.ID_ZAMOWIENIA=p.ID_ZAMOWIENIA WHERE "
       "z.ID_MAGAZYNU=1 AND p.NARZUT < 0",
       5},
      {"order positions with a multi-line note",
       "SELECT count(*) FROM POZYCJA_ZAMOWIENIA WHERE OPIS LIKE '%'||char(13)||char(10)||'%'", 5},
      {"marked MW documents of the current warehouse",
       "SELECT count(*) FROM " + mw + kMarkedMw + " AND d.ID_MAGAZYNU=1", 2},
      {"marked MW documents of other warehouses",
       "SELECT count(*) FROM " + mw + kMarkedMw + " AND d.ID_MAGAZYNU<>1", 1},
      {"marks of usage 1 on anything but an MW document",
       "SELECT count(*) FROM ZAZNACZONE WHERE UZYCIE=1 AND ID NOT IN (SELECT ID_DOK_MAGAZYNOWEGO FROM " + mw +
           ")",
       0, 0},
      {"marks of another user", "SELECT count(*) FROM ZAZNACZONE WHERE ID_SESJI<>1", 1},
      {"marked orders of the current warehouse",
       std::string("SELECT count(*) FROM ZAMOWIENIE WHERE ID_MAGAZYNU=1 AND ID_ZAMOWIENIA IN ") +
           kMarkedOrders,
       2},
      {"marked orders of other warehouses",
       std::string("SELECT count(*) FROM ZAMOWIENIE WHERE ID_MAGAZYNU<>1 AND ID_ZAMOWIENIA IN ") +
           kMarkedOrders,
       1},
      {"marked orders whose contractor has a payer",
       std::string("SELECT count(*) FROM ZAMOWIENIE WHERE ID_MAGAZYNU=1 AND ID_PLATNIKA IS NOT NULL AND "
                   "ID_ZAMOWIENIA IN ") +
           kMarkedOrders,
       1},
      {"marked orders whose contractor pays for another marked order",
       std::string(
           "SELECT count(*) FROM ZAMOWIENIE a JOIN ZAMOWIENIE b ON b.ID_PLATNIKA=a.ID_KONTRAHENTA WHERE "
           "a.ID_MAGAZYNU=1 AND b.ID_MAGAZYNU=1 AND a.ID_ZAMOWIENIA IN ") +
           kMarkedOrders + " AND b.ID_ZAMOWIENIA IN " + kMarkedOrders,
       1},
      {"marked positions, all of one marked order of the current warehouse with more positions",
       std::string("SELECT CASE WHEN count(DISTINCT p.ID_ZAMOWIENIA)=1 AND min(p.ID_ZAMOWIENIA) IN ") +
           kMarkedOrders +
           " AND (SELECT count(*) FROM POZYCJA_ZAMOWIENIA q WHERE q.ID_ZAMOWIENIA=min(p.ID_ZAMOWIENIA)) > "
           "count(*) AND min(z.ID_MAGAZYNU)=1 THEN count(*) ELSE 0 END FROM POZYCJA_ZAMOWIENIA p JOIN "
           "ZAMOWIENIE z "
           "ON z.ID_ZAMOWIENIA=p.ID_ZAMOWIENIA WHERE p.ID_POZYCJI_ZAMOWIENIA IN (SELECT ID FROM ZAZNACZONE "
           "WHERE "
           "UZYCIE=212 AND ID_SESJI=1)",
       1},
      {"companies without each of MP, MW, WZ, SU, ZU, ZO and ZD",
       "SELECT count(*) FROM FIRMA f WHERE (SELECT count(DISTINCT SYGNATURA) FROM TYP_DOKUMENTU_MAGAZYNOWEGO "
       "t "
       "WHERE t.ID_FIRMY=f.ID_FIRMY AND t.SYGNATURA IN ('MP','MW','WZ','SU','ZU','ZO','ZD')) <> 7",
       0, 0},
      {"price kinds of the company that travel with MW documents",
       "SELECT count(*) FROM ARTYKUL_CENA_IE WHERE id_firmy=1 AND mm=1", 1},
      {"price kinds of the company that stay",
       "SELECT count(*) FROM ARTYKUL_CENA_IE WHERE id_firmy=1 AND mm=0", 1},
  };
  // The last two entries need one price kind of each sort in company 1, with mm=1 and with mm=0,
  // so that both outcomes can be seen.
  return out;
}

// The parameter is the scale given to the program.
class DemoDocuments : public ::testing::TestWithParam<int> {};

TEST_P(DemoDocuments, HoldWhatTheDocumentExchangeMeets) {
  TempDir dir;
  // The seed is fixed, so a failure can be repeated with the same data. The folder is declared
  // first and is removed only after the connection has closed.
  RawDb db(demoFile(dir, GetParam(), 20240601));
  // The checks are not fatal, so one run reports all the expectations that fail.
  for (const Expectation& e : expectations()) {
    // Adds the description to each failure below, as the query alone says little about its
    // purpose.
    SCOPED_TRACE(e.what);
    const long long n = number(db, e.sql);
    EXPECT_GE(n, e.least) << e.sql;
    // The default of -1 means that only the lower bound counts.
    if (e.most >= 0) {
      EXPECT_LE(n, e.most) << e.sql;
    }
  }
}

// The second argument list runs the test at scale 1 and scale 2. The function names the runs;
// gtest allows only letters, digits and underscores there and needs each name to be different.
INSTANTIATE_TEST_SUITE_P(Scale, DemoDocuments, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "scale" + std::to_string(info.param);
                         });

// Hash of the rows the documents part writes.
std::uint64_t documentRowsHash(RawDb& db) {
  std::uint64_t hash = 1469598103934665603ull;
  // The order of the tables and of the rows within them is part of the hash, so the list must not
  // be reordered between two hashes that are compared.
  for (const char* table : {"DOKUMENT_MAGAZYNOWY", "POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "ZAMOWIENIE",
                            "POZYCJA_ZAMOWIENIA", "KOD_EGZEMPLARZA", "ZAZNACZONE"}) {
    for (const auto& row : db.rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid")) {
      for (const auto& cell : row) {
        // The leading letter keeps NULL ("n") apart from an empty text ("v") and from the text "n"
        // ("vn"). Cells are read as text, so unlike contentHash this does not see whether a number
        // was stored as a number or as text.
        const std::string text = cell ? "v" + *cell : std::string("n");
        for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Ends each cell with a byte that does not occur in UTF-8 text. Without it the cells "ab",
        // "c" and "a", "bc" would differ only by their leading letters.
        hash = (hash ^ 0xFFu) * 1099511628211ull;
      }
    }
  }
  return hash;
}

// Three files at scale 1 and one at scale 2 are enough: a and c share the seed, a and b differ in
// it, and a and twice differ in the scale alone.
TEST(DemoDocumentsBySeed, SameSeedSameRowsAndTheScaleDoublesThem) {
  TempDir dir;
  RawDb a(demoFile(dir, 1, 42));
  RawDb b(demoFile(dir, 1, 43));
  // A second folder, since the name made from scale 1 and seed 42 is already taken in the first
  // one.
  TempDir again;
  RawDb c(demoFile(again, 1, 42));
  EXPECT_EQ(documentRowsHash(a), documentRowsHash(c));
  EXPECT_NE(documentRowsHash(a), documentRowsHash(b));
  RawDb twice(demoFile(dir, 2, 42));
  for (const char* counted :
       {"SELECT count(*) FROM DOKUMENT_MAGAZYNOWY", "SELECT count(*) FROM ZAMOWIENIE"}) {
    SCOPED_TRACE(counted);
    // Without this, two empty tables would satisfy the next check, as 0 equals 2 * 0.
    EXPECT_GT(number(a, counted), 0);
    // The number of documents and orders must grow exactly with the scale, for example from 30 to
    // 60, and must not depend on random choices.
    EXPECT_EQ(number(twice, counted), 2 * number(a, counted));
  }
}

// Services exist from the scale at which the demo articles have them; MW
// documents then carry some, which the import must refuse.
TEST(DemoDocumentsWithServices, MwDocumentsCarryServicesWhereTheWarehouseHasThem) {
  TempDir dir;
  // Scale 3 is used here and not in the list above, which runs at 1 and 2 and expects no services.
  RawDb db(demoFile(dir, 3, 20240601));
  // The precondition of the test: if warehouse 1 had no services, the check below would fail for a
  // reason that has nothing to do with documents, so the test stops here.
  ASSERT_GT(number(db, "SELECT count(*) FROM ARTYKUL WHERE RODZAJ='Usługa' AND ID_MAGAZYNU=1"), 0);
  // The kind is stored on the position as well as on the article, and both must say that it is a
  // service. Warehouses are not restricted, so documents of any sender count.
  EXPECT_GE(
      number(db, std::string("SELECT count(*) FROM ") + kMwPositions +
                     " AND p.RODZAJ_ARTYKULU='Usługa' AND p.ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL "
                     "WHERE RODZAJ='Usługa')"),
      3);
}

// A new installation, without demo data, already has the document types
// that the document exchange looks up by signature.
TEST(DocumentTypes, NewInstallationHasTheKindsTheExchangeLooksUp) {
  TempDir dir;
  const std::string path = dir.file("plain.db");
  // The same command as in demoFile, but without --demo, so only the set-up rows are written.
  const testing::CommandRun run =
      testing::runCommand(std::string(TRAVEX_BINARY_DIR) + "/app/kronva db init '" + path + "'");
  // Fatal, because sqlite3_open creates a missing file: after a failed command the query would run
  // on an empty database and hide the real cause.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  RawDb db(path);
  // Counting distinct signatures keeps two types with the same signature from making up for a
  // missing one; 7 is the length of the list in the query.
  EXPECT_EQ(number(db,
                   "SELECT count(DISTINCT SYGNATURA) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND "
                   "SYGNATURA IN ('MP','MW','WZ','SU','ZU','ZO','ZD')"),
            7);
}

}  // namespace
}  // namespace travex::host::db
