// The connection native host code runs on, on both engines: values bound
// and read back exactly (NULL, 18-digit ids, apostrophes, Polish letters),
// kept statements run again with other values, savepoints that undo, and
// the article procedures giving the same rows on a SQLite host database
// and on the server schema.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/db/native_db.hpp"
#include "host/db/procedure_support.hpp"
#include "host/db/schema_pg.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/host/db/db_fixture.hpp"
#include "tests/host/pg/both_engines.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::db {
namespace {

using pg::testing::PgTestDatabase;
using sql::PgConnection;
using sql::PgGateway;

const char* kTable =
    "CREATE TABLE probe (id numeric(18,0) PRIMARY KEY, name varchar(40), amount numeric(18,4))";

// A connection of either engine with the probe table in it.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual NativeDb& db() = 0;
  // The probe table's rows counted by another connection (what is committed).
  virtual long long committedRows() = 0;
};

class SqliteEngine final : public Engine {
 public:
  SqliteEngine() {
    EXPECT_EQ(sqlite3_open(dir_.file("probe.db").c_str(), &raw_), SQLITE_OK);
    db_.emplace(raw_);
    EXPECT_TRUE(db_->exec(kTable));
  }
  ~SqliteEngine() override {
    db_.reset();
    sqlite3_close_v2(raw_);
  }
  SqliteEngine(const SqliteEngine&) = delete;
  SqliteEngine& operator=(const SqliteEngine&) = delete;
  NativeDb& db() override { return *db_; }
  long long committedRows() override {
    sqlite3* other = nullptr;
    sqlite3_open(dir_.file("probe.db").c_str(), &other);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(other, "SELECT count(*) FROM probe", -1, &stmt, nullptr);
    const long long n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close_v2(other);
    return n;
  }

 private:
  testing::TempDir dir_;
  sqlite3* raw_ = nullptr;
  std::optional<SqliteNativeDb> db_;
};

class PgEngine final : public Engine {
 public:
  explicit PgEngine(const std::string& serverUri) : database_(serverUri) {
    auto conn = PgConnection::connect(databaseUri(serverUri, database_.name()));
    EXPECT_TRUE(conn) << conn.status().message();
    if (!conn) return;
    conn_ = std::move(*conn);
    db_.emplace(*conn_);
    EXPECT_TRUE(db_->exec(kTable));
  }
  NativeDb& db() override { return *db_; }
  long long committedRows() override {
    auto other = database_.connect();
    return std::stoll(other->value("SELECT count(*) FROM probe"));
  }
  bool ready() const { return db_.has_value(); }

 private:
  PgTestDatabase database_;
  std::unique_ptr<PgConnection> conn_;
  std::optional<PgNativeDb> db_;
};

// The rows of one run of a kept statement, each column as its text, NULL
// as "NULL".
std::vector<std::string> runRows(NativeDb& db, KeptStatement& kept, std::initializer_list<SqlValue> values) {
  Statement statement(db, kept);
  statement.bind(values);
  auto rows = statement.rows("probe");
  EXPECT_TRUE(rows) << rows.status().message();
  std::vector<std::string> out;
  if (!rows) return out;
  for (const SqlRow& row : *rows) {
    std::string line;
    for (const SqlValue& v : row) line += (line.empty() ? "" : "|") + v.value_or("NULL");
    out.push_back(line);
  }
  return out;
}

std::unique_ptr<Engine> makeEngine(bool postgres, const std::string& uri) {
  if (!postgres) return std::make_unique<SqliteEngine>();
  return std::make_unique<PgEngine>(uri);
}

class NativeDbTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string uri;
    if (GetParam()) {
      TRAVEX_PG_URI_OR_SKIP(server);
      uri = server;
    }
    engine_ = makeEngine(GetParam(), uri);
  }
  NativeDb& db() { return engine_->db(); }
  std::unique_ptr<Engine> engine_;
};

