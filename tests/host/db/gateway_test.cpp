// The host database made through the gateway, as kronva and the module use
// it: the same content as on a bare connection, and the catalogue, state
// row and identities answering T-SQL.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

using testing::TempDir;

// Opens a gateway on a database file and registers the host objects on it, which the tests do
// before they create the schema and talk T-SQL to it. A failed open is recorded and gives a null
// pointer, so callers assert the pointer before using it. The helpers below turn a query into
// plain strings, so whole results can be compared in one step.
std::unique_ptr<SqliteGateway> openGateway(const std::string& path) {
  auto gateway = SqliteGateway::open(path);
  EXPECT_TRUE(gateway.isOk()) << gateway.status().message();
  if (!gateway) return nullptr;
  registerHostObjects(**gateway);
  return std::move(*gateway);
}

// All rows of a T-SQL query, NULL as "NULL".
std::vector<std::vector<std::string>> rows(SqlGateway& gateway, const std::string& tsql) {
  std::vector<std::vector<std::string>> out;
  auto cursor = gateway.query(tsql);
  EXPECT_TRUE(cursor.isOk()) << tsql << ": " << cursor.status().message();
  // EXPECT records the failure but goes on, so the function has to leave here before the missing
  // cursor is used.
  if (!cursor) return out;
  SqlRow row;
  while ((*cursor)->next(row)) {
    auto& line = out.emplace_back();
    for (const SqlValue& v : row) line.push_back(v ? *v : "NULL");
  }
  // The loop ends both at the last row and on an error. Without this check a read that broke off
  // would look like a shorter result.
  EXPECT_TRUE((*cursor)->status().isOk()) << (*cursor)->status().message();
  return out;
}

// The first column of the first row, or an empty string when there is no row. Tests use the empty
// string to state that nothing was found; a NULL in the database arrives as the word NULL instead.
std::string value(SqlGateway& gateway, const std::string& tsql) {
  auto r = rows(gateway, tsql);
  return r.empty() || r[0].empty() ? std::string() : r[0][0];
}

TEST(HostDatabaseThroughGateway, SameContentAsOnABareConnection) {
  TempDir dir;
  auto gateway = openGateway(dir.file("gateway.db"));
  ASSERT_TRUE(gateway);
  ASSERT_TRUE(createHostDatabase(*gateway).isOk());
  // Scale and seed must equal those of the bare database below, or the hashes could not agree.
  Status s = fillDemoData(*gateway, DemoOptions{1, 99});
  ASSERT_TRUE(s.isOk()) << s.message();

  testing::RawDb bare(dir.file("bare.db"));
  ASSERT_TRUE(native::createHostDatabase(bare.get()).isOk());
  ASSERT_TRUE(native::fillDemoData(bare.get(), DemoOptions{1, 99}).isOk());

  // The hash reads the gateway's own SQLite handle, so both sides are compared beneath the T-SQL
  // layer.
  EXPECT_EQ(testing::contentHash(gateway->handle()), testing::contentHash(bare));
  // The import drops and re-adds the two named unique objects around its
  // contractor sections; the demo rows satisfy both.
  for (const char* ddl :
       {"alter table rachunek_kontrahenta drop constraint ak_rachkontr_idkontr__rachunek ",
        "ALTER TABLE [dbo].[RACHUNEK_KONTRAHENTA] ADD CONSTRAINT [AK_RACHKONTR_IDKONTR__RACHUNEK] UNIQUE  "
        "NONCLUSTERED "
        "  (    [ID_KONTRAHENTA],   [NUMER_RACHUNKU]    )  ON [PRIMARY] ",
        "if exists (select * from dbo.sysindexes where name = N'SOBA_POWIAZANA_NAZWA' and id = "
        "object_id(N'[dbo].[OSOBA_POWIAZANA]'))  drop index [dbo].[OSOBA_POWIAZANA].[SOBA_POWIAZANA_NAZWA] ",
        "CREATE  UNIQUE  INDEX [SOBA_POWIAZANA_NAZWA] ON [dbo].[OSOBA_POWIAZANA]([ID_KONTRAHENTA], "
        "[FUNKCJA], "
        "[DOKUMENT], [NAZWA]) ON [PRIMARY]"}) {
    // The order of the statements matters: each object is dropped before it is created again under
    // the same name. The first drop spells the names in lower case and without brackets, the
    // re-creation in upper case with them, and both must reach the same object.
    Status done = gateway->execute(ddl);
    EXPECT_TRUE(done.isOk()) << ddl << ": " << done.message();
  }
  EXPECT_EQ(value(*gateway, "SELECT count(*) FROM INFORMACJE_KOLUMNY"),
            bare.value("SELECT count(*) FROM INFORMACJE_KOLUMNY"));
  // A second creation is refused; the transaction leaves nothing behind.
  EXPECT_FALSE(createHostDatabase(*gateway).isOk());
  // A transaction left open by the refused creation would also take in the statements that follow.
  EXPECT_FALSE(gateway->inTransaction());
  // Still the two demo companies, not the single one of a new schema.
  EXPECT_EQ(value(*gateway, "SELECT count(*) FROM FIRMA"), "2");
}

