// The host side of every kronva subcommand that runs the module: open the
// host database through the gateway, register the database's procedures
// and functions, create the host runtime on a toolkit, attach it to the
// calling thread and fill the session context (GLO_ values).
//
// Session values: company, warehouse and user from --company, --warehouse
// and --user (defaults: the first company, its first warehouse, the first
// user; the user's employee and cash desk from UZYTKOWNICY). Folders of
// this machine, each overridable by an option or the environment:
//   GLO_CUTEMP       --temp-dir       KRONVA_TEMP       (a folder of this
//                    user alone, mode 0700: host/runtime/temp_folder.hpp)
//   GLO_CUDOCUMENTS  --documents-dir  KRONVA_DOCUMENTS  (~/Documents, else ~)
//   GLO_PATH,
//   GLO_LOCALPATH    --program-dir    KRONVA_PROGRAM    (the folder of kronva)
//   GLO_PATH_INI     --ini            KRONVA_INI
//                    (~/.config/kronva/kronva.ini, $XDG_CONFIG_HOME honoured)
// GLO_OWNERNAME is "sqlite,<database file stem>,<database path>", or for a
// database on a server (--db postgresql://...) "postgresql,<database
// name>,<URI with its password masked>": its second comma-separated field
// is the database name.
#pragma once

#include <memory>
#include <string>

#include "app/command.hpp"
#include "host/runtime/host_services.hpp"
#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"
#include "module/frame/toolkit.hpp"

namespace kronva {

struct FolderOptions {
  std::string tempDir;
  std::string documentsDir;
  std::string programDir;
  std::string ini;
};

// Adds --temp-dir, --documents-dir, --program-dir, --ini.
void addFolderOptions(CLI::App& sub, FolderOptions& options);

// Everything a running module needs from the host, in destruction order.
struct HostSession {
  std::unique_ptr<travex::SqlGateway> gateway;
  // The database as messages name it: the file, or the URI with its
  // password masked.
  std::string shownDb;
  // Why the database cannot be written (its file, not a lock); empty when
  // it can.
  std::string whyNotWritable() const;
  std::unique_ptr<travex::Toolkit> toolkit;
  std::unique_ptr<travex::host::HostServices> services;
  ~HostSession();
};

// Opens the host database the options name for a command: a file, or a
// database on a server when --db is a libpq connection URI
// (postgresql://... or postgres://...). It must exist and be a host
// database (checked without writing anything); the database's procedures
// are registered and the lock timeout set. Messages never show the URI's
// password.
travex::Result<std::unique_ptr<travex::SqlGateway>> openDatabase(const SessionOptions& options);

// The database the options name as messages may show it.
std::string shownDatabase(const std::string& db);

// Opens the session; the runtime is attached to the calling thread until
// the HostSession is destroyed. The database must exist.
travex::Result<std::unique_ptr<HostSession>> openSession(const SessionOptions& options,
                                                         const FolderOptions& folders,
                                                         std::unique_ptr<travex::Toolkit> toolkit);

// The folder of the running kronva binary.
std::string programFolder();

// The module library to load: the path given (--module), else
// $TRAVEX_MODULE, else libtravex.so beside kronva or in the build tree;
// empty when none is found.
std::string findModuleLibrary(const std::string& given);

}  // namespace kronva
