// The round trip of master data between host databases made by the real
// program: `kronva db init --demo` as the source, the export of some modules
// with `kronva export`, `kronva db init` (no demo rows) as the target,
// `kronva import` of the file. The databases are then read by natural keys:
// every query names a row by what identifies it to a user (names, symbols,
// years, signatures), and follows each reference to the natural key of the
// row it points at, so a reference left dangling or at 0 in the target reads
// differently from the source.
//
// Every trip runs on both engines and across them: a file into a file, the
// same exported file into a database on the run's PostgreSQL server (the
// two targets' exports then hold the same rows), that server database
// exported again into a fresh file, which must read as the first source
// does, and the demo database made on the server into a fresh file. Rows
// may come in another order from the server: a section's statement has no
// ORDER BY but CENA's, and the order a file gives is SQLite's scan order. The queries are written once, in
// the SQL both engines take (COALESCE, ||, CASE, subqueries; no ifnull, no sqlite_master), and read with each
// engine's own client; values come back in one text form (a decimal number without the trailing zeros of its
// fraction, a time without a zero fraction of its seconds).
//
// Company 1 and its first warehouse are exported, and company 1 and
// warehouse 1 of the target receive them.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/import_test_host.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::import::testing {

// One text form for a value of either engine: SQLite gives 12.5 and 3.0
// where the server's numeric(18,2) gives 12.50 and 3.00, and a time may
// carry a fraction of ".000" on one side only.
inline std::string oneTextForm(std::string v) {
  auto digits = [&](std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
      if (std::isdigit(static_cast<unsigned char>(v[i])) == 0) return false;
    return true;
  };
  const std::size_t sign = !v.empty() && v[0] == '-' ? 1 : 0;
  const std::size_t point = v.find('.');
  const bool number = point != std::string::npos && digits(sign, point) && digits(point + 1, v.size());
  // 2024-01-31 12:00:00.000: the fraction after a time of day.
  const bool time = point == 19 && v.size() > 20 && v[10] == ' ' && v[13] == ':' && v[16] == ':' &&
                    digits(point + 1, v.size());
  if (number || time) {
    while (v.back() == '0') v.pop_back();
    if (v.back() == '.') v.pop_back();
  }
  return v;
}

// A host database of a round trip: a file, or a database of its own on the
// run's PostgreSQL server (made empty before kronva db init, dropped after).
class TripDatabase {
 public:
  using Values = std::vector<std::optional<std::string>>;

  struct OnServer {};

  // A file at path.
  explicit TripDatabase(std::string path) : db_(std::move(path)) {}
  // A new database on the server of serverUri.
  TripDatabase(OnServer, const std::string& serverUri)
      : server_(std::make_unique<host::pg::testing::PgTestDatabase>(serverUri)),
        db_(::travex::testing::pgDatabaseUri(serverUri, server_->name())) {}
  ~TripDatabase() { conn_.reset(); }
  TripDatabase(const TripDatabase&) = delete;
  TripDatabase& operator=(const TripDatabase&) = delete;

  // What --db takes.
  const std::string& db() const { return db_; }
  bool onServer() const { return server_ != nullptr; }

