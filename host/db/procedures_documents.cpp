// The host database's procedures of warehouse documents and orders that the
// document and order import calls, as a native stand-in of the host's own.
// A call whose arguments do not fit is refused with the server's message;
// one that breaks a rule of the database (an unknown document, an article
// of another warehouse, ...) with the procedure's own message, as RAISERROR
// gives it. Each call is atomic: a refused or failed call changes nothing.
//
// Approval status: FLAGA_STANU of DOKUMENT_MAGAZYNOWY and ZAMOWIENIE, 0 a
// draft, 1 approved. The exchange files never carry FLAGA_STANU, so every
// imported document and order arrives as a draft; approval also sets
// ZATWIERDZONY / ZATWIERDZONE, which the files do carry, so that the two
// agree on what this database approved.
//
// Stock (ARTYKUL): STAN is moved by approved documents only: a receipt
// position ('P') adds its quantity, an issue position ('R') takes it away.
// An issue position of a draft reserves its quantity in ILOSC_EDYTOWANA,
// which the stock check (STAN - ILOSC_EDYTOWANA - ZAREZERWOWANO) sees;
// approval turns the reservation into the move. Approved orders count what
// is still to be delivered (ZAMOWIONO - ZREALIZOWANO) in DO_ODBIORCOW (ZO,
// orders from customers) or OD_DOSTAWCOW (ZD, orders to suppliers).
//
// Numbering: a format such as "MP/{NR}/{MM}/{RRRR}" ({NR} the sequence,
// {DD}, {MM}, {RR}, {RRRR} of the document's date, {MAG} the warehouse's
// symbol; any other text stays as it is) with the next sequence of the
// type in its warehouse (or in all warehouses of the company when the
// numbering is shared) and period (continuous, monthly, yearly): one more
// than the approved documents (orders) of that type, warehouse and period,
// and on past any number such a document already holds. Without a format
// the number is the signature, the sequence and the year, counted per year:
// "MP/1/2027", "MP/2/2027".
//
// Amounts are exact decimals (procedure_support.hpp): a position's value is
// its quantity times its price rounded to the grosz, a document's the sum
// of its positions'.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/functions/datetime.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace travex::host::db {
namespace {

// --- arguments ---------------------------------------------------------------
//
// JL_ZatwierdzDokumentMagazynowy: approves a warehouse document.
//   #  parameter            stored in / use
//   1  @id_dokumentu        the document (ID_DOK_MAGAZYNOWEGO)
//   2  @id_typu             ID_TYPU: a type of the company with signature #3
//   3  @sygnatura           RODZAJ_DOKUMENTU
//   4  @data                DATA (host day number); DATA_OPERACJI when empty
//   5  @id_kontrahenta      ID_KONTRAHENTA (0: none)
//   6  @id_mag_docelowego   ID_MAGAZYNU_DOCELOWEGO (0: none)
//   7  @przychod            PRZYCHOD (0 or 1)
//   8  @rozchod             ROZCHOD (0 or 1)
//   9  @wartosc_netto       not stored: WARTOSC_NETTO comes from the positions
//  10  @wartosc_brutto      not stored: WARTOSC_BRUTTO comes from the positions
//  11  @tryb                not used (0)
//  12  @parametr            not used ('0')
//  13  @format              numbering format (empty: the default format)
//  14  @okres              numbering period: 0 continuous, 1 monthly, 2 yearly
//  15  @automatyczna        1 numbers the document; 0 keeps its NUMER
//  16  @wspolna             1 one sequence for all warehouses of the company
//  17  @id_firmy            ID_FIRMY; the company of the warehouse and type
//  18  @id_magazynu         the document's warehouse (ID_MAGAZYNU), checked
//  19  @sym_wal             SYM_WAL (up to 10 characters)
//  20  @korekta             not used (0)
//  21  @rezerwacja          not used (0)
//  22  @aktualizuj_ceny     1 sets ARTYKUL.CENA_ZAKUPU from receipt positions
//  23  @faktura             not used (0)
//  24  @paragon             not used (0)
//  25  @id_kasy             ID_KASY (0: none)
//  26  @platnosc            not used (0)
//  27  @termin              not used (0)
//  28  @id_uzytkownika      ID_UZYTKOWNIKA (0: none)
//  29  @id_pracownika       ID_PRACOWNIKA (0: none)
//  30  @opis                OPIS (up to 1000 characters)
//  31  @drukuj              not used (0)
//  32  @drukarka            not used ('')
//  33  @kopie               not used (0)
constexpr std::array<Param, 33> kApproveDocumentParams = {{
    {"@id_dokumentu", ParamKind::Id},      {"@id_typu", ParamKind::Id},
    {"@sygnatura", ParamKind::Text, 3},    {"@data", ParamKind::Whole},
    {"@id_kontrahenta", ParamKind::Id},    {"@id_mag_docelowego", ParamKind::Id},
    {"@przychod", ParamKind::Whole},       {"@rozchod", ParamKind::Whole},
    {"@wartosc_netto", ParamKind::Number}, {"@wartosc_brutto", ParamKind::Number},
    {"@tryb", ParamKind::Whole},           {"@parametr", ParamKind::Text},
    {"@format", ParamKind::Text, 49},      {"@okres", ParamKind::Whole},
    {"@automatyczna", ParamKind::Whole},   {"@wspolna", ParamKind::Whole},
    {"@id_firmy", ParamKind::Id},          {"@id_magazynu", ParamKind::Id},
    {"@sym_wal", ParamKind::Text, 10},     {"@korekta", ParamKind::Whole},
    {"@rezerwacja", ParamKind::Whole},     {"@aktualizuj_ceny", ParamKind::Whole},
    {"@faktura", ParamKind::Whole},        {"@paragon", ParamKind::Whole},
    {"@id_kasy", ParamKind::Id},           {"@platnosc", ParamKind::Whole},
    {"@termin", ParamKind::Whole},         {"@id_uzytkownika", ParamKind::Id},
    {"@id_pracownika", ParamKind::Id},     {"@opis", ParamKind::Text, 1000},
    {"@drukuj", ParamKind::Whole},         {"@drukarka", ParamKind::Text},
    {"@kopie", ParamKind::Whole},
}};

// RM_ZatwierdzZamowienie: approves an order.
//   #  parameter            stored in / use
//   1  @id_zamowienia       the order (ID_ZAMOWIENIA)
//   2  @id_kontrahenta      ID_KONTRAHENTA (0: none)
//   3  @id_typu             ID_TYPU: the company's type ZO (#18 = 1) or ZD
//   4  @numer               NUMER when numbering is not automatic (#7 = 0)
//   5  @format              numbering format (empty: the default format)
//   6  @okres               numbering period: 0 continuous, 1 monthly, 2 yearly
//   7  @automatyczna        0 keeps #4 as the number; 1, or 2 (no numbering
//                           found), numbers the order
//   8  @wspolna             1 one sequence for all warehouses of the company
//   9  @tryb                not used (0)
//  10  @id_odbiorcy         ID_ODBIORCY (0: none)
//  11  @id_platnika         ID_PLATNIKA (0: none)
//  12  @data                DATA (host day number)
//  13  @data_realizacji     DATA_REALIZACJI (host day number)
//  14  @wartosc_netto       WARTOSC_NETTO
//  15  @termin_platnosci    TERMIN_PLATNOSCI
//  16  @forma_platnosci     FORMA_PLATNOSCI
//  17  @nr_zam_klienta      NR_ZAMOWIENIA_KLIENTA (up to 30 characters)
//  18  @rodzaj              RODZAJ: 1 from a customer (ZO), else to a supplier (ZD)
//  19  @id_pracownika       ID_PRACOWNIKA (0: none)
//  20  @kurs_waluty         KURS_WALUTY
//  21  @przelicznik_kursu   PRZELICZNIK_KURSU
//  22  @sym_wal             SYM_WAL (up to 3 characters)
//  23  @rodzaj_ceny         RODZAJ_CENY
//  24  @aktualizuj          not used (1)
//  25  @drukuj              not used (0)
//  26  @rabat               RABAT, its absolute value
//  27  @znak_rabatu         2 a negative RABAT, 0 a positive one
//  28  @opis                OPIS (up to 1000 characters)
constexpr std::array<Param, 28> kApproveOrderParams = {{
    {"@id_zamowienia", ParamKind::Id},
    {"@id_kontrahenta", ParamKind::Id},
    {"@id_typu", ParamKind::Id},
    {"@numer", ParamKind::Text, 30},
    {"@format", ParamKind::Text, 49},
    {"@okres", ParamKind::Whole},
    {"@automatyczna", ParamKind::Whole},
    {"@wspolna", ParamKind::Whole},
    {"@tryb", ParamKind::Whole},
    {"@id_odbiorcy", ParamKind::Id},
    {"@id_platnika", ParamKind::Id},
    {"@data", ParamKind::Whole},
    {"@data_realizacji", ParamKind::Whole},
    {"@wartosc_netto", ParamKind::Number},
    {"@termin_platnosci", ParamKind::Whole},
    {"@forma_platnosci", ParamKind::Whole},
    {"@nr_zam_klienta", ParamKind::Text, 30},
    {"@rodzaj", ParamKind::Whole},
    {"@id_pracownika", ParamKind::Id},
    {"@kurs_waluty", ParamKind::Number},
    {"@przelicznik_kursu", ParamKind::Whole},
    {"@sym_wal", ParamKind::Text, 3},
    {"@rodzaj_ceny", ParamKind::Whole},
    {"@aktualizuj", ParamKind::Whole},
    {"@drukuj", ParamKind::Whole},
    {"@rabat", ParamKind::Number},
    {"@znak_rabatu", ParamKind::Whole},
    {"@opis", ParamKind::Text, 1000},
}};

// JL_ZatwierdzPozycje: adds one position to a warehouse document.
//   #  parameter            stored in / use
//   1  @id_dokumentu        ID_DOK_MAGAZYNOWEGO: the document
//   2  @id_magazynu         the document's warehouse (its ID_MAGAZYNU), checked
//   3  @id_artykulu         ID_ARTYKULU: an article of that warehouse
//   4  @rodzaj_pozycji      RODZAJ_POZYCJI: 'P' receipt, 'R' issue
//   5  @rodzaj_artykulu     RODZAJ_ARTYKULU (up to 20 characters)
//   6  @jednostka           JEDNOSTKA (up to 10 characters)
//   7  @przelicznik         PRZELICZNIK
//   8  @ilosc               ILOSC
//   9  @kod_vat             KOD_VAT (up to 5 characters)
//  10  @cena_netto          CENA_NETTO
//  11  @cena_brutto         CENA_BRUTTO
//  12  @cena_netto_wal      CENA_NETTO_WAL
//  13  @cena_brutto_wal     CENA_BRUTTO_WAL
//  14  @rabat               RABAT, its absolute value
//  15  @znak_rabatu         2 a discount (RABAT stored as given), 0 a mark-up
//                           (stored negative)
//  16  @tryb                not used (0)
//  17  @zrodlo              not used (2)
//  18  @fifo_lifo           not used (the issue method, "FIFO" or "LIFO")
//  19  @aktualizuj          not used (1)
//  20  @data                not used (the document's DATA)
//  21  @rodzaj_ceny         not used (the document's RODZAJ_CENY)
//  22  @opakowania_wydano   OPAKOWANIA_WYDANO
//  23  @opakowania_przyjeto OPAKOWANIA_PRZYJETO
//  24  @nr_paczki           NR_PACZKI (up to 30 characters)
//  25  @tryb_rejestracji    not used (the document's TRYB_REJESTRACJI)
//  26  @id_poz_dostawy      ID_POZ_DOSTAWY (0: none)
constexpr std::array<Param, 26> kAddPositionParams = {{
    {"@id_dokumentu", ParamKind::Id},
    {"@id_magazynu", ParamKind::Id},
    {"@id_artykulu", ParamKind::Id},
    {"@rodzaj_pozycji", ParamKind::Text, 1},
    {"@rodzaj_artykulu", ParamKind::Text, 20},
    {"@jednostka", ParamKind::Text, 10},
    {"@przelicznik", ParamKind::Number},
    {"@ilosc", ParamKind::Number},
    {"@kod_vat", ParamKind::Text, 5},
    {"@cena_netto", ParamKind::Number},
    {"@cena_brutto", ParamKind::Number},
    {"@cena_netto_wal", ParamKind::Number},
    {"@cena_brutto_wal", ParamKind::Number},
    {"@rabat", ParamKind::Number},
    {"@znak_rabatu", ParamKind::Whole},
    {"@tryb", ParamKind::Whole},
    {"@zrodlo", ParamKind::Whole},
    {"@fifo_lifo", ParamKind::Text},
    {"@aktualizuj", ParamKind::Whole},
    {"@data", ParamKind::Whole},
    {"@rodzaj_ceny", ParamKind::Text},
    {"@opakowania_wydano", ParamKind::Number},
    {"@opakowania_przyjeto", ParamKind::Number},
    {"@nr_paczki", ParamKind::Text, 30},
    {"@tryb_rejestracji", ParamKind::Whole},
    {"@id_poz_dostawy", ParamKind::Id},
}};

// RM_DodajPozycjeZamowienia: adds one position to an order.
//   #  parameter            stored in / use
//   1  @id_pozycji          ID_POZYCJI_ZAMOWIENIA: a new identifier
//   2  @id_zamowienia       ID_ZAMOWIENIA: the order
//   3  @id_artykulu         ID_ARTYKULU: an existing article
//   4  @kod_vat             KOD_VAT (up to 5 characters)
//   5  @zamowiono          ZAMOWIONO
//   6  @zrealizowano        ZREALIZOWANO
//   7  @zarezerwowano       not used (0)
//   8  @wydano              not used (0)
//   9  @cena_netto          CENA_NETTO
//  10  @cena_brutto         CENA_BRUTTO
//  11  @cena_netto_wal      CENA_NETTO_WAL
//  12  @cena_brutto_wal     CENA_BRUTTO_WAL
//  13  @przelicznik         PRZELICZNIK
//  14  @jednostka           JEDNOSTKA (up to 10 characters)
//  15  @narzut              NARZUT, its absolute value
//  16  @opis                OPIS (up to 500 characters)
//  17  @znak_narzutu        2 a discount (NARZUT stored negative), 0 a mark-up
//  18  @trybrejestracji     TRYBREJESTRACJI
//  19  @tryb                not used (0)
constexpr std::array<Param, 19> kAddOrderPositionParams = {{
    {"@id_pozycji", ParamKind::Id},
    {"@id_zamowienia", ParamKind::Id},
    {"@id_artykulu", ParamKind::Id},
    {"@kod_vat", ParamKind::Text, 5},
    {"@zamowiono", ParamKind::Number},
    {"@zrealizowano", ParamKind::Number},
    {"@zarezerwowano", ParamKind::Number},
    {"@wydano", ParamKind::Number},
    {"@cena_netto", ParamKind::Number},
    {"@cena_brutto", ParamKind::Number},
    {"@cena_netto_wal", ParamKind::Number},
    {"@cena_brutto_wal", ParamKind::Number},
    {"@przelicznik", ParamKind::Number},
    {"@jednostka", ParamKind::Text, 10},
    {"@narzut", ParamKind::Number},
    {"@opis", ParamKind::Text, 500},
    {"@znak_narzutu", ParamKind::Whole},
    {"@trybrejestracji", ParamKind::Whole},
    {"@tryb", ParamKind::Whole},
}};

// AP_WprowadzPrzeliczCenyDlaArt: gives an article the prices of its
// category that it lacks.
//   1  @id_artykulu         the article
//   2  @id_kategorii        its category (0: none, nothing to do)
constexpr std::array<Param, 2> kCategoryPricesParams = {{
    {"@id_artykulu", ParamKind::Id},
    {"@id_kategorii", ParamKind::Id},
}};

// dbo.RM_FUNC_PodajIdPozDostawyGuid(guid, quantity, article): the receipt
// position ('P') of that delivery GUID and article holding at least the
// quantity, the first by identifier; NULL when there is none.
constexpr std::array<Param, 3> kDeliveryParams = {{
    {"@guid", ParamKind::Text, 36},
    {"@ilosc", ParamKind::Number},
    {"@id_artykulu", ParamKind::Id},
}};

// --- statements ----------------------------------------------------------------

}  // namespace

