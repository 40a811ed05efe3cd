// What the whole-process benchmarks share: running a child process with its
// wall time, CPU time and peak resident memory, keeping the best of several
// runs, counting a child's instructions under callgrind, counting the data
// rows of an exchange file, the command line (the scales to run) and the
// goal lines of the summary.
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Runs argv with stdout sent to outPath and stderr to errPath; wall time
// and the child's own CPU time and peak resident memory (from wait4).
inline Run spawnAndWait(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null",
                        const std::string& errPath = "/dev/null") {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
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

// Instructions the child executes (callgrind's "Collected" total), or -1
// when valgrind is missing or the program failed; errPath keeps valgrind's
// report.
inline long long countInstructions(const std::vector<std::string>& argv, const std::string& errPath) {
  std::vector<std::string> full = {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
  full.insert(full.end(), argv.begin(), argv.end());
  const Run r = spawnAndWait(full, "/dev/null", errPath);
  if (r.status != 0) return -1;
  std::ifstream in(errPath);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("Collected :");
    if (at == std::string::npos) continue;
    std::string digits;
    for (char c : line.substr(at + 11)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    if (!digits.empty()) return std::stoll(digits);
  }
  return -1;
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

// The command line both benchmarks take:
//
//   [--scale N] [--max-scale M] [--runs R] [--instructions] [--kronva PATH] [--work DIR]
//
// Scales N, 2N, 4N ... up to M (default 1 up to 8; with --instructions up to
// 4, since callgrind runs some fifty times slower); each timed R times, the
// best kept.
struct Options {
  int scale = 1;
  int maxScale = 0;  // 0: the default for the mode
  int runs = 1;
  bool instructions = false;
  std::string kronva;
  std::string work;

  std::vector<int> scales() const {
    const int top = maxScale > 0 ? maxScale : (instructions ? 4 : 8);
    std::vector<int> out;
    for (int s = scale; s <= std::max(top, scale); s *= 2) out.push_back(s);
    if (out.size() < 2) out.push_back(2 * scale);  // at least one doubling
    return out;
  }
};

inline int positive(const char* text) { return std::max(1, std::atoi(text)); }

// Parses argv; false (after the usage line) on an unknown option.
inline bool parseOptions(int argc, char** argv, const char* workName, Options& o) {
  o.kronva = (std::filesystem::path(argv[0]).parent_path() / ".." / "app" / "kronva").string();
  o.work = (std::filesystem::temp_directory_path() / workName).string();
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    const bool hasValue = i + 1 < argc;
    if (opt == "--instructions") {
      o.instructions = true;
    } else if (opt == "--scale" && hasValue) {
      o.scale = positive(argv[++i]);
    } else if (opt == "--max-scale" && hasValue) {
      o.maxScale = positive(argv[++i]);
    } else if (opt == "--runs" && hasValue) {
      o.runs = positive(argv[++i]);
    } else if (opt == "--kronva" && hasValue) {
      o.kronva = argv[++i];
    } else if (opt == "--work" && hasValue) {
      o.work = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--scale N] [--max-scale M] [--runs R] [--instructions] [--kronva PATH] "
                   "[--work DIR]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

inline const char* metText(bool met) { return met ? "met" : "NOT met"; }

// The worst of the ratios value(2N)/value(N) over the doublings, with the
// doubling it came from.
struct Worst {
  double ratio = 0;
  int from = 0;
};

template <typename Value>
Worst worstDoubling(const std::vector<int>& scales, Value value) {
  Worst w;
  for (std::size_t i = 0; i + 1 < scales.size(); ++i) {
    const double a = value(i);
    const double b = value(i + 1);
    const double r = a > 0 ? b / a : 0;
    if (r > w.ratio) w = {r, scales[i]};
  }
  return w;
}

// The goal that the time grows at most 2.1 times per doubling.
constexpr double kDoublingGoal = 2.1;
// Peak memory counts as flat when the peak at the largest scale is at most
// this many times the peak at the smallest.
constexpr double kFlatMemory = 1.5;

// Index of scale s in scales, or -1.
inline int indexOf(const std::vector<int>& scales, int s) {
  auto it = std::find(scales.begin(), scales.end(), s);
  return it == scales.end() ? -1 : static_cast<int>(it - scales.begin());
}

inline void printDoublingGoal(const char* what, const std::vector<int>& scales, const Worst& wall,
                              const Worst& cpu) {
  std::printf(
      "goal: %s time(2N)/time(N) <= %.1f for every doubling: worst %.2f wall (%d -> %d), %.2f cpu "
      "(%d -> %d): %s\n",
      what, kDoublingGoal, wall.ratio, wall.from, 2 * wall.from, cpu.ratio, cpu.from, 2 * cpu.from,
      metText(wall.ratio <= kDoublingGoal));
  if (scales.back() < 16)
    std::printf("      (doublings up to %d only; --max-scale 16 adds 8 -> 16)\n", scales.back());
}

inline void printMemoryGoal(const char* what, const std::vector<int>& scales, long firstKb, long lastKb) {
  const double ratio = firstKb > 0 ? static_cast<double>(lastKb) / static_cast<double>(firstKb) : 0;
  std::printf(
      "goal: %s peak memory flat (peak at %d <= %.1fx peak at %d): %.1f MB against %.1f MB, %.2fx: %s\n",
      what, scales.back(), kFlatMemory, scales.front(), static_cast<double>(lastKb) / 1024.0,
      static_cast<double>(firstKb) / 1024.0, ratio, metText(ratio <= kFlatMemory));
}

// One scale of a bench: the kronva job's rows and run, and the reference's
// (a copy of the same rows) in the same run.
struct AgainstReference {
  int scale = 0;
  long rows = 0;
  long referenceRows = 0;
  Run job;
  Run reference;
};

inline double rowsPerSecond(long rows, double seconds) {
  return seconds > 0 ? static_cast<double>(rows) / seconds : 0;
}

// The job's rows/s over the reference's.
inline double speedAgainstReference(const AgainstReference& m) {
  const double reference = rowsPerSecond(m.referenceRows, m.reference.seconds);
  return reference > 0 ? rowsPerSecond(m.rows, m.job.seconds) / reference : 0;
}

// Per scale: the rows, times and rows/s of the job and of its reference,
// the job's speed against the reference, its time(2N)/time(N) (wall and
// cpu) and its peak memory. job heads the job's time ("import"),
// reference the reference's columns ("copy").
inline void printAgainstReference(const char* job, const char* reference,
                                  const std::vector<AgainstReference>& measures) {
  const std::string jobTime = std::string(job) + " s";
  const std::string referenceTime = std::string(reference) + " s";
  const std::string speed = std::string("speed/") + reference;
  std::printf("%-6s %9s %10s %10s %11s %9s %10s %10s %11s %10s %10s %10s %12s\n", "scale", "rows",
              jobTime.c_str(), "cpu s", "rows/s", "copy rows", referenceTime.c_str(), "cpu s", "rows/s",
              speed.c_str(), "2N/N wall", "2N/N cpu", "peak RSS MB");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const AgainstReference& m = measures[i];
    char wall[16] = "", cpu[16] = "";
    if (i > 0) {
      std::snprintf(wall, sizeof wall, "%.2f", m.job.seconds / measures[i - 1].job.seconds);
      std::snprintf(cpu, sizeof cpu, "%.2f", m.job.cpuSeconds / measures[i - 1].job.cpuSeconds);
    }
    std::printf("%-6d %9ld %10.3f %10.3f %11.0f %9ld %10.3f %10.3f %11.0f %10.4f %10s %10s %12.1f\n", m.scale,
                m.rows, m.job.seconds, m.job.cpuSeconds, rowsPerSecond(m.rows, m.job.seconds),
                m.referenceRows, m.reference.seconds, m.reference.cpuSeconds,
                rowsPerSecond(m.referenceRows, m.reference.seconds), speedAgainstReference(m), wall, cpu,
                static_cast<double>(m.job.maxRssKb) / 1024.0);
  }
}

// The doubling and the memory goals of the job.
inline void printJobGoals(const char* what, const std::vector<int>& scales,
                          const std::vector<AgainstReference>& measures) {
  printDoublingGoal(what, scales,
                    worstDoubling(scales, [&](std::size_t i) { return measures[i].job.seconds; }),
                    worstDoubling(scales, [&](std::size_t i) { return measures[i].job.cpuSeconds; }));
  printMemoryGoal(what, scales, measures.front().job.maxRssKb, measures.back().job.maxRssKb);
}

// The instruction counts per scale and their growth per doubling.
inline void printInstructions(const char* what, const std::vector<int>& scales,
                              const std::vector<long long>& counts, const std::vector<long>& rows) {
  std::printf("%-6s %9s %16s %12s %14s\n", "scale", "rows", "instructions", "per row", "instr(2N)/(N)");
  for (std::size_t i = 0; i < scales.size(); ++i) {
    const double perRow = rows[i] > 0 ? static_cast<double>(counts[i]) / static_cast<double>(rows[i]) : 0;
    if (i == 0) {
      std::printf("%-6d %9ld %16lld %12.0f %14s\n", scales[i], rows[i], counts[i], perRow, "");
    } else {
      std::printf("%-6d %9ld %16lld %12.0f %14.3f\n", scales[i], rows[i], counts[i], perRow,
                  static_cast<double>(counts[i]) / static_cast<double>(counts[i - 1]));
    }
  }
  const Worst w = worstDoubling(scales, [&](std::size_t i) { return static_cast<double>(counts[i]); });
  std::printf(
      "goal: %s instructions(2N)/instructions(N) <= %.1f for every doubling: worst %.3f (%d -> %d): %s\n",
      what, kDoublingGoal, w.ratio, w.from, 2 * w.from, metText(w.ratio <= kDoublingGoal));
}

}  // namespace travex::bench
