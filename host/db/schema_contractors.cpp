// Companies, countries, company addresses, contractors and what hangs off
// them: contacts, classifications, banks and accounts, currencies, price
// groups, interest tables, related persons. Text widths never exceed those
// of the import's mapping tables (KONTRAHENT_TYM keeps NAZWA in 50
// characters and NIP in 13, so KONTRAHENT may not hold more).
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea contractorSchema() {
  SchemaArea area;
  area.tables = {
      {"FIRMA",
       {"ID_FIRMY numeric(18,0)", "NAZWA varchar(100)", "NAZWA_PELNA varchar(100)", "NIP varchar(20)",
        "REGON varchar(14)", "KRS varchar(20)", "ILN varchar(13)", "SYM_WAL varchar(3)",
        "KAPITAL_ZAKLADOWY decimal(18,2)", "DATA_ZALOZENIA datetime", "NAGLOWEK varchar(1000)",
        "naglowek2 text", "LOGO_FIRMY varchar(255)", "AKTYWNA bit DEFAULT 1"},
       {"ID_FIRMY"}},
      {"KRAJE", {"SYM_KRAJU varchar(3)", "NAZWA varchar(50)", "UE bit DEFAULT 0"}, {"SYM_KRAJU"}},
      {"ADRESY_FIRMY",
       {"ID_ADRESY_FIRMY numeric(18,0)", "ID_FIRMY numeric(18,0)", "DATA_OD datetime", "ULICA varchar(100)",
        "NR_DOMU varchar(30)", "NR_LOKALU varchar(10)", "KOD_POCZTOWY varchar(10)", "MIEJSCOWOSC varchar(50)",
        "POCZTA varchar(50)", "GMINA varchar(50)", "POWIAT varchar(50)", "WOJEWODZTWO varchar(50)",
        "SYM_KRAJU varchar(3)", "TELEFON varchar(50)", "FAX varchar(50)", "E_MAIL varchar(100)",
        "WWW varchar(100)"},
       {"ID_ADRESY_FIRMY"}},
      {"KONTRAHENT",
       {"ID_KONTRAHENTA numeric(18,0)",
        "ID_FIRMY numeric(18,0)",
        "KOD_KONTRAHENTA numeric(18,0)",
        "NAZWA varchar(50)",
        "NAZWA_PELNA varchar(250)",
        "NIP varchar(13)",
        "REGON varchar(14)",
        "PESEL varchar(11)",
        "ULICA varchar(100)",
        "NR_DOMU varchar(30)",
        "NR_LOKALU varchar(10)",
        "KOD_POCZTOWY varchar(10)",
        "MIEJSCOWOSC varchar(50)",
        "SYM_KRAJU varchar(3)",
        "TELEFON varchar(50)",
        "FAX varchar(50)",
        "E_MAIL varchar(100)",
        "WWW varchar(100)",
        "ILN varchar(13)",
        "ID_PLATNIKA numeric(18,0)",
        "ID_TABELI_ODSETEK numeric(18,0)",
        "ID_GRUPY numeric(18,0)",
        "ID_KLASYFIKACJI numeric(18,0)",
        "ID_RACHUNKU numeric(18,0)",
        "ODBIORCA bit DEFAULT 1",
        "DOSTAWCA bit DEFAULT 0",
        "LIMIT_KREDYTU decimal(18,2)",
        "TERMIN_PLATNOSCI smallint",
        "RABAT decimal(9,2)",
        "SYM_WAL varchar(3)",
        "DATA_DODANIA datetime",
        "UWAGI text",
        "OSTRZEZENIE varchar(500)",
        "FLAGA_STANU int",
        "AKTYWNY bit DEFAULT 1"},
       {"ID_KONTRAHENTA"}},
      {"KONTAKT",
       {"ID_KONTAKTU numeric(18,0)", "ID_KONTRAHENTA numeric(18,0)", "NAZWISKO varchar(50)",
        "IMIE varchar(50)", "STANOWISKO varchar(50)", "TEL varchar(50)", "TEL_KOMORKOWY varchar(50)",
        "E_MAIL varchar(100)", "UWAGI varchar(500)"},
       {"ID_KONTAKTU"}},
      {"KLASYFIKACJA_KONTRAHENTA",
       {"ID_KLASYFIKACJI numeric(18,0)", "ID_FIRMY numeric(18,0)", "NAZWA varchar(100) NOT NULL",
        "OPIS varchar(255)"},
       {"ID_KLASYFIKACJI"}},
      // Shared by all companies.
      {"BANKI",
       {"ID_BANKU numeric(18,0)", "SYMBOL varchar(10)", "NAZWA varchar(100)", "NUMER_BANKU varchar(8)",
        "SWIFT varchar(11)", "MIEJSCOWOSC varchar(50)", "ULICA varchar(100)"},
       {"ID_BANKU"}},
      {"WALUTY",
       {"SYM_WALUTY varchar(3)", "NAZWA varchar(50)", "KURS_SREDNI decimal(18,4)", "DATA_KURSU datetime",
        "ILOSC_JEDNOSTEK int DEFAULT 1", "NAZWA_SETNYCH varchar(20)"},
       {"SYM_WALUTY"}},
      {"RACHUNEK_KONTRAHENTA",
       {"ID_RACHUNKU numeric(18,0)", "ID_KONTRAHENTA numeric(18,0)", "ID_BANKU numeric(18,0)",
        "NUMER_RACHUNKU varchar(50)", "SYM_WAL varchar(3)", "DOMYSLNY bit DEFAULT 0", "OPIS varchar(100)"},
       {"ID_RACHUNKU"}},
      {"GRUPA_KONTRAHENTA",
       {"ID_GRUPY numeric(18,0)", "ID_FIRMY numeric(18,0)", "NAZWA varchar(100) NOT NULL",
        "ID_CENY numeric(18,0)", "RABAT decimal(9,2)", "OPIS varchar(255)"},
       {"ID_GRUPY"}},
      // Shared by all companies.
      {"TABELA_ODSETEK",
       {"ID_TABELI_ODSETEK numeric(18,0)", "NAZWA varchar(20)", "OPIS varchar(100)"},
       {"ID_TABELI_ODSETEK"}},
      // OD_DNIA and DO_DNIA are host day numbers.
      {"ODSETKI",
       {"ID_TABELI_ODSETEK numeric(18,0)", "OD_DNIA int", "DO_DNIA int", "STOPA decimal(9,4)",
        "PODSTAWA_PRAWNA varchar(100)"},
       {"ID_TABELI_ODSETEK", "OD_DNIA"}},
      {"OSOBA_POWIAZANA",
       {"ID_OSOPOW numeric(18,0)", "ID_KONTRAHENTA numeric(18,0)", "NAZWA varchar(50)", "FUNKCJA varchar(50)",
        "DOKUMENT varchar(30)", "TELEFON varchar(50)", "UWAGI varchar(255)"},
       {"ID_OSOPOW"}},
  };
  area.identities = {
      {"ADRESY_FIRMY", "ID_ADRESY_FIRMY"}, {"KONTRAHENT", "KOD_KONTRAHENTA", "ID_FIRMY"},
      {"KONTAKT", "ID_KONTAKTU"},          {"RACHUNEK_KONTRAHENTA", "ID_RACHUNKU"},
      {"OSOBA_POWIAZANA", "ID_OSOPOW"},
  };
  area.indexes = {
      // The import drops and re-adds both under exactly these names.
      {"AK_RACHKONTR_IDKONTR__RACHUNEK", "RACHUNEK_KONTRAHENTA", "ID_KONTRAHENTA, NUMER_RACHUNKU", true,
       true},
      {"SOBA_POWIAZANA_NAZWA", "OSOBA_POWIAZANA", "ID_KONTRAHENTA, FUNKCJA, DOKUMENT, NAZWA", true},
      {"IX_ADRESY_FIRMY_FIRMA", "ADRESY_FIRMY", "ID_FIRMY, DATA_OD"},
      {"IX_KONTRAHENT_NAZWA", "KONTRAHENT", "ID_FIRMY, NAZWA"},
      {"IX_KONTRAHENT_PLATNIK", "KONTRAHENT", "ID_PLATNIKA"},
      {"IX_KONTAKT_KONTRAHENT", "KONTAKT", "ID_KONTRAHENTA"},
      {"IX_KLASYFIKACJA_NAZWA", "KLASYFIKACJA_KONTRAHENTA", "ID_FIRMY, NAZWA"},
      {"IX_BANKI_NUMER", "BANKI", "NUMER_BANKU"},
      {"IX_GRUPA_NAZWA", "GRUPA_KONTRAHENTA", "ID_FIRMY, NAZWA"},
  };
  return area;
}

}  // namespace travex::host::db
