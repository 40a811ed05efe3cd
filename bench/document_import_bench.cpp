// The document import against a plain SQLite copy of the same tables, whole
// processes:
//
//   build/bench/bench_document_import_bench [--scale N] [--max-scale M] [--runs R] [--work DIR]
//
// For demo databases at scales N, 2N, 4N ... up to M (default 1, 2, 4, 8;
// each given kDocumentsPerScale more MW documents of warehouse 1, every MW
// document of the warehouse marked, and exported with `kronva
// export-documents --kind documents`, not timed) it times `kronva
// import-documents` of the file into a fresh `kronva db init` database, R
// times (default 1), each on a new copy of the empty target: the master rows
// the documents need are found or made there, the MW documents become
// approved MP receipts. In the same run it times a plain copy of the file's
// twenty tables from the demo database into an empty copy of the target
// schema (ATTACH, then one INSERT ... SELECT per table in one transaction).
// Reported: the best wall and CPU times, rows per second of each (the
// import counts the file's data rows, the copy the rows it copied), the
// import's speed against the copy's, time(2N)/time(N) for every doubling and
// the peak memory of the import process; then one line per goal:
// time(2N)/time(N) at most 2.2 for every doubling, peak memory flat.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_databases.hpp"
#include "bench/bench_process.hpp"
#include "module/exchange/exchange_modules.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

constexpr double kDocumentDoublingGoal = 2.2;

struct Measure {
  int scale = 0;
  long fileRows = 0;
  long copyRows = 0;
  Run importRun;
  Run copyRun;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, "travex_document_import_bench", o)) return 2;
  if (o.instructions) {
    std::fprintf(stderr, "--instructions: not measured by this benchmark\n");
    return 2;
  }
  const std::vector<int> scales = o.scales();
  fs::create_directories(o.work);
  const std::vector<std::string> session = {"--temp-dir", o.work,  "--documents-dir",
                                            o.work,       "--ini", o.work + "/kronva.ini"};
  auto with = [&](std::vector<std::string> argv) {
    argv.insert(argv.end(), session.begin(), session.end());
    return argv;
  };
  const std::string empty = o.work + "/empty.db";
  fs::remove(empty);
  if (spawnAndWait({o.kronva, "db", "init", empty}).status != 0) {
    std::fprintf(stderr, "kronva db init failed\n");
    return 1;
  }
  std::vector<std::string> tables;
  for (const auto& t : travex::exchange::documentTables(travex::exchange::DocumentKind::Documents)) {
    tables.emplace_back(t.name);
  }

  std::vector<Measure> measures;
  for (int s : scales) {
    Measure m;
    m.scale = s;
    const std::string db = o.work + "/documents_" + std::to_string(s) + ".db";
    const std::string file = o.work + "/documents_" + std::to_string(s) + ".txt";
    const std::string target = o.work + "/target.db";
    if (!makeDocumentDatabase(db, s)) return 1;
    if (spawnAndWait(with({o.kronva, "export-documents", "--db", db, "--file", file, "--kind", "documents"}))
            .status != 0) {
      std::fprintf(stderr, "kronva export-documents failed on %s\n", db.c_str());
      return 1;
    }
    m.fileRows = countRows(file);
    const std::vector<std::string> import =
        with({o.kronva, "import-documents", "--db", target, "--file", file, "--answer-warehouse", "kontynuuj",
              "--answer-default-price", "nie"});
    for (int i = 0; i < o.runs; ++i) {
      fs::copy_file(empty, target, fs::copy_options::overwrite_existing);
      Run r = spawnAndWait(import);
      if (r.status != 0) {
        std::fprintf(stderr, "kronva import-documents failed (exit %d); run it by hand on %s\n", r.status,
                     file.c_str());
        return 1;
      }
      keepBest(m.importRun, r, i == 0);
      Run c = copyTables(empty, db, o.work + "/copy.db", tables, m.copyRows);
      if (c.status != 0) return 1;
      keepBest(m.copyRun, c, i == 0);
    }
    measures.push_back(m);
  }

  auto speed = [](long rows, double seconds) {
    return seconds > 0 ? static_cast<double>(rows) / seconds : 0;
  };
  std::printf("%-6s %9s %10s %10s %11s %9s %10s %11s %10s %10s %10s %12s\n", "scale", "rows", "import s",
              "cpu s", "rows/s", "copy rows", "copy s", "rows/s", "speed/copy", "2N/N wall", "2N/N cpu",
              "peak RSS MB");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    char wall[16] = "", cpu[16] = "";
    if (i > 0) {
      std::snprintf(wall, sizeof wall, "%.2f", m.importRun.seconds / measures[i - 1].importRun.seconds);
      std::snprintf(cpu, sizeof cpu, "%.2f", m.importRun.cpuSeconds / measures[i - 1].importRun.cpuSeconds);
    }
    const double copySpeed = speed(m.copyRows, m.copyRun.seconds);
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %9ld %10.3f %11.0f %10.4f %10s %10s %12.1f\n", m.scale,
                m.fileRows, m.importRun.seconds, m.importRun.cpuSeconds,
                speed(m.fileRows, m.importRun.seconds), m.copyRows, m.copyRun.seconds, copySpeed,
                copySpeed > 0 ? speed(m.fileRows, m.importRun.seconds) / copySpeed : 0, wall, cpu,
                static_cast<double>(m.importRun.maxRssKb) / 1024.0);
  }
  const Worst wall = worstDoubling(scales, [&](std::size_t i) { return measures[i].importRun.seconds; });
  const Worst cpu = worstDoubling(scales, [&](std::size_t i) { return measures[i].importRun.cpuSeconds; });
  std::printf(
      "goal: document import time(2N)/time(N) <= %.1f for every doubling: worst %.2f wall (%d -> %d), %.2f "
      "cpu (%d -> %d): %s\n",
      kDocumentDoublingGoal, wall.ratio, wall.from, 2 * wall.from, cpu.ratio, cpu.from, 2 * cpu.from,
      metText(wall.ratio <= kDocumentDoublingGoal));
  printMemoryGoal("document import", scales, measures.front().importRun.maxRssKb,
                  measures.back().importRun.maxRssKb);
  return 0;
}
