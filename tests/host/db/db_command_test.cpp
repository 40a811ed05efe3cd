// kronva db init end to end: the built program creates, refuses and
// replaces database files and says what it made in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db {
namespace {

struct CommandRun {
  int exitCode;
  std::string output;  // stdout and stderr
};

// Runs the built program through the shell and collects all it prints. The arguments reach the
// shell as given, so callers put paths in quotes. An exit code of -1 means that the pipe could not
// be opened or the program did not exit normally.
CommandRun kronva(const std::string& arguments) {
  const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
  EXPECT_TRUE(std::filesystem::exists(program)) << "build the kronva target first: " << program;
  CommandRun run{-1, {}};
  FILE* pipe = popen((program + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  // The output has been read to its end by now, so the program cannot be stuck on a full pipe
  // while pclose waits for it.
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(DbInitCommand, CreatesRefusesAndReplaces) {
  testing::TempDir dir;
  const std::string path = dir.file("kronva.db");

  CommandRun plain = kronva("db init '" + path + "'");
  EXPECT_EQ(plain.exitCode, 0) << plain.output;
  EXPECT_NE(plain.output.find("1 companies, 1 warehouses, 0 articles, 0 contractors"), std::string::npos)
      << plain.output;
  // Errors share this output, so one line break also means that nothing was printed besides the
  // summary.
  EXPECT_EQ(std::count(plain.output.begin(), plain.output.end(), '\n'), 1) << plain.output;

  // The file from the first run is still there, and without --force it must be refused.
  CommandRun again = kronva("db init '" + path + "' --demo");
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("already exists"), std::string::npos) << again.output;

  CommandRun demo = kronva("db init '" + path + "' --demo --scale 1 --seed 5 --force");
  EXPECT_EQ(demo.exitCode, 0) << demo.output;
  EXPECT_NE(demo.output.find(
                "2 companies, 5 warehouses, 1000 articles, 500 contractors (demo data, scale 1, seed 5)"),
            std::string::npos)
      << demo.output;
  // Counts the rows in the file itself, so the check does not rest on the printed summary.
  testing::RawDb db(path);
  EXPECT_EQ(db.value("SELECT count(*) FROM ARTYKUL"), "1000");

  // The path is new, so a file found here afterwards could only come from the refused run.
  CommandRun bad = kronva("db init '" + dir.file("other.db") + "' --scale 0");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("other.db")));
}

}  // namespace
}  // namespace travex::host::db
