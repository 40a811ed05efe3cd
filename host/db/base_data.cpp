/*
 * Fills a new database with its starting rows and tops up an older one with missing warehouse
 * document types. Constant tables hold the data, and most rows go through a RowWriter, whose
 * values must stand in the order of its column list. insertBaseData sets up the company first,
 * then what refers to it, calling the warehouse type and VAT helpers on the way;
 * insertInstallationData adds further dictionaries for the same company. Work stops at the first
 * failing Status, and no transaction is opened here, so undoing the rows already written is up to
 * the caller.
 */
#include "host/db/base_data.hpp"

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "host/db/host_database.hpp"
#include "host/db/native_db.hpp"
#include "host/db/row_writer.hpp"
#include "host/db/schema.hpp"

namespace travex::host::db {

namespace {

// The two flags become PRZYCHOD and ROZCHOD: a document brings stock in, takes it out, or, like
// ZO, ZD and INW, has both at 0. The signature also starts the numbering format.
struct WarehouseType {
  const char* signature;
  const char* name;
  int receipt;
  int issue;
};

// Order matters: insertWarehouseDocumentTypes numbers the rows by position, so with a first id of
// 1, PZ gets 1, MW gets 3 and INW gets 11. A row put in the middle shifts the ids after it in
// newly filled databases, while a row at the end leaves them alone.
const WarehouseType kWarehouseTypes[] = {
    {"PZ", "Przyjęcie zewnętrzne", 1, 0},
    {"WZ", "Wydanie zewnętrzne", 0, 1},
    {"MW", "Przesunięcie międzymagazynowe – wydanie", 0, 1},
    {"MP", "Przesunięcie międzymagazynowe – przyjęcie", 1, 0},
    {"PW", "Przychód wewnętrzny", 1, 0},
    {"RW", "Rozchód wewnętrzny", 0, 1},
    {"ZO", "Zamówienie od odbiorcy", 0, 0},
    {"ZD", "Zamówienie do dostawcy", 0, 0},
    {"SU", "Sprzedaż usług", 0, 1},
    {"ZU", "Zakup usług", 1, 0},
    {"INW", "Inwentaryzacja", 0, 0},
};

// The types the exchange module looks up by signature.
constexpr const char* kExchangeTypes[] = {"MP", "MW", "WZ", "SU", "ZU", "ZO", "ZD"};

}  // namespace

// Returns the first id not used, so a caller can number the next company's types from there:
// starting at 1, the eleven rows take 1 to 11 and the result is 12.
Result<int> insertWarehouseDocumentTypes(RowTarget db, int companyId, int firstId) {
  RowWriter types(db, "TYP_DOKUMENTU_MAGAZYNOWEGO",
                  {"ID_TYPU", "ID_FIRMY", "SYGNATURA", "NAZWA", "PRZYCHOD", "ROZCHOD", "FORMAT_NUMERACJI"});
  int id = firstId;
  for (const WarehouseType& t : kWarehouseTypes) {
    // For PZ this gives "PZ/{NR}/{MM}/{RRRR}". ensureWarehouseDocumentTypes builds the same
    // pattern inside its SQL, so a change here has to be made there too.
    const std::string format = std::string(t.signature) + "/{NR}/{MM}/{RRRR}";
    if (Status s = types.insert({id++, companyId, t.signature, t.name, t.receipt, t.issue, format}); !s)
      return s;
  }
  return id;
}

// Wraps the raw handle for the length of the call; passing the wrapper selects the NativeDb
// overload, which does the work.
Status ensureWarehouseDocumentTypes(sqlite3* db) {
  SqliteNativeDb native(db);
  return ensureWarehouseDocumentTypes(native);
}

// Can be run again without harm: a company that already has a signature is skipped, and its row is
// not updated even if the name or flags differ from the table.
Status ensureWarehouseDocumentTypes(NativeDb& db) {
  for (const char* signature : kExchangeTypes) {
    const WarehouseType* type = nullptr;
    for (const WarehouseType& t : kWarehouseTypes) {
      // Each signature in kExchangeTypes must also have a row in kWarehouseTypes, because the
      // pointer found here is used without a null check.
      if (std::string_view(t.signature) == signature) type = &t;
    }
    // Signature and name are spliced into the SQL as quoted text, not bound, so an apostrophe in
    // the table would have to be doubled. WHERE filters before row_number() counts: if the largest
    // id is 11 and companies 2 and 5 lack the type, they get 12 and 13.
    const std::string sig(type->signature);
    // New ids follow the largest one, one per company that lacks the type.
    const std::string sql =
        "INSERT INTO TYP_DOKUMENTU_MAGAZYNOWEGO (ID_TYPU, ID_FIRMY, SYGNATURA, NAZWA, PRZYCHOD, ROZCHOD, "
        "FORMAT_NUMERACJI) SELECT (SELECT coalesce(max(ID_TYPU), 0) FROM TYP_DOKUMENTU_MAGAZYNOWEGO) + "
        "row_number() OVER (ORDER BY F.ID_FIRMY), F.ID_FIRMY, '" +
        sig + "', '" + type->name + "', " + std::to_string(type->receipt) + ", " +
        std::to_string(type->issue) + ", '" + sig +
        "/{NR}/{MM}/{RRRR}' FROM FIRMA F WHERE NOT EXISTS (SELECT 1 FROM "
        "TYP_DOKUMENTU_MAGAZYNOWEGO T WHERE T.ID_FIRMY = F.ID_FIRMY AND T.SYGNATURA = '" +
        sig + "')";
    // Run once per signature, so the next statement's max(ID_TYPU) already counts the rows added
    // by this one.
    if (Status s = db.exec(sql); !s) return s;
  }
  return Status::ok();
}

// Numbers the rates from firstId and returns the next free id, 6 when starting at 1.
Result<int> insertVatRates(RowTarget db, int companyId, int firstId) {
  RowWriter rates(db, "STAWKA_VAT", {"ID_STAWKI", "ID_FIRMY", "KOD_VAT", "STAWKA", "OPIS"});
  struct Rate {
    const char* code;
    const char* rate;
    const char* text;
  };
  static const Rate kRates[] = {{"23", "23.00", "Stawka podstawowa"},
                                {"8", "8.00", "Stawka obniżona"},
                                {"5", "5.00", "Stawka obniżona (żywność, książki)"},
                                {"0", "0.00", "Stawka zerowa"},
                                {"zw", nullptr, "Zwolnione z podatku"}};
  int id = firstId;
  for (const Rate& r : kRates) {
    // The exempt code "zw" has no rate, so it gets an empty DbValue, which keeps it apart from
    // code "0" with its real rate of 0.00.
    if (Status s = rates.insert({id++, companyId, r.code, r.rate ? DbValue(r.rate) : DbValue(), r.text});
        !s) {
      return s;
    }
  }
  return id;
}

// Ids are fixed, starting at 1 in each table that has them, so this expects tables where those ids
// are still free.
Status insertInstallationData(RowTarget db) {
  struct FinancialType {
    const char* signature;
    const char* name;
    int receipt;
  };
  static const FinancialType kFinancialTypes[] = {
      {"KP", "Kasa przyjmie", 1},         {"KW", "Kasa wypłaci", 0},      {"WB", "Wyciąg bankowy", 0},
      {"PK", "Polecenie księgowania", 0}, {"NO", "Nota obciążeniowa", 0}, {"NU", "Nota uznaniowa", 1},
  };
  RowWriter financial(db, "TYP_DOKUMENTU_FINANSOWEGO",
                      {"ID_TYPU", "ID_FIRMY", "SYGNATURA", "NAZWA", "PRZYCHOD", "FORMAT_NUMERACJI"});
  int id = 1;
  for (const FinancialType& t : kFinancialTypes) {
    // No month part here, unlike the trade and warehouse formats: "KP/{NR}/{RRRR}".
    const std::string format = std::string(t.signature) + "/{NR}/{RRRR}";
    if (Status s = financial.insert({id++, kBaseCompanyId, t.signature, t.name, t.receipt, format}); !s)
      return s;
  }

  struct TradeType {
    const char* signature;
    const char* name;
    int sale;
    int correction;
  };
  // Sale and correction are independent flags: KFV has both, FZ has neither, and KFZ corrects a
  // purchase with 0 and 1.
  static const TradeType kTradeTypes[] = {
      {"FV", "Faktura VAT", 1, 0},
      {"KFV", "Korekta faktury VAT", 1, 1},
      {"FK", "Faktura korygująca", 1, 1},
      {"PA", "Paragon", 1, 0},
      {"KPA", "Korekta paragonu", 1, 1},
      {"FW", "Faktura wewnętrzna", 1, 0},
      {"FE", "Faktura eksportowa", 1, 0},
      {"FZ", "Faktura zakupu", 0, 0},
      {"KFZ", "Korekta faktury zakupu", 0, 1},
      {"RR", "Faktura VAT RR", 0, 0},
  };
  RowWriter trade(db, "TYP_DOKUMENTU_HANDLOWEGO",
                  {"ID_TYPU", "ID_FIRMY", "SYGNATURA", "NAZWA", "SPRZEDAZ", "KOREKTA", "FORMAT_NUMERACJI"});
  id = 1;
  for (const TradeType& t : kTradeTypes) {
    const std::string format = std::string(t.signature) + "/{NR}/{MM}/{RRRR}";
    if (Status s = trade.insert({id++, kBaseCompanyId, t.signature, t.name, t.sale, t.correction, format});
        !s)
      return s;
  }

  // The company's own units (no article): an article file's units match
  // them by symbol.
  struct Unit {
    const char* name;
    const char* symbol;
    int divisible;
  };
  static const Unit kUnits[] = {
      {"sztuka", "szt.", 0},      {"kilogram", "kg", 1},        {"litr", "l", 1},        {"metr", "m", 1},
      {"opakowanie", "opak.", 0}, {"komplet", "kpl.", 0},       {"godzina", "godz.", 1}, {"tona", "t", 1},
      {"para", "para", 0},        {"metr kwadratowy", "m2", 1},
  };
  RowWriter units(db, "JEDNOSTKA",
                  {"ID_JEDNOSTKI", "ID_FIRMY", "ID_ARTYKULU", "NAZWA", "SKROT", "PRZELICZNIK", "PODZIELNA"});
  id = 1;
  for (const Unit& u : kUnits) {
    if (Status s = units.insert({id++, kBaseCompanyId, nullptr, u.name, u.symbol, 1, u.divisible}); !s)
      return s;
  }

  // Foreign currencies without a rate: the first exchange-rate table sets it.
  struct Currency {
    const char* symbol;
    const char* name;
    int units;
    const char* cents;
  };
  // PLN is missing on purpose: insertBaseData adds it, with a rate of 1.
  static const Currency kCurrencies[] = {
      {"EUR", "euro", 1, "cent"},
      {"USD", "dolar amerykański", 1, "cent"},
      {"GBP", "funt szterling", 1, "pens"},
      {"CHF", "frank szwajcarski", 1, "centym"},
      {"CZK", "korona czeska", 1, "halerz"},
  };
  RowWriter currencies(db, "WALUTY", {"SYM_WALUTY", "NAZWA", "ILOSC_JEDNOSTEK", "NAZWA_SETNYCH"});
  for (const Currency& c : kCurrencies) {
    if (Status s = currencies.insert({c.symbol, c.name, c.units, c.cents}); !s) return s;
  }
  return Status::ok();
}

// Rows carrying the company or warehouse id are written after the FIRMA and MAGAZYN rows they
// point to, so keep this order when adding steps.
Status insertBaseData(RowTarget db) {
  {
    RowWriter state(db, "ZELTADBSTATE", {"PRGKOD", "NAZWA_PROGRAMU", "DATA_AKTUALIZACJI", "OPIS", "DBWER"});
    if (Status s = state.insert(
            {3, "Kronva", "2024-06-01 00:00:00.000", "Baza danych programu Kronva", kDatabaseVersion});
        !s) {
      return s;
    }
  }
  {
    RowWriter company(
        db, "FIRMA",
        {"ID_FIRMY", "NAZWA", "NAZWA_PELNA", "NIP", "REGON", "SYM_WAL", "NAGLOWEK", "naglowek2"});
    if (Status s =
            company.insert({kBaseCompanyId, "PH Żuraw Sp. z o.o.",
                            "Przedsiębiorstwo Handlowe „Żuraw” Spółka z ograniczoną odpowiedzialnością",
                            "525-000-12-33", "012345675", "PLN",
                            "Przedsiębiorstwo Handlowe „Żuraw” Sp. z o.o.\r\nul. Świętokrzyska 12, "
                            "00-916 Warszawa",
                            "Sąd Rejonowy dla m.st. Warszawy, XII Wydział Gospodarczy KRS 0000123456\r\n"
                            "Kapitał zakładowy 50 000,00 zł"});
        !s) {
      return s;
    }
  }
  {
    RowWriter address(db, "ADRESY_FIRMY",
                      {"ID_ADRESY_FIRMY", "ID_FIRMY", "DATA_OD", "ULICA", "NR_DOMU", "KOD_POCZTOWY",
                       "MIEJSCOWOSC", "WOJEWODZTWO", "SYM_KRAJU", "TELEFON", "E_MAIL"});
    if (Status s =
            address.insert({1, kBaseCompanyId, "2015-01-01 00:00:00.000", "ul. Świętokrzyska", "12", "00-916",
                            "Warszawa", "mazowieckie", "PL", "22 555 01 00", "biuro@zuraw.pl"});
        !s) {
      return s;
    }
  }
  if (Status s = execOn(db,
                        "INSERT INTO KRAJE (SYM_KRAJU, NAZWA, UE) VALUES ('PL', 'Polska', 1);"
                        "INSERT INTO WALUTY (SYM_WALUTY, NAZWA, KURS_SREDNI, ILOSC_JEDNOSTEK, NAZWA_SETNYCH)"
                        " VALUES ('PLN', 'złoty polski', 1, 1, 'grosz');");
      !s) {
    return s;
  }
  {
    RowWriter warehouse(
        db, "MAGAZYN",
        {"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL", "ULICA", "KOD_POCZTOWY", "MIEJSCOWOSC"});
    if (Status s = warehouse.insert({kBaseWarehouseId, kBaseCompanyId, "Magazyn główny", "MG",
                                     "ul. Świętokrzyska 12", "00-916", "Warszawa"});
        !s) {
      return s;
    }
    // The root of the warehouse's category tree: level 0, with neither a parent nor a category of
    // its own.
    RowWriter tree(
        db, "KATEGORIA_ARTYKULU_TREE",
        {"ID_KATEGORII_TREE", "ID_MAGAZYNU", "ID_KATEGORII", "ID_RODZICA", "POZIOM", "NAZWA", "KOLEJNOSC"});
    if (Status s = tree.insert({1, kBaseWarehouseId, nullptr, nullptr, 0, "Wszystkie kategorie", 0}); !s)
      return s;
  }
  // The next free id is dropped, since just one company is set up here.
  if (auto next = insertWarehouseDocumentTypes(db, kBaseCompanyId, 1); !next) return next.status();
  if (Status s = insertNumberingRows(db, kBaseCompanyId, kBaseWarehouseId); !s) return s;
  if (auto next = insertVatRates(db, kBaseCompanyId, 1); !next) return next.status();
  {
    RowWriter user(db, "UZYTKOWNICY", {"ID_UZYTKOWNIKA", "NAZWA", "ID_PRACOWNIKA", "ID_KASY"});
    if (Status s = user.insert({kBaseUserId, "Administrator", 1, 1}); !s) return s;
    RowWriter rights(db, "UPRAWNIENIA", {"ID_UZYTKOWNIKA", "KLUCZ", "WARTOSC"});
    for (const char* right : {"ImportEksport", "EksportDanych", "ImportDanych", "EDanePodm", "EMag"}) {
      if (Status s = rights.insert({kBaseUserId, right, 1}); !s) return s;
    }
    // These settings are stored under user id 0, not under the administrator's kBaseUserId.
    RowWriter settings(db, "PARAMETRY_KONFIGURACJI", {"KLUCZ", "ZAKRES", "ID_UZYTKOWNIKA", "WARTOSC"});
    if (Status s = settings.insert({"FIFO_LIFO", "s", 0, "FIFO"}); !s) return s;
    if (Status s = settings.insert({"WersjaXML", "s", 0, "ECOD"}); !s) return s;
  }
  return Status::ok();
}

}  // namespace travex::host::db
