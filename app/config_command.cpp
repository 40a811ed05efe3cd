// kronva config set KEY VALUE [--scope s|u]   stores a configuration value
// kronva config get KEY [--scope s|u]         prints it
// kronva rights grant|revoke RIGHT [--user N] changes a right of the user
// kronva rights get RIGHT [--user N]          prints 1 or 0
//
// Scope "s" is the whole installation, "u" the session's user (--user).
// These are the host's settings that the module's windows read, so every
// refusal path of a window can be tried from the command line.
#include <iostream>

#include "app/command.hpp"
#include "app/session_setup.hpp"
#include "host/ui/scripted_toolkit.hpp"

namespace kronva {
namespace {

struct SettingOptions {
  SessionOptions session;
  std::string action;
  std::string key;
  std::string value;
  std::string scope = "s";
};

travex::Result<std::unique_ptr<HostSession>> open(const SessionOptions& session) {
  return openSession(session, FolderOptions{}, std::make_unique<travex::host::ScriptedToolkit>());
}

int runConfig(const SettingOptions& o) {
  if (o.scope != "s" && o.scope != "u") return fail("--scope must be s or u", 2);
  auto host = open(o.session);
  if (!host) return fail(host.status().message());
  travex::host::HostServices& services = *(*host)->services;
  if (o.action == "set") {
    travex::Status st = services.storeConfigValue(o.value, o.key, o.scope);
    if (!st) return fail(st.message());
    return 0;
  }
  std::string value = services.configValue(o.key, o.scope);
  if (!services.lastServiceError().empty()) return fail(services.lastServiceError());
  std::cout << value << '\n';
  return 0;
}

int runRights(const SettingOptions& o) {
  auto host = open(o.session);
  if (!host) return fail(host.status().message());
  travex::host::HostServices& services = *(*host)->services;
  if (o.action == "get") {
    int held = services.right(o.key);
    if (!services.lastServiceError().empty()) return fail(services.lastServiceError());
    std::cout << held << '\n';
    return 0;
  }
  travex::Status st = services.setRight(o.key, o.action == "grant");
  if (!st) return fail(st.message());
  return 0;
}

const RegisterCommand kConfig{CommandSpec{[](CLI::App& app, int& exitCode) {
  CLI::App* config = app.add_subcommand("config", "host configuration values (POBIERZPARAMKONF)");
  config->require_subcommand(1);

  auto set = std::make_shared<SettingOptions>();
  set->action = "set";
  CLI::App* setCmd = config->add_subcommand("set", "store a configuration value");
  addSessionOptions(*setCmd, set->session);
  setCmd->add_option("key", set->key, "configuration key, e.g. TerminalGrafika")->required();
  setCmd->add_option("value", set->value, "value, e.g. Tak")->required();
  setCmd->add_option("--scope", set->scope, "s: installation (default), u: the user's own");
  setCmd->callback([set, &exitCode] { exitCode = runConfig(*set); });

  auto get = std::make_shared<SettingOptions>();
  get->action = "get";
  CLI::App* getCmd = config->add_subcommand("get", "print a configuration value");
  addSessionOptions(*getCmd, get->session);
  getCmd->add_option("key", get->key, "configuration key")->required();
  getCmd->add_option("--scope", get->scope, "s: installation (default), u: the user's own");
  getCmd->callback([get, &exitCode] { exitCode = runConfig(*get); });
}}};

const RegisterCommand kRights{CommandSpec{[](CLI::App& app, int& exitCode) {
  CLI::App* rights = app.add_subcommand("rights", "rights of a user (POBIERZUPRAWNIENIE)");
  rights->require_subcommand(1);
  for (const char* action : {"grant", "revoke", "get"}) {
    auto o = std::make_shared<SettingOptions>();
    o->action = action;
    std::string help = o->action == "grant"    ? "give the user a right"
                       : o->action == "revoke" ? "take a right from the user"
                                               : "print 1 when the user holds the right, else 0";
    CLI::App* sub = rights->add_subcommand(action, help);
    addSessionOptions(*sub, o->session);
    sub->add_option("right", o->key, "right key, e.g. ImportEksport")->required();
    sub->callback([o, &exitCode] { exitCode = runRights(*o); });
  }
}}};

}  // namespace
}  // namespace kronva
