// Warehouse documents and their positions, orders and their positions,
// serial codes of positions, sales invoices. Dates of these records are host
// day numbers (whole days from 28 December 1800), as the host's records and
// its approval procedures pass them.
//
// FLAGA_STANU of documents and orders is this database's approval status:
// 0 a draft, 1 approved by JL_ZatwierdzDokumentMagazynowy or
// RM_ZatwierdzZamowienie. Exchange files never carry it (ZATWIERDZONY and
// ZATWIERDZONE they do), so imported documents and orders arrive as drafts.
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea documentSchema() {
  SchemaArea area;
  area.tables = {
      {"DOKUMENT_MAGAZYNOWY",
       {"ID_DOK_MAGAZYNOWEGO numeric(18,0)",
        "ID_FIRMY numeric(18,0)",
        "ID_MAGAZYNU numeric(18,0)",
        "ID_MAGAZYNU_DOCELOWEGO numeric(18,0)",
        "ID_KONTRAHENTA numeric(18,0)",
        "ID_TYPU numeric(18,0)",
        "RODZAJ_DOKUMENTU varchar(3)",
        "NUMER varchar(30)",
        "DATA int",
        "DATA_OPERACJI int",
        "PRZYCHOD bit DEFAULT 0",
        "ROZCHOD bit DEFAULT 0",
        "ID_PRACOWNIKA numeric(18,0)",
        "WARTOSC_NETTO decimal(18,4)",
        "WARTOSC_BRUTTO decimal(18,4)",
        "SYM_WAL varchar(10)",
        "ID_KASY numeric(18,0)",
        "ID_UZYTKOWNIKA numeric(18,0)",
        "RODZAJ_CENY char(1)",
        "TRYB_REJESTRACJI tinyint DEFAULT 0",
        "ZATWIERDZONY bit DEFAULT 0",
        "FLAGA_STANU tinyint DEFAULT 0",
        "ID_DOKUMENTU_HANDLOWEGO numeric(18,0)",
        "ID_OST_KOREKTY numeric(18,0)",
        "ID_DOK_ORYGINALNEGO numeric(18,0)",
        "ID_DOK_KORYGOWANEGO numeric(18,0)",
        "DOK_KOREKTY bit DEFAULT 0",
        "ID_ZLECENIA numeric(18,0)",
        "ID_MM numeric(18,0)",
        "ID_ZAMOWIENIA numeric(18,0)",
        "OPIS varchar(1000)",
        "UWAGI varchar(1000)"},
       {"ID_DOK_MAGAZYNOWEGO"}},
      // RODZAJ_POZYCJI: 'P' receipt, 'R' issue.
      {"POZYCJA_DOKUMENTU_MAGAZYNOWEGO",
       {"ID_POZ_DOK_MAG numeric(18,0)",
        "ID_DOK_MAGAZYNOWEGO numeric(18,0)",
        "ID_ARTYKULU numeric(18,0)",
        "JEDNOSTKA varchar(10)",
        "RODZAJ_POZYCJI char(1)",
        "RODZAJ_ARTYKULU varchar(20)",
        "PRZELICZNIK decimal(18,6)",
        "ILOSC decimal(18,4)",
        "KOD_VAT varchar(5)",
        "CENA_NETTO decimal(18,4)",
        "CENA_BRUTTO decimal(18,4)",
        "CENA_NETTO_WAL decimal(18,4)",
        "CENA_BRUTTO_WAL decimal(18,4)",
        "RABAT decimal(9,2)",
        "OPAKOWANIA_WYDANO decimal(18,4)",
        "OPAKOWANIA_PRZYJETO decimal(18,4)",
        "NR_PACZKI varchar(30)",
        "ID_POZ_DOSTAWY numeric(18,0)",
        "GUID_POZ_DOSTAWY_MM varchar(36)",
        "OPIS varchar(500)",
        "NR_SERII varchar(50)",
        "DATA_WAZNOSCI int",
        "pole1 varchar(100)",
        "pole2 varchar(100)",
        "pole3 varchar(100)",
        "pole4 varchar(100)",
        "pole5 varchar(100)",
        "pole6 varchar(100)",
        "pole7 varchar(100)",
        "pole8 varchar(100)",
        "pole9 varchar(100)",
        "pole10 varchar(100)"},
       {"ID_POZ_DOK_MAG"}},
      // RODZAJ: 1 an order from a customer (ZO), else to a supplier (ZD).
      {"ZAMOWIENIE",
       {"ID_ZAMOWIENIA numeric(18,0)",
        "ID_FIRMY numeric(18,0)",
        "ID_MAGAZYNU numeric(18,0)",
        "ID_KONTRAHENTA numeric(18,0)",
        "ID_TYPU numeric(18,0)",
        "NUMER varchar(30)",
        "RODZAJ tinyint DEFAULT 1",
        "DATA int",
        "DATA_REALIZACJI int",
        "ID_PRACOWNIKA numeric(18,0)",
        "ID_PLATNIKA numeric(18,0)",
        "ID_ODBIORCY numeric(18,0)",
        "WARTOSC_NETTO decimal(18,4)",
        "TERMIN_PLATNOSCI int",
        "FORMA_PLATNOSCI int",
        "NR_ZAMOWIENIA_KLIENTA varchar(30)",
        "ID_UZYTKOWNIKA numeric(18,0)",
        "KURS_WALUTY decimal(18,8)",
        "PRZELICZNIK_KURSU int",
        "SYM_WAL char(3)",
        "RODZAJ_CENY int",
        "RABAT decimal(9,2)",
        "ZATWIERDZONE bit DEFAULT 0",
        "FLAGA_STANU tinyint DEFAULT 0",
        "OPIS varchar(1000)",
        "uwagi varchar(1000)"},
       {"ID_ZAMOWIENIA"}},
      // NARZUT: negative means a discount.
      {"POZYCJA_ZAMOWIENIA",
       {"ID_POZYCJI_ZAMOWIENIA numeric(18,0)", "ID_ZAMOWIENIA numeric(18,0)", "ID_ARTYKULU numeric(18,0)",
        "JEDNOSTKA varchar(10)", "KOD_VAT varchar(5)", "ZAMOWIONO decimal(18,4)",
        "ZREALIZOWANO decimal(18,4)", "CENA_NETTO decimal(18,4)", "CENA_BRUTTO decimal(18,4)",
        "CENA_NETTO_WAL decimal(18,4)", "CENA_BRUTTO_WAL decimal(18,4)", "PRZELICZNIK decimal(18,6)",
        "NARZUT decimal(9,2)", "OPIS varchar(500)", "TRYBREJESTRACJI tinyint DEFAULT 0"},
       {"ID_POZYCJI_ZAMOWIENIA"}},
      {"KOD_EGZEMPLARZA",
       {"ID_KODU numeric(18,0)", "KOD_EGZEMPLARZA varchar(30)", "ID_POZYCJI_DOK_MAG numeric(18,0)",
        "ID_POZYCJI_ZAMOWIENIA numeric(18,0)"},
       {"ID_KODU"}},
      {"DOKUMENT_HANDLOWY",
       {"ID_DOKUMENTU_HANDLOWEGO numeric(18,0)", "ID_FIRMY numeric(18,0)", "ID_MAGAZYNU numeric(18,0)",
        "ID_KONTRAHENTA numeric(18,0)", "ID_TYPU numeric(18,0)", "NUMER varchar(30)", "DATA_WYSTAWIENIA int",
        "DATA_SPRZEDAZY int", "TERMIN_PLAT int", "WARTOSC_NETTO decimal(18,4)",
        "WARTOSC_BRUTTO decimal(18,4)", "SYM_WAL varchar(3)", "uwagi varchar(1000)"},
       {"ID_DOKUMENTU_HANDLOWEGO"}},
  };
  // Positions get their rows from the approval procedures, which leave the
  // numbering to the database as well.
  area.identities = {
      {"DOKUMENT_MAGAZYNOWY", "ID_DOK_MAGAZYNOWEGO"},
      {"POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "ID_POZ_DOK_MAG"},
      {"ZAMOWIENIE", "ID_ZAMOWIENIA"},
      {"KOD_EGZEMPLARZA", "ID_KODU"},
      {"DOKUMENT_HANDLOWY", "ID_DOKUMENTU_HANDLOWEGO"},
  };
  area.indexes = {
      // A warehouse's documents with what the document selection joins on.
      {"IX_DOKUMENT_MAGAZYNOWY_MAGAZYN", "DOKUMENT_MAGAZYNOWY",
       "ID_MAGAZYNU, ID_DOK_MAGAZYNOWEGO, ID_KONTRAHENTA, ID_MAGAZYNU_DOCELOWEGO"},
      // The positions of a document with their articles, from the index alone.
      {"IX_POZYCJA_DOK_MAG_DOKUMENT", "POZYCJA_DOKUMENTU_MAGAZYNOWEGO",
       "ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, ID_POZ_DOK_MAG"},
      {"IX_ZAMOWIENIE_MAGAZYN", "ZAMOWIENIE", "ID_MAGAZYNU, ID_ZAMOWIENIA, ID_KONTRAHENTA"},
      {"IX_POZYCJA_ZAMOWIENIA_ZAMOWIENIE", "POZYCJA_ZAMOWIENIA",
       "ID_ZAMOWIENIA, ID_ARTYKULU, ID_POZYCJI_ZAMOWIENIA"},
      {"IX_KOD_EGZEMPLARZA_POZ_DOK", "KOD_EGZEMPLARZA", "ID_POZYCJI_DOK_MAG"},
      {"IX_KOD_EGZEMPLARZA_POZ_ZAM", "KOD_EGZEMPLARZA", "ID_POZYCJI_ZAMOWIENIA"},
      // The numbering of an approval: the documents and orders of a type in
      // a period, and whether a number is taken.
      {"IX_DOKUMENT_MAGAZYNOWY_TYP_DATA", "DOKUMENT_MAGAZYNOWY", "ID_TYPU, DATA"},
      {"IX_DOKUMENT_MAGAZYNOWY_TYP_NUMER", "DOKUMENT_MAGAZYNOWY", "ID_TYPU, NUMER"},
      {"IX_ZAMOWIENIE_TYP_DATA", "ZAMOWIENIE", "ID_TYPU, DATA"},
      {"IX_ZAMOWIENIE_TYP_NUMER", "ZAMOWIENIE", "ID_TYPU, NUMER"},
  };
  return area;
}

}  // namespace travex::host::db
