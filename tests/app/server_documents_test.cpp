// kronva import-documents and export-documents on a host database on the
// run's PostgreSQL server, beside the same commands on a file: the MW
// documents and the orders of a demo database file import into a server
// database with the natural-key rows (documents, positions, serial codes,
// stock, orders) they get in a file; refusals and stops answer and log
// alike and leave both databases as they were; and what the server exports
// is what the file exports from the same rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/file_text.hpp"
#include "tests/app/host_rows.hpp"
#include "tests/app/kronva_process.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace {
namespace fs = std::filesystem;

using travex::host::pg::testing::PgTestDatabase;

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// What the tests compare, by natural keys only: the ids of a target are its
// own.
const std::vector<std::string> kNaturalRows = {
    // documents with their warehouses and contractors
    "SELECT d.NUMER, d.RODZAJ_DOKUMENTU, d.DATA, d.FLAGA_STANU, d.ZATWIERDZONY, d.PRZYCHOD, d.ROZCHOD, "
    "d.WARTOSC_NETTO, d.WARTOSC_BRUTTO, d.SYM_WAL, d.UWAGI, d.OPIS, m.SYMBOL, c.SYMBOL, k.NAZWA, k.NIP "
    "FROM DOKUMENT_MAGAZYNOWY d LEFT JOIN MAGAZYN m ON m.ID_MAGAZYNU = d.ID_MAGAZYNU LEFT JOIN MAGAZYN c "
    "ON c.ID_MAGAZYNU = d.ID_MAGAZYNU_DOCELOWEGO LEFT JOIN KONTRAHENT k ON k.ID_KONTRAHENTA = "
    "d.ID_KONTRAHENTA",
    // positions with their documents and articles
    "SELECT d.NUMER, a.INDEKS_KATALOGOWY, p.RODZAJ_POZYCJI, p.RODZAJ_ARTYKULU, p.JEDNOSTKA, p.PRZELICZNIK, "
    "p.ILOSC, p.KOD_VAT, p.CENA_NETTO, p.CENA_BRUTTO, p.RABAT, p.NR_PACZKI FROM "
    "POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN DOKUMENT_MAGAZYNOWY d ON d.ID_DOK_MAGAZYNOWEGO = "
    "p.ID_DOK_MAGAZYNOWEGO JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU",
    // serial codes of positions
    "SELECT e.KOD_EGZEMPLARZA, d.NUMER, a.INDEKS_KATALOGOWY FROM KOD_EGZEMPLARZA e JOIN "
    "POZYCJA_DOKUMENTU_MAGAZYNOWEGO p ON p.ID_POZ_DOK_MAG = e.ID_POZYCJI_DOK_MAG JOIN DOKUMENT_MAGAZYNOWY d "
    "ON d.ID_DOK_MAGAZYNOWEGO = p.ID_DOK_MAGAZYNOWEGO JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU",
    // stock, counters and prices of the articles
    "SELECT a.INDEKS_KATALOGOWY, a.NAZWA, m.SYMBOL, a.STAN, a.ILOSC_EDYTOWANA, a.ZAREZERWOWANO, "
    "a.DO_ODBIORCOW, a.OD_DOSTAWCOW, a.CENA_ZAKUPU, a.SEMAFOR, a.WYROZNIK_SYNCHRONIZACJI FROM ARTYKUL a "
    "LEFT JOIN MAGAZYN m ON m.ID_MAGAZYNU = a.ID_MAGAZYNU",
    // orders and their positions
    "SELECT z.NUMER, z.RODZAJ, z.DATA, z.DATA_REALIZACJI, z.FLAGA_STANU, z.ZATWIERDZONE, z.WARTOSC_NETTO, "
    "z.RABAT, z.KURS_WALUTY, z.SYM_WAL, z.NR_ZAMOWIENIA_KLIENTA, z.OPIS, k.NAZWA FROM ZAMOWIENIE z LEFT "
    "JOIN KONTRAHENT k ON k.ID_KONTRAHENTA = z.ID_KONTRAHENTA",
    "SELECT z.NUMER, a.INDEKS_KATALOGOWY, p.ZAMOWIONO, p.ZREALIZOWANO, p.CENA_NETTO, p.CENA_BRUTTO, "
    "p.NARZUT, p.JEDNOSTKA, p.OPIS FROM POZYCJA_ZAMOWIENIA p JOIN ZAMOWIENIE z ON z.ID_ZAMOWIENIA = "
    "p.ID_ZAMOWIENIA JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU",
    // master rows the documents brought
    "SELECT NAZWA, NIP, KOD_POCZTOWY, MIEJSCOWOSC FROM KONTRAHENT",
    "SELECT SYMBOL, NAZWA FROM MAGAZYN",
    // mapping tables left behind
    "SELECT name FROM sysobjects WHERE xtype = 'U' AND name LIKE '%TYM'",
};

class ServerDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(server);
    server_ = server;
    dir_ = fs::temp_directory_path() / ("travex_server_docs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The source: a demo database file, its marked MW documents and
    // orders, the positions of its first document and of its first order.
    ASSERT_EQ(run({"db", "init", path("demo.db"), "--demo"}), 0) << out();
    for (const std::vector<std::string>& e : std::vector<std::vector<std::string>>{
             {"mw.txt", "--kind", "documents"},
             {"zam.txt", "--kind", "orders"},
             {"poz_dok.txt", "--kind", "positions", "--document", "1"},
             {"poz_zam.txt", "--kind", "order-positions", "--document", "1"},
         }) {
      std::vector<std::string> args = {"export-documents", "--db", path("demo.db"), "--file", path(e[0])};
      args.insert(args.end(), e.begin() + 1, e.end());
      ASSERT_EQ(run(args), 0) << e[0] << ": " << out();
    }
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // kronva with the arguments in the test's folder; out() is what it printed.
  int run(const std::vector<std::string>& args) { return travex::testing::runKronva(args, dir_); }
  std::string out() const { return travex::testing::slurp(dir_ / "out.txt"); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string log() const { return travex::testing::slurp(dir_ / "mag_import_log.txt"); }

  // A new host database as kronva db init makes it: a file, and one on the
  // server.
  std::string newFile(const std::string& name) {
    EXPECT_EQ(run({"db", "init", path(name)}), 0) << out();
    return path(name);
  }
  std::string newServerDatabase() {
    databases_.push_back(std::make_unique<PgTestDatabase>(server_));
    const std::string uri = ::travex::testing::pgDatabaseUri(server_, databases_.back()->name());
    EXPECT_EQ(run({"db", "init", uri}), 0) << out();
    return uri;
  }

  // The natural-key rows of a database.
  static std::vector<std::vector<std::string>> naturalRows(const std::string& db) {
    std::vector<std::vector<std::string>> out;
    const std::unique_ptr<travex::SqlGateway> gateway = travex::testing::openHostDatabaseOf(db);
    if (!gateway) return out;
    for (const std::string& q : kNaturalRows) out.push_back(travex::testing::sortedRows(*gateway, q));
    return out;
  }

  // What an import printed and logged, the database named the same.
  struct Outcome {
    int code;
    std::string printed;
    std::string logged;
  };
  Outcome importDocuments(const std::string& db, const std::string& file,
                          const std::vector<std::string>& options) {
    std::vector<std::string> args = {"import-documents", "--db", db, "--file", file};
    args.insert(args.end(), options.begin(), options.end());
    fs::remove(dir_ / "mag_import_log.txt");
    const int code = run(args);
    return {code, replaced(out(), db, "DB"), log()};
  }

  std::string server_;
  std::vector<std::unique_ptr<PgTestDatabase>> databases_;
  fs::path dir_;
};

TEST_F(ServerDocumentsTest, MwDocumentsAndOrdersImportAsIntoAFile) {
  const std::string file = newFile("target.db");
  const std::string server = newServerDatabase();
  struct Import {
    const char* file;
    std::vector<std::string> options;
  };
  const std::vector<std::string> answers = {"--answer-warehouse", "kontynuuj", "--answer-default-price",
                                            "nie"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), answers.begin(), answers.end());
    return more;
  };
  // Documents, then orders dated today, then positions into the first
  // document (approved: the stock moves at once) and into the first order.
  for (const Import& i : std::vector<Import>{
           {"mw.txt", answers},
           {"zam.txt", with({"--set-today"})},
           {"poz_dok.txt", with({"--into-document", "1"})},
           {"poz_zam.txt", with({"--into-order", "1"})},
       }) {
    SCOPED_TRACE(i.file);
    const Outcome onFile = importDocuments(file, path(i.file), i.options);
    ASSERT_EQ(onFile.code, 0) << onFile.printed;
    const Outcome onServer = importDocuments(server, path(i.file), i.options);
    EXPECT_EQ(onServer.code, 0);
    EXPECT_EQ(onServer.printed, onFile.printed);
    EXPECT_EQ(onServer.logged, onFile.logged);
  }
  const auto expected = naturalRows(file);
  ASSERT_EQ(expected.size(), kNaturalRows.size());
  // The demo's four MW documents became approved MP receipts with their
  // positions and serial codes; its orders came in approved.
  ASSERT_EQ(expected[0].size(), 4U);
  for (const std::string& d : expected[0]) EXPECT_EQ(d.rfind("MP/", 0), 0U) << d;
  EXPECT_GT(expected[1].size(), 4U);
  EXPECT_FALSE(expected[2].empty());
  EXPECT_FALSE(expected[4].empty());
  const auto got = naturalRows(server);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << kNaturalRows[i];
}