// Values go in bound and come back as they went: every case through the
// same kept statements, so that a run also proves the bindings of the one
// before were cleared.
TEST_P(NativeDbTest, BoundValuesComeBackExactly) {
  KeptStatement insert{"INSERT INTO probe (id, name, amount) VALUES (?1, ?2, ?3)"};
  KeptStatement byId{"SELECT name, amount, id FROM probe WHERE id = ?1"};
  KeptStatement byName{"SELECT id FROM probe WHERE name = ?1 AND id = ?2"};
  struct Case {
    const char* id;
    SqlValue name;
    SqlValue amount;
    const char* amountRead;  // the amount read back as a number
  };
  const std::vector<Case> cases = {
      {"1", std::string("O'Brien; DROP TABLE probe --"), std::string("12.5"), "12.5"},
      {"2", std::string("Zażółć gęślą jaźń ŁÓDŹ"), std::string("-0.0001"), "-0.0001"},
      {"999999999999999999", std::string("'?1'"), std::nullopt, nullptr},
      {"3", std::nullopt, std::string("12345678.1234"), "12345678.1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(runRows(db(), insert, {std::string(c.id), c.name, c.amount}), std::vector<std::string>{});
    auto rows = runRows(db(), byId, {std::string(c.id)});
    ASSERT_EQ(rows.size(), 1U);
    // name|amount|id: the id exact to the last digit, NULLs as NULLs.
    const std::string line = rows[0];
    const std::string name = line.substr(0, line.find('|'));
    EXPECT_EQ(name, c.name.value_or("NULL"));
    EXPECT_EQ(line.substr(line.rfind('|') + 1), c.id);
    const std::string amount = line.substr(line.find('|') + 1, line.rfind('|') - line.find('|') - 1);
    if (c.amountRead == nullptr) {
      EXPECT_EQ(amount, "NULL");
    } else {
      EXPECT_EQ(Decimal::parse(amount), Decimal::parse(c.amountRead)) << amount;
    }
    if (c.name) {
      EXPECT_EQ(runRows(db(), byName, {c.name, std::string(c.id)}), std::vector<std::string>{c.id});
    }
  }
  // A NULL bound compares as NULL: no row has a name equal to it.
  EXPECT_EQ(runRows(db(), byName, {std::nullopt, std::string("3")}), std::vector<std::string>{});
}

// Columns read as whole numbers and NULLs, stepping row by row.
TEST_P(NativeDbTest, ColumnsReadAsWholeNumbersAndNulls) {
  ASSERT_TRUE(
      db().exec("INSERT INTO probe (id, name) VALUES (5, 'a'); "
                "INSERT INTO probe (id, name) VALUES (123456789012345678, NULL)"));
  auto made = db().prepare("SELECT id, name FROM probe ORDER BY id", "travex_probe_read");
  ASSERT_TRUE(made) << made.status().message();
  NativeStatement& s = **made;
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> seen;
    while (true) {
      auto more = s.step();
      ASSERT_TRUE(more) << more.status().message();
      if (!*more) break;
      ASSERT_EQ(s.columnCount(), 2);
      seen.push_back(std::to_string(s.integer(0)) + "/" + (s.isNull(1) ? "NULL" : s.text(1)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5/a", "123456789012345678/NULL"}));
    s.reset();
  }
}

// Savepoints as the procedures use them: outside a transaction one opens
// a transaction that its release commits; a rollback to it undoes what was
// done since, and a failed statement inside leaves the connection usable.
TEST_P(NativeDbTest, SavepointsUndoAndCommit) {
  KeptStatement insert{"INSERT INTO probe (id, name) VALUES (?1, ?2)"};
  ASSERT_TRUE(db().savepoint("travex_outer"));
  EXPECT_EQ(runRows(db(), insert, {std::string("1"), std::string("undone")}), std::vector<std::string>{});
  // The same id again: the key refuses it.
  EXPECT_FALSE(Statement(db(), insert).bind({std::string("1"), std::string("again")}).rows("probe"));
  ASSERT_TRUE(db().rollbackTo("travex_outer"));
  EXPECT_EQ(runRows(db(), insert, {std::string("2"), std::string("kept")}), std::vector<std::string>{});
  ASSERT_TRUE(db().savepoint("travex_inner"));
  EXPECT_EQ(runRows(db(), insert, {std::string("3"), std::string("inner undone")}),
            std::vector<std::string>{});
  ASSERT_TRUE(db().rollbackTo("travex_inner"));
  ASSERT_TRUE(db().release("travex_inner"));
  EXPECT_EQ(engine_->committedRows(), 0);  // not committed before the outer release
  ASSERT_TRUE(db().release("travex_outer"));
  EXPECT_EQ(engine_->committedRows(), 1);
  KeptStatement all{"SELECT id, name FROM probe"};
  EXPECT_EQ(runRows(db(), all, {}), std::vector<std::string>{"2|kept"});
}

// atomically leaves nothing of a body that fails, and keeps what one that
// succeeds did.
TEST_P(NativeDbTest, AtomicallyKeepsAllOrNothing) {
  KeptStatement insert{"INSERT INTO probe (id, name) VALUES (?1, 'x')"};
  Status failed = atomically(db(), "probe", [&]() -> Status {
    if (auto r = Statement(db(), insert).bind({std::string("1")}).run("probe"); !r) return r.status();
    return refusal("stop");
  });
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.message().find("stop"), std::string::npos) << failed.message();
  Status done = atomically(db(), "probe", [&]() -> Status {
    return Statement(db(), insert).bind({std::string("2")}).run("probe").status();
  });
  EXPECT_TRUE(done) << done.message();
  EXPECT_EQ(engine_->committedRows(), 1);
}

// A statement the engine refuses names the procedure and the engine's
// reason, and is tried again on the next call.
TEST_P(NativeDbTest, AStatementThatCannotRunNamesTheProcedure) {
  KeptStatement missing{"SELECT id FROM no_such_table WHERE id = ?1"};
  for (int call = 0; call < 2; ++call) {
    auto r = Statement(db(), missing).bind({std::string("1")}).run("AL_PROBE");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.status().message().rfind("AL_PROBE: ", 0), 0U) << r.status().message();
    EXPECT_NE(r.status().message().find("no_such_table"), std::string::npos) << r.status().message();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, NativeDbTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PostgreSQL" : "SQLite";
                         });

TEST(PgParametersTest, NumberedParametersOutsideQuotesOnly) {
  EXPECT_EQ(pgParameters("SELECT ?1, '?2', \"a?3\", ?12 FROM t WHERE x = 'it''s ?4' AND y = ?2"),
            "SELECT $1, '?2', \"a?3\", $12 FROM t WHERE x = 'it''s ?4' AND y = $2");
}

TEST_F(BothEnginesTest, ArticleProceduresLeaveTheSameRows) {
  seed({
      "DELETE FROM KATEGORIA_ARTYKULU_TREE",
      "DELETE FROM ARTYKUL",
      "DELETE FROM KATEGORIA_ARTYKULU",
      "INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA, id_domyslnej_ceny) VALUES "
      "(10, 1, 'Napoje', 7)",
      "INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA) VALUES (11, 1, 'Słodycze')",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, SEMAFOR, ID_CENY_DOM) VALUES "
      "(100, 1, 10, 'Woda', NULL, NULL)",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, SEMAFOR, ID_CENY_DOM) VALUES "
      "(101, 1, 10, 'Sok', NULL, 3)",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, SEMAFOR, ID_CENY_DOM) VALUES "
      "(102, 1, 11, 'Baton', 1, NULL)",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, SEMAFOR, ID_CENY_DOM) VALUES "
      "(103, 1, 12, 'Bez kategorii', NULL, 0)",
  });
  const std::vector<std::string> tables = {
      "SELECT ID_KATEGORII_TREE, ID_MAGAZYNU, ID_KATEGORII, ID_RODZICA, POZIOM, NAZWA FROM "
      "KATEGORIA_ARTYKULU_TREE ORDER BY ID_KATEGORII_TREE",
      "SELECT ID_ARTYKULU, ID_CENY_DOM, ID_KATEGORII_TREE, SEMAFOR FROM ARTYKUL ORDER BY ID_ARTYKULU"};
  runCalls(
      {
          // Root made, the category's node under it.
          {"EXEC RM_SynchroKategorie 10, 2",
           "--\n1|1|NULL|NULL|0|Wszystkie\n2|1|10|1|1|Napoje\n--\n"
           "100|NULL|NULL|NULL\n101|3|NULL|NULL\n102|NULL|NULL|1\n103|0|NULL|NULL\n--\n"},
          // The root found, not made again.
          {"EXEC RM_SynchroKategorie 11, 2",
           "--\n1|1|NULL|NULL|0|Wszystkie\n2|1|10|1|1|Napoje\n3|1|11|1|1|Słodycze\n--\n"
           "100|NULL|NULL|NULL\n101|3|NULL|NULL\n102|NULL|NULL|1\n103|0|NULL|NULL\n--\n"},
          {"UPDATE KATEGORIA_ARTYKULU SET NAZWA = 'Napoje zimne' WHERE ID_KATEGORII = 10", nullptr},
          // An existing node takes the category's new name.
          {"EXEC RM_SynchroKategorie 10, 2",
           "--\n1|1|NULL|NULL|0|Wszystkie\n2|1|10|1|1|Napoje zimne\n3|1|11|1|1|Słodycze\n--\n"
           "100|NULL|NULL|NULL\n101|3|NULL|NULL\n102|NULL|NULL|1\n103|0|NULL|NULL\n--\n"},
          // An article goes to its category's node, one without to the root.
          {"EXEC RM_SynchroArtykuly 100, 2", nullptr},
          {"EXEC RM_SynchroArtykuly 103, 2",
           "--\n1|1|NULL|NULL|0|Wszystkie\n2|1|10|1|1|Napoje zimne\n3|1|11|1|1|Słodycze\n--\n"
           "100|NULL|2|NULL\n101|3|NULL|NULL\n102|NULL|NULL|1\n103|0|1|NULL\n--\n"},
          // Default prices where none is set, then approved.
          {"EXEC AL_ZATWIERDZ_ARTYKUL 1",
           "--\n1|1|NULL|NULL|0|Wszystkie\n2|1|10|1|1|Napoje zimne\n3|1|11|1|1|Słodycze\n--\n"
           "100|7|2|0\n101|3|NULL|0\n102|NULL|NULL|1\n103|0|1|0\n--\n"},
          // A flag other than 0 or 1 is refused, changing nothing.
          {"EXEC AL_ZATWIERDZ_ARTYKUL 2", nullptr},
      },
      tables);
}

