// What a full import of the demo master data leaves in the target, pinned
// byte for byte: `kronva db init --demo` as the source, every master-data
// module exported with `kronva export` (kontrahent,ceny,artykuly in one
// file, dekrety alone, as the export requires), both files imported into a
// plain `kronva db init` database with `kronva import`, and then the whole
// target read back: every user table (the module's TRAVEX_ tables and
// SQLite's own left out), in name order, its column names and every row
// with each value's storage class, the rows sorted. Per table the row count
// and an FNV-1a 64 hash of that text are compared with a golden file in
// data/, together with a hash of each exchange file (its line with the
// moment of the export masked). So work on the speed of the import or the
// export cannot change a single stored value or written byte unnoticed.
//
// Two exports: the current warehouse only, and all warehouses of the company
// (the file's extra warehouses added on the "Tak" to the warehouse
// question); the second one is imported a second time on top, so that the
// rules' update paths are pinned as well.
//
// Nothing in the target depends on the clock or the run: two runs a minute
// apart, in different folders, gave identical dumps of every table, so no
// column is masked (kMaskedColumns stays empty; a column that came to
// depend on the clock would be listed there as TABLE.COLUMN).
//
// TRAVEX_UPDATE_GOLDEN=1 rewrites the golden files from what the code does
// now; TRAVEX_DUMP_DIR=DIR writes the full sorted dumps (and the exchange
// files) there, for a diff against a dump of another build.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

// TABLE.COLUMN of values set from the clock or the run; written as "*".
const std::set<std::string> kMaskedColumns = {};

std::uint64_t fnv1a64(const std::string& bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

// A text value with the separators of the dump escaped.
void appendEscaped(std::string& out, const unsigned char* v, int n) {
  for (int i = 0; i < n; ++i) {
    const char c = static_cast<char>(v[i]);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '|':
        out += "\\|";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

// One value with its storage class: i:42, r:0.98 (17 digits, so that every
// double reads back to itself), t:text, x:hex of a blob, NULL.
void appendValue(std::string& out, sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      out += "i:" + std::to_string(sqlite3_column_int64(stmt, i));
      break;
    case SQLITE_FLOAT: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "r:%.17g", sqlite3_column_double(stmt, i));
      out += buf;
      break;
    }
    case SQLITE_TEXT:
      out += "t:";
      appendEscaped(out, sqlite3_column_text(stmt, i), sqlite3_column_bytes(stmt, i));
      break;
    case SQLITE_BLOB: {
      const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
      const int n = sqlite3_column_bytes(stmt, i);
      static const char* const kHex = "0123456789ABCDEF";
      out += "x:";
      for (int k = 0; k < n; ++k) {
        out += kHex[b[k] >> 4];
        out += kHex[b[k] & 15];
      }
      break;
    }
    default:
      out += "NULL";
  }
}

struct TableDump {
  std::string columns;            // "A|B|C"
  std::vector<std::string> rows;  // sorted
  std::string text() const {
    std::string t = columns + "\n";
    for (const std::string& r : rows) t += r + "\n";
    return t;
  }
};

// The exchange file with the moment of the export masked: the digits of
// its "Eksport wykonano dnia:" header line become '#'.
std::string maskedExchangeFile(const std::string& path) {
  std::string bytes = readBytes(path);
  static const std::string kDateLine = "Eksport wykonano dnia:";
  const std::size_t at = bytes.find(kDateLine);
  if (at != std::string::npos) {
    for (std::size_t i = at; i < bytes.size() && bytes[i] != '\n'; ++i) {
      if (bytes[i] >= '0' && bytes[i] <= '9') bytes[i] = '#';
    }
  }
  return bytes;
}

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

struct Export {
  const char* file;
  const char* options;  // for `kronva export`, after --modules
};

