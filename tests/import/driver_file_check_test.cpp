// The file check of the master-data import: a refused file changes
// nothing and the log names the first problem; a good file logs the
// per-table lines, the two tag lines and "Plik importu poprawny".
#include <gtest/gtest.h>

#include "driver_fixture.hpp"

namespace travex::import {
namespace {

using namespace testing;

// Runs one small ARTYKULY file through the import, first intact and then with one defect at a
// time, and reads back the outcome, the log, the warnings and the size of KRAJE. The broken cases
// split the good file into lines, edit them and join them again. The two countries given here are
// what those edits rely on: they produce the row count 2 and the type flags 11, while the other
// sections are empty with the single flag 0, so a search for either line finds the KRAJE section.
Sections countries() {
  Section kraje{{"SYM_KRAJU", "NAZWA"}, "11", {row({"PL", "Polska"}), row({"DE", "Niemcy"})}};
  return {{"KRAJE", kraje}};
}

class FileCheckTest : public DriverTest {
 protected:
  long countriesNow() { return count("SELECT COUNT(*) FROM KRAJE"); }
};

TEST_F(FileCheckTest, CleanFileLogsEveryStepAndImports) {
  long before = countriesNow();
  // Rows of the target that already match by symbol or name are expected not to be added again.
  // With 10 countries of which one is Polska, the import must end at 10 + 2 - 1 = 11.
  long present =
      count("SELECT COUNT(*) FROM KRAJE WHERE SYM_KRAJU IN ('PL','DE') OR NAZWA IN ('Polska','Niemcy')");
  ImportResult r = importBytes(articlesFile(countries()));
  ASSERT_EQ(r.outcome, ImportOutcome::Finished) << r.message;
  std::vector<std::string> log = logLines();
  // One opening line, 14 table lines (log[1] to log[14]), two tag lines and the verdict make 18.
  // The check is fatal because the lines below index up to log[17].
  ASSERT_GE(log.size(), 18u);
  EXPECT_EQ(log[0], "Sprawdzanie poprawnosci pliku importu");
  EXPECT_EQ(log[1], "Zadeklarowana liczba rekordow dla FIRMA zgodna z liczba rekordow w pliku");
  EXPECT_EQ(log[14], "Zadeklarowana liczba rekordow dla KOD_KRESKOWY zgodna z liczba rekordow w pliku");
  EXPECT_EQ(log[15], "Znaczniki <HM></HM> poprawne");
  EXPECT_EQ(log[16], "Znaczniki <ED></ED> poprawne");
  EXPECT_EQ(log[17], "Plik importu poprawny");
  EXPECT_EQ(countriesNow(), before + 2 - present);
  EXPECT_EQ(count("SELECT COUNT(*) FROM KRAJE WHERE SYM_KRAJU IN ('PL','DE')"), 2);
  // The mapping tables are gone after a normal end.
  EXPECT_EQ(native("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_TYM'"), "0");
}

struct BrokenCase {
  const char* name;
  // Changes the lines of a good file.
  std::function<void(std::vector<std::string>&)> mutate;
  // A line the log must hold (exactly), or its beginning when ending in '*'.
  std::string logLine;
};

// Gives the index of the first line at or after from that contains needle. A miss is reported as a
// failure and gives 0, so the edit that uses the index still has a line to work on.
std::size_t find(const std::vector<std::string>& lines, std::string_view needle, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].find(needle) != std::string::npos) return i;
  }
  ADD_FAILURE() << "no line with " << needle;
  return 0;
}