TEST_F(BothEnginesTest, XmlProfileRoutinesGiveTheSameAnswers) {
  seed({
      "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, NUMER) VALUES (5, 1, 'ZO 12/2024')",
      "INSERT INTO PARAMETRY_KONFIGURACJI (KLUCZ, ZAKRES, ID_UZYTKOWNIKA, WARTOSC) VALUES "
      "('XMLNazwaZamSt', 's', 0, 'zam_')",
      "INSERT INTO PARAMETRY_KONFIGURACJI (KLUCZ, ZAKRES, ID_UZYTKOWNIKA, WARTOSC) VALUES "
      "('XMLNazwaZamZm', 's', 0, 'id')",
      "INSERT INTO MAG_PROFILE_USTAWIEN (ID_PROFILU, ID_FIRMY, RODZAJ, NAZWA) VALUES (30, 1, 'XML', "
      "'wszyscy')",
      "INSERT INTO MAG_PROFILE_USTAWIEN (ID_PROFILU, ID_FIRMY, RODZAJ, NAZWA) VALUES (40, 1, 'XML', "
      "'własny')",
      "INSERT INTO MAG_PROFILE_USTAWIEN (ID_PROFILU, ID_FIRMY, RODZAJ, NAZWA) VALUES (50, 1, 'INNY', 'inny')",
      "INSERT INTO PROFIL_XML_DOMYSLNY (ID_FIRMY, UZYCIE, ID_UZYTKOWNIKA, ID_PROFILU) VALUES (1, 1, 0, 30)",
      "INSERT INTO PROFIL_XML_DOMYSLNY (ID_FIRMY, UZYCIE, ID_UZYTKOWNIKA, ID_PROFILU) VALUES (1, 1, 7, 40)",
      "INSERT INTO PROFIL_XML_DOMYSLNY (ID_FIRMY, UZYCIE, ID_UZYTKOWNIKA, ID_PROFILU) VALUES (1, 2, 0, 50)",
      "INSERT INTO KONTRAHENT_PROFIL_XML (ID_KONTRAHENTA, ID_PROFILU) VALUES (20, 40)",
      "INSERT INTO KONTRAHENT_PROFIL_XML (ID_KONTRAHENTA, ID_PROFILU) VALUES (21, 50)",
  });
  runCalls(
      {
          // The name from the configuration: fixed part and the order's id.
          {"EXEC AL_XMLObliczNazwePliku 5, NULL, 3, 1, ''", "zam_5.xml\n--\n--\n"},
          // The name from a profile text: its own fixed part and the position.
          {"EXEC AL_XMLObliczNazwePliku 5, NULL, 3, 1, "
           "'<Profil><XMLNazwaZamSt>Zamówienie_</XMLNazwaZamSt><XMLNazwaZamZm>pozycja</XMLNazwaZamZm></"
           "Profil>'",
           "Zamówienie_3.xml\n--\n--\n"},
          {"EXEC AL_XMLObliczNazwePliku 999, NULL, 3, 2, ''",
           "error: AL_XMLObliczNazwePliku: nie ma faktury o identyfikatorze 999.\n--\n"},
          // The user's own default, the one of every user, none of another kind.
          {"EXEC RM_InicjujProfilXMLKontrahentow 1, 1, 7", "40\n--\n--\n"},
          {"EXEC RM_InicjujProfilXMLKontrahentow 1, 1, 8", "30\n--\n--\n"},
          {"EXEC RM_InicjujProfilXMLKontrahentow 1, 2, 7", "0\n--\n--\n"},
          // A contractor's profile, none when it is not an XML one.
          {"SELECT id_profilu FROM dbo.RM_Func_PodajProfilXMLKontrahenta(20)", "40\n--\n--\n"},
          {"SELECT id_profilu FROM dbo.RM_Func_PodajProfilXMLKontrahenta(21)", "--\n--\n"},
          // A window parameter saved twice keeps the last value only.
          {"EXEC RM_ZapiszParamOkna 'Eksport XML', 'Szerokość', 7, '640'",
           "--\n7|Eksport XML|Szerokość|640\n--\n"},
          {"EXEC RM_ZapiszParamOkna 'Eksport XML', 'Szerokość', 7, 'O''Neil'",
           "--\n7|Eksport XML|Szerokość|O'Neil\n--\n"},
      },
      {"SELECT ID_UZYTKOWNIKA, OKNO, PARAMETR, WARTOSC FROM PARAMETRY_OKIEN ORDER BY ID_UZYTKOWNIKA"});
}

