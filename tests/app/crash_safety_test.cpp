// An import killed outright (SIGKILL) at any moment leaves the database as
// it was before the import or as a complete import leaves it, never in
// between. The full import is timed once; kronva is then killed at points
// spread over that time, and the database (opened afresh, so that the
// engine rolls back what the killed process left) must compare equal, table
// by table, to one of the two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Every table of the file with its rows, each row as text, sorted: two
// databases with the same content give the same text.
std::string contentOf(const fs::path& db) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return "cannot open";
  }
  std::vector<std::string> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(
      h, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", -1,
      &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  std::string out;
  for (const std::string& t : tables) {
    std::vector<std::string> rows;
    const std::string sql = "SELECT * FROM \"" + t + "\"";
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      out += t + ": " + sqlite3_errmsg(h) + "\n";
      continue;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const unsigned char* v = sqlite3_column_text(s, i);
        row += (sqlite3_column_type(s, i) == SQLITE_NULL ? std::string("NULL")
                                                         : reinterpret_cast<const char*>(v));
        row += '\x1f';
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    std::sort(rows.begin(), rows.end());
    out += "[" + t + "] " + std::to_string(rows.size()) + "\n";
    for (const std::string& r : rows) out += r + "\n";
  }
  sqlite3_close(h);
  return out;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(wait(start({"db", "init", path("source.db"), "--demo", "--scale", "1"})), 0);
    ASSERT_EQ(wait(start({"export", "--db", path("source.db"), "--file", path("file.txt"), "--modules",
                          "kontrahent,ceny,artykuly", "--all-warehouses"})),
              0);
    ASSERT_EQ(wait(start({"db", "init", path("empty.db")})), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  pid_t start(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(TRAVEX_BINARY_DIR) + "/app/kronva");
    for (const char* folder : {"--temp-dir", "--documents-dir"}) {
      if (args[1] == "db") break;
      args.emplace_back(folder);
      args.push_back(dir_.string());
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = path("out.txt");
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    pid_t pid = -1;
    const std::string ini = "KRONVA_INI=" + path("kronva.ini");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(ini);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  static int wait(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t startImport(const std::string& db) {
    return start({"import", "--db", db, "--file", path("file.txt"), "--answer-warehouse", "tak"});
  }

  fs::path dir_;
};

TEST_F(CrashSafetyTest, AKilledImportLeavesTheDatabaseAsBeforeOrAsAfter) {
  const std::string before = contentOf(path("empty.db"));
  fs::copy_file(path("empty.db"), path("after.db"));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(wait(startImport(path("after.db"))), 0);
  const auto full = std::chrono::steady_clock::now() - started;
  const std::string after = contentOf(path("after.db"));
  ASSERT_NE(before, after);

  int asBefore = 0;
  int asAfter = 0;
  // The last point lies past the end of a run like the timed one.
  // TRAVEX_CRASH_TRIALS=N kills at N points spread evenly over 1.2 times the
  // run instead (the full trial).
  std::vector<int> permille = {0, 100, 200, 300, 500, 700, 900, 1500};
  if (const char* n = std::getenv("TRAVEX_CRASH_TRIALS")) {
    const int trials = std::max(1, std::atoi(n));
    permille.clear();
    for (int i = 0; i < trials; ++i) permille.push_back(i * 1200 / trials);
  }
  for (int point : permille) {
    const std::string victim = path("victim.db");
    fs::remove(victim);
    fs::remove(victim + "-journal");
    fs::copy_file(path("empty.db"), victim);
    const pid_t pid = startImport(victim);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(full * point / 1000);
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = contentOf(victim);
    const bool same = now == before || now == after;
    EXPECT_TRUE(same) << "killed at " << point << "/1000 of the import";
    asBefore += now == before;
    asAfter += now == after;
  }
  // Where each point falls depends on the machine's speed; either outcome is
  // correct, so only that every run gave one of them is checked.
  EXPECT_EQ(asBefore + asAfter, static_cast<int>(permille.size()));
  RecordProperty("as_before", asBefore);
  RecordProperty("as_after", asAfter);
}

}  // namespace