// Each refusal or stop: the same exit code, words and log lines on both
// engines, and neither database changed.
TEST_F(ServerDocumentsTest, RefusalsAndStopsAnswerAndLogAlike) {
  // A file whose declared row count of the documents does not hold.
  std::string bytes = travex::testing::slurp(path("mw.txt"));
  const std::size_t section = bytes.find("<HT><DOKUMENT_MAGAZYNOWY>");
  ASSERT_NE(section, std::string::npos);
  const std::size_t count = bytes.find("<LR>", section);
  ASSERT_NE(count, std::string::npos);
  bytes.replace(count, bytes.find("</LR>", count) - count, "<LR>5");
  std::ofstream(path("bad.txt"), std::ios::binary) << bytes;
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> options;
    int code;
  };
  const std::vector<Case> cases = {
      {"not well formed",
       path("bad.txt"),
       {"--answer-warehouse", "kontynuuj", "--answer-default-price", "nie"},
       5},
      {"no such file", path("none.txt"), {}, 5},
      {"stopped at the warehouse question",
       path("mw.txt"),
       {"--answer-warehouse", "przerwij", "--answer-default-price", "nie"},
       4},
      {"a question no option answers", path("mw.txt"), {"--answer-warehouse", "kontynuuj"}, 6},
      {"dry run", path("zam.txt"), {"--answer-default-price", "tak", "--dry-run"}, 0},
  };
  const std::string file = newFile("target.db");
  const std::string server = newServerDatabase();
  const auto before = naturalRows(file);
  ASSERT_EQ(naturalRows(server), before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome onFile = importDocuments(file, c.file, c.options);
    EXPECT_EQ(onFile.code, c.code) << onFile.printed;
    const Outcome onServer = importDocuments(server, c.file, c.options);
    EXPECT_EQ(onServer.code, c.code);
    EXPECT_EQ(onServer.printed, onFile.printed);
    EXPECT_EQ(onServer.logged, onFile.logged);
    EXPECT_EQ(naturalRows(file), before);
    EXPECT_EQ(naturalRows(server), before);
  }
}

// Documents and orders imported alike into a file and a server database
// export alike from both: marked MW documents, the positions of a
// document, marked orders, marked positions of an order.
TEST_F(ServerDocumentsTest, WhatTheServerExportsIsWhatTheFileExports) {
  const std::string file = newFile("target.db");
  const std::string server = newServerDatabase();
  const std::vector<std::string> answers = {"--answer-warehouse", "kontynuuj", "--answer-default-price",
                                            "nie"};
  for (const char* source : {"mw.txt", "zam.txt"}) {
    ASSERT_EQ(importDocuments(file, path(source), answers).code, 0) << source;
    ASSERT_EQ(importDocuments(server, path(source), answers).code, 0) << source;
  }
  // Two of the receipts made MW transfers again, to export as documents.
  const std::string transfers =
      "UPDATE DOKUMENT_MAGAZYNOWY SET RODZAJ_DOKUMENTU = 'MW', ID_TYPU = (SELECT ID_TYPU FROM "
      "TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = 1 AND SYGNATURA = 'MW'), ID_MAGAZYNU_DOCELOWEGO = (SELECT "
      "max(ID_MAGAZYNU) FROM MAGAZYN) WHERE ID_DOK_MAGAZYNOWEGO IN (1, 2)";
  for (const std::string& db : {file, server}) {
    const std::unique_ptr<travex::SqlGateway> gateway = travex::testing::openHostDatabaseOf(db);
    ASSERT_TRUE(gateway);
    ASSERT_TRUE(gateway->execute(transfers)) << db;
  }
  struct Export {
    std::vector<std::string> args;
    std::size_t sections;
  };
  for (const Export& e : std::vector<Export>{
           {{"--kind", "documents", "--marked", "1,2"}, 20},
           {{"--kind", "positions", "--document", "1"}, 11},
           {{"--kind", "orders", "--marked", "1,2"}, 16},
           {{"--kind", "order-positions", "--document", "2", "--positions", "7,9"}, 8},
       }) {
    SCOPED_TRACE(e.args[1]);
    std::vector<std::string> args = {"export-documents", "--db", file, "--file", path("from_file.txt")};
    args.insert(args.end(), e.args.begin(), e.args.end());
    ASSERT_EQ(run(args), 0) << out();
    args[2] = server;
    args[4] = path("from_server.txt");
    ASSERT_EQ(run(args), 0) << out();
    const auto expected = travex::testing::sectionsOf(path("from_file.txt"));
    EXPECT_EQ(expected.size(), e.sections);
    std::size_t rows = 0;
    for (const auto& [table, lines] : expected) rows += lines.size() - 1;
    EXPECT_GT(rows, e.sections);
    EXPECT_EQ(travex::testing::sectionsOf(path("from_server.txt")), expected);
  }
}

}  // namespace
