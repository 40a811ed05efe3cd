// PgConnection and PgGateway against the run's PostgreSQL server: values
// as parameters (never pasted), NULLs, the server's SQLSTATE, prepared
// statements, transactions and savepoints; and what the gateway adds on
// top: a failed statement leaves the transaction usable, 18-digit ids stay
// exact, a statement holding a NUL is refused whole.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/db/schema_pg.hpp"
#include "host/sql/parse/parser.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "host/sql/pg/pg_translator.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::sql {
namespace {

// A schema of the running test's own: ctest runs the tests at once.
std::string testSchema() {
  std::string name = std::string("travex_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// A connection working in a schema of its own, dropped afterwards.
class PgConnectionTest : public ::testing::Test {
 protected:
  void open(const std::string& uri) {
    auto c = PgConnection::connect(uri);
    ASSERT_TRUE(c) << c.status().message();
    conn = std::move(*c);
    const std::string schema = testSchema();
    auto made = conn->exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema +
                           "; SET search_path TO " + schema);
    ASSERT_TRUE(made) << made.status().message();
  }
  void TearDown() override {
    if (conn) (void)conn->exec("DROP SCHEMA IF EXISTS " + testSchema() + " CASCADE");  // best effort
  }
  std::unique_ptr<PgConnection> conn;
};

TEST_F(PgConnectionTest, ParametersTravelAsValuesAndComeBackAsText) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(conn->exec("CREATE TABLE t (id numeric(18,0), name varchar(40))"));
  struct Row {
    std::optional<std::string> id, name;
  };
  const std::vector<Row> rows = {
      {"123456789012345678", "O'Brien"},  // a quote inside a value
      {"2", "x'); DROP TABLE t; --"},     // a statement inside a value stays text
      {"3", std::nullopt},                // NULL
      {"4", ""},                          // an empty text is no NULL
      {"5", "Żółć"},                      // UTF-8 both ways
  };
  for (const Row& r : rows) {
    auto done = conn->execPrepared("ins", "INSERT INTO t VALUES ($1, $2)", {r.id, r.name});
    ASSERT_TRUE(done) << done.status().message();
    EXPECT_EQ(done->affected, 1);
  }
  EXPECT_TRUE(conn->isPrepared("ins"));
  auto got = conn->exec("SELECT id, name FROM t ORDER BY id");
  ASSERT_TRUE(got) << got.status().message();
  ASSERT_EQ(got->rows.size(), rows.size());
  EXPECT_EQ(got->columns, (std::vector<std::string>{"id", "name"}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t k = i == 0 ? rows.size() - 1 : i - 1;  // the 18-digit id sorts last
    EXPECT_EQ(got->rows[k][0], rows[i].id) << i;
    EXPECT_EQ(got->rows[k][1], rows[i].name) << i;
  }
}

TEST_F(PgConnectionTest, FailuresCarryTheServersStateAndFields) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(conn->exec("CREATE TABLE t (id int CONSTRAINT t_pk PRIMARY KEY, v varchar(3) NOT NULL)"));
  ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (1, 'a')"));
  struct Case {
    const char* sql;
    const char* state;
    const char* constraint;
    const char* column;
  };
  const Case cases[] = {
      {"INSERT INTO t VALUES (1, 'b')", "23505", "t_pk", ""},
      {"INSERT INTO t VALUES (2, NULL)", "23502", "", "v"},
      {"INSERT INTO t VALUES (3, 'abcd')", "22001", "", ""},
      {"SELECT * FROM nie_ma", "42P01", "", ""},
      {"SELEC 1", "42601", "", ""},
  };
  for (const Case& c : cases) {
    auto r = conn->exec(c.sql);
    ASSERT_FALSE(r) << c.sql;
    EXPECT_EQ(sqlStateOf(r.status()), c.state) << c.sql << ": " << r.status().message();
    EXPECT_FALSE(serverMessageOf(r.status()).empty()) << c.sql;
    EXPECT_EQ(conn->lastError().state, c.state) << c.sql;
    EXPECT_EQ(conn->lastError().constraint, c.constraint) << c.sql;
    EXPECT_EQ(conn->lastError().column, c.column) << c.sql;
  }
  EXPECT_EQ(sqlStateOf(Status::error("not from the server")), "");
  auto bad = PgConnection::connect("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2");
  ASSERT_FALSE(bad);
  EXPECT_EQ(sqlStateOf(bad.status()), "08001");
}

// libpq would end a value at its first NUL and store the rest cut off.
TEST_F(PgConnectionTest, AValueHoldingANulIsRefusedNotCut) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(conn->exec("CREATE TABLE t (name varchar(40))"));
  const std::string nul("ab\0cd", 5);
  auto prepared = conn->execPrepared("ins_nul", "INSERT INTO t VALUES ($1)", {nul});
  ASSERT_FALSE(prepared);
  EXPECT_EQ(sqlStateOf(prepared.status()), "22021") << prepared.status().message();
  auto once = conn->exec("INSERT INTO t VALUES ($1)", {"ok", nul});
  ASSERT_FALSE(once);
  EXPECT_EQ(conn->lastError().state, "22021");
  auto got = conn->exec("SELECT count(*) FROM t");
  ASSERT_TRUE(got) << got.status().message();
  EXPECT_EQ(got->rows[0][0], std::optional<std::string>("0"));
}

