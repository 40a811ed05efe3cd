// Selection, database state and settings tables, and the host's own data
// (users, configuration parameters, rights, window parameters).
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea stateSchema() {
  SchemaArea area;
  area.tables = {
      // One row per object a user marked in a browser; ID_SESJI is the user.
      {"ZAZNACZONE", {"ID numeric(18,0)", "UZYCIE int", "ID_SESJI numeric(18,0)"}, {}},
      // DBWER is the fifth column: the export header reads it by position.
      {"ZELTADBSTATE",
       {"PRGKOD int", "NAZWA_PROGRAMU varchar(50)", "DATA_AKTUALIZACJI datetime", "OPIS varchar(100)",
        "DBWER decimal(9,2)"},
       {"PRGKOD"}},
      // The ARTYKUL columns an import may overwrite in an existing article.
      {"ARTYKUL_POLA_IE",
       {"id_firmy numeric(18,0)", "nazwa varchar(50)", "import tinyint DEFAULT 0",
        "NAZWA_TRANSFER varchar(100)"},
       {"id_firmy", "nazwa"}},
      {"MAG_PROFILE_USTAWIEN",
       {"ID_PROFILU numeric(18,0)", "ID_FIRMY numeric(18,0)", "RODZAJ varchar(20)", "NAZWA varchar(100)",
        "USTAWIENIA text", "DOMYSLNY bit DEFAULT 0", "ID_UZYTKOWNIKA numeric(18,0)"},
       {"ID_PROFILU"}},
      {"UZYTKOWNICY",
       {"ID_UZYTKOWNIKA numeric(18,0)", "NAZWA varchar(50)", "ID_PRACOWNIKA numeric(18,0)",
        "ID_KASY numeric(18,0)"},
       {"ID_UZYTKOWNIKA"}},
      // ID_UZYTKOWNIKA is 0 for installation settings (scope 's').
      {"PARAMETRY_KONFIGURACJI",
       {"KLUCZ varchar(50)", "ZAKRES char(1)", "ID_UZYTKOWNIKA numeric(18,0)", "WARTOSC varchar(1000)"},
       {"KLUCZ", "ZAKRES", "ID_UZYTKOWNIKA"}},
      {"UPRAWNIENIA",
       {"ID_UZYTKOWNIKA numeric(18,0)", "KLUCZ varchar(50)", "WARTOSC int"},
       {"ID_UZYTKOWNIKA", "KLUCZ"}},
      {"PARAMETRY_OKIEN",
       {"ID_UZYTKOWNIKA numeric(18,0)", "OKNO varchar(100)", "PARAMETR varchar(100)",
        "WARTOSC varchar(1000)"},
       {}},
  };
  area.identities = {{"MAG_PROFILE_USTAWIEN", "ID_PROFILU"}};
  area.indexes = {
      {"IX_ZAZNACZONE_SESJA", "ZAZNACZONE", "ID_SESJI, UZYCIE, ID"},
      {"IX_PARAMETRY_OKIEN", "PARAMETRY_OKIEN", "ID_UZYTKOWNIKA, OKNO, PARAMETR"},
  };
  return area;
}

}  // namespace travex::host::db
