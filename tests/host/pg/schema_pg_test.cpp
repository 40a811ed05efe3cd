// The host schema on a real PostgreSQL server: it creates in an empty
// database, holds every table, column and index the SQLite host database
// holds with the same types, widths and nullability, compares text as
// Polish_CI_AS, keeps 18-digit ids exact and numbers ids in the database.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/schema.hpp"
#include "host/db/schema_pg.hpp"
#include "tests/host/db/db_fixture.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::db {
namespace {

using pg::testing::PgConn;
using pg::testing::PgTestDatabase;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A database on the server with the host schema in it.
class PgSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(uri);
    database_ = std::make_unique<PgTestDatabase>(uri);
    conn_ = database_->connect();
    ASSERT_TRUE(conn_->ok());
    std::string script = "BEGIN;\n";
    for (const std::string& statement : pgSchemaStatements()) script += statement + ";\n";
    script += "COMMIT;\n";
    const std::string error = conn_->tryExec(script);
    ASSERT_EQ(error, "");
  }

  std::unique_ptr<PgTestDatabase> database_;
  std::unique_ptr<PgConn> conn_;
};

// The server's column type in one text: "character varying(50) polish_ci_as".
std::string serverType(const pg::testing::Rows::value_type& row) {
  // row: data_type, character_maximum_length, numeric_precision, numeric_scale, datetime_precision, collation
  std::string out = *row[0];
  if (row[1]) out += "(" + *row[1] + ")";
  if (out == "numeric") out += "(" + row[2].value_or("?") + "," + row[3].value_or("?") + ")";
  if (out.rfind("timestamp", 0) == 0) out += "(" + row[4].value_or("?") + ")";
  if (row[5]) out += " " + *row[5];
  return out;
}

// The server type a declared SQL Server type must become.
std::string expectedType(const std::string& declared) {
  const std::string base = lower(declared.substr(0, declared.find('(')));
  const std::string args =
      declared.find('(') == std::string::npos ? "" : declared.substr(declared.find('('));  // "(18,0)"
  static const std::map<std::string, std::string> kTypes = {
      {"numeric", "numeric"},
      {"decimal", "numeric"},
      {"varchar", "character varying"},
      {"char", "character"},
      {"text", "text polish_ci_as"},
      {"int", "integer"},
      {"smallint", "smallint"},
      {"tinyint", "smallint"},
      {"bit", "smallint"},
      {"datetime", "timestamp without time zone(3)"},
      {"real", "real"},
      {"binary", "bytea"},
      {"uniqueidentifier", "uuid"},
  };
  const auto found = kTypes.find(base);
  if (found == kTypes.end()) return "no mapping for " + declared;
  if (base == "varchar" || base == "char") return found->second + args + " polish_ci_as";
  if (base == "numeric" || base == "decimal") return found->second + args;
  return found->second;
}

