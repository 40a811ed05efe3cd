// kronva intrastat on a host database on the run's PostgreSQL server and on
// a file, both made by db init and given the same declarations: the export
// writes the same IST files (byte for byte, well-formed for xmllint) and
// prints the same lines, and the receipts import records the same rows. The
// field chooser and the article field lookup, called through kronva, show
// and answer the same on both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/app/file_text.hpp"
#include "tests/app/kronva_process.hpp"
#include "tests/host/pg/pg_fixture.hpp"
#include "tests/support/pg_server.hpp"

namespace travex::testing {
namespace {

namespace fs = std::filesystem;

// Rows of a query through a gateway, one line each, NULL as "NULL".
std::string lines(SqlGateway& gateway, const std::string& text) {
  // A failed query comes back as text in place of rows, so the test that compares or prints the
  // result shows the engine's message.
  auto cursor = gateway.query(text);
  if (!cursor) return "error: " + cursor.status().message();
  std::string out;
  SqlRow row;
  while ((*cursor)->next(row)) {
    // Each value is followed by a bar, so a row has as many bars as columns. A rejected
    // declaration without a number reads "odrzucona|NULL|", and its NULL stays apart from an empty
    // text, which would leave nothing between the bars.
    for (const SqlValue& v : row) out += v.value_or("NULL") + "|";
    out += "\n";
  }
  return out;
}

// xmllint's verdict: empty when the file is well-formed.
std::string xmllint(const fs::path& file) {
  // The shell must get the path as one word. One of the exported files has apostrophes in its
  // name, and each of them becomes '\'' here: the quote is closed, an escaped apostrophe is added
  // and the quote is opened again. The last closing quote comes with the command below.
  std::string quoted = "'";
  for (const char c : file.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  // xmllint reports on stderr while popen reads only stdout, so without 2>&1 the reason for a
  // failure would be missing from the result.
  const std::string cmd = "xmllint --noout " + quoted + "' 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return "xmllint did not start";
  std::string said;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) said.append(buf, n);
  // pclose waits for the command and returns the wait status, not the bare exit code: on Linux an
  // exit code of 1 is shown as "exit 256".
  const int status = ::pclose(pipe);
  // Text printed with status 0 is returned too, so a mere warning already fails a comparison with
  // "".
  return status == 0 ? said : "exit " + std::to_string(status) + ": " + said;
}

// Declarations typed by users: an own number with an apostrophe and
// Polish letters, texts that XML must escape, a goods item over two rows.
const std::vector<std::string> kRows = {
    "INSERT INTO DEKLARACJA_INTRASTAT (ID_FIRMY, NR_WLASNY, TYP, RODZAJ, ROK, MIESIAC, NUMER, WERSJA, UC, "
    "MIEJSCOWOSC, DATA, WYPELNIAJACY, TELEFON, EMAIL, STATUS) VALUES (1, 'PZ/2024/05', 'P', 'D', 2024, 5, 1, "
    "1, "
    "'441000', 'Warszawa', 81604, 'Nowak & Syn <Jan>', '22 555 01 01', 'jan@zuraw.pl', 'nowa')",
    "INSERT INTO DEKLARACJA_INTRASTAT (ID_FIRMY, NR_WLASNY, TYP, RODZAJ, ROK, MIESIAC, NUMER, WERSJA, UC, "
    "MIEJSCOWOSC, DATA, WYPELNIAJACY, STATUS) VALUES (1, 'Wywóz ''Łódź''/05', 'W', 'D', 2024, 5, 2, 1, "
    "'441000', 'Łódź', 81605, 'Kowalska Ewa', 'nowa')",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_DEKLARACJI_INTRASTAT, POZ_ID, OPIS_TOWARU, KRAJ_WYSYLKI, "
    "WARUNKI_DOSTAWY, RODZAJ_TRANSAKCJI, KOD_TOWAROWY, RODZAJ_TRANSPORTU, KRAJ_POCHODZENIA, MASA_NETTO, "
    "WARTOSC_FAKTURY, WARTOSC_STATYSTYCZNA) VALUES (1, 1, 'Śruby \"M6\" & nakrętki', 'DE', 'EXW', '11', "
    "'73181595', '3', 'CN', 12.5, 100.5, 101.25)",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_DEKLARACJI_INTRASTAT, POZ_ID, ILOSC_UZUPELNIAJACA) VALUES "
    "(1, 1, 1000.4)",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_DEKLARACJI_INTRASTAT, POZ_ID, OPIS_TOWARU, KRAJ_WYSYLKI, "
    "MASA_NETTO, WARTOSC_FAKTURY, WARTOSC_STATYSTYCZNA, ID_KONTRAHENTA_UE) VALUES (2, 1, 'Kable', 'FR', 7, "
    "50, 55, 'FR12345678901')",
};

// Holds two databases with equal content, one in a file and one on the server. A test calls run()
// once per side with the same arguments and compares what comes back; local_ and remote_ read the
// tables directly.
class ServerIntrastatAndFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Declares server for the lines below, or skips the test. On a skip SetUp ends here with dir_
    // still empty, and TearDown still runs.
    TRAVEX_PG_URI_OR_SKIP(server);
    database_ = std::make_unique<host::pg::testing::PgTestDatabase>(server);
    uri_ = ::travex::testing::pgDatabaseUri(server, database_->name());
    // The process number keeps parallel runs apart. The tests of one process share the name one
    // after another, so leftovers are removed first.
    dir_ = fs::temp_directory_path() / ("travex_server_ist_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    for (const char* sub : {"file", "server"}) fs::create_directories(dir_ / sub / "ist");
    file_ = (dir_ / "host.db").string();
    // Both databases need their tables from db init before a gateway opens them and the rows go
    // in.
    ASSERT_EQ(runKronva({"db", "init", file_}, dir_), 0) << out();
    ASSERT_EQ(runKronva({"db", "init", uri_}, dir_), 0) << out();
    auto local = host::SqliteGateway::open(file_, host::OpenMode::Existing);
    ASSERT_TRUE(local) << local.status().message();
    local_ = std::move(*local);
    auto remote = host::sql::PgGateway::open(uri_);
    ASSERT_TRUE(remote) << remote.status().message();
    remote_ = std::move(*remote);
    // The two gateways are of different classes, and a braced list needs one element type, hence
    // the casts to the common base.
    for (SqlGateway* g : {static_cast<SqlGateway*>(local_.get()), static_cast<SqlGateway*>(remote_.get())}) {
      // Order matters: the items name declarations 1 and 2, the ids that the first two inserts get
      // in a fresh table.
      for (const std::string& s : kRows) ASSERT_TRUE(g->execute(s)) << s;
    }
  }
  void TearDown() override {
    // dir_ is empty when SetUp skipped. Setting TRAVEX_KEEP_TEST_DB, to whatever value, leaves the
    // folder with its databases and files for a look after the run.
    if (!dir_.empty() && !std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir_);
  }
  std::string out() const { return slurp(dir_ / "out.txt"); }
  // kronva on the file and on the server; its output with the side's
  // folder written as DIR.
  std::string run(const char* side, std::vector<std::string> args, int expected = 0) {
    // Each side has its own folder, so the exports of one side cannot overwrite or stand in for
    // those of the other.
    const fs::path folder = dir_ / side;
    for (std::string& a : args) {
      // Only an argument that is exactly DB is replaced, so "--db" stays. side is made a string
      // because comparing the bare pointers would compare addresses.
      if (a == "DB") a = std::string(side) == "file" ? file_ : uri_;
      // DIR counts as a prefix: for the side "file", "DIR/ist" becomes the path of dir_ followed
      // by "/file/ist".
      if (a.rfind("DIR", 0) == 0) a = folder.string() + a.substr(3);
    }
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; the output
    // is still returned after a wrong exit code.
    EXPECT_EQ(runKronva(args, dir_), expected) << side << ": " << out();
    std::string text = out();
    // Turns the side's path back into DIR, so that the outputs of both sides can be compared as
    // they are. The search starts over after each replacement and ends because DIR does not
    // contain the path.
    for (std::size_t at; (at = text.find(folder.string())) != std::string::npos;) {
      text.replace(at, folder.string().size(), "DIR");
    }
    return text;
  }

