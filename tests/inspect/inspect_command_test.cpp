// kronva check and kronva inspect as a user runs them, on exports of a demo
// database: the verdict and exit codes, the rows of a table as CSV and JSON
// against the database they came from, and flat memory on a large file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../app/file_text.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_writer.hpp"

// Runs the built program as a child process and compares its output, exit code and peak memory
// with what the demo database and the files hold. The suite's set-up makes one database and two
// exports, which the tests share through dir_. A test calls kronva() for a Ran, then takes the
// output apart with splitLines, parseCsv or JsonReader; the last two report malformed output as
// failures themselves. For table values it looks rows up with databaseRows and passes each through
// asFileHolds before comparing. The memory test writes its own two files with writeLargeFile and
// compares the runs on them.
extern char** environ;

namespace travex::inspect {
namespace {

namespace fs = std::filesystem;
using testing::slurp;

// exitCode stays -1 when the program could not be started or did not exit by itself, as after a
// signal, so it matches no code a test expects. maxRssKb is the peak resident size of that one
// child, in kilobytes on Linux.
struct Ran {
  int exitCode = -1;
  std::string out;
  std::string err;
  long maxRssKb = 0;
};

// kronva with the arguments, stdout and stderr kept apart.
Ran kronva(std::vector<std::string> args, const fs::path& dir) {
  // The full path goes in front because posix_spawn does not search PATH. It goes in before the
  // pointers are taken: argv points into the strings of args, and a later insert could move them.
  args.insert(args.begin(), std::string(TRAVEX_BINARY_DIR) + "/app/kronva");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Both files are truncated at each run and read back before the return, so runs in one folder
  // must follow one another.
  const std::string out = (dir / "stdout.txt").string();
  const std::string err = (dir / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes to files rather than pipes, so it cannot block on a full pipe while the
  // parent waits in wait4.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program's settings file in the test's folder.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Added before envp is filled, for the same reason as with args: growing env afterwards could
  // leave the pointers dangling.
  env.push_back("KRONVA_INI=" + (dir / "kronva.ini").string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  Ran run;
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    struct rusage usage {};
    // wait4 also hands over the resource usage of this child alone; getrusage for children would
    // give the largest peak of the runs so far.
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.maxRssKb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

// Cuts at each LF and keeps a CR before it, so "a\r\nb\n" gives "a\r" and "b". Text after the last
// LF is dropped.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return lines;
}

// RFC 4180 records (CR LF after each); an empty field is "".
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The pair is tested before the single quote: a doubled quote stands for one and leaves the
      // field open, and the extra step of i passes over its second half.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      // A moved-from string has an unspecified value; clear makes it empty for the next field.
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      // Skips the LF, which would otherwise become the start of the next record's first field.
      ++i;
    } else {
      field += c;
    }
  }
  EXPECT_TRUE(record.empty() && field.empty()) << "the last record has no CR LF";
  return records;
}

// A JSON reader just large enough for the output: arrays of objects whose
// values are strings or null; objects keep their keys in order.
struct Json {
  // text holds a decoded string, the digits of a number, or true or false; items belongs to arrays
  // and members to objects. A fresh value is Null already.
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;
  // Returns the first member with the key. A missing key yields an empty value of kind Null, so
  // chained lookups such as doc["header"]["modules"] need no checks in between.
  const Json& operator[](const std::string& key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return v;
    }
    // Static because the returned reference must outlive the call.
    static const Json none;
    return none;
  }
};

// A recursive-descent reader with one position, pos_: value() reads whatever comes next and calls
// itself for elements and members. Callers must look at ok() before they rely on the result, since
// a document is returned after an error too.
class JsonReader {
 public:
  // Keeps a reference and no copy, so the string must live as long as the reader; the tests pass
  // the out field of a local Ran.
  explicit JsonReader(const std::string& s) : s_(s) {}
  Json document() {
    Json j = value();
    blanks();
    if (pos_ != s_.size()) bad("text after the document");
    return j;
  }
  bool ok() const { return ok_; }