// Something that takes the connection and never answers (a hung server,
// another program on the port) is given up on after a bound, not waited
// for without end.
TEST(PgConnectTest, AServerThatNeverAnswersIsGivenUpOn) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);  // connections queue, none is ever read
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string uri = "postgresql://postgres@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
  auto done = std::make_shared<std::promise<Status>>();
  std::future<Status> result = done->get_future();
  std::thread([done, uri] {
    auto c = PgConnection::connect(uri);
    done->set_value(c ? Status::ok() : c.status());
  }).detach();  // should it never return, the test fails and the process ends it
  ASSERT_EQ(result.wait_for(std::chrono::seconds(PgConnection::kConnectTimeoutSeconds + 20)),
            std::future_status::ready);
  const Status s = result.get();
  EXPECT_FALSE(s);
  EXPECT_EQ(sqlStateOf(s), "08001") << s.message();
  ::close(listener);
}

TEST_F(PgConnectionTest, SavepointsKeepATransactionAliveAfterAFailure) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(conn->exec("CREATE TABLE t (id int PRIMARY KEY)"));
  ASSERT_TRUE(conn->begin());
  EXPECT_TRUE(conn->inTransaction());
  ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (1)"));
  ASSERT_TRUE(conn->savepoint("s1"));
  EXPECT_FALSE(conn->exec("INSERT INTO t VALUES (1)"));
  ASSERT_TRUE(conn->rollbackToSavepoint("s1"));
  ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (2)"));
  ASSERT_TRUE(conn->releaseSavepoint("s1"));
  EXPECT_FALSE(conn->savepoint("s1; DROP TABLE t"));  // names are the gateway's own, never text
  ASSERT_TRUE(conn->commit());
  EXPECT_FALSE(conn->inTransaction());
  ASSERT_TRUE(conn->begin());
  ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (3)"));
  ASSERT_TRUE(conn->rollback());
  auto got = conn->exec("SELECT string_agg(id::text, ',' ORDER BY id) FROM t");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->rows[0][0], std::optional<std::string>("1,2"));
}

class PgGatewayTest : public ::testing::Test {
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
  std::vector<SqlRow> rows(const std::string& tsql) {
    std::vector<SqlRow> out;
    auto c = gateway->query(tsql);
    EXPECT_TRUE(c) << tsql << ": " << c.status().message();
    if (!c) return out;
    for (SqlRow r; (*c)->next(r);) out.push_back(r);
    return out;
  }
  std::unique_ptr<PgGateway> gateway;
};

TEST_F(PgGatewayTest, AFailedStatementLeavesTheTransactionUsable) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute("CREATE TABLE T (ID numeric(18,0) NOT NULL PRIMARY KEY, N varchar(5))"));
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (999999999999999999, 'a')"));
  const Status dup = gateway->execute("INSERT INTO T VALUES (999999999999999999, 'b')");
  EXPECT_EQ(dup.code(), 2627) << dup.message();
  const Status wide = gateway->execute("INSERT INTO T VALUES (2, 'abcdef')");
  EXPECT_EQ(wide.message(), "String or binary data would be truncated.");
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (2, 'b    ')"));  // blanks beyond the width are cut
  ASSERT_TRUE(gateway->commit());
  const std::vector<SqlRow> got = rows("select ID, N + '|', ID + 1 from T order by ID desc");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (SqlRow{"999999999999999999", "a|", "1000000000000000000"}));
  EXPECT_EQ(got[1], (SqlRow{"2", "b    |", "3"}));
}

