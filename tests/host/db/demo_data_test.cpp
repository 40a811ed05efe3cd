// The demo generator: deterministic by seed, every table of the export
// modules filled under their row-selection filters, valid check digits,
// texts that exercise the exchange format, and references that hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/db/check_digits.hpp"
#include "host/db/host_database.hpp"
#include "host/db/schema.hpp"
#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

using testing::contentHash;
using testing::RawDb;
using testing::TempDir;

// The tests of this fixture share one database, so they must only read; a test that changes data
// builds its own, as the plain TEST cases do.
class DemoDataTest : public ::testing::Test {
 protected:
  // One demo database for the read-only tests of the suite.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    db_ = new RawDb(dir_->file("demo.db"));
    ASSERT_TRUE(native::createHostDatabase(db_->get()).isOk());
    // The options are the scale and then the seed: scale 1, seed 7.
    Status s = native::fillDemoData(db_->get(), DemoOptions{1, 7});
    ASSERT_TRUE(s.isOk()) << s.message();
  }
  static void TearDownTestSuite() {
    // The connection closes before its folder is deleted, the reverse of the order in which the
    // two were made.
    delete db_;
    delete dir_;
  }
  // Static because SetUpTestSuite runs once for the suite, before a fixture object exists; gtest
  // creates a new fixture object for each test.
  static TempDir* dir_;
  static RawDb* db_;
};
TempDir* DemoDataTest::dir_ = nullptr;
RawDb* DemoDataTest::db_ = nullptr;

TEST(DemoDataDeterminism, SameSeedSameContentOtherSeedOtherContent) {
  // Declared first so that it outlives the three databases, whose files lie in it.
  TempDir dir;
  // Creates the schema and fills it at scale 1. The checks inside are EXPECT because the lambda
  // returns a value and a fatal assertion can only leave a void function.
  auto make = [&](const std::string& name, std::uint64_t seed) {
    auto db = std::make_unique<RawDb>(dir.file(name));
    EXPECT_TRUE(native::createHostDatabase(db->get()).isOk());
    Status s = native::fillDemoData(db->get(), DemoOptions{1, seed});
    EXPECT_TRUE(s.isOk()) << s.message();
    return db;
  };
  // a and b differ in file name only, so equal hashes show that the content depends neither on the
  // path nor on the run; c changes just the seed.
  auto a = make("a.db", 42);
  auto b = make("b.db", 42);
  auto c = make("c.db", 43);
  EXPECT_EQ(contentHash(*a), contentHash(*b));
  EXPECT_NE(contentHash(*a), contentHash(*c));
  // Demo data goes into a new database only, once.
  EXPECT_FALSE(native::fillDemoData(a->get(), DemoOptions{1, 42}).isOk());
  // b was not touched by the refused call and had the same content as a, so it serves as the
  // picture of a before the call.
  EXPECT_EQ(contentHash(*a), contentHash(*b));
}

// Demo data brings its own document types, units and currencies: a database
// with the installation's set-up is refused, changing nothing.
TEST(DemoDataBase, InstallationRowsRefuseDemoData) {
  TempDir dir;
  RawDb db(dir.file("installation.db"));
  // BaseRows::Installation asks for the set-up rows that the other tests, which call
  // createHostDatabase without it, do not request. The count of 'FV' below proves that such a row
  // is really there before the refusal is tested.
  ASSERT_TRUE(native::createHostDatabase(db.get(), BaseRows::Installation).isOk());
  EXPECT_EQ(db.value("SELECT count(*) FROM TYP_DOKUMENTU_HANDLOWEGO WHERE SYGNATURA = 'FV'"), "1");
  // Taken after the set-up and before the refused fill, so a fill that wrote some rows and then
  // failed without undoing them would show as a different hash.
  const std::uint64_t before = contentHash(db);
  EXPECT_FALSE(native::fillDemoData(db.get(), DemoOptions{1, 1}).isOk());
  EXPECT_EQ(contentHash(db), before);
}

TEST(DemoDataScale, RowCountsGrowWithTheScale) {
  TempDir dir;
  RawDb db(dir.file("scale2.db"));
  ASSERT_TRUE(native::createHostDatabase(db.get()).isOk());
  ASSERT_TRUE(native::fillDemoData(db.get(), DemoOptions{2, 1}).isOk());
  // Exact counts for scale 2, compared as text because value() returns text. A change in how many
  // articles or contractors the generator makes must be matched here.
  EXPECT_EQ(db.value("SELECT count(*) FROM ARTYKUL"), "2000");
  EXPECT_EQ(db.value("SELECT count(*) FROM KONTRAHENT"), "1000");
  EXPECT_FALSE(native::fillDemoData(db.get(), DemoOptions{0, 1}).isOk());
}