TEST_F(PgSchemaTest, HoldsEveryTableColumnAndIndexOfTheSqliteDatabaseAlike) {
  testing::TempDir dir;
  testing::RawDb sqlite(dir.file("host.db"));
  ASSERT_TRUE(native::createHostDatabase(sqlite.get()).isOk());

  // Key columns per table, from the declarations.
  std::map<std::string, std::set<std::string>> keys;
  for (const SchemaArea& area : allSchemaAreas()) {
    for (const TableDef& table : area.tables) {
      for (const char* k : table.primaryKey) keys[lower(table.name)].insert(lower(k));
    }
  }

  struct ServerColumn {
    std::string type;
    bool notNull;
    std::string comment;
    bool checked;
  };
  std::map<std::pair<std::string, std::string>, ServerColumn> server;
  for (const auto& row : conn_->rows(
           "SELECT c.table_name, c.column_name, c.data_type, c.character_maximum_length, c.numeric_precision,"
           " c.numeric_scale, c.datetime_precision, c.collation_name, c.is_nullable,"
           " col_description(format('%I', c.table_name)::regclass, c.ordinal_position),"
           " EXISTS (SELECT 1 FROM pg_constraint k WHERE k.contype = 'c'"
           "   AND k.conrelid = format('%I', c.table_name)::regclass AND k.conkey = "
           "ARRAY[c.ordinal_position]::int2[])"
           " FROM information_schema.columns c JOIN information_schema.tables t USING (table_schema, "
           "table_name)"
           " WHERE t.table_schema = 'public' AND t.table_type = 'BASE TABLE'")) {
    server[{*row[0], *row[1]}] = ServerColumn{serverType({row[2], row[3], row[4], row[5], row[6], row[7]}),
                                              *row[8] == "NO", row[9].value_or(""), *row[10] == "t"};
  }

  std::size_t columns = 0;
  for (const auto& row :
       sqlite.rows("SELECT TABELA, KOLUMNA, TYP, NULLE FROM TRAVEX_KOLUMNY ORDER BY TABELA, KOLEJNOSC")) {
    ++columns;
    const std::string table = lower(*row[0]);
    const std::string column = lower(*row[1]);
    const std::string& declared = *row[2];
    SCOPED_TRACE(*row[0] + "." + *row[1] + " " + declared);
    const auto found = server.find({table, column});
    ASSERT_NE(found, server.end()) << "missing on the server";
    EXPECT_EQ(found->second.type, expectedType(declared));
    // The declared spelling and type, for the server's catalogue of SQL
    // Server names (SQLite reports some type names in capitals).
    const std::string& comment = found->second.comment;
    EXPECT_EQ(comment.substr(0, comment.find(' ')), *row[1]);
    EXPECT_EQ(lower(comment.substr(comment.find(' ') + 1)), lower(declared));
    // Identity key columns, which SQLite fills after the insert and so
    // leaves nullable, are NOT NULL on the server, as on SQL Server.
    EXPECT_EQ(found->second.notNull, *row[3] == "0" || keys[table].count(column) > 0);
    const std::string base = lower(declared.substr(0, declared.find('(')));
    EXPECT_EQ(found->second.checked, base == "tinyint" || base == "bit");
  }
  EXPECT_GT(columns, 500u);
  EXPECT_EQ(server.size(), columns) << "the server has columns the SQLite database has not";

  // Indexes by name, on the same table, unique alike; the named unique
  // constraint stays a constraint, which ALTER TABLE ... DROP CONSTRAINT drops.
  std::set<std::string> serverIndexes;
  for (const auto& row : conn_->rows("SELECT i.indexname, i.tablename, x.indisunique FROM pg_indexes i"
                                     " JOIN pg_index x ON x.indexrelid = format('%I', i.indexname)::regclass"
                                     " WHERE i.schemaname = 'public' AND NOT x.indisprimary")) {
    serverIndexes.insert(*row[0] + " " + *row[1] + (*row[2] == "t" ? " unique" : ""));
  }
  std::set<std::string> sqliteIndexes;
  for (const auto& row :
       sqlite.rows("SELECT name, tbl_name, sql LIKE 'CREATE UNIQUE%' FROM sqlite_schema"
                   " WHERE type = 'index' AND sql IS NOT NULL AND tbl_name NOT LIKE 'TRAVEX%'")) {
    sqliteIndexes.insert(lower(*row[0]) + " " + lower(*row[1]) + (*row[2] == "1" ? " unique" : ""));
  }
  EXPECT_EQ(serverIndexes, sqliteIndexes);
  EXPECT_EQ(
      conn_->value("SELECT contype FROM pg_constraint WHERE conname = 'ak_rachkontr_idkontr__rachunek'"),
      "u");
  conn_->exec("ALTER TABLE rachunek_kontrahenta DROP CONSTRAINT ak_rachkontr_idkontr__rachunek");

  // Every table has its primary key where the declarations give one.
  for (const auto& [table, columnsOfKey] : keys) {
    if (columnsOfKey.empty()) continue;
    EXPECT_EQ(conn_->value("SELECT count(*) FROM pg_constraint WHERE contype = 'p' AND conrelid = '" + table +
                           "'::regclass AND cardinality(conkey) = " + std::to_string(columnsOfKey.size())),
              "1")
        << table;
  }
  EXPECT_EQ(conn_->value("SELECT count(*) FROM artykul_cena_ie"), "0");
}

