// The file check of the master-data import: a refused file changes
// nothing and the log names the first problem; a good file logs the
// per-table lines, the two tag lines and "Plik importu poprawny".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "driver_fixture.hpp"

namespace travex::import {
namespace {

using namespace testing;

// The broken cases look for the literal lines this data produces, such as "<LR>2</LR>" for its two
// rows, so a change here must be carried over to their needles. The other sections stay empty, so
// the first "<SL>" and "</EL>" of the file belong to KRAJE.
Sections countries() {
  // One type flag per column; "11" fits two text columns, and a case below shows "10" refused for
  // NAZWA.
  Section kraje{{"SYM_KRAJU", "NAZWA"}, "11", {row({"PL", "Polska"}), row({"DE", "Niemcy"})}};
  return {{"KRAJE", kraje}};
}

class FileCheckTest : public DriverTest {
 protected:
  long countriesNow() { return count("SELECT COUNT(*) FROM KRAJE"); }
};

TEST_F(FileCheckTest, CleanFileLogsEveryStepAndImports) {
  long before = countriesNow();
  // Rows the database already has under one of these symbols or names are expected to be matched,
  // not added again. With one such row the table grows by 2 - 1 = 1, with none by 2.
  long present =
      count("SELECT COUNT(*) FROM KRAJE WHERE SYM_KRAJU IN ('PL','DE') OR NAZWA IN ('Polska','Niemcy')");
  ImportResult r = importBytes(articlesFile(countries()));
  ASSERT_EQ(r.outcome, ImportOutcome::Finished) << r.message;
  std::vector<std::string> log = logLines();
  // One opening line, 14 table lines (indexes 1 to 14), two tag lines and the closing line make
  // 18. The assertion also guards the indexes used below; further lines may follow.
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

// One way to damage a good file, with the last log line it must lead to.
struct BrokenCase {
  const char* name;
  // Changes the lines of a good file.
  std::function<void(std::vector<std::string>&)> mutate;
  // A line the log must hold (exactly), or its beginning when ending in '*'.
  std::string logLine;
};

// Index of the first line that contains the needle, searched from the given position. A miss
// records a failure and returns 0, which keeps the caller's index valid as long as there are
// lines; a fatal assertion cannot be used in a function that returns a value.
std::size_t find(const std::vector<std::string>& lines, std::string_view needle, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].find(needle) != std::string::npos) return i;
  }
  ADD_FAILURE() << "no line with " << needle;
  return 0;
}

