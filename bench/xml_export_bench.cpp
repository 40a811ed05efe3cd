// The XML export of every demo invoice against `xmllint --format` of the
// same files, whole processes:
//
//   build/bench/bench_xml_export_bench [--scale N] [--max-scale M] [--runs R]
//                                      [--kronva PATH] [--work DIR]
//
// For demo databases at scales N, 2N, 4N ... up to M (default 1 up to 8;
// made in-process, not timed; about 12 sales invoices of company 1 per
// scale), it runs `kronva xml-export --kind invoices` with every sales
// invoice of company 1 marked, then `xmllint --format` of all the files it
// wrote (one process, output discarded) as the reference cost of reading
// and writing the same XML, R times each (default 1), and reports the best
// wall time of each, files per second, the export's time over xmllint's,
// time(2N)/time(N) for every doubling and the export's peak memory; then a
// line per goal: time(2N)/time(N) at most 2.2 (wall time), peak memory flat.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_process.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

constexpr double kXmlDoublingGoal = 2.2;

Run best(const std::vector<std::string>& argv, int runs) {
  Run result;
  for (int i = 0; i < runs; ++i) {
    Run r = spawnAndWait(argv, "/dev/null");
    if (r.status != 0) return r;
    keepBest(result, r, i == 0);
  }
  return result;
}

// The demo database of that scale; its sales invoices of company 1, as ids
// separated by commas.
bool makeDatabase(const std::string& path, int scale, std::string& invoices) {
  fs::remove(path);
  auto gateway = travex::host::SqliteGateway::open(path);
  if (!gateway) return false;
  travex::host::db::registerHostObjects(**gateway);
  travex::Status s = travex::host::db::createHostDatabase(**gateway);
  if (s) s = travex::host::db::fillDemoData(**gateway, {.scale = scale});
  if (!s) {
    std::fprintf(stderr, "demo database: %s\n", s.message().c_str());
    return false;
  }
  auto cursor = (*gateway)->query(
      "SELECT ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE RODZAJ='S' AND ID_FIRMY=1 ORDER BY 1");
  if (!cursor) return false;
  travex::SqlRow row;
  invoices.clear();
  while ((*cursor)->next(row)) {
    if (!invoices.empty()) invoices += ",";
    invoices += row.at(0).value_or("");
  }
  return !invoices.empty();
}

struct Measure {
  int scale = 0;
  long files = 0;
  Run exportRun;
  Run lintRun;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, "travex_xml_export_bench", o)) return 2;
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
    const std::string db = o.work + "/xml_" + std::to_string(s) + ".db";
    const std::string folder = o.work + "/xml_" + std::to_string(s);
    std::string invoices;
    if (!makeDatabase(db, s, invoices)) return 1;
    fs::remove_all(folder);
    fs::create_directories(folder);
    m.exportRun = best({o.kronva, "xml-export", "--db", db, "--kind", "invoices", "--folder", folder,
                        "--marked", invoices, "--style"},
                       o.runs);
    if (m.exportRun.status != 0) {
      std::fprintf(stderr, "kronva xml-export failed (exit %d); run it by hand on %s\n", m.exportRun.status,
                   db.c_str());
      return 1;
    }
    std::vector<std::string> lint = {"xmllint", "--format"};
    for (const auto& entry : fs::directory_iterator(folder)) {
      lint.push_back(entry.path().string());
      ++m.files;
    }
    m.lintRun = best(lint, o.runs);
    if (m.lintRun.status != 0) {
      std::fprintf(stderr, "xmllint --format failed (exit %d)\n", m.lintRun.status);
      return 1;
    }
    measures.push_back(m);
  }

  std::printf("%-6s %7s %10s %10s %9s %10s %12s %10s %12s\n", "scale", "files", "export s", "cpu s",
              "files/s", "xmllint s", "export/lint", "2N/N wall", "peak MiB");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    char wall[16] = "";
    if (i > 0)
      std::snprintf(wall, sizeof wall, "%.2f", m.exportRun.seconds / measures[i - 1].exportRun.seconds);
    std::printf(
        "%-6d %7ld %10.3f %10.3f %9.0f %10.3f %12.2f %10s %12.1f\n", m.scale, m.files, m.exportRun.seconds,
        m.exportRun.cpuSeconds, static_cast<double>(m.files) / m.exportRun.seconds, m.lintRun.seconds,
        m.exportRun.seconds / m.lintRun.seconds, wall, static_cast<double>(m.exportRun.maxRssKb) / 1024.0);
  }
  const Worst wall = worstDoubling(scales, [&](std::size_t i) { return measures[i].exportRun.seconds; });
  std::printf("goal: time(2N)/time(N) at most %.1f: worst %.2f (scale %d to %d): %s\n", kXmlDoublingGoal,
              wall.ratio, wall.from, 2 * wall.from, metText(wall.ratio <= kXmlDoublingGoal));
  printMemoryGoal("xml export", scales, measures.front().exportRun.maxRssKb,
                  measures.back().exportRun.maxRssKb);
  return 0;
}
