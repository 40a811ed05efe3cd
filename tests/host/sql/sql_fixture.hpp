// A gateway on a real database file in a fresh temporary folder (removed
// afterwards unless TRAVEX_KEEP_TEST_DB=1), with a few procedures and
// functions registered for the tests of calls:
//   TEST_ECHO(args...)   one row, columns A1..An holding the arguments
//   TEST_SILENT(...)     no result set
//   TEST_FAIL(text)      fails with the text
//   TEST_USER_TABLES     the number of user tables, read through the gateway
//                        (TRAVEX_KOLUMNY, SQLite's column catalogue, aside)
//   dbo.TEST_CONCAT(a, b) scalar: a + '|' + b (NULL as "NULL")
//   dbo.TEST_RANGE(n)    table: rows N = 1..n, LABEL = 'row N'
// and stand-ins under the host's own names, so that cases can use the
// module's statement texts as they are: AL_ZATWIERDZ_ARTYKUL,
// RM_SynchroKategorie and AL_XMLObliczNazwePliku echo their arguments,
// AL_XMLGenerujStrukturyFaktury/-Zamowienia return nothing,
// RM_XML_IST_TablicaZnacznikAtrybutWartosc(id) returns two rows
// (ZNACZNIK, ATRYBUT, WARTOSC), dbo.AP_Func_PodajPoleArtykulu echoes like
// TEST_CONCAT, dbo.RM_Func_AdresFirmy(company, day) returns one e_mail.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/sql/engine/sqlite_gateway.hpp"

namespace travex::host::sql::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "travex_sql_XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    const char* keep = std::getenv("TRAVEX_KEEP_TEST_DB");
    if (!path_.empty() && !(keep && std::string(keep) == "1")) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline Result<ProcedureResult> echo(ProcedureCall& call) {
  ProcedureResult r;
  SqlRow row;
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    r.columns.push_back("A" + std::to_string(i + 1));
    row.push_back(call.args[i]);
  }
  if (r.columns.empty()) r.columns.push_back("A0");
  r.rows.push_back(row);
  return r;
}

// On either engine's gateway: the routines use only the SQL gateway they
// were called on.
template <typename Gateway>
void registerTestRoutines(Gateway& g) {
  for (const char* name : {"AL_ZATWIERDZ_ARTYKUL", "RM_SynchroKategorie", "AL_XMLObliczNazwePliku"}) {
    g.registerProcedure(name, echo);
  }
  for (const char* name : {"AL_XMLGenerujStrukturyFaktury", "AL_XMLGenerujStrukturyZamowienia"}) {
    g.registerProcedure(name, [](ProcedureCall&) -> Result<ProcedureResult> { return ProcedureResult{}; });
  }
  g.registerProcedure("RM_XML_IST_TablicaZnacznikAtrybutWartosc",
                      [](ProcedureCall& call) -> Result<ProcedureResult> {
                        ProcedureResult r;
                        r.columns = {"ZNACZNIK", "ATRYBUT", "WARTOSC"};
                        const std::string id = call.args.empty() || !call.args[0] ? "NULL" : *call.args[0];
                        r.rows.push_back({std::string("Declaration"), std::string("id"), id});
                        r.rows.push_back({std::string("Item"), SqlValue(), std::string("1")});
                        return r;
                      });
  g.registerTableFunction("dbo.RM_Func_AdresFirmy", [](ProcedureCall& call) -> Result<ProcedureResult> {
    ProcedureResult r;
    r.columns = {"e_mail", "ID_FIRMY"};
    r.rows.push_back({std::string("biuro@firma.pl"), call.args.empty() ? SqlValue() : call.args[0]});
    return r;
  });
  g.registerProcedure("TEST_ECHO", [](ProcedureCall& call) -> Result<ProcedureResult> {
    ProcedureResult r;
    SqlRow row;
    for (std::size_t i = 0; i < call.args.size(); ++i) {
      r.columns.push_back("A" + std::to_string(i + 1));
      row.push_back(call.args[i]);
    }
    if (r.columns.empty()) r.columns.push_back("A0");
    r.rows.push_back(row);
    return r;
  });
  g.registerProcedure("TEST_SILENT",
                      [](ProcedureCall&) -> Result<ProcedureResult> { return ProcedureResult{}; });
  g.registerProcedure("TEST_FAIL", [](ProcedureCall& call) -> Result<ProcedureResult> {
    return Status::error(call.args.empty() || !call.args[0] ? "failed" : *call.args[0], 50001);
  });
  g.registerProcedure("dbo.TEST_USER_TABLES", [](ProcedureCall& call) -> Result<ProcedureResult> {
    // A procedure that queries the database through the gateway it was called on.
    // SQLite's own column catalogue aside: the server has a view of its
    // catalogue in its place.
    auto count =
        call.sql->query("select count(*) from dbo.sysobjects where xtype = 'U' and name <> 'TRAVEX_KOLUMNY'");
    if (!count) return count.status();
    ProcedureResult r;
    r.columns = {"TABLES"};
    SqlRow value;
    (*count)->next(value);
    r.rows.push_back(value);
    return r;
  });
  auto concat = [](ProcedureCall& call) -> Result<SqlValue> {
    std::string out;
    for (std::size_t i = 0; i < call.args.size(); ++i) {
      if (i) out += "|";
      out += call.args[i] ? *call.args[i] : "NULL";
    }
    return SqlValue(out);
  };
  g.registerScalarFunction("dbo.TEST_CONCAT", concat);
  g.registerScalarFunction("dbo.AP_Func_PodajPoleArtykulu", concat);
  g.registerTableFunction("TEST_RANGE", [](ProcedureCall& call) -> Result<ProcedureResult> {
    ProcedureResult r;
    r.columns = {"N", "LABEL"};
    const int n = call.args.empty() || !call.args[0] ? 0 : std::atoi(call.args[0]->c_str());
    for (int i = 1; i <= n; ++i) r.rows.push_back({std::to_string(i), "row " + std::to_string(i)});
    return r;
  });
}

// A gateway on a new database file of its own.
class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = SqliteGateway::open(dir_.file("test.db"));
    ASSERT_TRUE(opened) << opened.status().message();
    gateway_ = std::move(*opened);
    registerTestRoutines(*gateway_);
  }
  void TearDown() override { gateway_.reset(); }

  // Runs text; fails the test when it fails.
  void run(const std::string& text) {
    Status s = gateway_->execute(text);
    ASSERT_TRUE(s) << text << "\n" << s.message();
  }
  // All rows as lines of tab-separated fields, NULL as "NULL".
  std::vector<std::string> rows(const std::string& text) {
    std::vector<std::string> out;
    auto cursor = gateway_->query(text);
    EXPECT_TRUE(cursor) << text << "\n" << cursor.status().message();
    if (!cursor) return out;
    SqlRow row;
    while ((*cursor)->next(row)) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i)
        line += (i ? "\t" : "") + (row[i] ? *row[i] : std::string("NULL"));
      out.push_back(line);
    }
    EXPECT_TRUE((*cursor)->status()) << (*cursor)->status().message();
    return out;
  }
  std::string value(const std::string& text) {
    auto r = rows(text);
    return r.empty() ? std::string("<no row>") : r[0];
  }

  TempDir dir_;
  std::unique_ptr<SqliteGateway> gateway_;
};

}  // namespace travex::host::sql::testing
