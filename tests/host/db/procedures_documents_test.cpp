// The host procedures of documents and orders, called as the document import
// calls them ("call NAME(...)" through the gateway) on a host database made
// as kronva db init makes one, in a file and on the run's PostgreSQL server,
// with the rows each test needs on top: what each one refuses (with its
// message, changing nothing) and what it does to documents, positions,
// orders, stock, counters and prices. Every test runs on both engines with
// the same expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/db/schema.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/host/db/db_fixture.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::host::db {
namespace {

using testing::TempDir;

// A host day number (day 0 is 28 December 1800).
long long hostDay(int year, int month, int day) { return sql::daysSince1900(year, month, day) + 36163; }

// Quotes a text for SQL by doubling its single quotes: a'--; becomes 'a''--;'. Argument lists hold
// raw SQL, so a text that may contain a quote has to come through here.
std::string literal(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// The URI of the database name on the server the URI names.
std::string databaseUri(const std::string& serverUri, const std::string& name) {
  // The query part is cut off first, so a slash inside it cannot be taken for the one before the
  // database name. Without a '?' substr takes the whole text as the base and the rest stays empty.
  const std::size_t query = serverUri.find('?');
  const std::string base = serverUri.substr(0, query);
  const std::string rest = query == std::string::npos ? "" : serverUri.substr(query);
  // Replaces what follows the last slash of the base: ".../postgres?a=1" with the name t1 becomes
  // ".../t1?a=1". The URI must have a slash before its database name; without one rfind gives
  // npos, npos + 1 is 0, and the whole base would be dropped.
  return base.substr(0, base.rfind('/') + 1) + name + rest;
}

// Texts that would break a statement they were pasted into.
const std::string kHostile = "x'); DROP TABLE ARTYKUL; --";
// Short enough to be stored in the unit column, and no number, so it also serves as the wrong
// argument where a numeric one is expected.
const std::string kHostileShort = "a'--;";

// The arguments of one call, numbered from 1 as the argument tables are.
struct Call {
  // The arguments are SQL fragments, not values: numbers stand bare, and texts must arrive already
  // quoted.
  std::string procedure;
  std::vector<std::string> args;
  // Changes this call and returns it, so replacements can be chained. A number outside the list, 0
  // included, throws from at() instead of touching another argument. To vary a shared base call,
  // copy it first, as Call(base).set(...) does.
  Call& set(std::size_t n, std::string value) {
    args.at(n - 1) = std::move(value);
    return *this;
  }
  // Joins the arguments as they stand, without quoting or checking them. Wrong argument counts
  // must reach the procedure unchanged, since some refusals depend on them.
  std::string text() const {
    std::string out = "call " + procedure + "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
  }
};

// The parameter: true on the server.
class DocumentProcedures : public ::testing::TestWithParam<bool> {
 protected:
  // googletest runs this once after the last test of the suite. The pointer goes back to null so
  // that a repeated run in the same process makes a new template instead of using the deleted
  // directory.
  static void TearDownTestSuite() {
    delete templateDir_;
    templateDir_ = nullptr;
  }
  // A file made by kronva db init once per run of the suite, copied for
  // each test.
  static std::string templatePath() {
    // Made on first use, and only the file branch of SetUp asks for it, so a run of the server
    // tests alone does not start the program. The pointer is set before the program runs, so a
    // failed init is reported once and not tried again by the tests that follow.
    if (templateDir_ == nullptr) {
      templateDir_ = new TempDir;
      const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
      // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
      // return a string.
      EXPECT_TRUE(std::filesystem::exists(program)) << "build the kronva target first: " << program;
      const testing::CommandRun init =
          testing::runCommand(program + " db init '" + templateDir_->file("init.db") + "'");
      EXPECT_EQ(init.exitCode, 0) << init.output;
    }
    return templateDir_->file("init.db");
  }

  // Gives the test a database of its own on the engine the parameter names, then adds the same
  // rows on either one. The tests rely on the identifiers and quantities chosen here, so a change
  // to a row below can shift expected numbers in several of them.
  void SetUp() override {
    if (GetParam()) {
      // Introduces server, the URI from which both the test database and the connection below are
      // made.
      TRAVEX_PG_URI_OR_SKIP(server);
      database_ = std::make_unique<pg::testing::PgTestDatabase>(server);
      auto opened = sql::PgGateway::open(databaseUri(server, database_->name()));
      ASSERT_TRUE(opened.isOk()) << opened.status().message();
      // The template file comes from kronva db init; here the base rows of an installation are
      // asked for explicitly, so that both engines start from the same content.
      ASSERT_TRUE(createHostDatabase(**opened, BaseRows::Installation));
      registerHostObjects(**opened);
      gateway_ = std::move(*opened);
    } else {
      // Works on a copy, so that what a test changes does not reach the shared template or the
      // next test.
      const std::string path = dir_.file("host.db");
      std::filesystem::copy_file(templatePath(), path);
      auto opened = openHostDatabase(path);
      ASSERT_TRUE(opened.isOk()) << opened.status().message();
      registerHostObjects(**opened);
      gateway_ = std::move(*opened);
    }
    // The identifiers of the document types are looked up by signature within company 1 rather
    // than written down, so the tests do not depend on the numbers the base rows received.
    mp_ = value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='MP'");
    pz_ = value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='PZ'");
    wz_ = value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='WZ'");
    zo_ = value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='ZO'");
    zd_ = value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='ZD'");
    // value() answers an empty text when there is no row. An empty identifier would only surface
    // later as broken SQL in the statements pasted together below, so the set-up stops here.
    ASSERT_FALSE(mp_.empty() || pz_.empty() || wz_.empty() || zo_.empty() || zd_.empty());
    // The date of most drafts below. The approvals pass a day of their own, so a test can tell
    // that the document took the new date.
    const std::string day = std::to_string(hostDay(2027, 1, 2));
    // Warehouses 1 and 2 belong to company 1, warehouse 3 to company 2, and type 100 is an MP of
    // company 2. Documents 1, 2 and 6 are receipt drafts of warehouse 1, 3 is approved
    // (FLAGA_STANU 1), 4 lies in warehouse 2 and 5 is an issue draft. Orders 1 and 2 are customer
    // drafts, 3 is a supplier draft with RODZAJ 0, and 4 is approved. Article 1 starts with a
    // stock of 10, article 2 with 0, and article 3 lies in warehouse 2.
    for (
        const std::string& sql : std::vector<std::string>{
            "INSERT INTO FIRMA (ID_FIRMY, NAZWA) VALUES (2, 'Inna firma')",
            "INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (2, 1, 'Magazyn drugi', 'M2')",
            "INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (3, 2, 'Obcy magazyn', 'OB')",
            "INSERT INTO TYP_DOKUMENTU_MAGAZYNOWEGO (ID_TYPU, ID_FIRMY, SYGNATURA, NAZWA, PRZYCHOD, ROZCHOD) "
            "VALUES (100, 2, 'MP', 'MP innej firmy', 1, 0)",
            "INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA, SPRZEDAZ_ZAKUP) VALUES (1, 1, 'Zakupu', 2)",
            "INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA, SPRZEDAZ_ZAKUP) VALUES (2, 1, 'Hurtowa', 1)",
            "INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA, SPRZEDAZ_ZAKUP) VALUES (3, 1, 'Detaliczna', 1)",
            "INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA, id_domyslnej_ceny) "
            "VALUES (1, 1, 'Narzędzia', 3)",
            "INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA) VALUES (2, 2, 'Obca')",
            "INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA) VALUES (3, 1, 'Bez ceny')",
            "INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY, DOMYSLNY_NARZUT) VALUES (1, 2, 20.00)",
            "INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY, DOMYSLNY_NARZUT) VALUES (1, 3, 35.50)",
            "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, KOD_VAT, "
            "STAN, CENA_ZAKUPU, SEMAFOR) VALUES (1, 1, 1, 'Młotek', 'MLT-1', '23', 10, 12.3456, 0)",
            "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, KOD_VAT, "
            "STAN, SEMAFOR) VALUES (2, 1, 1, 'Wkręt', 'WKR-1', '8', 0, 0)",
            "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, KOD_VAT, "
            "STAN, SEMAFOR) VALUES (3, 2, 2, 'Obcy', 'OBC-1', '23', 5, 0)",
            // Drafts as the import leaves them: receipts of the current
            // warehouse; the file's ZATWIERDZONY says nothing here.
            "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, "
            "NUMER, DATA, PRZYCHOD, ROZCHOD, ZATWIERDZONY) VALUES (1, 1, " +
                mp_ + ", 'MP', 'MW/7/12/2026', " + day + ", 1, 0, 1)",
            "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, "
            "NUMER, DATA, PRZYCHOD, ROZCHOD) VALUES (2, 1, " +
                mp_ + ", 'MP', 'MW/8/12/2026', " + day + ", 1, 0)",
            "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_TYPU, "
            "RODZAJ_DOKUMENTU, NUMER, DATA, PRZYCHOD, ROZCHOD, FLAGA_STANU) VALUES (3, 1, 1, " +
                mp_ + ", 'MP', 'MP/1/12/2026', " + std::to_string(hostDay(2026, 12, 30)) + ", 1, 0, 1)",
            "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, "
            "DATA, PRZYCHOD, ROZCHOD) VALUES (4, 2, " +
                mp_ + ", 'MP', " + day + ", 1, 0)",
            "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, "
            "DATA, PRZYCHOD, ROZCHOD) VALUES (5, 1, " +
                wz_ + ", 'WZ', " + day + ", 0, 1)",
            "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, "
            "DATA, PRZYCHOD, ROZCHOD) VALUES (6, 1, " +
                mp_ + ", 'MP', " + day + ", 1, 0)",
            "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, RODZAJ, DATA) VALUES (1, "
            "1, "
            "1, '1', 1, " +
                day + ")",
            "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, RODZAJ, DATA) VALUES (2, "
            "1, "
            "1, '2', 1, " +
                day + ")",
            "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, RODZAJ, DATA) VALUES (3, "
            "1, "
            "1, '3', 0, " +
                day + ")",
            "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, RODZAJ, DATA, FLAGA_STANU) "
            "VALUES (4, 1, 1, 'ZO/9/2026', 1, " +
                day + ", 1)",
        }) {
      // A fatal failure in SetUp keeps googletest from running the test body, so no test works on
      // half of the rows.
      Status s = gateway_->execute(sql);
      ASSERT_TRUE(s.isOk()) << sql << ": " << s.message();
    }
  }

  // Hands back the status for calls that are meant to fail; ok() is for steps that must succeed.
  Status run(const Call& call) { return gateway_->execute(call.text()); }
  void ok(const Call& call) {
    Status s = run(call);
    EXPECT_TRUE(s.isOk()) << call.text() << ": " << s.message();
  }

  // The first column of the first row as text. No row gives an empty text and a null column gives
  // "NULL", so an expectation can tell the two apart.
  std::string value(const std::string& tsql) {
    auto cursor = gateway_->query(tsql);
    EXPECT_TRUE(cursor.isOk()) << tsql << ": " << cursor.status().message();
    if (!cursor) return {};
    SqlRow row;
    if (!(*cursor)->next(row) || row.empty()) return {};
    return row[0] ? *row[0] : "NULL";
  }
  // Columns of one row joined with "|".
  std::string row(const std::string& tsql) {
    auto cursor = gateway_->query(tsql);
    EXPECT_TRUE(cursor.isOk()) << tsql << ": " << cursor.status().message();
    if (!cursor) return {};
    SqlRow r;
    std::string out;
    // A missing row gets a text of its own, so it cannot be mistaken for a row with one empty
    // column.
    if (!(*cursor)->next(r)) return "no row";
    for (std::size_t i = 0; i < r.size(); ++i) out += (i ? "|" : "") + (r[i] ? *r[i] : std::string("NULL"));
    return out;
  }
  // Every row of every table, each table's rows sorted, as one digest.
  std::uint64_t hash() {
    // Compared before and after a call on the same database, to show that nothing changed. It
    // covers the tables listed by allSchemaAreas(), so a table made outside that list would go
    // unnoticed.
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&](const std::string& text) {
      // The cast matters for letters outside ASCII: a negative char would be sign-extended and
      // disturb the upper bits as well.
      for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
      // Marks the end of a text with a byte that UTF-8 does not use. Otherwise "ab" followed by
      // "c" would give the same digest as "a" followed by "bc".
      h = (h ^ 0xFFU) * 1099511628211ULL;
    };
    for (const SchemaArea& area : allSchemaAreas()) {
      for (const TableDef& table : area.tables) {
        auto cursor = gateway_->query(std::string("SELECT * FROM ") + table.name);
        EXPECT_TRUE(cursor.isOk()) << table.name << ": " << cursor.status().message();
        if (!cursor) continue;
        std::vector<std::string> rows;
        SqlRow r;
        while ((*cursor)->next(r)) {
          std::string line;
          // The "=" before a value keeps the text NULL, written "=NULL|", apart from a null
          // column, written "NULL|".
          for (const SqlValue& v : r) line += (v ? "=" + *v : std::string("NULL")) + "|";
          rows.push_back(std::move(line));
        }
        // The query has no ORDER BY, so the engine may return the rows in another order after an
        // update; sorting keeps that from looking like a change.
        std::sort(rows.begin(), rows.end());
        // Mixing in the name ties the rows to their table, so equal lines moved to another table
        // still change the digest.
        mix(table.name);
        for (const std::string& line : rows) mix(line);
      }
    }
    return h;
  }
  std::string available(int article) {
    // The stock check of the position import, as it reads it.
    return value(
        "select ISNULL(art.stan-art.ilosc_edytowana-art.zarezerwowano,0) as ilosc_dostepna from artykul art  "
        "where art.id_artykulu= " +
        std::to_string(article));
  }

  // A receipt of company 1 and warehouse 1 that would succeed for a fitting draft; tests replace
  // single arguments by number. Those used: 2 and 3 type and signature, 7 and 8 receipt and issue
  // flags, 13 number format, 14 numbering period, 15 automatic numbering, 17 company, 18
  // warehouse, 19 currency, 22 whether purchase prices follow, 30 description. Inserting an
  // argument shifts the numbers in every set() after it.
  Call approveDocument(int document, long long day) const {
    return {"JL_ZatwierdzDokumentMagazynowy",
            {std::to_string(document),
             mp_,
             "'MP'",
             std::to_string(day),
             "0",
             "0",
             "1",
             "0",
             "0.0000",
             "0.0000",
             "0",
             "'0'",
             "'MP/{NR}/{MM}/{RRRR}'",
             "1",
             "1",
             "0",
             "1",
             "1",
             "'PLN'",
             "0",
             "0",
             "0",
             "0",
             "0",
             "1",
             "0",
             "0",
             "1",
             "1",
             "''",
             "0",
             "''",
             "0"}};
  }
  // The kind is quoted here, while quantity, net and gross go in bare, so they must be SQL
  // numbers. Argument 2 is the warehouse and 8 the quantity. Arguments 14 and 15 are a discount
  // and its sign: sign 2 stores 5 as 5.00, sign 0 stores it as -5.00.
  Call addPosition(int document, int article, const std::string& kind, const std::string& quantity,
                   const std::string& net, const std::string& gross) const {
    return {"JL_ZatwierdzPozycje",
            {std::to_string(document),
             "1",
             std::to_string(article),
             literal(kind),
             "'Towar'",
             "'szt.'",
             "1",
             quantity,
             "'23'",
             net,
             gross,
             "0",
             "0",
             "0",
             "2",
             "0",
             "2",
             "'FIFO'",
             "1",
             std::to_string(hostDay(2027, 1, 2)),
             "'N'",
             "0",
             "0",
             "'0'",
             "0",
             "0"}};
  }
  // The type must match the kind: 1 goes with a ZO type, 0 with a ZD type. Argument 4 is the
  // order's own number, 5 the format and 7 chooses automatic numbering. Arguments 26 and 27 are a
  // percentage and its sign, where sign 2 makes it negative, the reverse of addPosition.
  Call approveOrder(int order, const std::string& type, int kind, long long day, long long due) const {
    return {"RM_ZatwierdzZamowienie",
            {std::to_string(order),
             "0",
             type,
             literal(std::to_string(order)),
             "''",
             "2",
             "1",
             "0",
             "0",
             "0",
             "0",
             std::to_string(day),
             std::to_string(due),
             "0",
             "14",
             "1",
             "'KL-1'",
             std::to_string(kind),
             "1",
             "1.00000000",
             "1",
             "'PLN'",
             "1",
             "1",
             "0",
             "0",
             "0",
             "''"}};
  }
  // The identifier of the position is chosen by the caller, unlike addPosition, where the database
  // gives it. Argument 6 is the part already delivered, 14 the unit, 15 and 17 the mark-up and its
  // sign, and 16 the description.
  Call addOrderPosition(int id, int order, int article, const std::string& ordered) const {
    return {"RM_DodajPozycjeZamowienia",
            {std::to_string(id), std::to_string(order), std::to_string(article), "'23'", ordered, "0", "0",
             "0", "10.0000", "12.3000", "0", "0", "1", "'szt.'", "0", "''", "0", "0", "0"}};
  }

  // Members are destroyed in reverse order, so gateway_ closes its connection before the server
  // database and the directory holding the file go. Keep it declared after both.
  TempDir dir_;
  std::unique_ptr<pg::testing::PgTestDatabase> database_;
  std::unique_ptr<SqlGateway> gateway_;
  // Kept as text, because they are pasted into statements and compared with query results, which
  // are texts too.
  std::string mp_, pz_, wz_, zo_, zd_;

 private:
  static TempDir* templateDir_;
};
TempDir* DocumentProcedures::templateDir_ = nullptr;

// Every refusal names what is wrong, carries the server's message number
// and leaves the database as it was.
struct Refusal {
  const char* what;
  Call call;
  // 50000 comes with the procedures' own checks. The others are the server's numbers: 201 for a
  // missing argument, 8144 for too many, 8114 for a failed conversion and 8152 for a text longer
  // than its column.
  int code;
  // A part of the message is enough, as it is searched for within the status text; several cases
  // leave out the procedure's name in front.
  std::string message;
};

// Takes the call and the digest as functions because both are protected members of the fixture,
// out of reach of a free function.
void expectRefusals(const std::vector<Refusal>& cases, const std::function<Status(const Call&)>& run,
                    const std::function<std::uint64_t()>& hash) {
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.what);
    // Taken anew for each case, so a case that does change something is blamed itself and not the
    // ones after it.
    const std::uint64_t before = hash();
    Status s = run(r.call);
    // A call that succeeds has no error to inspect and has probably changed the rows the later
    // cases rely on, so the remaining cases are dropped.
    ASSERT_FALSE(s.isOk()) << r.call.text();
    EXPECT_EQ(s.code(), r.code) << s.message();
    EXPECT_NE(s.message().find(r.message), std::string::npos) << s.message();
    EXPECT_EQ(hash(), before) << "a refused call changed the database";
  }
}

