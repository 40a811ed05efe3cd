// The mutation trial: real exchange files of both kinds (master data and
// decrees) changed in their structure the ways a damaged or tampered file
// is, each imported into an empty database. A mutant must either be refused
// (exit 5, the database unchanged) or import exactly what the original
// imports. Changes no grammar can see are not made: a value's own text, a
// line inside a value of several lines, two values of a row swapped.
//
// TRAVEX_MUTANTS=N runs N mutants per file instead of the few of the test
// command; TRAVEX_MUTATION_SEED picks another sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/db_content.hpp"
#include "tests/app/kronva_process.hpp"

namespace {
namespace fs = std::filesystem;
using travex::testing::contentOf;
using travex::testing::runKronva;

std::vector<std::string> linesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void write(const fs::path& p, const std::vector<std::string>& lines, std::size_t cut = std::string::npos) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  if (cut < text.size()) text.resize(cut);
  std::ofstream(p, std::ios::binary) << text;
}

// Lines that carry structure: a tag line, or the first line of a value. A
// line inside a value of several lines is data.
std::vector<std::size_t> structuralLines(const std::vector<std::string>& lines) {
  std::vector<std::size_t> out;
  bool inValue = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (!inValue && !l.empty() && l[0] == '<') out.push_back(i);
    if (!inValue && l.rfind("<DT>", 0) == 0)
      inValue = l.find("</DT>") == std::string::npos;
    else if (inValue && l.find("</DT>") != std::string::npos)
      inValue = false;
  }
  return out;
}

// Where two contents part: the table (its header line) and the first line
// that differs.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a);
  std::istringstream y(b);
  std::string table;
  std::string l;
  std::string r;
  while (true) {
    const bool more = static_cast<bool>(std::getline(x, l));
    const bool moreB = static_cast<bool>(std::getline(y, r));
    if (!more && !moreB) return "no difference";
    if (more && l.rfind('[', 0) == 0) table = l;
    if (!more || !moreB || l != r) return "in " + table + ": " + l.substr(0, 80) + " / " + r.substr(0, 80);
  }
}

struct Mutant {
  std::string what;
  std::vector<std::string> lines;
  std::size_t cut = std::string::npos;
};

Mutant mutate(const std::vector<std::string>& original, std::mt19937& rng) {
  const std::vector<std::size_t> structure = structuralLines(original);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  Mutant m{{}, original};
  const std::size_t at = structure[pick(structure.size())];
  std::string& line = m.lines[at];
  // The characters of the line's tags (between '<' and '>'); the value of a
  // <DT> line is not among them.
  std::vector<std::size_t> tag;
  const bool value = line.rfind("<DT>", 0) == 0;
  for (std::size_t k = 0, depth = 0; k < line.size(); ++k) {
    if (value && k >= 4 && line.compare(k, 5, "</DT>") != 0 && depth == 0) continue;
    if (line[k] == '<') ++depth;
    if (depth > 0) tag.push_back(k);
    if (line[k] == '>' && depth > 0) --depth;
  }
  if (tag.empty()) tag.push_back(0);
  switch (pick(10)) {
    case 0: {  // a byte of a tag changed
      const std::size_t k = tag[pick(tag.size())];
      line[k] = static_cast<char>(line[k] ^ (1 << pick(7)));
      m.what = "byte " + std::to_string(k) + " of line " + std::to_string(at + 1) + " flipped";
      break;
    }
    case 1:  // the file cut short
      m.cut = pick(1 + [&] {
        std::size_t n = 0;
        for (const std::string& l : original) n += l.size() + 1;
        return n;
      }());
      m.what = "cut at byte " + std::to_string(m.cut);
      break;
    case 2:
      m.lines.erase(m.lines.begin() + static_cast<long>(at));
      m.what = "line " + std::to_string(at + 1) + " deleted";
      break;
    case 3:
      m.lines.insert(m.lines.begin() + static_cast<long>(at), original[at]);
      m.what = "line " + std::to_string(at + 1) + " doubled";
      break;
    case 4: {  // a structure line swapped with its neighbour, unless both are values
      const std::size_t next = std::min(at + 1, m.lines.size() - 1);
      if (original[at].rfind("<DT>", 0) == 0 && original[next].rfind("<DT>", 0) == 0) {
        m.lines.erase(m.lines.begin() + static_cast<long>(at));
        m.what = "line " + std::to_string(at + 1) + " deleted (instead of a swap of two values)";
      } else {
        std::swap(m.lines[at], m.lines[next]);
        m.what = "lines " + std::to_string(at + 1) + " and " + std::to_string(next + 1) + " swapped";
      }
      break;
    }
    case 5: {  // a letter of a tag (or of the table or module it names) changed
      std::vector<std::size_t> letters;
      for (std::size_t k : tag) {
        if (line[k] >= 'A' && line[k] <= 'Z') letters.push_back(k);
      }
      if (letters.empty()) letters.push_back(tag.front());
      const std::size_t k = letters[pick(letters.size())];
      line[k] = line[k] == 'Q' ? 'X' : 'Q';
      m.what = "tag of line " + std::to_string(at + 1) + " renamed to " + line.substr(0, 40);
      break;
    }
    case 7:  // junk before the tag
      line.insert(0, pick(2) ? "x" : "<DT");
      m.what = "junk before the tag of line " + std::to_string(at + 1);
      break;
    case 8: {  // a stray end tag inside a value (or after the line's last tag)
      const std::size_t k = value && line.size() > 9 ? 4 + pick(line.size() - 9) : line.size();
      line.insert(k, "</DT>");
      m.what = "a stray </DT> in line " + std::to_string(at + 1);
      break;
    }
    case 6:  // a huge line
      m.lines.insert(m.lines.begin() + static_cast<long>(at), std::string(2 << 20, 'A'));
      m.what = "a line of 2 MB before line " + std::to_string(at + 1);
      break;
    default: {  // bytes no file has, inside a tag
      line.insert(std::min<std::size_t>(1, line.size()), "\xff\xfe");
      m.what = "invalid bytes in the tag of line " + std::to_string(at + 1);
      break;
    }
  }
  return m;
}

