// How kronva's commands treat the database file they are given: only
// `kronva db init` makes one; every other command opens an existing host
// database and leaves any other file exactly as it was. An import is
// refused before it reads its file when the database cannot be written,
// waits for another program's lock only within its bound, and names its
// failed rows on stderr. Session ids are checked as whole positive numbers
// that exist. Everything runs the built kronva on real files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/app/file_text.hpp"

namespace {
namespace fs = std::filesystem;

using travex::testing::slurp;

void spit(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Single quotes for the shell; every argument is ours.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// What a folder holds: names and contents, so that "nothing changed"
// covers journal files made beside a database too.
std::string folderState(const fs::path& dir) {
  std::string state;
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path());
  std::sort(names.begin(), names.end());
  for (const auto& p : names) {
    state += p.filename().string() + (fs::is_directory(p) ? "/\n" : ":" + slurp(p) + "\n");
  }
  return state;
}

// One value of a query on a database file, read through the gateway.
std::string scalar(const std::string& db, const std::string& tsql) {
  auto gw = travex::host::SqliteGateway::open(db, travex::host::OpenMode::Existing);
  if (!gw) return "(" + gw.status().message() + ")";
  auto cursor = (*gw)->query(tsql);
  if (!cursor) return "(" + cursor.status().message() + ")";
  travex::SqlRow row;
  if (!(*cursor)->next(row) || row.empty() || !row[0]) return "";
  return *row[0];
}

class DatabaseOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_dbopen_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    fs::create_directories(dir_ / "files");
    // The log and the settings go to a folder every run may write.
    fs::permissions(dir_ / "work", fs::perms::all);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return (dir_ / "files" / name).string(); }
  std::string folders() const {
    const std::string work = (dir_ / "work").string();
    return " --temp-dir " + quote(work) + " --documents-dir " + quote(work);
  }
  std::string command(const std::string& args, const std::string& prefix = {}) const {
    return "KRONVA_INI=" + quote((dir_ / "work" / "kronva.ini").string()) + " " + prefix +
           quote(std::string(TRAVEX_BINARY_DIR) + "/app/kronva") + " " + args;
  }
  int run(const std::string& args, const std::string& prefix = {}) {
    const std::string cmd = command(args, prefix) + " >" + quote(outFile()) + " 2>" + quote(errFile());
    return exitCode(std::system(cmd.c_str()));
  }
  std::string outFile() const { return (dir_ / "out.txt").string(); }
  std::string errFile() const { return (dir_ / "err.txt").string(); }
  std::string out() const { return slurp(outFile()); }
  std::string err() const { return slurp(errFile()); }

  // A demo database and an export of its articles, prices and contractors.
  void makeExport() {
    ASSERT_EQ(run("db init " + quote(path("source.db")) + " --demo"), 0) << err();
    ASSERT_EQ(run("export --db " + quote(path("source.db")) + " --file " + quote(path("file.txt")) +
                  " --modules kontrahent,ceny,artykuly --all-warehouses" + folders()),
              0)
        << err();
  }
  std::string importArgs(const std::string& db) const {
    return "import --db " + quote(db) + " --file " + quote(path("file.txt")) + " --answer-warehouse tak" +
           folders();
  }

  fs::path dir_;
};

