// Value blocks: what the writer puts into lines, and that the reading rules
// give the value back.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "module/exchange/exchange_format.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/text.hpp"

namespace travex::exchange {
namespace {

// Repeats a whole string rather than a single char, so letters that take two bytes in UTF-8 and
// doubled apostrophes can be repeated too. The count n is in copies, not bytes, and zero gives an
// empty string.
std::string rep(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Adds just the opening tag, because the closing one may land on a later line. Four characters of
// "<DT>" and 71 of the value make a full first line of 75.
std::string dt(std::string_view s) { return "<DT>" + std::string(s); }

// The expected lines are held without CR LF and in UTF-8, as valueBlockLines returns them before
// any conversion to Windows-1250.
struct BlockCase {
  const char* name;
  SqlValue value;
  std::vector<std::string> lines;
};

// The first line takes 71 characters of the value and each later one 75, and "</DT>" is not
// counted. So 146 characters fill two lines exactly (71 + 75) and leave the tag alone on a third,
// while 150 leave four letters beside it. Apostrophes are measured before doubling when the
// one-line rule is applied: 71 of them stay on one line although they take 142 characters there.
// In the widest blank run case the first line is 4 + 70 + the run + 2 characters long.
TEST(ValueBlockLines, EdgeCasesOfTheSplitting) {
  const std::vector<BlockCase> cases = {
      {"71 fit one line", rep("a", 71), {dt(rep("a", 71)) + "</DT>"}},
      {"72 split after 71", rep("a", 72), {dt(rep("a", 71)), "a</DT>"}},
      {"75", rep("a", 75), {dt(rep("a", 71)), "aaaa</DT>"}},
      {"76", rep("a", 76), {dt(rep("a", 71)), "aaaaa</DT>"}},
      {"146 ends on a full line", rep("a", 146), {dt(rep("a", 71)), rep("a", 75), "</DT>"}},
      {"150", rep("a", 150), {dt(rep("a", 71)), rep("a", 75), "aaaa</DT>"}},
      {"line break", std::string("ab\r\ncd"), {"<DT>ab", "cd</DT>"}},
      {"leading line break", std::string("\r\nab"), {"<DT>", "ab</DT>"}},
      {"trailing line break", std::string("ab\r\n"), {"<DT>ab", "</DT>"}},
      {"empty line inside", std::string("a\r\n\r\nb"), {"<DT>a", "", "b</DT>"}},
      {"lone LF is a line break", std::string("a\nb"), {"<DT>a", "b</DT>"}},
      {"lone CR is a line break", std::string("a\rb"), {"<DT>a", "b</DT>"}},
      {"break after a full line", rep("a", 71) + "\r\nb", {dt(rep("a", 71)), "", "b</DT>"}},
      {"lone apostrophe", std::string("'"), {"<DT>''</DT>"}},
      {"apostrophes counted once for the one-line rule", rep("'", 71), {dt(rep("''", 71)) + "</DT>"}},
      {"apostrophe pair never split", rep("a", 70) + "'b", {dt(rep("a", 70) + "''"), "b</DT>"}},
      {"NULL", std::nullopt, {"<DT>brak</DT>"}},
      {"empty", std::string(""), {"<DT>brak</DT>"}},
      {"blanks", std::string("  \t "), {"<DT>brak</DT>"}},
      {"trimmed", std::string("  x \t"), {"<DT>x</DT>"}},
      {"Polish letters count as one", rep("a", 70) + "ąęł", {dt(rep("a", 70) + "ą"), "ęł</DT>"}},
      {"blank at the split runs on", rep("a", 70) + " bc", {dt(rep("a", 70) + " b"), "c</DT>"}},
      {"blank run at the split runs on", rep("a", 69) + "   bc", {dt(rep("a", 69) + "   b"), "c</DT>"}},
      {"blanks may start a line", rep("a", 71) + "   b", {dt(rep("a", 71)), "   b</DT>"}},
      {"run-on to the last character", rep("a", 70) + " x", {dt(rep("a", 70) + " x"), "</DT>"}},
      {"blanks before a line break dropped", std::string("ab  \r\ncd"), {"<DT>ab", "cd</DT>"}},
      {"widest blank run that always fits",
       rep("a", 70) + rep(" ", kMaxSafeBlankRun) + "'",
       {dt(rep("a", 70) + rep(" ", kMaxSafeBlankRun) + "''"), "</DT>"}},
  };
  for (const BlockCase& c : cases) {
    auto lines = valueBlockLines(c.value);
    // A refusal ends the whole test, since the next line dereferences the result. A wrong split
    // only records a failure, and the remaining cases still run.
    ASSERT_TRUE(lines) << c.name << ": " << lines.status().message();
    EXPECT_EQ(*lines, c.lines) << c.name;
  }
}

TEST(ValueBlockLines, RefusesWhatTheFormatCannotCarry) {
  // One blank too many for the worst position: the line would pass 200.
  EXPECT_FALSE(valueBlockLines(rep("a", 70) + rep(" ", kMaxSafeBlankRun + 1) + "'"));
  // Here the run starts right after the first character, far before the split point, but still
  // crosses it. Running on to the next letter would need 4 + 1 + 300 + 1 = 306 characters in one
  // line.
  EXPECT_FALSE(valueBlockLines(std::string("x") + rep(" ", 300) + "y"));
  // The tag sits between ordinary letters, so the refusal can't depend on it being at the start or
  // end of the value.
  for (std::string_view tag : kReservedTags) {
    auto lines = valueBlockLines("abc" + std::string(tag) + "def");
    ASSERT_FALSE(lines) << tag;
    // The message has to quote the tag that caused the refusal.
    EXPECT_NE(lines.status().message().find(std::string(tag)), std::string::npos);
  }
}

// The second argument switches on the extra check for "&nbsp": the same value passes with false
// and is refused with true. The reserved tags are refused even when it is false, and NULL passes
// even when it is true.
TEST(ValueBlockLines, CheckValueAddsTheTailSeparator) {
  EXPECT_TRUE(checkValue(std::string("a&nbspb"), false));
  Status tail = checkValue(std::string("a&nbspb"), true);
  ASSERT_FALSE(tail);
  EXPECT_NE(tail.message().find("&nbsp"), std::string::npos);
  EXPECT_FALSE(checkValue(std::string("x<SL>"), false));
  EXPECT_FALSE(checkValue(std::string("  </DT>  "), false));  // found before trimming too
  EXPECT_TRUE(checkValue(std::nullopt, true));
  EXPECT_TRUE(checkValue(std::string("<D T> < / DT> <dt>"), true));  // tags are exact, upper-case
}

// --- write, then read -------------------------------------------------------

// What the reading rules give back for a written value: trimmed, line
// breaks as CR LF without blanks before them, "brak" for nothing.
std::string normalized(const SqlValue& value) {
  // NULL, the empty string and the text "brak" all read back as "brak", so the round trip can't
  // tell them apart.
  if (!value) return "brak";
  std::string v = text::trim(*value);
  // Despite its name this holds the whole result built so far, text as well as breaks.
  std::string breaks;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\r' || v[i] == '\n') {
      // Trimming the result so far drops the blanks that stand before the break: "ab  \r\ncd"
      // becomes "ab\r\ncd". Blanks after a break are added later and stay.
      breaks = text::trimEnd(breaks);
      breaks += "\r\n";
      // Steps over the LF of a CR LF pair so that it counts as one break. A lone CR or a lone LF
      // becomes a full CR LF as well.
      if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ++i;
    } else {
      breaks += v[i];
    }
  }
  return breaks.empty() ? "brak" : breaks;
}

// Passes one value through the writer into memory and reads it back from the same bytes. A refusal
// by the writer and an error of the reader both come back as a failed result, and bytes is filled
// only when the write succeeded.
Result<std::string> writeThenRead(const SqlValue& value, std::size_t maxChars, std::string* bytes = nullptr) {
  StringSink sink;
  ExchangeWriter writer(sink);
  if (Status s = writer.writeValue(value); !s) return s;
  if (bytes != nullptr) *bytes = sink.bytes();
  ExchangeLineReader reader = ExchangeLineReader::fromBytes(sink.bytes());
  std::string first;
  if (!reader.next(first)) return Status::error("no line");
  // The block's first line has already been taken from the reader, so it is handed over
  // separately; the function pulls any continuation lines itself.
  auto read = readValueBlock(reader, first, maxChars);
  std::string rest;
  // A line left over means that the reader stopped before the end of the block, even if the text
  // it returned looks right.
  if (read && reader.next(rest)) return Status::error("block did not end on its last line");
  return read;
}

// Works on the encoded bytes, not on the UTF-8 text. It returns void because the ASSERT macros
// need that, and a failed one leaves just this helper, not the calling test.
void expectWellFormedLines(const std::string& bytes, const std::string& context) {
  // Also fails for empty output, which would otherwise skip the loop unchecked.
  ASSERT_TRUE(text::endsWith(bytes, "\r\n")) << context;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    ASSERT_NE(end, std::string::npos) << context;
    std::string_view line(bytes.data() + from, end - from);
    EXPECT_LE(line.size(), kMaxLineChars) << context;  // one byte per character in Windows-1250
    // The search above stops at CR LF pairs, so a lone CR or LF could still hide inside a line.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << context;
    EXPECT_FALSE(!line.empty() && (line.back() == ' ' || line.back() == '\t')) << context;
    from = end + 2;
  }
}

