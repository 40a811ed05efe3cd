// Several users of one host database on the run's PostgreSQL server, as
// kronva processes beside a connection of the test, which holds the locks
// (never timing): two imports of one file at once take turns and leave the
// rows of one import after another; an import is refused, changing nothing,
// while another holds the turn past its --lock-timeout; an export reads the
// state before a writer or an import that is half-way through, not a mix,
// waiting where the import holds tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/sql/pg/pg_gateway.hpp"
#include "tests/app/file_text.hpp"
#include "tests/app/kronva_process.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace {
namespace fs = std::filesystem;

using travex::host::pg::testing::PgConn;
using travex::host::pg::testing::PgTestDatabase;
using travex::testing::runKronva;
using travex::testing::slurp;
using travex::testing::startKronva;
using travex::testing::waitKronva;

const std::string kLock =
    "SELECT pg_advisory_xact_lock(" + std::to_string(travex::host::sql::kPgWriteLockKey) + ")";

// Every line of a text but those beginning with prefix.
std::string without(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) != 0) out += line + "\n";
  }
  return out;
}

// Each table of the host schema with its row count and a digest of its
// rows, in order: equal lists are equal databases, row for row.
std::vector<std::string> content(PgConn& conn) {
  std::vector<std::string> out;
  for (const auto& t :
       conn.rows("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname = 'public' AND c.relkind = 'r' ORDER BY 1")) {
    const std::string name = *t[0];
    out.push_back(name + " " +
                  conn.value("SELECT count(*) || ' ' || coalesce(md5(string_agg(r::text, E'\\n' ORDER BY "
                             "r::text)), '') FROM \"" +
                             name + "\" r"));
  }
  return out;
}

// Where two texts part: the first line that differs, with its number;
// empty when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a);
  std::istringstream ib(b);
  std::string la;
  std::string lb;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(ia, la));
    const bool moreB = static_cast<bool>(std::getline(ib, lb));
    if (!moreA && !moreB) return {};
    if (moreA != moreB || la != lb) return "line " + std::to_string(n) + ": '" + la + "' / '" + lb + "'";
  }
}

// An exchange file's text with the records of each table in sorted order
// and without its export time: the server returns rows in no set order.
std::string sortedRecords(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  std::vector<std::string> records;
  std::string record;
  bool inRecord = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Eksport wykonano dnia", 0) == 0) continue;
    if (line.rfind("<SL>", 0) == 0) inRecord = true;
    if (inRecord) {
      record += line + "\n";
      if (line.rfind("</EL>", 0) == 0) {
        records.push_back(std::move(record));
        record.clear();
        inRecord = false;
      }
      continue;
    }
    if (line.rfind("</HT>", 0) == 0) {
      std::sort(records.begin(), records.end());
      for (const std::string& r : records) out += r;
      records.clear();
    }
    out += line + "\n";
  }
  return out;
}

