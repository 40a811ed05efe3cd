// The query plans of the document export: every statement that an export
// of each kind starts is put through EXPLAIN QUERY PLAN; none may read a
// table of the database whole. Only the derived tables of the union shape
// (b, mm), which hold the selected rows themselves, are read row by row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "tests/documents/document_fixture.hpp"

namespace travex::documents::testing {
namespace {

class QueryPlanTest : public DocumentFixture {
 protected:
  static int onTrace(unsigned type, void* self, void* /*stmt*/, void* text) {
    if (type == SQLITE_TRACE_STMT)
      static_cast<QueryPlanTest*>(self)->started_.emplace(static_cast<const char*>(text));
    return 0;
  }
  std::set<std::string> started_;
};

TEST_F(QueryPlanTest, NoStatementReadsATableWhole) {
  sqlite3* h = db_->handle();
  sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &QueryPlanTest::onTrace, this);
  exec("INSERT INTO ZAZNACZONE VALUES (2, 212, 1)");
  for (auto [kind, given] :
       {std::pair{DocumentKind::Documents, ""}, std::pair{DocumentKind::DocumentPositions, "1"},
        std::pair{DocumentKind::Orders, ""}, std::pair{DocumentKind::OrderPositions, "1"}}) {
    ASSERT_EQ(exportKind(kind, given).outcome, exchange::ExportOutcome::Finished);
  }
  sqlite3_trace_v2(h, 0, nullptr, nullptr);

  const std::set<std::string> derived = {"b", "mm", "bb"};
  int explained = 0;
  for (const std::string& sql : started_) {
    if (sql.rfind("SELECT", 0) != 0 && sql.rfind("WITH", 0) != 0) continue;
    if (sql.find("POZYCJA_") == std::string::npos && sql.find("DOKUMENT_MAGAZYNOWY") == std::string::npos &&
        sql.find("ZAMOWIENIE") == std::string::npos) {
      continue;  // the session's and the catalogue's own lookups
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h) << "\n"
        << sql;
    ++explained;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      if (detail.rfind("SCAN ", 0) != 0) continue;
      const std::string name = detail.substr(5, detail.find(' ', 5) - 5);
      if (name.empty() || name[0] == '(' || name == "CONSTANT" || derived.count(name)) continue;
      ADD_FAILURE() << detail << "\n" << sql;
    }
    sqlite3_finalize(st);
  }
  EXPECT_GT(explained, 40);
}

}  // namespace
}  // namespace travex::documents::testing