  std::unique_ptr<host::pg::testing::PgTestDatabase> database_;
  std::string uri_;
  std::string file_;
  fs::path dir_;
  std::unique_ptr<host::SqliteGateway> local_;
  // Members are destroyed in reverse order, so this connection closes before database_, the owner
  // of the server database, goes.
  std::unique_ptr<host::sql::PgGateway> remote_;
};

// The file's result is checked against fixed text first and then serves as the expected value for
// the server, so the two sides cannot agree on something wrong unnoticed.
TEST_F(ServerIntrastatAndFieldsTest, ExportAndReceiptsGiveWhatTheyGiveOnAFile) {
  const std::vector<std::string> exportArgs = {"intrastat", "export",  "--db",     "DB",
                                               "--folder",  "DIR/ist", "--marked", "1,2"};
  const std::string exported = run("file", exportArgs);
  // Shows how the names are built: slashes of the own number become underscores, so PZ/2024/05
  // gives IST_PZ_2024_05.xml, while apostrophes, the blank and Polish letters stay.
  EXPECT_EQ(exported,
            "exported 1 P/2024/05/1 to DIR/ist/IST_PZ_2024_05.xml\n"
            "exported 2 W/2024/05/2 to DIR/ist/IST_Wywóz 'Łódź'_05.xml\n");
  EXPECT_EQ(run("server", exportArgs), exported);
  std::vector<fs::path> written;
  for (const auto& e : fs::directory_iterator(dir_ / "file" / "ist")) written.push_back(e.path().filename());
  // A directory is listed in no particular order. Sorted, written[0] is the PZ file, which the
  // escaping check below relies on.
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 2U);
  for (const fs::path& name : written) {
    SCOPED_TRACE(name.string());
    const std::string onFile = slurp(dir_ / "file" / "ist" / name);
    EXPECT_EQ(slurp(dir_ / "server" / "ist" / name), onFile);
    // Checking the server's file is enough, as its bytes were just compared with the other one.
    EXPECT_EQ(xmllint(dir_ / "server" / "ist" / name), "");
    // The company's address of today gives the root its e-mail.
    EXPECT_NE(onFile.find("Email=\"biuro@zuraw.pl\""), std::string::npos) << onFile;
  }
  // The ampersand and the "<" must be escaped in an attribute value; XML allows a bare ">" there,
  // and the export leaves it.
  EXPECT_NE(slurp(dir_ / "server" / "ist" / written[0]).find("NazwiskoImie=\"Nowak &amp; Syn &lt;Jan>\""),
            std::string::npos);

  // An acceptance of the first, a rejection of the second with two errors,
  // and the rejection again (nothing new).
  const fs::path ista = dir_ / "ista.xml";
  const fs::path istb = dir_ / "istb.xml";
  // The unnamed stream is closed at the end of this statement, so the receipt is complete on disk
  // before kronva reads it.
  std::ofstream(ista, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ISTA><Akceptacja DataPrzyjecia=\"2024-06-05\" "
         "NrDeklaracji=\"PL441000/2024/000123\" NrWlasny=\"PZ/2024/05\" "
         "IdentyfikatorSystemowy=\"SYS-1\"/></ISTA>\n";
  std::ofstream(istb, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ISTB><Odrzucenie DataOdmowyPrzyjecia=\"2024-06-12\" "
         "NrWlasny=\"Wywóz 'Łódź'/05\" IdentyfikatorSystemowy=\"SYS-2\"><Blad Kod=\"E01\" OpisBledu=\"Zły "
         "kod\" Pozycja=\"1\"/><Blad Kod=\"E02\" OpisBledu=\"Brak masy\"/></Odrzucenie></ISTB>\n";
  for (const fs::path& receipt : {ista, istb, istb}) {
    const std::vector<std::string> args = {"intrastat", "import", "--db", "DB", "--file", receipt.string()};
    const std::string onFile = run("file", args);
    EXPECT_NE(onFile.find("recorded IST"), std::string::npos) << onFile;
    EXPECT_EQ(run("server", args), onFile);
  }
  for (const std::string& query :
       {std::string("SELECT ID_DEKLARACJI_INTRASTAT, NR_WLASNY, STATUS, NAZWA_PLIKU, DATA_EKSPORTU, "
                    "ID_UZYTKOWNIKA_EKSPORTU, NR_DEKLARACJI FROM DEKLARACJA_INTRASTAT ORDER BY 1"),
        std::string("SELECT ID_IST_AB, RODZAJ, DATA, NR_DEKLARACJI, NR_WLASNY, ID_SYSTEMOWY, KOD_BLEDU, "
                    "OPIS_BLEDU, POZYCJA_BLEDU, ID_DEKLARACJI_INTRASTAT FROM INTRASTAT_IST_AB ORDER BY 1")}) {
    // ORDER BY 1 sorts by the id, which gives both engines one row order. The check against ""
    // keeps two empty results from passing as equal.
    const std::string onFile = lines(*local_, query);
    EXPECT_EQ(lines(*remote_, query), onFile);
    EXPECT_NE(onFile, "");
  }
  EXPECT_EQ(lines(*remote_,
                  "SELECT STATUS, NR_DEKLARACJI FROM DEKLARACJA_INTRASTAT ORDER BY ID_DEKLARACJI_INTRASTAT"),
            "przyjęta|PL441000/2024/000123|\nodrzucona|NULL|\n");
  // One row for each of the two errors; had the repeated import recorded them again, the count
  // would be 4.
  EXPECT_EQ(lines(*remote_, "SELECT count(*) FROM INTRASTAT_IST_AB WHERE RODZAJ = 'ISTB'"), "2|\n");
}

TEST_F(ServerIntrastatAndFieldsTest, FieldChooserAndFieldLookupAnswerAsOnAFile) {
  // Doubled apostrophes are SQL's way to write one: the field is stored as O'X, with the transfer
  // name Pole O'X.
  const std::string field =
      "INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES (1, 'O''X', 1, 'Pole "
      "O''X')";
  ASSERT_TRUE(local_->execute(field));
  ASSERT_TRUE(remote_->execute(field));
  local_.reset();  // the file is kronva's while it runs
  std::string transcripts[2];
  int i = 0;
  for (const char* side : {"file", "server"}) {
    const fs::path folder = dir_ / side;
    // The script is written per side with the full path, because run() replaces DIR in arguments
    // only and not inside files.
    std::ofstream(folder / "script.txt")
        << "choose \"Kartoteka\" \"Kontrahent\"\nchoose \"Kartoteka\" \"Artykuł\"\n"
        << "choose \"#LIST2\" \"NAZWA\"\npress \">\"\nchoose \"#LIST2\" \"CenaNettoSprzedazyWybrana\"\n"
        << "press \">\"\npress \"...\"\nfile \"" << (folder / "wynik").string()
        << "\"\npress \"Zatwierdź\"\n";
    EXPECT_EQ(run(side, {"call", "--db", "DB", "WYBIERZPOLA", "Artykuł", "--script", "DIR/script.txt",
                         "--transcript", "DIR/t.txt"}),
              "");
    transcripts[i] = slurp(folder / "t.txt");
    // run() cleans only the printed output, so the path in the transcript is replaced here in the
    // same way.
    for (std::size_t at; (at = transcripts[i].find(folder.string())) != std::string::npos;) {
      transcripts[i].replace(at, folder.string().size(), "DIR");
    }
    ++i;
    // Lower case and trailing blanks still find O'X, and the answer is its transfer name. The
    // unknown O'Y below gives an empty line with exit code 0, not an error.
    EXPECT_EQ(run(side, {"call", "--db", "DB", "POBIERZPOLEARTYKUTRANSFER", "o'x  "}), "Pole O'X\n");
    EXPECT_EQ(run(side, {"call", "--db", "DB", "POBIERZPOLEARTYKUTRANSFER", "O'Y"}), "\n");
  }
  // The transcript shows the tab between field and table as a backslash and a t, hence the doubled
  // backslash.
  EXPECT_NE(transcripts[0].find("\"NAZWA\\tArtykuł\""), std::string::npos) << transcripts[0];
  // The bracket after the quote requires this field, chosen second, to be the last of its list.
  EXPECT_NE(transcripts[0].find("\"CenaNettoSprzedazyWybrana\\tArtykuł\"]"), std::string::npos)
      << transcripts[0];
  EXPECT_EQ(transcripts[1], transcripts[0]);
}

}  // namespace
}  // namespace travex::testing
