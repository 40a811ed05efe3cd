// The Intrastat routines and the article field lookup on both engines: the
// same calls on a SQLite host database and on the server schema, seeded with
// the same rows, give the same rows and leave the same tables. Own numbers
// and field names that differ only in letter case or blanks are where the
// engines' text comparisons part, so the cases lean on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/pg/both_engines.hpp"

namespace travex::host::db {
namespace {

// Three declarations of the base company: arrivals of May (two goods
// items, the first spread over two rows), dispatches dated the day the
// company moved, and arrivals of June whose own number differs from the
// first only in case. User 7 marked all three, user 8 one.
const std::vector<std::string> kDeclarations = {
    "INSERT INTO ADRESY_FIRMY (ID_ADRESY_FIRMY, ID_FIRMY, DATA_OD, ULICA, NR_DOMU, NR_LOKALU, KOD_POCZTOWY, "
    "MIEJSCOWOSC, SYM_KRAJU, TELEFON, E_MAIL) VALUES (2, 1, '2024-06-01 08:30:00', 'ul. Nowa', '5', '2', "
    "'30-001', 'Kraków', 'PL', '12 000 00 00', 'nowy@zuraw.pl')",
    "INSERT INTO DEKLARACJA_INTRASTAT (ID_DEKLARACJI_INTRASTAT, ID_FIRMY, NR_WLASNY, TYP, RODZAJ, ROK, "
    "MIESIAC, NUMER, WERSJA, UC, MIEJSCOWOSC, DATA, WYPELNIAJACY, TELEFON, FAKS, EMAIL, STATUS) VALUES (1, "
    "1, "
    "'PZ/2024/05', 'P', 'D', 2024, 5, 1, 1, '441000', 'Warszawa', 81604, 'Nowak Jan', '22 555 01 01', NULL, "
    "'jan@zuraw.pl', 'nowa')",
    "INSERT INTO DEKLARACJA_INTRASTAT (ID_DEKLARACJI_INTRASTAT, ID_FIRMY, NR_WLASNY, TYP, RODZAJ, ROK, "
    "MIESIAC, NUMER, WERSJA, UC, MIEJSCOWOSC, DATA, WYPELNIAJACY, STATUS) VALUES (2, 1, 'WZ/2024/05', 'W', "
    "'D', 2024, 5, 1, 1, '441000', 'Kraków', 81605, 'Kowalska Ewa', 'nowa')",
    "INSERT INTO DEKLARACJA_INTRASTAT (ID_DEKLARACJI_INTRASTAT, ID_FIRMY, NR_WLASNY, TYP, RODZAJ, ROK, "
    "MIESIAC, NUMER, WERSJA, DATA, STATUS) VALUES (3, 1, 'pz/2024/05', 'P', 'K', 2024, 6, 1, 2, 81616, "
    "'nowa')",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_POZYCJI_DEKLARACJI, ID_DEKLARACJI_INTRASTAT, POZ_ID, "
    "OPIS_TOWARU, KRAJ_WYSYLKI, WARUNKI_DOSTAWY, RODZAJ_TRANSAKCJI, KOD_TOWAROWY, RODZAJ_TRANSPORTU, "
    "KRAJ_POCHODZENIA, MASA_NETTO, WARTOSC_FAKTURY, WARTOSC_STATYSTYCZNA) VALUES (10, 1, 1, 'Śruby M6', "
    "'DE', "
    "'EXW', '11', '73181595', '3', 'CN', 12.5, 100.5, 101.25)",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_POZYCJI_DEKLARACJI, ID_DEKLARACJI_INTRASTAT, POZ_ID, "
    "ILOSC_UZUPELNIAJACA) VALUES (11, 1, 1, 1000.4)",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_POZYCJI_DEKLARACJI, ID_DEKLARACJI_INTRASTAT, POZ_ID, "
    "OPIS_TOWARU, KRAJ_WYSYLKI, MASA_NETTO, WARTOSC_FAKTURY, WARTOSC_STATYSTYCZNA) VALUES (12, 1, 2, "
    "'Nakrętki', 'DE', 0.499, 0.25, 0.3)",
    "INSERT INTO POZYCJA_DEKLARACJI_INTRASTAT (ID_POZYCJI_DEKLARACJI, ID_DEKLARACJI_INTRASTAT, POZ_ID, "
    "OPIS_TOWARU, KRAJ_WYSYLKI, RODZAJ_TRANSPORTU, KRAJ_POCHODZENIA, MASA_NETTO, WARTOSC_FAKTURY, "
    "WARTOSC_STATYSTYCZNA, ID_KONTRAHENTA_UE) VALUES (20, 2, 1, 'Kable', 'FR', '3', 'PL', 7, 50, 55, "
    "'FR12345678901')",
    "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (3, 15, 7)",
    "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (1, 15, 7)",
    "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (2, 15, 7)",
    "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (2, 15, 8)",
    "INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (1, 4, 8)",
};

TEST_F(BothEnginesTest, IntrastatExportRoutinesGiveTheSameRows) {
  copyBaseRows({"FIRMA", "ADRESY_FIRMY"});
  seed(kDeclarations);
  // The arrivals of May: totals over both items, the company's address of
  // that day for both parties, masses and quantities in whole units
  // (rounded half away from zero), empty attributes left out of a row.
  std::string may;
  int xid = 0;
  auto add = [&](const std::string& path, std::initializer_list<const char*> pairs) {
    for (const std::string pair : pairs) {
      may += std::to_string(++xid) + "|IST/Deklaracja" + path + "|" + pair + "\n";
    }
  };
  add("", {"Typ|P", "Rodzaj|D", "UC|441000", "Rok|2024", "Miesiac|05", "Numer|1", "Wersja|1",
           "NrWlasny|PZ/2024/05", "LacznaLiczbaPozycji|2", "LacznaWartoscFaktur|100.75",
           "LacznaWartoscStatystyczna|101.55", "Miejscowosc|Warszawa", "Data|2024-05-31"});
  for (const char* party : {"/PodmiotZobowiazany", "/Zglaszajacy"}) {
    add(party,
        {"Nazwa|Przedsiębiorstwo Handlowe „Żuraw” Spółka z ograniczoną odpowiedzialnością", "Nip|5250001233",
         "Regon|012345675", "KodPocztowy|00-916", "Miejscowosc|Warszawa", "UlicaNumer|ul. Świętokrzyska 12"});
  }
  add("/Wypelniajacy", {"NazwiskoImie|Nowak Jan", "Telefon|22 555 01 01", "Faks|", "Email|jan@zuraw.pl"});
  add("/Towar", {"PozId|1", "OpisTowaru|Śruby M6", "KrajPrzeznaczeniaWysylki|DE", "WarunkiDostawy|EXW",
                 "RodzajTransakcji|11", "KodTowarowy|73181595", "RodzajTransportu|3", "KrajPochodzenia|CN",
                 "MasaNetto|13", "WartoscFaktury|100.50", "WartoscStatystyczna|101.25", "PozId|1",
                 "IloscUzupelniajacaJm|1000", "PozId|2", "OpisTowaru|Nakrętki", "KrajPrzeznaczeniaWysylki|DE",
                 "MasaNetto|0", "WartoscFaktury|0.25", "WartoscStatystyczna|0.30"});
  may += "--\n";
  runCalls(
      {
          // The user's marks only, in id order; a name that differs only in
          // case from one before it gets the declaration's id.
          {"call RM_IST_PodajNazwePlikuZaznaczonych(7)",
           "1|P/2024/05/1|IST_PZ_2024_05.xml\n2|W/2024/05/1|IST_WZ_2024_05.xml\n"
           "3|P/2024/06/1|IST_pz_2024_05_3.xml\n--\n"},
          {"call RM_IST_PodajNazwePlikuZaznaczonych(8)", "2|W/2024/05/1|IST_WZ_2024_05.xml\n--\n"},
          {"call RM_XML_IST_TablicaZnacznikAtrybutWartosc(1)", may.c_str()},
          // Dispatches: the partner's id, no transport or origin; the new address.
          {"call RM_XML_IST_TablicaZnacznikAtrybutWartosc(2)", nullptr},
          {"call RM_XML_IST_TablicaZnacznikAtrybutWartosc(3)", nullptr},
          {"call RM_XML_IST_TablicaZnacznikAtrybutWartosc(4)",
           "error: RM_XML_IST_TablicaZnacznikAtrybutWartosc: nie ma deklaracji Intrastat o identyfikatorze "
           "4.\n"},
          // The address of the day: none yet, the first, the one moved to.
          {"select e_mail, ULICA from dbo.RM_Func_AdresFirmy(1, 78165)", "--\n"},
          {"select e_mail, ULICA from dbo.RM_Func_AdresFirmy(1, 81604)",
           "biuro@zuraw.pl|ul. Świętokrzyska\n--\n"},
          {"select e_mail, ULICA from dbo.RM_Func_AdresFirmy(1, 81605)", "nowy@zuraw.pl|ul. Nowa\n--\n"},
          {"select e_mail from dbo.RM_Func_AdresFirmy(2, 81605)", "--\n"},
      },
      {});
}

TEST_F(BothEnginesTest, IntrastatExportsAndReceiptsAreRecordedAlike) {
  copyBaseRows({"FIRMA", "ADRESY_FIRMY"});
  seed(kDeclarations);
  const std::vector<std::string> tables = {
      "SELECT ID_DEKLARACJI_INTRASTAT, STATUS, NAZWA_PLIKU, ID_UZYTKOWNIKA_EKSPORTU, CASE WHEN DATA_EKSPORTU "
      "> 80000 THEN 'dziś' END, NR_DEKLARACJI FROM DEKLARACJA_INTRASTAT WHERE ID_DEKLARACJI_INTRASTAT < 3 "
      "ORDER BY ID_DEKLARACJI_INTRASTAT",
      "SELECT RODZAJ, DATA, NR_DEKLARACJI, NR_WLASNY, ID_SYSTEMOWY, KOD_BLEDU, OPIS_BLEDU, POZYCJA_BLEDU, "
      "ID_DEKLARACJI_INTRASTAT FROM INTRASTAT_IST_AB ORDER BY ID_IST_AB"};
  const std::string untouched = "1|nowa|NULL|NULL|NULL|NULL\n2|nowa|NULL|NULL|NULL|NULL\n--\n--\n";
  const std::string exported =
      "1|wysłana|IST_PZ_2024_05.xml|7|dziś|NULL\n2|nowa|NULL|NULL|NULL|NULL\n--\n--\n";
  const std::string accepted =
      "1|przyjęta|IST_PZ_2024_05.xml|7|dziś|PL441000/2024/1\n2|nowa|NULL|NULL|NULL|NULL\n--\n"
      "ISTA|81610|PL441000/2024/1|PZ/2024/05|SYS-1|NULL|NULL|NULL|1\n--\n";
  const std::string istb = "ISTB|81616|NULL|WZ/2024/05|SYS-2|E01|Zły kod|7|2\n";
  const std::string rejected =
      "1|przyjęta|IST_PZ_2024_05.xml|7|dziś|PL441000/2024/1\n2|odrzucona|NULL|NULL|NULL|NULL\n--\n"
      "ISTA|81610|PL441000/2024/1|PZ/2024/05|SYS-1|NULL|NULL|NULL|1\n" +
      istb;
  const std::string rejectedTwice = rejected + "ISTB|81616|NULL|WZ/2024/05|SYS-2|E01|zły kod|7|2\n--\n";
  runCalls(
      {
          // The own number must be the declaration's, blanks around it
          // aside, case not: on both engines alike.
          {"call RM_XML_IST_ZapiszParametryEksportu(1, 7, 'pz/2024/05', 'IST_PZ_2024_05.xml')",
           ("error: Nie ma deklaracji Intrastat o identyfikatorze 1 i numerze własnym \"pz/2024/05\".\n" +
            untouched)
               .c_str()},
          {"call RM_XML_IST_ZapiszParametryEksportu(1, 7, ' PZ/2024/05 ', 'IST_PZ_2024_05.xml')",
           ("--\n" + exported).c_str()},
          // An acceptance gives the number; the same one again changes nothing.
          {"call RM_XML_IST_ZapiszISTAISTB('ISTA', 81610, 'PZ/2024/05', 'PL441000/2024/1', 'SYS-1', '', '', "
           "'')",
           ("1\n--\n" + accepted).c_str()},
          {"call RM_XML_IST_ZapiszISTAISTB('ISTA', 81610, 'PZ/2024/05 ', 'PL441000/2024/1', 'SYS-1', '', '', "
           "'')",
           ("0\n--\n" + accepted).c_str()},
          // A rejection: an error that differs only in case is another one.
          {"call RM_XML_IST_ZapiszISTAISTB('ISTB', 81616, 'WZ/2024/05', '', 'SYS-2', 'E01', 'Zły kod', '7')",
           ("1\n--\n" + rejected + "--\n").c_str()},
          {"call RM_XML_IST_ZapiszISTAISTB('ISTB', 81616, 'WZ/2024/05', '', 'SYS-2', 'E01', 'Zły kod', '7')",
           ("0\n--\n" + rejected + "--\n").c_str()},
          {"call RM_XML_IST_ZapiszISTAISTB('ISTB', 81616, 'WZ/2024/05', '', 'SYS-2', 'E01', 'zły kod', '7')",
           ("1\n--\n" + rejectedTwice).c_str()},
          // An own number none carries exactly (only in another case), and
          // another kind of receipt, are refused, changing nothing.
          {"call RM_XML_IST_ZapiszISTAISTB('ISTA', 0, 'wz/2024/05', '', '', '', '', '')",
           ("error: RM_XML_IST_ZapiszISTAISTB: nie ma deklaracji Intrastat o numerze własnym "
            "\"wz/2024/05\".\n" +
            rejectedTwice)
               .c_str()},
          {"call RM_XML_IST_ZapiszISTAISTB('IST', 0, 'WZ/2024/05', '', '', '', '', '')", nullptr},
          {"UPDATE DEKLARACJA_INTRASTAT SET NR_WLASNY = 'WZ/2024/05' WHERE ID_DEKLARACJI_INTRASTAT = 3",
           nullptr},
          {"call RM_XML_IST_ZapiszISTAISTB('ISTA', 0, 'WZ/2024/05', '', '', '', '', '')",
           ("error: RM_XML_IST_ZapiszISTAISTB: numer własny \"WZ/2024/05\" nosi więcej niż jedna deklaracja "
            "Intrastat.\n" +
            rejectedTwice)
               .c_str()},
      },
      tables);
}

TEST_F(BothEnginesTest, ArticleFieldLookupGivesTheSameNames) {
  seed({
      "DELETE FROM ARTYKUL_POLA_IE",
      "INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES (1, 'NAZWA', 1, 'Nazwa "
      "artykułu')",
      "INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES (1, 'CENA_ZAKUPU', 0, "
      "NULL)",
      "INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES (1, 'ŁĄCZNIK', 1, "
      "'Łącznik')",
      "INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES (2, 'NAZWA', 1, 'Inna "
      "firma')",
  });
  runCalls(
      {
          // Any case of the ASCII letters, trailing blanks ignored.
          {"select dbo.AP_Func_PodajPoleArtykulu(1, 'nazwa  ', 2)", "Nazwa artykułu\n--\n"},
          {"select dbo.AP_Func_PodajPoleArtykulu(1, 'Nazwa', 1), dbo.AP_Func_PodajPoleArtykulu(2, 'NAZWA', "
           "2)",
           "NAZWA|Inna firma\n--\n"},
          {"select dbo.AP_Func_PodajPoleArtykulu(1, 'ŁĄCZNIK', 2), dbo.AP_Func_PodajPoleArtykulu(1, "
           "'łącznik', 2)",
           "Łącznik|NULL\n--\n"},
          // No transfer name, no such field, kind or company: NULL.
          {"select dbo.AP_Func_PodajPoleArtykulu(1, 'CENA_ZAKUPU', 2), dbo.AP_Func_PodajPoleArtykulu(1, "
           "'NIE_MA', "
           "2), dbo.AP_Func_PodajPoleArtykulu(1, 'NAZWA', 3), dbo.AP_Func_PodajPoleArtykulu('x', 'NAZWA', 2)",
           "NULL|NULL|NULL|NULL\n--\n"},
          {"select dbo.AP_Func_PodajPoleArtykulu(1, 'NAZWA')",
           "error: The function 'AP_Func_PodajPoleArtykulu' requires 3 argument(s).\n"},
      },
      {});
}

}  // namespace
}  // namespace travex::host::db
