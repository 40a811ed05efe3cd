/*
 * Draws a running job as one terminal line rewritten in place and ends it with a summary line.
 * progressStarted() takes the time that progressFinished() measures from, so it has to come first;
 * progressChanged() redraws through draw(), which stamps the time its own throttle checks. When
 * disabled, nothing is printed.
 */
#include "host/runtime/terminal_progress.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "module/frame/text.hpp"

namespace travex::host {
namespace {

// Thousands separated by a space, as Polish numbers are written.
std::string grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // Digits arrive from the right, so a space goes in front after every third one: 12345 grows as
    // "345", " 345", "12 345". Testing count first keeps a space off the end.
    if (count && count % 3 == 0) out.insert(out.begin(), ' ');
    out.insert(out.begin(), *it);
    ++count;
  }
  return n < 0 ? "-" + out : out;
}

std::string oneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The unit is chosen before rounding: 3086.25 gives "3.1k", while 850.4 stays a whole number,
// "850".
std::string rate(double perSecond) {
  if (perSecond >= 1e6) return oneDecimal(perSecond / 1e6) + "M";
  if (perSecond >= 1e3) return oneDecimal(perSecond / 1e3) + "k";
  return std::to_string(static_cast<long long>(std::lround(perSecond)));
}

std::string duration(double seconds) {
  if (seconds < 1) return oneDecimal(seconds) + " s";
  return grouped(std::llround(seconds)) + " s";
}

}  // namespace

std::string progressSummary(long long rows, int tables, double seconds, bool stopped) {
  std::string out = grouped(rows) + (rows == 1 ? " row" : " rows");
  if (tables > 0) out += " from " + std::to_string(tables) + (tables == 1 ? " table" : " tables");
  out += " in " + duration(seconds);
  // A job too short to measure has no rate, which also avoids dividing by zero.
  if (seconds > 0) out += ", " + rate(static_cast<double>(rows) / seconds) + " rows/s";
  if (stopped) out += " (stopped)";
  return out;
}

TerminalProgress::TerminalProgress(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

TerminalProgress TerminalProgress::forStderr() {
  return TerminalProgress(stderr, isatty(STDERR_FILENO) == 1);
}

void TerminalProgress::progressStarted(const ProgressState& state) {
  started_ = Clock::now();
  lastDraw_ = Clock::time_point{};
  if (enabled_) draw(state);
}

void TerminalProgress::progressChanged(const ProgressState& state) {
  if (!enabled_) return;
  auto now = Clock::now();
  // A skipped update is not queued; the next call after the pause draws its own, newer state.
  if (now - lastDraw_ < std::chrono::milliseconds(200)) return;
  draw(state);
}

// The long jobs' windows show what runs on their second and third lines
// (module, table) under a fixed explanation on the first; a window with
// less shows its first line, else its title.
void TerminalProgress::draw(const ProgressState& state) {
  lastDraw_ = Clock::now();
  auto line = [&](std::size_t i) { return i < state.lines.size() ? state.lines[i] : std::string(); };
  std::string where = line(1);
  if (!line(2).empty()) where += (where.empty() ? "" : " | ") + line(2);
  if (where.empty()) where = line(0);
  if (where.empty()) where = state.title;
  constexpr int kBar = 20;
  // Clamping keeps both string lengths below from going negative; 42 percent gives 42 * 20 / 100 =
  // 8 marks and 12 dots.
  const int filled = std::clamp(state.percent, 0, 100) * kBar / 100;
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBar - filled), '.');
  // The carriage return and erase sequence clear the previous text, so a shorter line leaves no
  // remains. Without a newline the stream may hold the text back, hence the flush.
  std::fprintf(out_, "\r\033[K%s  %3d%%  [%s]", text::left(where, 70).c_str(), state.percent, bar.c_str());
  std::fflush(out_);
}

void TerminalProgress::progressFinished(const ProgressState& state, bool stopped) {
  if (!enabled_) return;
  double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
  std::fprintf(out_, "\r\033[K%s\n", progressSummary(state.rows, state.tables, seconds, stopped).c_str());
  std::fflush(out_);
}

}  // namespace travex::host
