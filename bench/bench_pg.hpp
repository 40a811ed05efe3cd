// What the benchmarks of the PostgreSQL backend share: the server (the one
// TRAVEX_PG_URI names, or a throwaway one started with
// scripts/pg_server.sh and stopped at the end), databases made afresh on
// it, the rows of a set of tables read from a SQLite demo database in the
// text form of COPY, and COPY FROM STDIN / COPY (SELECT ...) TO STDOUT of
// them through libpq, the yardsticks of the server benches.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_databases.hpp"
#include "bench/bench_process.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_connection.hpp"

#ifndef TRAVEX_SOURCE_DIR
#define TRAVEX_SOURCE_DIR "."
#endif

namespace travex::bench {

// The URI of another database on the server of uri: its path replaced,
// its parameters kept.
inline std::string databaseUriOf(const std::string& uri, const std::string& name) {
  const std::size_t scheme = uri.find("://");
  const std::size_t slash = scheme == std::string::npos ? std::string::npos : uri.find('/', scheme + 3);
  const std::size_t query = uri.find('?', scheme == std::string::npos ? 0 : scheme + 3);
  const std::string head = slash != std::string::npos && (query == std::string::npos || slash < query)
                               ? uri.substr(0, slash)
                               : uri.substr(0, query);
  return head + "/" + name + (query == std::string::npos ? std::string() : uri.substr(query));
}

// The server of a bench run: TRAVEX_PG_URI when set, else a server of its
// own in dir, stopped when this goes.
class BenchServer {
 public:
  explicit BenchServer(std::string dir) : dir_(std::move(dir)) {}
  ~BenchServer() {
    if (own_) spawnAndWait({script(), "stop", dir_});
  }
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  bool start() {
    if (const char* uri = std::getenv("TRAVEX_PG_URI"); uri != nullptr && *uri != '\0') {
      uri_ = uri;
      return true;
    }
    const Run r = spawnAndWait({script(), "start", dir_}, "/dev/null", dir_ + ".log");
    std::ifstream in(dir_ + "/uri");
    if (r.status != 0 || !std::getline(in, uri_) || uri_.empty()) {
      std::fprintf(stderr, "no PostgreSQL server: scripts/pg_server.sh start failed (see %s.log)\n",
                   dir_.c_str());
      return false;
    }
    own_ = true;
    return true;
  }
  const std::string& uri() const { return uri_; }

  // The URI of database name on the server.
  std::string databaseUri(const std::string& name) const { return databaseUriOf(uri_, name); }

  // Database name dropped (when there) and made anew, empty.
  bool recreate(const std::string& name) const {
    auto admin = host::sql::PgConnection::connect(uri_);
    if (!admin) {
      std::fprintf(stderr, "server: %s\n", admin.status().message().c_str());
      return false;
    }
    auto dropped = (*admin)->exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    auto made =
        dropped ? (*admin)->exec("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'") : dropped;
    if (!made) std::fprintf(stderr, "server: %s\n", made.status().message().c_str());
    return made.isOk();
  }

 private:
  static std::string script() { return std::string(TRAVEX_SOURCE_DIR) + "/scripts/pg_server.sh"; }
  std::string dir_;
  std::string uri_;
  bool own_ = false;
};

// One table's rows in COPY's text form, with the column list.
struct CopyTable {
  std::string table;    // the server's name
  std::string columns;  // "(a, b, ...)"
  std::string data;
  long rows = 0;
};

inline void appendCopyText(std::string& out, const std::string& value) {
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

inline std::string lowerName(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "\"" + out + "\"";
}

// The rows of tables in the SQLite database at path, as the host gateway
// gives them (SQL Server's text forms, which the server's columns take).
inline bool readCopyTables(const std::string& path, const std::vector<std::string>& tables,
                           std::vector<CopyTable>& out) {
  auto gateway = host::SqliteGateway::open(path);
  if (!gateway) return false;
  out.clear();
  for (const std::string& t : tables) {
    auto cursor = (*gateway)->query("SELECT * FROM " + t);
    if (!cursor) {
      std::fprintf(stderr, "%s: %s\n", t.c_str(), cursor.status().message().c_str());
      return false;
    }
    CopyTable c;
    c.table = lowerName(t);
    for (const std::string& name : (*cursor)->columnNames())
      c.columns += (c.columns.empty() ? "(" : ", ") + lowerName(name);
    c.columns += ")";
    SqlRow row;
    while ((*cursor)->next(row)) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) c.data += '\t';
        if (!row[i]) {
          c.data += "\\N";
        } else if (row[i]->rfind("0x", 0) == 0 && row[i]->size() > 2 &&
                   row[i]->find_first_not_of("0123456789ABCDEFabcdef", 2) == std::string::npos) {
          c.data += "\\\\x" + row[i]->substr(2);  // varbinary: bytea's hex form
        } else {
          appendCopyText(c.data, *row[i]);
        }
      }
      c.data += '\n';
      ++c.rows;
    }
    if (!(*cursor)->status()) return false;
    out.push_back(std::move(c));
  }
  return true;
}

inline bool finishCopy(PGconn* conn) {
  bool ok = true;
  while (PGresult* res = PQgetResult(conn)) {
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
      std::fprintf(stderr, "COPY: %s", PQresultErrorMessage(res));
      ok = false;
    }
    PQclear(res);
  }
  return ok;
}

