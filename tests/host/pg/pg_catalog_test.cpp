// The host catalogue on the server: INFORMACJE_KOLUMNY and sp_pkeys give
// the rows the SQLite database gives, for the whole host schema and for
// tables made, altered and dropped through the gateway; identity columns
// are numbered alike on both engines, in the host schema and in tables made
// through the gateway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/db/schema_pg.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/host/db/db_fixture.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::sql {
namespace {

// Every row of a query, each as one tab-separated line; "ERROR: ..." when
// it fails.
std::vector<std::string> lines(SqlGateway& g, const std::string& tsql) {
  auto c = g.query(tsql);
  if (!c) return {"ERROR: " + c.status().message()};
  std::vector<std::string> out;
  for (SqlRow r; (*c)->next(r);) {
    std::string line;
    for (std::size_t i = 0; i < r.size(); ++i) line += (i ? "\t" : "") + r[i].value_or("NULL");
    out.push_back(line);
  }
  if (!(*c)->status()) out.push_back("ERROR: " + (*c)->status().message());
  return out;
}

// The lines with the declared type (the last field) in lower case, as
// SQL Server spells it (SQLite reports some type names in capitals: "INT"),
// sorted unless the query orders them.
std::vector<std::string> normal(std::vector<std::string> v, const std::string& query) {
  for (std::string& line : v) {
    for (std::size_t i = line.rfind('\t') + 1; i < line.size(); ++i) {
      line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    }
  }
  if (query.find("order by") == std::string::npos) std::sort(v.begin(), v.end());
  return v;
}

// sp_pkeys' rows without the first column, which names the database (the
// file's stem on SQLite, the database on the server).
std::vector<std::string> keyRows(SqlGateway& g, const std::string& table) {
  std::vector<std::string> out;
  for (const std::string& line : lines(g, "call sp_pkeys('" + table + "')")) {
    out.push_back(line.rfind("ERROR", 0) == 0 ? line : line.substr(line.find('\t') + 1));
  }
  return out;
}

// A SQLite database and a server database side by side.
class BothEngines : public ::testing::Test {
 protected:
  // hostSchema: both hold the host schema (and the SQLite one its base
  // rows, the server's none); else both are empty.
  void open(const std::string& uri, bool hostSchema) {
    auto s = SqliteGateway::open(dir_.file("host.db"));
    ASSERT_TRUE(s) << s.status().message();
    sqlite_ = std::move(*s);
    db::registerHostObjects(*sqlite_);
    if (hostSchema) {
      ASSERT_TRUE(db::createHostDatabase(*sqlite_).isOk());
    }

    database_ = std::make_unique<host::pg::testing::PgTestDatabase>(uri);
    auto p = PgGateway::open(::travex::testing::pgDatabaseUri(uri, database_->name()));
    ASSERT_TRUE(p) << p.status().message();
    pg_ = std::move(*p);
    if (hostSchema) {
      std::string all = "BEGIN;\n";
      for (const std::string& statement : db::pgSchemaStatements()) all += statement + ";\n";
      const Status made = pg_->executeNative(all + "COMMIT;");
      ASSERT_TRUE(made) << made.message();
    }
  }
  void both(const std::string& tsql) {
    const Status a = sqlite_->execute(tsql);
    ASSERT_TRUE(a) << "SQLite: " << tsql << ": " << a.message();
    const Status b = pg_->execute(tsql);
    ASSERT_TRUE(b) << "PostgreSQL: " << tsql << ": " << b.message();
  }

