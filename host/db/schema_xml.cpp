// The links of XML settings profiles (MAG_PROFILE_USTAWIEN, kind 'XML') to
// users and contractors, the Intrastat declarations with their goods rows
// and the host's ISTA/ISTB receipt table; and the staging tables of the XML
// invoice and order import with its log, which are no tables of the file:
// each connection gets its own (temporary) ones from
// AL_XMLGenerujStrukturyFaktury / -Zamowienia, so that two users' imports
// never mix. Day numbers are host day numbers.
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea xmlSchema() {
  SchemaArea area;
  area.tables = {
      // The default profile per document kind (UZYCIE: 4 invoices, 202
      // orders) of a user, or of every user when ID_UZYTKOWNIKA is 0.
      {"PROFIL_XML_DOMYSLNY",
       {"ID_FIRMY numeric(18,0)", "UZYCIE int", "ID_UZYTKOWNIKA numeric(18,0)", "ID_PROFILU numeric(18,0)"},
       {"ID_FIRMY", "UZYCIE", "ID_UZYTKOWNIKA"}},
      // The profile a contractor's XML documents are read with.
      {"KONTRAHENT_PROFIL_XML",
       {"ID_KONTRAHENTA numeric(18,0)", "ID_PROFILU numeric(18,0)"},
       {"ID_KONTRAHENTA"}},
      // An Intrastat declaration: TYP 'P' arrivals or 'W' dispatches, RODZAJ
      // 'D' a declaration or 'K' a correction, the reference period, the
      // customs office (UC), the person who fills it in, STATUS ("nowa",
      // "wysłana", "przyjęta", "odrzucona"), the last export (file, day,
      // user) and the registration number an acceptance gives it.
      {"DEKLARACJA_INTRASTAT",
       {"ID_DEKLARACJI_INTRASTAT numeric(18,0)",
        "ID_FIRMY numeric(18,0)",
        "NR_WLASNY varchar(20)",
        "TYP varchar(1)",
        "RODZAJ varchar(1)",
        "ROK int",
        "MIESIAC int",
        "NUMER int",
        "WERSJA int",
        "UC varchar(6)",
        "MIEJSCOWOSC varchar(50)",
        "DATA int",
        "WYPELNIAJACY varchar(60)",
        "TELEFON varchar(50)",
        "FAKS varchar(50)",
        "EMAIL varchar(100)",
        "STATUS varchar(20)",
        "NAZWA_PLIKU varchar(100)",
        "DATA_EKSPORTU int",
        "ID_UZYTKOWNIKA_EKSPORTU numeric(18,0)",
        "NR_DEKLARACJI varchar(35)"},
       {"ID_DEKLARACJI_INTRASTAT"}},
      // Goods rows of a declaration; rows sharing POZ_ID make one goods item.
      {"POZYCJA_DEKLARACJI_INTRASTAT",
       {"ID_POZYCJI_DEKLARACJI numeric(18,0)", "ID_DEKLARACJI_INTRASTAT numeric(18,0)", "POZ_ID int",
        "OPIS_TOWARU varchar(200)", "KRAJ_WYSYLKI varchar(2)", "WARUNKI_DOSTAWY varchar(3)",
        "RODZAJ_TRANSAKCJI varchar(2)", "KOD_TOWAROWY varchar(8)", "RODZAJ_TRANSPORTU varchar(1)",
        "KRAJ_POCHODZENIA varchar(2)", "MASA_NETTO decimal(18,3)", "ILOSC_UZUPELNIAJACA decimal(18,3)",
        "WARTOSC_FAKTURY decimal(18,2)", "WARTOSC_STATYSTYCZNA decimal(18,2)",
        "ID_KONTRAHENTA_UE varchar(20)"},
       {"ID_POZYCJI_DEKLARACJI"}},
      // RODZAJ: 'ISTA' acceptance or 'ISTB' rejection of a declaration.
      {"INTRASTAT_IST_AB",
       {"ID_IST_AB numeric(18,0)", "RODZAJ varchar(10)", "DATA int", "NR_DEKLARACJI varchar(35)",
        "NR_WLASNY varchar(20)", "ID_SYSTEMOWY varchar(30)", "KOD_BLEDU varchar(3)",
        "OPIS_BLEDU varchar(512)", "POZYCJA_BLEDU varchar(4)"},
       {"ID_IST_AB"}},
  };
  area.identities = {{"INTRASTAT_IST_AB", "ID_IST_AB"},
                     {"DEKLARACJA_INTRASTAT", "ID_DEKLARACJI_INTRASTAT"},
                     {"POZYCJA_DEKLARACJI_INTRASTAT", "ID_POZYCJI_DEKLARACJI"}};
  return area;
}