inline bool plain(host::sql::PgConnection& conn, const std::string& sql) {
  auto r = conn.exec(sql);
  if (!r) std::fprintf(stderr, "server: %s\n", r.status().message().c_str());
  return r.isOk();
}

// The tables of a database (made by `kronva db init`) emptied (not timed),
// then COPY FROM STDIN of every table's rows in one transaction (timed).
inline Run copyInto(const std::string& uri, const std::vector<CopyTable>& tables, long& rows) {
  Run run;
  auto conn = host::sql::PgConnection::connect(uri);
  if (!conn) {
    std::fprintf(stderr, "server: %s\n", conn.status().message().c_str());
    return run;
  }
  host::sql::PgConnection& c = **conn;
  std::string clear;
  for (const CopyTable& t : tables) clear += "DELETE FROM " + t.table + ";";
  if (!plain(c, clear)) return run;
  PGconn* pq = c.handle();
  rows = 0;
  const double cpu = cpuNow();
  const auto start = std::chrono::steady_clock::now();
  if (!plain(c, "BEGIN")) return run;
  for (const CopyTable& t : tables) {
    PGresult* res = PQexec(pq, ("COPY " + t.table + " " + t.columns + " FROM STDIN").c_str());
    const bool in = PQresultStatus(res) == PGRES_COPY_IN;
    PQclear(res);
    if (!in) {
      std::fprintf(stderr, "COPY %s: %s", t.table.c_str(), PQerrorMessage(pq));
      return run;
    }
    if (PQputCopyData(pq, t.data.data(), static_cast<int>(t.data.size())) != 1 ||
        PQputCopyEnd(pq, nullptr) != 1 || !finishCopy(pq)) {
      std::fprintf(stderr, "COPY %s failed\n", t.table.c_str());
      return run;
    }
    rows += t.rows;
  }
  if (!plain(c, "COMMIT")) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = cpuNow() - cpu;
  run.status = 0;
  return run;
}

// COPY (SELECT * FROM table) TO STDOUT of every table, in one read-only
// transaction; the rows received are counted, the data dropped.
inline Run copyOut(const std::string& uri, const std::vector<CopyTable>& tables, long& rows) {
  Run run;
  auto conn = host::sql::PgConnection::connect(uri);
  if (!conn) {
    std::fprintf(stderr, "server: %s\n", conn.status().message().c_str());
    return run;
  }
  host::sql::PgConnection& c = **conn;
  PGconn* pq = c.handle();
  rows = 0;
  const double cpu = cpuNow();
  const auto start = std::chrono::steady_clock::now();
  if (!plain(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) return run;
  for (const CopyTable& t : tables) {
    PGresult* res = PQexec(pq, ("COPY (SELECT * FROM " + t.table + ") TO STDOUT").c_str());
    const bool out = PQresultStatus(res) == PGRES_COPY_OUT;
    PQclear(res);
    if (!out) {
      std::fprintf(stderr, "COPY %s: %s", t.table.c_str(), PQerrorMessage(pq));
      return run;
    }
    char* line = nullptr;
    int n = 0;
    while ((n = PQgetCopyData(pq, &line, 0)) > 0) {
      ++rows;
      PQfreemem(line);
    }
    if (n != -1 || !finishCopy(pq)) {
      std::fprintf(stderr, "COPY %s failed\n", t.table.c_str());
      return run;
    }
  }
  if (!plain(c, "COMMIT")) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = cpuNow() - cpu;
  run.status = 0;
  return run;
}

// The copies run in a child process of their own (the benchmark itself
// with --copy-child): a child starts as a copy of its parent, and the
// parent's peak memory counts towards the child's until the child runs its
// program, so the process that starts kronva never holds the rows.
//
//   BENCH --copy-child in|out URI DEMO RESULT
//
// reads the file's tables from the SQLite database DEMO, and for "in"
// empties them in the server database URI and copies the rows in, for
// "out" copies those tables out; RESULT gets "seconds cpu rows".
inline bool isCopyChild(int argc, char** argv) { return argc == 6 && std::string(argv[1]) == "--copy-child"; }

inline int copyChildMain(char** argv) {
  const std::string mode = argv[2];
  std::vector<CopyTable> tables;
  if (!readCopyTables(argv[4], fileTables(), tables)) return 1;
  long rows = 0;
  const Run r = mode == "in" ? copyInto(argv[3], tables, rows) : copyOut(argv[3], tables, rows);
  if (r.status != 0) return 1;
  std::ofstream out(argv[5], std::ios::trunc);
  out << r.seconds << " " << r.cpuSeconds << " " << rows << "\n";
  return out ? 0 : 1;
}

// Runs the copy child of self (argv[0]); its own timing of the copy.
inline Run copyInChild(const std::string& self, const std::string& mode, const std::string& uri,
                       const std::string& demo, const std::string& result, long& rows) {
  Run run;
  const Run child =
      spawnAndWait({self, "--copy-child", mode, uri, demo, result}, "/dev/null", result + ".err");
  std::ifstream in(result);
  if (child.status != 0 || !(in >> run.seconds >> run.cpuSeconds >> rows)) {
    std::fprintf(stderr, "COPY %s failed; see %s.err\n", mode.c_str(), result.c_str());
    return run;
  }
  run.status = 0;
  return run;
}

}  // namespace travex::bench