TEST(PgSchemaStatements, CreateOnlyInAnEmptyDatabaseAndNamesStayWithinTheServersLimit) {
  TRAVEX_PG_URI_OR_SKIP(uri);
  PgTestDatabase database(uri);
  auto conn = database.connect();
  ASSERT_TRUE(conn->ok());
  std::string script;
  for (const std::string& statement : pgSchemaStatements()) script += statement + ";\n";
  ASSERT_EQ(conn->tryExec("BEGIN;\n" + script + "COMMIT;"), "");
  // A second run fails at its first table and, in one transaction, leaves
  // the database as it was.
  const std::string tables = conn->value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'");
  EXPECT_NE(conn->tryExec("BEGIN;\n" + script + "COMMIT;"), "");
  conn->exec("ROLLBACK");
  EXPECT_EQ(conn->value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), tables);

  // A name longer than the server keeps is cut with a hash, so two such
  // names stay apart.
  const std::string longA(70, 'a');
  const std::string longB = std::string(69, 'a') + "b";
  EXPECT_EQ(pgName(longA).size(), kPgMaxIdentifier + 2);
  EXPECT_NE(pgName(longA), pgName(longB));
  EXPECT_EQ(pgName("KONTRAHENT"), "\"kontrahent\"");
}

// Each case: two texts and how Polish_CI_AS orders them (-1, 0, 1).
TEST_F(PgSchemaTest, TextComparesCaseInsensitiveAccentSensitiveInPolishOrder) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"ABC", "abc", 0}, {"ŁÓDŹ", "łódź", 0}, {"Żółw", "żÓŁW", 0}, {"ą", "a", 1},
      {"a", "ą", -1},    {"ą", "b", -1},      {"l", "ł", -1},      {"ł", "m", -1},
      {"łz", "ma", -1},  {"z", "ź", -1},      {"ź", "ż", -1},      {"źz", "ża", -1},
      {"e", "ę", -1},    {"o", "ó", -1},      {"s", "ś", -1},      {"Kowal", "kowalski", -1},
  };
  for (const Case& c : cases) {
    const std::string sql = std::string("SELECT CASE WHEN '") + c.a + "' COLLATE polish_ci_as < '" + c.b +
                            "' THEN -1 WHEN '" + c.a + "' COLLATE polish_ci_as = '" + c.b +
                            "' THEN 0 ELSE 1 END";
    EXPECT_EQ(conn_->value(sql), std::to_string(c.order)) << c.a << " vs " << c.b;
  }

  // On the schema's own columns: a lookup ignores case, not accents, and
  // names sort in the Polish alphabet.
  conn_->exec(
      "INSERT INTO kontakt (id_kontrahenta, nazwisko) VALUES (1, 'Łukasz'), (1, 'Lis'), (1, 'Żak'), (1, "
      "'Źrebiec'),"
      " (1, 'Zając'), (1, 'Mazur'), (1, 'Ząbek'), (1, 'Kowalski  ')");
  EXPECT_EQ(conn_->value("SELECT string_agg(nazwisko, ',' ORDER BY nazwisko) FROM kontakt"),
            "Kowalski  ,Lis,Łukasz,Mazur,Zając,Ząbek,Źrebiec,Żak");
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE nazwisko = 'ŁUKASZ'"), "1");
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE nazwisko = 'Lukasz'"), "0");

  // Trailing blanks: the collation counts them, so comparisons cut them off
  // on both sides; with a literal, the prefix range keeps an index usable.
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE nazwisko = 'KOWALSKI'"), "0");
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE rtrim(nazwisko) = rtrim('KOWALSKI ')"), "1");
  const std::string ranged =
      "SELECT nazwisko FROM kontakt WHERE nazwisko >= 'KOWALSKI' AND nazwisko < 'KOWALSKI' || U&'\\FFFF'"
      " AND rtrim(nazwisko) = 'KOWALSKI'";
  EXPECT_EQ(conn_->value(ranged), "Kowalski  ");
  conn_->exec("CREATE INDEX ix_kontakt_nazwisko ON kontakt (nazwisko)");
  conn_->exec("SET enable_seqscan = off");
  std::string plan;
  for (const auto& row : conn_->rows("EXPLAIN " + ranged)) plan += *row[0] + "\n";
  EXPECT_NE(plan.find("ix_kontakt_nazwisko"), std::string::npos) << plan;
  EXPECT_EQ(conn_->value(ranged), "Kowalski  ");
  // The prefix range holds no value that is more than the literal plus blanks.
  EXPECT_EQ(
      conn_->value("SELECT count(*) FROM kontakt WHERE nazwisko >= 'Za' AND nazwisko < 'Za' || U&'\\FFFF'"
                   " AND rtrim(nazwisko) = 'Za'"),
      "0");

  // LIKE needs a deterministic collation: the ICU Polish one matches without
  // regard to case with ILIKE, accents still counting.
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE nazwisko COLLATE \"pl-x-icu\" ILIKE 'ża%'"),
            "1");
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE nazwisko COLLATE \"pl-x-icu\" ILIKE 'za%'"),
            "1");
}

