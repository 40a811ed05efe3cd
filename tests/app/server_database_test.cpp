// kronva on a host database on the run's PostgreSQL server (--db
// postgresql://...): db init makes there what it makes in a file, table by
// table and row by row; a second init is refused; kronva sql answers as on
// a file; a URI that names no host database is refused clearly without
// writing anything; a password in the URI never reaches the output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/db/schema.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/app/file_text.hpp"
#include "tests/app/kronva_process.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace {
namespace fs = std::filesystem;

using travex::host::pg::testing::PgTestDatabase;

// Single quotes for the shell; every argument is ours.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The same URI with a password in its user part (user:password@host).
std::string withPassword(const std::string& uri, const std::string& password) {
  const std::size_t authority = uri.find("://") + 3;
  const std::size_t at = uri.find('@', authority);
  if (at == std::string::npos)
    return uri.substr(0, authority) + "postgres:" + password + "@" + uri.substr(authority);
  return uri.substr(0, at) + ":" + password + uri.substr(at);
}

// Every row of a table as the gateway delivers it, fields joined, sorted;
// the column names first.
std::vector<std::string> tableContent(travex::SqlGateway& gateway, const std::string& table) {
  auto cursor = gateway.query("SELECT * FROM " + table);
  if (!cursor) return {"failed: " + cursor.status().message()};
  std::string names;
  for (const std::string& n : (*cursor)->columnNames()) names += n + "|";
  std::vector<std::string> rows;
  travex::SqlRow row;
  while ((*cursor)->next(row)) {
    std::string line;
    for (const travex::SqlValue& v : row) line += (v ? *v : std::string("NULL")) + "|";
    rows.push_back(std::move(line));
  }
  if (!(*cursor)->status()) rows.push_back("failed: " + (*cursor)->status().message());
  std::sort(rows.begin(), rows.end());
  rows.insert(rows.begin(), names);
  return rows;
}

class ServerDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(server);
    server_ = server;
    database_ = std::make_unique<PgTestDatabase>(server);
    uri_ = ::travex::testing::pgDatabaseUri(server, database_->name());
    dir_ = fs::temp_directory_path() / ("travex_server_db_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // kronva with the arguments, its output (stdout and stderr) into out.txt;
  // the session folders are the test's folder for the commands that have
  // them.
  int run(std::vector<std::string> args) {
    if (args[0] != "db" && args[0] != "sql") {
      for (const char* option : {"--temp-dir", "--documents-dir"}) {
        args.emplace_back(option);
        args.push_back(dir_.string());
      }
    }
    std::string command = "KRONVA_INI=" + quote((dir_ / "kronva.ini").string()) + " " +
                          quote(std::string(TRAVEX_BINARY_DIR) + "/app/kronva");
    for (const std::string& a : args) command += " " + quote(a);
    command += " >" + quote((dir_ / "out.txt").string()) + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return travex::testing::slurp(dir_ / "out.txt"); }
  // Whether a session of the database waits for a lock, within 10 s.
  bool waitsForALock() const {
    auto watcher = database_->connect();
    for (int i = 0; i < 200; ++i) {
      if (watcher->value("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                         "wait_event_type = 'Lock'") != "0") {
        return true;
      }
      ::usleep(50 * 1000);
    }
    return false;
  }
  std::string file(const char* name) const { return (dir_ / name).string(); }

  std::string server_;
  std::unique_ptr<PgTestDatabase> database_;
  std::string uri_;
  fs::path dir_;
};

TEST_F(ServerDatabaseTest, InitOnTheServerMakesTheTablesAndRowsOfAFileInit) {
  struct Case {
    std::vector<std::string> options;
    std::size_t tablesWithRows;  // at least
  };
  // The base rows and the installation's set-up fill a dozen tables; the
  // demo (its rows with the generator's ids) most of them.
  const std::vector<Case> cases = {
      {{}, 12},
      {{"--demo", "--scale", "2", "--seed", "11"}, 50},
  };
  for (const Case& c : cases) {
    const std::string name = c.options.empty() ? "base" : "demo";
    SCOPED_TRACE(name);
    const std::string path = file((name + ".db").c_str());
    PgTestDatabase database(server_);
    const std::string uri = ::travex::testing::pgDatabaseUri(server_, database.name());
    std::vector<std::string> onFile = {"db", "init", path};
    std::vector<std::string> onServer = {"db", "init", uri};
    onFile.insert(onFile.end(), c.options.begin(), c.options.end());
    onServer.insert(onServer.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(onFile), 0) << out();
    const std::string fileLine = out();
    ASSERT_EQ(run(onServer), 0) << out();
    const std::string serverLine = out();
    EXPECT_NE(serverLine.find("created " + uri + ": host database "), std::string::npos) << serverLine;
    // The same summary, up to the name and the time taken.
    auto summary = [](const std::string& line) {
      const std::size_t from = line.find(": host database ");
      return line.substr(from, line.rfind(" in ") - from);
    };
    EXPECT_EQ(summary(serverLine), summary(fileLine));

    auto local = travex::host::SqliteGateway::open(path, travex::host::OpenMode::Existing);
    ASSERT_TRUE(local) << local.status().message();
    auto remote = travex::host::sql::PgGateway::open(uri);
    ASSERT_TRUE(remote) << remote.status().message();
    auto tables = (*local)->query(
        "SELECT name FROM sysobjects WHERE xtype = 'U' AND name <> 'TRAVEX_KOLUMNY' ORDER BY name");
    ASSERT_TRUE(tables) << tables.status().message();
    std::vector<std::string> names;
    travex::SqlRow row;
    while ((*tables)->next(row)) names.push_back(*row[0]);
    ASSERT_GT(names.size(), 50U);
    std::size_t withRows = 0;
    for (const std::string& table : names) {
      const std::vector<std::string> expected = tableContent(**local, table);
      const std::vector<std::string> actual = tableContent(**remote, table);
      EXPECT_EQ(actual.size(), expected.size()) << table;
      // The first row that differs, not thousands of them.
      const auto differs = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
      if (differs.first != expected.end() || differs.second != actual.end()) {
        ADD_FAILURE() << table << ": on the file\n  "
                      << (differs.first != expected.end() ? *differs.first : "(no more rows)")
                      << "\non the server\n  "
                      << (differs.second != actual.end() ? *differs.second : "(no more rows)");
      }
      withRows += expected.size() > 1 ? 1 : 0;
    }
    EXPECT_GE(withRows, c.tablesWithRows);
  }
}

TEST_F(ServerDatabaseTest, ASecondInitIsRefusedAndChangesNothing) {
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  ASSERT_EQ(run({"sql", "--db", uri_, "UPDATE FIRMA SET NAZWA = 'Kept' WHERE ID_FIRMY = 1"}), 0) << out();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"db", "init", uri_}, std::vector<std::string>{"db", "init", uri_, "--force"},
        std::vector<std::string>{"db", "init", uri_, "--demo"}}) {
    EXPECT_EQ(run(args), 1) << args.back();
    EXPECT_NE(out().find("kronva: "), std::string::npos) << out();
  }
  ASSERT_EQ(run({"sql", "--db", uri_, "SELECT NAZWA, (SELECT count(*) FROM UZYTKOWNICY) FROM FIRMA"}), 0);
  EXPECT_EQ(out(), "Kept\t1\n");
}

TEST_F(ServerDatabaseTest, InitRefusesWhatItCannotDoOnAServerByName) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"db", "init", uri_, "--force"}, "a database on a server is never replaced"},
      {{"db", "init", uri_, "--demo", "--force"}, "a database on a server is never replaced"},
      {{"db", "init", ::travex::testing::pgDatabaseUri(server_, database_->name() + "_none")},
       "does not exist"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 1) << c.message;
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
  }
  // Nothing was made: the database takes an init afterwards.
  EXPECT_EQ(run({"db", "init", uri_}), 0) << out();
}

