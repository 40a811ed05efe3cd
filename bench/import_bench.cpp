// The master-data import against a plain SQLite copy of the same tables,
// whole processes:
//
//   build/bench/bench_import_bench [--scale N] [--runs R] [--kronva PATH] [--work DIR]
//
// For demo databases at scale N and 2N (made and exported with `kronva
// export --modules kontrahent,ceny,artykuly`, not timed) it times `kronva
// import` of the file into a fresh `kronva db init` database, R times, each
// on a new copy of the empty target. In the same run it times a plain copy of
// the file's tables from the demo database into an empty copy of the target
// schema (ATTACH, then one INSERT ... SELECT per table in one transaction).
// Reported: the best wall and CPU times, rows per second of each (the import
// counts the file's data rows, the copy the rows it copied), the import's
// speed against the copy's, time(2N)/time(N) and the peak memory of the import
// process (ru_maxrss of the child, from wait4). Goals: at least a tenth of
// the copy's speed, a 2N/N ratio of at most 2.2, peak memory flat in N.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_process.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/import/driver_modules.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

bool quiet(const std::vector<std::string>& argv) { return spawnAndWait(argv).status == 0; }

// The tables of the file: the three modules' section lists.
std::vector<std::string> fileTables() {
  using travex::import::ImportModule;
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (auto [module, variant] : {std::pair{ImportModule::Contractors, 0}, std::pair{ImportModule::Prices, 0},
                                 std::pair{ImportModule::Articles, 1}}) {
    for (std::string_view t : travex::import::moduleTableList(module, variant)) {
      if (seen.insert(std::string(t)).second) out.emplace_back(t);
    }
  }
  return out;
}

bool execAll(travex::host::SqliteGateway& g, const std::string& sql) {
  travex::Status s = g.executeNative(sql);
  if (!s) std::fprintf(stderr, "copy: %s\n", s.message().c_str());
  return s.isOk();
}

// The plain copy: the file's tables emptied in a copy of the empty target
// (not timed), then filled from the demo database in one transaction.
Run copyTables(const std::string& emptyTarget, const std::string& demo, const std::string& copyPath,
               const std::vector<std::string>& tables, long& rows) {
  Run run;
  fs::copy_file(emptyTarget, copyPath, fs::copy_options::overwrite_existing);
  auto gateway = travex::host::SqliteGateway::open(copyPath);
  if (!gateway) return run;
  travex::host::SqliteGateway& g = **gateway;
  std::string clear;
  for (const std::string& t : tables) clear += "DELETE FROM " + t + ";";
  if (!execAll(g, clear) || !execAll(g, "ATTACH '" + demo + "' AS src")) return run;
  std::string copy = "BEGIN;";
  for (const std::string& t : tables) copy += "INSERT INTO main." + t + " SELECT * FROM src." + t + ";";
  copy += "COMMIT;";
  const double cpu = cpuNow();
  const auto start = std::chrono::steady_clock::now();
  if (!execAll(g, copy)) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = cpuNow() - cpu;
  rows = 0;
  for (const std::string& t : tables) {
    auto cursor = g.query("SELECT COUNT(*) FROM " + t);
    travex::SqlRow r;
    if (cursor && (*cursor)->next(r) && !r.empty() && r[0]) rows += std::atol(r[0]->c_str());
  }
  run.status = 0;
  return run;
}

struct Measure {
  int scale = 0;
  long fileRows = 0;
  long copyRows = 0;
  Run importRun;
  Run copyRun;
};

}  // namespace

