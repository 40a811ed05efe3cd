// kronva check FILE [--max-errors N]
// kronva inspect FILE [--format text|json]
// kronva inspect FILE --table T [--module M] [--row N] [--format text|csv|json]
//
// Look inside an exchange file without a database, through the module's
// file walk (libtravex.so, travex_inspect_file): the import's own file
// check, reporting every error instead of stopping at the first.
//
// check prints every error as "FILE:LINE: error: " + the import log's
// text, with a second line naming the module and table and what the format
// expects there; warnings (line ends, UTF-8 text) the same way; then the
// header's facts and the verdict. Exit 0 valid, 5 invalid or unreadable.
//
// inspect prints the header, the modules and their table sections with
// the declared and the actual row counts, the column names and their type
// flags (0 unquoted, 1 quoted). With --table, the rows of that section
// instead, decoded as the import reads them ("brak" is NULL: an empty CSV
// field, null in JSON); --row N only that row, with its lines. CSV is RFC
// 4180 (comma, CR LF, fields quoted where needed) with a header line of
// the column names; JSON is one array of row objects. Exit 0 when the file
// is valid, 5 when it is not (what could be read is printed all the same;
// kronva check lists the errors), 3 when the table or the row is not in
// the file, 4 after Ctrl-C.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/command.hpp"
#include "app/interrupt_guard.hpp"
#include "app/module_library.hpp"
#include "module/frame/file_jobs.hpp"
#include "module/frame/text.hpp"

namespace kronva {
namespace {

constexpr int kExitNotFound = 3;
constexpr int kExitInvalid = 5;

// Output through one buffer, written out in large pieces.
class Out {
 public:
  // The stream is borrowed: Out writes to it and flushes it but does not close it, so stdout stays
  // usable after the object is gone.
  explicit Out(std::FILE* f) : f_(f) {}
  // Writes what is still buffered. The early returns in runCheck and the inspect functions rely on
  // this to get earlier output out.
  ~Out() { flush(); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  Out& operator<<(std::string_view s) {
    buffer_.append(s);
    // The size is tested after the append, so the buffer may pass 65536 bytes by the length of the
    // last piece before it is written.
    if (buffer_.size() > (1U << 16)) flush();
    return *this;
  }
  // The temporary string lives until the end of the full expression, and its characters have been
  // copied into the buffer by then.
  Out& operator<<(std::uint64_t n) { return *this << std::string_view(std::to_string(n)); }
  Out& operator<<(int n) { return *this << std::string_view(std::to_string(n)); }
  void flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), f_);
    buffer_.clear();
    std::fflush(f_);
  }

 private:
  std::FILE* f_;
  std::string buffer_;
};

std::string jsonText(std::string_view s) { return travex::text::jsonQuoted(s); }

// A missing value becomes a bare null and an empty string becomes a quoted empty string, so JSON
// readers can tell them apart.
std::string jsonValue(const std::optional<std::string>& v) { return v ? jsonText(*v) : "null"; }