TEST_F(PgSchemaTest, EighteenDigitIdsRoundTripExactly) {
  const char* ids[] = {"999999999999999999", "123456789012345678", "100000000000000001",
                       "900719925474099321"};
  for (const char* id : ids) {
    conn_->exec(std::string("INSERT INTO kontakt (id_kontaktu, id_kontrahenta) VALUES (") + id + ", " + id +
                ")");
    EXPECT_EQ(conn_->value(std::string("SELECT id_kontrahenta FROM kontakt WHERE id_kontaktu = ") + id), id);
    // Arithmetic on the ids stays exact (a double would round these).
    EXPECT_EQ(conn_->value(std::string("SELECT id_kontaktu - 1 + 1 = ") + id +
                           " FROM kontakt WHERE id_kontaktu = " + id),
              "t");
  }
  EXPECT_EQ(conn_->value("SELECT id_kontaktu + 0 FROM kontakt WHERE id_kontaktu = 999999999999999999"),
            "999999999999999999");
  EXPECT_EQ(conn_->value("SELECT count(*) FROM kontakt WHERE id_kontaktu = 999999999999999998"), "0");
  // More than 18 digits is refused, as SQL Server refuses it.
  EXPECT_NE(conn_->tryExec("INSERT INTO kontakt (id_kontaktu) VALUES (1000000000000000000)"), "");
}

TEST_F(PgSchemaTest, RangeChecksOfTinyintAndBitColumns) {
  struct Case {
    const char* column;
    const char* value;
    bool accepted;
  };
  const Case cases[] = {
      {"przychod", "0", true},
      {"przychod", "1", true},
      {"przychod", "2", false},
      {"przychod", "-1", false},
      {"tryb_rejestracji", "0", true},
      {"tryb_rejestracji", "255", true},
      {"tryb_rejestracji", "256", false},
      {"tryb_rejestracji", "-1", false},
  };
  for (const Case& c : cases) {
    const std::string error = conn_->tryExec(std::string("INSERT INTO dokument_magazynowy (") + c.column +
                                             ") VALUES (" + c.value + ")");
    EXPECT_EQ(error.empty(), c.accepted) << c.column << " = " << c.value << ": " << error;
  }
}

