// The kinds of transaction of the PostgreSQL gateway against the run's
// server, with a second connection of the test as the other user: a write
// transaction takes its turn through the advisory lock (a time-out is the
// lock time-out error and leaves no transaction open), without stopping
// other connections' ordinary writes; a snapshot transaction reads one state
// of the database across others' commits and writes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/sql/engine/server_errors.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::sql {
namespace {

using pg::testing::PgConn;
using pg::testing::PgTestDatabase;

class PgTransactionKindsTest : public ::testing::Test {
 protected:
  // A database of the test's own (the lock is per database), a table T
  // with one row, the gateway on it and the other user's connection.
  bool open(const std::string& server) {
    database_ = std::make_unique<PgTestDatabase>(server);
    auto g = PgGateway::open(::travex::testing::pgDatabaseUri(server, database_->name()));
    EXPECT_TRUE(g) << g.status().message();
    if (!g) return false;
    gateway = std::move(*g);
    other = database_->connect();
    other->exec("CREATE TABLE t (n integer); INSERT INTO t VALUES (1); CREATE TABLE u (n integer)");
    return true;
  }
  std::string count() {
    auto c = gateway->query("SELECT count(*) FROM T");
    if (!c) return c.status().message();
    SqlRow row;
    return (*c)->next(row) && row[0] ? *row[0] : std::string("no row");
  }

  std::unique_ptr<PgTestDatabase> database_;
  std::unique_ptr<PgGateway> gateway;
  std::unique_ptr<PgConn> other;
};

TEST_F(PgTransactionKindsTest, WriteTransactionsTakeTurnsAndOrdinaryWritesGoOn) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  ASSERT_TRUE(open(uri));
  ASSERT_TRUE(gateway->executeNative("SET lock_timeout = 200"));
  // Another user's write transaction holds the turn.
  other->exec("BEGIN");
  other->exec("SELECT pg_advisory_xact_lock(" + std::to_string(kPgWriteLockKey) + ")");
  const Status busy = gateway->begin(TransactionKind::Write);
  EXPECT_EQ(busy.code(), kLockTimeout) << busy.message();
  EXPECT_EQ(busy.message(), "Lock request time out period exceeded.");
  EXPECT_FALSE(gateway->inTransaction());
  // Ordinary transactions do not wait for the turn, nor does the other
  // user's ordinary write wait for this one's.
  ASSERT_TRUE(gateway->begin(TransactionKind::Deferred));
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (2)"));
  ASSERT_TRUE(gateway->commit());
  other->exec("COMMIT");

  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->execute("INSERT INTO T VALUES (3)"));
  EXPECT_EQ(other->tryExec("INSERT INTO u VALUES (1)"), "");
  // Now the other user's write transaction is the one held off...
  other->exec("SET lock_timeout = 100");
  other->exec("BEGIN");
  EXPECT_NE(other->tryExec("SELECT pg_advisory_xact_lock(" + std::to_string(kPgWriteLockKey) + ")"), "");
  other->exec("ROLLBACK");
  // ...until the commit (a rollback likewise) ends the turn.
  ASSERT_TRUE(gateway->commit());
  other->exec("BEGIN");
  EXPECT_EQ(other->tryExec("SELECT pg_advisory_xact_lock(" + std::to_string(kPgWriteLockKey) + ")"), "");
  other->exec("ROLLBACK");
  ASSERT_TRUE(gateway->begin(TransactionKind::Write));
  ASSERT_TRUE(gateway->rollback());
  other->exec("BEGIN");
  EXPECT_EQ(other->tryExec("SELECT pg_advisory_xact_lock(" + std::to_string(kPgWriteLockKey) + ")"), "");
  other->exec("COMMIT");
  EXPECT_EQ(count(), "3");
}

TEST_F(PgTransactionKindsTest, ASnapshotReadsOneStateAndWritesNothing) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  ASSERT_TRUE(open(uri));
  ASSERT_TRUE(gateway->begin(TransactionKind::Snapshot));
  EXPECT_EQ(count(), "1");
  other->exec("INSERT INTO t VALUES (2)");  // another user's commit
  EXPECT_EQ(count(), "1");
  const Status write = gateway->execute("INSERT INTO T VALUES (3)");
  EXPECT_EQ(write.code(), kReadOnlyDatabase) << write.message();
  EXPECT_TRUE(gateway->inTransaction());
  EXPECT_EQ(count(), "1");
  ASSERT_TRUE(gateway->rollback());
  EXPECT_EQ(count(), "2");
  // An ordinary transaction sees each commit as it comes.
  ASSERT_TRUE(gateway->begin(TransactionKind::Deferred));
  EXPECT_EQ(count(), "2");
  other->exec("INSERT INTO t VALUES (4)");
  EXPECT_EQ(count(), "3");
  ASSERT_TRUE(gateway->commit());
}

}  // namespace
}  // namespace travex::host::sql
