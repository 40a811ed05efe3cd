/*
 * Builds the surroundings a module call needs and takes them down again. openSession() opens the
 * database, creates the host services on it and on the given toolkit, attaches them, and then
 * fills the global session from queries, options, environment and defaults. The HostSession it
 * returns owns all of these, and its destructor detaches the runtime before freeing what it uses.
 * The program folder found here also serves the search for the module library. The session
 * subcommand at the end runs the same setup and prints the values.
 */
#include "app/session_setup.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/temp_folder.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"

namespace kronva {
namespace fs = std::filesystem;
namespace {

// An unset variable and an empty one both give an empty string, so callers treat them alike.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Option, else environment, else the default.
std::string pick(const std::string& option, const char* variable, const std::string& fallback) {
  if (!option.empty()) return option;
  std::string e = env(variable);
  return e.empty() ? fallback : e;
}

// Keeps a lone "/" as the root: "/tmp//" becomes "/tmp", while "/" stays.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string defaultDocuments() {
  std::string home = env("HOME");
  if (home.empty()) return fs::current_path().string();
  std::error_code ec;
  fs::path docs = fs::path(home) / "Documents";
  // The error code overload keeps an unreadable path from throwing; it counts as no directory, and
  // the home folder is used.
  return fs::is_directory(docs, ec) ? docs.string() : home;
}

std::string defaultIni() {
  std::string base = env("XDG_CONFIG_HOME");
  if (base.empty()) {
    std::string home = env("HOME");
    base = home.empty() ? fs::temp_directory_path().string() : home + "/.config";
  }
  return base + "/kronva/kronva.ini";
}

// First column of the first row. No row and a NULL both give an empty value, so a caller cannot
// tell them apart; an error comes back as a Status.
travex::Result<travex::SqlValue> firstValue(travex::SqlGateway& gateway, const std::string& sql) {
  auto cursor = gateway.query(sql);
  if (!cursor) return cursor.status();
  travex::SqlRow row;
  if (!(*cursor)->next(row)) {
    // next() returns false at the end of the rows and on a failure alike; only the status tells
    // which it was.
    if (!(*cursor)->status().isOk()) return (*cursor)->status();
    return travex::SqlValue{};
  }
  return row.empty() ? travex::SqlValue{} : row[0];
}

// NULL becomes 0, and "12" becomes 12.
double toId(const travex::SqlValue& v) { return v ? std::strtod(v->c_str(), nullptr) : 0; }

}  // namespace

// The parser writes into the fields of options, which must therefore outlive parsing. The
// variables named in the help texts are not bound here; openSession() reads them through pick().
void addFolderOptions(CLI::App& sub, FolderOptions& options) {
  sub.add_option("--temp-dir", options.tempDir, "temporary folder (GLO_CUTEMP; env KRONVA_TEMP)");
  sub.add_option("--documents-dir", options.documentsDir,
                 "documents folder (GLO_CUDOCUMENTS; env KRONVA_DOCUMENTS)");
  sub.add_option("--program-dir", options.programDir, "program folder (GLO_PATH; env KRONVA_PROGRAM)");
  sub.add_option("--ini", options.ini, "settings file (GLO_PATH_INI; env KRONVA_INI)");
}

std::string programFolder() {
  std::error_code ec;
  // On Linux this link leads to the running binary, whatever the current folder or the way it was
  // started.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path().string();
  return exe.parent_path().string();
}

std::string findModuleLibrary(const std::string& given) {
  // A path from the option or the variable is returned unchecked, so that a mistake in it is
  // reported on loading and does not silently select another library.
  if (!given.empty()) return given;
  if (const char* e = std::getenv("TRAVEX_MODULE"); e && *e) return e;
  fs::path here = programFolder();
  for (const fs::path& p : {here / "libtravex.so", here / ".." / "module" / "libtravex.so",
                            here / ".." / "lib" / "libtravex.so"}) {
    std::error_code ec;
    // Removes the ".." steps, so messages show a plain path.
    if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
  }
  return {};
}

travex::Result<std::unique_ptr<travex::SqlGateway>> openDatabase(const SessionOptions& options) {
  if (options.db.empty()) return travex::Status::error("no host database given (--db)");
  // The option counts in seconds, the database calls take milliseconds: 2 becomes 2000.
  const int lockTimeoutMs = static_cast<int>(options.lockTimeout * 1000);
  // Both branches do the same with different gateway types. The database's objects are registered
  // before the pointer is turned into the common interface.
  if (travex::host::db::isServerUri(options.db)) {
    auto opened = travex::host::db::openServerHostDatabase(options.db, lockTimeoutMs);
    if (!opened) return opened.status();
    travex::host::db::registerHostObjects(**opened);
    return std::unique_ptr<travex::SqlGateway>(std::move(*opened));
  }
  auto opened = travex::host::db::openHostDatabase(options.db, lockTimeoutMs);
  if (!opened) return opened.status();
  travex::host::db::registerHostObjects(**opened);
  return std::unique_ptr<travex::SqlGateway>(std::move(*opened));
}