// Mixes values without any text, breaks in each position, and blanks and doubled apostrophes lying
// at or near the split points. Each is compared with normalized() and its lines are then checked
// in the bytes.
TEST(ValueBlockRoundTrip, TableOfValues) {
  const std::vector<SqlValue> values = {
      std::nullopt,
      std::string(""),
      std::string("   "),
      std::string("brak"),
      std::string("'"),
      std::string("''"),
      std::string("O'Brien i ''cytat''"),
      rep("a", 71),
      rep("a", 72),
      rep("a", 75),
      rep("b", 76),
      rep("c", 150),
      rep("x", 499) + "ł",
      rep("Zażółć gęślą jaźń ", 20),
      std::string("pierwszy wiersz\r\ndrugi wiersz\r\n\r\nczwarty"),
      std::string("\r\nod nowego wiersza"),
      std::string("koniec wierszem\r\n"),
      std::string("unix\nline\nends"),
      rep("a", 70) + "   " + rep("b", 80),
      rep("a", 74) + " " + rep("b", 74) + " " + rep("c", 10),
      rep("a ", 200),
      rep("'", 150),
      rep("a", 73) + "''" + rep("b", 73),
      std::string("tab\tw środku\t\tx"),
      rep("ą", 74) + "  \r\n  " + rep("ę", 3),
      std::string("&nbsp w zwykłej kolumnie"),
      std::string("€ – „cudzysłów” ©"),
  };
  for (const SqlValue& v : values) {
    std::string bytes;
    // The largest possible limit keeps the reader from cutting, so the whole value is compared.
    auto read = writeThenRead(v, std::numeric_limits<std::size_t>::max(), &bytes);
    const std::string shown = v ? *v : "NULL";
    ASSERT_TRUE(read) << shown << ": " << read.status().message();
    EXPECT_EQ(*read, normalized(v)) << shown;
    expectWellFormedLines(bytes, shown);
  }
}

