// The column catalogue behind INFORMACJE_KOLUMNY: type codes, view shape,
// ordering key, refresh after DDL, and the tables it leaves out.
#include "host/sql/engine/column_catalog.hpp"

#include <gtest/gtest.h>

#include "tests/host/db/db_fixture.hpp"

namespace travex::host::sql {
namespace {

using db::testing::RawDb;
using db::testing::TempDir;

TEST(SqlServerTypeCode, MapsEveryColumnKind) {
  struct Case {
    const char* declared;
    int code;
  };
  // Case, spacing, square brackets and a dbo. prefix make no difference to the code, but decimal
  // (106) and numeric (108) stay apart. An empty or unknown type gives 0 rather than a guess.
  const Case cases[] = {
      {"tinyint", 48},
      {"smallint", 52},
      {"int", 56},
      {"INTEGER", 56},
      {"real", 59},
      {"float", 62},
      {"bit", 104},
      {"decimal(18,4)", 106},
      {"decimal (7, 2)", 106},
      {"numeric(18,0)", 108},
      {"numeric(18, 0)", 108},
      {"[numeric](18, 0)", 108},
      {"bigint", 127},
      {"varchar(50)", 167},
      {"VARCHAR(1000)", 167},
      {"varchar(max)", 167},
      {"char(1)", 175},
      {"text", 35},
      {"nvarchar(100)", 231},
      {"nchar(3)", 239},
      {"ntext", 99},
      {"binary(8)", 173},
      {"varbinary(50)", 165},
      {"uniqueidentifier", 36},
      {"datetime", 61},
      {"smalldatetime", 58},
      {"date", 40},
      {"T_ID_TYP", 108},
      {"dbo.T_ID_TYP", 108},
      {"t_nazwa_typ", 167},
      {"", 0},
      {"geography", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sqlServerTypeCode(c.declared), c.code) << c.declared;
}

class ColumnCatalogTest : public ::testing::Test {
 protected:
  // dir_ is declared before db_, so it exists when file() is called here and is destroyed only
  // after the database object.
  ColumnCatalogTest() : db_(dir_.file("catalog.db")) {}
  TempDir dir_;
  RawDb db_;
};

TEST_F(ColumnCatalogTest, ViewHasNameFirstAndTypeCodeFourth) {
  db_.exec(
      "CREATE TABLE KRAJE (SYM_KRAJU varchar(3) COLLATE POLISH_CI_AS PRIMARY KEY,"
      " NAZWA varchar(50) COLLATE POLISH_CI_AS, ILE int)");
  ASSERT_TRUE(ensureColumnCatalog(db_.get()));  // fills a new catalogue at once

  // SELECT * makes the test depend on the view's column positions: index 0 is the name, index 3
  // the type code. Descending expr2 must give the columns in their declared order, and 'kraje'
  // must find KRAJE.
  db::testing::Rows rows =
      db_.rows("SELECT * FROM INFORMACJE_KOLUMNY WHERE Expr1='kraje' order by expr2 desc,name desc");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(*rows[0][0], "SYM_KRAJU");
  EXPECT_EQ(*rows[0][3], "167");
  EXPECT_EQ(*rows[1][0], "NAZWA");
  EXPECT_EQ(*rows[2][0], "ILE");
  EXPECT_EQ(*rows[2][3], "56");
  // Matching ignores case, yet the view answers with the name as it was declared.
  EXPECT_EQ(db_.value("SELECT Expr1 FROM INFORMACJE_KOLUMNY WHERE name='ile'"), "KRAJE");
  EXPECT_EQ(db_.value("SELECT count(*) FROM INFORMACJE_KOLUMNY WHERE Expr1='KRAJE' AND name='nazwa'"), "1");
}

TEST_F(ColumnCatalogTest, RefreshFollowsCreateAlterAndDropInsideATransaction) {
  ASSERT_TRUE(ensureColumnCatalog(db_.get()));
  db_.exec("BEGIN");
  db_.exec("CREATE TABLE KONTRAHENT_TYM (ID_STARE numeric(18,0), ID_NOWE numeric(18,0))");
  // The DDL runs on the raw connection, so the test refreshes by hand after each change. The name
  // is given in lower case on purpose: it must still find the table.
  ASSERT_TRUE(refreshColumnCatalog(db_.get(), "kontrahent_tym"));
  db_.exec("ALTER TABLE KONTRAHENT_TYM ADD COLUMN NIP varchar(13)");
  ASSERT_TRUE(refreshColumnCatalog(db_.get(), "KONTRAHENT_TYM"));
  // The second refresh has to replace the table's rows, not add to them, or ID_STARE and ID_NOWE
  // would be listed twice. The inner SELECT sorts first because group_concat itself promises no
  // order.
  EXPECT_EQ(db_.value("SELECT group_concat(name, ',') FROM (SELECT name FROM INFORMACJE_KOLUMNY"
                      " WHERE Expr1='KONTRAHENT_TYM' ORDER BY expr2 DESC)"),
            "ID_STARE,ID_NOWE,NIP");
  db_.exec("ROLLBACK");
  // The rolled-back table takes its catalogue rows with it.
  EXPECT_EQ(db_.value("SELECT count(*) FROM INFORMACJE_KOLUMNY WHERE Expr1='KONTRAHENT_TYM'"), "0");

  db_.exec("CREATE TABLE BANKI (ID_BANKU numeric(18,0), SYMBOL varchar(10))");
  ASSERT_TRUE(refreshColumnCatalog(db_.get(), "BANKI"));
  EXPECT_EQ(db_.value("SELECT count(*) FROM INFORMACJE_KOLUMNY WHERE Expr1='BANKI'"), "2");
  db_.exec("DROP TABLE BANKI");
  // Refreshing a table that is gone is not an error: it succeeds and clears the two rows counted
  // above.
  ASSERT_TRUE(refreshColumnCatalog(db_.get(), "BANKI"));
  EXPECT_EQ(db_.value("SELECT count(*) FROM INFORMACJE_KOLUMNY WHERE Expr1='BANKI'"), "0");
}

TEST_F(ColumnCatalogTest, FullRefreshSkipsInternalTablesAndIsRepeatable) {
  db_.exec("CREATE TABLE WALUTY (SYM_WALUTY varchar(3), KURS decimal(18,4))");
  db_.exec("CREATE TABLE TRAVEX_OGRANICZENIA (NAZWA text)");
  db_.exec("CREATE VIEW WIDOK AS SELECT SYM_WALUTY FROM WALUTY");
  // Of the three objects only WALUTY may appear: the table with the TRAVEX_ prefix and the view
  // must both be left out.
  ASSERT_TRUE(ensureColumnCatalog(db_.get()));
  ASSERT_TRUE(refreshColumnCatalog(db_.get(), {}));
  // An empty name refreshes the whole catalogue. Doing it twice shows that old rows are cleared
  // first; otherwise the list below would repeat each column.
  ASSERT_TRUE(refreshColumnCatalog(db_.get(), {}));
  EXPECT_EQ(db_.value("SELECT group_concat(Expr1 || '.' || name || '=' || xtype, ' ') FROM"
                      " (SELECT * FROM INFORMACJE_KOLUMNY ORDER BY Expr1, colid)"),
            "WALUTY.SYM_WALUTY=167 WALUTY.KURS=106");
  // A name can hold anything; it is bound, never pasted.
  EXPECT_TRUE(refreshColumnCatalog(db_.get(), "x'); DROP TABLE WALUTY; --"));
  // WALUTY never had rows, so 0 is the right count; the proof is that the query still finds the
  // table.
  EXPECT_EQ(db_.value("SELECT count(*) FROM WALUTY"), "0");
}

}  // namespace
}  // namespace travex::host::sql