  db::testing::TempDir dir_;
  std::unique_ptr<SqliteGateway> sqlite_;
  std::unique_ptr<host::pg::testing::PgTestDatabase> database_;
  std::unique_ptr<PgGateway> pg_;
};

TEST_F(BothEngines, TheHostSchemasCatalogueIsTheSameOnBoth) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri, true);
  const std::string all = "select name, Expr1, expr2, xtype, colid, typ from INFORMACJE_KOLUMNY";
  const std::vector<std::string> onSqlite = normal(lines(*sqlite_, all), all);
  ASSERT_GT(onSqlite.size(), 500u);
  ASSERT_EQ(onSqlite.front().rfind("ERROR", 0), std::string::npos) << onSqlite.front();
  EXPECT_EQ(normal(lines(*pg_, all), all), onSqlite);

  // The keys of every table, in key order; a composite one among them.
  std::size_t composite = 0;
  for (const std::string& table : lines(*sqlite_, "select distinct Expr1 from INFORMACJE_KOLUMNY")) {
    const std::vector<std::string> keys = keyRows(*sqlite_, table);
    composite += keys.size() > 1 ? 1 : 0;
    EXPECT_EQ(keyRows(*pg_, table), keys) << table;
  }
  EXPECT_GT(composite, 0u);
}

// Statements run on both engines, then queries whose rows must agree.
TEST_F(BothEngines, CatalogueFollowsTheTablesMadeThroughTheGateway) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri, false);
  struct Case {
    const char* statements;  // run on both first ("" for none)
    const char* query;       // then compared
    std::size_t rows;        // how many rows both give
  };
  const Case cases[] = {
      {"CREATE TABLE Para (B int NOT NULL, A varchar(10) NOT NULL, N T_NAZWA_TYP, I T_ID_TYP, "
       "CONSTRAINT PK_Para PRIMARY KEY (B, A))",
       "select name, Expr1, expr2, xtype, colid, typ from INFORMACJE_KOLUMNY where Expr1 = 'PARA'", 4},
      {"", "call sp_pkeys('para')", 2},
      {"", "call sp_pkeys('NIE_MA')", 0},
      {"ALTER TABLE Para ADD UWAGI varchar(200) NULL, ILE tinyint",
       "select name, expr2, colid from INFORMACJE_KOLUMNY where Expr1 = 'para' order by colid", 6},
      // a dropped column leaves no gap in the positions
      {"ALTER TABLE Para DROP COLUMN N",
       "select name, expr2, colid from INFORMACJE_KOLUMNY where Expr1 = 'para' order by expr2 desc", 5},
      // DDL rolled back takes its catalogue rows with it
      {"BEGIN TRANSACTION CREATE TABLE Cofnieta (X int) ROLLBACK",
       "select count(*) from INFORMACJE_KOLUMNY where Expr1 = 'Cofnieta'", 1},
      {"CREATE TABLE TRAVEX_WEWNETRZNA (X int NOT NULL PRIMARY KEY)",
       "select count(*) from INFORMACJE_KOLUMNY where Expr1 = 'TRAVEX_WEWNETRZNA'", 1},
      {"", "call sp_pkeys('TRAVEX_WEWNETRZNA')", 0},
      {"DROP TABLE Para", "select count(*) from INFORMACJE_KOLUMNY where Expr1 = 'Para'", 1},
      {"", "call sp_pkeys('Para')", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statements) + " / " + c.query);
    if (*c.statements) both(c.statements);
    const std::string query = c.query;
    const std::string call = "call sp_pkeys('";
    const bool keys = query.rfind(call, 0) == 0;
    const std::string table = keys ? query.substr(call.size(), query.size() - call.size() - 2) : "";
    const std::vector<std::string> onSqlite =
        keys ? keyRows(*sqlite_, table) : normal(lines(*sqlite_, query), query);
    EXPECT_EQ(onSqlite.size(), c.rows);
    EXPECT_EQ(keys ? keyRows(*pg_, table) : normal(lines(*pg_, query), query), onSqlite);
  }
  EXPECT_EQ(lines(*pg_, "select count(*) from INFORMACJE_KOLUMNY"), std::vector<std::string>{"0"});
  EXPECT_EQ(lines(*pg_, "select OBJECTPROPERTY(object_id('INFORMACJE_KOLUMNY'), N'IsView')"),
            std::vector<std::string>{"1"});

  // The table's name travels as a value; sp_pkeys needs one.
  EXPECT_EQ(keyRows(*pg_, "x'') or 1=1 --"), std::vector<std::string>());
  const Status missing = pg_->execute("call sp_pkeys");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message().find("expects parameter '@table_name'"), std::string::npos)
      << missing.message();
}

