// The host schema on a bare connection: catalogue answers for every table,
// collation of every text column, keys as sp_pkeys reports them, identity
// triggers, the named unique objects, and text widths that fit the import's
// mapping tables.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/db/schema.hpp"
#include "host/sql/engine/column_catalog.hpp"
#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

using sql::sqlServerTypeCode;
using testing::RawDb;
using testing::TempDir;

// Gives each test a newly created schema in its own temporary directory, so tests may insert rows
// without disturbing one another. The tests compare three views of the same schema: the
// definitions from allSchemaAreas(), the catalogue in INFORMACJE_KOLUMNY, and what SQLite itself
// reports or enforces. The two free functions below split a column definition, so that the first
// can be checked against the others.
class SchemaTest : public ::testing::Test {
 protected:
  SchemaTest() : db_(dir_.file("host.db")) {}
  void SetUp() override { ASSERT_TRUE(native::createHostDatabase(db_.get()).isOk()); }

  // Takes the fourth field, COLUMN_NAME, from each row of primaryKeys(), in key order. A table
  // without a key gives an empty list; so does a failed call, but that is recorded as a test
  // failure first.
  std::vector<std::string> keyColumns(const std::string& table) {
    auto keys = primaryKeys(db_.get(), table);
    EXPECT_TRUE(keys.isOk()) << keys.status().message();
    std::vector<std::string> out;
    if (!keys) return out;
    for (const auto& row : keys->rows) out.push_back(*row[3]);
    return out;
  }

  // The directory must stay declared before the database: members are built in this order, and the
  // constructor asks dir_ for the path of db_.
  TempDir dir_;
  RawDb db_;
};

// The name is the text before the first blank, NAZWA in a definition such as "NAZWA varchar(50)
// NOT NULL".
std::string columnName(const char* definition) {
  std::string s(definition);
  return s.substr(0, s.find(' '));
}

// The type is the second word, varchar(50) in the same example. A type must therefore be written
// without a blank inside, as in decimal(18,6).
std::string columnType(const char* definition) {
  std::string s(definition);
  s = s.substr(s.find(' ') + 1);
  return s.substr(0, s.find(' '));
}

TEST_F(SchemaTest, CatalogueAnswersForEveryTableWithNameFirstAndCodeFourth) {
  int tables = 0;
  for (const SchemaArea& area : allSchemaAreas()) {
    for (const TableDef& table : area.tables) {
      ++tables;
      const std::string name = table.name;
      EXPECT_EQ(db_.value("select count(*)  FROM INFORMACJE_KOLUMNY WHERE Expr1='" + name + "'"),
                std::to_string(table.columns.size()))
          << name;
      // SELECT * is deliberate, since the position of the columns is under test. Sorting by expr2
      // downwards must give the declared order, which lets row i be compared with definition i.
      testing::Rows rows = db_.rows("SELECT * FROM INFORMACJE_KOLUMNY WHERE Expr1='" + name +
                                    "' order by expr2 desc,name desc");
      // Stops on a different count, because the loop uses one index for both lists.
      ASSERT_EQ(rows.size(), table.columns.size()) << name;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(*rows[i][0], columnName(table.columns[i])) << name;
        EXPECT_EQ(*rows[i][3], std::to_string(sqlServerTypeCode(columnType(table.columns[i]))))
            << name << "." << *rows[i][0];
        // Expected and actual code come from the same type names, so an unknown type could give 0
        // on both sides and pass the comparison above.
        EXPECT_NE(*rows[i][3], "0") << name << "." << *rows[i][0] << " has a type without a code";
      }
    }
  }
  // Keeps the test from passing on an empty list of areas.
  EXPECT_GT(tables, 50);
  // The catalogue's own table and views are not described.
  EXPECT_EQ(db_.value("SELECT count(*) FROM INFORMACJE_KOLUMNY WHERE Expr1 IN ('TRAVEX_KOLUMNY', "
                      "'ARTYKUL_CENA_IE', 'INFORMACJE_KOLUMNY')"),
            "0");
}

