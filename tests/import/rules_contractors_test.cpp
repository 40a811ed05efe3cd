// The contractors-module rules through the real driver on a real host
// database: matching contractors by name and tax number (and the rename),
// contractor codes, payers, banks, interest tables, the two-phase
// completion of contractors' references, and the decrees module's
// classifications and groups that leave contractors alone.
#include <gtest/gtest.h>

#include "driver_fixture.hpp"

namespace travex::import {
namespace {

using namespace testing;

// A file of the given modules in order; each module's sections come from
// its own map, empty unless given.
std::string moduleFile(const std::vector<std::pair<ImportModule, Sections>>& modules) {
  // The writer streams into memory. The checks below are EXPECT because gtest's ASSERT macros need
  // a function returning void; after a failed write the rest is still written and the bytes are
  // returned.
  exchange::StringSink sink;
  exchange::ExchangeWriter w(sink);
  EXPECT_TRUE(w.writeStart().isOk());
  for (const auto& [module, sections] : modules) {
    // Every module other than Contractors is written as DEKRETY, so passing a third kind of module
    // here needs a name of its own first.
    std::string name = module == ImportModule::Contractors ? "KONTRAHENT" : "DEKRETY";
    EXPECT_TRUE(w.writeModuleBegin(name, "EKSPORT MODULU " + name).isOk());
    // The module's table list drives the loop, not the caller's map, so sections come out in the
    // module's order however the map was filled. A map key that is not in that list is dropped
    // without an error.
    for (std::string_view table : moduleTableList(module, 0)) {
      auto it = sections.find(std::string(table));
      // A table the caller did not give still gets its header, types and row count, from a default
      // Section.
      Section s = it == sections.end() ? Section() : it->second;
      EXPECT_TRUE(w.writeTableBegin(table).isOk());
      EXPECT_TRUE(w.writeColumnHeader(s.columns).isOk());
      EXPECT_TRUE(w.writeColumnTypes(s.flags).isOk());
      // The count goes out ahead of the rows, so it is taken from the same vector the loop below
      // walks.
      EXPECT_TRUE(w.writeRowCount(s.rows.size()).isOk());
      for (const auto& r : s.rows) {
        EXPECT_TRUE(w.writeRowBegin().isOk());
        // Values are written by position and nothing here compares their number with the columns:
        // a row one value short would shift or break the reading.
        for (const SqlValue& v : r) EXPECT_TRUE(w.writeValue(v).isOk());
        EXPECT_TRUE(w.writeRowEnd().isOk());
      }
      EXPECT_TRUE(w.writeTableEnd().isOk());
    }
    EXPECT_TRUE(w.writeModuleEnd().isOk());
  }
  EXPECT_TRUE(w.writeEnd().isOk());
  return sink.bytes();
}

// The source company 7, mapped onto the target's only company 1.
Section company() { return {{"ID_FIRMY", "NAZWA", "NIP"}, "011", {row({"7", "Hurtownia Źródło", "111"})}}; }

// Contractor rows: id, code, name, tax number, payer, classification,
// group, interest table, account.
Section contractors(std::vector<std::vector<SqlValue>> rows) {
  // The type string has one character per column, with '1' at the text columns: here the 4th, 5th
  // and 11th, which are NAZWA, NIP and MIEJSCOWOSC. A column added to the list needs its character
  // at the same place and its value in contractor().
  return {{"ID_KONTRAHENTA", "ID_FIRMY", "KOD_KONTRAHENTA", "NAZWA", "NIP", "ID_PLATNIKA", "ID_KLASYFIKACJI",
           "ID_GRUPY", "ID_TABELI_ODSETEK", "ID_RACHUNKU", "MIEJSCOWOSC"},
          "00011000001",
          std::move(rows)};
}
// The town precedes the classification among the parameters but is the last column of the row, so
// a caller that gives references must spell out the town too. The default town differs from the
// one the tests put in the target, which lets a check see whether a row was overwritten.
std::vector<SqlValue> contractor(const char* id, const char* code, const char* name, const char* nip,
                                 const char* payer = nullptr, const char* town = "Kraków",
                                 const char* classification = nullptr, const char* group = nullptr,
                                 const char* interest = nullptr, const char* account = nullptr) {
  return row({id, "7", code, name, nip, payer, classification, group, interest, account, town});
}

class ContractorRulesTest : public DriverTest {
 protected:
  // Takes the sections by value because it adds the company to them; emplace leaves a FIRMA
  // section the caller already supplied as it is. The outcome is checked here for every caller,
  // but a failure does not stop the test.
  ImportResult importContractors(Sections sections) {
    sections.emplace("FIRMA", company());
    ImportResult r = importBytes(moduleFile({{ImportModule::Contractors, sections}}));
    EXPECT_EQ(r.outcome, ImportOutcome::Finished) << r.message;
    return r;
  }
  // The condition is pasted into the SQL as it stands, so the caller writes its own quotes. A NULL
  // column reads as the text "NULL".
  std::string contractorWhere(const std::string& column, const std::string& where) {
    return value("SELECT " + column + " FROM KONTRAHENT WHERE " + where);
  }
};

// Each target row starts in Gdańsk and each file row says Kraków, so the town tells which target
// rows were written. Rows 1, 2 and 3 are updated; file contractors 15, 26 and 30 are inserted.
TEST_F(ContractorRulesTest, NameAndTaxNumberDecideBetweenUpdateRenameAndInsert) {
  exec(
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, NIP, MIEJSCOWOSC) VALUES "
      "(1, 1, 'ABC', '111', 'Gdańsk'), (2, 1, 'Osoba', NULL, 'Gdańsk'), (3, 1, 'Pusty', '', 'Gdańsk'), "
      "(4, 1, 'XYZ', '999', 'Gdańsk'), (5, 1, 'XYZ260', '888', 'Gdańsk')");
  // A new name is the file's name, then its identifier, then 0: ABC with 15 gives ABC150. XYZ with
  // 26 gives XYZ260, which target row 5 already holds, so a 1 is appended: XYZ2601.
  Sections file{{"KONTRAHENT", contractors({
                                   contractor("10", "1", "ABC", "111"),      // same name and tax number
                                   contractor("15", "2", "ABC", "222"),      // same name, other tax number
                                   contractor("20", "3", "Osoba", nullptr),  // "brak" matches NULL
                                   contractor("21", "4", "Pusty", nullptr),  // ... and empty
                                   contractor("26", "5", "XYZ", "777"),      // XYZ260 taken as well
                                   contractor("30", "6", "Nowy", "333"),     // unknown name
                               })}};
  // One answer for each of the two renames, set up before the import because the host is asked
  // while it runs.
  host_->answer(1);
  host_->answer(1);
  importContractors(file);