// Identity columns number alike in tables made through the gateway and in
// the host schema: the database fills a NULL or a left-out id, an id given
// explicitly is kept and moves the numbering past it, never back.
TEST_F(BothEngines, IdentityColumnsNumberAlikeOnBothEngines) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri, true);
  both("CREATE TABLE SKRZYNKA (ID_PACZKI numeric(18,0) IDENTITY(1,1) NOT NULL PRIMARY KEY, KOD varchar(6))");
  both("CREATE TABLE LICZONA (NR int IDENTITY(10,1) NOT NULL, KOD varchar(6))");
  const char* const inserts[] = {
      "INSERT INTO {T} (KOD) VALUES ('a')",
      "INSERT INTO {T} ({ID}, KOD) VALUES (NULL, 'b')",
      "INSERT INTO {T} ({ID}, KOD) VALUES (100, 'c')",
      "INSERT INTO {T} (KOD) VALUES ('d')",
      "INSERT INTO {T} ({ID}, KOD) VALUES (50, 'e')",
      "INSERT INTO {T} (KOD) SELECT 'f' UNION ALL SELECT 'g'",
  };
  struct Table {
    const char* table;
    const char* id;
    const char* code;
    const char* expected;
  };
  const Table tables[] = {
      {"SKRZYNKA", "ID_PACZKI", "KOD", "a=1,b=2,c=100,d=101,e=50,f=102,g=103"},
      {"LICZONA", "NR", "KOD", "a=10,b=11,c=100,d=101,e=50,f=102,g=103"},
      {"KONTAKT", "ID_KONTAKTU", "NAZWISKO", "a=1,b=2,c=100,d=101,e=50,f=102,g=103"},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.table);
    for (std::string text : inserts) {
      auto put = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
          text.replace(at, from.size(), to);
        }
      };
      put("{T}", t.table);
      put("{ID}", t.id);
      put("KOD", t.code);  // after {T}: no table name holds it
      both(text);
    }
    const std::string query =
        std::string("select ") + t.code + ", " + t.id + " from " + t.table + " order by " + t.code;
    const std::vector<std::string> onSqlite = lines(*sqlite_, query);
    std::string joined;
    for (const std::string& line : onSqlite) joined += (joined.empty() ? "" : ",") + line;
    std::replace(joined.begin(), joined.end(), '\t', '=');
    EXPECT_EQ(joined, t.expected) << "SQLite";
    EXPECT_EQ(lines(*pg_, query), onSqlite);
  }
  // The numbered column keeps its declared type on the server: exact
  // numeric, as the catalogue reports it on both.
  const std::string typed =
      "select name, xtype, typ from INFORMACJE_KOLUMNY where Expr1 in ('SKRZYNKA', 'LICZONA') order by "
      "Expr1, colid";
  EXPECT_EQ(normal(lines(*pg_, typed), typed), normal(lines(*sqlite_, typed), typed));
  EXPECT_EQ(lines(*pg_, "select ID_PACZKI / 2 from SKRZYNKA where KOD = 'a'"),
            lines(*sqlite_, "select ID_PACZKI / 2 from SKRZYNKA where KOD = 'a'"));

  // A table dropped and made again under its name numbers from the start.
  both("DROP TABLE SKRZYNKA");
  both("CREATE TABLE SKRZYNKA (ID_PACZKI numeric(18,0) IDENTITY(1,1) NOT NULL PRIMARY KEY, KOD varchar(6))");
  both("INSERT INTO SKRZYNKA (KOD) VALUES ('z')");
  EXPECT_EQ(lines(*pg_, "select ID_PACZKI from SKRZYNKA"), std::vector<std::string>{"1"});

  // Only whole-number types number: the server says so, as SQL Server does.
  const Status fraction = pg_->execute("CREATE TABLE ULAMEK (ID numeric(18,2) IDENTITY(1,1) NOT NULL)");
  EXPECT_EQ(fraction.code(), 2749) << fraction.message();
  EXPECT_EQ(lines(*pg_, "select count(*) from INFORMACJE_KOLUMNY where Expr1 = 'ULAMEK'"),
            std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace travex::host::sql