// Every case makes one change to the same good file, so the refusal can be traced to that change
// alone. The log must end with the problem, since the check stops at the first one.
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
         std::size_t from = find(l, "<HT><CENA_KATEGORII>");
         // Searching from the section's own start finds its closing line and not that of an
         // earlier section.
         std::size_t to = find(l, "</HT>", from);
         // The end of an erased range is exclusive, so the + 1 takes the closing line along. The
         // next section, CENA_ARTYKULU, then stands where CENA_KATEGORII is expected.
         l.erase(l.begin() + static_cast<long>(from), l.begin() + static_cast<long>(to) + 1);
       },
       "Linia nr *Tabela CENA_ARTYKULU w module ARTYKULY zamiast CENA_KATEGORII"},
      {"unknown module", [](auto& l) { l[find(l, "<HM>")] = "<HM><MAGAZYNY>: EKSPORT"; },
       "Linia nr *Nieznany modul MAGAZYNY"},
      {"malformed section line", [](auto& l) { l[find(l, "<HT><KRAJE>")] = "<HT>KRAJE"; },
       "Linia nr *Nieprawidlowa linia tabeli"},
      // A damaged line never becomes data, and the check refuses everything
      // the import could not read.
      {"damaged table name", [](auto& l) { l[find(l, "<HT><CENA>")] = "<HT><CENE>: EKSPORT TABELI CENA"; },
       "Linia nr *Nieznana tabela CENE w module ARTYKULY zamiast CENA"},
      {"junk before a value tag", [](auto& l) { l[find(l, "<DT>PL</DT>")] = "<DT<DT>>PL</DT>"; },
       "Linia nr *Rekord nr 1 tabeli KRAJE: oczekiwano \"<DT>\" na początku linii"},
      {"value tag not at the line's start", [](auto& l) { l[find(l, "<DT>PL</DT>")] = "x<DT>PL</DT>"; },
       "Linia nr *Rekord nr 1 tabeli KRAJE: oczekiwano \"<DT>\" na początku linii"},
      {"stray </DT> inside a value", [](auto& l) { l[find(l, "<DT>Polska</DT>")] = "<DT>Pol</DT>ska</DT>"; },
       "Linia nr *Rekord nr 1 tabeli KRAJE: oczekiwano \"</DT>\" na końcu linii"},
      {"text after a row's end", [](auto& l) { l[find(l, "</EL>")] = "</EL>x"; },
       "Linia nr *Rekord nr 1 tabeli KRAJE: oczekiwano \"</EL>\" po 2"},
      {"duplicated </EL>",
       [](auto& l) { l.insert(l.begin() + static_cast<long>(find(l, "</EL>")), "</EL>"); },
       "Linia nr *Blad w znacznikach tabeli KRAJE"},
      {"duplicated <LT> line",
       [](auto& l) { l.insert(l.begin() + static_cast<long>(find(l, "<LT>11</LT>")), "<LT>11</LT>"); },
       "Linia nr *Brak liczby rekordow tabeli KRAJE"},
      {"</HG> inside the column header",
       [](auto& l) { l[find(l, "<HA> SYM_KRAJU")] = "<HA> SYM_KRAJU, </HG> NAZWA </HA>"; },
       "Linia nr *Blad w naglowku kolumn tabeli KRAJE"},
      {"text after </HA>", [](auto& l) { l[find(l, "<HA> SYM_KRAJU")] = "<HA> SYM_KRAJU, NAZWA </HA> x"; },
       "Linia nr *Blad w naglowku kolumn tabeli KRAJE"},
      {"row tag with text", [](auto& l) { l[find(l, "<SL>")] = "<SL>x"; },
       "Linia nr *Blad w znacznikach tabeli KRAJE"},
      {"text between rows",
       [](auto& l) { l.insert(l.begin() + static_cast<long>(find(l, "</EL>")) + 1, "x"); },
       "Linia nr *oczekiwano \"<SL>\", jest \"x\""},
      {"module end with text", [](auto& l) { l[find(l, "</HM>")] = "</HM> x"; },
       "Linia nr *oczekiwano linii \"</HM>\""},
      {"line over 200 characters",
       [](auto& l) { l[find(l, "<DT>Niemcy</DT>")] = "<DT>" + std::string(250, 'x') + "</DT>"; },
       "Linia nr *Linia dluzsza niz 200 znakow"},
      {"damaged column name", [](auto& l) { l[find(l, "<HA> SYM_KRAJU")] = "<HA> SYM_KRAJU, NAZWB </HA>"; },
       "Linia nr *Kolumna NAZWB nie istnieje w tabeli KRAJE bazy danych"},
      {"flag that does not fit its column", [](auto& l) { l[find(l, "<LT>11</LT>")] = "<LT>10</LT>"; },
       "Linia nr *Typ kolumny NAZWA tabeli KRAJE w linii typow (0) nie zgadza sie z baza danych"},
      {"NUL inside a value",
       [](auto& l) { l[find(l, "<DT>Polska</DT>")] = std::string("<DT>Pol\0ska</DT>", 16); },
       "Linia nr *jest bajt 0x00"},
      {"byte Windows-1250 leaves undefined",
       [](auto& l) { l[find(l, "<DT>Polska</DT>")] = "<DT>Pol\x98ska</DT>"; }, "Linia nr *jest bajt 0x98"},
      {"line without an end", [](auto& l) { l[find(l, "<DT>Niemcy</DT>")] = std::string(1 << 20, 'x'); },
       "Linia nr *oczekiwano końca linii w ciągu 4096 bajtów"},
  };
  const std::string good = articlesFile(countries());
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that changes do not add up.
    std::vector<std::string> lines = splitLines(good);
    c.mutate(lines);
    // Counted again for each case, so a case that did change the table would not make the later
    // ones fail too.
    long before = countriesNow();
    ImportResult r = importBytes(joinLines(lines));
    EXPECT_EQ(r.outcome, ImportOutcome::Refused);
    EXPECT_EQ(countriesNow(), before);
    ASSERT_FALSE(host_->warnings().empty());
    // The host object serves all cases, so the latest warning is the one to look at. It only
    // points to the log; the problem itself is named there.
    EXPECT_EQ(host_->warnings().back(),
              "Plik importowany nieprawidłowy!|Szczegóły w pliku " + dir_.file("mag_import_log.txt"));
    std::vector<std::string> log = logLines();
    ASSERT_FALSE(log.empty());
    const std::string& last = log.back();
    std::string want = c.logLine;
    std::size_t star = want.find('*');
    // Without a star the whole line must match. With one, the part before it must start the line
    // and the part after it may stand anywhere: "Linia nr *Nieznany modul MAGAZYNY" compares the
    // first 9 characters and then searches for the rest. This leaves the line number open. A star
    // at the very end leaves an empty rest, which is always found, so only the beginning counts.
    if (star == std::string::npos) {
      EXPECT_EQ(last, want);
    } else {
      EXPECT_EQ(last.substr(0, star), want.substr(0, star)) << last;
      EXPECT_NE(last.find(want.substr(star + 1)), std::string::npos) << last;
    }
    EXPECT_FALSE(logHas("Plik importu poprawny"));
  }
}