  // Five rows were there and three are inserted: ABC150, XYZ2601 and Nowy.
  EXPECT_EQ(count("SELECT COUNT(*) FROM KONTRAHENT"), 8);
  EXPECT_EQ(contractorWhere("MIEJSCOWOSC", "ID_KONTRAHENTA=1"), "Kraków");
  EXPECT_EQ(contractorWhere("MIEJSCOWOSC", "ID_KONTRAHENTA=2"), "Kraków");
  EXPECT_EQ(contractorWhere("MIEJSCOWOSC", "ID_KONTRAHENTA=3"), "Kraków");
  EXPECT_EQ(contractorWhere("NIP", "NAZWA='ABC150'"), "222");
  EXPECT_EQ(contractorWhere("NIP", "NAZWA='XYZ2601'"), "777");
  EXPECT_EQ(contractorWhere("NIP", "NAZWA='Nowy'"), "333");
  // Row 4 shares its name with file contractor 26, but its tax number is 999 against 777, so it
  // must stay untouched.
  EXPECT_EQ(contractorWhere("MIEJSCOWOSC", "ID_KONTRAHENTA=4"), "Gdańsk");
  ASSERT_EQ(host_->asked().size(), 2u);
  EXPECT_EQ(host_->asked()[0].caption, "IMPORTER:UWAGA");
  EXPECT_EQ(
      host_->asked()[0].text,
      "Wykryto w bazie kontrahenta o takiej samej nazwie jak importowany, ale o innym NIPie (ABC). Nazwę "
      "importowanego zmieniono na 'ABC150'");
  // The host is asked once per contractor, not once per name tried: the text gives the final name
  // and says nothing of the taken XYZ260.
  EXPECT_EQ(
      host_->asked()[1].text,
      "Wykryto w bazie kontrahenta o takiej samej nazwie jak importowany, ale o innym NIPie (XYZ). Nazwę "
      "importowanego zmieniono na 'XYZ2601'");