// A routine of the host whose statement fails inside the caller's
// transaction leaves that transaction usable, as a failed statement does:
// what it did is undone, the work before it and after it is committed. A
// transaction the server has failed is never reported committed.
TEST_F(PgGatewayTest, AFailedRoutineLeavesTheTransactionUsable) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute("CREATE TABLE T (ID int NOT NULL PRIMARY KEY)"));
  gateway->registerProcedure("WSTAW_DWA", [this](ProcedureCall&) -> Result<ProcedureResult> {
    // native code: its own statements, no savepoint of its own
    auto first = gateway->connection().exec("INSERT INTO t VALUES (10)");
    if (!first) return first.status();
    auto second = gateway->connection().exec("INSERT INTO t VALUES (1)");
    if (!second) return second.status();
    return ProcedureResult();
  });
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (1)"));
  EXPECT_FALSE(gateway->execute("EXEC WSTAW_DWA"));
  const Status after = gateway->execute("INSERT INTO T VALUES (2)");
  EXPECT_TRUE(after) << after.message();
  ASSERT_TRUE(gateway->commit());
  const std::vector<SqlRow> got = rows("select ID from T order by ID");
  EXPECT_EQ(got, (std::vector<SqlRow>{{"1"}, {"2"}}));

  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (3)"));
  EXPECT_FALSE(gateway->connection().exec("INSERT INTO t VALUES (3)"));  // fails the transaction
  const Status commit = gateway->commit();
  EXPECT_FALSE(commit);
  EXPECT_FALSE(gateway->inTransaction());
  EXPECT_EQ(rows("select count(*) from T where ID = 3"), (std::vector<SqlRow>{{"0"}}));
}

// A connection the server ended (a restart, an administrator) fails every
// later call with that reason: nothing reads as done, nothing as open.
TEST_F(PgGatewayTest, ALostConnectionFailsEveryLaterCall) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute("CREATE TABLE T (ID int NOT NULL PRIMARY KEY)"));
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (1)"));
  auto pid = gateway->connection().exec("SELECT pg_backend_pid()");
  ASSERT_TRUE(pid) << pid.status().message();
  host::pg::testing::PgConn admin(uri);
  admin.exec("SELECT pg_terminate_backend(" + pid->rows[0][0].value_or("0") + ")");
  const std::vector<std::pair<const char*, std::function<Status()>>> calls = {
      {"insert", [&] { return gateway->execute("INSERT INTO T VALUES (2)"); }},
      {"commit", [&] { return gateway->commit(); }},
      {"select", [&] { return gateway->execute("select 1"); }},
      {"begin", [&] { return gateway->begin(TransactionKind::Write); }},
      {"rollback", [&] { return gateway->rollback(); }},
  };
  for (const auto& [what, call] : calls) {
    const Status s = call();
    EXPECT_FALSE(s) << what;
    EXPECT_NE(s.message().find("server"), std::string::npos) << what << ": " << s.message();
  }
  EXPECT_FALSE(gateway->inTransaction());
}