// Every table of the four modules' lists has rows under its row-selection
// filter, for the whole company and for the current warehouse.
TEST_F(DemoDataTest, EveryExportedTableHasRowsUnderItsFilter) {
  // The filters are put together as SQL text, so the ids are strings. Both are 1: the first
  // company and its first warehouse.
  const std::string company = "1";
  const std::string warehouse = "1";
  // One table with its two WHERE clauses. An empty clause selects the whole table, which suits
  // tables without a company, such as KRAJE or WALUTY.
  struct Case {
    const char* table;
    std::string wholeCompany;
    std::string currentWarehouse;
  };
  const std::string byCompany = " WHERE ID_FIRMY=" + company;
  // For tables that know only their contractor: the company is reached through KONTRAHENT.
  const std::string byContractor =
      " WHERE ID_KONTRAHENTA IN (SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY=" + company + ")";
  // For tables that carry a warehouse but no company: with company 1 this takes rows of all its
  // warehouses, while byWarehouse below narrows them to warehouse 1.
  const std::string byWarehouses =
      " WHERE ID_MAGAZYNU IN (SELECT ID_MAGAZYNU FROM MAGAZYN WHERE ID_FIRMY=" + company + ")";
  const std::string byWarehouse = " WHERE ID_MAGAZYNU=" + warehouse;
  const std::string byGroup =
      " WHERE ID_GRUPY IN (SELECT ID_GRUPY FROM GRUPA_KONTRAHENTA WHERE ID_FIRMY=" + company + ")";
  // For tables that hang on an article: the path runs from the article to its warehouse and from
  // there to the company. byWarehouseArticles is the narrower form, which stops at the warehouse.
  const std::string byArticles =
      " WHERE ID_ARTYKULU IN (SELECT ART.ID_ARTYKULU FROM ARTYKUL ART, MAGAZYN MAG WHERE "
      "ART.ID_MAGAZYNU=MAG.ID_MAGAZYNU AND MAG.ID_FIRMY=" +
      company + ")";
  const std::string byWarehouseArticles =
      " WHERE ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_MAGAZYNU=" + warehouse + ")";
  // For posting rows that know only their scheme; the company stands on SCHEMAT_KSIEGOWANIA.
  const std::string byScheme =
      " WHERE ID_SCHEMATU IN (SELECT ID_SCHEMATU FROM SCHEMAT_KSIEGOWANIA WHERE ID_FIRMY=" + company + ")";
  // The second clause is not always a warehouse filter. Tables kept per company, such as
  // KONTRAHENT, use the same clause twice. The document type, PACZKA and scheme tables have an
  // empty first clause, so rows of both companies count there, and only the second restricts them
  // to company 1. TYP_DOK also needs its symbol to be used by a scheme of that company. A new
  // table belongs here with both clauses, or its lack of rows goes unnoticed.
  const Case cases[] = {
      {"FIRMA", byCompany, byCompany},
      {"KRAJE", "", ""},
      {"ADRESY_FIRMY", byCompany, byCompany},
      {"KONTRAHENT", byCompany, byCompany},
      {"KONTAKT", byContractor, byContractor},
      {"KLASYFIKACJA_KONTRAHENTA", byCompany, byCompany},
      {"BANKI", "", ""},
      {"WALUTY", "", ""},
      {"RACHUNEK_KONTRAHENTA", byContractor, byContractor},
      {"CENA", byCompany, byCompany},
      {"GRUPA_KONTRAHENTA", byCompany, byCompany},
      {"TABELA_ODSETEK", "", ""},
      {"ODSETKI", "", ""},
      {"OSOBA_POWIAZANA", byContractor, byContractor},
      {"MAGAZYN", byWarehouses, byWarehouse},
      {"KATEGORIA_ARTYKULU", byWarehouses, byWarehouse},
      {"JEDNOSTKA", byCompany, byCompany},
      {"ARTYKUL", byWarehouses, byWarehouse},
      {"CENNIK_KONTRAHENTA", byContractor, byContractor},
      {"CENNIK_INDYWIDUALNY", byGroup,
       byGroup +
           " AND   ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL WHERE "
           "ID_MAGAZYNU=" +
           warehouse + ")"},
      {"CENA_GRUPY", byGroup, byGroup},
      {"PRODUKT_WARIANT", "", ""},
      {"DEFINICJA_PRODUKTU", byArticles, byWarehouseArticles},
      {"ZAMIENNIK", byArticles, byWarehouseArticles},
      {"CENA_KATEGORII",
       " WHERE ID_KATEGORII IN (SELECT KAT.ID_KATEGORII FROM KATEGORIA_ARTYKULU KAT, MAGAZYN MAG WHERE "
       "KAT.ID_MAGAZYNU=MAG.ID_MAGAZYNU AND MAG.ID_FIRMY=" +
           company + ")",
       " WHERE ID_KATEGORII IN (SELECT ID_KATEGORII FROM KATEGORIA_ARTYKULU WHERE ID_MAGAZYNU=" + warehouse +
           ")"},
      {"CENA_ARTYKULU", byArticles, byWarehouseArticles},
      {"KOD_KRESKOWY", byWarehouses, byWarehouse},
      {"TYP_DOKUMENTU_FINANSOWEGO", "", byCompany},
      {"TYP_DOKUMENTU_HANDLOWEGO", "", byCompany},
      {"TYP_DOKUMENTU_MAGAZYNOWEGO", "", byCompany},
      {"LATA_OBROTOWE", "", byCompany},
      {"PACZKA", "", byCompany},
      {"SCHEMAT_KSIEGOWANIA", "", byCompany},
      {"DEFINICJA_DEKRETU", "", byScheme},
      {"TYP_DOK", "",
       byCompany +
           " AND SYM_TYP_DOK_UZ IN (SELECT INTER.FK_KOD_DOKUMENTU FROM INTER_SCHEMAT_TYPDOK INTER, "
           "SCHEMAT_KSIEGOWANIA SCHEM WHERE INTER.ID_SCHEMATU=SCHEM.ID_SCHEMATU AND SCHEM.ID_FIRMY=" +
           company + ")"},
      {"INTER_SCHEMAT_TYPDOK", "", byScheme},
      {"STAWKA_VAT", "", ""},
  };
  for (const Case& c : cases) {
    for (const std::string& filter : {c.wholeCompany, c.currentWarehouse}) {
      // An empty filter simply leaves a blank at the end of the statement, which SQLite accepts.
      const std::string count = db_->value(std::string("select count(1)  from ") + c.table + " " + filter);
      // An empty result is read as 0, because std::stoi throws on an empty string; the test then
      // reports the table and its filter and goes on with the next case.
      EXPECT_GT(std::stoi(count.empty() ? "0" : count), 0) << c.table << filter;
    }
  }
  // The other company and the other warehouses have their own rows.
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE ID_MAGAZYNU<>1")), 0);
  // The two companies are also the reason for the count of 2 for each signature at the end of this
  // test.
  EXPECT_EQ(db_->value("SELECT count(*) FROM FIRMA"), "2");
  EXPECT_GE(std::stoi(db_->value("SELECT count(*) FROM MAGAZYN WHERE ID_FIRMY=1")), 3);
  // As many level 0 rows in the category tree as there are warehouses. Both sides are counted, so
  // the check holds however many warehouses the generator makes.
  EXPECT_EQ(db_->value("SELECT count(*) FROM KATEGORIA_ARTYKULU_TREE WHERE POZIOM=0"),
            db_->value("SELECT count(*) FROM MAGAZYN"));
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL_POLA_IE WHERE id_firmy=1 AND import=1")), 0);
  for (const char* signature : {"MP", "ZO", "ZD"}) {
    EXPECT_EQ(db_->value("SELECT count(*) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE SYGNATURA='" +
                         std::string(signature) + "'"),
              "2")
        << signature;
  }
}

