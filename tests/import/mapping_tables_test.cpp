// The mapping tables: their definitions per module and import, the exact
// statements, and those statements run on a real host database (create,
// fill, re-create empty, drop, drop again, roll back).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "module/import/mapping_tables.hpp"
#include "support/import_test_db.hpp"

namespace travex::import {
namespace {

using testing::ImportDbTest;

// Compares the definitions of the import's mapping tables with literal statements, counts and
// lists, then runs those definitions on a test database. The first tests look tables up by module
// and section and need no database. The others use a fixture that queries the catalogue, so
// creating, dropping and rolling back are judged by what the database holds afterwards. The
// section list here serves the check that an articles-only file drops exactly the tables it
// creates.
const std::vector<std::string> kArticleSections14 = {"FIRMA",
                                                     "KRAJE",
                                                     "ADRESY_FIRMY",
                                                     "MAGAZYN",
                                                     "JEDNOSTKA",
                                                     "CENA",
                                                     "KATEGORIA_ARTYKULU",
                                                     "ARTYKUL",
                                                     "PRODUKT_WARIANT",
                                                     "DEFINICJA_PRODUKTU",
                                                     "ZAMIENNIK",
                                                     "CENA_KATEGORII",
                                                     "CENA_ARTYKULU",
                                                     "KOD_KRESKOWY"};

TEST(MappingTableDefinitions, StatementsHaveTheImportsShape) {
  const MappingTable* t = masterMappingTable("KONTRAHENT", "KONTAKT");
  ASSERT_NE(t, nullptr);
  // The guard, the drop and the CREATE TABLE travel as one statement. The comparison is exact, so
  // the double spaces between the parts count as well.
  EXPECT_EQ(createStatement(*t),
            "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[KONTAKT_TYM]') and  "
            "OBJECTPROPERTY(id, N'IsUserTable') = 1) drop table [dbo].[KONTAKT_TYM]  CREATE TABLE "
            "[dbo].[KONTAKT_TYM] ([ID_STARE] numeric(18, 0) NULL, [ID_NOWE] numeric(18, 0) NULL, "
            "[ID_KONTRAHENTA_STARE] numeric(18, 0) NULL, [ID_KONTRAHENTA_NOWE] numeric(18, 0) NULL, "
            "[NAZWISKO] varchar(50) COLLATE Polish_CI_AS NULL, [IMIE] varchar(50) COLLATE Polish_CI_AS NULL) "
            "ON [PRIMARY]");
  EXPECT_EQ(indexStatements(*t),
            std::vector<std::string>{
                "CREATE INDEX [IX_KONTAKT_TYM_1] ON [dbo].[KONTAKT_TYM]([ID_STARE]) ON [PRIMARY]"});
  EXPECT_EQ(columnDefinitions(*masterMappingTable("CENY", "KATEGORIA_ARTYKULU")),
            "[ID_STARE] T_ID_TYP NULL, [ID_NOWE] T_ID_TYP NULL, [ID_MAGAZYNU_STARE] T_ID_TYP NULL, "
            "[ID_MAGAZYNU_NOWE] T_ID_TYP NULL, [NAZWA] T_NAZWA_TYP NOT NULL");
  EXPECT_EQ(dropStatement("FIRMA_TYM"), "DROP TABLE FIRMA_TYM");
  // Unlike the plain drop above, this one tests for the table first, so a missing table is no
  // error.
  EXPECT_EQ(
      guardedDropStatement("POZ_ZAM_TYM"),
      "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[POZ_ZAM_TYM]')) DROP TABLE "
      "POZ_ZAM_TYM");
}

TEST(MappingTableDefinitions, ModulesCreateTheirOwnVersions) {
  // The contractors module's company table has no NAZWA_PELNA.
  EXPECT_FALSE(masterMappingTable("KONTRAHENT", "FIRMA")->hasColumn("NAZWA_PELNA"));
  EXPECT_TRUE(masterMappingTable("ARTYKULY", "FIRMA")->hasColumn("NAZWA_PELNA"));
  EXPECT_TRUE(masterMappingTable("DEKRETY", "FIRMA")->hasColumn("NAZWA_PELNA"));
  // Master warehouses keep company ids as text; the document import's as numbers.
  EXPECT_EQ(masterMappingTable("CENY", "MAGAZYN")->columns[2].type, "varchar(50)");
  EXPECT_EQ(documentMappingTable("MAGAZYN")->columns[2].type, "numeric(18, 0)");
  EXPECT_TRUE(masterMappingTable("ARTYKULY", "DEFINICJA_PRODUKTU")->hasColumn("ID_WARIANTU_STARE"));
  EXPECT_FALSE(documentMappingTable("DEFINICJA_PRODUKTU")->hasColumn("ID_WARIANTU_STARE"));
  // The table name cannot be derived by adding _TYM to the section name: this section has a
  // shortened one, so callers need the definition's name.
  EXPECT_EQ(documentMappingTable("POZYCJA_DOKUMENTU_MAGAZYNOWEGO")->name, "POZ_DOK_MAG_TYM");
  EXPECT_EQ(documentMappingTable("CENA_ARTYKULU"), nullptr);

  // Tables imported without one.
  for (const char* table : {"KRAJE", "ADRESY_FIRMY", "WALUTY", "TYP_DOK"}) {
    // Four tables times four modules, 16 lookups. A null result is the normal answer for a section
    // without a mapping table, so callers must test for it before using the definition.
    for (const char* module : {"KONTRAHENT", "CENY", "ARTYKULY", "DEKRETY"}) {
      EXPECT_EQ(masterMappingTable(module, table), nullptr) << module << " " << table;
    }
  }
  // A module creates only its own: CENY has no company table.
  EXPECT_EQ(masterMappingTable("CENY", "FIRMA"), nullptr);
  EXPECT_EQ(masterMappingTable("ARTYKULY", "KONTRAHENT"), nullptr);
  // The module name must match exactly; one letter more than KONTRAHENT finds nothing.
  EXPECT_EQ(masterMappingTable("KONTRAHENTY", "FIRMA"), nullptr);

  // An articles-only file (14 sections) creates twelve mapping tables and
  // drops those twelve.
  std::set<std::string> created;
  for (const std::string& section : kArticleSections14) {
    if (const MappingTable* m = masterMappingTable("ARTYKULY", section)) created.insert(m->name);
  }
  // KRAJE and ADRESY_FIRMY have no mapping table, as checked above, which leaves 14 - 2 = 12.
  EXPECT_EQ(created.size(), 12u);
  std::vector<std::string> dropped = masterDropList("ARTYKULY", 3);
  // Compared as sets, so the order of the drop list plays no part here.
  EXPECT_EQ(std::set<std::string>(dropped.begin(), dropped.end()), created);
}

TEST(MappingTableDefinitions, DropListsPerModuleAndVariant) {
  EXPECT_EQ(masterDropList("KONTRAHENT").size(), 11u);
  EXPECT_EQ(masterDropList("CENY").size(), 7u);
  EXPECT_EQ(masterDropList("DEKRETY").size(), 14u);
  // The second argument picks a variant of the ARTYKULY list: 1 gives these six names, 2 gives ten
  // and 3 gives the twelve checked in the test above.
  EXPECT_EQ(masterDropList("ARTYKULY", 1),
            (std::vector<std::string>{"PRODUKT_WARIANT_TYM", "DEFINICJA_PRODUKTU_TYM", "ZAMIENNIK_TYM",
                                      "CENA_KATEGORII_TYM", "CENA_ARTYKULU_TYM", "KOD_KRESKOWY_TYM"}));
  std::vector<std::string> ten = masterDropList("ARTYKULY", 2);
  ASSERT_EQ(ten.size(), 10u);
  // Skips the first six names and compares the four that variant 2 has after them. The size
  // assertion above keeps begin() + 6 inside the list.
  EXPECT_EQ(
      std::vector<std::string>(ten.begin() + 6, ten.end()),
      (std::vector<std::string>{"MAGAZYN_TYM", "JEDNOSTKA_TYM", "KATEGORIA_ARTYKULU_TYM", "ARTYKUL_TYM"}));
  // An unknown module yields an empty list, so there is simply nothing to drop.
  EXPECT_TRUE(masterDropList("XYZ").empty());
  EXPECT_EQ(documentDropList().size(), 19u);
  EXPECT_EQ(documentDropList().front(), "KONTRAHENT_TYM");
  EXPECT_EQ(documentDropList().back(), "CENA_KATEGORII_TYM");

  std::set<std::string> names;
  for (const MappingTable& t : masterMappingTables()) names.insert(t.name);
  EXPECT_EQ(masterMappingTables().size(), 33u);
  // One less than the 33 definitions, so one name is defined twice. A table name alone does not
  // identify a master definition; the module is needed too.
  EXPECT_EQ(names.size(), 32u);
  EXPECT_EQ(documentMappingTables().size(), 20u);
}

// SQL Server's type numbers as the catalogue reports them; the identifier
// and name types are numeric(18, 0) and varchar(100).
std::string typeCode(const std::string& type) {
  if (type == "tinyint") return "48";
  if (type == "int") return "56";
  // Only the start of the type is tested, so varchar(50) and varchar(100) both give 167; the
  // length is not compared.
  if (text::startsWith(type, "varchar") || type == "T_NAZWA_TYP") return "167";
  // Serves numeric(18, 0) and T_ID_TYP, but also any type not named above. A new type in the
  // definitions needs its own branch unless the catalogue reports it as 108.
  return "108";
}

class MappingTablesOnDatabase : public ImportDbTest {
 protected:
  // Asks for the object id in the same way as the guarded drop does. The count comes back as text,
  // hence the comparison with "1".
  bool exists(const std::string& name) {
    return value("select count(*) from dbo.sysobjects where id = object_id(N'[dbo].[" + name + "]')") == "1";
  }
};

TEST_F(MappingTablesOnDatabase, EveryTableIsCreatedWithItsColumnsAndTypes) {
  std::vector<MappingTable> all = masterMappingTables();
  // Some names occur in both lists, with different columns. A later definition then replaces the
  // earlier table, so each one has to be checked inside the loop, right after its creation.
  all.insert(all.end(), documentMappingTables().begin(), documentMappingTables().end());
  for (const MappingTable& t : all) {
    Status created = createMappingTable(t);
    ASSERT_TRUE(created.isOk()) << t.name << ": " << created.message();
    // The loop below pairs catalogue rows with columns by position, so the rows must arrive in
    // definition order; sorting by expr2 descending provides that.
    auto catalogue =
        rows("select name, xtype from INFORMACJE_KOLUMNY where Expr1='" + t.name + "' order by expr2 desc");
    // Stops the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(catalogue.size(), t.columns.size()) << t.name;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      EXPECT_EQ(catalogue[i][0], t.columns[i].name) << t.name;
      EXPECT_EQ(catalogue[i][1], typeCode(t.columns[i].type)) << t.name << "." << t.columns[i].name;
    }
    // In LIKE an underscore matches any character, so it is escaped to count only indexes whose
    // names really begin with "IX_".
    EXPECT_EQ(native("select count(*) from sqlite_master where type='index' and tbl_name='" + t.name +
                     "' and name like 'IX!_%' escape '!'"),
              std::to_string(t.indexes.size()))
        << t.name;
  }
}

TEST_F(MappingTablesOnDatabase, CreateDropsALeftoverAndDropFailuresPassOver) {
  const MappingTable& t = *masterMappingTable("KONTRAHENT", "KONTRAHENT");
  ASSERT_TRUE(createMappingTable(t).isOk());
  // The id has 18 digits, more than a double can hold exactly, so reading it back unchanged shows
  // that it was not stored as floating point.
  exec(
      "INSERT INTO KONTRAHENT_TYM (ID_STARE, ID_NOWE, NAZWA, NIP) VALUES (123456789012345678, 5, 'Łódź', "
      "'')");
  // The lookup differs from the stored 'Łódź' in case and has two trailing spaces. Both must be
  // ignored, for Polish letters too.
  EXPECT_EQ(value("SELECT ID_STARE FROM KONTRAHENT_TYM WHERE NAZWA='ŁÓDŹ  '"), "123456789012345678");

  // A leftover of an interrupted import is replaced by an empty table.
  ASSERT_TRUE(createMappingTable(t).isOk());
  EXPECT_EQ(value("SELECT count(*) FROM KONTRAHENT_TYM"), "0");

  // The second KONTRAHENT_TYM is already gone and KONTAKT_TYM was not created in this test.
  // Neither may stop the call.
  dropMappingTables({"KONTRAHENT_TYM", "KONTRAHENT_TYM", "KONTAKT_TYM"});
  EXPECT_FALSE(exists("KONTRAHENT_TYM"));
  EXPECT_TRUE(value("select count(*) from INFORMACJE_KOLUMNY where Expr1='KONTRAHENT_TYM'") == "0");
  // And it can be made again after the drop.
  ASSERT_TRUE(createMappingTable(t).isOk());
  EXPECT_TRUE(exists("KONTRAHENT_TYM"));
}

// Only the import's own definitions and names reach the database: a changed
// definition or a name that is not a mapping table is refused before any SQL.
TEST_F(MappingTablesOnDatabase, OnlyOwnDefinitionsAndNamesAreSent) {
  // Works on copies, so the shared definition stays intact. One copy has a changed name, the other
  // a changed column type, because either would end up in the SQL text.
  MappingTable renamed = *masterMappingTable("KONTRAHENT", "KONTAKT");
  renamed.name = "KONTAKT_TYM]) ON [PRIMARY] DROP TABLE [dbo].[ARTYKUL";
  MappingTable retyped = *masterMappingTable("KONTRAHENT", "KONTAKT");
  retyped.columns[0].type = "int) DROP TABLE ARTYKUL --";
  for (const MappingTable& t : {renamed, retyped}) {
    EXPECT_FALSE(createMappingTable(t).isOk()) << t.name;
  }
  EXPECT_FALSE(exists("KONTAKT_TYM"));
  // ARTYKUL is a host table, not a mapping table. The second entry begins with a valid mapping
  // name, so only a match of the whole string refuses it.
  dropMappingTables({"ARTYKUL", "KONTAKT_TYM; DROP TABLE ARTYKUL"});
  EXPECT_TRUE(exists("ARTYKUL"));
}

TEST_F(MappingTablesOnDatabase, NotNullColumnsRefuseNull) {
  ASSERT_TRUE(createMappingTable(*masterMappingTable("CENY", "MAGAZYN")).isOk());
  // Leaves out ID_FIRMY_STARE and NAZWA. The next insert differs by supplying both and succeeds,
  // so the refusal comes from a missing value.
  EXPECT_FALSE(gateway_->execute("INSERT INTO MAGAZYN_TYM (ID_STARE, SYMBOL) VALUES (1, 'M1')").isOk());
  exec("INSERT INTO MAGAZYN_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA, SYMBOL) VALUES (1, '7', 'Główny', 'M1')");
  EXPECT_EQ(value("SELECT ID_FIRMY_STARE FROM MAGAZYN_TYM WHERE ID_STARE=1"), "7");
}

TEST_F(MappingTablesOnDatabase, CreationRollsBackWithTheImport) {
  ASSERT_TRUE(gateway_->begin(TransactionKind::Write).isOk());
  // Runs inside the open write transaction and must not commit by itself, otherwise the rollback
  // below could not remove the table.
  ASSERT_TRUE(createMappingTable(*masterMappingTable("ARTYKULY", "ZAMIENNIK")).isOk());
  EXPECT_TRUE(exists("ZAMIENNIK_TYM"));
  ASSERT_TRUE(gateway_->rollback().isOk());
  EXPECT_FALSE(exists("ZAMIENNIK_TYM"));
}

}  // namespace
}  // namespace travex::import