TEST_F(SchemaTest, EveryTextColumnUsesThePolishCollation) {
  int textColumns = 0;
  for (const SchemaArea& area : allSchemaAreas()) {
    for (const TableDef& table : area.tables) {
      for (const char* column : table.columns) {
        const char* type = nullptr;
        const char* collation = nullptr;
        const std::string name = columnName(column);
        // Asks SQLite for the declared type and the collation in force, independent of the
        // catalogue table. The null database name lets it search the attached databases.
        ASSERT_EQ(sqlite3_table_column_metadata(db_.get(), nullptr, table.name, name.c_str(), &type,
                                                &collation, nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << table.name << "." << name;
        const int code = sqlServerTypeCode(type);
        // The SQL Server codes of the text types: varchar 167, char 175, text 35, nvarchar 231,
        // nchar 239 and ntext 99.
        const bool text =
            code == 167 || code == 175 || code == 35 || code == 231 || code == 239 || code == 99;
        if (text) {
          ++textColumns;
          // A column declared without a collation would report BINARY here and compare by bytes,
          // so case would matter in lookups by name.
          EXPECT_STREQ(collation, "POLISH_CI_AS") << table.name << "." << name;
        }
      }
    }
  }
  EXPECT_GT(textColumns, 100);
}

TEST_F(SchemaTest, PrimaryKeysAsTheImportNeedsThem) {
  struct Case {
    const char* table;
    std::vector<std::string> keys;
  };
  // Besides ordinary tables the list has a name in lower case, tables without a key, an unknown
  // name, a view, the catalogue's own table and a name with a quote in it. Those without a key
  // must give an empty list, not an error.
  const Case cases[] = {
      {"KONTRAHENT", {"ID_KONTRAHENTA"}},
      {"kontrahent", {"ID_KONTRAHENTA"}},
      {"MAGAZYN", {"ID_MAGAZYNU"}},
      {"KRAJE", {"SYM_KRAJU"}},
      {"WALUTY", {"SYM_WALUTY"}},
      {"ODSETKI", {"ID_TABELI_ODSETEK", "OD_DNIA"}},
      {"CENNIK_KONTRAHENTA", {"ID_ARTYKULU", "ID_KONTRAHENTA", "SPRZEDAZ_ZAKUP"}},
      {"CENNIK_INDYWIDUALNY", {"ID_ARTYKULU", "ID_GRUPY", "SPRZEDAZ_ZAKUP"}},
      {"CENA_GRUPY", {"ID_KATEGORII", "ID_GRUPY"}},
      {"CENA_ARTYKULU", {"ID_ARTYKULU", "ID_CENY"}},
      {"CENA_KATEGORII", {"ID_KATEGORII", "ID_CENY"}},
      {"ZAMIENNIK", {"ID_ARTYKULU", "ID_ZAMIENNIKA"}},
      {"INTER_SCHEMAT_TYPDOK", {"ID_SCHEMATU", "ID_TYPU", "DOKUMENT"}},
      {"DEFINICJA_DEKRETU", {"ID_POZYCJI"}},
      {"PARAMETRY_KONFIGURACJI", {"KLUCZ", "ZAKRES", "ID_UZYTKOWNIKA"}},
      {"ZAZNACZONE", {}},
      {"XML_FAKTURA", {}},
      {"NO_SUCH_TABLE", {}},
      {"ARTYKUL_CENA_IE", {}},
      {"TRAVEX_KOLUMNY", {}},
      {"KONTRAHENT' OR 1=1 --", {}},
  };
  // The vectors are compared in order, so a key with the right columns in another sequence fails.
  for (const Case& c : cases) EXPECT_EQ(keyColumns(c.table), c.keys) << c.table;

  auto rows = primaryKeys(db_.get(), "kontakt");
  ASSERT_TRUE(rows.isOk());
  ASSERT_EQ(rows->rows.size(), 1u);
  EXPECT_EQ(rows->columns, (std::vector<std::string>{"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME",
                                                     "COLUMN_NAME", "KEY_SEQ", "PK_NAME"}));
  // The table was asked for in lower case and comes back as declared.
  EXPECT_EQ(rows->rows[0], (SqlRow{"host", "dbo", "KONTAKT", "ID_KONTAKTU", "1", "PK_KONTAKT"}));
}

TEST_F(SchemaTest, DatabaseAssignsIdentitiesAndSurrogatesButNotComputedIds) {
  // Identity: a NULL (or left out) id becomes max + 1.
  db_.exec("INSERT INTO MAGAZYN (ID_FIRMY, NAZWA, SYMBOL) VALUES (1, 'Magazyn Łódź', 'ML')");
  db_.exec(
      "INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (NULL, 1, 'Magazyn Gdańsk', 'MH')");
  // The new schema already holds warehouse 1, so the two inserts get 2 and 3. The inner ORDER BY
  // fixes the order in which group_concat sees the ids.
  EXPECT_EQ(
      db_.value("SELECT group_concat(ID_MAGAZYNU, ',') FROM (SELECT ID_MAGAZYNU FROM MAGAZYN ORDER BY 1)"),
      "1,2,3");
  EXPECT_EQ(db_.value("SELECT count(*) FROM MAGAZYN WHERE ID_MAGAZYNU IS NULL"), "0");
  // A given id is kept.
  db_.exec("INSERT INTO KONTAKT (ID_KONTAKTU, NAZWISKO) VALUES (40, 'O''Brien')");
  db_.exec("INSERT INTO KONTAKT (NAZWISKO) VALUES ('Nowak')");
  // The next id follows the highest one present, 40 + 1, not the number of rows.
  EXPECT_EQ(db_.value("SELECT ID_KONTAKTU FROM KONTAKT WHERE NAZWISKO='Nowak'"), "41");

  // The contractor code counts per company.
  db_.exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (1, 1, 'A')");
  db_.exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (2, 1, 'B')");
  db_.exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (3, 2, 'C')");
  // A given code is kept, and the next contractor of company 2 continues from it.
  db_.exec(
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, KOD_KONTRAHENTA) VALUES (4, 2, 'D', 77)");
  db_.exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (5, 2, 'E')");
  // By contractor id: company 1 counts 1, 2; company 2 starts again at 1, keeps the given 77 and
  // goes on with 78.
  EXPECT_EQ(
      db_.value("SELECT group_concat(KOD_KONTRAHENTA, ',') FROM (SELECT KOD_KONTRAHENTA FROM KONTRAHENT "
                "ORDER BY ID_KONTRAHENTA)"),
      "1,2,1,77,78");

  // Surrogates of rows keyed by other columns.
  db_.exec("INSERT INTO CENA_ARTYKULU (ID_ARTYKULU, ID_CENY, CENA_NETTO) VALUES (1, 1, 10)");
  db_.exec("INSERT INTO CENA_ARTYKULU (ID_ARTYKULU, ID_CENY, CENA_NETTO) VALUES (1, 2, 12)");
  db_.exec("INSERT INTO CENNIK_KONTRAHENTA (ID_ARTYKULU, ID_KONTRAHENTA) VALUES (1, 1)");
  db_.exec("INSERT INTO CENNIK_INDYWIDUALNY (ID_ARTYKULU, ID_GRUPY) VALUES (1, 1)");
  EXPECT_EQ(db_.value("SELECT group_concat(ID_CENA_ARTYKULU, ',') FROM CENA_ARTYKULU"), "1,2");
  // SPRZEDAZ_ZAKUP was left out of the insert although it is part of the key; its default of 1
  // fills it.
  EXPECT_EQ(db_.value("SELECT ID_CENNIK_KONTRAHENTA || '/' || SPRZEDAZ_ZAKUP FROM CENNIK_KONTRAHENTA"),
            "1/1");
  EXPECT_EQ(db_.value("SELECT ID_CENNIK_INDYWIDUALNY FROM CENNIK_INDYWIDUALNY"), "1");

  // Ids the import computes as max + 1 are never made up by the database.
  for (const char* table :
       {"ARTYKUL", "KATEGORIA_ARTYKULU", "KONTRAHENT", "CENA", "BANKI", "GRUPA_KONTRAHENTA", "TABELA_ODSETEK",
        "LATA_OBROTOWE", "SCHEMAT_KSIEGOWANIA", "TYP_DOKUMENTU_MAGAZYNOWEGO", "DEFINICJA_DEKRETU",
        "PRODUKT_WARIANT", "DEFINICJA_PRODUKTU", "KLASYFIKACJA_KONTRAHENTA"}) {
    // The first key column is enough, as it is the one set to NULL in the insert below.
    const std::string key = keyColumns(table).at(0);
    // The insert has to fail. In SQLite an INTEGER PRIMARY KEY would make up an id here, and
    // another primary key without NOT NULL would store the NULL.
    EXPECT_NE(sqlite3_exec(db_.get(),
                           ("INSERT INTO " + std::string(table) + " (" + key + ") VALUES (NULL)").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << table;
  }
}

TEST_F(SchemaTest, NamedUniqueObjectsExistAsTheImportDropsAndAddsThem) {
  // The lookup goes by name, so the constraint needs an index of exactly this name; SQLite names
  // the index of a UNIQUE clause inside a table itself, as sqlite_autoindex. The order of the
  // columns is checked as well.
  EXPECT_EQ(
      db_.value("SELECT group_concat(name, ',') FROM pragma_index_info('AK_RACHKONTR_IDKONTR__RACHUNEK')"),
      "ID_KONTRAHENTA,NUMER_RACHUNKU");
  EXPECT_EQ(db_.value("SELECT group_concat(name, ',') FROM pragma_index_info('SOBA_POWIAZANA_NAZWA')"),
            "ID_KONTRAHENTA,FUNKCJA,DOKUMENT,NAZWA");
  // The word unique is quoted because it is an SQL keyword. The 1 after the colon says that the
  // index rejects duplicates.
  EXPECT_EQ(db_.value("SELECT group_concat(name || ':' || \"unique\", ',') FROM pragma_index_list("
                      "'RACHUNEK_KONTRAHENTA') WHERE name LIKE 'AK_%'"),
            "AK_RACHKONTR_IDKONTR__RACHUNEK:1");
  db_.exec("INSERT INTO RACHUNEK_KONTRAHENTA (ID_KONTRAHENTA, NUMER_RACHUNKU) VALUES (1, '12 1020 0000')");
  // The same contractor and number a second time must be refused. sqlite3_exec is called directly
  // because an error is the expected result here.
  EXPECT_NE(
      sqlite3_exec(
          db_.get(),
          "INSERT INTO RACHUNEK_KONTRAHENTA (ID_KONTRAHENTA, NUMER_RACHUNKU) VALUES (1, '12 1020 0000')",
          nullptr, nullptr, nullptr),
      SQLITE_OK);
}

TEST_F(SchemaTest, BaseRowsStateCompanyWarehouseTypesAndUser) {
  testing::Rows state = db_.rows("SELECT * FROM ZELTADBSTATE WHERE PRGKOD=3");
  ASSERT_EQ(state.size(), 1u);
  ASSERT_GE(state[0].size(), 5u);
  // The version is expected in the fifth column of SELECT *, as in the gateway test.
  EXPECT_EQ(*state[0][4], kDatabaseVersion);
  EXPECT_EQ(db_.value("SELECT count(*) FROM FIRMA"), "1");
  EXPECT_EQ(db_.value("SELECT count(*) FROM MAGAZYN WHERE ID_FIRMY=1"), "1");
  for (const char* signature : {"MP", "ZO", "ZD", "MW", "WZ", "SU", "ZU"}) {
    // An empty answer means the signature has no row for company 1.
    EXPECT_NE(db_.value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='" +
                        std::string(signature) + "'"),
              "")
        << signature;
  }
  // The list must match exactly, so an additional granted key fails too. EksportDanych sorts
  // before EMag because the order ignores case; by bytes the capital M would come first.
  EXPECT_EQ(db_.value("SELECT group_concat(KLUCZ, ',') FROM (SELECT KLUCZ FROM UPRAWNIENIA WHERE "
                      "ID_UZYTKOWNIKA=1 AND WARTOSC=1 ORDER BY KLUCZ)"),
            "EDanePodm,EksportDanych,EMag,ImportDanych,ImportEksport");
  EXPECT_EQ(db_.value("SELECT count(*) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU=1 AND POZIOM=0"), "1");
  // A second creation is refused and changes nothing.
  Status again = native::createHostDatabase(db_.get());
  EXPECT_FALSE(again.isOk());
  // Still one company, so the refused call did not insert its base rows again.
  EXPECT_EQ(db_.value("SELECT count(*) FROM FIRMA"), "1");
}

TEST_F(SchemaTest, ArticleTableIsWideWithItsLongTextsAmongTheFirst54) {
  testing::Rows rows =
      db_.rows("SELECT name FROM INFORMACJE_KOLUMNY WHERE Expr1='ARTYKUL' order by expr2 desc,name desc");
  std::vector<std::string> exported;
  for (const auto& row : rows) {
    // These two columns are left out of the list, which moves the columns behind them forward by
    // one or two places.
    if (*row[0] != "SEMAFOR" && *row[0] != "FLAGA_STANU") exported.push_back(*row[0]);
  }
  EXPECT_GE(exported.size(), 60u);
  // The difference of 2 shows that both left-out columns do exist in the table.
  EXPECT_EQ(rows.size(), exported.size() + 2);
  for (const char* longText : {"UWAGI", "OPIS", "OSTRZEZENIE"}) {
    auto at = std::find(exported.begin(), exported.end(), longText);
    ASSERT_NE(at, exported.end()) << longText;
    // Positions count from 0 in the filtered list, so less than 54 means among its first 54
    // columns.
    EXPECT_LT(at - exported.begin(), 54) << longText;
  }
}

// Every text a mapping table copies from its target table must fit: the
// target column may be at most as wide as the mapping column.
TEST_F(SchemaTest, TargetTextColumnsFitTheirMappingColumns) {
  // A target column and the width of the mapping column that receives its text.
  struct Copy {
    const char* table;
    const char* column;
    int mappingWidth;
  };
  const Copy copies[] = {
      {"FIRMA", "NAZWA", 100},
      {"FIRMA", "NAZWA_PELNA", 100},
      {"FIRMA", "NIP", 20},
      {"KONTRAHENT", "NAZWA", 50},
      {"KONTRAHENT", "NIP", 13},
      {"KONTAKT", "NAZWISKO", 50},
      {"KONTAKT", "IMIE", 50},
      {"KLASYFIKACJA_KONTRAHENTA", "NAZWA", 100},
      {"BANKI", "SYMBOL", 10},
      {"BANKI", "NAZWA", 100},
      {"BANKI", "NUMER_BANKU", 8},
      {"RACHUNEK_KONTRAHENTA", "NUMER_RACHUNKU", 100},
      {"CENA", "NAZWA", 100},
      {"GRUPA_KONTRAHENTA", "NAZWA", 100},
      {"TABELA_ODSETEK", "NAZWA", 20},
      {"OSOBA_POWIAZANA", "NAZWA", 50},
      {"MAGAZYN", "NAZWA", 50},
      {"MAGAZYN", "SYMBOL", 10},
      {"KATEGORIA_ARTYKULU", "NAZWA", 100},
      {"JEDNOSTKA", "NAZWA", 20},
      {"JEDNOSTKA", "SKROT", 10},
      {"ARTYKUL", "NAZWA", 40},
      {"ARTYKUL", "INDEKS_KATALOGOWY", 20},
      {"CENNIK_KONTRAHENTA", "INDEKS", 20},
      {"CENNIK_INDYWIDUALNY", "INDEKS", 20},
      {"PRODUKT_WARIANT", "NAZWA", 40},
      {"DEFINICJA_PRODUKTU", "JEDNOSTKA", 10},
      {"KOD_KRESKOWY", "KOD_KRESKOWY", 20},
      {"TYP_DOKUMENTU_FINANSOWEGO", "SYGNATURA", 5},
      {"TYP_DOKUMENTU_FINANSOWEGO", "NAZWA", 100},
      {"TYP_DOKUMENTU_HANDLOWEGO", "SYGNATURA", 5},
      {"TYP_DOKUMENTU_HANDLOWEGO", "NAZWA", 100},
      {"TYP_DOKUMENTU_MAGAZYNOWEGO", "SYGNATURA", 5},
      {"TYP_DOKUMENTU_MAGAZYNOWEGO", "NAZWA", 100},
      {"LATA_OBROTOWE", "ROK_OBROTOWY", 50},
      {"PACZKA", "KOD_PACZKI", 6},
      {"SCHEMAT_KSIEGOWANIA", "SYGNATURA", 5},
      {"SCHEMAT_KSIEGOWANIA", "NAZWA", 100},
      {"DOKUMENT_MAGAZYNOWY", "NUMER", 30},
      {"ZAMOWIENIE", "NUMER", 30},
      {"KOD_EGZEMPLARZA", "KOD_EGZEMPLARZA", 30},
  };
  for (const Copy& c : copies) {
    // The type is read from the catalogue of the created database, so the check covers what was
    // really built.
    const std::string type = db_.value("SELECT typ FROM INFORMACJE_KOLUMNY WHERE Expr1='" +
                                       std::string(c.table) + "' AND name='" + c.column + "'");
    // An empty type means the table or column is not in the catalogue, for example after it was
    // renamed.
    ASSERT_FALSE(type.empty()) << c.table << "." << c.column;
    const auto open = type.find('(');
    // Without a bracket the position would wrap to 0 and std::stoi would throw on the type's name.
    ASSERT_NE(open, std::string::npos) << c.table << "." << c.column << " " << type;
    // A narrower target is fine, a wider one is not: varchar(40) against a mapping width of 40
    // just passes.
    EXPECT_LE(std::stoi(type.substr(open + 1)), c.mappingWidth) << c.table << "." << c.column << " " << type;
  }
  // Numbers the mapping tables keep as text must fit as well: a unit's
  // conversion factor in JEDNOSTKA_TYM.PRZELICZNIK varchar(20).
  const std::string factor =
      db_.value("SELECT typ FROM INFORMACJE_KOLUMNY WHERE Expr1='JEDNOSTKA' AND name='PRZELICZNIK'");
  // 18 digits and the point make 19 characters, which leaves one of the 20 for a minus sign.
  EXPECT_EQ(factor, "decimal(18,6)");  // at most 19 characters with the point
}

}  // namespace
}  // namespace travex::host::db