  // The rows of a query as the engine gives them.
  std::vector<Values> query(const std::string& sql) {
    std::vector<Values> out;
    if (onServer()) {
      for (auto& row : connection().rows(sql)) out.push_back(std::move(row));
      return out;
    }
    sqlite3* h = openFile(SQLITE_OPEN_READONLY);
    if (!h) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    } else {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        Values& row = out.emplace_back();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          const unsigned char* v = sqlite3_column_text(stmt, i);
          row.push_back(v ? std::optional<std::string>(reinterpret_cast<const char*>(v)) : std::nullopt);
        }
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    return out;
  }

  // A statement with values bound to $1, $2 ... in their order; false
  // (and a failure) when the engine refuses it.
  bool execute(const std::string& sql, const Values& values = {}) {
    if (onServer()) {
      std::vector<const char*> params;
      for (const auto& v : values) params.push_back(v ? v->c_str() : nullptr);
      PGresult* r = PQexecParams(connection().get(), sql.c_str(), static_cast<int>(params.size()), nullptr,
                                 params.data(), nullptr, nullptr, 0);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
      if (!ok) ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
      PQclear(r);
      return ok;
    }
    sqlite3* h = openFile(SQLITE_OPEN_READWRITE);
    if (!h) return false;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < values.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      ok = (values[i] ? sqlite3_bind_text(stmt, at, values[i]->c_str(), -1, SQLITE_TRANSIENT)
                      : sqlite3_bind_null(stmt, at)) == SQLITE_OK;
    }
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    return ok;
  }

  // The names of the tables, in upper case.
  std::vector<std::string> tables() {
    std::vector<std::string> out;
    const char* sql = onServer()
                          ? "SELECT table_name FROM information_schema.tables WHERE table_schema NOT IN "
                            "('pg_catalog', 'information_schema')"
                          : "SELECT name FROM sqlite_master WHERE type='table'";
    for (const Values& row : query(sql)) {
      std::string name = row.at(0).value_or("");
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out.push_back(std::move(name));
    }
    return out;
  }

 private:
  host::pg::testing::PgConn& connection() {
    if (!conn_) conn_ = server_->connect();
    return *conn_;
  }

  // The host database's columns name the server collation; reading a
  // file here needs only some order under that name.
  sqlite3* openFile(int flags) const {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db_.c_str(), &h, flags, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << db_;
      sqlite3_close(h);
      return nullptr;
    }
    sqlite3_busy_timeout(h, 5000);
    sqlite3_create_collation(h, "POLISH_CI_AS", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                               int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
                               return c != 0 ? c : n1 - n2;
                             });
    return h;
  }

  std::unique_ptr<host::pg::testing::PgTestDatabase> server_;
  std::unique_ptr<host::pg::testing::PgConn> conn_;
  std::string db_;
};

class ExchangeRoundTrip : public ::testing::Test {
 protected:
  static std::string kronva() { return std::string(TRAVEX_BINARY_DIR) + "/app/kronva"; }

  // Runs kronva with arguments; its exit code.
  int run(const std::string& args) {
    std::string cmd = kronva() + " " + args + " >>" + dir_.file("kronva.out") + " 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  std::string source() const { return dir_.file("source.db"); }
  std::string target() const { return dir_.file("target.db"); }
  std::string file() const { return dir_.file("export.txt"); }
  std::string log() const { return dir_.file("mag_import_log.txt"); }
  std::string output() const { return readBytes(dir_.file("kronva.out")); }

  // Source with demo rows, the export of modules, an empty target.
  void prepare(const std::string& modules) {
    ASSERT_EQ(run("db init " + source() + " --demo"), 0) << output();
    ASSERT_EQ(run("export --db " + source() + " --file " + file() + " --modules " + modules + temp()), 0)
        << output();
    ASSERT_EQ(run("db init " + target()), 0) << output();
  }

  int import(const std::string& options = {}) {
    return run("import --db " + target() + " --file " + file() + temp() + options);
  }
  std::string temp() const { return " --temp-dir " + dir_.path(); }

  // The host database's columns name the server collation; reading them
  // here needs only some order under that name.
  static sqlite3* openDb(const std::string& db, int flags) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, flags, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << db;
      sqlite3_close(h);
      return nullptr;
    }
    sqlite3_create_collation(h, "POLISH_CI_AS", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                               int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
                               return c != 0 ? c : n1 - n2;
                             });
    return h;
  }

  // Rows of a query on one database file, each row its values joined by
  // " | " (NULL as "NULL"), sorted.
  static std::vector<std::string> rows(const std::string& db, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* h = openDb(db, SQLITE_OPEN_READONLY);
    if (!h) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    } else {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string line;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          if (i) line += " | ";
          const unsigned char* v = sqlite3_column_text(stmt, i);
          line += v ? reinterpret_cast<const char*>(v) : "NULL";
        }
        out.push_back(line);
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    std::sort(out.begin(), out.end());
    return out;
  }

  static long count(const std::string& db, const std::string& sql) {
    auto r = rows(db, sql);
    return r.empty() ? -1 : std::atol(r[0].c_str());
  }

  // The same query on source and target must give the same rows; the
  // first difference is reported.
  void expectSame(const std::string& what, const std::string& sourceSql, const std::string& targetSql) {
    const auto a = rows(source(), sourceSql);
    const auto b = rows(target(), targetSql);
    EXPECT_FALSE(a.empty()) << what << ": the source has no rows, the comparison proves nothing";
    if (a == b) return;
    std::vector<std::string> missing, extra;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(extra));
    ADD_FAILURE() << what << ": " << a.size() << " rows in the source, " << b.size() << " in the target"
                  << (missing.empty() ? "" : "\n  missing in the target: " + missing.front())
                  << (extra.empty() ? "" : "\n  only in the target:    " + extra.front());
  }
  void expectSame(const std::string& what, const std::string& sql) { expectSame(what, sql, sql); }

  // Row counts of the tables in the target.
  std::vector<long> counts(const std::vector<std::string>& tables) {
    std::vector<long> out;
    for (const std::string& t : tables) out.push_back(count(target(), "SELECT count(*) FROM " + t));
    return out;
  }

  TempDir dir_;
};

