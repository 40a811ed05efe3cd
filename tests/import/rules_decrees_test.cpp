// The decrees module's rules on a real host database: definitions matched
// by their identity on a second import, document types by kind, types the
// target lacks, absent references, the NULL clean-up.
#include <gtest/gtest.h>

#include "module/import/rules/decrees_rules.hpp"
#include "rules_decrees_fixture.hpp"

namespace travex::import::testing {
namespace {

// Order matters: the values in definition() calls are matched to these names by position, and so
// are the flags below.
const std::vector<std::string> kDefinitionColumns = {
    "ID_POZYCJI",      "ID_SCHEMATU",  "ID_TYPU", "DOKUMENT", "ID_GRUPY",
    "ID_KLASYFIKACJI", "ID_KATEGORII", "KOD_VAT", "KONTO_WN", "KWOTA"};
// Only the last three columns, VAT code, account and amount, are text.
const std::string kDefinitionFlags = "0000000111";

// Each test hands rows straight to a rule, without a file or the driver, so the mappings that
// earlier sections would have left are put in by hand.
class DecreesRules : public RuleTest {
 protected:
  void SetUp() override {
    // Must come first: it opens the log and sets the company mapping that the rules work with.
    RuleTest::SetUp();
    // The mapping tables have to exist before the inserts below. Calling mappings() again for a
    // section empties its table.
    mappings("DEKRETY",
             {"FIRMA", "TYP_DOKUMENTU_FINANSOWEGO", "TYP_DOKUMENTU_HANDLOWEGO", "TYP_DOKUMENTU_MAGAZYNOWEGO",
              "SCHEMAT_KSIEGOWANIA", "GRUPA_KONTRAHENTA", "KLASYFIKACJA_KONTRAHENTA", "KATEGORIA_ARTYKULU",
              "PACZKA", "DEFINICJA_DEKRETU", "INTER_SCHEMAT_TYPDOK"});
    exec("INSERT INTO FIRMA_TYM (ID_STARE, ID_NOWE) VALUES (7, 1)");
    // Old type 5 of each kind maps onto a different target type.
    exec("INSERT INTO TYP_DOKUMENTU_MAGAZYNOWEGO_TYM (ID_STARE, ID_NOWE, SYGNATURA) VALUES (5, 51, 'WZ')");
    exec("INSERT INTO TYP_DOKUMENTU_HANDLOWEGO_TYM (ID_STARE, ID_NOWE, SYGNATURA) VALUES (5, 52, 'FV')");
    exec("INSERT INTO TYP_DOKUMENTU_FINANSOWEGO_TYM (ID_STARE, ID_NOWE, SYGNATURA) VALUES (5, 53, 'KP')");
    exec("INSERT INTO SCHEMAT_KSIEGOWANIA_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (30, 3, 'S')");
    exec("INSERT INTO GRUPA_KONTRAHENTA_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (40, 4, 'G')");
    // The scheme is present in the target as well as in the mapping, so the translated 3 refers to
    // a real row.
    exec("INSERT INTO SCHEMAT_KSIEGOWANIA (ID_SCHEMATU, ID_FIRMY, NAZWA) VALUES (3, 1, 'S')");
  }

