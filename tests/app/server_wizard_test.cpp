// The import/export wizard as the host calls it (IMPORT_EKSPORT through
// kronva call, driven by a script) on a host database on the run's
// PostgreSQL server, beside the same steps on files: the demo's contractors
// and articles exported through the wizard, and that file imported through
// the wizard into a plain database. Both engines show the same windows,
// write the same rows, log the import alike and end with the same rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/file_text.hpp"
#include "tests/app/host_rows.hpp"
#include "tests/app/kronva_process.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace {
namespace fs = std::filesystem;

using travex::host::pg::testing::PgTestDatabase;

// What the two engines are compared by: the rows that reached the target,
// by natural keys.
const char* const kTargetRows[] = {
    "SELECT NAZWA, NIP, KOD_POCZTOWY, MIEJSCOWOSC FROM KONTRAHENT",
    "SELECT a.INDEKS_KATALOGOWY, a.NAZWA, a.STAN, a.WYROZNIK_SYNCHRONIZACJI, k.NAZWA FROM ARTYKUL a "
    "LEFT JOIN KATEGORIA_ARTYKULU k ON k.ID_KATEGORII = a.ID_KATEGORII",
    "SELECT a.INDEKS_KATALOGOWY, c.NAZWA, p.CENA_NETTO, p.CENA_BRUTTO FROM CENA_ARTYKULU p JOIN ARTYKUL a ON "
    "a.ID_ARTYKULU = p.ID_ARTYKULU JOIN CENA c ON c.ID_CENY = p.ID_CENY",
    "SELECT k.KOD_KRESKOWY, a.INDEKS_KATALOGOWY FROM KOD_KRESKOWY k JOIN ARTYKUL a ON a.ID_ARTYKULU = "
    "k.ID_ARTYKULU",
};

class ServerWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(server);
    server_ = server;
    dir_ = fs::temp_directory_path() / ("travex_server_wizard_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  int run(const std::vector<std::string>& args) { return travex::testing::runKronva(args, dir_); }
  std::string out() const { return travex::testing::slurp(dir_ / "out.txt"); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A new host database of kronva db init (with the options): a file of
  // that name, or a database of its own on the server.
  std::string newDatabase(bool onServer, const std::string& name, const std::vector<std::string>& options) {
    std::string db = path(name);
    if (onServer) {
      databases_.push_back(std::make_unique<PgTestDatabase>(server_));
      db = travex::testing::pgDatabaseUri(server_, databases_.back()->name());
    }
    std::vector<std::string> args = {"db", "init", db};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(run(args), 0) << out();
    return db;
  }

  // The wizard on a script; what it showed.
  std::string wizard(const std::string& db, const std::vector<std::string>& actions) {
    std::string script;
    for (const std::string& a : actions) script += a + "\n";
    std::ofstream(dir_ / "script.txt", std::ios::binary) << script;
    fs::remove(dir_ / "transcript.txt");
    EXPECT_EQ(run({"call", "--db", db, "IMPORT_EKSPORT", "--script", path("script.txt"), "--transcript",
                   path("transcript.txt")}),
              0)
        << out();
    return travex::testing::slurp(dir_ / "transcript.txt");
  }

  // One engine's run: what the wizard wrote, logged and left in the target.
  struct Trip {
    std::map<std::string, std::vector<std::string>> exported;
    std::string log;
    std::vector<std::vector<std::string>> target;
  };
  Trip trip(bool onServer) {
    const std::string tag = onServer ? "server" : "file";
    Trip t;
    const std::string source = newDatabase(onServer, tag + "_demo.db", {"--demo"});
    const std::string file = path(tag + "_eksport.txt");
    const std::string exported =
        wizard(source, {"press \"Dalej\"", "choose \"Eksport danych\"", "press \"Dalej\"",
                        "check \"kontrahenci:\"", "check \"artykuły:\"", "type \"Nazwa\" \"" + file + "\"",
                        "press \"Dalej\"", "answer \"Bieżący\"", "press \"Zakończ\""});
    EXPECT_NE(exported.find("text NAGLOWEK_EKSPORTU: text \"Eksport zakończony !\""), std::string::npos)
        << exported;
    t.exported = travex::testing::sectionsOf(file);

    const std::string target = newDatabase(onServer, tag + "_target.db", {});
    fs::remove(dir_ / "mag_import_log.txt");
    const std::string imported =
        wizard(target, {"press \"Dalej\"", "choose \"Import danych\"", "press \"Dalej\"",
                        "type \"Nazwa\" \"" + file + "\"", "press \"Dalej\"", "press \"Importuj\"",
                        "press \"Zakończ\""});
    EXPECT_NE(imported.find("text NAGLOWEK_IMPORTU: text \"Import zakończony !\""), std::string::npos)
        << imported;
    t.log = travex::testing::slurp(dir_ / "mag_import_log.txt");
    if (const std::unique_ptr<travex::SqlGateway> g = travex::testing::openHostDatabaseOf(target)) {
      for (const char* q : kTargetRows) t.target.push_back(travex::testing::sortedRows(*g, q));
    }
    return t;
  }

  std::string server_;
  std::vector<std::unique_ptr<PgTestDatabase>> databases_;
  fs::path dir_;
};

TEST_F(ServerWizardTest, ExportAndImportThroughTheWizardAsOnFiles) {
  const Trip file = trip(false);
  const Trip server = trip(true);
  ASSERT_FALSE(file.exported.empty());
  EXPECT_EQ(server.exported, file.exported);
  EXPECT_NE(file.log.find("Plik importu poprawny"), std::string::npos) << file.log;
  // The log names the file imported, which differs by engine here.
  auto unnamed = [](std::string log, const std::string& name) {
    for (std::size_t at = log.find(name); at != std::string::npos; at = log.find(name, at))
      log.replace(at, name.size(), "FILE");
    return log;
  };
  EXPECT_EQ(unnamed(server.log, path("server_eksport.txt")), unnamed(file.log, path("file_eksport.txt")));
  ASSERT_EQ(file.target.size(), std::size(kTargetRows));
  EXPECT_GT(file.target[1].size(), 100u);
  for (std::size_t i = 0; i < file.target.size(); ++i) {
    SCOPED_TRACE(kTargetRows[i]);
    EXPECT_EQ(server.target.at(i), file.target[i]);
  }
}

}  // namespace
