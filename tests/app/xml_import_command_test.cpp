// kronva xml-import reads one ECOD file as the import window does, imports
// it through the module's job and prints the outcome, the log and what was
// created; every refusal has its exit code and leaves the database as it
// was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/app/file_text.hpp"

namespace {
namespace fs = std::filesystem;

using travex::testing::slurp;

// The fixture runs the built program as a child process and judges it from outside, by its exit
// code, its captured output and queries on the database file it leaves. SetUp makes a demo
// database in a fresh folder, run fills out.txt and err.txt there, and value opens the same
// host.db through a gateway of its own. Each run overwrites both captures, so out and err speak
// only of the latest one and must be checked before the next.
class XmlImportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of tests running at the same time apart.
    dir_ = fs::temp_directory_path() / ("travex_xml_import_cmd_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a killed run could otherwise bring its old
    // database into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without its
    // database.
    ASSERT_EQ(run("db init " + path("host.db") + " --demo --scale 1"), 0) << err();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The line goes through the shell unquoted, so a space or a shell character in args or in the
  // folder's path would change the command. KRONVA_INI is set for this one command and not for the
  // test process.
  int run(const std::string& args) {
    const std::string cmd = "KRONVA_INI=" + path("kronva.ini") + " " + std::string(TRAVEX_BINARY_DIR) +
                            "/app/kronva " + args + " >" + path("out.txt") + " 2>" + path("err.txt");
    const int status = std::system(cmd.c_str());
    // std::system gives a wait status, not the exit code, so the code has to be taken out with the
    // macros. A command that did not exit normally gives -1, which matches none of the expected
    // codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return slurp(dir_ / "out.txt"); }
  std::string err() const { return slurp(dir_ / "err.txt"); }
  // Reads the first column of the first row. A SQL NULL comes back as the text "NULL", while a
  // failed query or a result without rows gives an empty string. An aggregate such as min over no
  // rows still yields one row, so its callers compare with "NULL" and not with empty.
  std::string value(const std::string& sql) {
    auto gw = travex::host::SqliteGateway::open(path("host.db"));
    EXPECT_TRUE(gw.isOk());
    if (!gw.isOk()) return {};
    auto cursor = (*gw)->query(sql);
    travex::SqlRow row;
    if (!cursor.isOk() || !(*cursor)->next(row) || row.empty()) return {};
    return row[0].value_or("NULL");
  }
  std::string write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path reaches a command. Binary mode keeps the bytes as given, which the case with
    // invalid UTF-8 needs.
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }

  fs::path dir_;
};

// Builds an order of two lines: the given article, 2 pieces at 1.25, and a second article without
// a price that the import is expected to log. The arguments are pasted in unescaped, so a & or <
// in them would break the XML.
std::string orderFile(const std::string& iln, const std::string& ean, const std::string& number) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document-Order>\n  <Order-Header>\n"
         "    <OrdersNumber>" +
         number +
         "</OrdersNumber>\n    <OrdersDate>2015-03-15</OrdersDate>\n  </Order-Header>\n"
         "  <Order-Parties>\n    <Buyer><ILN>" +
         iln + "</ILN></Buyer>\n  </Order-Parties>\n  <Order-Lines>\n    <Line><Line-Item>\n      <EAN>" +
         ean +
         "</EAN>\n      <OrderedQuantity>2</OrderedQuantity>\n      "
         "<OrderedUnitNetPrice>1.25</OrderedUnitNetPrice>\n"
         "    </Line-Item></Line>\n    <Line><Line-Item>\n      <EAN>0000000000000</EAN>\n"
         "      <OrderedQuantity>1</OrderedQuantity>\n    </Line-Item></Line>\n  "
         "</Order-Lines>\n</Document-Order>\n";
}

