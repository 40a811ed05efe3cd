// What the whole-process benchmarks share: running a child process with its
// wall time, CPU time and peak resident memory, keeping the best of several
// runs, and counting the data rows of an exchange file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace travex::bench {

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user + system time of the child (or of the measured thread)
  long maxRssKb = 0;
  int status = -1;
};

inline double cpuSecondsOf(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of this process so far.
inline double cpuNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return cpuSecondsOf(usage);
}

// Runs argv with stdout sent to outPath and stderr thrown away; wall time
// and the child's own CPU time and peak resident memory (from wait4).
inline Run spawnAndWait(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null") {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(errno));
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKb = usage.ru_maxrss;
  run.cpuSeconds = cpuSecondsOf(usage);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// Folds run r into best: the shortest times, the largest peak memory.
inline void keepBest(Run& best, const Run& r, bool first) {
  if (first || r.seconds < best.seconds) best.seconds = r.seconds;
  if (first || r.cpuSeconds < best.cpuSeconds) best.cpuSeconds = r.cpuSeconds;
  best.maxRssKb = std::max(best.maxRssKb, r.maxRssKb);
  best.status = r.status;
}

// Data rows of an exchange file (one "<SL>" line each).
inline long countRows(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  long rows = 0;
  while (std::getline(in, line)) {
    if (line.rfind("<SL>", 0) == 0) ++rows;
  }
  return rows;
}

}  // namespace travex::bench
