// PgGateway's statements on the run's PostgreSQL server where the work
// grows with the rows: the rows of a query read as the server sends them
// while other statements run in between, a query failing after its first
// rows, statements prepared with their values as parameters, statistics of
// a table filled inside one transaction, and uniqueidentifier literals into
// the uuid columns of the host schema.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "host/sql/pg/pg_shape.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::sql {
namespace {

std::string testSchema() {
  std::string name =
      std::string("travex_rows_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

class PgGatewayRowsTest : public ::testing::Test {
 protected:
  void open(const std::string& uri) {
    auto g = PgGateway::open(uri);
    ASSERT_TRUE(g) << g.status().message();
    gateway = std::move(*g);
    const std::string schema = testSchema();
    const Status made =
        gateway->executeNative("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema +
                               "; SET search_path TO " + schema);
    ASSERT_TRUE(made) << made.message();
  }
  void TearDown() override {
    if (gateway)
      (void)gateway->executeNative("DROP SCHEMA IF EXISTS " + testSchema() + " CASCADE");  // best effort
  }
  // Table T of n rows, ids 1..n.
  void fill(int n) {
    ASSERT_TRUE(gateway->executeNative(
        "CREATE TABLE t (id integer NOT NULL PRIMARY KEY, n varchar(20)); INSERT INTO t SELECT i, 'n' || i "
        "FROM generate_series(1, " +
        std::to_string(n) + ") AS s(i)"));
  }
  std::string value(const std::string& tsql) {
    auto c = gateway->query(tsql);
    EXPECT_TRUE(c) << tsql << ": " << c.status().message();
    SqlRow r;
    if (!c || !(*c)->next(r) || r.empty()) return "(none)";
    return r[0].value_or("NULL");
  }
  std::unique_ptr<PgGateway> gateway;
};

// Statements run between the rows of a query (as the module does while it
// walks a table): both see what they should, in and out of a transaction,
// and a query left unread does not disturb the next statement.
TEST_F(PgGatewayRowsTest, StatementsRunBetweenTheRowsOfAQuery) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  constexpr int kRows = 3000;
  fill(kRows);
  for (const bool transaction : {false, true}) {
    SCOPED_TRACE(transaction ? "in a transaction" : "no transaction");
    if (transaction) {
      ASSERT_TRUE(gateway->begin(TransactionKind::Write));
    }
    auto c = gateway->query("select ID, N from T order by ID");
    ASSERT_TRUE(c) << c.status().message();
    EXPECT_EQ((*c)->columnNames(), (std::vector<std::string>{"ID", "N"}));
    int seen = 0;
    SqlRow r;
    while ((*c)->next(r)) {
      ++seen;
      ASSERT_EQ(r, (SqlRow{std::to_string(seen), "n" + std::to_string(seen)}));
      if (seen == 10) {
        EXPECT_EQ(gateway->inTransaction(), transaction);
        ASSERT_TRUE(gateway->execute("update T set N = 'changed' where ID = 2000"));
        EXPECT_EQ(value("select count(*) from T where N = 'changed'"), "1");
        EXPECT_EQ(gateway->execute("insert into T values (1, 'twice')").code(),
                  2627);  // a failure between rows
      }
    }
    EXPECT_TRUE((*c)->status()) << (*c)->status().message();
    EXPECT_EQ(seen, kRows);
    // A query left after its first row: the next statement runs.
    auto unread = gateway->query("select ID from T order by ID");
    ASSERT_TRUE(unread);
    ASSERT_TRUE((*unread)->next(r));
    unread->reset();
    EXPECT_EQ(value("select max(ID) from T"), std::to_string(kRows));
    if (transaction) {
      ASSERT_TRUE(gateway->commit());
    }
    ASSERT_TRUE(gateway->execute("update T set N = 'n2000' where ID = 2000"));
  }
}

// A query that fails only after rows have come ends its cursor with the
// server's failure in SQL Server's words; a transaction stays usable. One
// that fails on its first row fails at once.
TEST_F(PgGatewayRowsTest, AQueryFailingAfterItsFirstRowsLeavesTheTransactionUsable) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  fill(3000);
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->execute("insert into T values (5000, 'kept')"));
  auto c = gateway->query("select 10 / (ID - 2500) from T");  // rows in the order inserted
  ASSERT_TRUE(c) << c.status().message();
  SqlRow r;
  int seen = 0;
  while ((*c)->next(r)) ++seen;
  EXPECT_GT(seen, 0);
  EXPECT_LT(seen, 2500);
  EXPECT_EQ((*c)->status().message(), "Divide by zero error encountered.");
  auto first = gateway->query("select 10 / (ID - 1) from T");
  ASSERT_FALSE(first);
  EXPECT_EQ(first.status().message(), "Divide by zero error encountered.");
  ASSERT_TRUE(gateway->execute("insert into T values (5001, 'kept too')"));
  ASSERT_TRUE(gateway->commit());
  EXPECT_EQ(value("select count(*) from T where ID > 3000"), "2");
}

