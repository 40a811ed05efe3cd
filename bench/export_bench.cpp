// The master-data export against `sqlite3 DB .dump`, whole processes:
//
//   build/bench/bench_export_bench [--scale N] [--runs R] [--kronva PATH] [--work DIR]
//
// For demo databases at scale N and 2N (made in-process, not timed) it runs
// `kronva export --modules kontrahent,ceny,artykuly --all-warehouses` and
// `sqlite3 DB .dump` as child processes, R times each, and reports the best
// wall time of each, the rows exported per second, the export's speed
// against the dump's, time(2N)/time(N) and the peak memory of the export
// process (ru_maxrss of the child, from wait4). Goals: at least half the
// dump's speed, a 2N/N ratio of at most 2.2, peak memory independent of N.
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
#include <string>
#include <vector>

#include "bench/bench_process.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

Run best(const std::vector<std::string>& argv, const std::string& outPath, int runs) {
  Run result;
  for (int i = 0; i < runs; ++i) {
    Run r = spawnAndWait(argv, outPath);
    if (r.status != 0) return r;
    keepBest(result, r, i == 0);
  }
  return result;
}

bool makeDemo(const std::string& path, int scale) {
  fs::remove(path);
  auto gateway = travex::host::SqliteGateway::open(path);
  if (!gateway) return false;
  travex::host::db::registerHostObjects(**gateway);
  travex::Status s = travex::host::db::createHostDatabase(**gateway);
  if (s) s = travex::host::db::fillDemoData(**gateway, {.scale = scale});
  if (!s) std::fprintf(stderr, "demo database: %s\n", s.message().c_str());
  return s.isOk();
}

struct Measure {
  int scale = 0;
  long rows = 0;
  Run exportRun;
  Run dumpRun;
};

}  // namespace

int main(int argc, char** argv) {
  int scale = 2;
  int runs = 3;
  std::string kronva = (fs::path(argv[0]).parent_path() / ".." / "app" / "kronva").string();
  std::string work = (fs::temp_directory_path() / "travex_export_bench").string();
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

  std::vector<Measure> measures;
  for (int s : {scale, 2 * scale}) {
    Measure m;
    m.scale = s;
    const std::string db = work + "/demo_" + std::to_string(s) + ".db";
    const std::string file = work + "/export_" + std::to_string(s) + ".txt";
    if (!makeDemo(db, s)) return 1;
    m.exportRun =
        best({kronva, "export", "--db", db, "--file", file, "--modules", "kontrahent,ceny,artykuly",
              "--all-warehouses", "--documents-dir", work, "--temp-dir", work, "--ini", work + "/kronva.ini"},
             "/dev/null", runs);
    if (m.exportRun.status != 0) {
      std::fprintf(stderr, "kronva export failed (exit %d); run it by hand on %s\n", m.exportRun.status,
                   db.c_str());
      return 1;
    }
    m.dumpRun = best({"sqlite3", db, ".dump"}, "/dev/null", runs);
    if (m.dumpRun.status != 0) {
      std::fprintf(stderr, "sqlite3 .dump failed\n");
      return 1;
    }
    m.rows = countRows(file);
    measures.push_back(m);
  }

  std::printf("%-6s %9s %10s %10s %11s %10s %10s %12s %12s\n", "scale", "rows", "export s", "cpu s", "rows/s",
              "dump s", "cpu s", "speed/dump", "peak RSS MB");
  for (const Measure& m : measures) {
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %10.3f %10.3f %12.2f %12.1f\n", m.scale, m.rows,
                m.exportRun.seconds, m.exportRun.cpuSeconds,
                static_cast<double>(m.rows) / m.exportRun.seconds, m.dumpRun.seconds, m.dumpRun.cpuSeconds,
                m.dumpRun.seconds / m.exportRun.seconds, static_cast<double>(m.exportRun.maxRssKb) / 1024.0);
  }
  // Wall times of the best runs; CPU times are steadier on a busy machine.
  const Measure& n = measures[0];
  const Measure& n2 = measures[1];
  std::printf("time(2N)/time(N) = %.2f wall, %.2f cpu (goal <= 2.2)\n",
              n2.exportRun.seconds / n.exportRun.seconds, n2.exportRun.cpuSeconds / n.exportRun.cpuSeconds);
  std::printf("speed against .dump: %.2f wall, %.2f cpu at N; %.2f wall, %.2f cpu at 2N (goal >= 0.5)\n",
              n.dumpRun.seconds / n.exportRun.seconds, n.dumpRun.cpuSeconds / n.exportRun.cpuSeconds,
              n2.dumpRun.seconds / n2.exportRun.seconds, n2.dumpRun.cpuSeconds / n2.exportRun.cpuSeconds);
  std::printf("peak memory of the export: %.1f MB at N, %.1f MB at 2N\n",
              static_cast<double>(n.exportRun.maxRssKb) / 1024.0,
              static_cast<double>(n2.exportRun.maxRssKb) / 1024.0);
  return 0;
}