// The case list needs a pair of parentheses of its own at the call: the preprocessor does not
// treat braces as grouping and would split the list at its commas.
#define EXPECT_REFUSALS(cases) \
  expectRefusals(              \
      cases, [this](const Call& c) { return run(c); }, [this] { return hash(); })

TEST_P(DocumentProcedures, ApproveDocumentRefusesWhatDoesNotFit) {
  const long long day = hostDay(2027, 1, 15);
  Call base = approveDocument(1, day);
  // One argument more than the procedure has, and below one fewer; the missing one is the last,
  // which the server's message then names.
  Call tooMany = base;
  tooMany.args.emplace_back("0");
  Call tooFew = base;
  tooFew.args.pop_back();
  // A position whose article is gone: found only after the document has
  // been numbered and updated, which must then be undone.
  ASSERT_TRUE(
      gateway_
          ->execute("INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO (ID_POZ_DOK_MAG, ID_DOK_MAGAZYNOWEGO, "
                    "ID_ARTYKULU, RODZAJ_POZYCJI, ILOSC, CENA_NETTO) VALUES (1, 2, 77, 'P', 1, 1)")
          .isOk());
  // The order of the cases does not matter, since a refused call leaves no trace. In the case of
  // company 2 and warehouse 2, document 4 does lie in that warehouse, so the refusal comes from
  // the pair of company and warehouse. The long format becomes 34 characters with a one-digit
  // number, 1 + 3 * 11, above the 30 allowed.
  EXPECT_REFUSALS((std::vector<Refusal>{
      {"position of an unknown article", approveDocument(2, day), 50000,
       "JL_ZatwierdzDokumentMagazynowy: artykuł 77 nie istnieje."},
      {"unknown document", approveDocument(999, day), 50000,
       "JL_ZatwierdzDokumentMagazynowy: dokument magazynowy 999 nie istnieje."},
      {"already approved", approveDocument(3, day), 50000, "dokument magazynowy 3 jest już zatwierdzony."},
      {"outside the warehouse", approveDocument(4, day), 50000,
       "dokument magazynowy 4 nie należy do magazynu 1."},
      {"another signature's type", Call(base).set(2, pz_), 50000,
       "typ dokumentu " + pz_ + " nie jest typem o sygnaturze 'MP' firmy 1."},
      {"another company's type", Call(base).set(2, "100"), 50000,
       "nie jest typem o sygnaturze 'MP' firmy 1."},
      {"warehouse of another company", approveDocument(4, day).set(17, "2").set(18, "2"), 50000,
       "magazyn 2 nie należy do firmy 2."},
      {"flag neither 0 nor 1", Call(base).set(7, "5"), 50000, "parametr @przychod musi mieć wartość 0 lub 1"},
      {"unknown period", Call(base).set(14, "7"), 50000, "nieznany okres numeracji 7"},
      {"no date", Call(base).set(4, "NULL"), 50000, "brak daty dokumentu"},
      {"a text for an identifier", Call(base).set(1, literal(kHostileShort)), 8114,
       "Error converting data type varchar to numeric."},
      {"currency longer than its column", Call(base).set(19, "'ABCDEFGHIJK'"), 8152,
       "String or binary data would be truncated."},
      {"number longer than its column", Call(base).set(13, "'{NR}-0123456789-0123456789-0123456789'"), 8152,
       "is longer than 30 characters"},
      {"too many arguments", tooMany, 8144,
       "Procedure or function JL_ZatwierdzDokumentMagazynowy has too many arguments specified."},
      {"an argument left out", tooFew, 201,
       "Procedure or function 'JL_ZatwierdzDokumentMagazynowy' expects parameter '@kopie', which was not "
       "supplied."},
  }));
}

