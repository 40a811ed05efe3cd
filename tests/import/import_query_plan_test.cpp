// The query plans of a whole import: the demo database exported with every
// master-data module (kontrahent,ceny,artykuly of all warehouses, and the
// decrees file), imported twice into a plain host database (the second
// time every row is found in it) with every statement the engine starts
// recorded through SQLite's statement trace, and each distinct statement
// shape put through EXPLAIN QUERY PLAN the moment it first runs: while the
// mapping tables exist and the uniqueness rules the contractors module
// suspends are away. No statement that runs more than once in an import
// may read whole a table that grows with the file, the mapping tables
// (*_TYM) and the tables the import writes: such a statement makes the
// import quadratic in the size of the file. One that runs once per import
// (the approval of the new articles) reads each row once.
//
// The same imports leave the schema as they found it: every table, index
// and trigger is what it was before.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver_fixture.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/exchange/export_driver.hpp"

namespace travex::import::testing {
namespace {

// Tables that grow with the file but may be read whole: each stays a
// handful of rows whatever the file's size.
const std::map<std::string, std::string> kScanAllowed = {
    {"FIRMA", "the companies: the import adds none for the file's rows"},
    {"FIRMA_TYM", "the file's companies: one or two rows"},
    {"MAGAZYN", "the warehouses of the company: a few rows"},
    {"MAGAZYN_TYM", "the file's warehouses: a few rows"},
    {"KRAJE", "the countries: a fixed list of a few dozen"},
    {"TABELA_ODSETEK", "the interest tables: a few, each named by law or contract"},
};

// The statement with its literals replaced by "?": statements that differ
// only in their values are one shape (a statement the gateway could not
// reuse by shape reaches the engine with its values inline).
std::string shapeOf(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  auto identChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    const bool blob = (c == 'x' || c == 'X') && i + 1 < sql.size() && sql[i + 1] == '\'' &&
                      (i == 0 || !identChar(sql[i - 1]));
    if (c == '\'' || blob) {
      i += blob ? 2 : 1;
      while (i < sql.size()) {
        if (sql[i] == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') {
          i += 2;
        } else if (sql[i++] == '\'') {
          break;
        }
      }
      out += '?';
    } else if (c == '"' || c == '[' || c == '`') {
      const char close = c == '[' ? ']' : c;
      const std::size_t end = sql.find(close, i + 1);
      const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 && (i == 0 || !identChar(sql[i - 1]))) {
      while (i < sql.size() && (identChar(sql[i]) || sql[i] == '.')) ++i;
      out += '?';
    } else if (c == '?') {
      // ?NNN: the marker's number is no part of the shape.
      ++i;
      while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i])) != 0) ++i;
      out += '?';
    } else if (identChar(c)) {
      while (i < sql.size() && identChar(sql[i])) out += sql[i++];
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

constexpr std::string_view kKeywords[] = {"WHERE", "JOIN",  "LEFT",  "INNER", "CROSS", "ON",    "SET",
                                          "GROUP", "ORDER", "LIMIT", "UNION", "AS",    "VALUES"};

bool isKeyword(const std::string& word) {
  for (std::string_view k : kKeywords) {
    if (word == k) return true;
  }
  return false;
}

// The tables a statement names after FROM, JOIN, UPDATE or INTO, each under
// the name a plan gives it (its alias, else its own name, upper case), and
// whether a WHERE follows it.
struct Source {
  std::string table;
  bool filtered = false;
};
std::map<std::string, Source> sourcesOf(const std::string& sql) {
  static const std::regex kSource(
      R"re(\b(?:FROM|JOIN|UPDATE|INTO)\s+"?([A-Za-z_][A-Za-z_0-9]*)"?(?:\s+(?:AS\s+)?"?([A-Za-z_][A-Za-z_0-9]*)"?)?(\s+WHERE\b)?)re",
      std::regex::icase);
  std::map<std::string, Source> out;
  for (auto it = std::sregex_iterator(sql.begin(), sql.end(), kSource); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string table = upper(m[1]);
    std::string alias = m[2].matched ? upper(m[2]) : std::string();
    bool filtered = m[3].matched;
    if (isKeyword(alias)) {
      filtered = alias == "WHERE";
      alias.clear();
    }
    Source& source = out[alias.empty() ? table : alias];
    source.table = table;
    source.filtered = source.filtered || filtered;
  }
  return out;
}

// The table a plan line reads from end to end: "SCAN t" (row by row or
// along an index), "SEARCH t USING ... INDEX i" with no constraint on i
// (min() or max() walking the index until a row passes the filter) when
// the statement filters t, or a search by a range open at one end. Empty
// for every other line.
std::string wholeTableRead(const std::string& detail, const std::map<std::string, Source>& sources) {
  const bool scan = detail.rfind("SCAN ", 0) == 0;
  const bool search = detail.rfind("SEARCH ", 0) == 0;
  if (!scan && !search) return {};
  const std::size_t from = detail.find(' ') + 1;
  const std::size_t to = detail.find(' ', from);
  const std::string name =
      upper(detail.substr(from, to == std::string::npos ? std::string::npos : to - from));
  if (name.empty() || name[0] == '(' || name == "CONSTANT" ||
      detail.find("VIRTUAL TABLE") != std::string::npos)
    return {};
  auto source = sources.find(name);
  const std::string table = source == sources.end() ? name : source->second.table;
  if (scan) return table;
  const std::size_t open = detail.find('(');
  if (open == std::string::npos) {
    const bool walk = detail.find(" INDEX") != std::string::npos;
    return walk && source != sources.end() && source->second.filtered ? table : std::string();
  }
  // A range open at one end ("(ID>?)", as IS NOT NULL gives) reads up to
  // the whole index.
  const std::string constraint = detail.substr(open);
  const bool equality = constraint.find('=') != std::string::npos;
  const bool bothEnds =
      constraint.find('>') != std::string::npos && constraint.find('<') != std::string::npos;
  return equality || bothEnds ? std::string() : table;
}

struct Shape {
  std::string sql;  // the first statement of the shape, as it ran
  long runs = 0;
  long runsInThisImport = 0;
  long mostRunsInOneImport = 0;
  std::vector<std::string> plan;
  std::string error;  // when EXPLAIN QUERY PLAN failed
};

// Records every statement the connection starts, one plan per shape.
class PlanRecorder {
 public:
  explicit PlanRecorder(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &PlanRecorder::onTrace, this);
  }
  ~PlanRecorder() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  PlanRecorder(const PlanRecorder&) = delete;
  PlanRecorder& operator=(const PlanRecorder&) = delete;

  const std::map<std::string, Shape>& shapes() const { return shapes_; }
  void startImport() {
    for (auto& [key, shape] : shapes_) shape.runsInThisImport = 0;
  }

 private:
  static int onTrace(unsigned type, void* self, void* /*stmt*/, void* text) {
    if (type == SQLITE_TRACE_STMT) static_cast<PlanRecorder*>(self)->started(static_cast<const char*>(text));
    return 0;
  }

  void started(const char* text) {
    // Trigger programs are announced as "-- TRIGGER name".
    if (explaining_ || text == nullptr || std::string_view(text).rfind("--", 0) == 0) return;
    Shape& shape = shapes_[shapeOf(text)];
    shape.mostRunsInOneImport = std::max(shape.mostRunsInOneImport, ++shape.runsInThisImport);
    if (shape.runs++ > 0) return;
    shape.sql = text;
    explaining_ = true;
    const std::string explain = "EXPLAIN QUERY PLAN " + shape.sql;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      shape.error = sqlite3_errmsg(db_);
    } else {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* detail = sqlite3_column_text(stmt, 3);
        shape.plan.emplace_back(detail ? reinterpret_cast<const char*>(detail) : "");
      }
    }
    sqlite3_finalize(stmt);
    explaining_ = false;
  }

  sqlite3* db_;
  std::map<std::string, Shape> shapes_;
  bool explaining_ = false;
};

