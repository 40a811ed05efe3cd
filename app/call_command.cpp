// kronva call PROCEDURE [ARGS...] [--script FILE] [--transcript FILE]
//
// Runs one exported procedure of the module the way the host program does:
// loads libtravex.so with dlopen, hands it the host runtime
// (travex_host_attach), starts it (TRAVEX:INIT with the host's error
// reporter and settings store), calls the procedure with the arguments its
// signature asks for, stops it (TRAVEX:KILL). The windows run headless on
// the scripted toolkit; without --script every dialog fails the run.
//
// Output: the procedure's result on the first line of stdout (none for a
// procedure without one), then "argN=VALUE" for each argument passed by
// reference. Exit 0; 1 when the script failed or was not used up; 2 on a
// usage error; 3 when the user ended the program at a fatal-error prompt.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "app/command.hpp"
#include "app/module_library.hpp"
#include "app/scripted_run.hpp"
#include "app/session_setup.hpp"
#include "host/runtime/terminal_progress.hpp"
#include "host/ui/scripted_toolkit.hpp"

namespace kronva {
namespace {

// Calls a procedure whose name and type are known only at run time. runCall opens the session with
// a scripted toolkit, loads the module and reads the procedure's signature, whose letters decide
// how parseArg converts each text and which C++ function type the symbol is cast to. call and
// dispatch collect the typed values, and invoke makes the call and turns the result into text.
// Arguments are checked before the module starts, and the module is stopped before the result is
// printed. The registration at the end ties this to the command line.
struct CallOptions {
  SessionOptions session;
  FolderOptions folders;
  std::string procedure;
  std::vector<std::string> args;
  std::string script;
  std::string transcript;
  std::string module;
  bool desktop = false;
};

// Holds one argument in each form a letter can ask for; parseArg fills text and at most one
// number. Kinds 'i' and 'I' share int32, passed by value for 'i' and by address for 'I'.
struct Arg {
  std::string text;
  std::uint8_t byte = 0;
  std::int32_t int32 = 0;
  double real = 0;
};

std::string format(const char* s) { return s ? s : ""; }
std::string format(std::int32_t v) { return std::to_string(v); }
std::string format(std::uint8_t v) { return std::to_string(static_cast<int>(v)); }
// Fifteen significant digits keep decimal input readable: 0.1 prints as 0.1, where 17 digits would
// give 0.10000000000000001.
std::string format(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

template <typename R, typename... A>
std::string invoke(void* symbol, A... args) {
  // The cast is unchecked: R and A must match the exported function's real parameter and return
  // types exactly, or the call is undefined behaviour.
  auto fn = reinterpret_cast<R (*)(A...)>(symbol);
  if constexpr (std::is_void_v<R>) {
    fn(args...);
    return {};
  } else {
    // A returned text is copied into a std::string here, so the caller no longer depends on the
    // module's pointer once it stops the module.
    return format(fn(args...));
  }
}

// Builds the call from the argument letters, one type per letter.
template <typename R, typename... A>
travex::Result<std::string> dispatch(void* symbol, std::string_view kinds, std::vector<Arg>& args,
                                     A... done) {
  // Each level moves one letter into the type list. For "si" the first pass appends args[0].text,
  // the second args[1].int32, and the third finds no letters left and calls invoke<R, const char*,
  // int32_t>.
  if (kinds.empty()) return invoke<R, A...>(symbol, done...);
  // Ends the compile-time recursion at three arguments. Five types per level already make
  // 1+5+25+125 = 156 versions for each result type.
  if constexpr (sizeof...(A) < 3) {
    Arg& a = args[sizeof...(A)];
    std::string_view rest = kinds.substr(1);
    switch (kinds[0]) {
      case 's':
        return dispatch<R>(symbol, rest, args, done..., static_cast<const char*>(a.text.c_str()));
      case 'b':
        return dispatch<R>(symbol, rest, args, done..., a.byte);
      case 'i':
        return dispatch<R>(symbol, rest, args, done..., a.int32);
      case 'r':
        return dispatch<R>(symbol, rest, args, done..., a.real);
      case 'I':
        return dispatch<R>(symbol, rest, args, done..., &a.int32);
      default:
        break;
    }
  }
  // Reached for an unknown letter or a fourth argument; only the letters still unread are named,
  // so "sssb" reports (b).
  return travex::Status::error("kronva call cannot pass arguments (" + std::string(kinds) + ")");
}

template <typename R>
travex::Result<std::string> call(void* symbol, const std::string& kinds, std::vector<Arg>& args) {
  // Five arguments are beyond dispatch's limit, so this one shape is spelled out. Optional marks
  // are already stripped from kinds.
  if (kinds == "bbIIb") {
    return invoke<R>(symbol, args[0].byte, args[1].byte, &args[2].int32, &args[3].int32, args[4].byte);
  }
  return dispatch<R>(symbol, kinds, args);
}

travex::Status parseArg(char kind, const std::string& given, Arg& out, std::size_t index) {
  auto bad = [&](const char* what) {
    return travex::Status::error("argument " + std::to_string(index + 1) + " '" + given + "' is not " + what);
  };
  out.text = given;
  if (kind == 's') return travex::Status::ok();
  if (given.empty()) return travex::Status::ok();  // omitted: 0
  char* end = nullptr;
  // strtod and strtoll set errno on a range error but never clear it, so an old value would reject
  // a good number.
  errno = 0;
  if (kind == 'r') {
    out.real = std::strtod(given.c_str(), &end);
    // A non-zero *end means text was left over, as in "12x".
    if (*end || errno) return bad("a number");
    return travex::Status::ok();
  }
  long long v = std::strtoll(given.c_str(), &end, 10);
  if (*end || errno) return bad("a whole number");
  if (kind == 'b') {
    if (v < 0 || v > 255) return bad("a byte (0..255)");
    out.byte = static_cast<std::uint8_t>(v);
    return travex::Status::ok();
  }
  if (v < INT32_MIN || v > INT32_MAX) return bad("a 32-bit integer");
  out.int32 = static_cast<std::int32_t>(v);
  return travex::Status::ok();
}

int runCall(CallOptions& o) {
  if (o.procedure == "TRAVEX:INIT" || o.procedure == "TRAVEX:KILL") {
    return fail("kronva call starts and stops the module itself; name another procedure", 2);
  }
  auto scripted = scriptedRun(o.script, o.transcript);
  if (!scripted) return fail(scripted.status().message(), 2);
  std::unique_ptr<travex::host::ScriptedToolkit> owned = std::move(scripted->toolkit);
  // Ownership moves into openSession below; this reference stays for the failure and leftover
  // checks at the end, so the session must live until then.
  travex::host::ScriptedToolkit& toolkit = *owned;
  toolkit.setDesktopActions(o.desktop);
  // Declared before the session, so it is destroyed after it; attachTerminal receives only the raw
  // pointer.
  const std::unique_ptr<std::ofstream> transcript = std::move(scripted->transcript);

  std::string modulePath = findModuleLibrary(o.module);
  if (modulePath.empty()) return fail("libtravex.so not found (use --module PATH or TRAVEX_MODULE)", 2);

  auto opened = openSession(o.session, o.folders, std::move(owned));
  if (!opened) return fail(opened.status().message());
  HostSession& host = **opened;
  travex::host::HostServices& services = *host.services;
  auto progress = travex::host::TerminalProgress::forStderr();
  attachTerminal(services, toolkit, transcript.get(), progress, true);

  auto module = ModuleLibrary::load(modulePath);
  if (!module) return fail(module.status().message());
  const char* sig = (*module)->signature(o.procedure.c_str());
  void* symbol = (*module)->procedure(o.procedure.c_str());
  if (!sig || !symbol) return fail("the module exports no procedure " + o.procedure, 2);

  // "R(ARGS)"
  std::string signature = sig;
  std::size_t open = signature.find('('), close = signature.rfind(')');
  // The parenthesis must be at index 1: exactly one result letter comes before it.
  if (open != 1 || close == std::string::npos)
    return fail("bad signature " + signature + " of " + o.procedure);
  char result = signature[0];
  std::string kinds;
  std::size_t required = 0;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (signature[i] == '?') continue;
    kinds += signature[i];
    // A '?' makes the letter before it optional. "i(sb?I?)" gives kinds "sbI" and required 1; a
    // later letter without '?' raises required to its own position.
    if (i + 1 >= close || signature[i + 1] != '?') required = kinds.size();
  }
  if (o.args.size() < required || o.args.size() > kinds.size()) {
    return fail(
        o.procedure + " takes " +
            (required == kinds.size() ? std::to_string(kinds.size())
                                      : std::to_string(required) + " to " + std::to_string(kinds.size())) +
            " argument(s), " + std::to_string(o.args.size()) + " given",
        2);
  }
  // Sized once and never grown, because 'I' arguments pass addresses of these elements to the
  // procedure.
  std::vector<Arg> args(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Omitted optional arguments are parsed as empty text, which gives "" or 0.
    travex::Status st = parseArg(kinds[i], i < o.args.size() ? o.args[i] : std::string(), args[i], i);
    if (!st) return fail(st.message(), 2);
  }

  (*module)->start(services);
  // Stays in place for an unknown result letter, so that case still reaches the stop below before
  // it is reported.
  travex::Result<std::string> out = travex::Status::error("unsupported result type of " + o.procedure);
  switch (result) {
    case 'v':
      out = call<void>(symbol, kinds, args);
      break;
    case 's':
      out = call<const char*>(symbol, kinds, args);
      break;
    case 'i':
      out = call<std::int32_t>(symbol, kinds, args);
      break;
    case 'b':
      out = call<std::uint8_t>(symbol, kinds, args);
      break;
    case 'r':
      out = call<double>(symbol, kinds, args);
      break;
    default:
      break;
  }
  (*module)->stop();
  if (!out) return fail(out.status().message(), 2);

  if (result != 'v') std::cout << *out << '\n';
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Numbers count all arguments from 1: for "bbIIb" the lines are arg3 and arg4.
    if (kinds[i] == 'I') std::cout << "arg" << i + 1 << '=' << args[i].int32 << '\n';
  }
  std::cout.flush();
  // Checked after printing, so the result is on stdout even when the script failed.
  if (toolkit.failed()) return fail(toolkit.failure());
  if (const auto* left = toolkit.nextAction()) {
    return fail("the script was not used up: line " + std::to_string(left->line) + ": " + left->source);
  }
  return 0;
}

const RegisterCommand kCall{CommandSpec{[](CLI::App& app, int& exitCode) {
  // CLI11 writes into these fields during parsing, after this function has returned; the
  // callback's copy of the shared pointer keeps them alive.
  auto options = std::make_shared<CallOptions>();
  CLI::App* sub =
      app.add_subcommand("call", "call an exported procedure of the module, headless, driven by a script");
  addSessionOptions(*sub, options->session);
  addFolderOptions(*sub, options->folders);
  sub->add_option("procedure", options->procedure, "exported procedure, e.g. POBIERZPOLEARTYKUTRANSFER")
      ->required();
  // Not marked required, since the allowed number depends on the signature, which runCall checks.
  sub->add_option("args", options->args, "the procedure's arguments");
  sub->add_option("--script", options->script,
                  "script of user actions (see README, \"Scripting kronva call\")");
  sub->add_option("--transcript", options->transcript, "write what the windows showed to this file");
  sub->add_option("--module", options->module, "the module library (default: libtravex.so of this build)");
  sub->add_flag("--desktop", options->desktop, "really open files (xdg-open) and start programs");
  sub->callback([options, &exitCode] { exitCode = runCall(*options); });
}}};

}  // namespace
}  // namespace kronva
