// Databases the benchmarks share: the demo database with many MW
// documents (the document export and import benches) and the plain copy of
// a set of tables, the yardstick of the imports.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_process.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/import/driver_modules.hpp"

namespace travex::bench {

inline constexpr int kDocumentsPerScale = 250;
inline constexpr int kPositionsPerDocument = 6;

// More MW documents of warehouse 1 of company 1 (to warehouse 2), beside
// the demo's own, spread over the demo's articles of that warehouse and the
// company's contractors, with ids above the demo's; every MW document of
// the warehouse is marked.
inline travex::Status addDocuments(travex::host::SqliteGateway& db, int scale) {
  const std::string documents = std::to_string(kDocumentsPerScale * scale);
  const std::string positions = std::to_string(kPositionsPerDocument);
  return db.executeNative(
      "CREATE TEMP TABLE A AS SELECT row_number() OVER (ORDER BY ID_ARTYKULU) - 1 AS N, ID_ARTYKULU "
      "FROM ARTYKUL WHERE ID_MAGAZYNU=1;"
      "CREATE TEMP TABLE K AS SELECT row_number() OVER (ORDER BY ID_KONTRAHENTA) - 1 AS N, ID_KONTRAHENTA "
      "FROM KONTRAHENT WHERE ID_FIRMY=1;"
      "WITH RECURSIVE D(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM D WHERE I < " +
      documents +
      ") INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, "
      "ID_MAGAZYNU_DOCELOWEGO, "
      "ID_KONTRAHENTA, RODZAJ_DOKUMENTU, NUMER, DATA, ROZCHOD, WARTOSC_NETTO, UWAGI) "
      "SELECT 1000000 + I, 1, 1, 2, (SELECT ID_KONTRAHENTA FROM K WHERE N = (I * 7) % (SELECT count(*) FROM "
      "K)), "
      "'MW', 'MW/' || I || '/2024', 81700 + I % 365, 1, I * 10.5, 'Przesunięcie nr ' || I FROM D;"
      "WITH RECURSIVE P(J) AS (SELECT 0 UNION ALL SELECT J + 1 FROM P WHERE J < " +
      positions +
      " - 1) INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO (ID_POZ_DOK_MAG, ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, "
      "JEDNOSTKA, RODZAJ_POZYCJI, ILOSC, CENA_NETTO) "
      "SELECT 1000000 + (D.ID_DOK_MAGAZYNOWEGO - 1000000) * 10 + J, D.ID_DOK_MAGAZYNOWEGO, "
      "(SELECT ID_ARTYKULU FROM A WHERE N = ((D.ID_DOK_MAGAZYNOWEGO * 13 + J * 101) % (SELECT count(*) FROM "
      "A))), "
      "'szt.', 'R', 1 + J, 9.99 FROM DOKUMENT_MAGAZYNOWY D, P WHERE D.ID_DOK_MAGAZYNOWEGO > 1000000;"
      "INSERT INTO KOD_EGZEMPLARZA (ID_KODU, KOD_EGZEMPLARZA, ID_POZYCJI_DOK_MAG) "
      "SELECT ID_POZ_DOK_MAG, 'SN-' || ID_POZ_DOK_MAG, ID_POZ_DOK_MAG FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO "
      "WHERE ID_POZ_DOK_MAG > 1000000 AND ID_POZ_DOK_MAG % 3 = 0;"
      "DELETE FROM ZAZNACZONE WHERE UZYCIE = 1 AND ID_SESJI = 1;"
      "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) SELECT ID_DOK_MAGAZYNOWEGO, 1, 1 FROM "
      "DOKUMENT_MAGAZYNOWY "
      "WHERE RODZAJ_DOKUMENTU = 'MW' AND ID_MAGAZYNU = 1;"
      "DROP TABLE A; DROP TABLE K;");
}

inline bool makeDocumentDatabase(const std::string& path, int scale) {
  std::filesystem::remove(path);
  auto gateway = travex::host::SqliteGateway::open(path);
  if (!gateway) return false;
  travex::host::db::registerHostObjects(**gateway);
  travex::Status s = travex::host::db::createHostDatabase(**gateway);
  if (s) s = travex::host::db::fillDemoData(**gateway, {.scale = scale});
  if (s) s = addDocuments(**gateway, scale);
  if (!s) std::fprintf(stderr, "demo database: %s\n", s.message().c_str());
  return s.isOk();
}

// The tables of the master-data file (kontrahent, ceny, artykuly): the
// three modules' section lists.
inline std::vector<std::string> fileTables() {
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

inline bool execAll(travex::host::SqliteGateway& g, const std::string& sql) {
  travex::Status s = g.executeNative(sql);
  if (!s) std::fprintf(stderr, "copy: %s\n", s.message().c_str());
  return s.isOk();
}

// The plain copy: the file's tables emptied in a copy of the empty target
// (not timed), then filled from the demo database in one transaction.
inline Run copyTables(const std::string& emptyTarget, const std::string& demo, const std::string& copyPath,
                      const std::vector<std::string>& tables, long& rows) {
  Run run;
  std::filesystem::copy_file(emptyTarget, copyPath, std::filesystem::copy_options::overwrite_existing);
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

}  // namespace travex::bench
