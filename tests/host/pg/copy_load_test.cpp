// Rows sent to the server by COPY (the demo data's load): every value
// arrives as the writer had it (NULL apart from the empty text, tabs, line
// breaks, backslashes, Polish letters, bytes, 18-digit ids), rows held back
// until a flush and sent when the buffers grow; a row the server refuses
// fails the load with the server's reason, and the failure sticks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/copy_load.hpp"
#include "host/db/row_writer.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::db {
namespace {

using pg::testing::PgTestDatabase;

std::string databaseUri(const std::string& serverUri, const std::string& name) {
  const std::size_t query = serverUri.find('?');
  const std::string base = serverUri.substr(0, query);
  const std::string rest = query == std::string::npos ? "" : serverUri.substr(query);
  return base.substr(0, base.rfind('/') + 1) + name + rest;
}

class CopyLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(server);
    database_ = std::make_unique<PgTestDatabase>(server);
    auto connection = sql::PgConnection::connect(databaseUri(server, database_->name()));
    ASSERT_TRUE(connection) << connection.status().message();
    connection_ = std::move(*connection);
    ASSERT_TRUE(connection_
                    ->exec("CREATE TABLE probe (id numeric(18,0) PRIMARY KEY, name varchar(12), "
                           "amount numeric(18,4), data bytea)")
                    .status());
  }

  // The probe's rows as text, by id; NULL as "<null>".
  std::vector<std::string> rows() {
    auto r = connection_->exec("SELECT id, name, amount, encode(data, 'hex') FROM probe ORDER BY id");
    EXPECT_TRUE(r) << r.status().message();
    std::vector<std::string> out;
    if (!r) return out;
    for (const auto& row : r->rows) {
      std::string line;
      for (const auto& v : row) line += (v ? *v : std::string("<null>")) + "|";
      out.push_back(line);
    }
    return out;
  }

  std::unique_ptr<PgTestDatabase> database_;
  std::unique_ptr<sql::PgConnection> connection_;
};

TEST_F(CopyLoadTest, EveryValueArrivesAsWritten) {
  CopyLoad load(*connection_);
  RowWriter writer(load, "PROBE", {"ID", "NAME", "AMOUNT", "DATA"});
  struct Case {
    std::vector<DbValue> values;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{1, nullptr, nullptr, nullptr}, "1|<null>|<null>|<null>|"},
      {{2, "", "0", DbValue::blob("")}, "2||0.0000||"},
      {{3, "a\tb\nc\r\nd", "12.5", DbValue::blob(std::string("\0\x01\\\xff", 4))},
       "3|a\tb\nc\r\nd|12.5000|00015cff|"},
      {{4, "C:\\N\\x", "-0.0001", nullptr}, "4|C:\\N\\x|-0.0001|<null>|"},
      {{5, "Żółć \\N", "1", nullptr}, "5|Żółć \\N|1.0000|<null>|"},
      {{"999999999999999999", "ostatni", "123456789012.3456", nullptr},
       "999999999999999999|ostatni|123456789012.3456|<null>|"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    ASSERT_TRUE(writer.insert(c.values));
    expected.push_back(c.expected);
  }
  // Held back until the flush.
  EXPECT_TRUE(rows().empty());
  ASSERT_TRUE(load.flush());
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(load.rowsSent(), static_cast<long long>(cases.size()));
}

TEST_F(CopyLoadTest, FullBuffersAreSentWithoutAFlush) {
  CopyLoad load(*connection_, 64);
  RowWriter writer(load, "probe", {"id", "name"});
  for (int id = 1; id <= 20; ++id) ASSERT_TRUE(writer.insert({id, "wiersz " + std::to_string(id)}));
  EXPECT_GE(rows().size(), 15U);
  ASSERT_TRUE(load.flush());
  EXPECT_EQ(rows().size(), 20U);
}

TEST_F(CopyLoadTest, ARefusedRowFailsTheLoadWithTheServersReason) {
  ASSERT_TRUE(connection_->begin());
  CopyLoad load(*connection_);
  RowWriter writer(load, "probe", {"id", "name"});
  ASSERT_TRUE(writer.insert({1, "krótki"}));
  ASSERT_TRUE(writer.insert({2, "o wiele za długi tekst"}));
  const Status failed = load.flush();
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.message().find("too long"), std::string::npos) << failed.message();
  EXPECT_NE(failed.message().find("probe"), std::string::npos) << failed.message();
  // The failure sticks: later rows and flushes give it again.
  EXPECT_EQ(writer.insert({3, "x"}).message(), failed.message());
  EXPECT_EQ(load.flush().message(), failed.message());
  ASSERT_TRUE(connection_->rollback());
  EXPECT_TRUE(rows().empty());
}

}  // namespace
}  // namespace travex::host::db
