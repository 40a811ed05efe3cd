// kronva xml-export and xml-import on a host database on the run's
// PostgreSQL server, against the same rows in a file: the demo database and
// its XML trading partner (a second demo database, whose company 2 trades
// with company 1) each copied to a server database. The server writes the
// same files as the file does, sound XML, and an import into the server
// makes the rows an import into the file makes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/app/file_text.hpp"
#include "tests/host/pg/pg_copy.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace {
namespace fs = std::filesystem;

using travex::host::pg::testing::PgTestDatabase;

// Makes one shell word of a text, whatever it contains: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The rows of a text through a gateway, one line each.
std::string linesOf(travex::SqlGateway& gateway, const std::string& text) {
  auto cursor = gateway.query(text);
  // The message takes the place of the rows, so a query that fails on one engine only cannot look
  // like an empty table.
  if (!cursor) return "failed: " + cursor.status().message();
  std::string out;
  travex::SqlRow row;
  while ((*cursor)->next(row)) {
    for (const travex::SqlValue& v : row) out += v.value_or("NULL") + "|";
    out += "\n";
  }
  // next() returning false may also mean that reading broke off. The status tells the two apart,
  // and the added text keeps a cut-off result from passing as a complete one.
  if (!(*cursor)->status()) out += "failed: " + (*cursor)->status().message();
  return out;
}

// The files of a folder, by name, with their bytes.
std::vector<std::pair<std::string, std::string>> filesOf(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    out.emplace_back(entry.path().filename().string(), travex::testing::slurp(entry.path()));
  }
  // Directory order is unspecified. Sorted by name, two folders can be compared in one step that
  // covers the number of files, their names and their bytes.
  std::sort(out.begin(), out.end());
  return out;
}

// Each test runs kronva on a file and on its server copy and takes the file's result as the
// expected one. run() leaves the output in out.txt, where the next run replaces it, so a test must
// read it in between.
class ServerXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRAVEX_PG_URI_OR_SKIP(server);
    // Process number and test name together give each test its own folder, also when tests run
    // side by side.
    dir_ = fs::temp_directory_path() / ("travex_server_xml_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The same rows in a file and on the server, for both databases.
    for (const char* name : {"demo", "partner"}) {
      const std::string path = file(std::string(name) + ".db");
      // Demo rows are generated once, in the file. The server database is initialised without
      // --demo and gets its rows by copying, so both start from the same data.
      ASSERT_EQ(run({"db", "init", path, "--demo", "--scale", "1"}), 0) << out();
      // This is a reference into the vector, and the next emplace_back may move the elements; it
      // is used only within this pass.
      auto& database = databases_.emplace_back(std::make_unique<PgTestDatabase>(server));
      // Pushed in step with databases_, so index 0 is demo and 1 is partner, the numbers that
      // openServer() takes.
      uris_.push_back(::travex::testing::pgDatabaseUri(server, database->name()));
      ASSERT_EQ(run({"db", "init", uris_.back()}), 0) << out();
      auto raw = database->connect();
      ASSERT_TRUE(travex::host::pg::testing::copySqliteRows(path, *raw));
    }
  }
  void TearDown() override {
    // After a skip dir_ is still empty and there is no folder to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  int run(std::vector<std::string> args) {
    // Commands other than db get both folder options, which keeps their working files and
    // documents inside the test's folder. args must not be empty, as its first element is read
    // here.
    if (args[0] != "db") {
      for (const char* option : {"--temp-dir", "--documents-dir"}) {
        args.emplace_back(option);
        args.push_back(dir_.string());
      }
    }
    // The variable is set for this one command and points into the test's folder, so the settings
    // of whoever runs the tests do not count.
    std::string command = "KRONVA_INI=" + quote((dir_ / "kronva.ini").string()) + " " +
                          quote(std::string(TRAVEX_BINARY_DIR) + "/app/kronva");
    for (const std::string& a : args) command += " " + quote(a);
    // stderr is joined to stdout after that has been sent to the file, so both land in out.txt.
    // With /dev/null as input, a command that asks for something meets the end of input and does
    // not wait for a terminal.
    command += " >" + quote((dir_ / "out.txt").string()) + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code. -1 stands for an end other than a normal
    // exit and equals no real exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return travex::testing::slurp(dir_ / "out.txt"); }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  // The output with the folder's path cut out.
  std::string shownOutput() const {
    std::string text = out();
    for (std::size_t at; (at = text.find(dir_.string())) != std::string::npos;)
      text.erase(at, dir_.string().size());
    return text;
  }

  // Returns null after reporting the failure, since ASSERT cannot be used in a function with a
  // result; callers test the pointer before using it.
  std::unique_ptr<travex::host::SqliteGateway> openFile(const char* name) {
    auto g = travex::host::SqliteGateway::open(file(name), travex::host::OpenMode::Existing);
    EXPECT_TRUE(g) << g.status().message();
    return g ? std::move(*g) : nullptr;
  }
  std::unique_ptr<travex::host::sql::PgGateway> openServer(std::size_t n) {
    auto g = travex::host::sql::PgGateway::open(uris_.at(n));
    EXPECT_TRUE(g) << g.status().message();
    return g ? std::move(*g) : nullptr;
  }

  fs::path dir_;
  std::vector<std::unique_ptr<PgTestDatabase>> databases_;
  std::vector<std::string> uris_;  // demo, partner
};