TEST_F(ServerDatabaseTest, SqlAnswersOnTheServerAsOnAFile) {
  ASSERT_EQ(run({"db", "init", file("host.db")}), 0) << out();
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  const std::vector<std::string> statements = {
      "SELECT TOP 3 SYGNATURA, NAZWA FROM TYP_DOKUMENTU_MAGAZYNOWEGO ORDER BY ID_TYPU",
      "SELECT 'a' + NULL, ISNULL(NULL, 'b') + 'c', 7 / 2, CAST(1 AS numeric(18,0)) + 123456789012345678",
      "SELECT count(*) FROM WALUTY WHERE SYM_WALUTY = 'eur  '",
      "IF EXISTS (SELECT 1 FROM FIRMA WHERE ID_FIRMY = 1) SELECT 'yes' ELSE SELECT 'no'",
      "INSERT INTO KRAJE (SYM_KRAJU, NAZWA, UE) VALUES ('DE', 'Niemcy', 1) "
      "SELECT SYM_KRAJU, NAZWA, UE FROM KRAJE ORDER BY SYM_KRAJU",
      "UPDATE STAWKA_VAT SET OPIS = OPIS + '!' WHERE KOD_VAT = 'zw' SELECT OPIS FROM STAWKA_VAT WHERE "
      "KOD_VAT='ZW'",
      "SELECT DATA_OD FROM ADRESY_FIRMY",
  };
  for (const std::string& statement : statements) {
    ASSERT_EQ(run({"sql", "--db", file("host.db"), statement}), 0) << statement << "\n" << out();
    const std::string onFile = out();
    EXPECT_EQ(run({"sql", "--db", uri_, statement}), 0) << statement;
    EXPECT_EQ(out(), onFile) << statement;
  }
  // A failing statement fails on both with the server's words.
  for (const std::string& db : {file("host.db"), uri_}) {
    EXPECT_EQ(run({"sql", "--db", db, "SELECT * FROM NO_SUCH_TABLE"}), 1);
    EXPECT_NE(out().find("Invalid object name"), std::string::npos) << db << ": " << out();
  }
  // A host routine either runs or is refused by name: never a crash.
  const int code = run({"sql", "--db", uri_, "EXEC AL_XMLObliczNazwePliku 1, 'F'"});
  ASSERT_NE(code, -1) << out();
  if (code != 0) {
    EXPECT_NE(out().find("AL_XMLObliczNazwePliku"), std::string::npos) << out();
  }
}

TEST_F(ServerDatabaseTest, ADatabaseOfAnotherKindIsRefusedAndLeftAsItWas) {
  auto conn = database_->connect();
  ASSERT_TRUE(conn->ok());
  conn->exec("CREATE TABLE other (a int)");
  for (const char* command : {"sql", "session"}) {
    std::vector<std::string> args = {command, "--db", uri_};
    if (std::string(command) == "sql") args.emplace_back("SELECT 1");
    EXPECT_EQ(run(args), 1) << command;
    EXPECT_NE(out().find(uri_ + " is not a host database: it holds no host schema"), std::string::npos)
        << out();
  }
  conn->exec("CREATE TABLE zeltadbstate (prgkod int)");
  EXPECT_EQ(run({"sql", "--db", uri_, "SELECT 1"}), 1);
  EXPECT_NE(out().find("its state table holds no row of the host program"), std::string::npos) << out();
  // Not even the collation of the host's text columns was made.
  EXPECT_EQ(conn->value("SELECT count(*) FROM pg_collation WHERE collname = 'polish_ci_as'"), "0");
}

TEST_F(ServerDatabaseTest, APasswordInTheUriNeverReachesTheOutput) {
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  const std::string password = "Pw7secret";
  // The server trusts local connections, so a password is taken and ignored.
  const std::string good = withPassword(uri_, password);
  const std::string encoded = withPassword(uri_, "Pw7%73ecret");  // %73 is 's'
  const std::string missing =
      withPassword(::travex::testing::pgDatabaseUri(server_, database_->name() + "_none"), password);
  const std::string unreachable = "postgresql://postgres:" + password + "@127.0.0.1:1/x";
  const std::string malformed = "postgresql://postgres:" + password + "@[::1/x";
  const std::string parameter = ::travex::testing::pgDatabaseUri(server_, database_->name() + "_none") +
                                (server_.find('?') == std::string::npos ? "?" : "&") + "password=" + password;
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const std::vector<Case> cases = {
      {{"session", "--db", good}, 0},
      {{"session", "--db", encoded}, 0},
      {{"sql", "--db", good, "SELECT NAZWA FROM FIRMA"}, 0},
      {{"sql", "--db", good, "SELECT * FROM NO_SUCH_TABLE"}, 1},
      {{"db", "init", good}, 1},
      {{"db", "init", good, "--demo"}, 1},
      {{"sql", "--db", missing, "SELECT 1"}, 1},
      {{"db", "init", missing}, 1},
      {{"sql", "--db", unreachable, "SELECT 1"}, 1},
      {{"session", "--db", malformed}, 1},
      {{"db", "init", malformed}, 1},
      {{"sql", "--db", parameter, "SELECT 1"}, 1},
      {{"session", "--db", good, good}, 2},  // the parser quotes the extra argument
      {{"export", "--db", good, "--file", file("out.kxf"), "--modules", "kontrahent"}, -2},
  };
  for (const Case& c : cases) {
    const int code = run(c.args);
    if (c.code != -2) {
      EXPECT_EQ(code, c.code) << c.args[0] << " " << c.args[2];
    }
    const std::string text = out();
    EXPECT_EQ(text.find(password), std::string::npos) << text;
    EXPECT_EQ(text.find("Pw7%73ecret"), std::string::npos) << text;
    if (c.code == 1) {
      EXPECT_NE(text, "");  // the reason, with the password masked
    }
  }
  EXPECT_EQ(travex::testing::slurp(file("out.kxf")).find(password), std::string::npos);
  ASSERT_EQ(run({"session", "--db", good}), 0);
  EXPECT_NE(out().find("GLO_OWNERNAME=postgresql," + database_->name() + ",postgresql://postgres:****@"),
            std::string::npos)
      << out();
}

