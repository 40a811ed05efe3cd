/*
 * Starts other programs as child processes without waiting for them; opening a target is the same
 * start with xdg-open as the program and the target as its single argument.
 */
#include "host/ui/desktop_actions.hpp"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace travex::host {

bool spawnProgram(std::string_view program, const std::vector<std::string>& args) {
  std::string prog(program);
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back(prog);
  for (const auto& a : args) storage.push_back(a);
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  // The pointers stay valid because storage is filled before this loop and not changed after it.
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

bool openWithDesktop(std::string_view target) { return spawnProgram("xdg-open", {std::string(target)}); }

}  // namespace travex::host