TEST_F(ServerXmlTest, ExportFromTheServerWritesTheFilesOfTheFile) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"--kind", "invoices", "--marked", "1,2,3,4,5,6"}},
      {{"--kind", "invoices", "--marked", "1,3", "--duplicate", "--style"}},
      {{"--kind", "orders", "--marked", "1,2,3"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string kind = c.args[1];
    const fs::path onFile = dir_ / ("file_" + std::to_string(n));
    // The number is raised only here, so both folders of a case share it: file_0 and server_0,
    // then file_1 and server_1.
    const fs::path onServer = dir_ / ("server_" + std::to_string(n++));
    fs::create_directories(onFile);
    fs::create_directories(onServer);
    // The positions matter: args[2] is the database and args[4] the folder, and only these two are
    // exchanged for the server's run.
    std::vector<std::string> args = {"xml-export", "--db", file("demo.db"), "--folder", onFile.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(run(args), 0) << out();
    // Must be taken before the second run overwrites out.txt.
    std::string fromFile = shownOutput();
    args[2] = uris_[0];
    args[4] = onServer.string();
    ASSERT_EQ(run(args), 0) << out();
    std::string fromServer = shownOutput();
    // With dir_ already cut out, the paths still differ in the folder: "/file_0/" against
    // "/server_0/". Both become "/x_0/", so what remains different is a real difference in output.
    for (std::string* text : {&fromFile, &fromServer}) {
      for (const char* folder : {"/file_", "/server_"}) {
        for (std::size_t at; (at = text->find(folder)) != std::string::npos;)
          text->replace(at, std::string(folder).size(), "/x_");
      }
    }
    EXPECT_EQ(fromServer, fromFile) << kind;
    const auto written = filesOf(onFile);
    // Without a minimum, two empty folders would count as equal.
    EXPECT_GE(written.size(), 2U) << kind;
    EXPECT_EQ(filesOf(onServer), written) << kind;
    for (const auto& [name, bytes] : written) {
      EXPECT_EQ(std::system(("xmllint --noout " + quote((onServer / name).string())).c_str()), 0) << name;
    }
  }
  // The marks of the exported documents, as on the file.
  auto local = openFile("demo.db");
  auto remote = openServer(0);
  ASSERT_TRUE(local && remote);
  // Both databases went through the same exports in the same order, so the session numbers must
  // agree as well as the marked ids.
  const std::string marks = "SELECT UZYCIE, ID, ID_SESJI FROM ZAZNACZONE ORDER BY UZYCIE, ID";
  EXPECT_EQ(linesOf(*remote, marks), linesOf(*local, marks));
}

// The XML is exported once, from the file, and the same files are then imported on both sides, so
// a difference can come only from the import.
TEST_F(ServerXmlTest, ImportIntoTheServerMakesTheRowsOfTheFile) {
  const fs::path folder = dir_ / "xml";
  fs::create_directories(folder);
  for (const char* kind : {"invoices", "orders"}) {
    ASSERT_EQ(run({"xml-export", "--db", file("demo.db"), "--kind", kind, "--folder", folder.string(),
                   "--marked", "1,2,3"}),
              0)
        << out();
  }
  // The partner databases are opened here to read their highest ids before the first import; the
  // same gateways read the new rows afterwards.
  auto local = openFile("partner.db");
  auto remote = openServer(1);
  ASSERT_TRUE(local && remote);
  const std::string before = linesOf(*local, "SELECT max(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY");
  // linesOf() gives the number followed by a bar and a line end; the part before the bar goes into
  // the queries below. Ids above it belong to documents that the imports made.
  const std::string invoicesBefore = before.substr(0, before.find('|'));
  const std::string orders = linesOf(*local, "SELECT max(ID_ZAMOWIENIA) FROM ZAMOWIENIE");
  const std::string ordersBefore = orders.substr(0, orders.find('|'));
  int imported = 0;
  for (const auto& [name, bytes] : filesOf(folder)) {
    // Both kinds lie in one folder, so the kind is told by the content; a file without
    // Document-Invoice is taken for an order.
    const std::string kind = bytes.find("Document-Invoice") != std::string::npos ? "invoice" : "order";
    std::vector<std::string> args = {"xml-import", "--db",   file("partner.db"),
                                     "--company",  "2",      "--kind",
                                     kind,         "--file", (folder / name).string()};
    // The exit code is not required to be 0. A file that the import refuses must be refused on the
    // server with the same code and the same words.
    const int onFile = run(args);
    const std::string fromFile = shownOutput();
    args[2] = uris_[1];
    EXPECT_EQ(run(args), onFile) << name << "\n" << out();
    EXPECT_EQ(shownOutput(), fromFile) << name;
    imported += onFile == 0 ? 1 : 0;
  }
  // Keeps the test from passing when nearly everything was refused alike on both sides.
  EXPECT_GE(imported, 2);
  // The documents made, their lines, the contractors and articles they
  // point at: the same on both.
  const std::vector<std::string> made = {
      "SELECT ID_DOKUMENTU_HANDLOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, ID_TYPU, NUMER, "
      "DATA_WYSTAWIENIA, "
      "DATA_SPRZEDAZY, TERMIN_PLAT, WARTOSC_NETTO, WARTOSC_BRUTTO, SYM_WAL, RODZAJ, FLAGA_STANU, uwagi FROM "
      "DOKUMENT_HANDLOWY WHERE ID_DOKUMENTU_HANDLOWEGO > " +
          invoicesBefore + " ORDER BY 1",
      "SELECT ID_DOKUMENTU_HANDLOWEGO, LP, ID_ARTYKULU, NAZWA, JEDNOSTKA, ILOSC, CENA_NETTO, KOD_VAT, "
      "NR_SERII, "
      "DATA_WAZNOSCI FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE ID_DOKUMENTU_HANDLOWEGO > " +
          invoicesBefore + " ORDER BY 1, 2",
      "SELECT ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, ID_TYPU, NUMER, DATA, DATA_REALIZACJI, "
      "WARTOSC_NETTO, NR_ZAMOWIENIA_KLIENTA, SYM_WAL, uwagi FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA > " +
          ordersBefore + " ORDER BY 1",
      "SELECT ID_ZAMOWIENIA, ID_ARTYKULU, JEDNOSTKA, KOD_VAT, ZAMOWIONO, CENA_NETTO, CENA_BRUTTO, "
      "PRZELICZNIK, "
      "OPIS FROM POZYCJA_ZAMOWIENIA WHERE ID_ZAMOWIENIA > " +
          ordersBefore + " ORDER BY ID_POZYCJI_ZAMOWIENIA",
  };
  // Each query must find something, so at least one invoice and one order, both with lines, have
  // to come through. The ids are compared too: the server must go on numbering after the copied
  // rows just as the file does.
  for (const std::string& text : made) {
    const std::string expected = linesOf(*local, text);
    EXPECT_NE(expected, "") << text;
    EXPECT_EQ(linesOf(*remote, text), expected) << text;
  }
}

}  // namespace