// The numbering's statements: approved ones of a type in a warehouse (NULL:
// any) and a range of days; and whether one of the type there holds a
// number (texts compared without trailing blanks, as the server compares
// them, in the host's collation).
struct NumberingStatements {
  KeptStatement approvedDocuments{
      "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE ID_TYPU = ?1 AND (CAST(?2 AS numeric(18,0)) IS NULL "
      "OR ID_MAGAZYNU = ?2) AND coalesce(FLAGA_STANU, 0) = 1 AND DATA BETWEEN ?3 AND ?4"};
  KeptStatement documentNumberUsed{
      "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE ID_TYPU = ?1 AND (CAST(?2 AS numeric(18,0)) IS NULL "
      "OR ID_MAGAZYNU = ?2) AND rtrim(NUMER) COLLATE POLISH_CI_AS = rtrim(?3) AND ID_DOK_MAGAZYNOWEGO <> ?4"};
  KeptStatement approvedOrders{
      "SELECT count(*) FROM ZAMOWIENIE WHERE ID_TYPU = ?1 AND (CAST(?2 AS numeric(18,0)) IS NULL OR "
      "ID_MAGAZYNU = ?2) AND coalesce(FLAGA_STANU, 0) = 1 AND DATA BETWEEN ?3 AND ?4"};
  KeptStatement orderNumberUsed{
      "SELECT count(*) FROM ZAMOWIENIE WHERE ID_TYPU = ?1 AND (CAST(?2 AS numeric(18,0)) IS NULL OR "
      "ID_MAGAZYNU = ?2) AND rtrim(NUMER) COLLATE POLISH_CI_AS = rtrim(?3) AND ID_ZAMOWIENIA <> ?4"};
};