TEST_P(DocumentProcedures, ApproveDocumentNumbersMovesStockAndSetsValues) {
  const long long january = hostDay(2027, 1, 15);
  // Both positions go to draft 1, and the next one, for the same article, to draft 2, so the two
  // approvals can be told apart in the stock.
  ok(addPosition(1, 1, "P", "2.5", "12.3456", "15.1851"));
  ok(addPosition(1, 2, "P", "3", "0.3333", "0.3600"));
  ok(addPosition(2, 1, "P", "1", "10", "12.30"));
  // Draft receipts leave the stock alone.
  EXPECT_EQ(value("SELECT STAN FROM ARTYKUL WHERE ID_ARTYKULU=1"), "10.0000");

  ok(approveDocument(1, january)
         .set(5, "0")
         .set(22, "1")
         .set(19, literal("EUR'--"))
         .set(30, literal(kHostile)));
  // The totals are computed from the positions: net 2.5 * 12.3456 + 3 * 0.3333 = 31.8639, stored
  // as 31.8600, and gross 2.5 * 15.1851 + 3 * 0.36 = 39.04275, stored as 39.0400. The number
  // replaces the draft's MW/7/12/2026, and the company, which the draft lacked, is filled in.
  EXPECT_EQ(
      row("SELECT NUMER, DATA, ID_TYPU, RODZAJ_DOKUMENTU, PRZYCHOD, ROZCHOD, FLAGA_STANU, ZATWIERDZONY, "
          "ID_FIRMY, WARTOSC_NETTO, WARTOSC_BRUTTO, SYM_WAL, OPIS FROM DOKUMENT_MAGAZYNOWY WHERE "
          "ID_DOK_MAGAZYNOWEGO=1"),
      "MP/1/01/2027|" + std::to_string(january) + "|" + mp_ + "|MP|1|0|1|1|1|31.8600|39.0400|EUR'--|" +
          kHostile);
  // 2.5 + 10, 3 + 0; the purchase prices follow the receipt.
  EXPECT_EQ(row("SELECT STAN, CENA_ZAKUPU FROM ARTYKUL WHERE ID_ARTYKULU=1"), "12.5000|12.3456");
  EXPECT_EQ(row("SELECT STAN, CENA_ZAKUPU FROM ARTYKUL WHERE ID_ARTYKULU=2"), "3.0000|0.3333");
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), "3") << "the hostile text reached SQL";

  // The next document of the type, warehouse and month, past numbers that
  // drafts hold already (compared as the server compares texts: letter
  // case and trailing blanks aside); prices left alone.
  ASSERT_TRUE(
      gateway_->execute("UPDATE DOKUMENT_MAGAZYNOWY SET NUMER='MP/2/01/2027' WHERE ID_DOK_MAGAZYNOWEGO=6")
          .isOk());
  ASSERT_TRUE(gateway_
                  ->execute("INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, "
                            "RODZAJ_DOKUMENTU, NUMER, DATA) VALUES (7, 1, " +
                            mp_ + ", 'MP', 'mp/3/01/2027 ', " + std::to_string(january) + ")")
                  .isOk());
  // Number 1 was used above, 2 is held by draft 6 and 3 by draft 7 in another spelling, which
  // leaves 4.
  ok(approveDocument(2, january));
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=2"), "MP/4/01/2027");
  // The stock rises by the one piece of this document, 12.5 + 1. The position cost 10, but
  // argument 22 is 0 here, so the purchase price stays at 12.3456.
  EXPECT_EQ(row("SELECT STAN, CENA_ZAKUPU FROM ARTYKUL WHERE ID_ARTYKULU=1"), "13.5000|12.3456");
  // Approved once only.
  EXPECT_FALSE(run(approveDocument(2, january)).isOk());
  // The refused second approval must not add the piece again.
  EXPECT_EQ(value("SELECT STAN FROM ARTYKUL WHERE ID_ARTYKULU=1"), "13.5000");
  // A new month starts again at 1.
  ok(approveDocument(6, hostDay(2027, 2, 1)));
  // The number this draft was given by hand earlier, MP/2/01/2027, is replaced as well, because
  // the numbering is automatic.
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=6"), "MP/1/02/2027");
}