TEST(HostDatabaseThroughGateway, CatalogueStateAndIdentitiesAnswerTsql) {
  TempDir dir;
  auto gateway = openGateway(dir.file("host.db"));
  ASSERT_TRUE(gateway);
  ASSERT_TRUE(createHostDatabase(*gateway).isOk());

  EXPECT_EQ(value(*gateway, "select count(*)  FROM INFORMACJE_KOLUMNY WHERE Expr1='ARTYKUL'"), "70");
  // expr2 falls from 3 to 1 along the columns, so sorting it downwards gives them in declared
  // order. The codes are SQL Server's: 167 is varchar and 104 is bit.
  EXPECT_EQ(
      rows(*gateway,
           "SELECT name, Expr1, expr2, xtype FROM INFORMACJE_KOLUMNY WHERE Expr1='KRAJE' order by "
           "expr2 desc,name desc"),
      (std::vector<std::vector<std::string>>{
          {"SYM_KRAJU", "KRAJE", "3", "167"}, {"NAZWA", "KRAJE", "2", "167"}, {"UE", "KRAJE", "1", "104"}}));
  EXPECT_EQ(value(*gateway, "SELECT 1 FROM INFORMACJE_KOLUMNY WHERE Expr1='KONTRAHENT' AND name='NIP'"), "1");
  // A column that does not exist gives no row, hence the empty string.
  EXPECT_EQ(value(*gateway, "SELECT 1 FROM INFORMACJE_KOLUMNY WHERE Expr1='KONTRAHENT' AND name='BRAK'"), "");

  auto state = rows(*gateway, "SELECT * FROM ZELTADBSTATE WHERE PRGKOD=3");
  ASSERT_EQ(state.size(), 1u);
  // The version is read by its position in SELECT *, so the row must have a fifth column before
  // index 4 is used.
  ASSERT_GE(state[0].size(), 5u);
  EXPECT_EQ(state[0][4], "7.25");
  EXPECT_EQ(value(*gateway, "SELECT DBWER FROM ZELTADBSTATE WHERE PRGKOD=3"), "7.25");

  // The id is left out; the new schema already has warehouse 1, so this one becomes 2.
  ASSERT_TRUE(
      gateway->execute("INSERT INTO MAGAZYN (ID_FIRMY, NAZWA, SYMBOL) VALUES (1, 'Magazyn Łódź', 'MŁ')"));
  EXPECT_EQ(value(*gateway, "SELECT max(ID_MAGAZYNU) FROM MAGAZYN"), "2");
  ASSERT_TRUE(gateway->execute(
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (10, 1, 'O''Brien')"));
  // The name was stored as O'Brien and is found in lower case, so the comparison ignores case. The
  // code was not given either and starts at 1 for the company.
  EXPECT_EQ(value(*gateway, "SELECT KOD_KONTRAHENTA FROM KONTRAHENT WHERE NAZWA='o''brien'"), "1");
}

// sp_pkeys as the import calls it: the fourth column of each row, in key
// order; the name is a value, so a quote in it finds nothing and harms
// nothing.
TEST(HostDatabaseThroughGateway, SpPkeysAnswersTheImportsCall) {
  TempDir dir;
  auto gateway = openGateway(dir.file("keys.db"));
  ASSERT_TRUE(gateway);
  ASSERT_TRUE(createHostDatabase(*gateway).isOk());
  // Collects the column names of the key in the order the call returns them.
  auto keys = [&](const std::string& call) {
    std::vector<std::string> out;
    for (const auto& row : rows(*gateway, call)) out.push_back(row.at(3));
    return out;
  };
  EXPECT_EQ(keys("call sp_pkeys('KONTRAHENT')"), (std::vector<std::string>{"ID_KONTRAHENTA"}));
  // The EXEC form without brackets and a table name in lower case must work like the call above.
  EXPECT_EQ(keys("EXEC sp_pkeys 'cennik_kontrahenta'"),
            (std::vector<std::string>{"ID_ARTYKULU", "ID_KONTRAHENTA", "SPRZEDAZ_ZAKUP"}));
  EXPECT_EQ(keys("call sp_pkeys('ZAZNACZONE')"), std::vector<std::string>{});
  // After the doubled quote is resolved the whole text is one table name, which matches no table;
  // the next line shows that FIRMA still has its row.
  EXPECT_EQ(keys("call sp_pkeys('FIRMA''); DROP TABLE FIRMA; --')"), std::vector<std::string>{});
  EXPECT_EQ(value(*gateway, "SELECT count(*) FROM FIRMA"), "1");
  auto all = rows(*gateway, "call sp_pkeys('ODSETKI')");
  ASSERT_EQ(all.size(), 2u);
  // The second key column has sequence number 2. The first field follows the file name: keys for
  // keys.db here, host for host.db in the schema test.
  EXPECT_EQ(all[1], (std::vector<std::string>{"keys", "dbo", "ODSETKI", "OD_DNIA", "2", "PK_ODSETKI"}));
}

TEST(HostDatabaseThroughGateway, OpeningAnExistingFileWritesNothingUntilItIsAHostDatabase) {
  TempDir dir;
  // A missing file is not made.
  const std::string missing = dir.file("missing.db");
  EXPECT_FALSE(SqliteGateway::open(missing, OpenMode::Existing).isOk());
  EXPECT_FALSE(std::filesystem::exists(missing));
  auto refused = openHostDatabase(missing);
  ASSERT_FALSE(refused.isOk());
  EXPECT_EQ(refused.status().message(), "no host database " + missing + ": the file does not exist");
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A database of another program keeps its bytes: no catalogue added.
  const std::string foreign = dir.file("foreign.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T (A TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes(foreign);
  refused = openHostDatabase(foreign);
  ASSERT_FALSE(refused.isOk());
  EXPECT_EQ(refused.status().message(), foreign + " is not a host database: it holds no host schema");
  EXPECT_EQ(bytes(foreign), before);

  // A host database made before the catalogue gets it on opening.
  const std::string host = dir.file("host.db");
  {
    auto made = openGateway(host);
    ASSERT_TRUE(made);
    ASSERT_TRUE(createHostDatabase(*made).isOk());
    ASSERT_TRUE(
        made->executeNative("DROP VIEW INFORMACJE_KOLUMNY; DROP VIEW TRAVEX_INFORMATION_SCHEMA_COLUMNS;"
                            " DROP TABLE TRAVEX_KOLUMNY")
            .isOk());
  }
  auto opened = openHostDatabase(host);
  ASSERT_TRUE(opened.isOk()) << opened.status().message();
  registerHostObjects(**opened);
  EXPECT_EQ(value(**opened, "SELECT colid FROM INFORMACJE_KOLUMNY WHERE Expr1='FIRMA' AND name='ID_FIRMY'"),
            "1");

  // A write transaction holds the exclusive lock from its start: another
  // connection cannot even read until it ends, so the transaction itself
  // never waits for a reader again.
  ASSERT_TRUE((*opened)->begin(TransactionKind::Write).isOk());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(host.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
            SQLITE_BUSY);
  ASSERT_TRUE((*opened)->rollback().isOk());
  EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr), SQLITE_OK);
  // While another connection reads, the write transaction is refused
  // within the lock timeout as the server's lock time-out.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
            SQLITE_OK);
  (*opened)->setLockTimeout(50);
  Status busy = (*opened)->begin(TransactionKind::Write);
  EXPECT_FALSE(busy.isOk());
  EXPECT_EQ(busy.code(), 1222) << busy.message();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE((*opened)->begin(TransactionKind::Write).isOk());
  EXPECT_TRUE((*opened)->rollback().isOk());
}

}  // namespace
}  // namespace travex::host::db