  // Again: the renamed contractors are found under their new names.
  ImportResult again = importContractors(file);
  EXPECT_EQ(count("SELECT COUNT(*) FROM KONTRAHENT"), 8);
  // asked() still holds the questions of the first import, so an unchanged 2 means the second one
  // asked nothing.
  EXPECT_EQ(host_->asked().size(), 2u);
  for (const TableStats& t : again.tables) {
    if (t.table != "KONTRAHENT") continue;
    EXPECT_EQ(t.inserted, 0u);
    // The three rows matched the first time plus the three inserted then.
    EXPECT_EQ(t.updated, 6u);
  }
}

// A matched row counts as updated only when a statement wrote it: a row of
// the file whose values are all absent (an empty SET list) runs nothing
// and counts as unchanged.
TEST_F(ContractorRulesTest, UpdateWithNothingToSetCountsAsUnchanged) {
  exec(
      "INSERT INTO WALUTY (SYM_WALUTY, NAZWA, KURS_SREDNI) VALUES ('EUR', 'Euro', 4.3), ('USD', 'Dolar', "
      "4.0)");
  // Only the symbol is present in the EUR row, so both other columns drop out of its update. The
  // USD row loses just the rate.
  Sections file{{"WALUTY",
                 {{"SYM_WALUTY", "NAZWA", "KURS_SREDNI"},
                  "110",
                  {row({"EUR", nullptr, nullptr}),      // matched, nothing to set
                   row({"USD", "Dolar USA", nullptr}),  // matched, the name set
                   row({"GBP", "Funt", "5.1"})}}}};     // new
  const ImportResult r = importContractors(file);
  const TableStats* currencies = nullptr;
  for (const TableStats& t : r.tables) {
    if (t.table == "WALUTY") currencies = &t;
  }
  // Stops the test before the pointer is used if the import reported no WALUTY table.
  ASSERT_NE(currencies, nullptr);
  EXPECT_EQ(currencies->read, 3u);
  EXPECT_EQ(currencies->inserted, 1u);
  EXPECT_EQ(currencies->updated, 1u);
  EXPECT_EQ(currencies->unchanged, 1u);
  EXPECT_EQ(currencies->failed, 0u);
  // An absent value in the file must not blank the target's: the name is still there although the
  // file had none.
  EXPECT_EQ(value("SELECT NAZWA FROM WALUTY WHERE SYM_WALUTY='EUR'"), "Euro");
  EXPECT_EQ(value("SELECT NAZWA FROM WALUTY WHERE SYM_WALUTY='USD'"), "Dolar USA");
}

TEST_F(ContractorRulesTest, CodeHeldByAnotherContractorIsLoggedWithItsName) {
  exec(
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA, NIP) VALUES "
      "(1, 1, 7, 'Posiadacz', '1'), (2, 1, 9, 'Stary', '2')");
  // Code 7 belongs to Posiadacz in the target, so neither file row that carries it may take it.
  // Stary is matched by name and tax number and has a code to keep; Nowy has none.
  importContractors({{"KONTRAHENT", contractors({
                                        contractor("11", "7", "Stary", "2"),   // updated: keeps 9
                                        contractor("12", "7", "Nowy", "3"),    // inserted: database's code
                                        contractor("13", "50", "Wolny", "4"),  // a free code is taken
                                    })}});
  EXPECT_EQ(contractorWhere("KOD_KONTRAHENTA", "NAZWA='Stary'"), "9");
  EXPECT_EQ(contractorWhere("KOD_KONTRAHENTA", "NAZWA='Wolny'"), "50");
  std::string given = contractorWhere("KOD_KONTRAHENTA", "NAZWA='Nowy'");
  // The code comes from the database, so the test does not fix its value: it only has to exist and
  // differ from the one already held.
  EXPECT_NE(given, "7");
  EXPECT_NE(given, "NULL");
  // The name in brackets is that of the contractor holding the code, while the one being imported
  // is named at the front.
  EXPECT_TRUE(
      logHas("  KONTRAHENTOWI O NAZWIE Stary ZOSTAL POZOSTAWIONY NUMER FK, PONIEWAZ W FIRMIE JEST "
             "KONTRAHENT O IMORTOWANYM KODZIE (Posiadacz)"));
  EXPECT_TRUE(
      logHas("  KONTRAHENTOWI O NAZWIE Nowy ZOSTAL NADANY AUTOMATYCZNIE NUMER FK, PONIEWAZ W FIRMIE JEST "
             "KONTRAHENT O IMPORTOWANYM KODZIE (Posiadacz)"));
}