TEST_P(DocumentProcedures, ApproveDocumentWithoutFormatNumbersPerYear) {
  const long long day = hostDay(2027, 3, 9);
  // With an empty format the number is built from signature, counter and year. The approved
  // document 3 is from December 2026 and does not count, so 2027 starts at 1.
  ok(approveDocument(1, day).set(13, "''").set(14, "0"));
  ok(approveDocument(2, day).set(13, "''").set(14, "0"));
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=1"), "MP/1/2027");
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=2"), "MP/2/2027");
  // A hostile format is text of the number, nothing else. Continuous
  // numbering counts every approved MP of the warehouse: 3, 1, 2, then 6.
  ok(approveDocument(6, day).set(13, literal("'+{NR};--{MAG}")).set(14, "0"));
  // {NR} and {MAG} are replaced and the rest of the format is copied, quote and dashes included.
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=6"), "'+4;--MG");
  // A manual numbering keeps the document's own number.
  ok(approveDocument(4, day).set(15, "0").set(17, "1").set(18, "2"));
  // Document 4 was inserted without a number, and approval leaves it null. Arguments 17 and 18
  // name company 1 and warehouse 2 because this draft lies there.
  EXPECT_EQ(value("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=4"), "NULL");
}

TEST_P(DocumentProcedures, AddPositionRefusesWhatDoesNotFit) {
  Call base = addPosition(1, 1, "P", "1", "10", "12.30");
  // The article and the warehouse argument are both checked against the document's own warehouse:
  // article 3 exists but lies in warehouse 2, and argument 2 names a warehouse other than the
  // document's.
  EXPECT_REFUSALS((std::vector<Refusal>{
      {"unknown document", addPosition(999, 1, "P", "1", "1", "1"), 50000,
       "JL_ZatwierdzPozycje: dokument magazynowy 999 nie istnieje."},
      {"article of another warehouse", addPosition(1, 3, "P", "1", "1", "1"), 50000,
       "artykuł 3 nie należy do magazynu 1 dokumentu 1."},
      {"unknown article", addPosition(1, 77, "P", "1", "1", "1"), 50000, "artykuł 77 nie istnieje."},
      {"document of another warehouse", Call(base).set(2, "2"), 50000,
       "dokument magazynowy 1 nie należy do magazynu 2."},
      {"discount sign neither 0 nor 2", Call(base).set(15, "1"), 50000,
       "@znak_rabatu musi mieć wartość 0 lub 2"},
      {"quantity not a number", Call(base).set(8, literal(kHostileShort)), 8114, "Error converting"},
      {"kind longer than one character", Call(base).set(4, "'PR'"), 8152, "String or binary data"},
  }));
}