// Exactly one line, on stderr, beginning "kronva: ".
::testing::AssertionResult oneLine(const std::string& e) {
  if (e.rfind("kronva: ", 0) == 0 && !e.empty() && e.back() == '\n' && e.find('\n') == e.size() - 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not one kronva line: " << e;
}

TEST_F(DatabaseOpenTest, OnlyDbInitMakesADatabaseAndOtherFilesAreLeftAsTheyWere) {
  makeExport();
  fs::remove_all(dir_ / "files" / "source.db");
  // A SQLite database of another program.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("foreign.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE TOWARY (NAZWA TEXT); INSERT INTO TOWARY VALUES ('mleko');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // A database with a state table of the same name but not the host's row.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("other_state.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE ZELTADBSTATE (PRGKOD int, DBWER decimal(9,2));", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  spit(path("empty.db"), "");
  spit(path("notes.db"), "zakupy: mleko, chleb\n");
  fs::create_directories(path("folder.db"));
  spit(path("folder.db") + "/inside.txt", "x");

  struct File {
    const char* name;
    const char* says;  // the reason in the one line
  };
  const File files[] = {
      {"foreign.db", " is not a host database: it holds no host schema\n"},
      {"other_state.db", " is not a host database: its state table holds no row of the host program\n"},
      {"empty.db", " is not a host database: it holds no host schema\n"},
      {"notes.db", " is not a host database: file is not a database\n"},
      {"folder.db", " is not a host database: it is a directory\n"},
      {"typo.db", ": the file does not exist\n"},
  };
  const std::string commands[] = {
      "sql --db DB 'SELECT 1'",
      "session --db DB",
      "import --db DB --file " + quote(path("file.txt")) + " --answer-warehouse tak" + folders(),
      "export --db DB --file " + quote(path("out.txt")) + " --modules kontrahent" + folders(),
      "call --db DB XML_GENERATOR" + folders(),
      "config get TerminalGrafika --db DB",
      "rights get ImportEksport --db DB",
  };
  const std::string before = folderState(dir_ / "files");
  for (const File& f : files) {
    for (const std::string& c : commands) {
      std::string args = c;
      args.replace(args.find("DB"), 2, quote(path(f.name)));
      SCOPED_TRACE(args);
      EXPECT_EQ(run(args), 1);
      const std::string e = err();
      EXPECT_TRUE(oneLine(e));
      EXPECT_NE(e.find(path(f.name) + f.says), std::string::npos) << e;
      EXPECT_EQ(out(), "");
      // Byte for byte, no journal beside them, no missing file made, no
      // export file written.
      EXPECT_EQ(folderState(dir_ / "files"), before);
    }
  }
}

TEST_F(DatabaseOpenTest, DbInitRefusesDirectoriesAndReplacesOnlyFiles) {
  fs::create_directories(path("empty_dir"));
  fs::create_directories(path("full_dir"));
  spit(path("full_dir") + "/keep.txt", "keep");
  struct Case {
    const char* target;
    const char* options;
    int code;
    const char* err;  // after the path; empty: no stderr
  };
  const Case cases[] = {
      {"empty_dir", " --force", 1, " is a directory: give the path of a database file to create\n"},
      {"full_dir", " --force", 1, " is a directory: give the path of a database file to create\n"},
      {"full_dir", "", 1, " is a directory: give the path of a database file to create\n"},
      {"new.db", "", 0, ""},
      {"new.db", "", 1, " already exists (use --force to replace it)\n"},
      {"new.db", " --force", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + c.options);
    const std::string before = folderState(dir_ / "files");
    EXPECT_EQ(run("db init " + quote(path(c.target)) + c.options), c.code);
    if (*c.err) {
      EXPECT_EQ(err(), "kronva: " + path(c.target) + c.err);
      EXPECT_EQ(folderState(dir_ / "files"), before);
    } else {
      EXPECT_EQ(err(), "");
      EXPECT_EQ(scalar(path(c.target), "SELECT DBWER FROM ZELTADBSTATE WHERE PRGKOD=3"), "7.25");
    }
  }
  EXPECT_EQ(slurp(path("full_dir") + "/keep.txt"), "keep");
  EXPECT_TRUE(fs::is_directory(path("empty_dir")));
}

TEST_F(DatabaseOpenTest, SessionIdsArePositiveWholeNumbersThatExist) {
  ASSERT_EQ(run("db init " + quote(path("demo.db")) + " --demo"), 0) << err();
  struct Case {
    const char* options;
    int code;
    const char* err;  // empty: none, the session printed
  };
  const Case cases[] = {
      {"--company -1", 2, "kronva: --company: '-1' is not an id (a whole number from 1 up)\n"},
      {"--company nan", 2, "kronva: --company: 'nan' is not an id (a whole number from 1 up)\n"},
      {"--company 1e400", 2, "kronva: --company: '1e400' is not an id (a whole number from 1 up)\n"},
      {"--company 0", 2, "kronva: --company: '0' is not an id (a whole number from 1 up)\n"},
      {"--company 1.5", 2, "kronva: --company: '1.5' is not an id (a whole number from 1 up)\n"},
      {"--company ' 2'", 2, "kronva: --company: ' 2' is not an id (a whole number from 1 up)\n"},
      {"--company 1234567890123456789", 2,
       "kronva: --company: '1234567890123456789' is not an id (a whole number from 1 up)\n"},
      {"--warehouse=-3", 2, "kronva: --warehouse: '-3' is not an id (a whole number from 1 up)\n"},
      {"--user inf", 2, "kronva: --user: 'inf' is not an id (a whole number from 1 up)\n"},
      {"--company 77", 1, "kronva: no company 77\n"},
      {"--company 2 --warehouse 1", 1, "kronva: no warehouse 1 in company 2\n"},
      {"--user 999", 1, "kronva: no user 999\n"},
      {"--company 002", 0, ""},
      {"--company 2 --warehouse 4 --user 1", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(run("session --db " + quote(path("demo.db")) + " " + c.options + folders()), c.code);
    EXPECT_EQ(err(), c.err);
    if (c.code == 0) {
      EXPECT_NE(out().find("GLO_ID_FIRMY=2\n"), std::string::npos) << out();
    }
  }
}

TEST_F(DatabaseOpenTest, AnImportIntoADatabaseThatCannotBeWrittenIsRefusedAtOnce) {
  makeExport();
  // As root, permissions bind only without the capability to override them.
  std::string prefix;
  if (::geteuid() == 0) {
    if (std::system("setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null") != 0) {
      GTEST_SKIP() << "running as root without setpriv: file permissions cannot bind";
    }
    prefix =
        "setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search ";
  }
  fs::create_directories(dir_ / "files" / "locked");
  struct Case {
    const char* name;
    bool fileReadOnly;
    bool folderReadOnly;
    const char* options;
    const char* why;
  };
  const Case cases[] = {
      {"ro_file.db", true, false, "", "the file is read-only"},
      {"ro_file_dry.db", true, false, " --dry-run", "the file is read-only"},
      {"locked/ro_folder.db", false, true, "", "is read-only (no journal can be made there)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string db = path(c.name);
    ASSERT_EQ(run("db init " + quote(db)), 0) << err();
    if (c.fileReadOnly)
      fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (c.folderReadOnly)
      fs::permissions(fs::path(db).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = slurp(db);
    fs::remove(dir_ / "work" / "mag_import_log.txt");
    EXPECT_EQ(run(importArgs(db) + c.options, prefix), 5);
    const std::string e = err();
    EXPECT_TRUE(oneLine(e));
    EXPECT_EQ(e.rfind("kronva: import refused: the database " + db + " cannot be written: ", 0), 0u) << e;
    EXPECT_NE(e.find(c.why), std::string::npos) << e;
    // Refused before the file was read: no summary, no log.
    EXPECT_EQ(out(), "");
    EXPECT_FALSE(fs::exists(dir_ / "work" / "mag_import_log.txt"));
    EXPECT_EQ(slurp(db), before);
    // Reading it is still fine.
    EXPECT_EQ(run("sql --db " + quote(db) + " 'SELECT COUNT(*) FROM FIRMA'", prefix), 0) << err();
    EXPECT_EQ(out(), "1\n");
    fs::permissions(fs::path(db).parent_path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

// A connection of this process holding a lock of one kind, as another
// program would.
class HeldLock {
 public:
  HeldLock(const std::string& db, const char* begin) {
    sqlite3_open(db.c_str(), &db_);
    sqlite3_exec(db_, begin, nullptr, nullptr, nullptr);
    // A read transaction holds its lock from its first read on.
    sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(DatabaseOpenTest, LockWaitsAreBoundedAndConcurrentImportsTakeTurns) {
  makeExport();
  const std::string db = path("target.db");
  const std::string busy =
      "kronva: import refused: Baza danych jest zajęta (trwa inny import lub zapis innego użytkownika). "
      "Import "
      "nie został wykonany.";
  // Another program's read transaction or write lock held past the bound:
  // refused with the busy message, nothing changed.
  for (const char* begin : {"BEGIN", "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
    SCOPED_TRACE(begin);
    fs::remove(db);
    ASSERT_EQ(run("db init " + quote(db)), 0) << err();
    const std::string before = slurp(db);
    {
      HeldLock lock(db, begin);
      const auto started = std::chrono::steady_clock::now();
      EXPECT_EQ(run(importArgs(db) + " --lock-timeout 0.3"), 5) << err();
      // Well below the lock's life (the test's end): the wait had its bound.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
      const std::string e = err();
      EXPECT_NE(e.find(busy), std::string::npos) << e;
      EXPECT_EQ(out().find("imported"), std::string::npos) << out();
    }
    EXPECT_EQ(slurp(db), before);
    EXPECT_FALSE(fs::exists(db + "-journal"));
  }

  // A lock released within the bound: the import waits for it and runs.
  fs::remove(db);
  ASSERT_EQ(run("db init " + quote(db)), 0) << err();
  {
    HeldLock lock(db, "BEGIN");
    std::thread releaser([&lock] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      lock.release();
    });
    EXPECT_EQ(run(importArgs(db) + " --lock-timeout 20"), 0) << err();
    releaser.join();
  }
  const std::string articlesOnce = scalar(db, "SELECT COUNT(*) FROM ARTYKUL");
  EXPECT_NE(articlesOnce, "0");

  // Two imports started together into one database: the second waits for
  // the first and imports on top, as a second import after the first does.
  const std::string reference = path("reference.db");
  ASSERT_EQ(run("db init " + quote(reference)), 0) << err();
  ASSERT_EQ(run(importArgs(reference)), 0) << err();
  ASSERT_EQ(run(importArgs(reference)), 0) << err();
  fs::remove(db);
  ASSERT_EQ(run("db init " + quote(db)), 0) << err();
  std::string both;
  for (int i = 1; i <= 2; ++i) {
    const std::string work = (dir_ / ("work" + std::to_string(i))).string();
    fs::create_directories(work);
    both += "(" +
            command("import --db " + quote(db) + " --file " + quote(path("file.txt")) +
                    " --answer-warehouse tak --temp-dir " + quote(work) + " --documents-dir " + quote(work)) +
            " >/dev/null 2>" + quote(work + "/err.txt") + "; echo $? >" + quote(work + "/code.txt") + ") & ";
  }
  both += "wait";
  ASSERT_EQ(exitCode(std::system(both.c_str())), 0);
  for (int i = 1; i <= 2; ++i) {
    const fs::path work = dir_ / ("work" + std::to_string(i));
    EXPECT_EQ(slurp(work / "code.txt"), "0\n") << slurp(work / "err.txt");
    EXPECT_EQ(slurp(work / "err.txt"), "");
  }
  for (const char* table : {"ARTYKUL", "KONTRAHENT", "CENA_ARTYKULU", "KOD_KRESKOWY", "MAGAZYN"}) {
    SCOPED_TRACE(table);
    const std::string count = std::string("SELECT COUNT(*) FROM ") + table;
    EXPECT_EQ(scalar(db, count), scalar(reference, count));
  }
}

TEST_F(DatabaseOpenTest, AFinishedImportWithFailedRowsSaysSoOnStderr) {
  makeExport();
  const std::string db = path("target.db");
  ASSERT_EQ(run("db init " + quote(db)), 0) << err();
  // The target refuses every bar code ending in 7.
  {
    auto gw = travex::host::SqliteGateway::open(db, travex::host::OpenMode::Existing);
    ASSERT_TRUE(gw.isOk()) << gw.status().message();
    ASSERT_TRUE(
        (*gw)
            ->executeNative("CREATE TRIGGER BEZ_SIODEMEK BEFORE INSERT ON KOD_KRESKOWY"
                            " WHEN NEW.KOD_KRESKOWY LIKE '%7' BEGIN SELECT RAISE(ABORT, 'odmowa'); END")
            .isOk());
  }
  const std::string sevens =
      scalar(path("source.db"),
             "SELECT COUNT(*) FROM KOD_KRESKOWY K, MAGAZYN M WHERE K.ID_MAGAZYNU = M.ID_MAGAZYNU"
             " AND M.ID_FIRMY = 1 AND K.KOD_KRESKOWY LIKE '%7'");
  ASSERT_NE(sevens, "0");
  ASSERT_NE(sevens, "1");
  EXPECT_EQ(run(importArgs(db)), 0) << err();
  const std::string log = (dir_ / "work" / "mag_import_log.txt").string();
  EXPECT_EQ(err(), "kronva: " + sevens + " rows failed; see the log " + log + "\n");
  EXPECT_NE(out().find("imported " + path("file.txt")), std::string::npos) << out();
  // The same file into a database that takes every row: nothing on stderr.
  const std::string clean = path("clean.db");
  ASSERT_EQ(run("db init " + quote(clean)), 0) << err();
  EXPECT_EQ(run(importArgs(clean)), 0) << err();
  EXPECT_EQ(err(), "");
}

}  // namespace
