// The accounting set-up that the decrees module carries: document types of
// the three kinds, fiscal years, journals, posting schemes, decree
// definitions, user document types and their links to schemes, VAT rates.
#include "host/db/schema.hpp"

namespace travex::host::db {

// Fills tables, identities and indexes and leaves views empty. No column string carries a
// REFERENCES clause, so the links between these tables are plain numbers: removing a
// SCHEMAT_KSIEGOWANIA row does not by itself remove its DEFINICJA_DEKRETU or INTER_SCHEMAT_TYPDOK
// rows.
SchemaArea accountingSchema() {
  SchemaArea area;
  // The three type tables number their rows independently, so ID_TYPU means nothing without
  // DOKUMENT. That is why INTER_SCHEMAT_TYPDOK has DOKUMENT in its key: one scheme can hold type 5
  // with DOKUMENT 1 and type 5 with DOKUMENT 2 side by side. A DEFAULT fills a column that an
  // insert leaves out, but an explicit NULL is stored as NULL, so readers of AKTYWNY may meet one.
  area.tables = {
      {"TYP_DOKUMENTU_FINANSOWEGO",
       {"ID_TYPU numeric(18,0)", "ID_FIRMY numeric(18,0)", "SYGNATURA varchar(5) NOT NULL",
        "NAZWA varchar(100)", "PRZYCHOD bit DEFAULT 0", "FORMAT_NUMERACJI varchar(49)",
        "AKTYWNY bit DEFAULT 1"},
       {"ID_TYPU"}},
      {"TYP_DOKUMENTU_HANDLOWEGO",
       {"ID_TYPU numeric(18,0)", "ID_FIRMY numeric(18,0)", "SYGNATURA varchar(5) NOT NULL",
        "NAZWA varchar(100)", "SPRZEDAZ bit DEFAULT 1", "KOREKTA bit DEFAULT 0",
        "FORMAT_NUMERACJI varchar(49)", "AKTYWNY bit DEFAULT 1"},
       {"ID_TYPU"}},
      // MP, ZO and ZD must exist per company: the document import looks them up.
      {"TYP_DOKUMENTU_MAGAZYNOWEGO",
       {"ID_TYPU numeric(18,0)", "ID_FIRMY numeric(18,0)", "SYGNATURA varchar(5) NOT NULL",
        "NAZWA varchar(100)", "PRZYCHOD bit DEFAULT 0", "ROZCHOD bit DEFAULT 0",
        "FORMAT_NUMERACJI varchar(49)", "AKTYWNY bit DEFAULT 1"},
       {"ID_TYPU"}},
      {"LATA_OBROTOWE",
       {"ID_LATA_OBROT numeric(18,0)", "ID_FIRMY numeric(18,0)", "ROK_OBROTOWY varchar(10)",
        "DATA_OD datetime", "DATA_DO datetime", "ZAMKNIETY bit DEFAULT 0"},
       {"ID_LATA_OBROT"}},
      {"PACZKA",
       {"ID_PACZKA numeric(18,0)", "ID_FIRMY numeric(18,0)", "ID_LATA_OBROT numeric(18,0)",
        "KOD_PACZKI varchar(6)", "NAZWA varchar(100)", "OPIS varchar(255)"},
       {"ID_PACZKA"}},
      {"SCHEMAT_KSIEGOWANIA",
       {"ID_SCHEMATU numeric(18,0)", "ID_FIRMY numeric(18,0)", "ID_LATA_OBROT numeric(18,0)",
        "NAZWA varchar(100)", "SYGNATURA varchar(5)", "OPIS varchar(500)", "AKTYWNY bit DEFAULT 1"},
       {"ID_SCHEMATU"}},
      // DOKUMENT: 1 warehouse, 2 trade, otherwise financial; ID_TYPU points
      // into the type table of that kind.
      {"DEFINICJA_DEKRETU",
       {"ID_POZYCJI numeric(18,0)", "ID_SCHEMATU numeric(18,0)", "ID_TYPU numeric(18,0)", "DOKUMENT tinyint",
        "ID_GRUPY numeric(18,0)", "ID_KLASYFIKACJI numeric(18,0)", "ID_KATEGORII numeric(18,0)",
        "KOD_VAT varchar(5)", "RODZAJ_ARTYKULU varchar(20)", "KONTO_WN varchar(30)", "KONTO_MA varchar(30)",
        "KWOTA varchar(30)", "OPIS varchar(255)", "KOLEJNOSC smallint"},
       {"ID_POZYCJI"}},
      {"TYP_DOK",
       {"ID_TYP_DOK numeric(18,0)", "ID_FIRMY numeric(18,0)", "SYM_TYP_DOK_UZ varchar(10)",
        "NAZWA varchar(100)", "DOKUMENT tinyint"},
       {"ID_TYP_DOK"}},
      {"INTER_SCHEMAT_TYPDOK",
       {"ID_SCHEMATU numeric(18,0)", "ID_TYPU numeric(18,0)", "DOKUMENT tinyint",
        "ID_DZIENNIKA numeric(18,0)", "FK_KOD_DOKUMENTU varchar(10)"},
       {"ID_SCHEMATU", "ID_TYPU", "DOKUMENT"}},
      {"STAWKA_VAT",
       {"ID_STAWKI numeric(18,0)", "ID_FIRMY numeric(18,0)", "KOD_VAT varchar(5)", "STAWKA decimal(5,2)",
        "OPIS varchar(50)"},
       {"ID_STAWKI"}},
  };
  // Neither entry has a scope, so the numbers run through the whole table across companies: an
  // empty table starts at 1, and after keys 1, 2 and 7 the next is 8. The other tables here need
  // their key from the insert.
  area.identities = {
      {"PACZKA", "ID_PACZKA"},
      {"TYP_DOK", "ID_TYP_DOK"},
  };
  // None of these is unique, so a company may hold two types with one SYGNATURA;
  // insertNumberingRows, which selects by ID_FIRMY and SYGNATURA, would then select both. SQLite
  // keeps index names in one namespace per database, so a new name must differ from those in the
  // other areas.
  area.indexes = {
      {"IX_TYP_DOK_FIN_SYGNATURA", "TYP_DOKUMENTU_FINANSOWEGO", "ID_FIRMY, SYGNATURA"},
      {"IX_TYP_DOK_HAN_SYGNATURA", "TYP_DOKUMENTU_HANDLOWEGO", "ID_FIRMY, SYGNATURA"},
      {"IX_TYP_DOK_MAG_SYGNATURA", "TYP_DOKUMENTU_MAGAZYNOWEGO", "ID_FIRMY, SYGNATURA"},
      {"IX_LATA_OBROTOWE_ROK", "LATA_OBROTOWE", "ID_FIRMY, ROK_OBROTOWY"},
      {"IX_PACZKA_KOD", "PACZKA", "ID_FIRMY, ID_LATA_OBROT, KOD_PACZKI"},
      {"IX_SCHEMAT_NAZWA", "SCHEMAT_KSIEGOWANIA", "ID_FIRMY, NAZWA"},
      {"IX_DEFINICJA_DEKRETU_SCHEMAT", "DEFINICJA_DEKRETU", "ID_SCHEMATU"},
      {"IX_TYP_DOK_SYMBOL", "TYP_DOK", "ID_FIRMY, SYM_TYP_DOK_UZ"},
  };
  return area;
}

}  // namespace travex::host::db