class ImportQueryPlans : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    auto source = host::SqliteGateway::open(dir_.file("source.db"));
    ASSERT_TRUE(source.isOk());
    std::unique_ptr<host::SqliteGateway> gateway = std::move(*source);
    host::db::registerHostObjects(*gateway);
    ASSERT_TRUE(host::db::createHostDatabase(*gateway).isOk());
    ASSERT_TRUE(host::db::fillDemoData(*gateway).isOk());
    TestHost sourceHost(gateway.get());  // attached while it lives
    exportFile(masterFile(), [](exchange::ExportOptions& o) {
      o.contractors = true;
      o.prices = true;
      o.articles = true;
    });
    exportFile(decreesFile(), [](exchange::ExportOptions& o) { o.decrees = true; });
  }

  template <typename Options>
  void exportFile(const std::string& file, Options options) {
    host::ScriptedToolkit toolkit;
    exchange::ExportRequest request;
    options(request.options);
    request.options.wholeCompany = true;
    request.fileName = file;
    request.scope = exchange::sessionScope();
    request.toolkit = &toolkit;
    exchange::ExportResult r = exchange::runMasterDataExport(request);
    ASSERT_EQ(r.outcome, exchange::ExportOutcome::Finished) << r.message;
  }

  std::string masterFile() const { return dir_.file("kontrahent_ceny_artykuly.txt"); }
  std::string decreesFile() const { return dir_.file("dekrety.txt"); }

  // Every table with its row count.
  std::map<std::string, long> tableRows() {
    std::map<std::string, long> out;
    for (const std::string& name : column("SELECT name FROM sqlite_master WHERE type = 'table'")) {
      out[upper(name)] = std::stol(native("SELECT count(*) FROM \"" + name + "\""));
    }
    return out;
  }

  // Strings of the first column of a native query.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(gateway_->handle(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(stmt, 0);
      out.emplace_back(v ? reinterpret_cast<const char*>(v) : "NULL");
    }
    sqlite3_finalize(stmt);
    return out;
  }

  // The schema, object by object, sorted: tables, views and triggers by
  // their definition; indexes by what they are (table, uniqueness, filter,
  // key columns with order and collation), since an index the gateway makes
  // again is stored with its names quoted.
  std::vector<std::string> schema() {
    std::vector<std::string> out = column(
        "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '') FROM sqlite_master WHERE "
        "type <> 'index' ORDER BY type, name");
    for (const std::string& index : column("SELECT l.name || '|' || m.name FROM sqlite_master m, "
                                           "pragma_index_list(m.name) l WHERE m.type = "
                                           "'table' ORDER BY 1")) {
      const std::string name = index.substr(0, index.find('|'));
      const std::string table = index.substr(index.find('|') + 1);
      std::string line = "index " + name + " on " + table;
      for (const std::string& v : column(
               "SELECT '[' || \"unique\" || ' ' || origin || ' ' || partial || ']' FROM pragma_index_list('" +
               table + "') WHERE name = '" + name + "'"))
        line += " " + v;
      for (const std::string& v :
           column("SELECT ifnull(name, '?') || ' ' || \"desc\" || ' ' || coll FROM pragma_index_xinfo('" +
                  name + "') WHERE key = 1 ORDER BY seqno"))
        line += ", " + v;
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(ImportQueryPlans, NoStatementRunForEveryRowScansATableThatGrowsWithTheFile) {
  attachHost(host_.get());
  const std::map<std::string, long> before = tableRows();
  const std::vector<std::string> schemaBefore = schema();

  std::map<std::string, Shape> shapes;
  {
    PlanRecorder recorder(gateway_->handle());
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& file : {masterFile(), decreesFile()}) {
        // "Tak" to the question about the file's several warehouses.
        host_->answer(1);
        recorder.startImport();
        ImportResult r = importFile(file);
        ASSERT_EQ(r.outcome, ImportOutcome::Finished)
            << file << ": " << r.message << (host_->asked().empty() ? "" : host_->asked().back().text);
      }
      // The second pass finds every row of the file in the database.
      if (pass == 0) {
        EXPECT_EQ(schema(), schemaBefore) << "the first import changed the schema";
      }
    }
    shapes = recorder.shapes();
  }
  EXPECT_EQ(schema(), schemaBefore) << "the second import changed the schema";

  // The tables the import wrote, and the mapping tables (gone by now).
  std::set<std::string> growing;
  for (const auto& [table, count] : tableRows()) {
    auto was = before.find(table);
    if (was == before.end() || count > was->second) growing.insert(table);
  }
  ASSERT_TRUE(growing.count("KONTRAHENT") && growing.count("ARTYKUL") && growing.count("DEFINICJA_DEKRETU"))
      << "the import wrote too little for the check to mean anything";

  long perRow = 0;
  for (const auto& [key, shape] : shapes) {
    EXPECT_TRUE(shape.error.empty()) << shape.sql << "\n" << shape.error;
    // A statement run once per import reads each row once: it stays linear.
    if (shape.mostRunsInOneImport <= 1) continue;
    ++perRow;
    const std::map<std::string, Source> sources = sourcesOf(shape.sql);
    for (const std::string& line : shape.plan) {
      const std::string table = wholeTableRead(line, sources);
      if (table.empty() || kScanAllowed.count(table) != 0) continue;
      if (growing.count(table) == 0 && !(table.size() > 4 && table.ends_with("_TYM"))) continue;
      ADD_FAILURE() << table << " read whole (" << line << ") by a statement run up to "
                    << shape.mostRunsInOneImport << " times in one import:\n  " << shape.sql;
    }
  }
  // The statements that run for every row are there to be checked.
  EXPECT_GT(perRow, 100);
}

}  // namespace
}  // namespace travex::import::testing