// The file's payer 40 becomes row 1 of the target, so Oddział must end with 1. Płatnik names no
// payer and gets its own new identifier, also 1.
TEST_F(ContractorRulesTest, PayersArriveTranslatedAndNoPayerMeansItsOwn) {
  // An empty table: the first new identifier is 1, never 0.
  importContractors({{"KONTRAHENT", contractors({
                                        contractor("40", "1", "Płatnik", "1"),
                                        contractor("41", "2", "Oddział", "2", "40"),
                                    })}});
  EXPECT_EQ(contractorWhere("ID_KONTRAHENTA", "NAZWA='Płatnik'"), "1");
  EXPECT_EQ(contractorWhere("ID_PLATNIKA", "NAZWA='Płatnik'"), "1");
  EXPECT_EQ(contractorWhere("ID_PLATNIKA", "NAZWA='Oddział'"), "1");
}

// File contractors 50 and 51 both match target row 5, but their payers 60 and 61 translate to 6
// and 7, so one row is claimed by two different payers.
TEST_F(ContractorRulesTest, TwoFileContractorsOnOneTargetContractorTakeOnePayerAndLogIt) {
  exec(
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, NIP) VALUES (5, 1, 'Bliźniak', '1'), "
      "(6, 1, 'Płatnik A', 'A'), (7, 1, 'Płatnik B', 'B'), (8, 1, 'Zwykły', 'Z')");
  ImportResult r = importContractors({{"KONTRAHENT", contractors({
                                                         contractor("60", "1", "Płatnik A", "A"),
                                                         contractor("61", "2", "Płatnik B", "B"),
                                                         contractor("50", "3", "Bliźniak", "1", "60"),
                                                         contractor("51", "4", "Bliźniak", "1", "61"),
                                                         contractor("52", "5", "Zwykły", "Z", "61"),
                                                     })}});
  EXPECT_EQ(r.outcome, ImportOutcome::Finished);
  std::string payer = contractorWhere("ID_PLATNIKA", "ID_KONTRAHENTA=5");
  // Either payer is accepted, since the test does not depend on which of the two claims wins.
  EXPECT_TRUE(payer == "6" || payer == "7") << payer;
  // The others are translated all the same.
  EXPECT_EQ(contractorWhere("ID_PLATNIKA", "ID_KONTRAHENTA=8"), "7");
  bool logged = false;
  for (const std::string& l : logLines()) {
    // rfind from position 0 is a starts-with test. The identifier after the prefix is left open
    // because it depends on which claim was refused; the 5 is the target contractor.
    if (l.rfind("  Blad uaktalniania KONTRAHENT danymi o ID_PLATNIKA=", 0) == 0 &&
        l.find("uaktualniany rekord o ID_PLATNIKA=5") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged);
}

