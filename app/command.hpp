// Subcommands of kronva register themselves here, one file each, so that a
// new subcommand needs no edit of main.cpp.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace kronva {

// Options every subcommand shares: the session.
struct SessionOptions {
  std::string db;
  double company = 0;    // 0: the first company
  double warehouse = 0;  // 0: the first warehouse of the company
  double user = 0;       // 0: the first user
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

// Adds --db, --company, --warehouse, --user to a subcommand.
void addSessionOptions(CLI::App& sub, SessionOptions& options, bool dbRequired = true);

// Prints "kronva: reason" on stderr and returns the exit code to use.
int fail(const std::string& reason, int code = 1);

}  // namespace kronva