std::string shownDatabase(const std::string& db) {
  return travex::host::db::isServerUri(db) ? travex::host::db::maskedUri(db) : db;
}

std::string HostSession::whyNotWritable() const {
  // Only a database file has such a reason; for a server gateway the cast gives null and the
  // answer is empty.
  const auto* file = dynamic_cast<const travex::host::SqliteGateway*>(gateway.get());
  return file ? file->whyNotWritable() : std::string();
}

HostSession::~HostSession() {
  // Detaches only if the attached runtime is this session's own, so that a session attached later
  // keeps its runtime.
  if (travex::hostAttached() && &travex::hostRuntime() == services.get()) travex::attachHost(nullptr);
  // The services hold references to the toolkit and the gateway, so they have to go first.
  services.reset();
  toolkit.reset();
  gateway.reset();
}

travex::Result<std::unique_ptr<HostSession>> openSession(const SessionOptions& options,
                                                         const FolderOptions& folders,
                                                         std::unique_ptr<travex::Toolkit> toolkit) {
  std::error_code ec;
  auto opened = openDatabase(options);
  if (!opened) return opened.status();
  auto s = std::make_unique<HostSession>();
  s->gateway = std::move(*opened);
  s->shownDb = shownDatabase(options.db);
  s->toolkit = std::move(toolkit);
  s->services = std::make_unique<travex::host::HostServices>(*s->gateway, *s->toolkit);
  // From here on an error return destroys s, and its destructor detaches the runtime again.
  travex::attachHost(s->services.get());
  travex::Session& g = travex::session();
  // The session is global to the module's code, so values left by an earlier session are cleared
  // before the new ones go in.
  g = travex::Session{};
  travex::SqlGateway& gw = *s->gateway;

  // Company: the one given, or the first.
  auto company = !options.company.empty()
                     ? firstValue(gw, "SELECT ID_FIRMY FROM FIRMA WHERE ID_FIRMY=" + options.company)
                     : firstValue(gw, "SELECT MIN(ID_FIRMY) FROM FIRMA");
  if (!company) return company.status();
  // Covers both queries: an unknown id gives no row, while MIN over an empty table gives one row
  // holding NULL. Either way the value is empty, and the option decides the message.
  if (!*company) {
    return travex::Status::error(!options.company.empty() ? "no company " + options.company
                                                          : "the database holds no company");
  }
  g.GLO_ID_FIRMY = toId(*company);

  // The company has to be settled first, because a warehouse counts only within it: an existing
  // warehouse of another company is reported as not found.
  auto warehouse =
      !options.warehouse.empty()
          ? firstValue(gw, "SELECT ID_MAGAZYNU FROM MAGAZYN WHERE ID_MAGAZYNU=" + options.warehouse +
                               " AND ID_FIRMY=" + travex::idText(g.GLO_ID_FIRMY))
          : firstValue(
                gw, "SELECT MIN(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY=" + travex::idText(g.GLO_ID_FIRMY));
  if (!warehouse) return warehouse.status();
  if (!*warehouse) {
    return travex::Status::error(!options.warehouse.empty()
                                     ? "no warehouse " + options.warehouse + " in company " +
                                           travex::idText(g.GLO_ID_FIRMY)
                                     : "company " + travex::idText(g.GLO_ID_FIRMY) + " has no warehouse");
  }
  g.GLO_ID_MAGAZYNU = toId(*warehouse);

  auto user =
      !options.user.empty()
          ? firstValue(gw, "SELECT ID_UZYTKOWNIKA FROM UZYTKOWNICY WHERE ID_UZYTKOWNIKA=" + options.user)
          : firstValue(gw, "SELECT MIN(ID_UZYTKOWNIKA) FROM UZYTKOWNICY");
  if (!user) return user.status();
  if (!*user) {
    return travex::Status::error(!options.user.empty() ? "no user " + options.user
                                                       : "the database holds no user");
  }
  g.GLO_ID_UZYTKOWNIKA = toId(*user);
  std::string userWhere = " FROM UZYTKOWNICY WHERE ID_UZYTKOWNIKA=" + travex::idText(g.GLO_ID_UZYTKOWNIKA);
  // Unlike the three ids above, a missing employee or cash desk is no error: NULL is stored as 0.
  auto employee = firstValue(gw, "SELECT ID_PRACOWNIKA" + userWhere);
  if (!employee) return employee.status();
  g.GLO_ID_PRACOWNIKA = toId(*employee);
  auto cashDesk = firstValue(gw, "SELECT ID_KASY" + userWhere);
  if (!cashDesk) return cashDesk.status();
  g.GLO_ID_KASY = toId(*cashDesk);

  std::string temp = pick(folders.tempDir, "KRONVA_TEMP", "");
  // The default folder is asked for only when neither option nor variable names one, as getting it
  // can fail and would then end the setup.
  if (temp.empty()) {
    auto own = travex::host::defaultTempFolder();
    if (!own) return own.status();
    temp = *own;
  }
  g.GLO_CUTEMP = withoutTrailingSlash(temp);
  g.GLO_CUDOCUMENTS =
      withoutTrailingSlash(pick(folders.documentsDir, "KRONVA_DOCUMENTS", defaultDocuments()));
  g.GLO_PATH = withoutTrailingSlash(pick(folders.programDir, "KRONVA_PROGRAM", programFolder()));
  g.GLO_LOCALPATH = g.GLO_PATH;
  // Names a file and not a folder, so no trailing slash is removed.
  g.GLO_PATH_INI = pick(folders.ini, "KRONVA_INI", defaultIni());
  // Creates the folder of the settings file, not the file. A failure stays in ec, and the session
  // opens all the same.
  fs::create_directories(fs::path(g.GLO_PATH_INI).parent_path(), ec);

  // A comma would shift the fields the module reads the database name from.
  auto noCommas = [](std::string t) {
    for (char& c : t) {
      if (c == ',') c = '_';
    }
    return t;
  };
  // The gateway's type tells a server from a file. The server is asked for the database name,
  // since a connection URI need not contain it.
  if (auto* server = dynamic_cast<travex::host::sql::PgGateway*>(s->gateway.get())) {
    auto name = server->connection().exec("SELECT current_database()");
    if (!name) return name.status();
    const std::string database = name->rows.empty() ? std::string() : name->rows[0][0].value_or("");
    // The name stands before the long last field, so the cut at 255 takes the end of the URI
    // first.
    g.GLO_OWNERNAME =
        travex::text::left("postgresql," + noCommas(database) + "," + noCommas(s->shownDb), 255);
    return s;
  }
  // An absolute path keeps its meaning if the current folder changes. For example, /data/firm,1.db
  // gives "sqlite,firm_1,/data/firm_1.db".
  fs::path db = fs::absolute(options.db, ec);
  g.GLO_OWNERNAME =
      travex::text::left("sqlite," + noCommas(db.stem().string()) + "," + noCommas(db.string()), 255);
  return s;
}

}  // namespace kronva