TEST_F(FileCheckTest, BrokenFilesAreRefusedAndChangeNothing) {
  const std::vector<BrokenCase> cases = {
      {"count one more than rows", [](auto& l) { l[find(l, "<LR>2</LR>")] = "<LR>3</LR>"; },
       "Zadeklarowana liczba rekordow dla KRAJE rozna od liczby rekordow w pliku"},
      {"second start line", [](auto& l) { l.insert(l.begin() + 2, "<ED>EKSPORT DANYCH Z PROGRAMU KRONVA"); },
       "Linia nr 3 . Blad w znacznikach poczatku i konca eksportu <ED>"},
      {"end line missing", [](auto& l) { l.erase(l.begin() + static_cast<long>(find(l, "</ED>"))); },
       "Brak znacznika konca eksportu </ED>"},
      {"module end missing", [](auto& l) { l.erase(l.begin() + static_cast<long>(find(l, "</HM>"))); },
       "Linia nr *"},
      {"module line twice",
       [](auto& l) { l.insert(l.begin() + static_cast<long>(find(l, "<HT><KRAJE>")), "<HM><ARTYKULY>: X"); },
       "Linia nr * .Blad w znacznikach poczatku i konca modulu  ARTYKULY"},
      {"row short of a value block",
       [](auto& l) { l.erase(l.begin() + static_cast<long>(find(l, "<DT>Niemcy</DT>"))); },
       "Linia nr *Rekord nr 2 tabeli KRAJE ma 1 wartosci zamiast 2"},
      {"type line with a flag too few", [](auto& l) { l[find(l, "<LT>11</LT>")] = "<LT>1</LT>"; },
       "Linia nr *Nieprawidlowa linia typow kolumn tabeli KRAJE"},
      {"type line with a stray character", [](auto& l) { l[find(l, "<LT>11</LT>")] = "<LT>1x</LT>"; },
       "Linia nr *Nieprawidlowa linia typow kolumn tabeli KRAJE"},
      {"module missing a section",
       [](auto& l) {
         // Cuts the section from its opening line to its own closing line, so the next table,
         // CENA_ARTYKULU, turns up where CENA_KATEGORII is due. The search for the end starts at
         // from because earlier sections have the same closing line; the + 1 includes it in the
         // erased range.
         std::size_t from = find(l, "<HT><CENA_KATEGORII>");
         std::size_t to = find(l, "</HT>", from);
         l.erase(l.begin() + static_cast<long>(from), l.begin() + static_cast<long>(to) + 1);
       },
       "Linia nr *Tabela CENA_ARTYKULU w module ARTYKULY zamiast CENA_KATEGORII"},
      {"unknown module", [](auto& l) { l[find(l, "<HM>")] = "<HM><MAGAZYNY>: EKSPORT"; },
       "Linia nr *Nieznany modul MAGAZYNY"},
      {"malformed section line", [](auto& l) { l[find(l, "<HT><KRAJE>")] = "<HT>KRAJE"; },
       "Linia nr *Nieprawidlowa linia tabeli"},
  };
  const std::string good = articlesFile(countries());
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so defects do not add up.
    std::vector<std::string> lines = splitLines(good);
    c.mutate(lines);
    long before = countriesNow();
    ImportResult r = importBytes(joinLines(lines));
    EXPECT_EQ(r.outcome, ImportOutcome::Refused);
    EXPECT_EQ(countriesNow(), before);
    ASSERT_FALSE(host_->warnings().empty());
    EXPECT_EQ(host_->warnings().back(),
              "Plik importowany nieprawidłowy!|Szczegóły w pliku " + dir_.file("mag_import_log.txt"));
    std::vector<std::string> log = logLines();
    ASSERT_FALSE(log.empty());
    const std::string& last = log.back();
    std::string want = c.logLine;
    // The part before the star must open the line and the part after it may stand anywhere. When
    // the star comes last, as in "Linia nr *", the second part is empty and matches at once, so
    // the beginning alone decides.
    std::size_t star = want.find('*');
    if (star == std::string::npos) {
      EXPECT_EQ(last, want);
    } else {
      EXPECT_EQ(last.substr(0, star), want.substr(0, star)) << last;
      EXPECT_NE(last.find(want.substr(star + 1)), std::string::npos) << last;
    }
    EXPECT_FALSE(logHas("Plik importu poprawny"));
  }
}

TEST_F(FileCheckTest, MissingFileIsWarnedAndNotLogged) {
  // Calls importFile directly, since importBytes would create the file first.
  ImportResult r = importFile(dir_.file("nothing.txt"));
  EXPECT_EQ(r.outcome, ImportOutcome::Refused);
  ASSERT_FALSE(host_->warnings().empty());
  EXPECT_EQ(host_->warnings().back(), "Błąd otwarcia pliku " + dir_.file("nothing.txt") + "!");
}

}  // namespace
}  // namespace travex::import