// Classification 3, group 4, interest table 5 and account 6 of the file
// complete the contractor's references when their sections arrive.
Sections referencedRows() {
  // The contractor names account 6 and that account names contractor 10, so neither can be written
  // complete before the other exists. This circle is why the references need a second step.
  return {
      {"KONTRAHENT",
       contractors({contractor("10", "1", "Odbiorca", "1", nullptr, "Kraków", "3", "4", "5", "6")})},
      {"KLASYFIKACJA_KONTRAHENTA",
       {{"ID_KLASYFIKACJI", "ID_FIRMY", "NAZWA"}, "001", {row({"3", "7", "Hurt"})}}},
      {"GRUPA_KONTRAHENTA",
       {{"ID_GRUPY", "ID_FIRMY", "NAZWA", "ID_CENY"}, "0010", {row({"4", "7", "VIP", nullptr})}}},
      {"BANKI",
       {{"ID_BANKU", "SYMBOL", "NAZWA", "NUMER_BANKU"},
        "0111",
        {row({"8", "PKO", "Nowa nazwa", "10201010"})}}},
      {"TABELA_ODSETEK", {{"ID_TABELI_ODSETEK", "NAZWA"}, "01", {row({"5", "Ustawowe"})}}},
      {"ODSETKI",
       {{"ID_TABELI_ODSETEK", "OD_DNIA", "DO_DNIA", "STOPA"},
        "0000",
        {row({"5", "80000", "80500", "11.5"})}}},
      {"RACHUNEK_KONTRAHENTA",
       {{"ID_RACHUNKU", "ID_KONTRAHENTA", "ID_BANKU", "NUMER_RACHUNKU"},
        "0001",
        {row({"6", "10", "8", "12 1020 1010 0000 0000 0000 0001"})}}},
  };
}

// The file's bank 8 has the symbol and number of target bank 3, so no bank is added, the old name
// stays, and the account must point at 3.
TEST_F(ContractorRulesTest, LaterSectionsCompleteTheContractorsReferences) {
  exec(
      "INSERT INTO BANKI (ID_BANKU, SYMBOL, NAZWA, NUMER_BANKU) VALUES (3, 'PKO', 'Stara nazwa', "
      "'10201010')");
  importContractors(referencedRows());
  EXPECT_EQ(count("SELECT COUNT(*) FROM BANKI"), 1);
  EXPECT_EQ(value("SELECT NAZWA FROM BANKI"), "Stara nazwa");
  // With inner joins, one reference left on a file identifier that has no target row makes the
  // whole result disappear, so this single value checks all of them. The last part is the
  // account's bank, translated from 8 to 3.
  EXPECT_EQ(value("SELECT K.NAZWA + '|' + G.NAZWA + '|' + T.NAZWA + '|' + R.NUMER_RACHUNKU + '|' + "
                  "convert(varchar(10), R.ID_BANKU) FROM KONTRAHENT C "
                  "INNER JOIN KLASYFIKACJA_KONTRAHENTA K ON K.ID_KLASYFIKACJI=C.ID_KLASYFIKACJI "
                  "INNER JOIN GRUPA_KONTRAHENTA G ON G.ID_GRUPY=C.ID_GRUPY "
                  "INNER JOIN TABELA_ODSETEK T ON T.ID_TABELI_ODSETEK=C.ID_TABELI_ODSETEK "
                  "INNER JOIN RACHUNEK_KONTRAHENTA R ON R.ID_RACHUNKU=C.ID_RACHUNKU AND "
                  "R.ID_KONTRAHENTA=C.ID_KONTRAHENTA"),
            "Hurt|VIP|Ustawowe|12 1020 1010 0000 0000 0000 0001|3");
  // A new classification table starts at 1.
  EXPECT_EQ(value("SELECT ID_KLASYFIKACJI FROM KLASYFIKACJA_KONTRAHENTA"), "1");
}

