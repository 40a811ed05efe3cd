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

  std::vector<AgainstReference> measures;
  for (int s : scales) {
    AgainstReference m;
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
      keepBest(m.job, r, i == 0);
      Run c = copyInChild(argv[0], "out", uri, demo, work + "/copy.txt", m.referenceRows);
      if (c.status != 0) return 1;
      keepBest(m.reference, c, i == 0);
    }
    m.rows = countRows(file);
    measures.push_back(m);
  }
  {
    auto admin = travex::host::sql::PgConnection::connect(server.uri());
    if (admin) (void)(*admin)->exec("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  }

  printAgainstReference("export", "COPY", measures);
  printJobGoals("export", scales, measures);
  return 0;
}