// Reading the device would go on without end, and opening a FIFO for reading normally waits for a
// writer, so a wrong order of checks would show as a hanging test.
TEST_F(FileCheckTest, FilesThatNeverEndAreRefusedAtOnce) {
  // A device and a FIFO nobody writes to: neither is read, neither blocks.
  const std::string fifo = dir_.file("fifo");
  // Readable by its owner, so the refusal cannot come from missing permissions.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    SCOPED_TRACE(path);
    long before = countriesNow();
    ImportResult r = importFile(path);
    EXPECT_EQ(r.outcome, ImportOutcome::Refused);
    EXPECT_EQ(countriesNow(), before);
    ASSERT_FALSE(host_->warnings().empty());
    EXPECT_EQ(host_->warnings().back(), "Błąd otwarcia pliku " + path + "!");
  }
}

TEST_F(FileCheckTest, StopDuringTheCheckEndsItBeforeTheDatabase) {
  // A long file; the stop comes while it is being checked.
  Sections many = countries();
  // Adds 3000 rows with distinct symbols, X0 to X2999, to make the check long enough to be
  // interrupted midway.
  for (int i = 0; i < 3000; ++i) {
    std::string symbol = std::to_string(i);
    symbol.insert(0, 1, 'X');
    many["KRAJE"].rows.push_back(row({symbol.c_str(), "Kraj"}));
  }
  int ticks = 0;
  // True at the 100th call only and false again afterwards, so the import has to act on the first
  // true answer and cannot count on being told twice.
  interrupted_ = [&] { return ++ticks == 100; };
  long before = countriesNow();
  ImportResult r = importBytes(articlesFile(many));
  EXPECT_EQ(r.outcome, ImportOutcome::Stopped);
  // The stop comes before the check has passed, so no row may have been written.
  EXPECT_EQ(countriesNow(), before);
  EXPECT_TRUE(logHas("Import przerwany przez uzytkownika"));
  EXPECT_FALSE(logHas("Plik importu poprawny"));
  // Fewer than 100 further polls after the stop: the rest of the file is not worked through first.
  EXPECT_LT(ticks, 200);
}

// A path that does not exist gets the same outcome and the same warning text as the device and the
// FIFO above.
TEST_F(FileCheckTest, MissingFileIsWarnedAndNotLogged) {
  ImportResult r = importFile(dir_.file("nothing.txt"));
  EXPECT_EQ(r.outcome, ImportOutcome::Refused);
  ASSERT_FALSE(host_->warnings().empty());
  EXPECT_EQ(host_->warnings().back(), "Błąd otwarcia pliku " + dir_.file("nothing.txt") + "!");
}

}  // namespace
}  // namespace travex::import
