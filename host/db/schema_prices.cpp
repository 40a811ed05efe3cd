// Price kinds and the prices hung on them: contractor and group price
// lists, category prices of groups and of categories, article prices. The
// price lists carry SPRZEDAZ_ZAKUP (1 sale, 2 purchase) in their key; the
// prices module's import leaves it out of the key columns it takes, so the
// rules match a list row by its article and contractor (or group) alone.
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea priceSchema() {
  SchemaArea area;
  area.tables = {
      // EKSPORT_MM: the price travels with inter-warehouse transfers
      // (ARTYKUL_CENA_IE).
      {"CENA",
       {"ID_CENY numeric(18,0)", "ID_FIRMY numeric(18,0)", "NAZWA varchar(100)", "ID_CENY_ZAL numeric(18,0)",
        "NARZUT decimal(9,2)", "SPRZEDAZ_ZAKUP tinyint DEFAULT 1", "BRUTTO bit DEFAULT 0",
        "EKSPORT_MM bit DEFAULT 0", "KOLEJNOSC smallint"},
       {"ID_CENY"}},
      {"CENNIK_KONTRAHENTA",
       {"ID_ARTYKULU numeric(18,0)", "ID_KONTRAHENTA numeric(18,0)", "SPRZEDAZ_ZAKUP tinyint DEFAULT 1",
        "ID_CENNIK_KONTRAHENTA numeric(18,0)", "ID_CENY numeric(18,0)", "NAZWA_ARTYKULU varchar(100)",
        "INDEKS varchar(20)", "CENA_NETTO decimal(18,4)", "CENA_BRUTTO decimal(18,4)", "RABAT decimal(9,2)",
        "SYM_WAL varchar(3)", "DATA_OD datetime", "DATA_DO datetime"},
       {"ID_ARTYKULU", "ID_KONTRAHENTA", "SPRZEDAZ_ZAKUP"}},
      {"CENNIK_INDYWIDUALNY",
       {"ID_ARTYKULU numeric(18,0)", "ID_GRUPY numeric(18,0)", "SPRZEDAZ_ZAKUP tinyint DEFAULT 1",
        "ID_CENNIK_INDYWIDUALNY numeric(18,0)", "ID_CENY numeric(18,0)", "NAZWA_ARTYKULU varchar(100)",
        "INDEKS varchar(20)", "CENA_NETTO decimal(18,4)", "CENA_BRUTTO decimal(18,4)", "RABAT decimal(9,2)"},
       {"ID_ARTYKULU", "ID_GRUPY", "SPRZEDAZ_ZAKUP"}},
      {"CENA_GRUPY",
       {"ID_KATEGORII numeric(18,0)", "ID_GRUPY numeric(18,0)", "ID_CENY numeric(18,0)",
        "NARZUT decimal(9,2)"},
       {"ID_KATEGORII", "ID_GRUPY"}},
      {"CENA_KATEGORII",
       {"ID_KATEGORII numeric(18,0)", "ID_CENY numeric(18,0)", "DOMYSLNY_NARZUT decimal(9,2)"},
       {"ID_KATEGORII", "ID_CENY"}},
      {"CENA_ARTYKULU",
       {"ID_ARTYKULU numeric(18,0)", "ID_CENY numeric(18,0)", "ID_CENA_ARTYKULU numeric(18,0)",
        "SYM_WAL varchar(3)", "PRZELICZNIK_WAL decimal(18,4)", "OBL_WG_CEN_ZAK bit DEFAULT 0",
        "NARZUT decimal(9,2)", "CENA_NETTO decimal(18,4)", "CENA_BRUTTO decimal(18,4)",
        "CENA_NETTO_WAL decimal(18,4)", "CENA_BRUTTO_WAL decimal(18,4)", "UWAGI varchar(500)",
        "akt_cen_przy_dostawie bit DEFAULT 0", "DATA_ZMIANY datetime"},
       {"ID_ARTYKULU", "ID_CENY"}},
  };
  area.identities = {
      {"CENNIK_KONTRAHENTA", "ID_CENNIK_KONTRAHENTA"},
      {"CENNIK_INDYWIDUALNY", "ID_CENNIK_INDYWIDUALNY"},
      {"CENA_ARTYKULU", "ID_CENA_ARTYKULU"},
  };
  area.indexes = {
      {"IX_CENA_NAZWA", "CENA", "ID_FIRMY, NAZWA"},
      {"IX_CENNIK_KONTRAHENTA_KONTRAHENT", "CENNIK_KONTRAHENTA", "ID_KONTRAHENTA"},
      {"IX_CENNIK_INDYWIDUALNY_GRUPA", "CENNIK_INDYWIDUALNY", "ID_GRUPY"},
      {"IX_CENA_GRUPY_GRUPA", "CENA_GRUPY", "ID_GRUPY"},
  };
  area.views = {
      {"ARTYKUL_CENA_IE", "SELECT ID_CENY, ID_FIRMY AS id_firmy, EKSPORT_MM AS mm FROM CENA"},
  };
  return area;
}

}  // namespace travex::host::db