// Rows inserted one by one inside one transaction give the table
// statistics (the planner's row counts) before the commit, once there are
// enough of them to matter.
TEST_F(PgGatewayRowsTest, ATableFilledInOneTransactionGetsStatistics) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute("CREATE TABLE BIG (ID int, KOD int) CREATE TABLE SMALL (ID int, KOD int)"));
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  for (int i = 0; i < 600; ++i) {
    const std::string values = " values (" + std::to_string(i) + ", " + std::to_string(i % 7) + ")";
    ASSERT_TRUE(gateway->execute("insert into BIG" + values));
    if (i < 100) {
      ASSERT_TRUE(gateway->execute("insert into SMALL" + values));
    }
  }
  auto stats = gateway->connection().exec(
      "SELECT lower(tablename), n_distinct FROM pg_stats WHERE schemaname = current_schema() AND "
      "lower(attname) = 'kod' ORDER BY 1");
  ASSERT_TRUE(stats) << stats.status().message();
  ASSERT_EQ(stats->rows.size(), 1u);
  EXPECT_EQ(stats->rows[0][0], std::optional<std::string>("big"));
  EXPECT_EQ(stats->rows[0][1], std::optional<std::string>("7"));
  ASSERT_TRUE(gateway->rollback());
}

// A uniqueidentifier literal goes into a uuid column (as the host schema
// declares them on the server) by INSERT and UPDATE and reads back in SQL
// Server's form.
TEST_F(PgGatewayRowsTest, AUniqueidentifierLiteralGoesIntoAUuidColumn) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->executeNative("CREATE TABLE g (id integer, w uuid)"));
  ASSERT_TRUE(gateway->execute("INSERT INTO G (ID, W) VALUES (1, '0136f1dc-bd3c-df7f-9c8e-ee23d16b075e')"));
  EXPECT_EQ(value("select W from G where ID = 1"), "0136F1DC-BD3C-DF7F-9C8E-EE23D16B075E");
  ASSERT_TRUE(gateway->execute("UPDATE G SET W = 'A0000000-0000-0000-0000-00000000000B' WHERE ID = 1"));
  EXPECT_EQ(value("select W from G"), "A0000000-0000-0000-0000-00000000000B");
  EXPECT_FALSE(gateway->execute("INSERT INTO G (ID, W) VALUES (2, 'no guid')"));
  EXPECT_EQ(value("select count(*) from G"), "1");
}

// Which literals of a translated statement become parameters: values after
// an operator, '(' or ','; never type modifiers, typed literals, U& texts,
// ORDER BY positions or anything of a statement with a comment or a '$'.
TEST(PgShapeTest, OnlyValuesBecomeParameters) {
  struct Case {
    const char* sql;
    const char* text;  // nullptr: left as written
    std::vector<std::optional<std::string>> params;
  };
  const Case cases[] = {
      {"INSERT INTO \"t\" (\"a\", \"b\") VALUES (CAST((12) AS numeric(18,0)), 'O''Brien')",
       "INSERT INTO \"t\" (\"a\", \"b\") VALUES (CAST(($1::integer) AS numeric(18,0)), $2)",
       {"12", "O'Brien"}},
      {"SELECT \"a\" FROM \"t\" WHERE (\"a\" = (3000000000)) AND \"b\" <> (1.50) ORDER BY 1",
       "SELECT \"a\" FROM \"t\" WHERE (\"a\" = ($1::bigint)) AND \"b\" <> ($2::numeric) ORDER BY 1",
       {"3000000000", "1.50"}},
      {"SELECT CAST(x AS varchar(40)) FROM \"t\" WHERE y >= 'a' AND y < ('a' || U&'\\FFFF') LIMIT 5",
       "SELECT CAST(x AS varchar(40)) FROM \"t\" WHERE y >= $1 AND y < ($2 || U&'\\FFFF') LIMIT 5",
       {"a", "a"}},
      {"UPDATE \"t\" SET \"d\" = timestamp '2024-01-01' WHERE \"id\" = (1)",
       "UPDATE \"t\" SET \"d\" = timestamp '2024-01-01' WHERE \"id\" = ($1::integer)",
       {"1"}},
      {"SELECT \"it''s\", 'x' FROM t", "SELECT \"it''s\", $1 FROM t", {"x"}},
      {"SELECT 'x' FROM t", nullptr, {}},                   // no value to take
      {"SELECT * FROM t WHERE a = 'x' -- c", nullptr, {}},  // a comment
      {"SELECT * FROM t WHERE a = $1", nullptr, {}},        // parameters already
      {"SELECT * FROM t WHERE a = E'\\''", nullptr, {}},    // backslash escapes
      {"CREATE TABLE t (a varchar(10) DEFAULT ('x'))", nullptr, {}},
  };
  for (const Case& c : cases) {
    const std::optional<PgShape> shape = pgShapeOf(c.sql);
    if (c.text == nullptr) {
      EXPECT_FALSE(shape) << c.sql << " -> " << shape->text;
      continue;
    }
    ASSERT_TRUE(shape) << c.sql;
    EXPECT_EQ(shape->text, c.text) << c.sql;
    EXPECT_EQ(shape->params, c.params) << c.sql;
  }
}