TEST_F(XmlImportCommandTest, ImportsOnceAndRefusesWhatItCannotRead) {
  // ISNULL drops partners whose ILN is NULL as well as those where it is empty. Only the first row
  // is read, so the ORDER BY is what makes the choice repeatable.
  const std::string iln = value(
      "SELECT ILN FROM KONTRAHENT WHERE ID_FIRMY = 1 AND ISNULL(ILN, '') <> '' ORDER BY ID_KONTRAHENTA");
  const std::string ean = value("SELECT EAN FROM ARTYKUL WHERE ISNULL(EAN, '') <> '' ORDER BY ID_ARTYKULU");
  ASSERT_FALSE(iln.empty());
  ASSERT_FALSE(ean.empty());
  const std::string good = write("order.xml", orderFile(iln, ean, "ZAM/CLI/1"));
  // The count before the first import is the base for every later check. With 40 orders here, 41
  // must stand after the first import and after each case below.
  const std::string orders = value("SELECT count(*) FROM ZAMOWIENIE");

  // The order, with the partner's OrdersNumber: one customer order and a
  // log line for the unknown article.
  ASSERT_EQ(run("xml-import --db " + path("host.db") + " --kind order --file " + good), 0) << err() << out();
  // Taking the highest id assumes that a new order is numbered above the existing ones; the check
  // of the partner's number below would expose a wrong pick.
  const std::string created = value("SELECT max(ID_ZAMOWIENIA) FROM ZAMOWIENIE");
  EXPECT_EQ(value("SELECT count(*) FROM ZAMOWIENIE"), std::to_string(std::stoll(orders) + 1));
  EXPECT_EQ(value("SELECT NR_ZAMOWIENIA_KLIENTA FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = " + created),
            "ZAM/CLI/1");
  const std::string number = value("SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = " + created);
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(out().rfind("Import zakończony!\nlog:\n Artykul: 0000000000000;\n opis: ", 0), 0u) << out();
  // The line breaks on both sides pin a whole line, so a longer number or trailing text does not
  // pass.
  EXPECT_NE(out().find("\norder " + created + ": " + number + "\n"), std::string::npos) << out();

  struct Case {
    const char* name;
    std::string args;
    int exit;
    std::string inOut;  // a text stdout holds
    std::string inErr;  // a text stderr holds
  };
  const std::string db = "xml-import --db " + path("host.db");
  const std::string withProfile =
      value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT_PROFIL_XML WHERE ID_PROFILU > 0");
  const std::string withoutProfile = value(
      "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_KONTRAHENTA NOT IN "
      "(SELECT ID_KONTRAHENTA FROM KONTRAHENT_PROFIL_XML)");
  const std::string ofAnotherCompany =
      value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY <> 1");
  ASSERT_NE(withProfile, "NULL");
  ASSERT_NE(ofAnotherCompany, "NULL");
  // These cases rely on the import above: order.xml creates nothing here only because its order
  // already exists. That still exits with 0, while a refused import exits with 5 and a bad
  // argument with 2. In the case with invalid UTF-8, B9 is a continuation byte without a lead
  // byte, although the file declares UTF-8.
  const std::vector<Case> cases = {
      {"the same file again", db + " --kind order --file " + good, 0, "nothing created", ""},
      {"an unknown ILN",
       db + " --kind order --file " + write("unknown.xml", orderFile("5900000000099", ean, "Z/2")), 5,
       "Brak w bazie kontrahenta o podanym w pliku numerze ILN \n i dokument nie zostanie wstawiony", ""},
      {"bytes that are not UTF-8",
       db + " --kind order --file " + write("bad.xml", orderFile(iln, ean, "Z/\xB9\xEA/3")), 5, "",
       "Wystąpił problem z wczytaniem pliku XML. Prawdopodobnie jego struktura jest nieprawidłowa"},
      {"an order read as an invoice", db + " --kind invoice --file " + good, 5, "Import przerwany błędem!",
       "Ten plik nie zawiera faktury w formacie XML ECOD!"},
      {"no such file", db + " --kind order --file " + path("none.xml"), 5, "", "Błąd otwarcia pliku "},
      {"a contractor's XML profile", db + " --kind order --contractor " + withProfile + " --file " + good, 0,
       "nothing created", ""},
      {"a contractor without an XML profile",
       db + " --kind order --contractor " + withoutProfile + " --file " + good, 5, "",
       "Wybrany kontrahent nie posiada przypisanego domyślnego wariantu wymiany danych XML!"},
      {"a contractor of another company",
       db + " --kind order --contractor " + ofAnotherCompany + " --file " + good, 5, "",
       "no contractor " + ofAnotherCompany + " in company 1"},
      {"an unknown kind", db + " --kind despatch --file " + good, 2, "", "unknown kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.args), c.exit) << out() << err();
    // An empty expected text is found at position 0 of any string, so such a case leaves that
    // stream unchecked.
    EXPECT_NE(out().find(c.inOut), std::string::npos) << out();
    EXPECT_NE(err().find(c.inErr), std::string::npos) << err();
    EXPECT_EQ(value("SELECT count(*) FROM ZAMOWIENIE"), std::to_string(std::stoll(orders) + 1));
  }
}

// What the command lists is what its own import made: an order another
// user's import adds meanwhile (here a trigger on the same database) is not
// reported as created.
TEST_F(XmlImportCommandTest, ListsOnlyWhatItsImportMade) {
  const std::string iln = value(
      "SELECT ILN FROM KONTRAHENT WHERE ID_FIRMY = 1 AND ISNULL(ILN, '') <> '' ORDER BY ID_KONTRAHENTA");
  const std::string ean = value("SELECT EAN FROM ARTYKUL WHERE ISNULL(EAN, '') <> '' ORDER BY ID_ARTYKULU");
  {
    // The trigger is stored in the database file and so fires for the command's own connection
    // too. The inner block releases this gateway before the command starts.
    auto gw = travex::host::SqliteGateway::open(path("host.db"));
    ASSERT_TRUE(gw.isOk());
    // The WHEN clause keeps the trigger from answering its own row. An imported order 12 would
    // bring a foreign order 1012, so a report built from the highest ids would list the wrong one.
    ASSERT_TRUE((*gw)
                    ->executeNative(
                        "CREATE TRIGGER another_user AFTER INSERT ON ZAMOWIENIE WHEN NEW.NUMER <> 'ZO/OBCE' "
                        "BEGIN INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, NUMER, RODZAJ) "
                        "VALUES (NEW.ID_ZAMOWIENIA + 1000, NEW.ID_FIRMY, NEW.ID_MAGAZYNU, 'ZO/OBCE', 1); END")
                    .isOk());
  }
  const std::string file = write("order.xml", orderFile(iln, ean, "ZAM/CLI/2"));
  ASSERT_EQ(run("xml-import --db " + path("host.db") + " --kind order --file " + file), 0) << err() << out();
  // The highest id now belongs to the trigger's row, so the imported order is found by the
  // partner's number, which the trigger does not fill in.
  const std::string made =
      value("SELECT ID_ZAMOWIENIA FROM ZAMOWIENIE WHERE NR_ZAMOWIENIA_KLIENTA = 'ZAM/CLI/2'");
  ASSERT_NE(made, "NULL");
  // Proves that the trigger fired; without this, the missing ZO/OBCE in the output would show
  // nothing.
  ASSERT_EQ(value("SELECT count(*) FROM ZAMOWIENIE WHERE NUMER = 'ZO/OBCE'"), "1");
  const std::string number = value("SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = " + made);
  EXPECT_NE(out().find("\norder " + made + ": " + number + "\n"), std::string::npos) << out();
  EXPECT_EQ(out().find("ZO/OBCE"), std::string::npos) << out();
}

}  // namespace
