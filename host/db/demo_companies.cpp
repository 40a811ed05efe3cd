// Demo data, first part: the second company, addresses, countries,
// currencies, banks, interest tables, warehouses with their category-tree
// roots and document types, users, rights, settings, XML profiles and the
// article transfer fields.
#include "host/db/base_data.hpp"
#include "host/db/demo_context.hpp"

namespace travex::host::db {
namespace {

// Company 1 already has its row, so it is only updated here, while company 2 is inserted whole.
// The update goes through ctx.native(), which first flushes rows a COPY load still holds, so the
// two routes to the database stay in order.
Status addCompany(DemoContext& ctx) {
  RowWriter company(ctx.db(), "FIRMA",
                    {"ID_FIRMY", "NAZWA", "NAZWA_PELNA", "NIP", "REGON", "KRS", "ILN", "SYM_WAL",
                     "KAPITAL_ZAKLADOWY", "DATA_ZALOZENIA", "NAGLOWEK", "naglowek2", "LOGO_FIRMY"});
  Status s = company.insert(
      {2, "Zakład Produkcyjny „Świętokrzyskie Smaki” S.A.",
       "Zakład Produkcyjny „Świętokrzyskie Smaki” Spółka Akcyjna", ctx.nip(true), "290123456", "0000456789",
       "5901234000007", "PLN", "1250000.00", dateTimeText(1998, 4, 15),
       "Zakład Produkcyjny „Świętokrzyskie Smaki” S.A.\r\nul. Źródlana 7, 26-200 Końskie\r\n"
       "tel. 41 372 00 00, faks 41 372 00 01, e-mail: sekretariat@smaki.com.pl",
       "Sąd Rejonowy w Kielcach, X Wydział Gospodarczy Krajowego Rejestru Sądowego, KRS 0000456789\r\n"
       "Kapitał zakładowy 1 250 000,00 zł, wpłacony w całości",
       "C:\\Kronva\\Logo\\smaki.bmp"});
  if (!s) return s;
  // The first company's logo and capital arrive with the demo; the base
  // database leaves them empty.
  if (Status u = ctx.native().exec("UPDATE FIRMA SET KAPITAL_ZAKLADOWY = 50000, DATA_ZALOZENIA = '2015-01-01 "
                                   "00:00:00.000', ILN = '5909876000008' WHERE ID_FIRMY = 1");
      !u) {
    return u;
  }
  // Position in ctx.companies is the company id minus one. addWarehouses relies on this when it
  // writes companies[w.company - 1], so the vector must have its size and order before that runs.
  ctx.companies.resize(2);
  ctx.companies[0].id = 1;
  ctx.companies[1].id = 2;
  ctx.companies[0].contractorShare = 430;
  ctx.companies[1].contractorShare = 70;

  // addressIds starts at 1 because the base rows took that id, so the two rows below get ids 2 and
  // 3.
  RowWriter address(ctx.db(), "ADRESY_FIRMY",
                    {"ID_ADRESY_FIRMY", "ID_FIRMY", "DATA_OD", "ULICA", "NR_DOMU", "NR_LOKALU",
                     "KOD_POCZTOWY", "MIEJSCOWOSC", "POCZTA", "GMINA", "POWIAT", "WOJEWODZTWO", "SYM_KRAJU",
                     "TELEFON", "FAX", "E_MAIL", "WWW"});
  // The first company moved in 2021: two addresses, told apart by DATA_OD.
  if (Status a =
          address.insert({ctx.next(ctx.addressIds), 1, dateTimeText(2021, 7, 1),
                          "ul. Księcia Józefa "
                          "Poniatowskiego",
                          "48", "3", "00-950", "Warszawa", "Warszawa", "Warszawa", nullptr, "mazowieckie",
                          "PL", "22 555 01 00", "22 555 01 09", "biuro@zuraw.pl", "www.zuraw.pl"});
      !a) {
    return a;
  }
  return address.insert({ctx.next(ctx.addressIds), 2, dateTimeText(1998, 4, 15), "ul. Źródlana", "7", nullptr,
                         "26-200", "Końskie", "Końskie", "Końskie", "konecki", "świętokrzyskie", "PL",
                         "41 372 00 00", "41 372 00 01", "sekretariat@smaki.com.pl", "www.smaki.com.pl"});
}

Status addDictionaries(DemoContext& ctx) {
  RowWriter countries(ctx.db(), "KRAJE", {"SYM_KRAJU", "NAZWA", "UE"});
  // PL enters the list without an insert, so references to it need a KRAJE row that already
  // exists. It stays at index 0, ahead of the symbols from words::kCountries, and each of those is
  // recorded only after its row went in.
  ctx.countries.push_back("PL");
  for (const auto& c : words::kCountries) {
    if (Status s = countries.insert({c.symbol, c.name, c.eu}); !s) return s;
    ctx.countries.push_back(c.symbol);
  }
  RowWriter currencies(
      ctx.db(), "WALUTY",
      {"SYM_WALUTY", "NAZWA", "KURS_SREDNI", "DATA_KURSU", "ILOSC_JEDNOSTEK", "NAZWA_SETNYCH"});
  // PLN is treated like PL: recorded at index 0, with no row written here.
  ctx.currencies.push_back("PLN");
  for (const auto& c : words::kCurrencies) {
    if (Status s = currencies.insert({c.symbol, c.name, c.rate, dateTimeText(2024, 5, 31), c.units, c.cents});
        !s) {
      return s;
    }
    ctx.currencies.push_back(c.symbol);
  }
  RowWriter banks(ctx.db(), "BANKI",
                  {"ID_BANKU", "SYMBOL", "NAZWA", "NUMER_BANKU", "SWIFT", "MIEJSCOWOSC", "ULICA"});
  int id = 0;
  for (const auto& b : words::kBanks) {
    ++id;
    // An empty SWIFT code is stored as NULL. Banks whose id divides by 3 get a NULL street, and
    // since the conditional then skips ctx.street() and ctx.houseNumber(), they draw nothing from
    // the random sequence for it.
    if (Status s =
            banks.insert({id, b.symbol, b.name, b.number, *b.swift ? DbValue(b.swift) : DbValue(), b.city,
                          id % 3 ? DbValue(ctx.street() + " " + ctx.houseNumber()) : DbValue()});
        !s) {
      return s;
    }
    ctx.banks.push_back(id);
  }
  // Interest tables with their rates; OD_DNIA and DO_DNIA are day numbers.
  RowWriter tables(ctx.db(), "TABELA_ODSETEK", {"ID_TABELI_ODSETEK", "NAZWA", "OPIS"});
  RowWriter rates(ctx.db(), "ODSETKI",
                  {"ID_TABELI_ODSETEK", "OD_DNIA", "DO_DNIA", "STOPA", "PODSTAWA_PRAWNA"});
  struct Table {
    const char* name;
    const char* text;
    const char* law;
    int base;  // hundredths of a percent
  };
  static const Table kTables[] = {
      {"Ustawowe", "Odsetki ustawowe (art. 359 § 2 Kodeksu cywilnego)", "art. 359 KC", 550},
      {"Za opóźnienie", "Odsetki ustawowe za opóźnienie", "art. 481 KC", 1125},
      {"Handlowe", "Odsetki w transakcjach handlowych", "Ustawa z 8.03.2013", 1575},
      {"Podatkowe", nullptr, "art. 56 Ordynacji podatkowej", 1450}};
  int tableId = 0;
  for (const Table& t : kTables) {
    ++tableId;
    if (Status s = tables.insert({tableId, t.name, t.text ? DbValue(t.text) : DbValue()}); !s) return s;
    ctx.interestTables.push_back(tableId);
    const int periods = static_cast<int>(3 + ctx.random().between(0, 3) + ctx.scale());
    for (int p = 0; p < periods; ++p) {
      // Starts alternate between January and July: 2016-01-01, 2017-07-01, 2018-01-01 and so on,
      // so the periods last 18 and 6 months in turn.
      const int from = hostDay(2016 + p, p % 2 ? 7 : 1, 1);
      const bool last = p == periods - 1;
      // The end is the start of period p + 1, less one day, which leaves no gap or overlap: for p
      // = 0 it is the day before 2017-07-01. This repeats the formula of from with p + 1, so the
      // two must change together. The last period has NULL, an open end.
      const DbValue to = last ? DbValue() : DbValue(hostDay(2017 + p, (p + 1) % 2 ? 7 : 1, 1) - 1);
      // With base 550 the draw gives 400 to 800 hundredths of a percent. Multiplying by 100 turns
      // that into ten-thousandths for decimalText with 4 places, so 550 becomes 55000 and then
      // "5.5000".
      const long long rate = t.base + ctx.random().between(-150, 250);
      if (Status s = rates.insert({tableId, from, to, decimalText(rate * 100, 4), t.law}); !s) return s;
    }
  }
  return Status::ok();
}

Status addWarehouses(DemoContext& ctx) {
  struct Warehouse {
    int company;
    const char* name;
    const char* symbol;
    const char* street;
    const char* postal;
    const char* city;
    const char* text;
  };
  static const Warehouse kWarehouses[] = {
      {1, "Magazyn Łódź – Widzew", "MŁ", "ul. Hurtowa 3", "92-001", "Łódź", "Magazyn regionalny, rampa nr 2"},
      {1, "Magazyn hurtowy Gdańsk", "MGD", "ul. Składowa 11", "80-001", "Gdańsk", nullptr},
      {2, "Magazyn wyrobów gotowych", "WG", "ul. Źródlana 7", "26-200", "Końskie",
       "Wyroby gotowe z produkcji; wydania tylko na podstawie zleceń"},
      {2, "Magazyn surowców", "SUR", "ul. Przemysłowa 2", "26-200", "Końskie", nullptr}};
  RowWriter writer(ctx.db(), "MAGAZYN",
                   {"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL", "ULICA", "KOD_POCZTOWY", "MIEJSCOWOSC",
                    "TELEFON", "OPIS", "RODZAJ"});
  RowWriter tree(
      ctx.db(), "KATEGORIA_ARTYKULU_TREE",
      {"ID_KATEGORII_TREE", "ID_MAGAZYNU", "ID_KATEGORII", "ID_RODZICA", "POZIOM", "NAZWA", "KOLEJNOSC"});

  // The base warehouse already has its rows, so it only gets a context entry. It must be pushed
  // first, as companies[0] refers to it by index 0. Its tree root is 1, so the new roots begin at
  // 2.
  DemoWarehouse base;
  base.id = kBaseWarehouseId;
  base.company = kBaseCompanyId;
  base.symbol = "MG";
  base.treeRoot = 1;
  ctx.warehouses.push_back(base);
  ctx.companies[0].warehouses.push_back(0);
  for (const Warehouse& w : kWarehouses) {
    const int id = ctx.next(ctx.warehouseIds);
    if (Status s = writer.insert({id, w.company, w.name, w.symbol, w.street, w.postal, w.city, ctx.phone(),
                                  w.text ? DbValue(w.text) : DbValue(), w.company == 2 ? 1 : 0});
        !s) {
      return s;
    }
    DemoWarehouse warehouse;
    warehouse.id = id;
    warehouse.company = w.company;
    warehouse.symbol = w.symbol;
    warehouse.treeRoot = ctx.next(ctx.treeIds);
    if (Status s = tree.insert({warehouse.treeRoot, id, nullptr, nullptr, 0, "Wszystkie kategorie", 0}); !s)
      return s;
    // Companies store indexes into ctx.warehouses, not ids, so the size has to be read before the
    // push_back below. The Łódź warehouse has id 2 and index 1; in the end the first company holds
    // indexes 0, 1, 2 and the second 3, 4.
    ctx.companies[w.company - 1].warehouses.push_back(static_cast<int>(ctx.warehouses.size()));
    ctx.warehouses.push_back(warehouse);
  }
  // The second company's document types; the first has them from the base.
  auto types = insertWarehouseDocumentTypes(ctx.db(), 2, ctx.typeIds + 1);
  if (!types) return types.status();
  // typeIds still holds 11 here, the last id of the base rows, so company 1 gets types 1 to 11 and
  // company 2 those from 12 up to, but not including, *types. Both loops must run before typeIds
  // is moved on.
  for (int id = 1; id <= ctx.typeIds; ++id) ctx.companies[0].warehouseTypes.push_back(id);
  for (int id = ctx.typeIds + 1; id < *types; ++id) ctx.companies[1].warehouseTypes.push_back(id);
  // The counters hold the last id used, as next() adds one before it returns, while the insert
  // function gives the first id after its rows; hence the minus 1. The VAT rates below follow the
  // same scheme, starting at id 6.
  ctx.typeIds = *types - 1;
  auto rates = insertVatRates(ctx.db(), 2, ctx.vatIds + 1);
  if (!rates) return rates.status();
  ctx.vatIds = *rates - 1;
  return Status::ok();
}

Status addUsersAndSettings(DemoContext& ctx) {
  RowWriter users(ctx.db(), "UZYTKOWNICY", {"ID_UZYTKOWNIKA", "NAZWA", "ID_PRACOWNIKA", "ID_KASY"});
  // The ids 2 and 3 are literals repeated in the rights and settings below, so they must be
  // changed together. User 1, who also gets settings here, needs a row from before.
  if (Status s = users.insert({2, "Jan Kowalski", 2, 1}); !s) return s;
  if (Status s = users.insert({3, "Grażyna Wiśniewska", 3, 2}); !s) return s;
  // Jan may export but not import; Grażyna has no right of the module.
  RowWriter rights(ctx.db(), "UPRAWNIENIA", {"ID_UZYTKOWNIKA", "KLUCZ", "WARTOSC"});
  for (const auto& [key, value] : std::initializer_list<std::pair<const char*, int>>{
           {"ImportEksport", 1}, {"EksportDanych", 1}, {"ImportDanych", 0}, {"EDanePodm", 0}, {"EMag", 1}}) {
    if (Status s = rights.insert({2, key, value}); !s) return s;
  }
  if (Status s = rights.insert({3, "ImportEksport", 0}); !s) return s;

  RowWriter settings(ctx.db(), "PARAMETRY_KONFIGURACJI", {"KLUCZ", "ZAKRES", "ID_UZYTKOWNIKA", "WARTOSC"});
  // Rows of scope "s" carry user 0, rows of scope "u" a real user id. That lets TerminalGrafika
  // below hold two values, "Nie" for user 1 and "Tak" for user 2.
  for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"AktualizujCenyMM", "Tylko zakupu"},
           {"PrzeliczajCeny", "Zakupu i sprzedaży"},
           {"WariantyXML", "Blokuj import bez wariantu"},
           {"IntrastatEmail", ""}}) {
    if (Status s = settings.insert({key, "s", 0, value}); !s) return s;
  }
  if (Status s = settings.insert({"TerminalGrafika", "u", 1, "Nie"}); !s) return s;
  if (Status s = settings.insert({"TerminalGrafika", "u", 2, "Tak"}); !s) return s;

  RowWriter windows(ctx.db(), "PARAMETRY_OKIEN", {"ID_UZYTKOWNIKA", "OKNO", "PARAMETR", "WARTOSC"});
  if (Status s = windows.insert({1, "Dokument_Handlowy_Upd", "sortowanie", "NUMER"}); !s) return s;

  RowWriter profiles(
      ctx.db(), "MAG_PROFILE_USTAWIEN",
      {"ID_PROFILU", "ID_FIRMY", "RODZAJ", "NAZWA", "USTAWIENIA", "DOMYSLNY", "ID_UZYTKOWNIKA"});
  for (const DemoCompany& company : ctx.companies) {
    const std::string settingsText =
        "<PROFIL><WersjaXML>ECOD</WersjaXML><ILNfirmy>590" + ctx.random().digits(9) +
        "</ILNfirmy><ArtykulIdent>EAN</ArtykulIdent><EANArtykul>1</EANArtykul></PROFIL>";
    if (Status s = profiles.insert({ctx.next(ctx.profileIds), company.id, "XML", "Profil ECOD – standardowy",
                                    settingsText, 1, nullptr});
        !s) {
      return s;
    }
  }

  // The ARTYKUL columns an import may change in an existing article.
  RowWriter fields(ctx.db(), "ARTYKUL_POLA_IE", {"id_firmy", "nazwa", "import", "NAZWA_TRANSFER"});
  // Order matters here: the loop below picks the fields left out of the transfer by position, so a
  // new entry in the middle shifts which ones those are.
  static const std::pair<const char*, const char*> kFields[] = {{"NAZWA", "art.Nazwa"},
                                                                {"INDEKS_HANDLOWY", "art.IndeksHandlowy"},
                                                                {"UWAGI", "art.Uwagi"},
                                                                {"OPIS", "art.Opis"},
                                                                {"OSTRZEZENIE", "art.Ostrzezenie"},
                                                                {"KOD_VAT", "art.KodVat"},
                                                                {"PKWIU", "art.Pkwiu"},
                                                                {"KOD_CN", "art.KodCN"},
                                                                {"CENA_ZAKUPU", "art.CenaZakupu"},
                                                                {"WAGA", "art.Waga"},
                                                                {"PRODUCENT", "art.Producent"},
                                                                {"ID_KATEGORII", "art.IdKategorii"},
                                                                {"ID_CENY_DOM", "art.IdCenyDomyslnej"},
                                                                {"STAN_MINIMALNY", "art.StanMinimalny"},
                                                                {"EAN", "art.Ean"},
                                                                {"POLE1", "art.Pole1"}};
  for (const DemoCompany& company : ctx.companies) {
    // n restarts for each company, so both get the same choice. The test n % 5 == 4 holds at 4, 9
    // and 14, which are OSTRZEZENIE, WAGA and EAN; the other 13 of the 16 fields are transferred.
    int n = 0;
    for (const auto& [column, transfer] : kFields) {
      // Most are transferred; a few stay local to each installation.
      const int transferred = (n++ % 5 == 4) ? 0 : 1;
      if (Status s = fields.insert({company.id, column, transferred, transfer}); !s) return s;
    }
  }
  return Status::ok();
}

}  // namespace

// addCompany has to come before addWarehouses and addUsersAndSettings, which index or loop over
// ctx.companies. The first failure is returned at once; rows written up to then are not undone
// here.
Status generateCompanies(DemoContext& ctx) {
  if (Status s = addCompany(ctx); !s) return s;
  if (Status s = addDictionaries(ctx); !s) return s;
  if (Status s = addWarehouses(ctx); !s) return s;
  return addUsersAndSettings(ctx);
}

}  // namespace travex::host::db
