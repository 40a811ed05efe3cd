// kronva as a child process of a test: started with its session folders in
// the test's folder and its output into a file there, waited for or killed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace travex::testing {

// Starts kronva with the arguments; the folders of a command that has a
// session are the given folder. -1 when it cannot start.
inline pid_t startKronva(std::vector<std::string> args, const std::filesystem::path& folder) {
  args.insert(args.begin(), std::string(TRAVEX_BINARY_DIR) + "/app/kronva");
  if (args.size() > 1 && args[1] != "db" && args[1] != "sql") {
    for (const char* option : {"--temp-dir", "--documents-dir"}) {
      args.emplace_back(option);
      args.push_back(folder.string());
    }
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("KRONVA_INI=" + (folder / "kronva.ini").string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (folder / "out.txt").string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit code, or -1 when it did not exit by itself.
inline int waitKronva(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int runKronva(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  return waitKronva(startKronva(args, folder));
}

}  // namespace travex::testing