// The server keeps 63 bytes of a name: a longer one is refused before
// anything is made, not cut into a name no statement finds again.
TEST_F(PgGatewayTest, NamesLongerThanTheServerKeepsAreRefused) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  const std::string longest(63, 'A');
  std::string polish;  // 31 two-byte letters and one more: 63 bytes
  for (int i = 0; i < 31; ++i) polish += "Ż";
  polish += "B";
  ASSERT_TRUE(gateway->execute("CREATE TABLE " + longest + " (" + polish + " int)"));
  ASSERT_TRUE(gateway->execute("INSERT INTO " + longest + " VALUES (7)"));
  EXPECT_EQ(rows("select " + polish + " from " + longest), (std::vector<SqlRow>{{"7"}}));
  const std::string tooLong = longest + "1";
  const std::string tooLongPolish = polish.substr(0, 62) + "ŻC";
  const std::string refused[] = {
      "CREATE TABLE " + tooLong + " (X int)",
      "CREATE TABLE T2 (" + tooLongPolish + " int)",
      "CREATE TABLE T3 (X int, CONSTRAINT " + tooLong + " UNIQUE (X))",
      "CREATE INDEX " + tooLong + " ON " + longest + " (" + polish + ")",
      "ALTER TABLE " + longest + " ADD " + tooLong + " int",
      "ALTER TABLE " + longest + " ADD CONSTRAINT " + tooLong + " CHECK (" + polish + " > 0)",
      "CREATE VIEW " + tooLong + " AS select 1 AS X",
  };
  for (const std::string& tsql : refused) {
    const Status s = gateway->execute(tsql);
    EXPECT_EQ(s.code(), 103) << tsql << ": " << s.message();
  }
  auto made = gateway->connection().exec(
      "SELECT count(*) FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND "
      "upper(c.relname) <> 'INFORMACJE_KOLUMNY'");
  ASSERT_TRUE(made) << made.status().message();
  EXPECT_EQ(made->rows[0][0], std::optional<std::string>("1")) << "only the first table";
  auto columns = gateway->connection().exec(
      "SELECT count(*) FROM pg_attribute WHERE attrelid = (SELECT oid FROM pg_class WHERE relname = $1 AND "
      "relnamespace = current_schema()::regnamespace) AND attnum > 0 AND NOT attisdropped",
      {longest});
  ASSERT_TRUE(columns) << columns.status().message();
  EXPECT_EQ(columns->rows[0][0], std::optional<std::string>("1"));
}

// Names holding the server's quote characters, or the tag of the numbering
// trigger's quoted body, make tables that number their rows like any.
TEST_F(PgGatewayTest, OddNamesMakeTablesThatWork) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  const char* names[] = {"[p$body$x]", "[a\"b]", "[it's]", "[a]]b]", "[$body$]", "[x y]"};
  for (const char* name : names) {
    const std::string n(name);
    const Status made = gateway->execute("CREATE TABLE " + n + " (ID int IDENTITY(1,1), " + n + " int)");
    ASSERT_TRUE(made) << n << ": " << made.message();
    const Status put = gateway->execute("INSERT INTO " + n + " (" + n + ") VALUES (5)");
    ASSERT_TRUE(put) << n << ": " << put.message();
    EXPECT_EQ(rows("select ID, " + n + " from " + n), (std::vector<SqlRow>{{"1", "5"}})) << n;
  }
}

TEST_F(PgGatewayTest, AStatementHoldingANulIsRefusedWhole) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  // A NUL would end the text libpq sends: the statement is refused, not cut.
  ASSERT_TRUE(gateway->execute("CREATE TABLE T (A varchar(10))"));
  const Status nul = gateway->execute(std::string("INSERT INTO T VALUES ('a\0'); DROP TABLE T; --')", 47));
  EXPECT_NE(nul.message().find("NUL"), std::string::npos) << nul.message();
  EXPECT_TRUE(gateway->execute("select count(*) from T"));
}