// Polls the server until the query counts want rows; false past two
// minutes, which only a broken run reaches.
bool waitForCount(PgConn& conn, const std::string& query, int want) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < end) {
    if (conn.value(query) == std::to_string(want)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class ServerConcurrencyTest : public ::testing::Test {
 protected:
  // The demo's contractors exported from a file database, once.
  static void SetUpTestSuite() {
    source_ = fs::temp_directory_path() / ("travex_server_concurrency_" + std::to_string(::getpid()));
    fs::remove_all(source_);
    fs::create_directories(source_);
    const std::string db = (source_ / "source.db").string();
    if (runKronva({"db", "init", db, "--demo"}, source_) != 0 ||
        runKronva({"export", "--db", db, "--file", exportFile(), "--modules", "kontrahent"}, source_) != 0) {
      fs::remove(exportFile());
    }
  }
  static void TearDownTestSuite() { fs::remove_all(source_); }
  static std::string exportFile() { return (source_ / "contractors.txt").string(); }

  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(server);
    server_ = server;
    ASSERT_TRUE(fs::exists(exportFile())) << slurp(source_ / "out.txt");
    dir_ = source_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }

  // A host database of its own on the server, made by kronva db init.
  std::unique_ptr<PgTestDatabase> hostDatabase(std::string& uri) {
    auto db = std::make_unique<PgTestDatabase>(server_);
    uri = ::travex::testing::pgDatabaseUri(server_, db->name());
    EXPECT_EQ(runKronva({"db", "init", uri}, folder("init")), 0) << out("init");
    return db;
  }
  // The folder of one kronva run (its log, settings and output).
  fs::path folder(const std::string& name) const {
    fs::create_directories(dir_ / name);
    return dir_ / name;
  }
  std::string out(const std::string& run) const { return slurp(dir_ / run / "out.txt"); }
  std::vector<std::string> importArgs(const std::string& uri, const std::string& bound = "10") const {
    return {"import", "--db",           uri,  "--file", exportFile(), "--answer-warehouse",
            "tak",    "--lock-timeout", bound};
  }
  // A run's summary of rows read, inserted and updated, without the path
  // of its own log.
  std::string summary(const std::string& run) const { return without(out(run), "log: "); }

  static inline fs::path source_;
  std::string server_;
  fs::path dir_;
};

TEST_F(ServerConcurrencyTest, TwoImportsAtOnceTakeTurnsAndLeaveTheRowsOfOneAfterTheOther) {
  // The same two imports one after the other.
  std::string referenceUri;
  auto reference = hostDatabase(referenceUri);
  ASSERT_EQ(runKronva(importArgs(referenceUri), folder("first")), 0) << out("first");
  ASSERT_EQ(runKronva(importArgs(referenceUri), folder("second")), 0) << out("second");
  ASSERT_NE(summary("first"), summary("second"));  // the second updates what the first inserted

  std::string uri;
  auto target = hostDatabase(uri);
  auto holder = target->connect();
  holder->exec("BEGIN");
  holder->exec(kLock);
  const pid_t a = startKronva(importArgs(uri, "600"), folder("a"));
  const pid_t b = startKronva(importArgs(uri, "600"), folder("b"));
  // Both wait for the turn the test holds; then it lets them go.
  const bool bothWait =
      waitForCount(*holder,
                   "SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                   "WHERE l.locktype = 'advisory' AND NOT l.granted AND d.datname = current_database()",
                   2);
  holder->exec("COMMIT");
  EXPECT_TRUE(bothWait);
  EXPECT_EQ(waitKronva(a), 0) << out("a");
  EXPECT_EQ(waitKronva(b), 0) << out("b");

  std::vector<std::string> got = {summary("a"), summary("b")};
  std::vector<std::string> want = {summary("first"), summary("second")};
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  auto check = reference->connect();
  EXPECT_EQ(content(*holder), content(*check));
}

TEST_F(ServerConcurrencyTest, AnImportIsRefusedWhileAnotherHoldsTheTurnPastItsBound) {
  std::string uri;
  auto target = hostDatabase(uri);
  auto holder = target->connect();
  const std::vector<std::string> before = content(*holder);
  holder->exec("BEGIN");
  holder->exec(kLock);
  EXPECT_EQ(runKronva(importArgs(uri, "0.3"), folder("refused")), 5) << out("refused");
  EXPECT_NE(out("refused").find("kronva: import refused: Baza danych jest zajęta (trwa inny import lub zapis "
                                "innego użytkownika). Import nie został wykonany."),
            std::string::npos)
      << out("refused");
  EXPECT_EQ(out("refused").find("imported"), std::string::npos) << out("refused");
  holder->exec("COMMIT");
  EXPECT_EQ(content(*holder), before);
}

TEST_F(ServerConcurrencyTest, AnExportWhileAWriterIsHalfWayReadsTheStateBeforeIt) {
  std::string uri;
  auto target = hostDatabase(uri);
  ASSERT_EQ(runKronva(importArgs(uri), folder("import")), 0) << out("import");
  const std::string file = (dir_ / "export.txt").string();
  const std::vector<std::string> exportArgs = {"export", "--db",      uri,         "--file",
                                               file,     "--modules", "kontrahent"};
  ASSERT_EQ(runKronva(exportArgs, folder("before")), 0) << out("before");
  const std::string before = sortedRecords(slurp(file));

  // The writer adds contractors and changes the related persons, which
  // the export counts last; its lock on the persons stops the export there,
  // after it has counted the contractors and before it reads any row,
  // until the writer has committed.
  auto writer = target->connect();
  writer->exec("BEGIN");
  writer->exec(
      "INSERT INTO kontrahent (id_kontrahenta, id_firmy, nazwa) "
      "SELECT 900000 + n, 1, 'Nowy ' || n FROM generate_series(1, 5) n");
  writer->exec("LOCK TABLE osoba_powiazana IN ACCESS EXCLUSIVE MODE");
  writer->exec("UPDATE osoba_powiazana SET uwagi = 'zmieniona'");
  std::vector<std::string> duringArgs = exportArgs;
  duringArgs.insert(duringArgs.end(), {"--lock-timeout", "600"});
  const pid_t during = startKronva(duringArgs, folder("during"));
  const bool waits = waitForCount(
      *writer, "SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = 'osoba_powiazana'::regclass",
      1);
  writer->exec("COMMIT");
  EXPECT_TRUE(waits);
  ASSERT_EQ(waitKronva(during), 0) << out("during");
  EXPECT_EQ(firstDifference(sortedRecords(slurp(file)), before), "");

  // The writer's rows are in the next export, in both tables.
  ASSERT_EQ(runKronva(exportArgs, folder("after")), 0) << out("after");
  const std::string after = slurp(file);
  EXPECT_NE(after.find("<DT>Nowy 5</DT>"), std::string::npos);
  EXPECT_NE(after.find("zmieniona"), std::string::npos);
}

}  // namespace