TEST_F(ServerDatabaseTest, TheDemoOnTheServerNumbersLaterRowsAboveItsIds) {
  ASSERT_EQ(run({"db", "init", file("demo.db"), "--demo"}), 0) << out();
  ASSERT_EQ(run({"db", "init", uri_, "--demo"}), 0) << out();
  // A row the database numbers gets the id a file gives it: above the
  // demo's largest, not one of the demo's own.
  const std::string insert =
      "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_FIRMY, ID_MAGAZYNU, NUMER) VALUES (1, 1, 'NOWY/1') "
      "SELECT ID_DOK_MAGAZYNOWEGO, (SELECT count(*) FROM DOKUMENT_MAGAZYNOWY) FROM DOKUMENT_MAGAZYNOWY "
      "WHERE NUMER = 'NOWY/1'";
  // A contractor's code is numbered within its company.
  const std::string contractor =
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (900001, 2, 'Nowy') "
      "SELECT KOD_KONTRAHENTA, (SELECT count(*) FROM KONTRAHENT WHERE ID_FIRMY = 2) FROM KONTRAHENT "
      "WHERE ID_KONTRAHENTA = 900001";
  for (const std::string& statement : {insert, contractor}) {
    ASSERT_EQ(run({"sql", "--db", file("demo.db"), statement}), 0) << out();
    const std::string onFile = out();
    ASSERT_EQ(run({"sql", "--db", uri_, statement}), 0) << out();
    EXPECT_EQ(out(), onFile) << statement;
  }
  // Every numbered column of the schema: its sequence goes on above the
  // largest id the demo left.
  travex::host::pg::testing::PgConn conn(uri_);
  std::size_t checked = 0;
  for (const travex::host::db::SchemaArea& area : travex::host::db::allSchemaAreas()) {
    for (const travex::host::db::IdentityDef& id : area.identities) {
      if (id.scope) continue;  // numbered by max() + 1 within its scope
      std::string table = id.table, column = id.column;
      for (std::string* name : {&table, &column}) {
        std::transform(name->begin(), name->end(), name->begin(),
                       [](unsigned char c) { return std::tolower(c); });
      }
      const auto rows =
          conn.rows("SELECT coalesce(max(" + column + "), 0) < nextval(pg_get_serial_sequence('" + table +
                    "', '" + column + "')) FROM " + table);
      ASSERT_EQ(rows.size(), 1U) << table;
      EXPECT_EQ(rows[0][0].value_or(""), "t") << table << "." << column;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10U);
}

TEST_F(ServerDatabaseTest, TheServerDemosExportImportsIntoAFileAsTheFileDemosDoes) {
  // As scripts/demo.sh does it, from a demo on the server and from the same
  // demo in a file: the same rows exported, and imported into a new file
  // with the same log and the same number of rows in every table.
  ASSERT_EQ(run({"db", "init", file("demo.db"), "--demo", "--seed", "3"}), 0) << out();
  ASSERT_EQ(run({"db", "init", uri_, "--demo", "--seed", "3"}), 0) << out();
  struct Source {
    std::string db;
    const char* name;
    std::string exported, log;
  };
  std::vector<Source> sources = {{file("demo.db"), "file", {}, {}}, {uri_, "server", {}, {}}};
  for (Source& source : sources) {
    SCOPED_TRACE(source.name);
    const std::string exchange = file((std::string(source.name) + "_export.txt").c_str());
    ASSERT_EQ(run({"export", "--db", source.db, "--file", exchange, "--modules", "kontrahent,ceny,artykuly",
                   "--all-warehouses"}),
              0)
        << out();
    source.exported = out().substr(0, out().find(" to "));
    const std::string target = file((std::string(source.name) + "_target.db").c_str());
    ASSERT_EQ(run({"db", "init", target}), 0) << out();
    ASSERT_EQ(run({"import", "--db", target, "--file", exchange, "--answer-warehouse", "tak"}), 0) << out();
    source.log = travex::testing::slurp(dir_ / "mag_import_log.txt");
  }
  EXPECT_NE(sources[0].exported.find("exported "), std::string::npos) << sources[0].exported;
  EXPECT_EQ(sources[1].exported, sources[0].exported);
  EXPECT_FALSE(sources[0].log.empty());
  EXPECT_EQ(sources[1].log, sources[0].log);
  auto fromFile = travex::host::SqliteGateway::open(file("file_target.db"), travex::host::OpenMode::Existing);
  auto fromServer =
      travex::host::SqliteGateway::open(file("server_target.db"), travex::host::OpenMode::Existing);
  ASSERT_TRUE(fromFile && fromServer);
  for (const char* table : {"KONTRAHENT", "KONTAKT", "RACHUNEK_KONTRAHENTA", "CENA", "CENNIK_KONTRAHENTA",
                            "KATEGORIA_ARTYKULU", "ARTYKUL", "KOD_KRESKOWY", "CENA_ARTYKULU", "ZAMIENNIK"}) {
    const std::size_t rows = tableContent(**fromFile, table).size();
    EXPECT_GT(rows, 1U) << table;
    EXPECT_EQ(tableContent(**fromServer, table).size(), rows) << table;
  }
}

// A password holding a character a URI reserves, or a secret given as a
// parameter, is masked all the same; where libpq would read part of the
// password as the host or the port, the URI is refused before it connects.
TEST_F(ServerDatabaseTest, APasswordWithReservedCharactersNeverReachesTheOutput) {
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  const std::string join = uri_.find('?') == std::string::npos ? "?" : "&";
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const std::vector<Case> cases = {
      {{"session", "--db", withPassword(uri_, "Pw7?secret")}, 0},
      {{"session", "--db", uri_ + join + "sslpassword=Pw7secret"}, 0},
      {{"session", "--db", uri_ + join + "%70assword=Pw7secret"}, 0},
      {{"session", "--db", withPassword(uri_, "Pw7/secret")}, 1},
      {{"sql", "--db", withPassword(uri_, "Pw7@secret"), "SELECT 1"}, 1},
      {{"db", "init", withPassword(uri_, "Pw7/secret")}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << c.args[0] << " " << c.args[2] << ": " << out();
    const std::string text = out();
    EXPECT_EQ(text.find("Pw7"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_NE(text.find("****"), std::string::npos) << text;
  }
}

// While another program holds a lock the opening needs, kronva waits as
// long as --lock-timeout says and then gives up with the reason; all that
// time its arguments, which every user of the machine can read, show no
// password.
TEST_F(ServerDatabaseTest, OpeningWaitsForALockNoLongerThanTheBoundAndHidesThePassword) {
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  auto holder = database_->connect();
  holder->exec("SET idle_in_transaction_session_timeout = '10s'");  // the lock ends even if kronva waits on
  holder->exec("BEGIN");
  holder->exec("LOCK TABLE zeltadbstate IN ACCESS EXCLUSIVE MODE");
  const std::string password = "Pw7secret";
  const pid_t pid = travex::testing::startKronva(
      {"session", "--db", withPassword(uri_, password), "--lock-timeout", "2"}, dir_);
  ASSERT_GT(pid, 0);
  // kronva waits for the lock: its arguments are what they stay.
  EXPECT_TRUE(waitsForALock());
  const std::string shown = travex::testing::slurp("/proc/" + std::to_string(pid) + "/cmdline");
  EXPECT_NE(shown.find("--lock-timeout"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(password), std::string::npos) << shown;
  EXPECT_EQ(travex::testing::waitKronva(pid), 1) << out();
  EXPECT_NE(out().find("lock timeout"), std::string::npos) << out();
  EXPECT_EQ(out().find(password), std::string::npos) << out();
  (void)holder->tryExec("ROLLBACK");
}

// Ctrl-C while the import waits for the server (here for a lock another
// program holds, with a long --lock-timeout) stops it then and there, as
// the user's stop does: the statement is cancelled, and the rest of the
// import waits for no lock either.
TEST_F(ServerDatabaseTest, CtrlCStopsAnImportWaitingForTheServer) {
  ASSERT_EQ(run({"db", "init", file("demo.db"), "--demo"}), 0) << out();
  ASSERT_EQ(
      run({"export", "--db", file("demo.db"), "--file", file("kontrahenci.txt"), "--modules", "kontrahent"}),
      0)
      << out();
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  auto holder = database_->connect();
  holder->exec("SET idle_in_transaction_session_timeout = '30s'");  // the lock ends even if kronva waits on
  holder->exec("BEGIN");
  holder->exec("LOCK TABLE kraje IN ACCESS EXCLUSIVE MODE");
  const pid_t pid = travex::testing::startKronva(
      {"import", "--db", uri_, "--file", file("kontrahenci.txt"), "--answer-company", "nie",
       "--answer-warehouse", "nie", "--lock-timeout", "60"},
      dir_);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitsForALock());
  ::kill(pid, SIGINT);
  EXPECT_EQ(travex::testing::waitKronva(pid), 4) << out();  // stopped by the user
  // It ended while the lock was still held, and left no session waiting.
  ASSERT_EQ(holder->tryExec("SELECT 1"), "");
  EXPECT_EQ(holder->value("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                          "wait_event_type = 'Lock'"),
            "0");
  EXPECT_EQ(holder->value("SELECT count(*) FROM kontrahent"), "0");
  (void)holder->tryExec("ROLLBACK");
}

// A database whose encoding is not UTF8 is refused by db init with the
// way to make one, before anything is made in it.
TEST_F(ServerDatabaseTest, InitRefusesADatabaseNotInUtf8) {
  struct Case {
    const char* encoding;
    const char* says;
  };
  const Case cases[] = {
      {"LATIN2", "the database's encoding is LATIN2: a host database needs UTF8"},
      {"SQL_ASCII", "the database's encoding is SQL_ASCII: a host database needs UTF8"},
  };
  for (const Case& c : cases) {
    PgTestDatabase other(server_);  // made again in the encoding, dropped at the end
    travex::host::pg::testing::PgConn admin(server_);
    admin.exec("DROP DATABASE " + other.name() + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + other.name() + " TEMPLATE template0 ENCODING '" + c.encoding +
               "' LC_COLLATE 'C' LC_CTYPE 'C'");
    const std::string uri = ::travex::testing::pgDatabaseUri(server_, other.name());
    EXPECT_EQ(run({"db", "init", uri}), 1) << c.encoding << ": " << out();
    EXPECT_NE(out().find(c.says), std::string::npos) << out();
    auto conn = other.connect();
    EXPECT_EQ(conn->value("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"), "0")
        << c.encoding;
  }
}

// Ctrl-C while the server runs kronva sql's statement cancels it there:
// the server does not carry it out after kronva has gone.
TEST_F(ServerDatabaseTest, CtrlCCancelsTheStatementOfKronvaSql) {
  ASSERT_EQ(run({"db", "init", uri_}), 0) << out();
  auto holder = database_->connect();
  holder->exec("SET idle_in_transaction_session_timeout = '30s'");
  holder->exec("BEGIN");
  holder->exec("LOCK TABLE kraje IN ACCESS EXCLUSIVE MODE");
  const pid_t pid = travex::testing::startKronva(
      {"sql", "--db", uri_, "--lock-timeout", "60", "UPDATE KRAJE SET NAZWA = 'przerwane'"}, dir_);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitsForALock()) << out();
  ::kill(pid, SIGINT);
  EXPECT_NE(travex::testing::waitKronva(pid), 0);
  holder->exec("ROLLBACK");  // the lock goes: a statement still waiting for it would run now
  const std::string others =
      "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
  for (int i = 0; i < 100 && holder->value(others) != "0"; ++i) ::usleep(50 * 1000);
  EXPECT_EQ(holder->value(others), "0");
  EXPECT_EQ(holder->value("SELECT count(*) FROM kraje WHERE nazwa = 'przerwane'"), "0");
}

}  // namespace