// The same statements give the same rows in a transaction, where they run
// prepared with their values as parameters, as outside one, where they run
// as written.
TEST_F(PgGatewayRowsTest, PreparedStatementsGiveTheRowsOfTheWrittenOnes) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute(
      "CREATE TABLE P (ID numeric(18,0) NOT NULL PRIMARY KEY, N varchar(20), Q decimal(18,4), "
      "D datetime, K int, B bit)"));
  const std::vector<std::string> statements = {
      "insert into P values (123456789012345678, 'O''Brien ', 1.5, '2024-02-29 10:30:00', 7, 1)",
      "insert into P (ID, N, Q, K) values (2, 'Żółw', -0.0001, 3000000)",
      "insert into P (ID, N) values (3, NULL)",
      "update P set Q = Q * 2 + 1, K = K + 1 where ID = 2",
      "update P set N = N + ' x' where N = 'o''brien'",
      "delete from P where ID = 3 and N is null",
  };
  const std::vector<std::string> queries = {
      "select ID, N, Q, D, K, B from P order by ID",
      "select ID + 1, N + '|', ISNULL(K, -1), Q / 3 from P where N like '%BRIEN%' or K > 100 order by ID",
      "select count(*) from P where N in ('żółw', 'x') and Q between -1 and 2",
      "select ID from P where D = '20240229 10:30' and ID > 99 order by ID",
      "select case when K > 5 then 'big' else 'small' end, COALESCE(N, 'none') from P order by ID",
  };
  auto dump = [&] {
    std::string out;
    for (const std::string& q : queries) {
      auto c = gateway->query(q);
      if (!c) return q + ": " + c.status().message();
      for (SqlRow r; (*c)->next(r);) {
        for (const SqlValue& v : r) out += v.value_or("NULL") + "|";
        out += "\n";
      }
      out += "--\n";
    }
    return out;
  };
  std::vector<std::string> results;
  for (const bool transaction : {false, true}) {
    ASSERT_TRUE(gateway->execute("delete from P"));
    if (transaction) {
      ASSERT_TRUE(gateway->begin(TransactionKind::Write));
    }
    for (int round = 0; round < 2; ++round) {  // the second round runs the prepared ones
      ASSERT_TRUE(gateway->execute("delete from P"));
      for (const std::string& st : statements) {
        const Status done = gateway->execute(st);
        ASSERT_TRUE(done) << st << ": " << done.message();
      }
    }
    results.push_back(dump());
    auto prepared =
        gateway->connection().exec("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'tsql%'");
    ASSERT_TRUE(prepared) << prepared.status().message();
    EXPECT_EQ(prepared->rows[0][0] != std::optional<std::string>("0"), transaction);
    if (transaction) {
      ASSERT_TRUE(gateway->commit());
    }
  }
  EXPECT_EQ(results[1], results[0]);
  EXPECT_NE(results[0].find("123456789012345678|O'Brien  x|1.5000|2024-02-29 10:30:00.000|7|1|"),
            std::string::npos)
      << results[0];
}

// Texts that come once each (an insert naming only the columns its row
// fills) take no place among the prepared statements, and texts that come
// a few times take the places of those used longest ago: the statement of
// every row, coming after hundreds of one-off texts, runs prepared with the
// server's plan however many others pass.
TEST_F(PgGatewayRowsTest, TheStatementOfEveryRowIsPreparedAmongOneOffTexts) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute("CREATE TABLE H (ID int NOT NULL PRIMARY KEY, N varchar(20))"));
  ASSERT_TRUE(gateway->execute("insert into H values (1, 'one')"));
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(value("select N as O" + std::to_string(i) + " from H where ID = 1"), "one");
  }
  const int kRows = 1200;
  for (int i = 0; i < kRows; ++i) {
    EXPECT_EQ(value("select N from H where ID = " + std::to_string(1 + i % 2)),
              i % 2 == 0 ? "one" : "(none)");
    EXPECT_EQ(value("select N as T" + std::to_string(i / 2) + " from H where ID = 1"), "one");  // twice each
  }
  auto hot = gateway->connection().exec(
      "SELECT generic_plans + custom_plans FROM pg_prepared_statements WHERE statement ILIKE '%FROM \"h\"%' "
      "AND statement NOT ILIKE '%\"o%' AND statement NOT ILIKE '%\"t%'");
  ASSERT_TRUE(hot) << hot.status().message();
  ASSERT_EQ(hot->rows.size(), 1u);
  EXPECT_GE(std::stoi(hot->rows[0][0].value_or("0")), kRows - 1);
  auto all =
      gateway->connection().exec("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'tsql%'");
  ASSERT_TRUE(all) << all.status().message();
  EXPECT_LE(std::stoi(all->rows[0][0].value_or("0")), 500);
  EXPECT_GE(std::stoi(all->rows[0][0].value_or("0")), 100);
  ASSERT_TRUE(gateway->rollback());
}

}  // namespace
}  // namespace travex::host::sql