TEST_F(ContractorRulesTest, InterestRatesLandOnTheirOwnTable) {
  exec("INSERT INTO TABELA_ODSETEK (ID_TABELI_ODSETEK, NAZWA) VALUES (1, 'Istniejąca')");
  exec("INSERT INTO ODSETKI (ID_TABELI_ODSETEK, OD_DNIA, DO_DNIA, STOPA) VALUES (1, 100, 200, 5)");
  // Used as the description of 'Zepsuta', to make the writing of that one interest table fail.
  const std::string tooLong(150, 'x');
  // Rate by rate: 100-200 exists on table 1 and goes from 5 to 7, 300-400 is added to it, 500-600
  // is lost with table 2, and 700-800 goes to the new table 3.
  Sections file{
      {"TABELA_ODSETEK",
       {{"ID_TABELI_ODSETEK", "NAZWA", "OPIS"},
        "011",
        {row({"1", "Istniejąca", nullptr}), row({"2", "Zepsuta", tooLong.c_str()}),
         row({"3", "Nowa", nullptr})}}},
      {"ODSETKI",
       {{"ID_TABELI_ODSETEK", "OD_DNIA", "DO_DNIA", "STOPA"},
        "0000",
        {row({"1", "100", "200", "7"}), row({"1", "300", "400", "8"}), row({"2", "500", "600", "9"}),
         row({"3", "700", "800", "10"})}}},
  };
  importContractors(file);
  // The table that failed to arrive takes its rate with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM TABELA_ODSETEK WHERE NAZWA='Zepsuta'"), 0);
  // Searched by its start day alone, so the rate would be found even if it had landed on some
  // other table.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ODSETKI WHERE OD_DNIA=500"), 0);
  EXPECT_EQ(
      value("SELECT convert(varchar(10), STOPA) FROM ODSETKI WHERE ID_TABELI_ODSETEK=1 AND OD_DNIA=100"),
      "7.0000");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ODSETKI WHERE ID_TABELI_ODSETEK=1"), 2);
  // The table is checked by name, because its new identifier in the target need not be the file's
  // 3.
  EXPECT_EQ(value("SELECT T.NAZWA FROM ODSETKI O INNER JOIN TABELA_ODSETEK T ON "
                  "T.ID_TABELI_ODSETEK=O.ID_TABELI_ODSETEK WHERE O.OD_DNIA=700"),
            "Nowa");
  // Two rates on the existing table and one on the new one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ODSETKI"), 3);
}

// Both modules use classification 3 and group 4 for rows with different names. Completing
// contractors from the decrees sections as well would move the contractor from Hurt and VIP to
// Detal and Zwykła.
TEST_F(ContractorRulesTest, DecreesModuleClassificationsAndGroupsLeaveContractorsAlone) {
  Sections contractorsModule = referencedRows();
  // This test calls moduleFile directly, without importContractors, so it has to add the company
  // itself.
  contractorsModule.emplace("FIRMA", company());
  Sections decrees{
      {"FIRMA", {{"ID_FIRMY", "NAZWA", "NIP"}, "011", {row({"7", "Hurtownia Źródło", "111"})}}},
      {"KLASYFIKACJA_KONTRAHENTA",
       {{"ID_KLASYFIKACJI", "ID_FIRMY", "NAZWA"}, "001", {row({"3", "7", "Detal"})}}},
      {"GRUPA_KONTRAHENTA",
       {{"ID_GRUPY", "ID_FIRMY", "NAZWA", "ID_CENY"}, "0010", {row({"4", "7", "Zwykła", nullptr})}}},
  };
  // Contractors come first, so the contractor already has its references when the decrees sections
  // are read.
  ImportResult r = importBytes(
      moduleFile({{ImportModule::Contractors, contractorsModule}, {ImportModule::Decrees, decrees}}));
  ASSERT_EQ(r.outcome, ImportOutcome::Finished) << r.message;
  // The decrees rows do arrive, so the unchanged contractor below is not just the result of their
  // sections being skipped.
  EXPECT_EQ(count("SELECT COUNT(*) FROM KLASYFIKACJA_KONTRAHENTA WHERE NAZWA='Detal'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM GRUPA_KONTRAHENTA WHERE NAZWA='Zwykła'"), 1);
  EXPECT_EQ(
      value("SELECT K.NAZWA + '|' + G.NAZWA FROM KONTRAHENT C INNER JOIN KLASYFIKACJA_KONTRAHENTA K ON "
            "K.ID_KLASYFIKACJI=C.ID_KLASYFIKACJI INNER JOIN GRUPA_KONTRAHENTA G ON G.ID_GRUPY=C.ID_GRUPY"),
      "Hurt|VIP");
}

}  // namespace
}  // namespace travex::import
