/*
 * Checks the wording of the closing summary from plain numbers, then drives a reporter over a
 * temporary stream and reads back what it wrote. render() plays the same start, thousand changes
 * and finish for either setting of enabled, so the two outputs differ through that flag alone.
 */
#include "host/runtime/terminal_progress.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace travex::host {
namespace {

TEST(TerminalProgress, Summary) {
  struct Case {
    long long rows;
    int tables;
    double seconds;
    bool stopped;
    const char* text;
  };
  // 12345 rows in 4 s make 3086.25 a second, shown as 3.1k. Both 0.25 s and 1.25M lie exactly
  // halfway and come out as 0.2 and 1.2M.
  const Case cases[] = {
      {12345, 3, 4, false, "12 345 rows from 3 tables in 4 s, 3.1k rows/s"},
      {1, 1, 0.25, false, "1 row from 1 table in 0.2 s, 4 rows/s"},
      {2500000, 0, 2, false, "2 500 000 rows in 2 s, 1.2M rows/s"},
      {0, 0, 0, true, "0 rows in 0.0 s (stopped)"},
      {999, 2, 1, false, "999 rows from 2 tables in 1 s, 999 rows/s"},
  };
  for (const Case& c : cases) EXPECT_EQ(progressSummary(c.rows, c.tables, c.seconds, c.stopped), c.text);
}

std::string render(bool enabled) {
  std::FILE* f = std::tmpfile();
  TerminalProgress p(f, enabled);
  ProgressState s;
  s.title = "Eksport danych...";
  p.progressStarted(s);
  for (int i = 0; i < 1000; ++i) {
    s.rows = i + 1;
    // i / 10 runs from 0 to 99, so the loop never reports 100 percent.
    s.percent = i / 10;
    p.progressChanged(s);
  }
  s.tables = 2;
  p.progressFinished(s, false);
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

TEST(TerminalProgress, ThrottledLineEndingInTheSummaryOnlyOnATerminal) {
  std::string out = render(true);
  // Started, at most a few redraws in a fast loop, then the summary.
  std::size_t redraws = 0;
  // Stepping pos by one moves past the match just counted; without it find() would return the same
  // place forever.
  for (std::size_t pos = 0; (pos = out.find("Eksport danych...", pos)) != std::string::npos; ++pos) ++redraws;
  EXPECT_GE(redraws, 1u);
  EXPECT_LE(redraws, 3u);
  EXPECT_NE(out.find("1 000 rows from 2 tables in "), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(render(false), "");
}

}  // namespace
}  // namespace travex::host