std::vector<TableDef> xmlStagingTables() {
  // Amounts decimal(15,2), unit prices, pack sizes and quantities
  // decimal(17,4). PRZETWORZONY: 0 staged, 1 processed, and the document
  // made of it in ID_DOKUMENTU_HANDLOWEGO / ID_ZAMOWIENIA. NR_NAGLOWKA of a
  // line: the header staged last when the line was (a trigger fills it).
  // KOD_FUNKCJI: the document function code (ECOD: "O" original, "D"
  // duplicate, "C" correction ...). KATEGORIA_VAT: the tax category ("S",
  // "AA", "Z", "E" exempt).
  return {
      {"XML_FAKTURA",
       {"ID_KONTRAHENTA numeric(18,0)", "ID_PLATNIKA numeric(18,0)", "ID_FIRMY numeric(18,0)",
        "ID_MAGAZYNU numeric(18,0)", "DATA_WYSTAWIENIA int", "DATA_SPRZEDAZY int", "TERMIN_PLAT int",
        "DATA_WPLYWU int", "ID_PRACOWNIKA numeric(18,0)", "ID_UZYTKOWNIKA numeric(18,0)", "NUMER varchar(30)",
        "WALUTA varchar(4)", "KOD_FUNKCJI varchar(4)", "PRZETWORZONY int DEFAULT 0",
        "ID_DOKUMENTU_HANDLOWEGO numeric(18,0)"},
       {}},
      {"XML_POZYCJA_FAKTURY",
       {"EAN varchar(20)", "BUYER_ITEM_CODE varchar(20)", "SUPPLIER_ITEM_CODE varchar(20)",
        "ILOSC decimal(17,4)", "OPIS varchar(40)", "CENA_NETTO decimal(17,4)", "CENA_BRUTTO decimal(17,4)",
        "WARTOSC_NETTO decimal(15,2)", "WARTOSC_BRUTTO decimal(15,2)", "STAWKA_VAT varchar(3)",
        "VAT_POZYCJI decimal(15,2)", "JEDNOSTKA varchar(4)", "NR_SERII varchar(50)", "DATA_WAZNOSCI int",
        "KATEGORIA_VAT varchar(4)", "NR_NAGLOWKA int"},
       {}},
      {"XML_ZAMOWIENIE",
       {"ID_KONTRAHENTA numeric(18,0)", "ID_FIRMY numeric(18,0)", "ID_MAGAZYNU numeric(18,0)", "DATA int",
        "DATA_REALIZACJI int", "ID_UZYTKOWNIKA numeric(18,0)", "NR_ZAMOWIENIA_KLIENTA varchar(30)",
        "ILN_DELIVERY_POINT varchar(20)", "UWAGI varchar(1000)", "WALUTA varchar(4)",
        "KOD_FUNKCJI varchar(4)", "PRZETWORZONY int DEFAULT 0", "ID_ZAMOWIENIA numeric(18,0)"},
       {}},
      {"XML_POZYCJA_ZAMOWIENIA",
       {"SUPPLIER_ITEM_CODE varchar(35)", "BUYER_ITEM_CODE varchar(20)", "EAN varchar(20)",
        "ZAMOWIONO decimal(17,4)", "OPIS varchar(350)", "CENA_NETTO decimal(17,4)",
        "PRZELICZNIK decimal(17,4)", "JEDNOSTKA varchar(4)", "NR_NAGLOWKA int"},
       {}},
      {"XML_LOG_IMPORTU", {"EAN varchar(20)", "NAZWA varchar(100)", "OPIS varchar(500)"}, {}},
  };
}

}  // namespace travex::host::db
