// An import killed outright (SIGKILL) at any moment leaves the database as
// it was before the import or as a complete import leaves it, never in
// between. The full import is timed once; kronva is then killed at points
// spread over that time, and the database (opened afresh, so that the
// engine rolls back what the killed process left) must compare equal, table
// by table, to one of the two.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/db_content.hpp"
#include "tests/app/kronva_process.hpp"

namespace {
namespace fs = std::filesystem;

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

  pid_t start(const std::vector<std::string>& args) { return travex::testing::startKronva(args, dir_); }
  static int wait(pid_t pid) { return travex::testing::waitKronva(pid); }
  pid_t startImport(const std::string& db) {
    return start({"import", "--db", db, "--file", path("file.txt"), "--answer-warehouse", "tak"});
  }

  fs::path dir_;
};

TEST_F(CrashSafetyTest, AKilledImportLeavesTheDatabaseAsBeforeOrAsAfter) {
  const std::string before = travex::testing::contentOf(path("empty.db"));
  fs::copy_file(path("empty.db"), path("after.db"));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(wait(startImport(path("after.db"))), 0);
  const auto full = std::chrono::steady_clock::now() - started;
  const std::string after = travex::testing::contentOf(path("after.db"));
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
    const std::string now = travex::testing::contentOf(victim);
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
