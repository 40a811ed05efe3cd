// The document export against `sqlite3 DB .dump`, whole processes:
//
//   build/bench/bench_document_export_bench [--scale N] [--max-scale M] [--runs R]
//                                           [--kronva PATH] [--work DIR]
//
// For demo databases at scales N, 2N, 4N ... up to M (default 1, 2, 4, 8;
// made in-process, not timed), each given kDocumentsPerScale MW documents
// per scale in its first warehouse with kPositionsPerDocument positions each
// (articles and contractors of the demo data, a serial code on every third
// position), all of them marked for the first user, it runs `kronva
// export-documents --kind documents` and `sqlite3 DB .dump` as child
// processes, R times each (default 1), and reports the best wall time of
// each, the rows exported per second, the export's speed against the
// dump's (dump time / export time), time(2N)/time(N) for every doubling
// and the peak memory of the export process; then one line per goal, met
// or not: time(2N)/time(N) at most 2.2 for every doubling (wall time),
// peak memory flat (the peak at the largest scale at most 1.5 times the
// peak at the smallest).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_databases.hpp"
#include "bench/bench_process.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

constexpr double kDocumentDoublingGoal = 2.2;

Run best(const std::vector<std::string>& argv, int runs) {
  Run result;
  for (int i = 0; i < runs; ++i) {
    Run r = spawnAndWait(argv, "/dev/null");
    if (r.status != 0) return r;
    keepBest(result, r, i == 0);
  }
  return result;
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
  if (!parseOptions(argc, argv, "travex_document_export_bench", o)) return 2;
  if (o.instructions) {
    std::fprintf(stderr, "--instructions: not measured by this benchmark\n");
    return 2;
  }
  const std::vector<int> scales = o.scales();
  fs::create_directories(o.work);

  std::vector<Measure> measures;
  for (int s : scales) {
    Measure m;
    m.scale = s;
    const std::string db = o.work + "/documents_" + std::to_string(s) + ".db";
    const std::string file = o.work + "/documents_" + std::to_string(s) + ".txt";
    if (!makeDocumentDatabase(db, s)) return 1;
    const std::vector<std::string> exportArgv = {
        o.kronva,    "export-documents", "--db", db,           "--file", file,    "--kind",
        "documents", "--documents-dir",  o.work, "--temp-dir", o.work,   "--ini", o.work + "/kronva.ini"};
    m.exportRun = best(exportArgv, o.runs);
    if (m.exportRun.status != 0) {
      std::fprintf(stderr, "kronva export-documents failed (exit %d); run it by hand on %s\n",
                   m.exportRun.status, db.c_str());
      return 1;
    }
    m.dumpRun = best({"sqlite3", db, ".dump"}, o.runs);
    if (m.dumpRun.status != 0) {
      std::fprintf(stderr, "sqlite3 .dump failed\n");
      return 1;
    }
    m.rows = countRows(file);
    measures.push_back(m);
  }

  std::printf("%-6s %9s %10s %10s %11s %10s %12s %10s %10s %12s\n", "scale", "rows", "export s", "cpu s",
              "rows/s", "dump s", "speed/dump", "2N/N wall", "2N/N cpu", "peak RSS MB");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    char wall[16] = "", cpu[16] = "";
    if (i > 0) {
      std::snprintf(wall, sizeof wall, "%.2f", m.exportRun.seconds / measures[i - 1].exportRun.seconds);
      std::snprintf(cpu, sizeof cpu, "%.2f", m.exportRun.cpuSeconds / measures[i - 1].exportRun.cpuSeconds);
    }
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %10.3f %12.2f %10s %10s %12.1f\n", m.scale, m.rows,
                m.exportRun.seconds, m.exportRun.cpuSeconds,
                static_cast<double>(m.rows) / m.exportRun.seconds, m.dumpRun.seconds,
                m.dumpRun.seconds / m.exportRun.seconds, wall, cpu,
                static_cast<double>(m.exportRun.maxRssKb) / 1024.0);
  }
  const Worst wall = worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.seconds; });
  const Worst cpu = worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.cpuSeconds; });
  std::printf(
      "goal: document export time(2N)/time(N) <= %.1f for every doubling: worst %.2f wall (%d -> %d), %.2f "
      "cpu (%d -> %d): %s\n",
      kDocumentDoublingGoal, wall.ratio, wall.from, 2 * wall.from, cpu.ratio, cpu.from, 2 * cpu.from,
      metText(wall.ratio <= kDocumentDoublingGoal));
  printMemoryGoal("document export", scales, measures.front().exportRun.maxRssKb,
                  measures.back().exportRun.maxRssKb);
  return 0;
}