class MutationTrial : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("travex_mutants_" + std::to_string(::getpid()) + "_" + std::string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_P(MutationTrial, AMutantIsRefusedOrImportsWhatTheOriginalImports) {
  ASSERT_EQ(runKronva({"db", "init", path("source.db"), "--demo", "--scale", "1"}, dir_), 0);
  ASSERT_EQ(
      runKronva({"export", "--db", path("source.db"), "--file", path("file.txt"), "--modules", GetParam()},
                dir_),
      0);
  ASSERT_EQ(runKronva({"db", "init", path("empty.db")}, dir_), 0);
  const std::string empty = contentOf(path("empty.db"));
  auto importInto = [&](const std::string& db, const std::string& file) {
    fs::remove(db);
    fs::copy_file(path("empty.db"), db);
    return runKronva(
        {"import", "--db", db, "--file", file, "--answer-warehouse", "tak", "--answer-company", "tak"}, dir_);
  };
  ASSERT_EQ(importInto(path("original.db"), path("file.txt")), 0);
  const std::string original = contentOf(path("original.db"));

  const std::vector<std::string> lines = linesOf(path("file.txt"));
  const char* count = std::getenv("TRAVEX_MUTANTS");
  const char* seed = std::getenv("TRAVEX_MUTATION_SEED");
  const int mutants = count ? std::max(1, std::atoi(count)) : 12;
  std::mt19937 rng(seed ? static_cast<unsigned>(std::atoi(seed)) : 20261218u);
  int refused = 0;
  int same = 0;
  for (int i = 0; i < mutants; ++i) {
    const Mutant m = mutate(lines, rng);
    write(path("mutant.txt"), m.lines, m.cut);
    const int exit = importInto(path("mutant.db"), path("mutant.txt"));
    const std::string now = contentOf(path("mutant.db"));
    if (exit == 5) {
      EXPECT_TRUE(now == empty) << m.what << ": refused, but the database changed "
                                << firstDifference(now, empty);
      ++refused;
    } else if (exit == 0) {
      EXPECT_TRUE(now == original) << m.what << ": imported, but not what the original imports "
                                   << firstDifference(now, original);
      same += now == original;
    } else {
      ADD_FAILURE() << m.what << ": exit " << exit;
    }
  }
  RecordProperty("mutants", mutants);
  RecordProperty("refused", refused);
  RecordProperty("imported_as_the_original", same);
}

INSTANTIATE_TEST_SUITE_P(Files, MutationTrial, ::testing::Values("kontrahent,ceny,artykuly", "dekrety"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find("dekrety") == 0 ? "Decrees" : "MasterData";
                         });

}  // namespace