// The round trip on every route of the engines (see the top of the file).
class EngineRoundTrip : public ExchangeRoundTrip {
 protected:
  using ExchangeRoundTrip::count;
  using ExchangeRoundTrip::counts;
  using ExchangeRoundTrip::expectSame;
  using ExchangeRoundTrip::import;
  using ExchangeRoundTrip::rows;

  // The demo database the trips start from, made on first use.
  TripDatabase& origin() {
    if (!origin_) {
      origin_ = std::make_unique<TripDatabase>(dir_.file("source.db"));
      EXPECT_EQ(run("db init " + origin_->db() + " --demo"), 0) << output();
      prepareOrigin(*origin_);
    }
    return *origin_;
  }
  // The same demo database on the server.
  TripDatabase& serverOrigin() {
    databases_.push_back(std::make_unique<TripDatabase>(TripDatabase::OnServer{}, serverUri_));
    EXPECT_EQ(run("db init " + databases_.back()->db() + " --demo"), 0) << output();
    prepareOrigin(*databases_.back());
    return *databases_.back();
  }
  // What a test changes in a demo database before its export.
  virtual void prepareOrigin(TripDatabase& /*origin*/) {}

  // A new database made by kronva db init (base rows, no demo data): a file,
  // or a database on the server.
  TripDatabase& fresh(bool server) {
    if (server) {
      databases_.push_back(std::make_unique<TripDatabase>(TripDatabase::OnServer{}, serverUri_));
    } else {
      databases_.push_back(
          std::make_unique<TripDatabase>(dir_.file("target" + std::to_string(databases_.size()) + ".db")));
    }
    EXPECT_EQ(run("db init " + databases_.back()->db()), 0) << output();
    return *databases_.back();
  }

  // The file of the modules exported from a database, written once.
  std::string exported(TripDatabase& from, const std::string& modules) {
    const auto key = std::make_pair(&from, modules);
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    const std::string file = dir_.file("export" + std::to_string(files_.size()) + ".txt");
    EXPECT_EQ(run("export --db " + from.db() + " --file " + file + " --modules " + modules + temp()), 0)
        << output();
    return files_.emplace(key, file).first->second;
  }

  int import(TripDatabase& into, const std::string& file, const std::string& options = {}) {
    const std::size_t from = output().size();
    const int rc = run("import --db " + into.db() + " --file " + file + temp() + options);
    imported_ = output().substr(from);
    return rc;
  }

  // A table's line of the last import's summary.
  struct TableLine {
    std::string table;
    long inserted = 0, failed = 0;
  };
  std::vector<TableLine> importedTables() const {
    std::vector<TableLine> out;
    std::size_t at = 0;
    while (at < imported_.size()) {
      std::size_t end = imported_.find('\n', at);
      if (end == std::string::npos) end = imported_.size();
      // MODULE TABLE read inserted updated unchanged failed
      std::vector<std::string> words;
      std::size_t w = at;
      while (w < end) {
        const std::size_t space = std::min(imported_.find(' ', w), end);
        if (space > w) words.push_back(imported_.substr(w, space - w));
        w = space + 1;
      }
      if (words.size() == 7 && std::isdigit(static_cast<unsigned char>(words[2][0])) != 0) {
        out.push_back({words[1], std::atol(words[3].c_str()), std::atol(words[6].c_str())});
      }
      at = end + 1;
    }
    return out;
  }