// kronva session: prints the session context the module would get, one
// "NAME=value" line each, so a setup can be checked before a call.
namespace kronva {
namespace {

// Opens a real session, so a wrong database, company, warehouse or user shows up here just as it
// would before a module call. The toolkit has no actions, and the module library is not loaded.
int printSession(const SessionOptions& options, const FolderOptions& folders) {
  auto opened = openSession(options, folders, std::make_unique<travex::host::ScriptedToolkit>());
  if (!opened) return fail(opened.status().message());
  const travex::Session& g = travex::session();
  std::printf(
      "GLO_ID_FIRMY=%s\nGLO_ID_MAGAZYNU=%s\nGLO_ID_UZYTKOWNIKA=%s\nGLO_ID_PRACOWNIKA=%s\nGLO_ID_KASY=%s\n",
      travex::idText(g.GLO_ID_FIRMY).c_str(), travex::idText(g.GLO_ID_MAGAZYNU).c_str(),
      travex::idText(g.GLO_ID_UZYTKOWNIKA).c_str(), travex::idText(g.GLO_ID_PRACOWNIKA).c_str(),
      travex::idText(g.GLO_ID_KASY).c_str());
  std::printf(
      "GLO_CUTEMP=%s\nGLO_CUDOCUMENTS=%s\nGLO_PATH=%s\nGLO_LOCALPATH=%s\nGLO_PATH_INI=%s\nGLO_OWNERNAME=%s\n",
      g.GLO_CUTEMP.c_str(), g.GLO_CUDOCUMENTS.c_str(), g.GLO_PATH.c_str(), g.GLO_LOCALPATH.c_str(),
      g.GLO_PATH_INI.c_str(), g.GLO_OWNERNAME.c_str());
  return 0;
}

// The constructor of this static object takes the lambda that adds the subcommand; the command's
// exit code goes back through exitCode.
const RegisterCommand kSession{CommandSpec{[](CLI::App& app, int& exitCode) {
  struct Options {
    SessionOptions session;
    FolderOptions folders;
  };
  // The parser keeps references to these fields after this lambda has returned. The callback holds
  // a copy of the shared pointer, which keeps them alive until it runs.
  auto o = std::make_shared<Options>();
  CLI::App* sub =
      app.add_subcommand("session", "print the session context (GLO_ values) the module would get");
  addSessionOptions(*sub, o->session);
  addFolderOptions(*sub, o->folders);
  sub->callback([o, &exitCode] { exitCode = printSession(o->session, o->folders); });
}}};

}  // namespace
}  // namespace kronva