  // The value "brak" stands for an absent one.
  void definition(const std::vector<std::string>& values) {
    row(importDecreeDefinition, "DEFINICJA_DEKRETU", kDefinitionColumns, kDefinitionFlags, values,
        {"ID_POZYCJI"});
  }
  // What the next import starts with: its mapping table anew.
  void nextImport() { mappings("DEKRETY", {"DEFINICJA_DEKRETU"}); }
};

TEST_F(DecreesRules, ASecondImportUpdatesEveryDefinitionAndKeepsLinesOfOneIdentityApart) {
  const std::vector<std::vector<std::string>> file = {
      {"900", "30", "5", "2", "40", "brak", "brak", "23", "201", "Netto"},
      {"901", "30", "5", "2", "40", "brak", "brak", "23", "221", "VAT"},  // the same identity
      {"902", "30", "5", "3", "brak", "brak", "brak", "brak", "100", "Brutto"},
  };
  for (const auto& v : file) definition(v);
  const auto first =
      rows("SELECT ID_POZYCJI, ID_TYPU, DOKUMENT, ID_GRUPY, KONTO_WN, KWOTA FROM DEFINICJA_DEKRETU");
  // Fatal, because first[0][0] is used further down.
  ASSERT_EQ(first.size(), 3u);

  nextImport();
  for (const auto& v : file) definition(v);
  // The snapshot includes ID_POZYCJI, so equality means the rows were updated in place, not
  // deleted and inserted anew.
  EXPECT_EQ(rows("SELECT ID_POZYCJI, ID_TYPU, DOKUMENT, ID_GRUPY, KONTO_WN, KWOTA FROM DEFINICJA_DEKRETU"),
            first);

  // A changed account on the next import lands on the same line.
  nextImport();
  // Only the first of the twin lines is sent, with account 202 for 201. It must land on the first
  // stored row, and the rows not sent must remain, which keeps the count at 3.
  definition({"900", "30", "5", "2", "40", "brak", "brak", "23", "202", "Netto"});
  EXPECT_EQ(value("SELECT count(*) FROM DEFINICJA_DEKRETU"), "3");
  EXPECT_EQ(value("SELECT KONTO_WN FROM DEFINICJA_DEKRETU WHERE ID_POZYCJI=" + first[0][0]), "202");
}

TEST_F(DecreesRules, DocumentTypesTranslateByKind) {
  struct Case {
    const char* dokument;
    const char* type;
  };
  // DOKUMENT picks the mapping table for old type 5: 1 takes the warehouse types (51), 2 the
  // commercial ones (52), and the other values tried here, 0 and 7 included, the financial ones
  // (53).
  const Case cases[] = {{"1", "51"}, {"2", "52"}, {"3", "53"}, {"0", "53"}, {"7", "53"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dokument);
    // Links and definitions have separate rules, so each kind is run through both and must give
    // the same type.
    row(importSchemeLink, "INTER_SCHEMAT_TYPDOK", {"ID_SCHEMATU", "ID_TYPU", "DOKUMENT", "FK_KOD_DOKUMENTU"},
        "0001", {"30", "5", k.dokument, "FV"}, {"ID_SCHEMATU", "ID_TYPU", "DOKUMENT"});
    EXPECT_EQ(value(std::string("SELECT ID_TYPU FROM INTER_SCHEMAT_TYPDOK WHERE DOKUMENT=") + k.dokument),
              k.type);
    definition({"910", "30", "5", k.dokument, "brak", "brak", "brak", "brak", "1", "x"});
    EXPECT_EQ(value(std::string("SELECT ID_TYPU FROM DEFINICJA_DEKRETU WHERE DOKUMENT=") + k.dokument),
              k.type);
  }
  // The link's mapping table stores the translated type too, not just the old key.
  EXPECT_EQ(value("SELECT ID_TYPU_NOWE FROM INTER_SCHEMAT_TYPDOK_TYM WHERE DOKUMENT=7"), "53");
}

TEST_F(DecreesRules, AFinancialTypeTheTargetLacksIsLoggedAndItsDefinitionsGetTypeZero) {
  // The target knows KW but not NO, so the two rows below take one path each.
  exec("INSERT INTO TYP_DOKUMENTU_FINANSOWEGO (ID_TYPU, ID_FIRMY, SYGNATURA) VALUES (61, 1, 'KW')");
  const std::vector<std::string> columns = {"ID_TYPU", "ID_FIRMY", "SYGNATURA", "NAZWA"};
  // Matched by its signature: old type 8 maps to the existing 61.
  row(importFinancialDocumentType, "TYP_DOKUMENTU_FINANSOWEGO", columns, "0011", {"8", "7", "KW", "Kasa"},
      {"ID_TYPU"});
  row(importFinancialDocumentType, "TYP_DOKUMENTU_FINANSOWEGO", columns, "0011", {"9", "7", "NO", "Nota"},
      {"ID_TYPU"});
  EXPECT_EQ(value("SELECT ID_NOWE FROM TYP_DOKUMENTU_FINANSOWEGO_TYM WHERE ID_STARE=8"), "61");
  EXPECT_EQ(value("SELECT ID_FIRMY_NOWE FROM TYP_DOKUMENTU_FINANSOWEGO_TYM WHERE ID_STARE=8"), "1");
  // Financial types are looked up, not added: the unknown NO leaves the table at one row.
  EXPECT_EQ(value("SELECT count(*) FROM TYP_DOKUMENTU_FINANSOWEGO"), "1");

  // Old type 9 has no counterpart, yet the definition is still written, with type 0. The table was
  // empty, so its identifier is 1.
  definition({"920", "30", "9", "3", "brak", "brak", "brak", "brak", "1", "x"});
  EXPECT_EQ(value("SELECT ID_TYPU FROM DEFINICJA_DEKRETU WHERE ID_POZYCJI=1"), "0");
  // logHas() closes the log before reading it, so this check comes after the last rule call.
  EXPECT_TRUE(logHas("Brak w bazie dokumentu finansowego NO"));
}

TEST_F(DecreesRules, AbsentReferencesStayAbsentAndUntranslatedOnesBecomeZero) {
  // The group and category are absent and stay NULL. Classification 77 is given but has no
  // mapping, and becomes 0.
  definition({"930", "30", "5", "2", "brak", "77", "brak", "brak", "1", "x"});
  EXPECT_EQ(rows("SELECT ID_GRUPY, ID_KLASYFIKACJI, ID_KATEGORII FROM DEFINICJA_DEKRETU"),
            (std::vector<std::vector<std::string>>{{"NULL", "0", "NULL"}}));
}

TEST_F(DecreesRules, NoDefinitionKeepsANullVatCodeOrArticleKind) {
  // This row doesn't come from the import and leaves both columns out, so the check below shows
  // that the clean-up reaches the whole table and not just the imported row.
  exec("INSERT INTO DEFINICJA_DEKRETU (ID_POZYCJI, ID_SCHEMATU) VALUES (500, 99)");
  definition({"940", "30", "5", "2", "brak", "brak", "brak", "brak", "1", "x"});
  EXPECT_EQ(value("SELECT count(*) FROM DEFINICJA_DEKRETU WHERE KOD_VAT IS NULL OR RODZAJ_ARTYKULU IS NULL"),
            "0");
  // New identifiers continue from the highest one present: 500 + 1.
  EXPECT_EQ(value("SELECT max(ID_POZYCJI) FROM DEFINICJA_DEKRETU"), "501");
}

TEST_F(DecreesRules, JournalsAndSchemesAreKeyedByTheirFiscalYear) {
  // SetUp() doesn't create this mapping table, so it is made here before old years 11 and 12 are
  // mapped to 21 and 22.
  mappings("DEKRETY", {"LATA_OBROTOWE"});
  exec("INSERT INTO LATA_OBROTOWE_TYM (ID_STARE, ID_NOWE) VALUES (11, 21)");
  exec("INSERT INTO LATA_OBROTOWE_TYM (ID_STARE, ID_NOWE) VALUES (12, 22)");
  const std::vector<std::string> journal = {"ID_PACZKA", "ID_FIRMY", "ID_LATA_OBROT", "KOD_PACZKI", "NAZWA"};
  const std::vector<std::string> scheme = {"ID_SCHEMATU", "ID_FIRMY", "ID_LATA_OBROT", "NAZWA"};
  for (int pass = 0; pass < 2; ++pass) {
    // Emptied on each pass, so the second has to find the journals and schemes by company, year
    // and name or code, as a new import would.
    mappings("DEKRETY", {"PACZKA", "SCHEMAT_KSIEGOWANIA"});
    row(importJournal, "PACZKA", journal, "00011", {"1", "7", "11", "SPRZ", "Dziennik"}, {"ID_PACZKA"});
    row(importJournal, "PACZKA", journal, "00011", {"2", "7", "12", "SPRZ", "Dziennik"}, {"ID_PACZKA"});
    row(importPostingScheme, "SCHEMAT_KSIEGOWANIA", scheme, "0001", {"31", "7", "11", "Sprzedaż"},
        {"ID_SCHEMATU"});
    row(importPostingScheme, "SCHEMAT_KSIEGOWANIA", scheme, "0001", {"32", "7", "12", "Sprzedaż"},
        {"ID_SCHEMATU"});
  }
  // Two rows after two passes: the year keeps equal codes apart, and the second pass adds nothing.
  EXPECT_EQ(rows("SELECT ID_LATA_OBROT, KOD_PACZKI FROM PACZKA ORDER BY 1"),
            (std::vector<std::vector<std::string>>{{"21", "SPRZ"}, {"22", "SPRZ"}}));
  // The filter on the name leaves out the scheme 'S' that SetUp() put in.
  EXPECT_EQ(rows("SELECT ID_LATA_OBROT FROM SCHEMAT_KSIEGOWANIA WHERE NAZWA='Sprzedaż' ORDER BY 1"),
            (std::vector<std::vector<std::string>>{{"21"}, {"22"}}));
}

}  // namespace
}  // namespace travex::import::testing
