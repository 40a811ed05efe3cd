// The demo data on a PostgreSQL server against the same on SQLite, in one
// process:
//
//   build/bench/bench_demo_data_bench [--scale N] [--max-scale M] [--runs R] [--pg URI]
//
// For scales N, 2N, 4N ... up to M (default 1, 2, 4) it times the demo
// generator on a new host database with its minimal base rows (made before
// the clock starts), R times (default 3), best run: on a SQLite file
// (fillDemoData through the gateway), and on the server (URI, else
// TRAVEX_PG_URI; a new database per run, dropped afterwards) with its rows
// sent by COPY and, as the reference, by a prepared INSERT per row, each in
// one transaction with the commit timed. Reported per scale: the rows the
// demo added, seconds and rows per second of each, the server's time
// against SQLite's and COPY's gain over the INSERTs; then time(2N)/time(N)
// for every doubling.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_pg.hpp"
#include "host/db/base_data.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/db/native_db.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace {
namespace fs = std::filesystem;
namespace db = travex::host::db;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_demo_data_bench: %s\n", what.c_str());
  std::exit(1);
}

double seconds(const std::function<travex::Status()>& work) {
  const auto start = std::chrono::steady_clock::now();
  if (travex::Status s = work(); !s) die(s.message());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rows in every table of the host schema.
long long allRows(travex::SqlGateway& gateway) {
  std::vector<std::string> tables;
  {
    auto cursor = gateway.query(
        "SELECT name FROM sysobjects WHERE xtype = 'U' AND name <> 'TRAVEX_KOLUMNY' ORDER BY name");
    if (!cursor) die(cursor.status().message());
    travex::SqlRow row;
    while ((*cursor)->next(row)) tables.push_back(*row[0]);
  }
  long long total = 0;
  for (const std::string& table : tables) {
    auto cursor = gateway.query("SELECT count(*) FROM " + table);
    if (!cursor) die(cursor.status().message());
    travex::SqlRow row;
    if ((*cursor)->next(row) && row[0]) total += std::stoll(*row[0]);
  }
  return total;
}

struct Run {
  double seconds = 0;
  long long rows = 0;
};

Run onSqlite(const fs::path& dir, int scale) {
  const fs::path file = dir / ("demo_" + std::to_string(scale) + ".db");
  fs::remove(file);
  auto gateway = travex::host::SqliteGateway::open(file.string());
  if (!gateway) die(gateway.status().message());
  db::registerHostObjects(**gateway);
  if (travex::Status s = db::createHostDatabase(**gateway, db::BaseRows::Minimal); !s) die(s.message());
  const long long before = allRows(**gateway);
  Run run;
  run.seconds = seconds([&] { return db::fillDemoData(**gateway, {scale, db::DemoOptions{}.seed}); });
  run.rows = allRows(**gateway) - before;
  gateway->reset();
  fs::remove(file);
  return run;
}

Run onServer(const std::string& server, int scale, db::DemoLoad load) {
  static int counter = 0;
  const std::string name =
      "travex_bench_demo_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  auto admin = travex::host::sql::PgConnection::connect(server);
  if (!admin) die(admin.status().message());
  if (auto made = (*admin)->exec("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'"); !made)
    die(made.status().message());
  Run run;
  {
    auto gateway = travex::host::sql::PgGateway::open(travex::bench::databaseUriOf(server, name));
    if (!gateway) die(gateway.status().message());
    db::registerHostObjects(**gateway);
    if (travex::Status s = db::createHostDatabase(**gateway, db::BaseRows::Minimal); !s) die(s.message());
    const long long before = allRows(**gateway);
    run.seconds = seconds([&]() -> travex::Status {
      travex::host::sql::PgConnection& connection = (*gateway)->connection();
      if (travex::Status s = connection.begin(); !s) return s;
      if (travex::Status s = db::generateDemoData(connection, {scale, db::DemoOptions{}.seed}, load); !s)
        return s;
      db::PgNativeDb native(connection);
      if (travex::Status s = db::ensureWarehouseDocumentTypes(native); !s) return s;
      return connection.commit();
    });
    run.rows = allRows(**gateway) - before;
  }
  if (auto dropped = (*admin)->exec("DROP DATABASE " + name + " WITH (FORCE)"); !dropped)
    die(dropped.status().message());
  return run;
}

Run best(int runs, const std::function<Run()>& one) {
  Run out;
  for (int i = 0; i < runs; ++i) {
    const Run r = one();
    if (i == 0 || r.seconds < out.seconds) out = r;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 1;
  int maxScale = 4;
  int runs = 3;
  std::string server;
  if (const char* uri = std::getenv("TRAVEX_PG_URI")) server = uri;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) die(a + " needs a value");
      return argv[++i];
    };
    if (a == "--scale") {
      scale = std::stoi(value());
    } else if (a == "--max-scale") {
      maxScale = std::stoi(value());
    } else if (a == "--runs") {
      runs = std::stoi(value());
    } else if (a == "--pg") {
      server = value();
    } else {
      die("unknown argument " + a);
    }
  }
  if (server.empty()) die("no server: give --pg postgresql://... or set TRAVEX_PG_URI");
  const fs::path dir = fs::temp_directory_path() / ("travex_demo_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);

  struct Line {
    int scale;
    Run sqlite, copy, inserts;
  };
  std::vector<Line> lines;
  std::printf("%6s %9s | %16s | %16s | %16s | %7s %7s\n", "scale", "rows", "SQLite s rows/s", "server COPY",
              "server INSERT", "srv/sql", "INS/CPY");
  for (int s = scale; s <= maxScale; s *= 2) {
    Line l{s, best(runs, [&] { return onSqlite(dir, s); }),
           best(runs, [&] { return onServer(server, s, db::DemoLoad::Copy); }),
           best(runs, [&] { return onServer(server, s, db::DemoLoad::Statements); })};
    if (l.copy.rows != l.sqlite.rows || l.inserts.rows != l.sqlite.rows) {
      die("the engines hold different row counts at scale " + std::to_string(s));
    }
    auto rate = [&](const Run& r) { return static_cast<double>(r.rows) / r.seconds; };
    std::printf("%6d %9lld | %6.3f %9.0f | %6.3f %9.0f | %6.3f %9.0f | %7.2f %7.2f\n", s, l.sqlite.rows,
                l.sqlite.seconds, rate(l.sqlite), l.copy.seconds, rate(l.copy), l.inserts.seconds,
                rate(l.inserts), l.copy.seconds / l.sqlite.seconds, l.inserts.seconds / l.copy.seconds);
    lines.push_back(l);
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Line& a = lines[i - 1];
    const Line& b = lines[i];
    std::printf("time(%d)/time(%d): SQLite %.2f, server COPY %.2f, server INSERT %.2f\n", b.scale, a.scale,
                b.sqlite.seconds / a.sqlite.seconds, b.copy.seconds / a.copy.seconds,
                b.inserts.seconds / a.inserts.seconds);
  }
  fs::remove_all(dir);
  return 0;
}
