// Host scalar functions of columns on the server, which run on the client
// once per row: a whole select item of a plain query takes them, with the
// values the server delivers; wherever the server would need the value
// itself (a condition, an expression around it, DISTINCT, ORDER BY it) the
// statement is refused by name rather than answered wrongly; a failure of
// the function fails the query.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/sql/pg/pg_gateway.hpp"
#include "tests/host/pg/both_engines.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::sql {
namespace {

TEST(PgRowCallsTest, PerRowWhereTheValueIsOnlyShownRefusedElsewhere) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  pg::testing::PgTestDatabase database(uri);
  auto opened = PgGateway::open(db::databaseUri(uri, database.name()));
  ASSERT_TRUE(opened) << opened.status().message();
  PgGateway& g = **opened;
  int calls = 0;
  g.registerScalarFunction("dbo.TEST_PAIR", [&calls](ProcedureCall& call) -> Result<SqlValue> {
    ++calls;
    if (call.args.size() == 2 && call.args[1] && *call.args[1] == "boom") return Status::error("boom", 50001);
    std::string out;
    for (const SqlValue& a : call.args) out += (out.empty() ? "" : "|") + a.value_or("NULL");
    return SqlValue(out);
  });
  ASSERT_TRUE(
      g.execute("CREATE TABLE T (ID numeric(18,0), N varchar(10), A numeric(18,2), D datetime) "
                "INSERT INTO T VALUES (1, 'jeden', 2.5, '2024-05-31 10:00:00') INSERT INTO T VALUES (2, "
                "NULL, NULL, NULL)"));
  const char* ordered = "ORDER BY a function of the host run per row";
  const char* ofColumn = "a column as an argument of dbo.TEST_PAIR on this engine";
  struct Case {
    const char* sql;
    const char* rows;     // nullptr: refused
    const char* refusal;  // what the refusal names
  };
  const Case cases[] = {
      // Values in the server's text forms, as the function gets them from a file.
      {"SELECT ID, dbo.TEST_PAIR(A, D) FROM T ORDER BY ID",
       "1|2.50|2024-05-31 10:00:00.000\n2|NULL|NULL\n--\n", nullptr},
      {"SELECT dbo.TEST_PAIR(N, 'boom') FROM T", "error: boom\n", nullptr},
      {"SELECT dbo.TEST_PAIR(ID, 1) FROM T ORDER BY 1", nullptr, ordered},
      {"SELECT dbo.TEST_PAIR(ID, 1) AS P FROM T ORDER BY P", nullptr, ordered},
      {"SELECT dbo.TEST_PAIR(ID, 1) AS N FROM T ORDER BY N", nullptr, ordered},
      {"SELECT DISTINCT dbo.TEST_PAIR(ID, 1) FROM T", nullptr, ofColumn},
      {"SELECT ID FROM T WHERE dbo.TEST_PAIR(ID, 1) = '1|1'", nullptr, ofColumn},
      {"SELECT dbo.TEST_PAIR(ID, 1) + 'x' FROM T", nullptr, ofColumn},
      {"SELECT P FROM (SELECT dbo.TEST_PAIR(ID, 1) AS P FROM T) x", nullptr, ofColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    calls = 0;
    const std::string got = db::linesOf(g, c.sql);
    if (c.rows != nullptr) {
      EXPECT_EQ(got, c.rows);
    } else {
      EXPECT_EQ(got.rfind(std::string("error: Unsupported construct: ") + c.refusal, 0), 0U) << got;
      EXPECT_EQ(calls, 0);
    }
  }
}

}  // namespace
}  // namespace travex::host::sql