int main(int argc, char** argv) {
  int scale = 1;
  int runs = 1;
  std::string kronva = (fs::path(argv[0]).parent_path() / ".." / "app" / "kronva").string();
  std::string work = (fs::temp_directory_path() / "travex_import_bench").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--scale")
      scale = std::max(1, std::atoi(argv[i + 1]));
    else if (opt == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (opt == "--kronva")
      kronva = argv[i + 1];
    else if (opt == "--work")
      work = argv[i + 1];
  }
  fs::create_directories(work);
  const std::vector<std::string> session = {"--temp-dir", work,    "--documents-dir",
                                            work,         "--ini", work + "/kronva.ini"};
  auto with = [&](std::vector<std::string> argv) {
    argv.insert(argv.end(), session.begin(), session.end());
    return argv;
  };

  const std::string empty = work + "/empty.db";
  fs::remove(empty);
  if (!quiet({kronva, "db", "init", empty})) {
    std::fprintf(stderr, "kronva db init failed\n");
    return 1;
  }
  const std::vector<std::string> tables = fileTables();

  std::vector<Measure> measures;
  for (int s : {scale, 2 * scale}) {
    Measure m;
    m.scale = s;
    const std::string demo = work + "/demo_" + std::to_string(s) + ".db";
    const std::string file = work + "/export_" + std::to_string(s) + ".txt";
    const std::string target = work + "/target.db";
    fs::remove(demo);
    if (!quiet({kronva, "db", "init", demo, "--demo", "--scale", std::to_string(s)})) {
      std::fprintf(stderr, "kronva db init --demo failed\n");
      return 1;
    }
    if (!quiet(with(
            {kronva, "export", "--db", demo, "--file", file, "--modules", "kontrahent,ceny,artykuly"}))) {
      std::fprintf(stderr, "kronva export failed on %s\n", demo.c_str());
      return 1;
    }
    m.fileRows = countRows(file);
    for (int i = 0; i < runs; ++i) {
      fs::copy_file(empty, target, fs::copy_options::overwrite_existing);
      Run r = spawnAndWait(with({kronva, "import", "--db", target, "--file", file}));
      if (r.status != 0) {
        std::fprintf(stderr, "kronva import failed (exit %d); run it by hand on %s\n", r.status,
                     file.c_str());
        return 1;
      }
      keepBest(m.importRun, r, i == 0);
      Run c = copyTables(empty, demo, work + "/copy.db", tables, m.copyRows);
      if (c.status != 0) return 1;
      keepBest(m.copyRun, c, i == 0);
    }
    measures.push_back(m);
  }

  std::printf("%-6s %9s %10s %10s %11s %9s %10s %10s %11s %10s %12s\n", "scale", "rows", "import s", "cpu s",
              "rows/s", "copy rows", "copy s", "cpu s", "rows/s", "speed/copy", "peak RSS MB");
  auto speed = [](long rows, double seconds) {
    return seconds > 0 ? static_cast<double>(rows) / seconds : 0;
  };
  for (const Measure& m : measures) {
    const double importSpeed = speed(m.fileRows, m.importRun.seconds);
    const double copySpeed = speed(m.copyRows, m.copyRun.seconds);
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %9ld %10.3f %10.3f %11.0f %10.4f %12.1f\n", m.scale,
                m.fileRows, m.importRun.seconds, m.importRun.cpuSeconds, importSpeed, m.copyRows,
                m.copyRun.seconds, m.copyRun.cpuSeconds, copySpeed,
                copySpeed > 0 ? importSpeed / copySpeed : 0,
                static_cast<double>(m.importRun.maxRssKb) / 1024.0);
  }
  const Measure& n = measures[0];
  const Measure& n2 = measures[1];
  std::printf("time(2N)/time(N) = %.2f wall, %.2f cpu (goal <= 2.2)\n",
              n2.importRun.seconds / n.importRun.seconds, n2.importRun.cpuSeconds / n.importRun.cpuSeconds);
  std::printf("speed against the copy (rows/s): %.4f at N, %.4f at 2N (goal >= 0.1)\n",
              speed(n.fileRows, n.importRun.seconds) / speed(n.copyRows, n.copyRun.seconds),
              speed(n2.fileRows, n2.importRun.seconds) / speed(n2.copyRows, n2.copyRun.seconds));
  std::printf("peak memory of the import: %.1f MB at N, %.1f MB at 2N\n",
              static_cast<double>(n.importRun.maxRssKb) / 1024.0,
              static_cast<double>(n2.importRun.maxRssKb) / 1024.0);
  return 0;
}
