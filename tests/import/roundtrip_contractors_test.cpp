// The contractors module end to end: the demo database's company exported
// with kronva export and imported into a new host database, then compared
// by natural keys (identifiers differ) with every reference followed to the
// row it names; a second import of the same file adds nothing and changes
// nothing. On every route of the two engines (roundtrip_fixture.hpp).
#include <gtest/gtest.h>

#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

// One comparison: the label shown in a failure and a query run unchanged on source and target. It
// must select no identifiers, and it needs an ORDER BY because rows are compared by position.
struct Check {
  const char* what;
  const char* sql;  // of company 1 on both sides
};

// A contractor without a payer becomes its own payer in the target, so the
// payer is compared as "the contractor itself" when it is absent. An empty
// tax number travels as an absent one (both mean "none").
constexpr Check kChecks[] = {
    {"contractors",
     "SELECT C.NAZWA, COALESCE(C.NIP, ''), C.KOD_KONTRAHENTA, C.NAZWA_PELNA, C.MIEJSCOWOSC, C.SYM_KRAJU, "
     "C.E_MAIL, "
     "C.LIMIT_KREDYTU, C.RABAT, C.UWAGI, C.OSTRZEZENIE, C.AKTYWNY, COALESCE(P.NAZWA, C.NAZWA), K.NAZWA, "
     "G.NAZWA, "
     "T.NAZWA, R.NUMER_RACHUNKU FROM KONTRAHENT C LEFT JOIN KONTRAHENT P ON P.ID_KONTRAHENTA=C.ID_PLATNIKA "
     "LEFT JOIN KLASYFIKACJA_KONTRAHENTA K ON K.ID_KLASYFIKACJI=C.ID_KLASYFIKACJI LEFT JOIN "
     "GRUPA_KONTRAHENTA G "
     "ON G.ID_GRUPY=C.ID_GRUPY LEFT JOIN TABELA_ODSETEK T ON T.ID_TABELI_ODSETEK=C.ID_TABELI_ODSETEK LEFT "
     "JOIN "
     "RACHUNEK_KONTRAHENTA R ON R.ID_RACHUNKU=C.ID_RACHUNKU WHERE C.ID_FIRMY=1 ORDER BY 1"},
    {"contacts",
     "SELECT C.NAZWA, K.NAZWISKO, K.IMIE, K.STANOWISKO, K.TEL, K.E_MAIL, K.UWAGI FROM KONTAKT K INNER JOIN "
     "KONTRAHENT C ON C.ID_KONTRAHENTA=K.ID_KONTRAHENTA WHERE C.ID_FIRMY=1 ORDER BY 1, 2, 3, 5"},
    {"classifications", "SELECT NAZWA, OPIS FROM KLASYFIKACJA_KONTRAHENTA WHERE ID_FIRMY=1 ORDER BY 1"},
    {"groups",
     "SELECT G.NAZWA, C.NAZWA, G.RABAT, G.OPIS FROM GRUPA_KONTRAHENTA G LEFT JOIN CENA C ON "
     "C.ID_CENY=G.ID_CENY "
     "WHERE G.ID_FIRMY=1 ORDER BY 1"},
    {"accounts",
     "SELECT C.NAZWA, R.NUMER_RACHUNKU, B.NUMER_BANKU, B.NAZWA, R.SYM_WAL, R.DOMYSLNY, R.OPIS FROM "
     "RACHUNEK_KONTRAHENTA R INNER JOIN KONTRAHENT C ON C.ID_KONTRAHENTA=R.ID_KONTRAHENTA LEFT JOIN BANKI B "
     "ON "
     "B.ID_BANKU=R.ID_BANKU WHERE C.ID_FIRMY=1 ORDER BY 1, 2"},
    {"related persons",
     "SELECT C.NAZWA, O.NAZWA, O.FUNKCJA, O.DOKUMENT, O.TELEFON, O.UWAGI FROM OSOBA_POWIAZANA O INNER JOIN "
     "KONTRAHENT C ON C.ID_KONTRAHENTA=O.ID_KONTRAHENTA WHERE C.ID_FIRMY=1 ORDER BY 1, 2, 3"},
    {"banks", "SELECT NUMER_BANKU, SYMBOL, NAZWA, SWIFT FROM BANKI ORDER BY 1"},
    {"currencies", "SELECT SYM_WALUTY, NAZWA, KURS_SREDNI, ILOSC_JEDNOSTEK FROM WALUTY ORDER BY 1"},
    {"interest tables", "SELECT NAZWA, OPIS FROM TABELA_ODSETEK ORDER BY 1"},
    {"interest rates",
     "SELECT T.NAZWA, O.OD_DNIA, O.DO_DNIA, O.STOPA, O.PODSTAWA_PRAWNA FROM ODSETKI O INNER JOIN "
     "TABELA_ODSETEK "
     "T ON T.ID_TABELI_ODSETEK=O.ID_TABELI_ODSETEK ORDER BY 1, 2"},
};