TEST_F(BothEnginesTest, XmlOrderProceduresGiveTheSameRows) {
  seed({
      "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, DATA, DATA_REALIZACJI, SYM_WAL, "
      "NR_ZAMOWIENIA_KLIENTA) VALUES (5, 1, 1, 'ZD 7/2024', 81000, 81007, 'EUR', 'D''Arc 1')",
      "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, DATA) VALUES (6, 1, 1, 'ZD 8', "
      "NULL)",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, EAN, INDEKS_KATALOGOWY, INDEKS_PRODUCENTA) "
      "VALUES "
      "(200, 1, 'Śruba M6', '5900000000017', 'SR-6', 'P-6')",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, EAN, INDEKS_KATALOGOWY) VALUES "
      "(201, 1, 'Nakrętka', '', 'NK')",
      "INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU) VALUES ('5900000000024', 201, 1)",
      "INSERT INTO POZYCJA_ZAMOWIENIA (ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, JEDNOSTKA, "
      "ZAMOWIONO, "
      "CENA_NETTO, OPIS) VALUES (1, 5, 200, 'szt', 2.5, 0.1235, 'pilne')",
      "INSERT INTO POZYCJA_ZAMOWIENIA (ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, JEDNOSTKA, "
      "ZAMOWIONO, "
      "CENA_NETTO) VALUES (2, 5, 201, 'kg', 1000, 12.5)",
  });
  runCalls(
      {
          // Dates of host day numbers, the currency, the vendor's number.
          {"EXEC RM_XMLZamowienieNaglowekExport 5, ''",
           "ZD 7/2024|2022-10-05|2022-10-12|||O|EUR|220|D'Arc 1||\n--\n"},
          {"EXEC RM_XMLZamowienieNaglowekExport 6, ''", "ZD 8|||||O|PLN|220|||\n--\n"},
          {"EXEC RM_XMLZamowienieNaglowekExport 7, ''", "error: Nie ma zamówienia o identyfikatorze 7.\n"},
          // The article's EAN or else its first bar code; exact quantities and prices.
          {"EXEC RM_XMLZamowieniePozycjeExport 1, 5, ''",
           "5900000000017|SR-6|P-6|Śruba M6|CU|2.500||szt|0.1235|||||||||pilne\n"
           "5900000000024|NK||Nakrętka|CU|1000.000||kg|12.50|||||||||\n--\n"},
          {"EXEC RM_XMLZamowienieSummaryExport 5", "2|1002.500|12500.31\n--\n"},
          {"EXEC RM_XMLZamowienieSummaryExport 6", "0|0.000|0.00\n--\n"},
      },
      {});
}