// The numbers are recomputed rather than compared with a fixed list, so the test does not depend
// on the seed.
TEST_F(DemoDataTest, TaxNumbersAndBarCodesCarryValidCheckDigits) {
  // Only Polish contractors are taken, since the check applies to Polish tax numbers, and those
  // without a number are left out. The rows of FIRMA have no such condition: each company must
  // have a number, as the loop reads the cell without testing for NULL.
  testing::Rows nips = db_->rows(
      "SELECT NIP FROM KONTRAHENT WHERE SYM_KRAJU='PL' AND NIP IS NOT NULL AND NIP<>'' UNION ALL SELECT NIP "
      "FROM FIRMA");
  // The loop below would pass without checking anything if the query found no rows, hence a fatal
  // lower bound first.
  ASSERT_GT(nips.size(), 100u);
  int dashed = 0;
  for (const auto& row : nips) {
    EXPECT_TRUE(isValidNip(*row[0])) << *row[0];
    // Ten digits and three dashes make 13 characters, the longest form expected.
    EXPECT_LE(row[0]->size(), 13u);
    if (row[0]->find('-') != std::string::npos) ++dashed;
  }
  // Together these two bounds demand both spellings, with and without dashes, so a reader of the
  // data meets each of them.
  EXPECT_GT(dashed, 0);
  EXPECT_LT(dashed, static_cast<int>(nips.size()));

  testing::Rows codes = db_->rows("SELECT KOD_KRESKOWY FROM KOD_KRESKOWY");
  ASSERT_GT(codes.size(), 100u);
  for (const auto& row : codes) {
    // Fatal, because the next line takes the first 12 characters and then reads index 12, which a
    // shorter code would not have.
    ASSERT_EQ(row[0]->size(), 13u) << *row[0];
    // The function returns the digit as a character. For 590123412345 the weights 1 and 3 in turn
    // give the sum 83, and 7 completes it to 90, so the thirteenth character must be '7'.
    EXPECT_EQ(ean13CheckDigit(row[0]->substr(0, 12)), (*row[0])[12]) << *row[0];
  }
  // Account numbers: 26 digits whose check (mod 97 with "PL") is 1.
  for (const auto& row : db_->rows("SELECT NUMER_RACHUNKU FROM RACHUNEK_KONTRAHENTA LIMIT 50")) {
    // The account number may be grouped with blanks, so they are dropped before counting and
    // calculating.
    std::string digits;
    for (char c : *row[0]) {
      if (c != ' ') digits.push_back(c);
    }
    ASSERT_EQ(digits.size(), 26u) << *row[0];
    // The IBAN check: the two check digits move to the end, behind the country code written as
    // numbers, where A is 10, so P is 25 and L is 21. The 24 remaining digits, "2521" and the two
    // check digits make 30.
    const std::string moved = digits.substr(2) + "2521" + digits.substr(0, 2);
    int rest = 0;
    // Thirty digits do not fit an integer type, so the remainder is carried digit by digit. It is
    // at most 96, so no step exceeds 96 * 10 + 9 = 969.
    for (char c : moved) rest = (rest * 10 + (c - '0')) % 97;
    EXPECT_EQ(rest, 1) << *row[0];
  }
}