std::string csvField(std::string_view s) {
  // A field stays bare unless it holds a comma, a quote, CR or LF, or begins or ends with a space.
  // The empty test comes first because front() and back() are undefined on an empty view.
  if (s.find_first_of(",\"\r\n") == std::string_view::npos &&
      (s.empty() || (s.front() != ' ' && s.back() != ' '))) {
    return std::string(s);
  }
  std::string out = "\"";
  for (char c : s) {
    // An inner quote is doubled: a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string_view contentName(travex::FileContentKind kind) {
  switch (kind) {
    case travex::FileContentKind::MasterData:
      return "master data";
    case travex::FileContentKind::Documents:
      return "documents and orders";
    // Unknown leaves the switch and shares the final return with values outside the enumerators.
    // There is no default label, so a compiler can warn when a new kind is not handled.
    case travex::FileContentKind::Unknown:
      break;
  }
  return "unknown";
}

// The walk through the module; prints "kronva: ..." and gives the exit code
// when the module cannot be loaded or the file cannot be read.
struct Walked {
  travex::FileInspectOutcome outcome;
  // Nonzero when the module did not load, the file was not opened or the walk was stopped. Zero
  // does not mean a valid file: callers must still ask outcome.valid().
  int exitCode = 0;
};

// The caller sets its callbacks in the request first, because they run during inspectFile and
// print as the file is read. When walk returns, only totals and facts are left to print. The
// interrupted callback is set here and replaces one the caller may have given.
Walked walk(travex::FileInspectRequest& request) {
  Walked w;
  auto module = ModuleLibrary::load({});
  if (!module) {
    w.exitCode = fail(module.status().message());
    return w;
  }
  // Declared before the inspectFile call and alive until the return, so the guard covers the whole
  // walk while the module can ask interruptRequested through the callback.
  InterruptGuard guard;
  request.interrupted = [] { return interruptRequested(); };
  (*module)->inspectFile(request, w.outcome);
  // An unopened file is tested first and takes the module's own message. A stopped walk also gets
  // an exit code, but its outcome still holds what was read up to then, which inspect prints.
  if (!w.outcome.opened) {
    w.exitCode = fail(w.outcome.message, kExitInvalid);
  } else if (w.outcome.stopped) {
    w.exitCode = fail("stopped", kExitStopped);
  }
  return w;
}

void printFinding(Out& out, const std::string& file, const travex::FileFinding& f) {
  out << file;
  if (f.line > 0) out << ":" << f.line;
  out << (f.warning ? ": warning: " : ": error: ") << f.text;
  if (f.lines > 1) out << " (" << f.lines << " lines from this one)";
  out << "\n";
  std::string where;
  if (!f.module.empty()) where = f.module;
  // The separator is added only after a module name, so a table alone gives "T" and both give "M /
  // T".
  if (!f.table.empty()) where += (where.empty() ? "" : " / ") + f.table;
  // A detail the text already ends with is not repeated.
  const bool detail = !f.detail.empty() && !std::string_view(f.text).ends_with(f.detail);
  // With neither a place nor a new detail, the indented second line is left out altogether.
  if (where.empty() && !detail) return;
  out << "    ";
  if (!where.empty()) out << "in " << where << (detail ? ": " : "");
  if (detail) out << f.detail;
  out << "\n";
}

void printHeader(Out& out, const travex::FileInspectOutcome& o) {
  out << "content: " << contentName(o.content);
  if (!o.documentModule.empty()) out << " (" << o.documentModule << ")";
  out << "\n";
  const travex::FileHeaderFacts& h = o.header;
  // The content kind is printed even for a file without a header; the facts below it exist only
  // when a header was read.
  if (!h.present) {
    out << "header: none\n";
    return;
  }
  out << "database: " << h.databaseName << "\n";
  out << "version: " << h.version << "\n";
  out << "exported: " << h.exportedAt << "\n";
  out << "modules:";
  for (const std::string& m : h.modules) out << " " << m;
  out << "\n";
  if (!h.companyName.empty()) out << "company: " << h.companyName << "\n";
  if (!h.warehouseName.empty()) out << "warehouse: " << h.warehouseName << "\n";
}

std::string errorCounts(const travex::FileInspectOutcome& o) {
  // Gives "1 error" or "3 errors, 1 warning"; warnings are mentioned only when there are some.
  std::string s = std::to_string(o.errors) + (o.errors == 1 ? " error" : " errors");
  if (o.warnings > 0) s += ", " + std::to_string(o.warnings) + (o.warnings == 1 ? " warning" : " warnings");
  return s;
}

// --- check ---------------------------------------------------------------------------

struct CheckOptions {
  std::string file;
  // 0 means no limit, which is why runCheck tests for it before comparing.
  std::uint64_t maxErrors = 0;
};

int runCheck(const CheckOptions& o) {
  // Declared before the request because onFinding holds a reference to it and writes findings
  // during the walk.
  Out out(stdout);
  travex::FileInspectRequest request;
  request.fileName = o.file;
  request.maxErrors = o.maxErrors;
  request.onFinding = [&](const travex::FileFinding& f) { printFinding(out, o.file, f); };
  Walked w = walk(request);
  if (w.exitCode != 0) return w.exitCode;
  const travex::FileInspectOutcome& r = w.outcome;
  // The error total also counts errors past the limit: with a limit of 10 and 13 errors, "3 more
  // errors not shown" is printed. The comparison also keeps the unsigned subtraction from
  // wrapping.
  if (o.maxErrors != 0 && r.errors > o.maxErrors) {
    out << o.file << ": " << (r.errors - o.maxErrors) << " more errors not shown\n";
  }
  out << "file: " << o.file << " (" << r.lines << " lines)\n";
  printHeader(out, r);
  if (r.valid()) {
    out << o.file << ": valid";
    // Warnings are reported beside the verdict but leave the exit code at 0.
    if (r.warnings > 0) out << " (" << r.warnings << (r.warnings == 1 ? " warning)" : " warnings)");
    out << "\n";
    return 0;
  }
  out << o.file << ": invalid: " << errorCounts(r) << "\n";
  return kExitInvalid;
}

// --- inspect -------------------------------------------------------------------------

struct InspectOptions {
  std::string file;
  std::string table;
  std::string module;
  // 0 stands for the whole table. The command line accepts only positive numbers here, so a user
  // cannot ask for row 0.
  std::uint64_t row = 0;
  std::string format = "text";
};

// The caller keeps lastModule between calls, so a heading is printed only when the module changes
// from one section to the next. A module that comes back after another one gets its heading again.
void sectionText(Out& out, const travex::FileSectionFacts& s, std::string& lastModule) {
  if (s.module != lastModule) {
    out << "module " << (s.module.empty() ? "?" : s.module) << "\n";
    lastModule = s.module;
  }
  out << "  " << s.table << "  lines " << s.firstLine << "-" << s.lastLine << "  rows " << s.rows;
  if (s.countKnown) {
    // The declared count is shown only when it differs, as in "rows 9 (declared 10)".
    if (s.declaredRows != s.rows) out << " (declared " << s.declaredRows << ")";
  } else {
    out << " (no row count)";
  }
  if (!s.complete) out << "  incomplete";
  out << "\n";
  std::string line = "    ";
  for (std::size_t i = 0; i < s.columns.size(); ++i) {
    std::string item = s.columns[i];
    // The flags may be fewer than the columns; a column past their end is printed without one.
    if (i < s.flags.size()) item += std::string(" ") + s.flags[i];
    if (i + 1 < s.columns.size()) item += ",";
    // Wraps at 100 bytes, counting the joining space: after 90 bytes an item of 9 still fits, one
    // of 10 starts a new line. A size above 4 means that the line holds more than its indent, so
    // an overlong item gets its own line and no blank line is printed before it.
    if (line.size() > 4 && line.size() + item.size() + 1 > 100) {
      out << line << "\n";
      line = "    ";
    }
    if (line.size() > 4) line += " ";
    line += item;
  }
  if (line.size() > 4) out << line << "\n";
}

// Facts the file does not give become null: the declared rows when no count is known, and "quoted"
// for a column without a flag.
std::string sectionJson(const travex::FileSectionFacts& s) {
  std::string j = "{\"module\":" + jsonText(s.module) + ",\"table\":" + jsonText(s.table) +
                  ",\"firstLine\":" + std::to_string(s.firstLine) +
                  ",\"lastLine\":" + std::to_string(s.lastLine) +
                  ",\"declaredRows\":" + (s.countKnown ? std::to_string(s.declaredRows) : "null") +
                  ",\"rows\":" + std::to_string(s.rows) + ",\"complete\":" + (s.complete ? "true" : "false") +
                  ",\"columns\":[";
  for (std::size_t i = 0; i < s.columns.size(); ++i) {
    if (i) j += ",";
    j += "{\"name\":" + jsonText(s.columns[i]) + ",\"quoted\":";
    j += i < s.flags.size() ? (s.flags[i] == '1' ? "true" : "false") : "null";
    j += "}";
  }
  return j + "]}";
}

std::string headerJson(const travex::FileInspectOutcome& o) {
  const travex::FileHeaderFacts& h = o.header;
  // The caller puts the result straight after "header":, so a missing header must still give a
  // JSON value.
  if (!h.present) return "null";
  std::string j = "{\"database\":" + jsonText(h.databaseName) + ",\"version\":" + jsonText(h.version) +
                  ",\"exported\":" + jsonText(h.exportedAt) + ",\"modules\":[";
  for (std::size_t i = 0; i < h.modules.size(); ++i) j += (i ? "," : "") + jsonText(h.modules[i]);
  j += "]";
  // Company and warehouse are optional keys: they are absent when empty, not written as empty
  // strings.
  if (!h.companyName.empty()) j += ",\"company\":" + jsonText(h.companyName);
  if (!h.warehouseName.empty()) j += ",\"warehouse\":" + jsonText(h.warehouseName);
  return j + ",\"text\":" + jsonText(h.text) + "}";
}

int inspectSummary(const InspectOptions& o) {
  Out out(stdout);
  const bool json = o.format == "json";
  // A start value that differs from the empty string, so a first section without a module name
  // still gets its "module ?" heading.
  std::string lastModule = "\x01";
  bool first = true;
  travex::FileInspectRequest request;
  request.fileName = o.file;
  // The object is opened before the walk and its sections are added as they are read. The totals
  // are known only afterwards, so they follow the array.
  if (json) out << "{\"file\":" << jsonText(o.file) << ",\"sections\":[";
  request.onSection = [&](const travex::FileSectionFacts& s) {
    if (json) {
      // The separator goes before an item, not after it, since the callback cannot know which
      // section is the last.
      out << (first ? "\n" : ",\n") << sectionJson(s);
      first = false;
    } else {
      sectionText(out, s, lastModule);
    }
  };
  Walked w = walk(request);
  const travex::FileInspectOutcome& r = w.outcome;
  if (!r.opened) return w.exitCode;
  if (json) {
    out << "\n],\"lines\":" << r.lines << ",\"content\":" << jsonText(contentName(r.content))
        << ",\"header\":" << headerJson(r) << ",\"errors\":" << r.errors << ",\"warnings\":" << r.warnings
        << ",\"valid\":" << std::string_view(r.valid() ? "true" : "false") << "}\n";
  } else {
    out << "file: " << o.file << " (" << r.lines << " lines)\n";
    printHeader(out, r);
  }
  // Written out before fail prints its message, so the results come first on a terminal.
  out.flush();
  // Reached after a stopped walk, which walk has already reported. The JSON has been closed by
  // now, so the partial result is still well formed.
  if (w.exitCode != 0) return w.exitCode;
  if (!r.valid()) {
    return fail(o.file + " is not valid: " + errorCounts(r) + " (kronva check lists them)", kExitInvalid);
  }
  return 0;
}

int inspectTable(const InspectOptions& o) {
  Out out(stdout);
  // Filled by onTable and read by onRow, so the table callback must run before the first row.
  std::vector<std::string> columns;
  bool firstRow = true;
  travex::FileInspectRequest request;
  request.fileName = o.file;
  request.table = o.table;
  request.module = o.module;
  request.row = o.row;
  request.onTable = [&](const travex::FileSectionFacts& s) {
    columns = s.columns;
    if (o.format == "csv") {
      for (std::size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << csvField(columns[i]);
      out << "\r\n";
    } else if (o.format == "json" && o.row == 0) {
      out << "[";
    }
  };
  request.onRow = [&](const travex::FileRowFacts& row) {
    if (o.format == "csv") {
      for (std::size_t i = 0; i < row.values.size(); ++i) {
        out << (i ? "," : "") << (row.values[i] ? csvField(*row.values[i]) : std::string());
      }
      out << "\r\n";
    } else if (o.format == "json") {
      std::string j = "{";
      // Values are paired with column names by position, so the loop ends at the shorter of the
      // two lists.
      for (std::size_t i = 0; i < row.values.size() && i < columns.size(); ++i) {
        j += (i ? "," : "") + jsonText(columns[i]) + ":" + jsonValue(row.values[i]);
      }
      j += "}";
      if (o.row == 0) {
        out << (firstRow ? "\n" : ",\n") << j;
      } else {
        // A single row carries its number and its first and last line beside the values, which the
        // array form leaves out.
        out << "{\"row\":" << row.number << ",\"lines\":[" << row.firstLine << "," << row.lastLine
            << "],\"values\":" << j << "}\n";
      }
    } else {
      out << "row " << row.number << " (lines " << row.firstLine << "-" << row.lastLine << ")\n";
      for (std::size_t i = 0; i < row.values.size() && i < columns.size(); ++i) {
        // Text values are quoted and NULL is not, so an empty string and NULL look different.
        out << "  " << columns[i] << ": " << (row.values[i] ? "\"" + *row.values[i] + "\"" : "NULL") << "\n";
      }
    }
    firstRow = false;
  };
  Walked w = walk(request);
  const travex::FileInspectOutcome& r = w.outcome;
  // Closes the bracket that onTable wrote, hence the same conditions. A table without rows gives
  // "[]" on one line.
  if (r.tableFound && o.format == "json" && o.row == 0) out << (firstRow ? "]\n" : "\n]\n");
  out.flush();
  // The order of the checks decides the exit code: a failed or stopped walk first, then a missing
  // table, a missing row and last an invalid file. A missing table in an invalid file therefore
  // gives 3, not 5.
  if (w.exitCode != 0) return w.exitCode;
  if (!r.tableFound) {
    return fail("no table section " + (o.module.empty() ? "" : o.module + "/") + o.table + " in " + o.file,
                kExitNotFound);
  }
  if (o.row != 0 && !r.rowFound) {
    return fail("the section " + o.table + " has no whole row " + std::to_string(o.row), kExitNotFound);
  }
  if (!r.valid()) {
    return fail(o.file + " is not valid: " + errorCounts(r) + " (kronva check lists them)", kExitInvalid);
  }
  return 0;
}

// The callback runs after this registration function has returned. It shares ownership of the
// options to keep them alive until then, while exitCode is a reference and must outlive the parse.
const RegisterCommand kCheck{{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<CheckOptions>();
  auto* sub = app.add_subcommand(
      "check", "check an exchange file as the import would, without a database: every error, by line");
  sub->add_option("file", options->file, "the exchange file")->required();
  sub->add_option("--max-errors", options->maxErrors, "show at most N errors (default: every one)");
  sub->footer(
      "Example:\n  kronva check out/demo_export.txt\n"
      "Exit codes: 0 valid, 5 invalid or unreadable.");
  sub->callback([options, &exitCode] { exitCode = runCheck(*options); });
}}};

const RegisterCommand kInspect{{[](CLI::App& app, int& exitCode) {
  auto options = std::make_shared<InspectOptions>();
  auto* sub =
      app.add_subcommand("inspect", "show what an exchange file holds, or one table of it as CSV or JSON");
  sub->add_option("file", options->file, "the exchange file")->required();
  // Kept in a variable so that --module and --row can name it in needs(), which makes CLI11 refuse
  // them without --table.
  auto* table = sub->add_option("--table", options->table, "print the rows of this table section");
  sub->add_option("--module", options->module, "the module of that table (default: its first section)")
      ->needs(table);
  sub->add_option("--row", options->row, "only this row (from 1), with its lines")
      ->needs(table)
      ->check(CLI::PositiveNumber);
  sub->add_option("--format", options->format, "text (default), csv (with --table) or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  sub->footer(
      "Examples:\n  kronva inspect out/demo_export.txt\n"
      "  kronva inspect out/demo_export.txt --table KONTRAHENT --format csv > kontrahenci.csv\n"
      "  kronva inspect out/demo_export.txt --table ARTYKUL --row 3\n"
      "Exit codes: 0 valid, 3 no such table or row, 4 stopped, 5 invalid or unreadable.");
  sub->callback([options, &exitCode] {
    // The format list accepts csv whether or not a table is named, so the pair is checked here,
    // before either inspect function runs.
    if (options->table.empty() && options->format == "csv") {
      exitCode = fail("--format csv needs --table", 2);
      return;
    }
    exitCode = options->table.empty() ? inspectSummary(*options) : inspectTable(*options);
  });
}}};

}  // namespace
}  // namespace kronva