TEST_F(BothEnginesTest, XmlOrderPartiesGiveTheSameRows) {
  copyBaseRows({"FIRMA", "ADRESY_FIRMY", "MAGAZYN"});
  seed({
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA, NIP, ILN, ULICA, "
      "MIEJSCOWOSC, KOD_POCZTOWY) VALUES (30, 1, 7, 'Hurtownia Łoś', '5260000000', '5900000000123', "
      "'Długa 1', 'Łódź', '90-001')",
      "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, NUMER, DATA) VALUES "
      "(5, 1, 1, 30, 'ZD 7/2024', 81000)",
  });
  // The company of the base rows as buyer and at its headquarters, the
  // contractor as seller, the warehouse as the delivery point.
  const std::string company =
      "5250001233||Przedsiębiorstwo Handlowe „Żuraw” Spółka z ograniczoną odpowiedzialnością|"
      "ul. Świętokrzyska|12|00-916|Warszawa|PL|22 555 01 00; biuro@zuraw.pl\n";
  const std::string seller = "3|Seller|5900000000123|7|5260000000||Hurtownia Łoś|Długa 1||90-001|Łódź|PL|\n";
  const std::string point = "||5250001233||Magazyn główny|ul. Świętokrzyska 12||00-916|Warszawa|PL|\n--\n";
  const std::string plain =
      "1|Buyer|||" + company + "2|BuyerHeadquarters|||" + company + seller + "4|DeliveryPoint|" + point;
  const std::string withIln = "1|Buyer|5909999999999||" + company + "2|BuyerHeadquarters|5909999999999||" +
                              company + seller + "4|DeliveryPoint|5909999999999" + point;
  runCalls(
      {
          {"EXEC RM_XMLZamowieniePartiesExport 1, 5, ''", plain.c_str()},
          // The company's ILN from the profile.
          {"EXEC RM_XMLZamowieniePartiesExport 1, 5, '<Profil><ILNfirmy>5909999999999</ILNfirmy></Profil>'",
           withIln.c_str()},
      },
      {});
}

}  // namespace
}  // namespace travex::host::db