namespace {

struct DocumentStatements {
  NumberingStatements numbering;
  KeptStatement document{
      "SELECT ID_MAGAZYNU, coalesce(FLAGA_STANU, 0), coalesce(ROZCHOD, 0) FROM DOKUMENT_MAGAZYNOWY WHERE "
      "ID_DOK_MAGAZYNOWEGO = ?1"};
  KeptStatement warehouse{"SELECT ID_FIRMY, SYMBOL FROM MAGAZYN WHERE ID_MAGAZYNU = ?1"};
  KeptStatement typeOf{
      "SELECT count(*) FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_TYPU = ?1 AND ID_FIRMY = ?2 AND "
      "rtrim(SYGNATURA) COLLATE POLISH_CI_AS = rtrim(?3)"};
  KeptStatement positions{
      "SELECT ID_ARTYKULU, RODZAJ_POZYCJI, ILOSC, CENA_NETTO, CENA_BRUTTO FROM "
      "POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_DOK_MAGAZYNOWEGO = ?1 ORDER BY ID_POZ_DOK_MAG"};
  KeptStatement setValues{
      "UPDATE DOKUMENT_MAGAZYNOWY SET WARTOSC_NETTO = ?2, WARTOSC_BRUTTO = ?3 WHERE ID_DOK_MAGAZYNOWEGO = "
      "?1"};
  KeptStatement approveDocument{
      "UPDATE DOKUMENT_MAGAZYNOWY SET ID_TYPU = ?2, RODZAJ_DOKUMENTU = ?3, DATA = ?4, DATA_OPERACJI = "
      "coalesce(DATA_OPERACJI, ?4), ID_KONTRAHENTA = ?5, ID_MAGAZYNU_DOCELOWEGO = ?6, PRZYCHOD = ?7, "
      "ROZCHOD = ?8, NUMER = coalesce(?9, NUMER), ID_FIRMY = ?10, SYM_WAL = ?11, ID_KASY = ?12, "
      "ID_UZYTKOWNIKA = ?13, ID_PRACOWNIKA = ?14, OPIS = ?15, FLAGA_STANU = 1, ZATWIERDZONY = 1 WHERE "
      "ID_DOK_MAGAZYNOWEGO = ?1"};
  KeptStatement article{
      "SELECT ID_MAGAZYNU, coalesce(STAN, 0), coalesce(ILOSC_EDYTOWANA, 0), coalesce(DO_ODBIORCOW, 0), "
      "coalesce(OD_DOSTAWCOW, 0) FROM ARTYKUL WHERE ID_ARTYKULU = ?1"};
  KeptStatement setStock{"UPDATE ARTYKUL SET STAN = ?2, ILOSC_EDYTOWANA = ?3 WHERE ID_ARTYKULU = ?1"};
  KeptStatement setPurchasePrice{"UPDATE ARTYKUL SET CENA_ZAKUPU = ?2 WHERE ID_ARTYKULU = ?1"};
  KeptStatement setOrdered{"UPDATE ARTYKUL SET DO_ODBIORCOW = ?2, OD_DOSTAWCOW = ?3 WHERE ID_ARTYKULU = ?1"};
  // The position's id left to the database's numbering.
  KeptStatement addPosition{
      "INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO (ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, RODZAJ_POZYCJI, "
      "RODZAJ_ARTYKULU, JEDNOSTKA, PRZELICZNIK, ILOSC, KOD_VAT, CENA_NETTO, CENA_BRUTTO, CENA_NETTO_WAL, "
      "CENA_BRUTTO_WAL, RABAT, OPAKOWANIA_WYDANO, OPAKOWANIA_PRZYJETO, NR_PACZKI, ID_POZ_DOSTAWY) VALUES "
      "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)"};
  KeptStatement order{
      "SELECT coalesce(z.ID_FIRMY, m.ID_FIRMY), z.ID_MAGAZYNU, coalesce(z.FLAGA_STANU, 0), "
      "coalesce(z.RODZAJ, "
      "1), m.SYMBOL FROM ZAMOWIENIE z LEFT JOIN MAGAZYN m ON m.ID_MAGAZYNU = z.ID_MAGAZYNU WHERE "
      "z.ID_ZAMOWIENIA = ?1"};
  KeptStatement approveOrder{
      "UPDATE ZAMOWIENIE SET ID_KONTRAHENTA = ?2, ID_TYPU = ?3, NUMER = coalesce(?4, NUMER), ID_ODBIORCY = "
      "?5, ID_PLATNIKA = ?6, DATA = ?7, DATA_REALIZACJI = ?8, WARTOSC_NETTO = ?9, TERMIN_PLATNOSCI = ?10, "
      "FORMA_PLATNOSCI = ?11, NR_ZAMOWIENIA_KLIENTA = ?12, RODZAJ = ?13, ID_PRACOWNIKA = ?14, KURS_WALUTY = "
      "?15, PRZELICZNIK_KURSU = ?16, SYM_WAL = ?17, RODZAJ_CENY = ?18, RABAT = ?19, OPIS = ?20, FLAGA_STANU "
      "= 1, ZATWIERDZONE = 1 WHERE ID_ZAMOWIENIA = ?1"};
  KeptStatement orderPositions{
      "SELECT ID_ARTYKULU, ZAMOWIONO, ZREALIZOWANO FROM POZYCJA_ZAMOWIENIA WHERE ID_ZAMOWIENIA = ?1 ORDER BY "
      "ID_POZYCJI_ZAMOWIENIA"};
  KeptStatement orderPositionExists{
      "SELECT count(*) FROM POZYCJA_ZAMOWIENIA WHERE ID_POZYCJI_ZAMOWIENIA = ?1"};
  KeptStatement addOrderPosition{
      "INSERT INTO POZYCJA_ZAMOWIENIA (ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, KOD_VAT, "
      "ZAMOWIONO, "
      "ZREALIZOWANO, CENA_NETTO, CENA_BRUTTO, CENA_NETTO_WAL, CENA_BRUTTO_WAL, PRZELICZNIK, JEDNOSTKA, "
      "NARZUT, OPIS, TRYBREJESTRACJI) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
      "?15)"};
  KeptStatement pricedArticle{
      "SELECT a.ID_MAGAZYNU, coalesce(a.CENA_ZAKUPU, 0), (SELECT v.STAWKA FROM STAWKA_VAT v WHERE v.ID_FIRMY "
      "= m.ID_FIRMY AND v.KOD_VAT = a.KOD_VAT) FROM ARTYKUL a LEFT JOIN MAGAZYN m ON m.ID_MAGAZYNU = "
      "a.ID_MAGAZYNU WHERE a.ID_ARTYKULU = ?1"};
  KeptStatement category{"SELECT ID_MAGAZYNU FROM KATEGORIA_ARTYKULU WHERE ID_KATEGORII = ?1"};
  KeptStatement missingCategoryPrices{
      "SELECT k.ID_CENY, coalesce(k.DOMYSLNY_NARZUT, 0) FROM CENA_KATEGORII k WHERE k.ID_KATEGORII = ?2 AND "
      "NOT EXISTS (SELECT 1 FROM CENA_ARTYKULU c WHERE c.ID_ARTYKULU = ?1 AND c.ID_CENY = k.ID_CENY) ORDER "
      "BY k.ID_CENY"};
  KeptStatement addArticlePrice{
      "INSERT INTO CENA_ARTYKULU (ID_ARTYKULU, ID_CENY, SYM_WAL, PRZELICZNIK_WAL, OBL_WG_CEN_ZAK, NARZUT, "
      "CENA_NETTO, CENA_BRUTTO) VALUES (?1, ?2, 'PLN', 1, 1, ?3, ?4, ?5)"};
  KeptStatement delivery{
      "SELECT min(ID_POZ_DOK_MAG) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE GUID_POZ_DOSTAWY_MM = ?1 AND "
      "ID_ARTYKULU = ?3 AND RODZAJ_POZYCJI = 'P' AND ILOSC >= ?2"};
};

using Kept = std::shared_ptr<DocumentStatements>;

Decimal decimalOf(const SqlValue& v) {
  if (!v) return {};
  auto d = Decimal::parse(*v);
  return d ? *d : Decimal{};
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// --- numbering -----------------------------------------------------------------

struct Numbering {
  int kind;               // 1 warehouse documents, 2 orders
  std::string id;         // the document or order being numbered
  std::string typeId;     // the document type
  std::string signature;  // MP, ZO, ...
  std::string format;     // empty: the default
  long long period;       // 0 continuous, 1 monthly, 2 yearly
  bool shared;            // one sequence for all warehouses of the company
  std::string warehouseId;
  std::string warehouseSymbol;
  long long day;  // host day number of the document's date
};

// Characters of a UTF-8 text.
std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The next number of the numbering, its sequence counted on.
Result<std::string> nextNumber(NumberingStatements& kept, NativeDb& db, const char* procedure,
                               const Numbering& n) {
  // Host day 36163 is 1 January 1900, the server's day 0.
  auto date = sql::fromSerial(static_cast<double>(n.day - 36163));
  if (n.day < 0 || !date)
    return refusal(std::string(procedure) + ": nieprawidłowa data " + std::to_string(n.day) + ".");
  std::string format = n.format;
  long long period = n.period;
  if (format.find_first_not_of(' ') == std::string::npos) {
    format = n.signature + "/{NR}/{RRRR}";
    period = 2;
  }
  if (period < 0 || period > 2) {
    return refusal(std::string(procedure) + ": nieznany okres numeracji " + std::to_string(period) +
                   " (0 ciągła, 1 miesięczna, 2 roczna).");
  }
  // The period's first and last day.
  auto firstDay = [](int year, int month) { return sql::daysSince1900(year, month, 1) + 36163; };
  long long from = 0;
  long long to = 99999999;
  if (period == 1) {
    from = firstDay(date->year, date->month);
    to = date->month == 12 ? firstDay(date->year + 1, 1) - 1 : firstDay(date->year, date->month + 1) - 1;
  } else if (period == 2) {
    from = firstDay(date->year, 1);
    to = firstDay(date->year + 1, 1) - 1;
  }
  const SqlValue warehouse = n.shared ? SqlValue{} : SqlValue{n.warehouseId};
  const bool documents = n.kind == 1;
  auto approved = Statement(db, documents ? kept.approvedDocuments : kept.approvedOrders)
                      .bind({n.typeId, warehouse, std::to_string(from), std::to_string(to)})
                      .run(procedure);
  if (!approved) return approved.status();
  long long sequence = (*approved ? std::stoll(**approved) : 0) + 1;
  const std::string year = std::to_string(date->year);
  const std::pair<const char*, std::string> tokens[] = {
      {"{NR}", ""},     {"{DD}", twoDigits(date->day)},         {"{MM}", twoDigits(date->month)},
      {"{RRRR}", year}, {"{RR}", year.substr(year.size() - 2)}, {"{MAG}", n.warehouseSymbol},
  };
  auto expand = [&](const std::string& sequenceText) {
    std::string number;
    for (std::size_t i = 0; i < format.size();) {
      bool replaced = false;
      for (const auto& [token, value] : tokens) {
        if (format.compare(i, std::char_traits<char>::length(token), token) == 0) {
          number += value.empty() && std::string_view(token) == "{NR}" ? sequenceText : value;
          i += std::char_traits<char>::length(token);
          replaced = true;
          break;
        }
      }
      if (!replaced) number += format[i++];
    }
    return number;
  };
  // Past numbers that documents of the numbering hold already (a format
  // without {NR} gives one number only).
  std::string number = expand(std::to_string(sequence));
  for (int tries = 0; tries < 100000; ++tries) {
    auto used = Statement(db, documents ? kept.documentNumberUsed : kept.orderNumberUsed)
                    .bind({n.typeId, warehouse, number, n.id})
                    .run(procedure);
    if (!used) return used.status();
    if (!*used || **used == "0") break;
    const std::string next = expand(std::to_string(++sequence));
    if (next == number) break;
    number = next;
  }
  if (characters(number) > 30) {
    return sql::serverError(kTextTooLong, std::string("String or binary data would be truncated. (") +
                                              procedure + ": the number '" + number +
                                              "' is longer than 30 characters)");
  }
  return number;
}

// --- stock and values ----------------------------------------------------------

// Adds stock and reservation changes to an article; refuses an unknown one.
Status moveStock(DocumentStatements& kept, NativeDb& db, const char* procedure, const SqlValue& article,
                 Decimal stock, Decimal edited) {
  auto rows = Statement(db, kept.article).bind({article}).rows(procedure);
  if (!rows) return rows.status();
  if (rows->empty()) {
    return refusal(std::string(procedure) + ": artykuł " + article.value_or("NULL") + " nie istnieje.");
  }
  const SqlRow& a = rows->front();
  const Decimal newStock = decimalOf(a[1]) + stock;
  // A reservation never goes below nothing (positions written around the
  // procedures reserved nothing).
  const Decimal newEdited = std::max(decimalOf(a[2]) + edited, Decimal{});
  auto done = Statement(db, kept.setStock).bind({article, newStock.text(), newEdited.text()}).run(procedure);
  return done ? Status::ok() : done.status();
}

// WARTOSC_NETTO and WARTOSC_BRUTTO of a document from its positions.
Status documentValues(DocumentStatements& kept, NativeDb& db, const char* procedure,
                      const std::string& document) {
  auto positions = Statement(db, kept.positions).bind({document}).rows(procedure);
  if (!positions) return positions.status();
  Decimal net;
  Decimal gross;
  for (const SqlRow& p : *positions) {
    const Decimal quantity = decimalOf(p[2]);
    net = net + quantity.times(decimalOf(p[3]), 2);
    gross = gross + quantity.times(decimalOf(p[4]), 2);
  }
  auto done = Statement(db, kept.setValues).bind({document, net.text(), gross.text()}).run(procedure);
  return done ? Status::ok() : done.status();
}

Status checkFlag(const char* procedure, const char* name, long long value,
                 std::initializer_list<long long> allowed) {
  for (long long a : allowed) {
    if (value == a) return Status::ok();
  }
  std::string list;
  for (long long a : allowed) list += (list.empty() ? "" : " lub ") + std::to_string(a);
  return refusal(std::string(procedure) + ": parametr " + name + " musi mieć wartość " + list + " (podano " +
                 std::to_string(value) + ").");
}

// --- JL_ZatwierdzDokumentMagazynowy ------------------------------------------------

Result<ProcedureResult> approveDocument(DocumentStatements& kept, ProcedureCall& call) {
  const char* name = "JL_ZatwierdzDokumentMagazynowy";
  auto checked = Arguments::check(name, call, kApproveDocumentParams);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  NativeDb& db = conn.db();
  const std::string document = a.text(1);

  auto found = Statement(db, kept.document).bind({a.value(1)}).rows(name);
  if (!found) return found.status();
  if (found->empty()) {
    return refusal(std::string(name) + ": dokument magazynowy " + a.value(1).value_or("NULL") +
                   " nie istnieje.");
  }
  const SqlRow& doc = found->front();
  if (doc[1] && *doc[1] == "1") {
    return refusal(std::string(name) + ": dokument magazynowy " + document + " jest już zatwierdzony.");
  }
  if (!doc[0] || a.whole(18) == 0 || *doc[0] != a.text(18)) {
    return refusal(std::string(name) + ": dokument magazynowy " + document + " nie należy do magazynu " +
                   a.value(18).value_or("NULL") + ".");
  }
  auto warehouse = Statement(db, kept.warehouse).bind({a.value(18)}).rows(name);
  if (!warehouse) return warehouse.status();
  if (warehouse->empty() || !warehouse->front()[0] || *warehouse->front()[0] != a.text(17)) {
    return refusal(std::string(name) + ": magazyn " + a.text(18) + " nie należy do firmy " +
                   a.value(17).value_or("NULL") + ".");
  }
  auto type = Statement(db, kept.typeOf).bind({a.value(2), a.value(17), a.value(3)}).run(name);
  if (!type) return type.status();
  if (!*type || **type == "0") {
    return refusal(std::string(name) + ": typ dokumentu " + a.value(2).value_or("NULL") +
                   " nie jest typem o sygnaturze " + quoted(a.text(3)) + " firmy " + a.text(17) + ".");
  }
  for (const auto& [n, param] :
       {std::pair{7, "@przychod"}, std::pair{8, "@rozchod"}, std::pair{15, "@automatyczna"},
        std::pair{16, "@wspolna"}, std::pair{22, "@aktualizuj_ceny"}}) {
    if (Status s = checkFlag(name, param, a.whole(static_cast<std::size_t>(n)), {0, 1}); !s) return s;
  }
  if (!a.given(4)) return refusal(std::string(name) + ": brak daty dokumentu (parametr @data).");

  Status done = atomically(db, name, [&]() -> Status {
    SqlValue number;
    if (a.whole(15) == 1) {
      auto next = nextNumber(kept.numbering, db, name,
                             {1, a.text(1), a.text(2), a.text(3), a.text(13), a.whole(14), a.whole(16) == 1,
                              a.text(18), warehouse->front()[1].value_or(""), a.whole(4)});
      if (!next) return next.status();
      number = *next;
    }
    auto updated =
        Statement(db, kept.approveDocument)
            .bind({a.value(1), a.value(2), a.value(3), a.value(4), a.id(5), a.id(6), a.value(7), a.value(8),
                   number, a.value(17), a.textOrNull(19), a.id(25), a.id(28), a.id(29), a.textOrNull(30)})
            .run(name);
    if (!updated) return updated.status();
    if (Status s = documentValues(kept, db, name, document); !s) return s;
    auto positions = Statement(db, kept.positions).bind({document}).rows(name);
    if (!positions) return positions.status();
    for (const SqlRow& p : *positions) {
      const Decimal quantity = decimalOf(p[2]);
      const std::string kind = p[1].value_or("");
      if (kind == "P" || kind == "p") {
        if (Status s = moveStock(kept, db, name, p[0], quantity, {}); !s) return s;
        if (a.whole(22) == 1 && p[3]) {
          auto priced = Statement(db, kept.setPurchasePrice).bind({p[0], decimalOf(p[3]).text()}).run(name);
          if (!priced) return priced.status();
        }
      } else if (kind == "R" || kind == "r") {
        // The draft's reservation becomes the issue.
        if (Status s = moveStock(kept, db, name, p[0], -quantity, -quantity); !s) return s;
      }
    }
    return Status::ok();
  });
  if (!done) return done;
  return ProcedureResult{};
}

// --- JL_ZatwierdzPozycje ---------------------------------------------------------------

Result<ProcedureResult> addPosition(DocumentStatements& kept, ProcedureCall& call) {
  const char* name = "JL_ZatwierdzPozycje";
  auto checked = Arguments::check(name, call, kAddPositionParams);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  NativeDb& db = conn.db();

  auto found = Statement(db, kept.document).bind({a.value(1)}).rows(name);
  if (!found) return found.status();
  if (found->empty()) {
    return refusal(std::string(name) + ": dokument magazynowy " + a.value(1).value_or("NULL") +
                   " nie istnieje.");
  }
  const SqlRow& doc = found->front();
  const std::string document = a.text(1);
  const std::string docWarehouse = doc[0].value_or("NULL");
  if (a.text(2) != docWarehouse) {
    return refusal(std::string(name) + ": dokument magazynowy " + document + " nie należy do magazynu " +
                   a.value(2).value_or("NULL") + ".");
  }
  auto article = Statement(db, kept.article).bind({a.value(3)}).rows(name);
  if (!article) return article.status();
  if (article->empty()) {
    return refusal(std::string(name) + ": artykuł " + a.value(3).value_or("NULL") + " nie istnieje.");
  }
  if (article->front()[0].value_or("NULL") != docWarehouse) {
    return refusal(std::string(name) + ": artykuł " + a.text(3) + " nie należy do magazynu " + docWarehouse +
                   " dokumentu " + document + ".");
  }
  if (Status s = checkFlag(name, "@znak_rabatu", a.whole(15), {0, 2}); !s) return s;
  const Decimal discount = a.whole(15) == 0 ? -a.number(14).abs() : a.number(14).abs();
  const bool approved = doc[1] && *doc[1] == "1";
  const std::string kind = a.text(4);

  Status done = atomically(db, name, [&]() -> Status {
    auto added = Statement(db, kept.addPosition)
                     .bind({a.value(1), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7),
                            a.value(8), a.value(9), a.value(10), a.value(11), a.value(12), a.value(13),
                            discount.text(2), a.value(22), a.value(23), a.value(24), a.id(26)})
                     .run(name);
    if (!added) return added.status();
    const Decimal quantity = a.number(8);
    const bool receipt = kind == "P" || kind == "p";
    const bool issue = kind == "R" || kind == "r";
    if (approved && (receipt || issue)) {
      if (Status s = moveStock(kept, db, name, a.value(3), receipt ? quantity : -quantity, {}); !s) return s;
    } else if (!approved && issue) {
      if (Status s = moveStock(kept, db, name, a.value(3), {}, quantity); !s) return s;
    }
    return documentValues(kept, db, name, document);
  });
  if (!done) return done;
  return ProcedureResult{};
}

// --- orders --------------------------------------------------------------------------------

// Adds what is still to be delivered of an order position to the article's
// ordered counter of the order's kind.
Status countOrdered(DocumentStatements& kept, NativeDb& db, const char* procedure, const SqlValue& article,
                    bool fromCustomer, Decimal outstanding) {
  auto rows = Statement(db, kept.article).bind({article}).rows(procedure);
  if (!rows) return rows.status();
  if (rows->empty()) {
    return refusal(std::string(procedure) + ": artykuł " + article.value_or("NULL") + " nie istnieje.");
  }
  Decimal toCustomers = decimalOf(rows->front()[3]);
  Decimal fromSuppliers = decimalOf(rows->front()[4]);
  if (fromCustomer) {
    toCustomers = toCustomers + outstanding;
  } else {
    fromSuppliers = fromSuppliers + outstanding;
  }
  auto done =
      Statement(db, kept.setOrdered).bind({article, toCustomers.text(), fromSuppliers.text()}).run(procedure);
  return done ? Status::ok() : done.status();
}

Result<ProcedureResult> approveOrder(DocumentStatements& kept, ProcedureCall& call) {
  const char* name = "RM_ZatwierdzZamowienie";
  auto checked = Arguments::check(name, call, kApproveOrderParams);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  NativeDb& db = conn.db();
  const std::string order = a.text(1);

  auto found = Statement(db, kept.order).bind({a.value(1)}).rows(name);
  if (!found) return found.status();
  if (found->empty()) {
    return refusal(std::string(name) + ": zamówienie " + a.value(1).value_or("NULL") + " nie istnieje.");
  }
  const SqlRow& z = found->front();
  if (z[2] && *z[2] == "1")
    return refusal(std::string(name) + ": zamówienie " + order + " jest już zatwierdzone.");
  const bool fromCustomer = a.whole(18) == 1;
  const std::string signature = fromCustomer ? "ZO" : "ZD";
  auto type = Statement(db, kept.typeOf).bind({a.value(3), z[0], signature}).run(name);
  if (!type) return type.status();
  if (!*type || **type == "0") {
    return refusal(std::string(name) + ": typ dokumentu " + a.value(3).value_or("NULL") +
                   " nie jest typem o sygnaturze '" + signature + "' firmy " + z[0].value_or("NULL") +
                   " zamówienia " + order + ".");
  }
  if (Status s = checkFlag(name, "@automatyczna", a.whole(7), {0, 1, 2}); !s) return s;
  if (Status s = checkFlag(name, "@wspolna", a.whole(8), {0, 1}); !s) return s;
  if (Status s = checkFlag(name, "@znak_rabatu", a.whole(27), {0, 2}); !s) return s;
  if (!a.given(12)) return refusal(std::string(name) + ": brak daty zamówienia (parametr @data).");
  const Decimal discount = a.whole(27) == 2 ? -a.number(26).abs() : a.number(26).abs();

  Status done = atomically(db, name, [&]() -> Status {
    SqlValue number = a.textOrNull(4);
    if (a.whole(7) != 0) {
      auto next = nextNumber(kept.numbering, db, name,
                             {2, a.text(1), a.text(3), signature, a.text(5), a.whole(6), a.whole(8) == 1,
                              z[1].value_or("0"), z[4].value_or(""), a.whole(12)});
      if (!next) return next.status();
      number = *next;
    }
    auto updated = Statement(db, kept.approveOrder)
                       .bind({a.value(1),  a.id(2),          a.value(3),  number,           a.id(10),
                              a.id(11),    a.value(12),      a.value(13), a.value(14),      a.value(15),
                              a.value(16), a.textOrNull(17), a.value(18), a.id(19),         a.value(20),
                              a.value(21), a.textOrNull(22), a.value(23), discount.text(2), a.textOrNull(28)})
                       .run(name);
    if (!updated) return updated.status();
    auto positions = Statement(db, kept.orderPositions).bind({a.value(1)}).rows(name);
    if (!positions) return positions.status();
    for (const SqlRow& p : *positions) {
      const Decimal outstanding = decimalOf(p[1]) - decimalOf(p[2]);
      if (Status s = countOrdered(kept, db, name, p[0], fromCustomer, outstanding); !s) return s;
    }
    return Status::ok();
  });
  if (!done) return done;
  return ProcedureResult{};
}

Result<ProcedureResult> addOrderPosition(DocumentStatements& kept, ProcedureCall& call) {
  const char* name = "RM_DodajPozycjeZamowienia";
  auto checked = Arguments::check(name, call, kAddOrderPositionParams);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  NativeDb& db = conn.db();

  auto found = Statement(db, kept.order).bind({a.value(2)}).rows(name);
  if (!found) return found.status();
  if (found->empty()) {
    return refusal(std::string(name) + ": zamówienie " + a.value(2).value_or("NULL") + " nie istnieje.");
  }
  auto article = Statement(db, kept.article).bind({a.value(3)}).rows(name);
  if (!article) return article.status();
  if (article->empty()) {
    return refusal(std::string(name) + ": artykuł " + a.value(3).value_or("NULL") + " nie istnieje.");
  }
  if (a.whole(1) <= 0) {
    return refusal(std::string(name) + ": nieprawidłowy identyfikator pozycji " +
                   a.value(1).value_or("NULL") + ".");
  }
  auto used = Statement(db, kept.orderPositionExists).bind({a.value(1)}).run(name);
  if (!used) return used.status();
  if (*used && **used != "0") {
    return refusal(std::string(name) + ": pozycja zamówienia " + a.text(1) + " już istnieje.");
  }
  if (Status s = checkFlag(name, "@znak_narzutu", a.whole(17), {0, 2}); !s) return s;
  const Decimal markUp = a.whole(17) == 2 ? -a.number(15).abs() : a.number(15).abs();
  const SqlRow& z = found->front();
  const bool approved = z[2] && *z[2] == "1";
  const bool fromCustomer = z[3] && *z[3] == "1";

  Status done = atomically(db, name, [&]() -> Status {
    auto added = Statement(db, kept.addOrderPosition)
                     .bind({a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6),
                            a.value(9), a.value(10), a.value(11), a.value(12), a.value(13), a.value(14),
                            markUp.text(2), a.value(16), a.value(18)})
                     .run(name);
    if (!added) return added.status();
    if (!approved) return Status::ok();
    return countOrdered(kept, db, name, a.value(3), fromCustomer, a.number(5) - a.number(6));
  });
  if (!done) return done;
  return ProcedureResult{};
}