// Texts fit their declared widths (in characters) and exercise what the
// exchange file must carry: Polish letters, apostrophes, line breaks, long
// values, NULLs; never a tag text, the tail separator or a trailing blank.
TEST_F(DemoDataTest, TextsFitTheirColumnsAndExerciseTheExchangeFormat) {
  for (const SchemaArea& area : allSchemaAreas()) {
    for (const TableDef& table : area.tables) {
      // The columns and their declared types come from the database itself, so a new text column
      // is checked without a change here. The pattern picks types with a width in brackets after
      // "char".
      for (const auto& row : db_->rows(std::string("SELECT name, typ FROM INFORMACJE_KOLUMNY WHERE Expr1='") +
                                       table.name + "' AND typ LIKE '%char(%'")) {
        const std::string column = *row[0];
        const std::string type = *row[1];
        // For "varchar(40)" the text after the bracket is "40)"; std::stoi reads 40 and stops at
        // the bracket.
        const int width = std::stoi(type.substr(type.find('(') + 1));
        // SQLite's length() counts characters of a text, not bytes, so "ż" counts as 1 although it
        // takes two bytes in UTF-8.
        const std::string longest = db_->value("SELECT max(length(" + column + ")) FROM " + table.name);
        // max() over no rows or only NULLs is NULL, which value() returns as an empty string; such
        // a column has nothing to measure.
        if (!longest.empty()) {
          EXPECT_LE(std::stoi(longest), width) << table.name << "." << column;
        }
        // This one table is exempt from the check for tags and trailing blanks; its widths are
        // still checked above.
        if (std::string(table.name) != "MAG_PROFILE_USTAWIEN") {
          // The three conditions give NULL for a NULL cell, so NULLs are not counted as offending.
          EXPECT_EQ(
              db_->value("SELECT count(*) FROM " + std::string(table.name) + " WHERE instr(" + column +
                         ", '<') > 0 OR instr(" + column + ", '&nbsp') > 0 OR " + column + " LIKE '% '"),
              "0")
              << table.name << "." << column;
        }
      }
    }
  }
  // The Windows line break, carriage return and line feed, inside a text of more than 100
  // characters.
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE length(UWAGI) > 100 AND instr(UWAGI, "
                                 "char(13) || char(10)) > 0")),
            0);
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE instr(OPIS, char(10)) > 0")), 0);
  // A middle length. The document tests treat more than 75 characters as longer than one line of
  // the exchange file, so these texts pass one line without being very long.
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE length(UWAGI) BETWEEN 76 AND 100")), 0);
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM KONTRAHENT WHERE length(NAZWA_PELNA) > 100")), 0);
  // Inside an SQL literal two apostrophes stand for one, so the pattern looks for a single
  // apostrophe anywhere in the name.
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM KONTAKT WHERE NAZWISKO LIKE '%''%'")), 0);
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM KONTRAHENT WHERE NAZWA LIKE '%''%'")), 0);
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE NAZWA LIKE '%''%'")), 0);
  EXPECT_GT(
      std::stoi(db_->value("SELECT count(*) FROM KONTRAHENT WHERE NAZWA LIKE '%ż%' OR NAZWA LIKE '%ł%' OR "
                           "NAZWA LIKE '%ś%' OR NAZWA LIKE '%ą%'")),
      0);
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE UWAGI IS NULL")), 0);
  // SQLite keeps an empty text apart from NULL, so this case is needed beside the one above.
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE POLE2 = ''")), 0);
  // The wide table's tail columns hold values too, NULLs among them.
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE WYROZNIK_SYNCHRONIZACJI IS NOT NULL AND "
                                 "ZNACZNIKI IS NOT NULL AND POLE1 IS NOT NULL")),
            0);
  EXPECT_GT(std::stoi(db_->value("SELECT count(*) FROM ARTYKUL WHERE WYROZNIK_SYNCHRONIZACJI IS NULL")), 0);
}