 private:
  // Reports the first error alone, then moves pos_ to the end of the text. From there the loops
  // stop and take() returns false, so the open calls unwind without follow-up failures.
  void bad(const char* why) {
    if (ok_) ADD_FAILURE() << "JSON at " << pos_ << ": " << why;
    ok_ = false;
    pos_ = s_.size();
  }
  void blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
      ++pos_;
  }
  // Passes over blanks whether or not c follows, but consumes c only on a match. Callers therefore
  // need no blanks() before punctuation.
  bool take(char c) {
    blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Reads from the opening to the closing quote and undoes the escapes. A raw byte under 0x20 is
  // an error, as JSON wants it escaped; bytes from 0x80 up are copied unchanged, which keeps
  // multi-byte characters whole.
  std::string string() {
    if (!take('"')) bad("a string expected");
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (static_cast<unsigned char>(c) < 0x20) bad("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // The text ends after a backslash: the loop is left and the missing closing quote is
      // reported below.
      if (pos_ >= s_.size()) break;
      c = s_[pos_++];
      switch (c) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          // Takes four hex digits, so 001f gives 31. A code from 0x80 up is refused: the output is
          // expected to carry such characters unescaped, and only one byte is appended here.
          const int code = std::stoi(s_.substr(pos_, 4), nullptr, 16);
          pos_ += 4;
          if (code >= 0x80) bad("only control characters are escaped");
          out += static_cast<char>(code);
          break;
        }
        default:
          out += c;
      }
    }
    if (!take('"')) bad("an unfinished string");
    return out;
  }
  // Chooses the kind by the next character; whatever fits no other kind is tried as a number. At
  // the end of the text it reports an error and returns a Null value.
  Json value() {
    blanks();
    Json j;
    if (pos_ >= s_.size()) {
      bad("a value expected");
      return j;
    }
    const char c = s_[pos_];
    if (c == '"') {
      j.kind = Json::Kind::String;
      j.text = string();
    } else if (c == '[') {
      ++pos_;
      j.kind = Json::Kind::Array;
      if (!take(']')) {
        // With "]" ruled out, a value must follow, and again after each comma: in [1,] the second
        // value() meets "]", finds no digit and reports it.
        do j.items.push_back(value());
        while (take(','));
        if (!take(']')) bad("\"]\" expected");
      }
    } else if (c == '{') {
      ++pos_;
      j.kind = Json::Kind::Object;
      if (!take('}')) {
        do {
          // The key is read in a statement of its own because the order in which the arguments of
          // one call are evaluated is not fixed.
          std::string key = string();
          if (!take(':')) bad("\":\" expected");
          j.members.emplace_back(std::move(key), value());
        } while (take(','));
        if (!take('}')) bad("\"}\" expected");
      }
    } else if (s_.compare(pos_, 4, "null") == 0) {
      pos_ += 4;
    } else if (s_.compare(pos_, 4, "true") == 0 || s_.compare(pos_, 5, "false") == 0) {
      j.kind = Json::Kind::Bool;
      j.text = s_[pos_] == 't' ? "true" : "false";
      pos_ += j.text.size();
    } else {
      j.kind = Json::Kind::Number;
      // Digits and minus signs are enough for the whole numbers in this output. Of 12.5 only 12
      // would be taken, and the point would then be reported as unexpected text.
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '-')) {
        j.text += s_[pos_++];
      }
      if (j.text.empty()) bad("a value expected");
    }
    return j;
  }
  const std::string& s_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// A value as the file carries it: blanks trimmed; NULL, empty and blank
// values are all absent.
std::optional<std::string> asFileHolds(const SqlValue& v) {
  if (!v) return std::nullopt;
  const std::size_t b = v->find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  const std::size_t e = v->find_last_not_of(" \t");
  return v->substr(b, e - b + 1);
}

class InspectCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running side by side apart; leftovers under the same
    // name are removed first.
    dir_ = fs::temp_directory_path() / ("travex_inspect_cmd_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(kronva({"db", "init", (dir_ / "demo.db").string(), "--demo"}, dir_).exitCode, 0);
    // master.txt carries three modules, the number the summary test expects in the header;
    // dekrety.txt gives the check test a second, different export.
    for (const auto& [file, modules] :
         {std::pair{"master.txt", "kontrahent,ceny,artykuly"}, std::pair{"dekrety.txt", "dekrety"}}) {
      const Ran r =
          kronva({"export", "--db", (dir_ / "demo.db").string(), "--file", (dir_ / file).string(),
                  "--modules", modules, "--temp-dir", dir_.string(), "--documents-dir", dir_.string()},
                 dir_);
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // The table's rows in the database, by its first key column.
  static std::map<std::string, SqlRow> databaseRows(const std::string& table,
                                                    const std::vector<std::string>& columns) {
    auto gateway = host::SqliteGateway::open((dir_ / "demo.db").string());
    EXPECT_TRUE(gateway);
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    auto cursor = (*gateway)->query(sql + " FROM " + table);
    EXPECT_TRUE(cursor) << cursor.status().message();
    std::map<std::string, SqlRow> rows;
    SqlRow row;
    while ((*cursor)->next(row)) rows[row[0].value_or("")] = row;
    return rows;
  }

  static fs::path dir_;
};

fs::path InspectCommandTest::dir_;

TEST_F(InspectCommandTest, CheckGivesTheVerdictAndEveryErrorByLine) {
  for (const char* file : {"master.txt", "dekrety.txt"}) {
    const std::string path = (dir_ / file).string();
    const Ran r = kronva({"check", path}, dir_);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The verdict must be the last line, after whatever else the command prints.
    EXPECT_TRUE(r.out.ends_with(path + ": valid\n")) << r.out;
    EXPECT_NE(r.out.find("content: master data\n"), std::string::npos) << r.out;
  }

  // A hand-edited copy: a row's end deleted, a count changed.
  std::vector<std::string> lines = splitLines(slurp(dir_ / "master.txt"));
  std::size_t rowEnd = 0;
  std::size_t count = 0;
  // Finds the 100th row end and the 12th row count; && lets a counter advance only on a matching
  // line. splitLines kept the CR, hence the "\r" in the comparison.
  for (std::size_t i = 0, ends = 0, counts = 0; i < lines.size(); ++i) {
    if (lines[i] == "</EL>\r" && ++ends == 100) rowEnd = i;
    if (lines[i].starts_with("<LR>") && ++counts == 12) count = i;
  }
  // The row end must come first, so that deleting it moves the count line up by exactly one; the
  // line numbers expected below rest on this.
  ASSERT_LT(rowEnd, count);
  // Changed before the erase, while count is still the right index. No section can hold -1 rows,
  // so this is wrong whatever the demo data.
  lines[count] = "<LR>-1</LR>\r";
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(rowEnd));
  {
    std::ofstream damaged(dir_ / "damaged.txt", std::ios::binary);
    // The lines still carry their CR, so adding LF restores CR LF. The enclosing block closes the
    // file before the program reads it.
    for (const std::string& l : lines) damaged << l << '\n';
  }
  const std::string path = (dir_ / "damaged.txt").string();
  const Ran r = kronva({"check", path}, dir_);
  EXPECT_EQ(r.exitCode, 5);
  const std::vector<std::string> out = splitLines(r.out);
  std::vector<std::string> errors;
  for (const std::string& l : out) {
    if (l.find(": error: ") != std::string::npos) errors.push_back(l);
  }
  ASSERT_EQ(errors.size(), 2U) << r.out;
  EXPECT_TRUE(errors[0].starts_with(path + ":" + std::to_string(rowEnd + 1) + ": error: Niekompletny rekord"))
      << errors[0];
  EXPECT_TRUE(
      errors[1].starts_with(path + ":" + std::to_string(count) + ": error: Nieprawidlowa liczba rekordow"))
      << errors[1];
  EXPECT_TRUE(r.out.ends_with(path + ": invalid: 2 errors\n")) << r.out;

  // A path without a file gives the same exit code as an invalid file.
  EXPECT_EQ(kronva({"check", (dir_ / "none.txt").string()}, dir_).exitCode, 5);
  const Ran help = kronva({"check", "--help"}, dir_);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("kronva check out/demo_export.txt"), std::string::npos) << help.out;
}

