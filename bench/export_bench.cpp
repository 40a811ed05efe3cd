// The master-data export against `sqlite3 DB .dump`, whole processes:
//
//   build/bench/bench_export_bench [--scale N] [--max-scale M] [--runs R] [--instructions]
//                                  [--kronva PATH] [--work DIR]
//
// For demo databases at scales N, 2N, 4N ... up to M (default 1, 2, 4, 8;
// made in-process, not timed) it runs `kronva export --modules
// kontrahent,ceny,artykuly --all-warehouses` and `sqlite3 DB .dump` as child
// processes, R times each (default 1), and reports the best wall time of
// each, the rows exported per second, the export's speed against the dump's
// (dump time / export time), time(2N)/time(N) for every doubling and the
// peak memory of the export process (ru_maxrss of the child, from wait4);
// then one line per goal, met or not: at least 0.75 of the dump's speed at
// scale 8, time(2N)/time(N) at most 2.1 for every doubling (judged on wall
// time), peak memory flat (the peak at the largest scale at most 1.5 times
// the peak at the smallest).
//
// --instructions runs the export and the dump under `valgrind
// --tool=callgrind` instead of timing them and reports the export's
// instructions, per row and per doubling, and the dump's instructions
// against the export's (default scales 1, 2, 4).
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
  Options o;
  if (!parseOptions(argc, argv, "travex_export_bench", o)) return 2;
  const std::string& work = o.work;
  const std::vector<int> scales = o.scales();
  fs::create_directories(work);

  std::vector<Measure> measures;
  std::vector<long long> exportInstructions;
  std::vector<long long> dumpInstructions;
  for (int s : scales) {
    Measure m;
    m.scale = s;
    const std::string db = work + "/demo_" + std::to_string(s) + ".db";
    const std::string file = work + "/export_" + std::to_string(s) + ".txt";
    if (!makeDemo(db, s)) return 1;
    const std::vector<std::string> exportArgv = {o.kronva,
                                                 "export",
                                                 "--db",
                                                 db,
                                                 "--file",
                                                 file,
                                                 "--modules",
                                                 "kontrahent,ceny,artykuly",
                                                 "--all-warehouses",
                                                 "--documents-dir",
                                                 work,
                                                 "--temp-dir",
                                                 work,
                                                 "--ini",
                                                 work + "/kronva.ini"};
    const std::vector<std::string> dumpArgv = {"sqlite3", db, ".dump"};
    if (o.instructions) {
      const std::string report = work + "/callgrind_" + std::to_string(s) + ".txt";
      const long long e = countInstructions(exportArgv, report);
      const long long d = e < 0 ? -1 : countInstructions(dumpArgv, report);
      if (e < 0 || d < 0) {
        std::fprintf(stderr, "valgrind --tool=callgrind of %s failed (is valgrind installed?); see %s\n",
                     e < 0 ? "kronva export" : "sqlite3 .dump", report.c_str());
        return 1;
      }
      exportInstructions.push_back(e);
      dumpInstructions.push_back(d);
      m.rows = countRows(file);
      measures.push_back(m);
      continue;
    }
    m.exportRun = best(exportArgv, "/dev/null", o.runs);
    if (m.exportRun.status != 0) {
      std::fprintf(stderr, "kronva export failed (exit %d); run it by hand on %s\n", m.exportRun.status,
                   db.c_str());
      return 1;
    }
    m.dumpRun = best(dumpArgv, "/dev/null", o.runs);
    if (m.dumpRun.status != 0) {
      std::fprintf(stderr, "sqlite3 .dump failed\n");
      return 1;
    }
    m.rows = countRows(file);
    measures.push_back(m);
  }

  if (o.instructions) {
    std::vector<long> rows;
    rows.reserve(measures.size());
    for (const Measure& m : measures) rows.push_back(m.rows);
    printInstructions("export", scales, exportInstructions, rows);
    std::printf("speed against .dump by instructions (dump / export):");
    for (std::size_t i = 0; i < scales.size(); ++i) {
      std::printf(" %.3f at %d",
                  static_cast<double>(dumpInstructions[i]) / static_cast<double>(exportInstructions[i]),
                  scales[i]);
    }
    std::printf("\n");
    return 0;
  }

  std::printf("%-6s %9s %10s %10s %11s %10s %10s %12s %10s %10s %12s\n", "scale", "rows", "export s", "cpu s",
              "rows/s", "dump s", "cpu s", "speed/dump", "2N/N wall", "2N/N cpu", "peak RSS MB");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    char wall[16] = "", cpu[16] = "";
    if (i > 0) {
      std::snprintf(wall, sizeof wall, "%.2f", m.exportRun.seconds / measures[i - 1].exportRun.seconds);
      std::snprintf(cpu, sizeof cpu, "%.2f", m.exportRun.cpuSeconds / measures[i - 1].exportRun.cpuSeconds);
    }
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %10.3f %10.3f %12.2f %10s %10s %12.1f\n", m.scale, m.rows,
                m.exportRun.seconds, m.exportRun.cpuSeconds,
                static_cast<double>(m.rows) / m.exportRun.seconds, m.dumpRun.seconds, m.dumpRun.cpuSeconds,
                m.dumpRun.seconds / m.exportRun.seconds, wall, cpu,
                static_cast<double>(m.exportRun.maxRssKb) / 1024.0);
  }

  const int at8 = indexOf(scales, 8);
  if (at8 < 0) {
    std::printf("goal: export speed >= 0.75x .dump at scale 8: not measured (scale 8 not run)\n");
  } else {
    const Measure& m = measures[static_cast<std::size_t>(at8)];
    const double r = m.dumpRun.seconds / m.exportRun.seconds;
    std::printf("goal: export speed >= 0.75x .dump at scale 8: %.2f wall (%.2f cpu): %s\n", r,
                m.dumpRun.cpuSeconds / m.exportRun.cpuSeconds, metText(r >= 0.75));
  }
  printDoublingGoal("export", scales,
                    worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.seconds; }),
                    worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.cpuSeconds; }));
  printMemoryGoal("export", scales, measures.front().exportRun.maxRssKb, measures.back().exportRun.maxRssKb);
  return 0;
}
