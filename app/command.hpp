// Subcommands of kronva register themselves here, one file each, so that a
// new subcommand needs no edit of main.cpp.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

#include "module/frame/status.hpp"

namespace kronva {

// Options every subcommand shares: the session. Ids are kept as given
// (whole positive numbers, checked when the options are parsed).
struct SessionOptions {
  std::string db;
  std::string company;      // empty: the first company
  std::string warehouse;    // empty: the first warehouse of the company
  std::string user;         // empty: the first user
  double lockTimeout = 10;  // seconds a statement waits for another program's lock
};

struct CommandSpec {
  // Adds the subcommand to app; the callback it installs runs the command
  // and stores the exit code in exitCode.
  std::function<void(CLI::App& app, int& exitCode)> setup;
};

std::vector<CommandSpec>& commands();

struct RegisterCommand {
  explicit RegisterCommand(CommandSpec spec) { commands().push_back(std::move(spec)); }
};

// Adds --db, --company, --warehouse, --user, --lock-timeout to a subcommand.
void addSessionOptions(CLI::App& sub, SessionOptions& options, bool dbRequired = true);

// The id a text gives, without leading zeros; an error unless it is a
// whole number from 1 with at most 18 digits.
travex::Result<std::string> parseId(const std::string& text);

// Prints "kronva: reason" on stderr and returns the exit code to use.
int fail(const std::string& reason, int code = 1);

// Exit codes the jobs share besides 0 (done), 1 (failed) and 2 (usage):
// stopped (Ctrl-C, a stop answer), refused (the file or the database), a
// question no option answers.
inline constexpr int kExitStopped = 4;
inline constexpr int kExitRefused = 5;
inline constexpr int kExitUnanswered = 6;

}  // namespace kronva
