// Runs the dialect layer's case files, data/*.test, each on a database of
// its own. The format, one case after another, a blank line after each:
//
//   # a comment line
//   statement ok
//   <T-SQL text, one or more lines: a statement or a batch>
//
//   statement error <a part of the expected error text>
//   <T-SQL text>
//
//   query
//   <T-SQL text>
//   ----
//   <expected rows, one per line, fields separated by one tab character;
//    NULL is written NULL and an empty text (empty)>
//
//   begin | begin write | commit | rollback
//   (the gateway's own transaction calls, not T-SQL text)
//
// A query expects exactly the rows given, in order (no rows: nothing after
// the ---- line). The text runs through SqliteGateway::query as the module
// sends it; the test routines of sql_fixture.hpp are registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/sql/sql_fixture.hpp"

namespace travex::host::sql {
namespace {

// One parsed case. The three SQL kinds carry text; error is filled for Error alone and rows for
// Query alone, and the transaction kinds leave all three empty because their header is the whole
// case.
struct Case {
  enum class Kind { Ok, Error, Query, Begin, BeginWrite, Commit, Rollback };
  Kind kind = Kind::Ok;
  // Counted from 1 and pointing at the header line, so a failure reads like joins.test:12 and
  // leads straight to the case.
  int line = 0;
  std::string text;
  std::string error;
  std::vector<std::string> rows;
};

std::vector<std::string> testFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(TRAVEX_TEST_DATA)) {
    if (entry.path().extension() == ".test") files.push_back(entry.path().string());
  }
  // directory_iterator gives entries in no specified order; sorting keeps the order of the
  // generated tests the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// Loads the whole file, then walks it with one index that each branch must advance. A malformed
// case sets problem and returns an empty list, dropping the cases already read. A file that cannot
// be opened gives no lines, hence an empty list with problem still empty, which is why the caller
// tests both.
std::vector<Case> readCases(const std::string& path, std::string& problem) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    // getline removes only the line feed. With a carriage return left on, a blank line would not
    // be empty and would no longer end a case.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  std::vector<Case> cases;
  std::size_t i = 0;
  // The end of the file counts as a blank line, so the last case needs no blank line after it and
  // the loops below cannot index past lines.
  auto blank = [&](std::size_t k) { return k >= lines.size() || lines[k].empty(); };
  while (i < lines.size()) {
    const std::string& head = lines[i];
    // A # line is skipped only here, between cases. Inside a case's text or rows it is kept as
    // content.
    if (head.empty() || head[0] == '#') {
      ++i;
      continue;
    }
    Case c;
    c.line = static_cast<int>(i) + 1;
    // A transaction call takes one line and never looks for text, so several may follow each other
    // without blank lines between them.
    if (head == "begin" || head == "begin write" || head == "commit" || head == "rollback") {
      c.kind = head == "begin"         ? Case::Kind::Begin
               : head == "begin write" ? Case::Kind::BeginWrite
               : head == "commit"      ? Case::Kind::Commit
                                       : Case::Kind::Rollback;
      cases.push_back(c);
      ++i;
      continue;
    }
    if (head == "statement ok") {
      c.kind = Case::Kind::Ok;
    } else if (head.rfind("statement error", 0) == 0) {
      c.kind = Case::Kind::Error;
      // The header words take 15 characters and the space after them one more, so "statement error
      // no such table" leaves "no such table". With nothing after the header the expected part is
      // empty, and any message contains it.
      c.error = head.size() > 16 ? head.substr(16) : std::string();
    } else if (head == "query") {
      c.kind = Case::Kind::Query;
    } else {
      problem = path + ":" + std::to_string(c.line) + ": unknown case header '" + head + "'";
      return {};
    }
    ++i;
    std::string text;
    // The first blank line ends the text, so a batch in a case file cannot contain one. The ----
    // line ends it only for a query; in a statement it stays part of the SQL.
    while (!blank(i) && !(c.kind == Case::Kind::Query && lines[i] == "----")) {
      text += (text.empty() ? "" : "\n") + lines[i];
      ++i;
    }
    c.text = text;
    if (c.kind == Case::Kind::Query) {
      // The text loop can also stop at a blank line or the end of the file, so the separator is
      // checked again, with the bounds test first.
      if (i >= lines.size() || lines[i] != "----") {
        problem = path + ":" + std::to_string(c.line) + ": query without ----";
        return {};
      }
      // Rows start right after the separator and run to a blank line. A row holding one empty text
      // therefore has to be written (empty), or it would end the list.
      ++i;
      while (!blank(i)) c.rows.push_back(lines[i++]);
    }
    if (c.text.empty()) {
      problem = path + ":" + std::to_string(c.line) + ": case without text";
      return {};
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// Writes a row the way the case files spell it, so that result and expectation can be compared as
// plain strings.
std::string show(const SqlRow& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) line += '\t';
    // A field without a value has to be caught before the dereferences below.
    if (!row[i]) {
      line += "NULL";
    } else if (row[i]->empty()) {
      line += "(empty)";
    } else {
      line += *row[i];
    }
  }
  return line;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += "  " + r + "\n";
  return out.empty() ? "  (no rows)\n" : out;
}

class SqlLogicTest : public ::testing::TestWithParam<std::string> {};

// Runs one file's cases in order on one gateway, so a table made by one case is there for the
// next, and a begin case stays in force until its commit or rollback. Setup problems end the test;
// a failed case is recorded and the rest still run.
TEST_P(SqlLogicTest, CasesHold) {
  const std::string path = GetParam();
  std::string problem;
  const std::vector<Case> cases = readCases(path, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  ASSERT_FALSE(cases.empty()) << path << ": no cases";

  // Declared before the gateway and so destroyed after it: the database is released before its
  // folder object goes.
  testing::TempDir dir;
  auto opened = SqliteGateway::open(dir.file("logic.db"));
  ASSERT_TRUE(opened) << opened.status().message();
  std::unique_ptr<SqliteGateway> gateway = std::move(*opened);
  testing::registerTestRoutines(*gateway);

  const std::string file = std::filesystem::path(path).filename().string();
  for (const Case& c : cases) {
    const std::string where = file + ":" + std::to_string(c.line);
    // The continue statements go on with the next case of the outer loop. A break would fall
    // through to the query below with an empty text.
    switch (c.kind) {
      case Case::Kind::Begin:
        EXPECT_TRUE(gateway->begin()) << where;
        continue;
      case Case::Kind::BeginWrite:
        EXPECT_TRUE(gateway->begin(TransactionKind::Write)) << where;
        continue;
      case Case::Kind::Commit:
        EXPECT_TRUE(gateway->commit()) << where;
        continue;
      case Case::Kind::Rollback:
        EXPECT_TRUE(gateway->rollback()) << where;
        continue;
      default:
        break;
    }
    // An error can surface in two places: query itself may fail, or the cursor may fail while it
    // is stepped. All rows are fetched first, for statements too, and the cursor's status is read
    // after the loop, so both end up in status.
    auto cursor = gateway->query(c.text);
    std::vector<std::string> got;
    Status status = cursor ? Status::ok() : cursor.status();
    if (cursor) {
      SqlRow row;
      while ((*cursor)->next(row)) got.push_back(show(row));
      status = (*cursor)->status();
    }
    switch (c.kind) {
      case Case::Kind::Ok:
        EXPECT_TRUE(status) << where << ": " << c.text << "\nfailed: " << status.message();
        break;
      case Case::Kind::Error:
        if (status) {
          ADD_FAILURE() << where << ": " << c.text << "\nsucceeded, expected an error containing '" << c.error
                        << "'";
        } else {
          // Matching part of the message lets a case file leave out details such as positions; the
          // nonzero code is required besides.
          EXPECT_NE(status.message().find(c.error), std::string::npos)
              << where << ": " << c.text << "\nerror: " << status.message()
              << "\nexpected a part: " << c.error;
          EXPECT_NE(status.code(), 0) << where;
        }
        break;
      case Case::Kind::Query:
        if (!status) {
          ADD_FAILURE() << where << ": " << c.text << "\nfailed: " << status.message();
        } else {
          EXPECT_EQ(got, c.rows) << where << ": " << c.text << "\ngot:\n"
                                 << joined(got) << "expected:\n"
                                 << joined(c.rows);
        }
        break;
      default:
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SqlLogicTest, ::testing::ValuesIn(testFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           // googletest accepts only letters, digits and underscores in these
                           // names, so a file date-format.test becomes date_format. Names must
                           // also be unique, so two files may not differ in the replaced
                           // characters alone. The cast is needed because isalnum is undefined for
                           // negative char values, as in UTF-8 names.
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace travex::host::sql
