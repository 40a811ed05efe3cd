#include <cstdio>
#include <iostream>

#include "app/command.hpp"

namespace kronva {

std::vector<CommandSpec>& commands() {
  static std::vector<CommandSpec> list;
  return list;
}

void addSessionOptions(CLI::App& sub, SessionOptions& options, bool dbRequired) {
  auto* db = sub.add_option("--db", options.db, "host database file");
  if (dbRequired) db->required();
  sub.add_option("--company", options.company, "company id (default: the first company)");
  sub.add_option("--warehouse", options.warehouse, "warehouse id (default: the company's first warehouse)");
  sub.add_option("--user", options.user, "user id (default: the first user)");
}

int fail(const std::string& reason, int code) {
  std::fprintf(stderr, "kronva: %s\n", reason.c_str());
  return code;
}

}  // namespace kronva

int main(int argc, char** argv) {
  // The commands report their failures as a Status; what still escapes
  // (out of memory, a failed stream or library call) ends the run with one
  // line, as every other failure, instead of an abort.
  try {
    CLI::App app{"kronva: the Kronva host program (stand-in) and its data-exchange module"};
    app.require_subcommand(1);
    int exitCode = 0;
    for (auto& spec : kronva::commands()) spec.setup(app, exitCode);
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      if (e.get_exit_code() == 0) return app.exit(e);
      std::fprintf(stderr, "kronva: %s\n", e.what());
      return 2;
    }
    return exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kronva: %s\n", e.what());
    return 1;
  }
}
