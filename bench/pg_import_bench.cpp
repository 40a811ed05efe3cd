// The master-data import on a PostgreSQL server against COPY FROM STDIN of
// the same rows into the same tables, whole processes:
//
//   build/bench/bench_pg_import_bench [--scale N] [--max-scale M] [--runs R] [--kronva PATH]
//                                     [--work DIR]
//
// The server is the one TRAVEX_PG_URI names, or one of its own started
// with scripts/pg_server.sh into WORK/pg (and stopped at the end). For demo
// databases at scales N, 2N, 4N ... up to M (default 1, 2, 4, 8; SQLite
// files made and exported with `kronva export --modules
// kontrahent,ceny,artykuly --all-warehouses`, not timed) it times `kronva
// import --db postgresql://...` of each file into a server database made
// afresh by `kronva db init` (the file's extra warehouses added), R times
// (default 1). In the same run, into a like database (made the same way,
// the file's tables emptied, not timed), it times COPY FROM STDIN through
// libpq of the demo's rows of the file's tables, in one transaction.
// Reported: the best wall and CPU times, rows per second of each (the
// import counts the file's data rows, the copy the rows it copied), the
// import's speed against the copy's, time(2N)/time(N) for every doubling
// and the peak memory of the import process (ru_maxrss of the child, from
// wait4); then one line per goal, met or not: time(2N)/time(N) at most 2.1
// for every doubling (wall time), peak memory flat (the peak at the
// largest scale at most 1.5 times the peak at the smallest).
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
  if (!parseOptions(argc, argv, "travex_pg_import_bench", o)) return 2;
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
  const std::vector<std::string> session = {"--temp-dir", work,    "--documents-dir",
                                            work,         "--ini", work + "/kronva.ini"};
  auto with = [&](std::vector<std::string> argv) {
    argv.insert(argv.end(), session.begin(), session.end());
    return argv;
  };
  const std::string suffix = "_" + std::to_string(getpid());
  const std::string importDb = "travex_bench_import" + suffix;
  const std::string copyDb = "travex_bench_copy" + suffix;
  // A database made afresh and given the host schema and base rows.
  auto fresh = [&](const std::string& name) {
    if (!server.recreate(name)) return false;
    if (quiet({kronva, "db", "init", server.databaseUri(name)})) return true;
    std::fprintf(stderr, "kronva db init %s failed\n", server.databaseUri(name).c_str());
    return false;
  };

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
    if (!quiet(with({kronva, "export", "--db", demo, "--file", file, "--modules", "kontrahent,ceny,artykuly",
                     "--all-warehouses"}))) {
      std::fprintf(stderr, "kronva export failed on %s\n", demo.c_str());
      return 1;
    }
    m.rows = countRows(file);
    const std::vector<std::string> import = with({kronva, "import", "--db", server.databaseUri(importDb),
                                                  "--file", file, "--answer-warehouse", "tak"});
    for (int i = 0; i < o.runs; ++i) {
      if (!fresh(importDb)) return 1;
      Run r = spawnAndWait(import, work + "/import.out", work + "/import.err");
      if (r.status != 0) {
        std::fprintf(stderr, "kronva import failed (exit %d); see %s/import.out, import.err\n", r.status,
                     work.c_str());
        return 1;
      }
      keepBest(m.job, r, i == 0);
      if (!fresh(copyDb)) return 1;
      Run c =
          copyInChild(argv[0], "in", server.databaseUri(copyDb), demo, work + "/copy.txt", m.referenceRows);
      if (c.status != 0) return 1;
      keepBest(m.reference, c, i == 0);
    }
    measures.push_back(m);
  }
  for (const std::string& name : {importDb, copyDb}) {
    auto admin = travex::host::sql::PgConnection::connect(server.uri());
    if (admin) (void)(*admin)->exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  }

  printAgainstReference("import", "COPY", measures);
  printJobGoals("import", scales, measures);
  return 0;
}