// A reference must also stay in its own area: the category, tree node and bar code of an article
// must share its warehouse, a payer must belong to the same company, and an account to the same
// contractor. Optional references are tested only where they are not NULL; in the others NULL
// matches no row and so counts as broken. DEFINICJA_PRODUKTU.ID_ARTYKULU is matched with
// ARTYKUL.ID_ARTYKULU_PROD, not with ARTYKUL.ID_ARTYKULU. The last two queries count repeated
// names within a company and repeated catalogue numbers within a warehouse.
TEST_F(DemoDataTest, ReferencesPointAtRowsThatExist) {
  // Each query counts rows whose reference is broken; all must be 0.
  const char* checks[] = {
      "SELECT count(*) FROM ARTYKUL A WHERE NOT EXISTS (SELECT 1 FROM KATEGORIA_ARTYKULU K WHERE "
      "K.ID_KATEGORII=A.ID_KATEGORII AND K.ID_MAGAZYNU=A.ID_MAGAZYNU)",
      "SELECT count(*) FROM ARTYKUL A WHERE NOT EXISTS (SELECT 1 FROM KATEGORIA_ARTYKULU_TREE T WHERE "
      "T.ID_KATEGORII_TREE=A.ID_KATEGORII_TREE AND T.ID_MAGAZYNU=A.ID_MAGAZYNU)",
      "SELECT count(*) FROM ARTYKUL A WHERE NOT EXISTS (SELECT 1 FROM JEDNOSTKA J WHERE "
      "J.ID_JEDNOSTKI=A.ID_JEDNOSTKI_ZAK)",
      "SELECT count(*) FROM ARTYKUL A, MAGAZYN M WHERE M.ID_MAGAZYNU=A.ID_MAGAZYNU AND NOT EXISTS (SELECT 1 "
      "FROM CENA C "
      "WHERE C.ID_CENY=A.ID_CENY_DOM AND C.ID_FIRMY=M.ID_FIRMY)",
      "SELECT count(*) FROM DEFINICJA_PRODUKTU D WHERE NOT EXISTS (SELECT 1 FROM ARTYKUL P, ARTYKUL S WHERE "
      "P.ID_ARTYKULU_PROD=D.ID_ARTYKULU AND S.ID_ARTYKULU=D.ID_SKLADNIKA AND P.ID_MAGAZYNU=S.ID_MAGAZYNU)",
      "SELECT count(*) FROM DEFINICJA_PRODUKTU D WHERE D.ID_WARIANTU IS NOT NULL AND NOT EXISTS (SELECT 1 "
      "FROM "
      "PRODUKT_WARIANT W WHERE W.ID_WARIANTU=D.ID_WARIANTU AND W.ID_ARTYKULU=D.ID_ARTYKULU)",
      "SELECT count(*) FROM ZAMIENNIK Z WHERE Z.ID_ARTYKULU=Z.ID_ZAMIENNIKA OR NOT EXISTS (SELECT 1 FROM "
      "ARTYKUL A, "
      "ARTYKUL B WHERE A.ID_ARTYKULU=Z.ID_ARTYKULU AND B.ID_ARTYKULU=Z.ID_ZAMIENNIKA AND "
      "A.ID_MAGAZYNU=B.ID_MAGAZYNU)",
      "SELECT count(*) FROM KOD_KRESKOWY K WHERE NOT EXISTS (SELECT 1 FROM ARTYKUL A WHERE "
      "A.ID_ARTYKULU=K.ID_ARTYKULU "
      "AND A.ID_MAGAZYNU=K.ID_MAGAZYNU)",
      "SELECT count(*) FROM KONTRAHENT K WHERE K.ID_PLATNIKA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
      "KONTRAHENT P "
      "WHERE P.ID_KONTRAHENTA=K.ID_PLATNIKA AND P.ID_FIRMY=K.ID_FIRMY)",
      "SELECT count(*) FROM KONTRAHENT K WHERE K.ID_RACHUNKU IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
      "RACHUNEK_KONTRAHENTA R WHERE R.ID_RACHUNKU=K.ID_RACHUNKU AND R.ID_KONTRAHENTA=K.ID_KONTRAHENTA)",
      "SELECT count(*) FROM KONTRAHENT K WHERE K.KOD_KONTRAHENTA IS NULL",
      "SELECT count(*) FROM RACHUNEK_KONTRAHENTA R WHERE NOT EXISTS (SELECT 1 FROM BANKI B WHERE "
      "B.ID_BANKU=R.ID_BANKU)",
      "SELECT count(*) FROM CENA_ARTYKULU C WHERE C.ID_CENA_ARTYKULU IS NULL",
      "SELECT count(*) FROM CENNIK_KONTRAHENTA C WHERE C.ID_CENNIK_KONTRAHENTA IS NULL",
      "SELECT count(*) FROM CENA C WHERE C.ID_CENY_ZAL IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CENA Z "
      "WHERE "
      "Z.ID_CENY=C.ID_CENY_ZAL AND Z.ID_FIRMY=C.ID_FIRMY)",
      "SELECT count(*) FROM INTER_SCHEMAT_TYPDOK I WHERE NOT EXISTS (SELECT 1 FROM TYP_DOK T, "
      "SCHEMAT_KSIEGOWANIA S "
      "WHERE S.ID_SCHEMATU=I.ID_SCHEMATU AND T.ID_FIRMY=S.ID_FIRMY AND T.SYM_TYP_DOK_UZ=I.FK_KOD_DOKUMENTU)",
      "SELECT count(*) FROM INTER_SCHEMAT_TYPDOK I WHERE NOT EXISTS (SELECT 1 FROM PACZKA P WHERE "
      "P.ID_PACZKA=I.ID_DZIENNIKA)",
      "SELECT count(*) FROM DEFINICJA_DEKRETU D WHERE NOT EXISTS (SELECT 1 FROM INTER_SCHEMAT_TYPDOK I WHERE "
      "I.ID_SCHEMATU=D.ID_SCHEMATU AND I.ID_TYPU=D.ID_TYPU AND I.DOKUMENT=D.DOKUMENT)",
      "SELECT count(*) FROM (SELECT ID_FIRMY, NAZWA FROM KONTRAHENT GROUP BY ID_FIRMY, NAZWA HAVING count(*) "
      "> 1)",
      "SELECT count(*) FROM (SELECT ID_MAGAZYNU, INDEKS_KATALOGOWY FROM ARTYKUL GROUP BY 1, 2 HAVING "
      "count(*) > 1)",
  };
  // A query that fails to run yields an empty string, not "0", so a misspelled column cannot pass
  // as an intact reference.
  for (const char* check : checks) EXPECT_EQ(db_->value(check), "0") << check;
}

}  // namespace
}  // namespace travex::host::db
