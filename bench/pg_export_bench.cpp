// The master-data export from a PostgreSQL server against COPY (SELECT ...)
// TO STDOUT of the same tables, whole processes:
//
//   build/bench/bench_pg_export_bench [--scale N] [--max-scale M] [--runs R] [--kronva PATH]
//                                     [--work DIR]
//
// The server is the one TRAVEX_PG_URI names, or one of its own started
// with scripts/pg_server.sh into WORK/pg (and stopped at the end). For demo
// databases at scales N, 2N, 4N ... up to M (default 1, 2, 4, 8; SQLite
// files made by `kronva db init --demo`, not timed) a server database is
// made by `kronva db init` and given the demo's rows of the export's tables
// by COPY (not timed); then `kronva export --db postgresql://... --modules
// kontrahent,ceny,artykuly --all-warehouses` runs as a child process and,
// in the same run, COPY (SELECT * FROM table) TO STDOUT of each of those
// tables through libpq, R times each (default 1). Reported: the best wall
// and CPU times, the rows exported per second (the file's data rows) and
// copied out per second, the export's speed against COPY's (COPY's rows/s
// over the export's), time(2N)/time(N) for every doubling and the peak
// memory of the export process (ru_maxrss of the child, from wait4); then
// one line per goal, met or not: time(2N)/time(N) at most 2.1 for every
// doubling (wall time), peak memory flat (the peak at the largest scale at
// most 1.5 times the peak at the smallest).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_databases.hpp"
#include "bench/bench_pg.hpp"
#include "bench/bench_process.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

bool quiet(const std::vector<std::string>& argv) { return spawnAndWait(argv).status == 0; }

struct Measure {
  int scale = 0;
  long rows = 0;
  long copyRows = 0;
  Run exportRun;
  Run copyRun;
};

}  // namespace

int main(int argc, char** argv) {
  if (isCopyChild(argc, argv)) return copyChildMain(argv);
  Options o;
  if (!parseOptions(argc, argv, "travex_pg_export_bench", o)) return 2;
  if (o.instructions) {
    std::fprintf(stderr, "--instructions: not on the server benches (the server's work is not counted)\n");
    return 2;
  }
  const std::string& kronva = o.kronva;
  const std::string& work = o.work;
  const std::vector<int> scales = o.scales();
  fs::create_directories(work);
  BenchServer server(work + "/pg");
  if (!server.start()) return 1;
  const std::string db = "travex_bench_export_" + std::to_string(getpid());
  const std::string uri = server.databaseUri(db);

  std::vector<Measure> measures;
  for (int s : scales) {
    Measure m;
    m.scale = s;
    const std::string demo = work + "/demo_" + std::to_string(s) + ".db";
    const std::string file = work + "/export_" + std::to_string(s) + ".txt";
    fs::remove(demo);
    if (!quiet({kronva, "db", "init", demo, "--demo", "--scale", std::to_string(s)})) {
      std::fprintf(stderr, "kronva db init --demo failed\n");
      return 1;
    }
    if (!server.recreate(db) || !quiet({kronva, "db", "init", uri})) {
      std::fprintf(stderr, "kronva db init %s failed\n", uri.c_str());
      return 1;
    }
    long filled = 0;
    if (copyInChild(argv[0], "in", uri, demo, work + "/copy.txt", filled).status != 0) return 1;
    const std::vector<std::string> exportArgv = {kronva,
                                                 "export",
                                                 "--db",
                                                 uri,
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
    for (int i = 0; i < o.runs; ++i) {
      Run r = spawnAndWait(exportArgv, "/dev/null", work + "/export.err");
      if (r.status != 0) {
        std::fprintf(stderr, "kronva export failed (exit %d); see %s/export.err\n", r.status, work.c_str());
        return 1;
      }
      keepBest(m.exportRun, r, i == 0);
      Run c = copyInChild(argv[0], "out", uri, demo, work + "/copy.txt", m.copyRows);
      if (c.status != 0) return 1;
      keepBest(m.copyRun, c, i == 0);
    }
    m.rows = countRows(file);
    measures.push_back(m);
  }
  {
    auto admin = travex::host::sql::PgConnection::connect(server.uri());
    if (admin) (void)(*admin)->exec("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  }

  auto speed = [](long rows, double seconds) {
    return seconds > 0 ? static_cast<double>(rows) / seconds : 0;
  };
  auto against = [&](const Measure& m) {
    const double copySpeed = speed(m.copyRows, m.copyRun.seconds);
    return copySpeed > 0 ? speed(m.rows, m.exportRun.seconds) / copySpeed : 0;
  };
  std::printf("%-6s %9s %10s %10s %11s %9s %10s %10s %11s %10s %10s %10s %12s\n", "scale", "rows", "export s",
              "cpu s", "rows/s", "copy rows", "COPY s", "cpu s", "rows/s", "speed/COPY", "2N/N wall",
              "2N/N cpu", "peak RSS MB");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    char wall[16] = "", cpu[16] = "";
    if (i > 0) {
      std::snprintf(wall, sizeof wall, "%.2f", m.exportRun.seconds / measures[i - 1].exportRun.seconds);
      std::snprintf(cpu, sizeof cpu, "%.2f", m.exportRun.cpuSeconds / measures[i - 1].exportRun.cpuSeconds);
    }
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %9ld %10.3f %10.3f %11.0f %10.4f %10s %10s %12.1f\n", m.scale,
                m.rows, m.exportRun.seconds, m.exportRun.cpuSeconds, speed(m.rows, m.exportRun.seconds),
                m.copyRows, m.copyRun.seconds, m.copyRun.cpuSeconds, speed(m.copyRows, m.copyRun.seconds),
                against(m), wall, cpu, static_cast<double>(m.exportRun.maxRssKb) / 1024.0);
  }
  printDoublingGoal("export", scales,
                    worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.seconds; }),
                    worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.cpuSeconds; }));
  printMemoryGoal("export", scales, measures.front().exportRun.maxRssKb, measures.back().exportRun.maxRssKb);
  return 0;
}