TEST(ValueBlockRoundTrip, GeneratedValues) {
  // Pieces chosen to hit the split points: blanks, apostrophes (two
  // characters in the file), Polish letters (two bytes in UTF-8), breaks.
  const std::vector<std::string> pieces = {"a",  "b", "ł",    "Ż",  " ",   "  ",
                                           "\t", "'", "\r\n", "\n", "x y", "ą"};
  // The fixed seed, with plain remainders instead of a library distribution, gives the same values
  // on every run, so a failure can be repeated.
  std::mt19937 rng(20240517);
  int written = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string v;
    // Gives 0 to 259 pieces, so the empty value can turn up as well.
    const std::size_t n = rng() % 260;
    for (std::size_t i = 0; i < n; ++i) v += pieces[rng() % pieces.size()];
    std::string bytes;
    auto read = writeThenRead(v, std::numeric_limits<std::size_t>::max(), &bytes);
    if (!read) {
      // Only a blank run longer than the safe width may be refused.
      std::size_t longest = 0;
      std::size_t run = 0;
      for (char c : v) {
        // Going byte by byte is enough here, because a blank or tab byte never occurs inside a
        // multi-byte UTF-8 letter.
        run = (c == ' ' || c == '\t') ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      EXPECT_GT(longest, kMaxSafeBlankRun) << read.status().message();
      continue;
    }
    ++written;
    // Stops at the first mismatch instead of printing up to 3000 long values.
    ASSERT_EQ(*read, normalized(v)) << "value: [" << v << "]";
    expectWellFormedLines(bytes, v);
  }
  // Keeps the refusal branch from hiding a writer that refuses too much: at most 99 of the 3000
  // values may be turned down.
  EXPECT_GT(written, 2900);
}

// The limit counts characters of the value after the apostrophes are undoubled. The 30 apostrophes
// take 60 characters in the file but count as 30, which leaves room for 470 of the 600 letters.
TEST(ValueBlockRoundTrip, ReaderKeepsFiveHundredCharacters) {
  const std::string v = rep("'", 30) + rep("w", 600);
  auto read = writeThenRead(v, kReaderValueChars);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, rep("'", 30) + rep("w", 470));
  // The cut comes after trimming: blanks that fall inside the 500 stay.
  const std::string spaced = rep("s", 400) + rep(" ", 110) + "t";
  auto cut = writeThenRead(spaced, kReaderValueChars);
  ASSERT_TRUE(cut) << cut.status().message();
  // 400 letters and the first 100 of the 110 blanks make 500. The result ends in blanks, so it is
  // not trimmed again after the cut.
  EXPECT_EQ(*cut, rep("s", 400) + rep(" ", 100));
  // Blanks past the kept text but before the end are trimmed with the value.
  auto trimmed = writeThenRead(rep("q", 30) + "   ", kReaderValueChars);
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(*trimmed, rep("q", 30));
}

}  // namespace
}  // namespace travex::exchange