TEST_F(ServerConcurrencyTest, AnExportDuringAnImportWaitsForItsTablesAndReadsTheStateBeforeIt) {
  std::string uri;
  auto target = hostDatabase(uri);
  ASSERT_EQ(runKronva(importArgs(uri), folder("first")), 0) << out("first");
  // Telephone numbers the import of the file puts back.
  auto holder = target->connect();
  holder->exec("UPDATE kontrahent SET telefon = 'przed importem'");
  const std::string file = (dir_ / "export.txt").string();
  std::vector<std::string> exportArgs = {"export",     "--db",           uri,  "--file", file, "--modules",
                                         "kontrahent", "--lock-timeout", "600"};
  ASSERT_EQ(runKronva(exportArgs, folder("before")), 0) << out("before");
  const std::string before = sortedRecords(slurp(file));
  ASSERT_NE(before.find("<DT>przed importem</DT>"), std::string::npos);

  // The import stops at the interest rates, which it writes near its end,
  // on the rows the test holds: the contractors are written by then.
  holder->exec("BEGIN");
  holder->exec("SELECT 1 FROM odsetki FOR UPDATE");
  const pid_t import = startKronva(importArgs(uri, "600"), folder("import"));
  const bool importWaits = waitForCount(
      *holder, "SELECT count(*) FROM pg_locks WHERE NOT granted AND locktype = 'transactionid'", 1);
  // The export waits for the tables whose rules the import has set aside.
  const pid_t during = startKronva(exportArgs, folder("during"));
  const bool exportWaits =
      waitForCount(*holder, "SELECT count(*) FROM pg_locks WHERE NOT granted AND locktype = 'relation'", 1);
  holder->exec("ROLLBACK");
  EXPECT_TRUE(importWaits);
  EXPECT_TRUE(exportWaits);
  EXPECT_EQ(waitKronva(import), 0) << out("import");
  ASSERT_EQ(waitKronva(during), 0) << out("during");
  EXPECT_EQ(firstDifference(sortedRecords(slurp(file)), before), "");

  ASSERT_EQ(runKronva(exportArgs, folder("after")), 0) << out("after");
  EXPECT_EQ(slurp(file).find("przed importem"), std::string::npos);
}