TEST_F(InspectCommandTest, ATableAsCsvAndAsJsonHoldsTheDatabasesValues) {
  const std::string file = (dir_ / "master.txt").string();
  const Ran csv = kronva({"inspect", file, "--table", "KONTRAHENT", "--format", "csv"}, dir_);
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const auto records = parseCsv(csv.out);
  // The header is a record too, so this asks for at least 100 rows.
  ASSERT_GT(records.size(), 100U);
  const std::vector<std::string>& columns = records[0];
  ASSERT_EQ(columns[2], "ID_KONTRAHENTA");  // after the long-text columns
  std::vector<std::string> keyFirst = columns;
  // databaseRows keys by the first column, so the key moves from place 2 to place 0 and the column
  // there takes its place.
  std::swap(keyFirst[0], keyFirst[2]);
  const auto db = databaseRows("KONTRAHENT", keyFirst);
  std::size_t multiLine = 0;
  for (std::size_t r = 1; r < records.size(); ++r) {
    ASSERT_EQ(records[r].size(), columns.size());
    const auto it = db.find(records[r][2]);
    ASSERT_NE(it, db.end()) << records[r][2];
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Undoes that swap: file column 0 is at database place 2, file column 2 at place 0, and the
      // others are where they were.
      const std::size_t d = c == 0 ? 2 : (c == 2 ? 0 : c);
      EXPECT_EQ(records[r][c], asFileHolds(it->second[d]).value_or(""))
          << columns[c] << " of " << records[r][2];
      if (records[r][c].find("\r\n") != std::string::npos) ++multiLine;
    }
  }
  EXPECT_GT(multiLine, 0U);  // the demo's notes span lines

  const Ran json = kronva({"inspect", file, "--table", "KONTAKT", "--format", "json"}, dir_);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  JsonReader reader(json.out);
  const Json rows = reader.document();
  ASSERT_TRUE(reader.ok());
  ASSERT_EQ(rows.kind, Json::Kind::Array);
  ASSERT_GT(rows.items.size(), 100U);
  std::vector<std::string> names;
  // The names come from the first object, in file order. Only the query needs an order; the JSON
  // values are looked up by name.
  for (const auto& [k, v] : rows.items[0].members) names.push_back(k);
  ASSERT_EQ(names[1], "ID_KONTAKTU");
  std::swap(names[0], names[1]);
  const auto contacts = databaseRows("KONTAKT", names);
  std::size_t nulls = 0;
  for (const Json& row : rows.items) {
    const auto it = contacts.find(row["ID_KONTAKTU"].text);
    ASSERT_NE(it, contacts.end());
    for (std::size_t c = 0; c < names.size(); ++c) {
      const Json& v = row[names[c]];
      const std::optional<std::string> expected = asFileHolds(it->second[c]);
      // The kind is compared as well as the text, because null and an empty string both have an
      // empty text.
      EXPECT_EQ(v.kind, expected ? Json::Kind::String : Json::Kind::Null) << names[c];
      if (expected) {
        EXPECT_EQ(v.text, *expected) << names[c];
      } else {
        ++nulls;
      }
    }
  }
  // Makes sure that the branch for absent values was really taken.
  EXPECT_GT(nulls, 0U);
}

TEST_F(InspectCommandTest, SummaryRowsAndRefusals) {
  const std::string file = (dir_ / "master.txt").string();
  const Ran summary = kronva({"inspect", file, "--format", "json"}, dir_);
  ASSERT_EQ(summary.exitCode, 0) << summary.err;
  JsonReader reader(summary.out);
  const Json doc = reader.document();
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(doc["valid"].text, "true");
  EXPECT_EQ(doc["header"]["modules"].items.size(), 3U);
  const Json& sections = doc["sections"];
  ASSERT_EQ(sections.items.size(), 27U);
  for (const Json& s : sections.items) {
    EXPECT_EQ(s["rows"].text, s["declaredRows"].text) << s["table"].text;
    EXPECT_EQ(s["complete"].text, "true");
  }
  EXPECT_EQ(sections.items[0]["table"].text, "FIRMA");
  EXPECT_EQ(sections.items[0]["module"].text, "KONTRAHENT");

  const Ran text = kronva({"inspect", file}, dir_);
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("module ARTYKULY\n"), std::string::npos);
  EXPECT_NE(text.out.find("    SYM_KRAJU 1, NAZWA 1, UE 0\n"), std::string::npos) << text.out;

  const Ran row = kronva({"inspect", file, "--table", "KRAJE", "--row", "2", "--format", "json"}, dir_);
  ASSERT_EQ(row.exitCode, 0) << row.err;
  JsonReader rowReader(row.out);
  const Json one = rowReader.document();
  EXPECT_EQ(one["row"].text, "2");
  ASSERT_EQ(one["lines"].items.size(), 2U);
  // Compared as numbers, since as text "10" sorts before "9".
  EXPECT_LT(std::stoi(one["lines"].items[0].text), std::stoi(one["lines"].items[1].text));
  EXPECT_EQ(one["values"].members.size(), 3U);

  struct Refusal {
    std::vector<std::string> args;
    int exitCode;
  };
  // Exit code 3 means that the file lacks what is asked for: the table, the table in that module,
  // or the row. Code 2 means that csv or --row came without --table, and 5 that there is no file.
  const Refusal refusals[] = {
      {{"inspect", file, "--table", "NIEMA"}, 3},
      {{"inspect", file, "--table", "KRAJE", "--module", "CENY"}, 3},
      {{"inspect", file, "--table", "KRAJE", "--row", "1000"}, 3},
      {{"inspect", file, "--format", "csv"}, 2},
      {{"inspect", file, "--row", "1"}, 2},
      {{"inspect", (dir_ / "none.txt").string()}, 5},
  };
  for (const Refusal& r : refusals) {
    const Ran run = kronva(r.args, dir_);
    EXPECT_EQ(run.exitCode, r.exitCode) << r.args.back() << run.err;
    EXPECT_FALSE(run.err.empty());
  }
}