TEST_P(DocumentProcedures, AddPositionInsertsOneRowAndReservesOrMovesStock) {
  ok(addPosition(1, 1, "P", "1", "10", "12.30"));
  // The call does not return the new identifier, so it is read as the highest one. The later
  // positions are then found as first + 1 and first + 2, which holds as long as nothing else
  // inserts positions in between.
  const std::string first = value("SELECT max(ID_POZ_DOK_MAG) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO");
  // A mark-up of 5 (a discount of -5) and hostile texts, stored as given.
  ok(addPosition(1, 2, "P", "4", "1.50", "1.62")
         .set(14, "5")
         .set(15, "0")
         .set(6, literal(kHostileShort))
         .set(24, literal(kHostile)));
  EXPECT_EQ(value("SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), "2");
  const std::string second = std::to_string(std::stoll(first) + 1);
  EXPECT_EQ(
      row("SELECT ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, RODZAJ_POZYCJI, ILOSC, CENA_NETTO, RABAT, JEDNOSTKA, "
          "NR_PACZKI, ID_POZ_DOSTAWY FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_POZ_DOK_MAG=" +
          second),
      "1|2|P|4.0000|1.5000|-5.00|" + kHostileShort + "|" + kHostile + "|NULL");
  // The same 5 with the default sign 2 stays positive, the counterpart to the -5.00 above.
  ok(addPosition(1, 2, "P", "1", "1", "1").set(14, "5"));
  EXPECT_EQ(value("SELECT RABAT FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_POZ_DOK_MAG=" +
                  std::to_string(std::stoll(first) + 2)),
            "5.00");

  // A draft issue reserves: the next stock check sees 3 less, STAN stays.
  EXPECT_EQ(available(1), "10.0000");
  // Document 5 is the issue draft. The receipt positions added to draft 1 so far have left both
  // stock and reservation untouched.
  ok(addPosition(5, 1, "R", "3", "10", "12.30"));
  EXPECT_EQ(available(1), "7.0000");
  // The 3 pieces sit in ILOSC_EDYTOWANA while STAN stays at 10, and the stock check subtracts one
  // from the other: 10 - 3 = 7.
  EXPECT_EQ(row("SELECT STAN, ILOSC_EDYTOWANA FROM ARTYKUL WHERE ID_ARTYKULU=1"), "10.0000|3.0000");
  // Its approval turns the reservation into the issue.
  ok(approveDocument(5, hostDay(2027, 1, 20)).set(2, wz_).set(3, "'WZ'").set(7, "0").set(8, "1"));
  // Stock falls from 10 to 7 and the reservation returns to 0 in the same step; with the
  // reservation left standing the 3 pieces would be counted twice.
  EXPECT_EQ(row("SELECT STAN, ILOSC_EDYTOWANA FROM ARTYKUL WHERE ID_ARTYKULU=1"), "7.0000|0.0000");
  // On an approved document a position moves the stock at once.
  ok(addPosition(3, 1, "P", "2.25", "10", "12.30"));
  // 7 + 2.25 = 9.25, with no reservation, since document 3 is approved already.
  EXPECT_EQ(row("SELECT STAN, ILOSC_EDYTOWANA FROM ARTYKUL WHERE ID_ARTYKULU=1"), "9.2500|0.0000");
  EXPECT_EQ(available(1), "9.2500");
}

// Identifiers of 18 digits, as numeric(18,0) holds them, reach every row
// exact: as arguments, bound, stored and read back.
TEST_P(DocumentProcedures, EighteenDigitIdentifiersStayExact) {
  // A double cannot hold these: 123456789012345678 would come back as 123456789012345680. The four
  // values differ throughout, so a mixed-up column shows as well.
  const std::string document = "123456789012345678";
  const std::string article = "987654321098765432";
  const std::string order = "555555555555555555";
  const std::string position = "444444444444444444";
  for (const std::string& sql : {
           "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, KOD_VAT, STAN, SEMAFOR) VALUES (" +
               article + ", 1, 'Długi', '23', 1, 0)",
           "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_TYPU, RODZAJ_DOKUMENTU, "
           "DATA, "
           "PRZYCHOD, ROZCHOD) VALUES (" +
               document + ", 1, " + mp_ + ", 'MP', " + std::to_string(hostDay(2027, 1, 2)) + ", 1, 0)",
           "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, RODZAJ, DATA) VALUES (" +
               order + ", 1, 1, 'x', 1, " + std::to_string(hostDay(2027, 1, 2)) + ")",
       }) {
    ASSERT_TRUE(gateway_->execute(sql).isOk()) << sql;
  }
  // The helpers take int, which cannot hold 18 digits, so the calls are built with placeholders
  // and the real identifiers are put in as text.
  ok(addPosition(1, 1, "P", "2", "10", "12.30").set(1, document).set(3, article));
  ok(approveDocument(1, hostDay(2027, 1, 15)).set(1, document));
  ok(addOrderPosition(1, 1, 1, "3").set(1, position).set(2, order).set(3, article));
  ok(approveOrder(1, zo_, 1, hostDay(2027, 1, 15), hostDay(2027, 1, 15))
         .set(1, order)
         .set(4, literal(order)));
  // No WHERE is needed, as this is the one document position in the database. The stock is 1 + 2 =
  // 3, and the 3 pieces ordered appear as still owed to customers.
  EXPECT_EQ(row("SELECT p.ID_DOK_MAGAZYNOWEGO, p.ID_ARTYKULU, d.FLAGA_STANU, a.STAN, a.DO_ODBIORCOW FROM "
                "POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN DOKUMENT_MAGAZYNOWY d ON d.ID_DOK_MAGAZYNOWEGO = "
                "p.ID_DOK_MAGAZYNOWEGO JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU"),
            document + "|" + article + "|1|3.0000|3.0000");
  EXPECT_EQ(row("SELECT ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU FROM POZYCJA_ZAMOWIENIA"),
            position + "|" + order + "|" + article);
}

TEST_P(DocumentProcedures, DeliveryPositionOfAGuid) {
  const std::string guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  // Document 3 is approved, so these 5 pieces are a delivery that has really reached the stock.
  ok(addPosition(3, 1, "P", "5", "10", "12.30"));
  const std::string delivery = value("SELECT max(ID_POZ_DOK_MAG) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO");
  // The call has no argument used for the GUID here, so it is written straight into the position.
  ASSERT_TRUE(gateway_
                  ->execute("UPDATE POZYCJA_DOKUMENTU_MAGAZYNOWEGO SET GUID_POZ_DOSTAWY_MM='" + guid +
                            "' WHERE ID_POZ_DOK_MAG=" + delivery)
                  .isOk());
  struct Case {
    std::string args;
    std::string expected;
  };
  // The arguments are GUID, quantity and article. A quantity equal to the delivery still finds it,
  // 5 of 5, while 5.0001 does not. A text that is no GUID gives null and no error.
  for (const Case& c : std::vector<Case>{
           {"'" + guid + "', 5, 1", delivery},
           {"'" + guid + "', 2.5, 1", delivery},
           {"'" + guid + "', 5.0001, 1", "NULL"},  // more than the delivery holds
           {"'" + guid + "', 1, 2", "NULL"},       // another article
           {"'00000000-0000-0000-0000-000000000000', 1, 1", "NULL"},
           {literal(kHostileShort) + ", 1, 1", "NULL"},
           {"'', 1, 1", "NULL"},
       }) {
    EXPECT_EQ(value("SELECT dbo.RM_FUNC_PodajIdPozDostawyGuid(" + c.args + ")"), c.expected) << c.args;
  }
  // Wrong calls of the function, in contrast, fail the query itself: a missing argument first,
  // then a text where the quantity belongs.
  auto refused = gateway_->query("SELECT dbo.RM_FUNC_PodajIdPozDostawyGuid('" + guid + "', 1)");
  ASSERT_FALSE(refused.isOk());
  EXPECT_EQ(refused.status().message(),
            "The function 'RM_FUNC_PodajIdPozDostawyGuid' requires 3 argument(s).");
  refused = gateway_->query("SELECT dbo.RM_FUNC_PodajIdPozDostawyGuid('" + guid + "', 'dużo', 1)");
  ASSERT_FALSE(refused.isOk());
  EXPECT_NE(refused.status().message().find("Error converting data type varchar to numeric."),
            std::string::npos);
}

TEST_P(DocumentProcedures, OrderPositionsRefusalsAndMarkUpSign) {
  Call base = addOrderPosition(10, 1, 1, "2");
  // Must succeed before the refusals, because the case of the used identifier needs position 10 to
  // exist.
  ok(base);
  EXPECT_REFUSALS((std::vector<Refusal>{
      {"unknown order", addOrderPosition(11, 99, 1, "1"), 50000,
       "RM_DodajPozycjeZamowienia: zamówienie 99 nie istnieje."},
      {"unknown article", addOrderPosition(11, 1, 77, "1"), 50000, "artykuł 77 nie istnieje."},
      {"used identifier", addOrderPosition(10, 2, 2, "1"), 50000, "pozycja zamówienia 10 już istnieje."},
      {"sign neither 0 nor 2", addOrderPosition(11, 1, 1, "1").set(17, "1"), 50000,
       "@znak_narzutu musi mieć wartość 0 lub 2"},
      {"description longer than its column",
       addOrderPosition(11, 1, 1, "1").set(16, "'" + std::string(501, 'x') + "'"), 8152,
       "String or binary data"},
  }));
  // -5 travels as 5 with the sign 2; 5 as 5 with 0; texts stay as given.
  ok(addOrderPosition(11, 1, 2, "1.5").set(15, "5").set(17, "2").set(16, literal(kHostile)).set(14, "'kg'"));
  // Sign 0 keeps the value positive here, while in document positions the same sign turns it
  // negative. The two procedures must not share one rule for it.
  ok(addOrderPosition(12, 1, 2, "1").set(15, "5").set(17, "0"));
  // Identifier 11 was used in several refused calls before; that it can be inserted now shows that
  // none of them left a row behind.
  EXPECT_EQ(
      row("SELECT ID_ZAMOWIENIA, ID_ARTYKULU, ZAMOWIONO, NARZUT, OPIS, JEDNOSTKA FROM POZYCJA_ZAMOWIENIA "
          "WHERE ID_POZYCJI_ZAMOWIENIA=11"),
      "1|2|1.5000|-5.00|" + kHostile + "|kg");
  EXPECT_EQ(value("SELECT NARZUT FROM POZYCJA_ZAMOWIENIA WHERE ID_POZYCJI_ZAMOWIENIA=12"), "5.00");
  // A draft order counts nothing yet.
  EXPECT_EQ(row("SELECT DO_ODBIORCOW, OD_DOSTAWCOW FROM ARTYKUL WHERE ID_ARTYKULU=2"), "0.0000|0.0000");
}

TEST_P(DocumentProcedures, ApproveOrderRefusesWhatDoesNotFit) {
  const long long day = hostDay(2027, 1, 10);
  Call base = approveOrder(1, zo_, 1, day, day + 10);
  Call tooFew = base;
  // Leaves out the last of the 28 arguments, the description. The number must follow approveOrder
  // if its list grows, or another parameter will be reported as missing.
  tooFew.args.resize(27);
  // The signature asked for follows the kind: with 1 the type must be a ZO of the order's company,
  // so both the ZD type and type 100 of company 2 are turned down.
  EXPECT_REFUSALS((std::vector<Refusal>{
      {"unknown order", approveOrder(99, zo_, 1, day, day), 50000,
       "RM_ZatwierdzZamowienie: zamówienie 99 nie istnieje."},
      {"already approved", approveOrder(4, zo_, 1, day, day), 50000, "zamówienie 4 jest już zatwierdzone."},
      {"ZD type for a ZO order", approveOrder(1, zd_, 1, day, day), 50000,
       "typ dokumentu " + zd_ + " nie jest typem o sygnaturze 'ZO' firmy 1 zamówienia 1."},
      {"another company's type", approveOrder(1, "100", 1, day, day), 50000,
       "nie jest typem o sygnaturze 'ZO'"},
      {"percentage sign neither 0 nor 2", Call(base).set(27, "1"), 50000,
       "@znak_rabatu musi mieć wartość 0 lub 2"},
      {"code longer than its column", Call(base).set(22, "'PLNX'"), 8152, "String or binary data"},
      {"an argument left out", tooFew, 201, "expects parameter '@opis'"},
  }));
}

TEST_P(DocumentProcedures, ApproveOrderNumbersDatesAndCounters) {
  const long long day = hostDay(2027, 1, 10);
  ok(addOrderPosition(1, 1, 1, "4"));
  // Argument 6 says that 1 of the 2.5 pieces is already delivered, so approval counts only the
  // open 1.5.
  ok(addOrderPosition(2, 1, 2, "2.5").set(6, "1"));
  ok(addOrderPosition(3, 3, 1, "7"));
  ok(approveOrder(1, zo_, 1, day, day + 10).set(26, "5").set(27, "2").set(28, literal(kHostile)));
  // The percentage 5 with sign 2 is stored as -5.00. The number comes from the default format of
  // an empty argument 5, signature, counter and year, and replaces the draft's number '1'.
  EXPECT_EQ(
      row("SELECT NUMER, ID_TYPU, DATA, DATA_REALIZACJI, RODZAJ, RABAT, FLAGA_STANU, ZATWIERDZONE, OPIS, "
          "NR_ZAMOWIENIA_KLIENTA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=1"),
      "ZO/1/2027|" + zo_ + "|" + std::to_string(day) + "|" + std::to_string(day + 10) + "|1|-5.00|1|1|" +
          kHostile + "|KL-1");
  // What is still to be delivered to customers.
  EXPECT_EQ(row("SELECT DO_ODBIORCOW, OD_DOSTAWCOW FROM ARTYKUL WHERE ID_ARTYKULU=1"), "4.0000|0.0000");
  EXPECT_EQ(row("SELECT DO_ODBIORCOW, OD_DOSTAWCOW FROM ARTYKUL WHERE ID_ARTYKULU=2"), "1.5000|0.0000");
  // An order without positions can be approved too. It takes the next number and leaves the
  // counters alone.
  ok(approveOrder(2, zo_, 1, day, day));
  EXPECT_EQ(value("SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=2"), "ZO/2/2027");
  // An order to a supplier counts what suppliers owe.
  ok(approveOrder(3, zd_, 0, day, day).set(5, "'ZD/{NR}/{RRRR}'").set(7, "1"));
  // ZD orders count on their own: two ZO numbers are already taken in this year, yet this one
  // starts at 1.
  EXPECT_EQ(value("SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=3"), "ZD/1/2027");
  // The 7 pieces go to OD_DOSTAWCOW, and the 4 owed to customers stay as they were.
  EXPECT_EQ(row("SELECT DO_ODBIORCOW, OD_DOSTAWCOW FROM ARTYKUL WHERE ID_ARTYKULU=1"), "4.0000|7.0000");
  // A position added to an approved order counts at once.
  ok(addOrderPosition(4, 4, 1, "1"));
  // Order 4 was approved from the start, so its new piece is added to the 4 open ones: 4 + 1 = 5.
  EXPECT_EQ(value("SELECT DO_ODBIORCOW FROM ARTYKUL WHERE ID_ARTYKULU=1"), "5.0000");
  EXPECT_FALSE(run(approveOrder(1, zo_, 1, day, day)).isOk());
  // The refused second approval must not count the positions of order 1 again.
  EXPECT_EQ(value("SELECT DO_ODBIORCOW FROM ARTYKUL WHERE ID_ARTYKULU=1"), "5.0000");
}

TEST_P(DocumentProcedures, ApproveOrderWithManualNumberKeepsIt) {
  const long long day = hostDay(2027, 5, 1);
  // With argument 7 at 0 the number in argument 4 is kept. Its quote shows that it is stored as
  // text, and the Polish letter that it survives the way there.
  ok(approveOrder(1, zo_, 1, day, day).set(4, literal("RĘCZNY'1")).set(7, "0"));
  EXPECT_EQ(value("SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=1"), "RĘCZNY'1");
}

TEST_P(DocumentProcedures, CategoryPricesCreatedOnceFromThePurchasePrice) {
  // The arguments are article and category. Category 1 has a mark-up of 20.00 for price 2 and of
  // 35.50 for price 3.
  const Call call{"AP_WprowadzPrzeliczCenyDlaArt", {"1", "1"}};
  // The article already has its wholesale price: only the retail one is missing.
  ASSERT_TRUE(
      gateway_
          ->execute("INSERT INTO CENA_ARTYKULU (ID_ARTYKULU, ID_CENY, CENA_NETTO, CENA_BRUTTO) VALUES "
                    "(1, 2, 99, 121.77)")
          .isOk());
  ok(call);
  EXPECT_EQ(value("SELECT count(*) FROM CENA_ARTYKULU WHERE ID_ARTYKULU=1"), "2");
  // An existing price is not recomputed: the mark-up would give 12.3456 * 1.2 = 14.81, but 99
  // stays.
  EXPECT_EQ(row("SELECT CENA_NETTO, CENA_BRUTTO FROM CENA_ARTYKULU WHERE ID_ARTYKULU=1 AND ID_CENY=2"),
            "99.0000|121.7700");
  // 12.3456 * 1.355 = 16.728288 -> 16.73; * 1.23 = 20.5779 -> 20.58.
  EXPECT_EQ(row("SELECT NARZUT, CENA_NETTO, CENA_BRUTTO, OBL_WG_CEN_ZAK FROM CENA_ARTYKULU WHERE "
                "ID_ARTYKULU=1 AND ID_CENY=3"),
            "35.50|16.7300|20.5800|1");
  // Compares the whole database, so a second call may neither add prices nor rewrite the ones just
  // made.
  const std::uint64_t once = hash();
  ok(call);
  EXPECT_EQ(hash(), once) << "a second call created prices again";
  // An article without a purchase price: both prices, at 0; no category: none.
  ok(Call{"AP_WprowadzPrzeliczCenyDlaArt", {"2", "1"}});
  // Article 2 was inserted without CENA_ZAKUPU. The rows are still created, one for each of the
  // two prices of category 1.
  EXPECT_EQ(value("SELECT count(*) FROM CENA_ARTYKULU WHERE ID_ARTYKULU=2 AND CENA_NETTO=0"), "2");
  // 0 stands for no category and is accepted, unlike an unknown one such as 77 in the refusals
  // below.
  ok(Call{"AP_WprowadzPrzeliczCenyDlaArt", {"2", "0"}});
  EXPECT_REFUSALS((std::vector<Refusal>{
      {"unknown article", Call{"AP_WprowadzPrzeliczCenyDlaArt", {"77", "1"}}, 50000,
       "AP_WprowadzPrzeliczCenyDlaArt: artykuł 77 nie istnieje."},
      {"unknown category", Call{"AP_WprowadzPrzeliczCenyDlaArt", {"1", "77"}}, 50000,
       "kategoria 77 nie istnieje."},
      {"category of another warehouse", Call{"AP_WprowadzPrzeliczCenyDlaArt", {"1", "2"}}, 50000,
       "kategoria 2 nie należy do magazynu artykułu 1."},
      {"an argument left out", Call{"AP_WprowadzPrzeliczCenyDlaArt", {"1"}}, 201, "'@id_kategorii'"},
  }));
}

TEST_P(DocumentProcedures, ArticleApprovalWithAndWithoutDefaultPrices) {
  // Three imported articles (SEMAFOR NULL): without a default price, with
  // one, and in a category without one; article 1 is approved already.
  for (const char* sql :
       {"UPDATE ARTYKUL SET SEMAFOR=NULL, ID_CENY_DOM=NULL WHERE ID_ARTYKULU=2",
        "UPDATE ARTYKUL SET SEMAFOR=NULL, ID_CENY_DOM=2, ID_MAGAZYNU=1, ID_KATEGORII=1 WHERE "
        "ID_ARTYKULU=3",
        "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA) VALUES (4, 1, 3, "
        "'Bez ceny')"}) {
    ASSERT_TRUE(gateway_->execute(sql).isOk()) << sql;
  }
  // id:SEMAFOR|ID_CENY_DOM of every article.
  auto state = [this] {
    std::string out;
    // Reads identifiers 1 to 4, the three articles of the set-up and the one added above. An
    // article that goes missing would show as "no row".
    for (int id = 1; id <= 4; ++id) {
      out += (id > 1 ? " " : "") + std::to_string(id) + ":" +
             row("SELECT SEMAFOR, ID_CENY_DOM FROM ARTYKUL WHERE ID_ARTYKULU=" + std::to_string(id));
    }
    return out;
  };
  EXPECT_EQ(state(), "1:0|NULL 2:NULL|NULL 3:NULL|2 4:NULL|NULL");
  const std::uint64_t before = hash();
  // Without the argument and with 0: approval only, as the master-data
  // import has always had it.
  for (const char* text :
       {"call AL_ZATWIERDZ_ARTYKUL", "call AL_ZATWIERDZ_ARTYKUL(0)", "EXEC AL_ZATWIERDZ_ARTYKUL"}) {
    Status s = gateway_->execute(text);
    ASSERT_TRUE(s.isOk()) << text << ": " << s.message();
    // The approval sets SEMAFOR to 0 and leaves the default prices as they were, including the
    // missing one of article 2.
    EXPECT_EQ(state(), "1:0|NULL 2:0|NULL 3:0|2 4:0|NULL") << text;
    // Takes the approval back, so that the next spelling of the call starts from the same state.
    // Article 1 is left out because its SEMAFOR was 0 before. If the digest then matches, the call
    // changed nothing besides SEMAFOR.
    ASSERT_TRUE(gateway_->execute("UPDATE ARTYKUL SET SEMAFOR=NULL WHERE ID_ARTYKULU>1").isOk());
    EXPECT_EQ(hash(), before) << text;
  }
  // 1: the category's default price where the card has none.
  ok(Call{"AL_ZATWIERDZ_ARTYKUL", {"1"}});
  // Article 2 gets price 3 from category 1, and article 3 keeps its own 2. Article 4 stays without
  // one, as category 3 has no default. Article 1 is also in category 1 but was approved before, so
  // it is not touched.
  EXPECT_EQ(state(), "1:0|NULL 2:0|3 3:0|2 4:0|NULL");
  // The flag is checked as a number first: a text fails the conversion with 8114, while 2 converts
  // and is then refused by the procedure itself.
  EXPECT_REFUSALS((std::vector<Refusal>{
      {"neither 0 nor 1", Call{"AL_ZATWIERDZ_ARTYKUL", {"2"}}, 50000,
       "AL_ZATWIERDZ_ARTYKUL: parametr @cena_domyslna musi mieć wartość 0 lub 1 (podano 2)."},
      {"a text", Call{"AL_ZATWIERDZ_ARTYKUL", {literal(kHostileShort)}}, 8114, "Error converting"},
      {"too many arguments", Call{"AL_ZATWIERDZ_ARTYKUL", {"1", "1"}}, 8144,
       "has too many arguments specified."},
  }));
}

// Runs each test twice and puts the engine's name at the end of the test name, so that a failure
// shows where it happened and one engine can be chosen with a filter.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentProcedures, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PostgreSQL" : "SQLite";
                         });

}  // namespace
}  // namespace travex::host::db