// A text column equal to a literal is found through the column's index
// although trailing blanks are ignored; the other comparisons of texts are
// the same with or without blanks.
TEST_F(PgGatewayTest, EqualityWithALiteralKeepsTheIndex) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  open(uri);
  ASSERT_TRUE(gateway->execute("CREATE TABLE K (ID int, NAZWA varchar(50)) CREATE INDEX IX_K ON K (NAZWA)"));
  ASSERT_TRUE(
      gateway->execute("INSERT INTO K VALUES (1, 'Kowalski  ') INSERT INTO K VALUES (2, 'kowalskI') "
                       "INSERT INTO K VALUES (3, 'Kowalska') INSERT INTO K VALUES (4, 'Kowalski x')"));
  auto parsed = parseBatch("select ID from K where NAZWA = 'KOWALSKI '");
  ASSERT_TRUE(parsed) << parsed.status().message();
  PgSchema schema(gateway->connection());
  ConnectionState state;
  PgTranslator translator(
      schema, state, *gateway, [](const Expr&) { return Result<SqlValue>(SqlValue()); },
      "select ID from K where NAZWA = 'KOWALSKI '");
  auto t = translator.statement(*parsed->front());
  ASSERT_TRUE(t) << t.status().message();
  ASSERT_EQ(t->sql.size(), 1u);
  ASSERT_TRUE(gateway->connection().exec("SET enable_seqscan = off"));
  auto plan = gateway->connection().exec("EXPLAIN " + t->sql[0]);
  ASSERT_TRUE(plan) << plan.status().message();
  std::string text;
  for (const auto& r : plan->rows) text += *r[0] + "\n";
  EXPECT_NE(text.find("Index Cond"), std::string::npos) << text;
  ASSERT_TRUE(gateway->connection().exec("RESET enable_seqscan"));
  struct Case {
    const char* where;
    const char* ids;
  };
  const Case cases[] = {
      {"NAZWA = 'KOWALSKI '", "1,2"},
      {"'kowalski' = NAZWA", "1,2"},
      {"NAZWA <> 'kowalski'", "3,4"},
      {"NAZWA > 'kowalski'", "4"},
      {"NAZWA = ''", ""},
      {"NAZWA in ('kowalska ', 'x')", "3"},
  };
  for (const Case& c : cases) {
    std::string ids;
    for (const SqlRow& r : rows(std::string("select ID from K where ") + c.where + " order by ID")) {
      ids += (ids.empty() ? "" : ",") + r[0].value_or("NULL");
    }
    EXPECT_EQ(ids, c.ids) << c.where;
  }
}

// Settings a database or a role may hold as its defaults change neither
// the texts sent nor the values read back: a backslash stays a plain
// character (and cannot end a quoted text early), dates and binary values
// keep their forms.
TEST(PgGatewaySessionTest, TheDatabasesDefaultsChangeNoStatementAndNoValue) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  host::pg::testing::PgTestDatabase db(uri);
  {
    auto admin = db.connect();
    admin->exec("ALTER DATABASE " + db.name() + " SET standard_conforming_strings = off; ALTER DATABASE " +
                db.name() + " SET DateStyle = 'German, DMY'; ALTER DATABASE " + db.name() +
                " SET bytea_output = 'escape'; ALTER DATABASE " + db.name() +
                " SET client_encoding = 'LATIN2'");
  }
  auto opened = PgGateway::open(::travex::testing::pgDatabaseUri(uri, db.name()));
  ASSERT_TRUE(opened) << opened.status().message();
  PgGateway& g = **opened;
  ASSERT_TRUE(g.execute("CREATE TABLE T (ID int, A varchar(60))"));
  const char* texts[] = {"C:\\temp\\new", "x\\''); DROP TABLE T; --", "\\", "end\\"};
  for (int i = 0; i < 4; ++i) {
    const Status s = g.execute("INSERT INTO T VALUES (" + std::to_string(i) + ", '" + texts[i] + "')");
    ASSERT_TRUE(s) << texts[i] << ": " << s.message();
  }
  struct Case {
    const char* tsql;
    const char* value;
  };
  const Case cases[] = {
      {"select A from T where ID = 0", "C:\\temp\\new"},
      {"select A from T where ID = 1", "x\\'); DROP TABLE T; --"},
      {"select A + '|' from T where ID = 2", "\\|"},
      {"select count(*) from T where A like 'C:\\t%'", "1"},
      {"select count(*) from T where A like '%[\\]'", "2"},
      {"select count(*) from T", "4"},
      {"select CAST('2024-01-05 10:30:00' AS datetime)", "2024-01-05 10:30:00.000"},
      {"select 0x4142", "0x4142"},
      {"select N'Żółw €' + '|'", "Żółw €|"},
  };
  for (const Case& c : cases) {
    auto cursor = g.query(c.tsql);
    ASSERT_TRUE(cursor) << c.tsql << ": " << cursor.status().message();
    SqlRow row;
    ASSERT_TRUE((*cursor)->next(row)) << c.tsql;
    EXPECT_EQ(row[0], SqlValue(c.value)) << c.tsql;
  }
}