// A document-positions file whose price section holds rowCount rows.
void writeLargeFile(const fs::path& path, std::uint64_t rowCount) {
  auto sink = exchange::FileSink::create(path.string());
  ASSERT_TRUE(sink);
  exchange::ExchangeWriter w(**sink);
  ASSERT_TRUE(w.writeStart());
  ASSERT_TRUE(w.writeModuleBegin("POZYCJE_DOKUMENTU_MAGAZYNOWEGO", "EKSPORT POZYCJI DOKUMENTU MAGAZYNOWEGO"));
  const std::vector<std::string> columns = {"ID", "NAZWA", "OPIS", "UWAGI", "CENA"};
  bool first = true;
  for (const exchange::ExchangeTable& t :
       exchange::documentTables(exchange::DocumentKind::DocumentPositions)) {
    ASSERT_TRUE(w.writeTableBegin(t.name));
    ASSERT_TRUE(w.writeColumnHeader(columns));
    ASSERT_TRUE(w.writeColumnTypes("01110"));
    // Only the first table gets rows; the others are written with a count of 0 and the same five
    // columns.
    const std::uint64_t rows = first ? rowCount : 0;
    ASSERT_TRUE(w.writeRowCount(rows));
    for (std::uint64_t r = 0; r < rows; ++r) {
      w.beginRow();
      ASSERT_TRUE(w.appendValue(std::to_string(r + 1)));
      ASSERT_TRUE(w.appendValue("Artykuł numer " + std::to_string(r)));
      // Filler for size: 50 MB over 200000 rows takes a little over 262 bytes a row, of which the
      // five values give about 240 and the markup the rest.
      ASSERT_TRUE(w.appendValue(std::string(180, 'o')));
      ASSERT_TRUE(w.appendValue(std::string_view("uwaga do pozycji\r\ndruga linia")));
      ASSERT_TRUE(w.appendValue(std::string_view("12.50")));
      ASSERT_TRUE(w.endRow());
    }
    ASSERT_TRUE(w.writeTableEnd());
    first = false;
  }
  ASSERT_TRUE(w.writeModuleEnd());
  ASSERT_TRUE(w.writeEnd());
  ASSERT_TRUE(w.finish());
  ASSERT_TRUE((*sink)->commit());
}

TEST_F(InspectCommandTest, MemoryStaysFlatOnAFileOfFiftyMegabytes) {
  const fs::path small = dir_ / "small.txt";
  const fs::path large = dir_ / "large.txt";
  writeLargeFile(small, 10000);
  writeLargeFile(large, 200000);
  // The small file has a twentieth of the rows, so a command that held the whole file in memory
  // would need over 45 MB more for the large one, far beyond the 4096 KB allowed below.
  ASSERT_GT(fs::file_size(large), 50U << 20);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"check"}, std::vector<std::string>{"inspect"},
        std::vector<std::string>{"inspect", "--table", "CENA", "--format", "csv"}}) {
    std::vector<std::string> a = command;
    std::vector<std::string> b = command;
    // The path goes right after the command word: inspect --table CENA becomes inspect, the path,
    // --table CENA.
    a.insert(a.begin() + 1, small.string());
    b.insert(b.begin() + 1, large.string());
    const Ran smallRun = kronva(a, dir_);
    const Ran largeRun = kronva(b, dir_);
    ASSERT_EQ(smallRun.exitCode, 0) << smallRun.out << smallRun.err;
    // Cut to 2000 characters, since the output can grow with the file.
    ASSERT_EQ(largeRun.exitCode, 0) << largeRun.out.substr(0, 2000) << largeRun.err;
    SCOPED_TRACE(command.back());
#if !defined(__SANITIZE_ADDRESS__)
    // Twenty times the rows, within a few megabytes of the same peak. (The
    // address sanitizer keeps freed memory in quarantine: no bound there.)
    EXPECT_LT(largeRun.maxRssKb, smallRun.maxRssKb + 4096);
#endif
  }
}

}  // namespace
}  // namespace travex::inspect