// --- prices and deliveries ---------------------------------------------------------------

Result<ProcedureResult> categoryPrices(DocumentStatements& kept, ProcedureCall& call) {
  const char* name = "AP_WprowadzPrzeliczCenyDlaArt";
  auto checked = Arguments::check(name, call, kCategoryPricesParams);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  CallDb conn(call);
  NativeDb& db = conn.db();

  auto article = Statement(db, kept.pricedArticle).bind({a.value(1)}).rows(name);
  if (!article) return article.status();
  if (article->empty()) {
    return refusal(std::string(name) + ": artykuł " + a.value(1).value_or("NULL") + " nie istnieje.");
  }
  if (!a.id(2)) return ProcedureResult{};  // no category, no category prices
  auto category = Statement(db, kept.category).bind({a.value(2)}).rows(name);
  if (!category) return category.status();
  if (category->empty()) return refusal(std::string(name) + ": kategoria " + a.text(2) + " nie istnieje.");
  const SqlRow& art = article->front();
  if (category->front()[0] != art[0]) {
    return refusal(std::string(name) + ": kategoria " + a.text(2) + " nie należy do magazynu artykułu " +
                   a.text(1) + ".");
  }
  const Decimal purchase = decimalOf(art[1]);
  // (100 + percent) / 100 for a percentage of two places is exact with four.
  auto factor = [](Decimal percent) { return Decimal::fromUnits(10000 + percent.rounded(2).units() / 100); };
  const Decimal vat = factor(decimalOf(art[2]));

  Status done = atomically(db, name, [&]() -> Status {
    auto missing = Statement(db, kept.missingCategoryPrices).bind({a.value(1), a.value(2)}).rows(name);
    if (!missing) return missing.status();
    for (const SqlRow& price : *missing) {
      const Decimal markUp = decimalOf(price[1]);
      const Decimal net = purchase.times(factor(markUp), 2);
      const Decimal gross = net.times(vat, 2);
      auto added = Statement(db, kept.addArticlePrice)
                       .bind({a.value(1), price[0], markUp.text(2), net.text(), gross.text()})
                       .run(name);
      if (!added) return added.status();
    }
    return Status::ok();
  });
  if (!done) return done;
  return ProcedureResult{};
}

