// kronva sql --db PATH STATEMENT
//
// Runs one T-SQL text through the gateway exactly as the module sends it and
// prints the rows of its result: fields separated by a tab, one row per
// line, NULL as an empty field. Exit 0; 1 with the gateway's error text on
// stderr when the statement fails.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/command.hpp"
#include "app/interrupt_guard.hpp"
#include "app/session_setup.hpp"
#include "host/db/host_database.hpp"

namespace kronva {
namespace {

struct SqlOptions {
  SessionOptions session;
  std::string statement;
};

int runSql(const SqlOptions& options) {
  auto gateway = openDatabase(options.session);
  if (!gateway) return fail(gateway.status().message());
  // Ctrl-C while a server runs the text cancels it there; without this the
  // server would go on with it after kronva ended, and commit it.
  std::optional<InterruptGuard> guard;
  if (travex::host::db::isServerUri(options.session.db)) guard.emplace();
  auto cursor = (*gateway)->query(options.statement);
  guard.reset();
  if (!cursor) {
    std::fprintf(stderr, "%s\n", cursor.status().message().c_str());
    return 1;
  }
  std::string line;
  travex::SqlRow row;
  while ((*cursor)->next(row)) {
    line.clear();
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) line.push_back('\t');
      if (row[i]) line += *row[i];
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (!(*cursor)->status()) {
    std::fprintf(stderr, "%s\n", (*cursor)->status().message().c_str());
    return 1;
  }
  return 0;
}

const RegisterCommand kSql{{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<SqlOptions>();
  auto* sub = app.add_subcommand("sql", "run one T-SQL text through the gateway and print its rows");
  addSessionOptions(*sub, options->session);
  sub->add_option("statement", options->statement, "the T-SQL text (one statement or a batch)")->required();
  sub->callback([options, &exitCode] { exitCode = runSql(*options); });
}}};

}  // namespace
}  // namespace kronva