struct Scenario {
  const char* name;  // golden file data/import_result_<name>.txt
  std::vector<Export> exports;
  const char* importOptions;
  bool importAgain;  // both files a second time on top, dumped as well
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const Scenario kScenarios[] = {
    {"current_warehouse",
     {{"master.txt", "kontrahent,ceny,artykuly"}, {"decrees.txt", "dekrety"}},
     "",
     false},
    {"all_warehouses",
     {{"master.txt", "kontrahent,ceny,artykuly --all-warehouses"}, {"decrees.txt", "dekrety"}},
     " --answer-warehouse tak",
     true},
};

class ImportResultGolden : public ExchangeRoundTrip, public ::testing::WithParamInterface<Scenario> {
 protected:
  // Every user table of a database file, by name.
  static std::map<std::string, TableDump> dumpDatabase(const std::string& db) {
    std::map<std::string, TableDump> out;
    sqlite3* h = openDb(db, SQLITE_OPEN_READONLY);
    if (!h) return out;
    std::vector<std::string> tables;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string upper = text::upper(name);
      if (upper.rfind("TRAVEX_", 0) == 0 || upper.rfind("SQLITE_", 0) == 0) continue;
      tables.push_back(name);
    }
    sqlite3_finalize(stmt);
    for (const std::string& t : tables) {
      TableDump& d = out[t];
      const std::string sql = "SELECT * FROM \"" + t + "\"";
      if (sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
        continue;
      }
      const int n = sqlite3_column_count(stmt);
      std::vector<bool> masked(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        const std::string column = sqlite3_column_name(stmt, i);
        if (i) d.columns += '|';
        d.columns += column;
        masked[static_cast<std::size_t>(i)] = kMaskedColumns.count(t + "." + column) > 0;
      }
      int rc = 0;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < n; ++i) {
          if (i) row += '|';
          if (masked[static_cast<std::size_t>(i)])
            row += '*';
          else
            appendValue(row, stmt, i);
        }
        d.rows.push_back(std::move(row));
      }
      if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
      sqlite3_finalize(stmt);
      std::sort(d.rows.begin(), d.rows.end());
    }
    sqlite3_close(h);
    return out;
  }

  // Appends "<pass> TABLE rows hash" lines for every table of the target;
  // the full dump goes to TRAVEX_DUMP_DIR when it is set.
  void dumpTarget(const std::string& pass, std::string& golden) {
    const std::string dumpDir = envOr("TRAVEX_DUMP_DIR");
    std::ofstream full;
    if (!dumpDir.empty()) {
      std::filesystem::create_directories(dumpDir);
      full.open(dumpDir + "/" + GetParam().name + "_" + pass + ".dump", std::ios::binary | std::ios::trunc);
    }
    for (const auto& [table, d] : dumpDatabase(target())) {
      const std::string text = d.text();
      golden += pass + " " + table + " " + std::to_string(d.rows.size()) + " " + hex64(fnv1a64(text)) + "\n";
      if (full) full << "## " << table << " " << d.rows.size() << "\n" << text;
    }
  }

  // Compares with the golden file line by line and names every line that
  // differs (a table whose rows or count changed, an exchange file).
  void expectGoldenLines(const std::string& actual) {
    const std::string path = std::string(TRAVEX_TEST_DATA) + "/import_result_" + GetParam().name + ".txt";
    if (envOr("TRAVEX_UPDATE_GOLDEN") == "1") {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
      std::printf("golden file rewritten: %s\n", path.c_str());
      return;
    }
    auto keyed = [](const std::string& text) {
      std::map<std::string, std::string> out;  // "pass name" -> the rest
      std::istringstream in(text);
      std::string line;
      while (std::getline(in, line)) {
        const std::size_t second = line.find(' ', line.find(' ') + 1);
        out[line.substr(0, second)] = second == std::string::npos ? "" : line.substr(second + 1);
      }
      return out;
    };
    const auto expected = keyed(readBytes(path));
    ASSERT_FALSE(expected.empty()) << "no golden file " << path << " (TRAVEX_UPDATE_GOLDEN=1 writes it)";
    const auto got = keyed(actual);
    std::string differ;
    for (const auto& [key, value] : expected) {
      auto it = got.find(key);
      if (it == got.end())
        differ += "\n  " + key + ": expected " + value + ", missing";
      else if (it->second != value)
        differ += "\n  " + key + ": expected " + value + ", got " + it->second;
    }
    for (const auto& [key, value] : got) {
      if (!expected.count(key)) differ += "\n  " + key + ": not expected, got " + value;
    }
    EXPECT_TRUE(differ.empty()) << GetParam().name << ": the result differs from " << path
                                << " (rows, hash):" << differ
                                << "\n(TRAVEX_DUMP_DIR=DIR writes the full dumps for a diff; "
                                   "TRAVEX_UPDATE_GOLDEN=1 rewrites the golden file)";
  }
};

TEST_P(ImportResultGolden, TargetAndExchangeFilesMatchTheGolden) {
  const Scenario& sc = GetParam();
  ASSERT_EQ(run("db init " + source() + " --demo --scale 1"), 0) << output();
  ASSERT_EQ(run("db init " + target()), 0) << output();
  std::string golden;
  const std::string dumpDir = envOr("TRAVEX_DUMP_DIR");
  for (const Export& e : sc.exports) {
    const std::string file = dir_.file(e.file);
    ASSERT_EQ(run("export --db " + source() + " --file " + file + " --modules " + e.options + temp()), 0)
        << output();
    const std::string bytes = maskedExchangeFile(file);
    ASSERT_FALSE(bytes.empty()) << e.file;
    const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    golden +=
        std::string("file ") + e.file + " " + std::to_string(lines) + " " + hex64(fnv1a64(bytes)) + "\n";
    if (!dumpDir.empty()) {
      std::filesystem::create_directories(dumpDir);
      std::ofstream(dumpDir + "/" + sc.name + "_" + e.file, std::ios::binary | std::ios::trunc) << bytes;
    }
  }
  for (const Export& e : sc.exports) {
    ASSERT_EQ(run("import --db " + target() + " --file " + dir_.file(e.file) + temp() + sc.importOptions), 0)
        << output();
  }
  dumpTarget("import", golden);
  if (sc.importAgain) {
    for (const Export& e : sc.exports) {
      ASSERT_EQ(run("import --db " + target() + " --file " + dir_.file(e.file) + temp() + sc.importOptions),
                0)
          << output();
    }
    dumpTarget("again", golden);
  }
  expectGoldenLines(golden);
}

INSTANTIATE_TEST_SUITE_P(DemoDatabase, ImportResultGolden, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace travex::import::testing