// Where the server cannot make the ICU collation of the host's texts (a
// server without ICU, a database ICU cannot serve), opening says so.
TEST(PgGatewaySessionTest, ADatabaseWithoutTheCollationThatCannotMakeItIsRefusedClearly) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  host::pg::testing::PgTestDatabase db(uri);
  host::pg::testing::PgConn admin(uri);
  admin.exec("DROP DATABASE " + db.name() + " WITH (FORCE)");
  admin.exec("CREATE DATABASE " + db.name() +
             " TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
  auto opened = PgGateway::open(::travex::testing::pgDatabaseUri(uri, db.name()));
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.status().message().find("the server cannot make the collation of the host's texts"),
            std::string::npos)
      << opened.status().message();
}

// The host schema as the server backend makes it, and module statements on
// it through the gateway: names as declared although the server keeps them
// in lower case, texts compared under the collation with trailing blanks
// ignored, ids exact, numbered columns filled by the database.
TEST(PgGatewayHostSchemaTest, ModuleStatementsRunOnTheHostSchema) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  host::pg::testing::PgTestDatabase db(uri);
  {
    auto conn = PgConnection::connect(::travex::testing::pgDatabaseUri(uri, db.name()));
    ASSERT_TRUE(conn) << conn.status().message();
    std::string all;
    for (const std::string& s : db::pgSchemaStatements()) all += s + ";\n";
    auto made = (*conn)->exec(all);
    ASSERT_TRUE(made) << made.status().message();
  }
  auto opened = PgGateway::open(::travex::testing::pgDatabaseUri(uri, db.name()));
  ASSERT_TRUE(opened) << opened.status().message();
  PgGateway& g = **opened;
  ASSERT_TRUE(
      g.execute("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, NIP) VALUES "
                "(123456789012345678, 1, 'Żółw ', '') INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, "
                "NAZWA, NIP) VALUES (2, 1, 'zolw', NULL)"));
  auto c = g.query(
      "select k.ID_KONTRAHENTA, k.NAZWA + '|', * from dbo.KONTRAHENT k where k.NAZWA = 'ŻÓŁW' and "
      "NIP = ' '");
  ASSERT_TRUE(c) << c.status().message();
  SqlRow row;
  ASSERT_TRUE((*c)->next(row)) << (*c)->status().message();
  EXPECT_EQ(row[0], SqlValue("123456789012345678"));
  EXPECT_EQ(row[1], SqlValue("Żółw |"));
  const std::vector<std::string>& names = (*c)->columnNames();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "ID_KONTRAHENTA");
  EXPECT_EQ(names[2], "ID_KONTRAHENTA");  // the * columns as declared
  EXPECT_EQ(names[3], "ID_FIRMY");
  EXPECT_FALSE((*c)->next(row));
  ASSERT_TRUE(g.execute("UPDATE k SET NAZWA = k.NAZWA + ' 2' FROM KONTRAHENT k WHERE k.ID_KONTRAHENTA = 2"));
  auto kod = g.query("select NAZWA, KOD_KONTRAHENTA from KONTRAHENT where ID_KONTRAHENTA = 2");
  ASSERT_TRUE(kod) << kod.status().message();
  ASSERT_TRUE((*kod)->next(row));
  EXPECT_EQ(row[0], SqlValue("zolw 2"));
  EXPECT_TRUE(row[1].has_value());  // numbered by the database

  // The import lifts the account uniqueness rule and puts it back by name,
  // with the columns written as declared.
  ASSERT_TRUE(g.execute("ALTER TABLE RACHUNEK_KONTRAHENTA DROP CONSTRAINT AK_RACHKONTR_IDKONTR__RACHUNEK"));
  const Status restored = g.execute(
      "ALTER TABLE RACHUNEK_KONTRAHENTA ADD CONSTRAINT AK_RACHKONTR_IDKONTR__RACHUNEK UNIQUE "
      "(ID_KONTRAHENTA, "
      "NUMER_RACHUNKU)");
  ASSERT_TRUE(restored) << restored.message();
  ASSERT_TRUE(
      g.execute("INSERT INTO RACHUNEK_KONTRAHENTA (ID_RACHUNKU, ID_KONTRAHENTA, NUMER_RACHUNKU) VALUES (1, "
                "2, '11 22')"));
  EXPECT_FALSE(
      g.execute("INSERT INTO RACHUNEK_KONTRAHENTA (ID_RACHUNKU, ID_KONTRAHENTA, NUMER_RACHUNKU) VALUES (2, "
                "2, '11 22 ')"));
}

}  // namespace
}  // namespace travex::host::sql
