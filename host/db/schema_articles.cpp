// Warehouses, article categories and their tree, units, articles with their
// variants, product definitions, substitutes and bar codes. ARTYKUL is the
// wide table of the schema: more than 54 exported columns, so the export's
// tail field is exercised; its long texts come early so that they stay
// among the first 54.
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea articleSchema() {
  SchemaArea area;
  area.tables = {
      {"MAGAZYN",
       {"ID_MAGAZYNU numeric(18,0)", "ID_FIRMY numeric(18,0)", "NAZWA varchar(50) NOT NULL",
        "SYMBOL varchar(10) NOT NULL", "ULICA varchar(100)", "KOD_POCZTOWY varchar(10)",
        "MIEJSCOWOSC varchar(50)", "TELEFON varchar(50)", "OPIS varchar(255)", "RODZAJ tinyint DEFAULT 0",
        "AKTYWNY bit DEFAULT 1"},
       {"ID_MAGAZYNU"}},
      {"KATEGORIA_ARTYKULU",
       {"ID_KATEGORII numeric(18,0)", "ID_MAGAZYNU numeric(18,0)", "NAZWA varchar(100) NOT NULL",
        "id_domyslnej_ceny numeric(18,0)", "NARZUT decimal(9,2)", "KOD_CN varchar(10)", "OPIS varchar(255)"},
       {"ID_KATEGORII"}},
      // POZIOM 0 is the root of a warehouse's tree; new articles hang there.
      {"KATEGORIA_ARTYKULU_TREE",
       {"ID_KATEGORII_TREE numeric(18,0)", "ID_MAGAZYNU numeric(18,0)", "ID_KATEGORII numeric(18,0)",
        "ID_RODZICA numeric(18,0)", "POZIOM int DEFAULT 0", "NAZWA varchar(100)", "KOLEJNOSC int"},
       {"ID_KATEGORII_TREE"}},
      // ID_ARTYKULU is NULL for units of the company, set for an article's own.
      {"JEDNOSTKA",
       {"ID_JEDNOSTKI numeric(18,0)", "ID_FIRMY numeric(18,0)", "ID_ARTYKULU numeric(18,0)",
        "NAZWA varchar(20) NOT NULL", "SKROT varchar(10) NOT NULL", "PRZELICZNIK decimal(18,6) DEFAULT 1",
        "PODZIELNA bit DEFAULT 0", "WAGA decimal(18,4)"},
       {"ID_JEDNOSTKI"}},
      {"ARTYKUL",
       {"ID_ARTYKULU numeric(18,0)", "ID_MAGAZYNU numeric(18,0)", "ID_KATEGORII numeric(18,0)",
        "NAZWA varchar(40)", "INDEKS_KATALOGOWY varchar(20)", "INDEKS_HANDLOWY varchar(20)",
        "INDEKS_PRODUCENTA varchar(20)", "NAZWA_ORYGINALNA varchar(100)", "UWAGI varchar(1000)",
        "OPIS varchar(500)", "OSTRZEZENIE varchar(500)", "ID_ARTYKULU_PROD numeric(18,0)",
        "ID_JEDNOSTKI numeric(18,0)", "ID_JEDNOSTKI_ZAK numeric(18,0)", "ID_JEDNOSTKI_SPRZ numeric(18,0)",
        "ID_CENY_DOM numeric(18,0)", "ID_KATEGORII_TREE numeric(18,0)", "RODZAJ varchar(20)",
        "KOD_VAT varchar(5)", "KOD_VAT_ZAK varchar(5)", "PKWIU varchar(20)", "KOD_CN varchar(10)",
        "EAN varchar(20)", "STAN decimal(18,4) DEFAULT 0", "ILOSC_EDYTOWANA decimal(18,4) DEFAULT 0",
        "ZAMOWIONO decimal(18,4) DEFAULT 0", "DO_REZERWACJI decimal(18,4) DEFAULT 0",
        "ZAREZERWOWANO decimal(18,4) DEFAULT 0", "OD_DOSTAWCOW decimal(18,4) DEFAULT 0",
        "DO_ODBIORCOW decimal(18,4) DEFAULT 0", "SEMAFOR int", "STAN_MINIMALNY decimal(18,4)",
        "STAN_MAKSYMALNY decimal(18,4)", "CENA_ZAKUPU decimal(18,4)", "CENA_EWIDENCYJNA decimal(18,4)",
        "MARZA decimal(9,2)", "NARZUT decimal(9,2)", "WSPOLCZYNNIK_CENY real", "WAGA decimal(18,4)",
        "OBJETOSC decimal(18,4)", "DLUGOSC decimal(18,2)", "SZEROKOSC decimal(18,2)",
        "WYSOKOSC decimal(18,2)", "KRAJ_POCHODZENIA varchar(3)", "PRODUCENT varchar(100)",
        "ID_DOSTAWCY numeric(18,0)", "TERMIN_WAZNOSCI smallint", "DATA_DODANIA datetime",
        "DATA_MODYFIKACJI datetime", "DATA_ZM_CZ int DEFAULT 0", "FLAGA_STANU int", "AKTYWNY bit DEFAULT 1",
        "PODZIELNY bit DEFAULT 0", "SPRZEDAZ_INTERNETOWA bit DEFAULT 0", "ZBIORCZY bit DEFAULT 0",
        "PRIORYTET tinyint DEFAULT 0",
        // From here on the export's tail field carries the values.
        "WYROZNIK_SYNCHRONIZACJI uniqueidentifier", "ILOSC_W_OPAKOWANIU decimal(18,4)",
        "OPAKOWAN_NA_PALECIE int", "JM_OPAKOWANIA varchar(10)", "OPLATA_RECYKLINGOWA decimal(18,2)",
        "STAWKA_AKCYZY decimal(9,2)", "RABAT_MAKSYMALNY real", "DATA_WPROWADZENIA datetime",
        "ZNACZNIKI binary(4)", "POLE1 varchar(100)", "POLE2 varchar(100)", "POLE3 varchar(100)",
        "POLE4 varchar(100)", "POLE5 varchar(100)"},
       {"ID_ARTYKULU"}},
      {"PRODUKT_WARIANT",
       {"ID_WARIANTU numeric(18,0)", "ID_ARTYKULU numeric(18,0)", "NAZWA varchar(40)", "OPIS varchar(255)",
        "DOMYSLNY bit DEFAULT 0"},
       {"ID_WARIANTU"}},
      // ID_ARTYKULU is the product (an article's ID_ARTYKULU_PROD).
      {"DEFINICJA_PRODUKTU",
       {"ID_DEFINICJI numeric(18,0)", "ID_ARTYKULU numeric(18,0)", "ID_SKLADNIKA numeric(18,0)",
        "ID_WARIANTU numeric(18,0)", "JEDNOSTKA varchar(10)", "ILOSC decimal(18,4)",
        "PRZELICZNIK decimal(18,6)", "KOLEJNOSC smallint", "OPIS varchar(255)"},
       {"ID_DEFINICJI"}},
      {"ZAMIENNIK",
       {"ID_ARTYKULU numeric(18,0)", "ID_ZAMIENNIKA numeric(18,0)", "KOLEJNOSC smallint"},
       {"ID_ARTYKULU", "ID_ZAMIENNIKA"}},
      // A code is unique within a warehouse, whatever article holds it.
      {"KOD_KRESKOWY",
       {"KOD_KRESKOWY varchar(20)", "ID_ARTYKULU numeric(18,0)", "ID_MAGAZYNU numeric(18,0)",
        "ID_JEDNOSTKI numeric(18,0)", "OPIS varchar(100)", "PRZENOS_OPIS bit DEFAULT 0",
        "DOM_ILOSC decimal(18,4)"},
       {"ID_MAGAZYNU", "KOD_KRESKOWY"}},
      // Stock-taking lines of an article.
      {"REM_ARTYKUL",
       {"ID_REM_ARTYKUL numeric(18,0)", "ID_ARTYKULU numeric(18,0)", "ID_MAGAZYNU numeric(18,0)", "DATA int",
        "ILOSC decimal(18,4)", "UWAGI varchar(255)"},
       {"ID_REM_ARTYKUL"}},
  };
  area.identities = {
      {"MAGAZYN", "ID_MAGAZYNU"},
      {"KATEGORIA_ARTYKULU_TREE", "ID_KATEGORII_TREE"},
      {"JEDNOSTKA", "ID_JEDNOSTKI"},
      {"REM_ARTYKUL", "ID_REM_ARTYKUL"},
  };
  area.indexes = {
      {"IX_MAGAZYN_FIRMA", "MAGAZYN", "ID_FIRMY, SYMBOL"},
      {"IX_KATEGORIA_MAGAZYN", "KATEGORIA_ARTYKULU", "ID_MAGAZYNU, NAZWA"},
      {"IX_KATEGORIA_TREE_MAGAZYN", "KATEGORIA_ARTYKULU_TREE", "ID_MAGAZYNU, POZIOM"},
      // The tree procedures find a category's node by the category.
      {"IX_KATEGORIA_TREE_KATEGORIA", "KATEGORIA_ARTYKULU_TREE", "ID_KATEGORII"},
      {"IX_JEDNOSTKA_FIRMA", "JEDNOSTKA", "ID_FIRMY, SKROT"},
      {"IX_JEDNOSTKA_ARTYKUL", "JEDNOSTKA", "ID_ARTYKULU"},
      {"IX_ARTYKUL_INDEKS", "ARTYKUL", "ID_MAGAZYNU, INDEKS_KATALOGOWY"},
      {"IX_ARTYKUL_PROD", "ARTYKUL", "ID_ARTYKULU_PROD"},
      {"IX_ARTYKUL_KATEGORIA", "ARTYKUL", "ID_KATEGORII"},
      // What the document export's selection reads of an article it reaches
      // (its category, default price, units and product), from the index
      // alone instead of the wide row.
      {"IX_ARTYKUL_POWIAZANIA", "ARTYKUL",
       "ID_ARTYKULU, ID_KATEGORII, ID_CENY_DOM, ID_JEDNOSTKI, ID_JEDNOSTKI_ZAK, ID_JEDNOSTKI_SPRZ, "
       "ID_ARTYKULU_PROD"},
      {"IX_WARIANT_ARTYKUL", "PRODUKT_WARIANT", "ID_ARTYKULU"},
      {"IX_DEFINICJA_ARTYKUL", "DEFINICJA_PRODUKTU", "ID_ARTYKULU, ID_SKLADNIKA"},
      {"IX_KOD_KRESKOWY_ARTYKUL", "KOD_KRESKOWY", "ID_ARTYKULU"},
  };
  return area;
}

}  // namespace travex::host::db
