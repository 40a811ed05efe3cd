// A SQLite host database and the host schema on the run's PostgreSQL
// server side by side, with the host's routines registered on both, for
// tests that run the same calls on both engines and compare what they give.
#pragma once

#include <gtest/gtest.h>

#include <memory>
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

namespace travex::host::db {

// The URI of the server's database name instead of the one the URI names.
inline std::string databaseUri(const std::string& serverUri, const std::string& name) {
  const std::size_t query = serverUri.find('?');
  const std::string base = serverUri.substr(0, query);
  const std::string rest = query == std::string::npos ? "" : serverUri.substr(query);
  return base.substr(0, base.rfind('/') + 1) + name + rest;
}

// The rows of a query through a gateway, one line each, then "--".
inline std::string linesOf(SqlGateway& gateway, const std::string& text) {
  auto cursor = gateway.query(text);
  if (!cursor) return "error: " + cursor.status().message() + "\n";
  std::string out;
  SqlRow row;
  while (*cursor && (*cursor)->next(row)) {
    std::string line;
    for (const SqlValue& v : row) line += (line.empty() ? "" : "|") + v.value_or("NULL");
    out += line + "\n";
  }
  if (*cursor && !(*cursor)->status()) out += "error: " + (*cursor)->status().message() + "\n";
  return out + "--\n";
}

// A SQLite host database and the server schema side by side, with the
// routines of both registered and the same rows seeded.
class BothEnginesTest : public ::testing::Test {
 protected:
  struct Call {
    const char* text;
    const char* rows;  // what it returns, then the rows of the tables looked at; nullptr: not checked
  };

  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(uri);
    auto sqliteOpened = SqliteGateway::open(dir_.file("host.db"));
    ASSERT_TRUE(sqliteOpened) << sqliteOpened.status().message();
    sqlite_ = std::move(*sqliteOpened);
    ASSERT_TRUE(createHostDatabase(*sqlite_));
    registerHostObjects(*sqlite_);
    database_ = std::make_unique<pg::testing::PgTestDatabase>(uri);
    auto pgOpened = sql::PgGateway::open(databaseUri(uri, database_->name()));
    ASSERT_TRUE(pgOpened) << pgOpened.status().message();
    pg_ = std::move(*pgOpened);
    std::string schema = "BEGIN;\n";
    for (const std::string& statement : pgSchemaStatements()) schema += statement + ";\n";
    ASSERT_TRUE(pg_->executeNative(schema + "COMMIT;\n"));
    registerHostObjects(*pg_);
  }

  // The SQLite database's rows of these tables, copied to the server, so
  // that both start from the same base rows.
  void copyBaseRows(const std::vector<std::string>& tables) {
    for (const std::string& table : tables) {
      auto cursor = sqlite_->query("SELECT * FROM " + table);
      ASSERT_TRUE(cursor) << cursor.status().message();
      const std::vector<std::string> columns = (*cursor)->columnNames();
      SqlRow row;
      while ((*cursor)->next(row)) {
        std::string names, values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
          if (!row[i]) continue;
          std::string quoted;
          for (const char c : *row[i]) quoted += c == '\'' ? std::string("''") : std::string(1, c);
          names += (names.empty() ? "" : ", ") + columns[i];
          values += (values.empty() ? "'" : ", '") + quoted + "'";
        }
        const std::string insert = "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
        ASSERT_TRUE(pg_->execute(insert)) << insert;
      }
    }
  }

  void seed(const std::vector<std::string>& statements) {
    for (SqlGateway* g : {static_cast<SqlGateway*>(sqlite_.get()), static_cast<SqlGateway*>(pg_.get())}) {
      for (const std::string& s : statements) ASSERT_TRUE(g->execute(s)) << s;
    }
  }

  // Each call on both engines, in order: the same outcome, the same rows.
  void runCalls(const std::vector<Call>& calls, const std::vector<std::string>& tables) {
    for (const Call& call : calls) {
      SCOPED_TRACE(call.text);
      std::string onSqlite = linesOf(*sqlite_, call.text);
      std::string onPg = linesOf(*pg_, call.text);
      for (const std::string& t : tables) {
        onSqlite += linesOf(*sqlite_, t);
        onPg += linesOf(*pg_, t);
      }
      if (call.rows != nullptr) {
        EXPECT_EQ(onSqlite, call.rows);
      }
      EXPECT_EQ(onPg, onSqlite);
    }
  }

  testing::TempDir dir_;
  std::unique_ptr<SqliteGateway> sqlite_;
  std::unique_ptr<pg::testing::PgTestDatabase> database_;
  std::unique_ptr<sql::PgGateway> pg_;
};

}  // namespace travex::host::db
