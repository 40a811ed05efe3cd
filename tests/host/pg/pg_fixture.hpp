// A fresh database on the run's PostgreSQL server for one test, dropped
// afterwards unless TRAVEX_KEEP_TEST_DB=1, and plain libpq calls on it.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pg_server.hpp"

namespace travex::host::pg::testing {

using Rows = std::vector<std::vector<std::optional<std::string>>>;

// One connection; statements run as plain text.
class PgConn {
 public:
  // uri: a libpq URI; dbname, when given, names the database instead.
  explicit PgConn(const std::string& uri, const std::string& dbname = {}) {
    // The list ends at the first null key, so without a dbname only the URI is passed. With
    // expand_dbname set to 1, libpq expands the first dbname entry as a URI, and the second, a
    // plain name, overrides the database in it.
    const char* keys[] = {"dbname", dbname.empty() ? nullptr : "dbname", nullptr};
    const char* values[] = {uri.c_str(), dbname.empty() ? nullptr : dbname.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) ADD_FAILURE() << "connect: " << PQerrorMessage(conn_);
    // Without this, libpq prints notices to stderr, such as the one DROP DATABASE IF EXISTS raises
    // for a missing database.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~PgConn() { PQfinish(conn_); }
  // The destructor finishes the connection, so a copy would finish it twice.
  PgConn(const PgConn&) = delete;
  PgConn& operator=(const PgConn&) = delete;
  PGconn* get() const { return conn_; }
  bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }

  // The server's error text, empty when the statement succeeded.
  std::string tryExec(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    std::string error;
    // Both statuses count as success, so a SELECT can run here too; its rows are dropped.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      error = PQresultErrorMessage(r);
      // PQexec may return no result at all, for example on a lost connection; the text is then
      // only on the connection.
      if (error.empty()) error = PQerrorMessage(conn_);
    }
    PQclear(r);
    return error;
  }

  // A failure is recorded but not fatal: the test goes on with the next line.
  void exec(const std::string& sql) {
    const std::string error = tryExec(sql);
    if (!error.empty()) ADD_FAILURE() << sql << ": " << error;
  }

  Rows rows(const std::string& sql) {
    Rows out;
    PGresult* r = PQexec(conn_, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
      PQclear(r);
      return out;
    }
    for (int i = 0; i < PQntuples(r); ++i) {
      auto& row = out.emplace_back();
      for (int j = 0; j < PQnfields(r); ++j) {
        // PQgetvalue gives an empty string for NULL as well, so only this check keeps the two
        // apart.
        if (PQgetisnull(r, i, j)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(std::string(PQgetvalue(r, i, j), static_cast<std::size_t>(PQgetlength(r, i, j))));
        }
      }
    }
    PQclear(r);
    return out;
  }

  std::string value(const std::string& sql) {
    Rows r = rows(sql);
    // No row, NULL and a failed query all come back as an empty string; rows() tells them apart.
    return r.empty() || r[0].empty() || !r[0][0] ? std::string() : *r[0][0];
  }

 private:
  PGconn* conn_ = nullptr;
};

// A database of its own on the server: tests run in parallel processes.
class PgTestDatabase {
 public:
  explicit PgTestDatabase(std::string serverUri) : serverUri_(std::move(serverUri)) {
    static std::atomic<int> counter{0};
    // The pid separates parallel processes and the counter the databases of one process: pid 4321
    // gives travex_test_4321_0, then travex_test_4321_1.
    name_ = "travex_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    PgConn admin(serverUri_);
    if (!admin.ok()) return;
    // A kept database may have the same name once a pid is reused. DROP and CREATE DATABASE cannot
    // run inside a transaction block, hence two separate calls.
    admin.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + name_ + " TEMPLATE template0 ENCODING 'UTF8'");
    created_ = true;
  }
  ~PgTestDatabase() {
    const char* keep = std::getenv("TRAVEX_KEEP_TEST_DB");
    if (!created_ || (keep && std::string(keep) == "1")) return;
    PgConn admin(serverUri_);
    // Dropped from a connection to the server's own database, since a session cannot drop the one
    // it is in; FORCE ends sessions still open on it.
    if (admin.ok()) admin.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  }
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  const std::string& name() const { return name_; }
  // A new connection to the database.
  std::unique_ptr<PgConn> connect() const { return std::make_unique<PgConn>(serverUri_, name_); }

 private:
  std::string serverUri_;
  std::string name_;
  bool created_ = false;
};

}  // namespace travex::host::pg::testing