  // Rows of a query, each row its values in one text form joined by " | "
  // (NULL as "NULL"), sorted.
  static std::vector<std::string> rows(TripDatabase& db, const std::string& sql) {
    std::vector<std::string> out;
    for (const TripDatabase::Values& row : db.query(sql)) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) line += " | ";
        line += row[i] ? oneTextForm(*row[i]) : "NULL";
      }
      out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static long count(TripDatabase& db, const std::string& sql) {
    auto r = rows(db, sql);
    return r.empty() ? -1 : std::atol(r[0].c_str());
  }

  // Row counts of the tables.
  static std::vector<long> counts(TripDatabase& db, const std::vector<std::string>& tables) {
    std::vector<long> out;
    for (const std::string& t : tables) out.push_back(count(db, "SELECT count(*) FROM " + t));
    return out;
  }

  // The same query on source and target must give the same rows; the
  // first difference is reported.
  static void expectSame(const std::string& what, TripDatabase& source, const std::string& sourceSql,
                         TripDatabase& target, const std::string& targetSql) {
    const auto a = rows(source, sourceSql);
    const auto b = rows(target, targetSql);
    EXPECT_FALSE(a.empty()) << what << ": the source has no rows, the comparison proves nothing";
    if (a == b) return;
    std::vector<std::string> missing, extra;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(extra));
    ADD_FAILURE() << what << ": " << a.size() << " rows in the source, " << b.size() << " in the target"
                  << (missing.empty() ? "" : "\n  missing in the target: " + missing.front())
                  << (extra.empty() ? "" : "\n  only in the target:    " + extra.front());
  }
  static void expectSame(const std::string& what, TripDatabase& source, TripDatabase& target,
                         const std::string& sql) {
    expectSame(what, source, sql, target, sql);
  }

  // --- the routes ---------------------------------------------------------------

  // One leg: the modules of `source` into `target` (a fresh database). The
  // default exports and imports; a test adds what its modules need.
  virtual void carry(TripDatabase& source, TripDatabase& target) {
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
  }
  // The target's rows against the source's, by natural keys.
  virtual void compare(TripDatabase& source, TripDatabase& target) = 0;
  // The same files once more into the target: nothing added, nothing changed.
  virtual void again(TripDatabase& source, TripDatabase& target) = 0;

  // The modules over every route: file → file and file → server, each
  // imported twice, the exports of both targets alike; then the server
  // database exported into a fresh file, compared with the server database
  // and with the first source; and the demo database made on the server
  // into a fresh file.
  void everyRoute(const std::string& modules) {
    modules_ = modules;
    TripDatabase& source = origin();
    ASSERT_FALSE(HasFailure()) << output();
    TripDatabase& file = fresh(false);
    leg("file -> file: ", source, file, true);

    const std::optional<std::string> uri = ::travex::testing::pgServerUri();
    if (!uri) {
      if (::travex::testing::pgServerRequired()) FAIL() << "no PostgreSQL server for the run";
      return;  // the legs on the server need one
    }
    serverUri_ = *uri;
    TripDatabase& server = fresh(true);
    leg("file -> server: ", source, server, true);
    if (HasFatalFailure()) return;
    // The same imports leave the same rows under the same ids on both
    // engines, and their exports write them alike.
    expectSameSections(exported(file, modules_), exported(server, modules_));
    TripDatabase& back = fresh(false);
    leg("server -> file: ", server, back, false);
    {
      SCOPED_TRACE("file -> server -> file");
      compare(source, back);
    }

    // The demo database made on the server writes the file the demo
    // database in a file writes, and arrives in a file whole.
    TripDatabase& demo = serverOrigin();
    if (HasFatalFailure()) return;
    {
      SCOPED_TRACE("demo on the server, demo in a file");
      expectSameSections(exported(source, modules_), exported(demo, modules_));
    }
    leg("server demo -> file: ", demo, fresh(false), false);
  }

  // The table sections of an exchange file: the name ("MODULE.TABLE"), the
  // lines before the first row (columns, types, row count) and the rows.
  struct Section {
    std::string name, head;
    std::vector<std::string> rows;
  };
  static std::vector<Section> sections(const std::string& path) {
    const std::string bytes = readBytes(path);
    std::vector<Section> out;
    std::string module;
    std::size_t at = 0;
    while ((at = bytes.find('<', at)) != std::string::npos) {
      auto name = [&](std::size_t from) { return bytes.substr(from, bytes.find('>', from) - from); };
      if (bytes.compare(at, 5, "<HM><") == 0) {
        module = name(at + 5);
      } else if (bytes.compare(at, 5, "<HT><") == 0) {
        const std::size_t end = bytes.find("</HT>", at);
        Section& s = out.emplace_back();
        s.name = module + "." + name(at + 5);
        const std::string body = bytes.substr(at, end - at);
        std::size_t row = body.find("<SL>");
        s.head = body.substr(0, row);
        while (row != std::string::npos) {
          const std::size_t next = body.find("</EL>", row);
          s.rows.push_back(body.substr(row, next - row));
          row = body.find("<SL>", next);
        }
        std::sort(s.rows.begin(), s.rows.end());
        at = end;
      }
      ++at;
    }
    return out;
  }

  // A copy of an exchange file with the rows of every section in reverse
  // order.
  static void writeReversed(const std::string& from, const std::string& to) {
    const std::string bytes = readBytes(from);
    std::string out;
    std::size_t at = 0;
    std::size_t first = 0;
    while ((first = bytes.find("<SL>", at)) != std::string::npos) {
      const std::size_t last = bytes.rfind("</EL>", bytes.find("</HT>", first)) + 5;
      std::vector<std::string> rows;
      for (std::size_t row = first; row < last; row = bytes.find("<SL>", row)) {
        const std::size_t end = bytes.find("</EL>", row) + 5;
        rows.push_back(bytes.substr(row, end - row));
        row = end;
      }
      out += bytes.substr(at, first - at);
      for (std::size_t i = rows.size(); i-- > 0;) out += rows[i] + (i > 0 ? "\r\n" : "");
      at = last;
    }
    out += bytes.substr(at);
    std::ofstream(to, std::ios::binary | std::ios::trunc) << out;
  }

  // Two exchange files hold the same sections with the same rows, in any
  // order of the rows within a section.
  static void expectSameSections(const std::string& fromFile, const std::string& fromServer) {
    const std::vector<Section> a = sections(fromFile);
    const std::vector<Section> b = sections(fromServer);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].name);
      EXPECT_EQ(b[i].name, a[i].name);
      EXPECT_EQ(b[i].head, a[i].head);
      EXPECT_EQ(b[i].rows.size(), a[i].rows.size());
      std::vector<std::string> missing;
      std::set_difference(a[i].rows.begin(), a[i].rows.end(), b[i].rows.begin(), b[i].rows.end(),
                          std::back_inserter(missing));
      if (!missing.empty())
        ADD_FAILURE() << missing.size() << " rows differ, the first:\n" << missing.front();
    }
  }

  void leg(const std::string& name, TripDatabase& source, TripDatabase& target, bool twice) {
    SCOPED_TRACE(name + source.db() + " -> " + target.db());
    if (HasFatalFailure()) return;
    carry(source, target);
    if (HasFatalFailure()) return;
    compare(source, target);
    if (twice) again(source, target);
  }

 protected:
  std::string modules_;
  std::string serverUri_;
  std::unique_ptr<TripDatabase> origin_;
  std::vector<std::unique_ptr<TripDatabase>> databases_;
  std::map<std::pair<TripDatabase*, std::string>, std::string> files_;
  std::string imported_;  // what the last import printed
};

}  // namespace travex::import::testing
