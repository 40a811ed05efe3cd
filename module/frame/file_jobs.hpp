// Looking inside an exchange file without a database (kronva check, kronva
// inspect): one walk over the file through the library's entry point
//
//   void travex_inspect_file(const FileInspectRequest*, FileInspectOutcome*);
//
// The walk reads the file once, line by line, in flat memory whatever its
// size, and applies the import's own file check to it, reporting every
// error instead of stopping at the first. On the way it reports the table
// sections and, for one chosen table, its rows with their values decoded as
// the import reads them.
//
// Needs neither the host runtime nor TRAVEX:INIT. The request and the
// outcome belong to the caller; they hold standard-library types, as the
// other jobs of batch_jobs.hpp do.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace travex {

struct FileFinding {
  // Errors make the import refuse the file; warnings name what it reads
  // all the same but is likely not what the file's author meant.
  bool warning = false;
  int line = 0;             // the line at fault (the first of them for a warning of several)
  std::uint64_t lines = 1;  // a warning that stands for several lines: how many
  std::string module;       // the module open at the line, if any
  std::string table;        // the table section open at the line, if any
  std::string text;         // in the import log's wording, without its line lead
  std::string detail;       // what the format expects there and what is there, when known
};

struct FileHeaderFacts {
  bool present = false;
  std::string text;  // as the import wizard shows it
  std::string databaseName;
  std::string version;
  std::string exportedAt;
  std::string companyName;    // document files
  std::string warehouseName;  // document files
  std::vector<std::string> modules;
};

enum class FileContentKind { Unknown, MasterData, Documents };

struct FileSectionFacts {
  std::string module;
  std::string table;
  int firstLine = 0;  // the section line
  int lastLine = 0;   // its "</HT>", or where the section broke off
  std::vector<std::string> columns;
  std::string flags;  // one "0" (unquoted) or "1" (quoted) per column, when read
  bool countKnown = false;
  std::uint64_t declaredRows = 0;
  std::uint64_t rows = 0;  // rows found ("<SL>" lines)
  bool complete = false;   // ended with its "</HT>"
};

struct FileRowFacts {
  std::uint64_t number = 0;  // from 1
  int firstLine = 0;         // its "<SL>"
  int lastLine = 0;          // its "</EL>"
  // One per column, as the import stores it; nullopt for "brak".
  std::vector<std::optional<std::string>> values;
};

struct FileInspectRequest {
  std::string fileName;
  // The table whose rows are wanted (empty: none), in that module (empty:
  // the first section of that name); row: only that row (from 1), 0: all.
  std::string module;
  std::string table;
  std::uint64_t row = 0;
  // At most this many errors are reported (0: every one); the walk still
  // counts them all.
  std::uint64_t maxErrors = 0;
  std::function<void(const FileFinding&)> onFinding;
  // Every section when it ends (or the file ends inside it).
  std::function<void(const FileSectionFacts&)> onSection;
  // The chosen section once its row count is read, before its rows.
  std::function<void(const FileSectionFacts&)> onTable;
  std::function<void(const FileRowFacts&)> onRow;
  // Polled once per line; true ends the walk (outcome.stopped).
  std::function<bool()> interrupted;
};

struct FileInspectOutcome {
  bool opened = false;
  std::string message;  // why the file could not be read
  FileContentKind content = FileContentKind::Unknown;
  std::string documentModule;  // the module of a document or order file
  FileHeaderFacts header;
  int lines = 0;
  std::uint64_t errors = 0;
  std::uint64_t warnings = 0;
  bool tableFound = false;
  bool rowFound = false;
  bool stopped = false;
  bool valid() const { return opened && !stopped && errors == 0; }
};

using FileInspectEntry = void (*)(const FileInspectRequest*, FileInspectOutcome*);

}  // namespace travex