// References of the target that name no row: each count must be 0.
constexpr const char* kDangling[] = {
    "SELECT COUNT(*) FROM KONTRAHENT C WHERE C.ID_PLATNIKA IS NULL OR NOT EXISTS (SELECT * FROM KONTRAHENT P "
    "WHERE P.ID_KONTRAHENTA=C.ID_PLATNIKA AND P.ID_FIRMY=C.ID_FIRMY)",
    "SELECT COUNT(*) FROM KONTRAHENT C WHERE C.ID_KLASYFIKACJI IS NOT NULL AND NOT EXISTS (SELECT * FROM "
    "KLASYFIKACJA_KONTRAHENTA K WHERE K.ID_KLASYFIKACJI=C.ID_KLASYFIKACJI AND K.ID_FIRMY=C.ID_FIRMY)",
    "SELECT COUNT(*) FROM KONTRAHENT C WHERE C.ID_GRUPY IS NOT NULL AND NOT EXISTS (SELECT * FROM "
    "GRUPA_KONTRAHENTA G WHERE G.ID_GRUPY=C.ID_GRUPY AND G.ID_FIRMY=C.ID_FIRMY)",
    "SELECT COUNT(*) FROM KONTRAHENT C WHERE C.ID_TABELI_ODSETEK IS NOT NULL AND NOT EXISTS (SELECT * FROM "
    "TABELA_ODSETEK T WHERE T.ID_TABELI_ODSETEK=C.ID_TABELI_ODSETEK)",
    "SELECT COUNT(*) FROM KONTRAHENT C WHERE C.ID_RACHUNKU IS NOT NULL AND NOT EXISTS (SELECT * FROM "
    "RACHUNEK_KONTRAHENTA R WHERE R.ID_RACHUNKU=C.ID_RACHUNKU AND R.ID_KONTRAHENTA=C.ID_KONTRAHENTA)",
    "SELECT COUNT(*) FROM RACHUNEK_KONTRAHENTA R WHERE NOT EXISTS (SELECT * FROM BANKI B WHERE "
    "B.ID_BANKU=R.ID_BANKU)",
    "SELECT COUNT(*) FROM GRUPA_KONTRAHENTA G WHERE G.ID_CENY IS NOT NULL AND NOT EXISTS (SELECT * FROM CENA "
    "C "
    "WHERE C.ID_CENY=G.ID_CENY AND C.ID_FIRMY=G.ID_FIRMY)",
    "SELECT COUNT(*) FROM KONTAKT K WHERE NOT EXISTS (SELECT * FROM KONTRAHENT C WHERE "
    "C.ID_KONTRAHENTA=K.ID_KONTRAHENTA)",
    "SELECT COUNT(*) FROM OSOBA_POWIAZANA O WHERE NOT EXISTS (SELECT * FROM KONTRAHENT C WHERE "
    "C.ID_KONTRAHENTA=O.ID_KONTRAHENTA)",
};

// Tables copied whole before the second import and compared after it. The list is wider than the
// queries of kChecks: ADRESY_FIRMY and KRAJE are watched here alone.
constexpr const char* kTables[] = {"KONTRAHENT",
                                   "KONTAKT",
                                   "KLASYFIKACJA_KONTRAHENTA",
                                   "BANKI",
                                   "WALUTY",
                                   "CENA",
                                   "RACHUNEK_KONTRAHENTA",
                                   "GRUPA_KONTRAHENTA",
                                   "TABELA_ODSETEK",
                                   "ODSETKI",
                                   "ADRESY_FIRMY",
                                   "KRAJE",
                                   "OSOBA_POWIAZANA"};

class ContractorsRoundTripTest : public EngineRoundTrip {
 protected:
  void carry(TripDatabase& source, TripDatabase& target) override {
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    const auto tables = importedTables();
    EXPECT_EQ(tables.size(), 14u) << output();
    for (const TableLine& t : tables) EXPECT_EQ(t.failed, 0) << t.table;
  }

  void compare(TripDatabase& source, TripDatabase& target) override {
    for (const Check& c : kChecks) expectSame(c.what, source, target, c.sql);
    for (const char* sql : kDangling) EXPECT_EQ(count(target, sql), 0) << sql;
  }

  // Not a row more, not a value changed.
  void again(TripDatabase& source, TripDatabase& target) override {
    std::vector<std::vector<std::string>> before;
    for (const char* t : kTables) before.push_back(rows(target, std::string("SELECT * FROM ") + t));
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    const auto tables = importedTables();
    EXPECT_EQ(tables.size(), 14u) << output();
    for (const TableLine& t : tables) {
      EXPECT_EQ(t.inserted, 0) << t.table;
      EXPECT_EQ(t.failed, 0) << t.table;
    }
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
      EXPECT_EQ(rows(target, std::string("SELECT * FROM ") + kTables[i]), before[i]) << kTables[i];
    }
    SCOPED_TRACE("again");
    compare(source, target);
  }
};

TEST_F(ContractorsRoundTripTest, ContractorsModuleArrivesWholeAndAgainChangesNothing) {
  everyRoute("kontrahent");
}

}  // namespace
}  // namespace travex::import::testing
