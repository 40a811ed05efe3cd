// The master-data import against a plain SQLite copy of the same tables,
// whole processes:
//
//   build/bench/bench_import_bench [--scale N] [--max-scale M] [--runs R] [--instructions]
//                                  [--kronva PATH] [--work DIR]
//
// For demo databases at scales N, 2N, 4N ... up to M (default 1, 2, 4, 8;
// made and exported with `kronva export --modules kontrahent,ceny,artykuly
// --all-warehouses`, not timed) it times `kronva import` of the file into a
// fresh `kronva db init` database (the file's extra warehouses added), R
// times (default 1), each on a new copy of the empty target. In the same run
// it times a plain copy of the file's tables from the demo database into an
// empty copy of the target schema (ATTACH, then one INSERT ... SELECT per
// table in one transaction). Reported: the best wall and CPU times, rows per
// second of each (the import counts the file's data rows, the copy the rows
// it copied), the import's speed against the copy's, time(2N)/time(N) for
// every doubling and the peak memory of the import process (ru_maxrss of the
// child, from wait4); then one line per goal, met or not: at least a tenth
// of the copy's speed at scale 8, time(2N)/time(N) at most 2.1 for every
// doubling (judged on wall time), peak memory flat (the peak at the largest
// scale at most 1.5 times the peak at the smallest).
//
// --instructions runs each import under `valgrind --tool=callgrind` instead
// of timing it and reports the instructions, per row and per doubling
// (default scales 1, 2, 4): steady figures on a busy machine.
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

#include "bench/bench_databases.hpp"
#include "bench/bench_process.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

bool quiet(const std::vector<std::string>& argv) { return spawnAndWait(argv).status == 0; }

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, "travex_import_bench", o)) return 2;
  const std::string& kronva = o.kronva;
  const std::string& work = o.work;
  const std::vector<int> scales = o.scales();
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

  std::vector<AgainstReference> measures;
  std::vector<long long> instructions;
  for (int s : scales) {
    AgainstReference m;
    m.scale = s;
    const std::string demo = work + "/demo_" + std::to_string(s) + ".db";
    const std::string file = work + "/export_" + std::to_string(s) + ".txt";
    const std::string target = work + "/target.db";
    fs::remove(demo);
    if (!quiet({kronva, "db", "init", demo, "--demo", "--scale", std::to_string(s)})) {
      std::fprintf(stderr, "kronva db init --demo failed\n");
      return 1;
    }
    if (!quiet(with({kronva, "export", "--db", demo, "--file", file, "--modules", "kontrahent,ceny,artykuly",
                     "--all-warehouses"}))) {
      std::fprintf(stderr, "kronva export failed on %s\n", demo.c_str());
      return 1;
    }
    m.rows = countRows(file);
    const std::vector<std::string> import =
        with({kronva, "import", "--db", target, "--file", file, "--answer-warehouse", "tak"});
    if (o.instructions) {
      fs::copy_file(empty, target, fs::copy_options::overwrite_existing);
      const std::string report = work + "/callgrind_" + std::to_string(s) + ".txt";
      const long long n = countInstructions(import, report);
      if (n < 0) {
        std::fprintf(stderr,
                     "valgrind --tool=callgrind of kronva import failed (is valgrind installed?); see %s\n",
                     report.c_str());
        return 1;
      }
      instructions.push_back(n);
      measures.push_back(m);
      continue;
    }
    for (int i = 0; i < o.runs; ++i) {
      fs::copy_file(empty, target, fs::copy_options::overwrite_existing);
      Run r = spawnAndWait(import);
      if (r.status != 0) {
        std::fprintf(stderr, "kronva import failed (exit %d); run it by hand on %s\n", r.status,
                     file.c_str());
        return 1;
      }
      keepBest(m.job, r, i == 0);
      Run c = copyTables(empty, demo, work + "/copy.db", tables, m.referenceRows);
      if (c.status != 0) return 1;
      keepBest(m.reference, c, i == 0);
    }
    measures.push_back(m);
  }

  if (o.instructions) {
    std::vector<long> rows;
    rows.reserve(measures.size());
    for (const AgainstReference& m : measures) rows.push_back(m.rows);
    printInstructions("import", scales, instructions, rows);
    return 0;
  }

  printAgainstReference("import", "copy", measures);

  const int at8 = indexOf(scales, 8);
  if (at8 < 0) {
    std::printf("goal: import speed >= 0.1x the copy at scale 8: not measured (scale 8 not run)\n");
  } else {
    const double r = speedAgainstReference(measures[static_cast<std::size_t>(at8)]);
    std::printf("goal: import speed >= 0.1x the copy at scale 8: %.4f: %s\n", r, metText(r >= 0.1));
  }
  printJobGoals("import", scales, measures);
  return 0;
}