Result<SqlValue> deliveryPosition(DocumentStatements& kept, ProcedureCall& call) {
  const char* name = "RM_FUNC_PodajIdPozDostawyGuid";
  if (call.args.size() != kDeliveryParams.size()) {
    return sql::serverError(kFunctionArguments, std::string("The function '") + name + "' requires " +
                                                    std::to_string(kDeliveryParams.size()) + " argument(s).");
  }
  auto checked = Arguments::check(name, call, kDeliveryParams);
  if (!checked) return checked.status();
  const Arguments& a = *checked;
  if (!a.given(1) || a.text(1).empty() || !a.given(2) || !a.given(3)) return SqlValue{};
  CallDb conn(call);
  return Statement(conn.db(), kept.delivery).bind({a.value(1), a.number(2).text(), a.value(3)}).run(name);
}

// Registers the procedures on a gateway of either engine.
template <class Gateway>
void registerDocuments(Gateway& gateway) {
  // Owned by the gateway's procedures: released when the connection goes.
  auto kept = std::make_shared<DocumentStatements>();
  gateway.registerProcedure("JL_ZatwierdzDokumentMagazynowy",
                            [kept](ProcedureCall& call) { return approveDocument(*kept, call); });
  gateway.registerProcedure("JL_ZatwierdzPozycje",
                            [kept](ProcedureCall& call) { return addPosition(*kept, call); });
  gateway.registerProcedure("RM_ZatwierdzZamowienie",
                            [kept](ProcedureCall& call) { return approveOrder(*kept, call); });
  gateway.registerProcedure("RM_DodajPozycjeZamowienia",
                            [kept](ProcedureCall& call) { return addOrderPosition(*kept, call); });
  gateway.registerProcedure("AP_WprowadzPrzeliczCenyDlaArt",
                            [kept](ProcedureCall& call) { return categoryPrices(*kept, call); });
  gateway.registerScalarFunction("RM_FUNC_PodajIdPozDostawyGuid",
                                 [kept](ProcedureCall& call) { return deliveryPosition(*kept, call); });
}

}  // namespace

OrderNumberer::OrderNumberer() : kept_(std::make_unique<NumberingStatements>()) {}
OrderNumberer::~OrderNumberer() = default;

Result<std::string> OrderNumberer::next(NativeDb& db, const char* procedure, const OrderNumbering& n) {
  return nextNumber(*kept_, db, procedure,
                    {2, n.orderId, n.typeId, n.signature, n.format, n.period, n.shared, n.warehouseId,
                     n.warehouseSymbol, n.day});
}

void registerDocumentProcedures(SqliteGateway& gateway) { registerDocuments(gateway); }
void registerDocumentProcedures(sql::PgGateway& gateway) { registerDocuments(gateway); }

}  // namespace travex::host::db