TEST_F(PgSchemaTest, IdentityIdsAreAssignedByTheDatabase) {
  // Left out or given as NULL: the next number. Given: kept, and the
  // numbering goes on after it, never back below it.
  conn_->exec("INSERT INTO kontakt (nazwisko) VALUES ('a')");
  conn_->exec("INSERT INTO kontakt (id_kontaktu, nazwisko) VALUES (NULL, 'b')");
  conn_->exec("INSERT INTO kontakt (id_kontaktu, nazwisko) VALUES (100, 'c')");
  conn_->exec("INSERT INTO kontakt (nazwisko) VALUES ('d')");
  conn_->exec("INSERT INTO kontakt (id_kontaktu, nazwisko) VALUES (50, 'e')");
  conn_->exec("INSERT INTO kontakt (nazwisko) SELECT 'f' UNION ALL SELECT 'g'");
  EXPECT_EQ(
      conn_->value("SELECT string_agg(nazwisko || '=' || id_kontaktu, ',' ORDER BY nazwisko) FROM kontakt"),
      "a=1,b=2,c=100,d=101,e=50,f=102,g=103");

  // An explicit first id on a fresh numbering: the next one follows it.
  conn_->exec("INSERT INTO magazyn (id_magazynu, nazwa, symbol) VALUES (1, 'Główny', 'MG')");
  conn_->exec("INSERT INTO magazyn (nazwa, symbol) VALUES ('Drugi', 'M2')");
  EXPECT_EQ(conn_->value("SELECT id_magazynu FROM magazyn WHERE symbol = 'M2'"), "2");

  // Numbered per company: each company counts from 1, given codes stay.
  conn_->exec(
      "INSERT INTO kontrahent (id_kontrahenta, id_firmy, nazwa) VALUES (1, 1, 'a'), (2, 1, 'b'), (3, 2, "
      "'c')");
  conn_->exec(
      "INSERT INTO kontrahent (id_kontrahenta, id_firmy, kod_kontrahenta, nazwa) VALUES (4, 2, 40, 'd')");
  conn_->exec("INSERT INTO kontrahent (id_kontrahenta, id_firmy, nazwa) VALUES (5, 2, 'e'), (6, NULL, 'f')");
  EXPECT_EQ(
      conn_->value("SELECT string_agg(nazwa || '=' || kod_kontrahenta, ',' ORDER BY nazwa) FROM kontrahent"),
      "a=1,b=2,c=1,d=40,e=41,f=1");
}

TEST_F(PgSchemaTest, TwoSessionsNumberingPerCompanyNeverTakeTheSameCode) {
  auto other = database_->connect();
  ASSERT_TRUE(other->ok());
  conn_->exec("BEGIN");
  conn_->exec("INSERT INTO kontrahent (id_kontrahenta, id_firmy, nazwa) VALUES (1, 7, 'first')");
  const std::string otherPid = other->value("SELECT pg_backend_pid()");
  // The second session's insert waits for the first session's numbering.
  ASSERT_EQ(PQsendQuery(other->get(),
                        "INSERT INTO kontrahent (id_kontrahenta, id_firmy, nazwa) VALUES (2, 7, 'second')"),
            1);
  // Watched from a third session: a session in a transaction sees the
  // activity of others as it was at its first look.
  auto watcher = database_->connect();
  std::string waiting;
  // Until it waits, or it is done without waiting (the fault this catches).
  while (waiting != "Lock") {
    ASSERT_EQ(PQconsumeInput(other->get()), 1);
    if (PQisBusy(other->get()) == 0) break;
    waiting = watcher->value("SELECT wait_event_type FROM pg_stat_activity WHERE pid = " + otherPid);
  }
  EXPECT_EQ(waiting, "Lock");
  conn_->exec("COMMIT");
  while (PGresult* r = PQgetResult(other->get())) {
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
  }
  EXPECT_EQ(
      conn_->value("SELECT string_agg(nazwa || '=' || kod_kontrahenta, ',' ORDER BY nazwa) FROM kontrahent"),
      "first=1,second=2");
}

}  // namespace
}  // namespace travex::host::db
