// kronva call, config, rights and session, run as the built program on a
// real host database: the module is loaded with dlopen and its exported
// procedures called by name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/db/host_database.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/app/file_text.hpp"

namespace {
namespace fs = std::filesystem;

// What one run of the program left behind. The code stays -1 unless the process exited by itself,
// so a crash matches none of the exit codes the tests expect.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

using travex::testing::slurp;

// Single quotes for the shell; every argument is ours.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  // A quote inside the argument closes the quoted text, adds an escaped quote and opens it again:
  // a'b becomes 'a'\''b'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Gives each test a folder of its own with a fresh host database in it, and runs the built program
// through the shell against that database. Nothing is carried from one test to the next.
class KronvaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("travex_app_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would otherwise bring its old files
    // along.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The comma is deliberate: the session test checks that it does not split the comma-separated
    // GLO_OWNERNAME.
    db_ = (dir_ / "firma,demo.db").string();
    // The gateway is local to SetUp, so this connection is gone before the program opens the file.
    auto gw = travex::host::SqliteGateway::open(db_);
    ASSERT_TRUE(gw.isOk()) << gw.status().message();
    travex::Status st = travex::host::db::createHostDatabase(**gw);
    ASSERT_TRUE(st.isOk()) << st.message();
    // The row that the first procedure call below looks up by field name.
    st = (*gw)->executeNative(
        "INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES (1, 'NAZWA', 1, 'Nazwa "
        "towaru')");
    ASSERT_TRUE(st.isOk()) << st.message();
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome kronva(const std::vector<std::string>& args) {
    std::string cmd = shellQuote(std::string(TRAVEX_BINARY_DIR) + "/app/kronva");
    for (const auto& a : args) cmd += " " + shellQuote(a);
    fs::path out = dir_ / "stdout.txt";
    fs::path err = dir_ / "stderr.txt";
    // Each run overwrites the same two files, which is why their contents are copied into the
    // Outcome before returning.
    cmd += " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
    // A settings file of the test's own, never the user's.
    std::string env = "KRONVA_INI=" + shellQuote((dir_ / "kronva.ini").string()) + " ";
    int status = std::system((env + cmd).c_str());
    Outcome r;
    // system() returns a wait status, not an exit code; the code can be taken out only when the
    // process exited normally.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  std::string write(const char* name, const std::string& content) {
    fs::path p = dir_ / name;
    // Binary mode keeps the bytes as given, and the temporary stream closes the file at the end of
    // the statement, before the program reads it.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  fs::path dir_;
  std::string db_;
};

TEST_F(KronvaTest, CallsExportedProceduresThroughTheLoadedLibrary) {
  // The stored name is NAZWA and the call asks for nazwa, so this also checks that case does not
  // matter.
  Outcome r = kronva({"call", "--db", db_, "POBIERZPOLEARTYKUTRANSFER", "nazwa"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Nazwa towaru\n");

  r = kronva({"call", "--db", db_, "WALIDUJ_POZIOMY", "1", "0", "17", "-4", "255"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Returns 0 and leaves the arguments by reference as they were.
  EXPECT_EQ(r.out, "0\narg3=17\narg4=-4\n");

  // These procedures take no arguments and return nothing, so success shows only as exit code 0
  // and empty output.
  for (const char* procedure : {"XML_GENERATOR", "GENERUJ_ZAPYTANIE", "LADUJKOLEJKEPOLARTYKULU"}) {
    r = kronva({"call", "--db", db_, procedure});
    EXPECT_EQ(r.code, 0) << procedure << ": " << r.err;
    EXPECT_EQ(r.out, "") << procedure;
  }
}

TEST_F(KronvaTest, RefusesBadCalls) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  // Code 2 marks a call that is wrong in itself, such as an unknown procedure, a wrong argument
  // count or a value out of range. Code 1 marks a well-formed call that cannot be carried out,
  // such as a missing library or company.
  const Case cases[] = {
      {{"NIE_MA_TAKIEJ"}, 2, "kronva: the module exports no procedure NIE_MA_TAKIEJ\n"},
      {{"TRAVEX:INIT"},
       2,
       "kronva: kronva call starts and stops the module itself; name another procedure\n"},
      {{"POBIERZPOLEARTYKUTRANSFER"}, 2, "kronva: POBIERZPOLEARTYKUTRANSFER takes 1 argument(s), 0 given\n"},
      {{"WALIDUJ_POZIOMY", "300", "0", "0", "0", "0"},
       2,
       "kronva: argument 1 '300' is not a byte (0..255)\n"},
      {{"XML_GENERATOR", "--module", "/nie/ma/libtravex.so"}, 1, nullptr},
      {{"XML_GENERATOR", "--company", "77"}, 1, "kronva: no company 77\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"call", "--db", db_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = kronva(args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << ": " << r.err;
    // A null text leaves the message unchecked; the missing library uses it and is judged by its
    // exit code alone.
    if (c.err) {
      EXPECT_EQ(r.err, c.err);
    }
  }
}

TEST_F(KronvaTest, TheScriptMustFitAndBeUsedUp) {
  std::string bad = write("bad.txt", "press \"Dalej\"\nklik\n");
  Outcome r = kronva({"call", "--db", db_, "XML_GENERATOR", "--script", bad});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "kronva: " + bad + ": line 2: unknown action 'klik'\n");

  std::string unused = write("unused.txt", "# nothing asks for this\npress \"Dalej\"\n");
  std::string transcript = (dir_ / "transcript.txt").string();
  r = kronva({"call", "--db", db_, "XML_GENERATOR", "--script", unused, "--transcript", transcript});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "kronva: the script was not used up: line 2: press \"Dalej\"\n");
  // The transcript is written even though the run ends with a failure.
  EXPECT_TRUE(fs::exists(transcript));
}

// Without --temp-dir or KRONVA_TEMP the temporary folder is one of this
// user alone (mode 0700), never a folder all users share.
TEST_F(KronvaTest, DefaultTemporaryFolderIsPrivate) {
  // The folder is not created here, so the program has to make the whole path below it.
  const fs::path home = dir_ / "home";
  // Built by hand instead of through kronva(), because the variables that could name another
  // temporary folder must be removed from the environment and HOME moved into the test's folder.
  const std::string cmd =
      "env -u KRONVA_TEMP -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u TMPDIR HOME=" + shellQuote(home.string()) +
      " KRONVA_INI=" + shellQuote((dir_ / "kronva.ini").string()) + " " +
      shellQuote(std::string(TRAVEX_BINARY_DIR) + "/app/kronva") + " session --db " + shellQuote(db_) + " >" +
      shellQuote((dir_ / "out.txt").string()) + " 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string out = slurp(dir_ / "out.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const fs::path temp = home / ".cache/kronva/tmp";
  EXPECT_NE(out.find("GLO_CUTEMP=" + temp.string() + "\n"), std::string::npos) << out;
  // Masking with all leaves the nine permission bits, which must be exactly the owner's three.
  EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(KronvaTest, SessionContextOfThisMachine) {
  Outcome r = kronva({"session", "--db", db_, "--temp-dir", "/var/tmp/", "--documents-dir", dir_.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The line break belongs to the search, so an expected value of 1 is not satisfied by 10.
  auto has = [&](const std::string& line) { return r.out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("GLO_ID_FIRMY=1")) << r.out;
  EXPECT_TRUE(has("GLO_ID_MAGAZYNU=1")) << r.out;
  EXPECT_TRUE(has("GLO_ID_UZYTKOWNIKA=1")) << r.out;
  // The trailing slash given on the command line is gone.
  EXPECT_TRUE(has("GLO_CUTEMP=/var/tmp")) << r.out;
  EXPECT_TRUE(has("GLO_CUDOCUMENTS=" + dir_.string())) << r.out;
  EXPECT_TRUE(has("GLO_PATH_INI=" + (dir_ / "kronva.ini").string())) << r.out;  // from KRONVA_INI
  EXPECT_TRUE(has("GLO_PATH=" + std::string(TRAVEX_BINARY_DIR) + "/app")) << r.out;
  // The database name is the second comma-separated field; the comma of
  // the file name cannot shift it.
  EXPECT_TRUE(
      has("GLO_OWNERNAME=sqlite,firma_demo," + fs::path(db_).parent_path().string() + "/firma_demo.db"))
      << r.out;

  // No company is given, so the message shows that company 1 is the default.
  r = kronva({"session", "--db", db_, "--warehouse", "9"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "kronva: no warehouse 9 in company 1\n");
}

TEST_F(KronvaTest, ConfigurationAndRightsCommands) {
  EXPECT_EQ(kronva({"config", "set", "--db", db_, "TerminalGrafika", "Tak", "--scope", "u"}).code, 0);
  EXPECT_EQ(kronva({"config", "set", "--db", db_, "IntrastatEmail", "biuro@firma.pl"}).code, 0);
  EXPECT_EQ(kronva({"config", "get", "--db", db_, "TerminalGrafika", "--scope", "u"}).out, "Tak\n");
  // The value was stored under scope u; without a scope the lookup does not find it and prints an
  // empty line.
  EXPECT_EQ(kronva({"config", "get", "--db", db_, "TerminalGrafika"}).out, "\n");
  // Stored without a scope and found under s, which makes s the default scope.
  EXPECT_EQ(kronva({"config", "get", "--db", db_, "IntrastatEmail", "--scope", "s"}).out, "biuro@firma.pl\n");
  Outcome bad = kronva({"config", "set", "--db", db_, "K", "V", "--scope", "x"});
  EXPECT_EQ(bad.code, 2);

  // A fresh database already grants this right, so revoking comes first and granting then has a
  // change to show.
  EXPECT_EQ(kronva({"rights", "get", "--db", db_, "ImportEksport"}).out, "1\n");
  EXPECT_EQ(kronva({"rights", "revoke", "--db", db_, "ImportEksport"}).code, 0);
  EXPECT_EQ(kronva({"rights", "get", "--db", db_, "ImportEksport"}).out, "0\n");
  EXPECT_EQ(kronva({"rights", "grant", "--db", db_, "ImportEksport"}).code, 0);
  EXPECT_EQ(kronva({"rights", "get", "--db", db_, "ImportEksport"}).out, "1\n");
}

}  // namespace
