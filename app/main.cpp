#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command.hpp"
#include "host/db/host_database.hpp"

namespace kronva {

std::vector<CommandSpec>& commands() {
  static std::vector<CommandSpec> list;
  return list;
}

travex::Result<std::string> parseId(const std::string& text) {
  const std::size_t first = text.find_first_not_of('0');
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                      first != std::string::npos;
  if (!digits || text.size() - first > 18) {
    return travex::Status::error("'" + text + "' is not an id (a whole number from 1 up)");
  }
  return text.substr(first);
}

namespace {

// A CLI11 check: the option's value must be an id (CLI11 names the
// option in its message).
CLI::Validator idCheck() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        auto id = parseId(value);
        if (!id) return id.status().message();
        value = *id;
        return {};
      },
      "ID");
}

}  // namespace

void addSessionOptions(CLI::App& sub, SessionOptions& options, bool dbRequired) {
  auto* db = sub.add_option("--db", options.db,
                            "host database file, or a PostgreSQL connection URI "
                            "postgresql://user@host:port/dbname (made by kronva db init)");
  if (dbRequired) db->required();
  sub.add_option("--company", options.company, "company id (default: the first company)")->check(idCheck());
  sub.add_option("--warehouse", options.warehouse, "warehouse id (default: the company's first warehouse)")
      ->check(idCheck());
  sub.add_option("--user", options.user, "user id (default: the first user)")->check(idCheck());
  sub.add_option("--lock-timeout", options.lockTimeout,
                 "seconds to wait for a lock another program holds on the database (default 10)")
      ->check(CLI::Range(0.0, 3600.0));
}

int fail(const std::string& reason, int code) {
  std::fprintf(stderr, "kronva: %s\n", reason.c_str());
  return code;
}

}  // namespace kronva

namespace {

// A server URI in an argument ("postgresql://...", "--db=postgresql://...")
// with its passwords blanked in place.
void hidePasswords(char* argument) {
  const std::string_view text(argument);
  const std::size_t at =
      text.rfind("--", 0) == 0 && text.find('=') != std::string_view::npos ? text.find('=') + 1 : 0;
  if (!travex::host::db::isServerUri(text.substr(at))) return;
  const std::string blanked = travex::host::db::blankedUri(text.substr(at));
  std::copy(blanked.begin(), blanked.end(), argument + at);  // as long as it was: the NUL stays
}

}  // namespace

int main(int argc, char** argv) {
  // The commands report their failures as a Status; what still escapes
  // (out of memory, a failed stream or library call) ends the run with one
  // line, as every other failure, instead of an abort.
  try {
    CLI::App app{"kronva: the Kronva host program (stand-in) and its data-exchange module"};
    app.require_subcommand(1);
    int exitCode = 0;
    for (auto& spec : kronva::commands()) spec.setup(app, exitCode);
    // The process's arguments, which any user of the machine can read (ps,
    // /proc), keep no password of a URI; the parser reads copies.
    std::vector<std::string> copies(argv, argv + argc);
    std::vector<char*> arguments;
    arguments.reserve(copies.size());
    for (std::string& a : copies) arguments.push_back(a.data());
    for (int i = 1; i < argc; ++i) hidePasswords(argv[i]);
    try {
      app.parse(argc, arguments.data());
    } catch (const CLI::ParseError& e) {
      if (e.get_exit_code() == 0) return app.exit(e);
      // The parser's message may quote an argument: a URI there is masked.
      std::string message = e.what();
      for (const std::string& a : copies) message = travex::host::db::withoutPassword(message, a);
      std::fprintf(stderr, "kronva: %s\n", message.c_str());
      return 2;
    }
    return exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kronva: %s\n", e.what());
    return 1;
  }
}
