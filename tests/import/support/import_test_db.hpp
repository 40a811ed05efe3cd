// A real host database file in a temporary folder, opened through the
// stand-in gateway with the host's procedures, and a test host attached to
// the thread for module code that sends SQL through hostRuntime().
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "import_test_host.hpp"

namespace travex::import::testing {

class ImportDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto gateway = host::SqliteGateway::open(dir_.file("kronva.db"));
    ASSERT_TRUE(gateway.isOk()) << gateway.status().message();
    gateway_ = std::move(*gateway);
    host::db::registerHostObjects(*gateway_);
    Status created = host::db::createHostDatabase(*gateway_);
    ASSERT_TRUE(created.isOk()) << created.message();
    host_ = std::make_unique<TestHost>(gateway_.get());
  }
  void TearDown() override {
    host_.reset();
    gateway_.reset();
  }

  void exec(const std::string& tsql) {
    Status s = gateway_->execute(tsql);
    ASSERT_TRUE(s.isOk()) << tsql << "\n" << s.message();
  }

  // Rows of a T-SQL query, NULL as "NULL".
  std::vector<std::vector<std::string>> rows(const std::string& tsql) {
    std::vector<std::vector<std::string>> out;
    auto cursor = gateway_->query(tsql);
    EXPECT_TRUE(cursor.isOk()) << tsql << "\n" << cursor.status().message();
    if (!cursor) return out;
    SqlRow row;
    while ((*cursor)->next(row)) {
      auto& r = out.emplace_back();
      for (const SqlValue& v : row) r.push_back(v ? *v : "NULL");
    }
    EXPECT_TRUE((*cursor)->status().isOk()) << (*cursor)->status().message();
    return out;
  }

  // The first value of a query; "NULL" for NULL, empty when no row.
  std::string value(const std::string& tsql) {
    auto r = rows(tsql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
  }

  // The first value of a query run on the engine itself (what the gateway
  // made of a statement).
  std::string native(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(gateway_->handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(gateway_->handle());
      return out;
    }
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0)) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return out;
  }

  TempDir dir_;
  std::unique_ptr<host::SqliteGateway> gateway_;
  std::unique_ptr<TestHost> host_;
};

}  // namespace travex::import::testing
