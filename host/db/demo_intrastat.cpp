// Demo Intrastat declarations of the first company: an arrivals declaration
// of May 2024 whose goods rows carry the item numbers 1, 1, 2, 3 (the first
// item's description and mass in one row, its values in the next), and a
// dispatches declaration of the same month. Neither was
// exported yet. The own numbers hold "/", as users type them.
#include "host/db/demo_context.hpp"

namespace travex::host::db {
Status generateIntrastat(DemoContext& ctx) {
  RowWriter declarations(
      ctx.db(), "DEKLARACJA_INTRASTAT",
      {"ID_DEKLARACJI_INTRASTAT", "ID_FIRMY", "NR_WLASNY", "TYP", "RODZAJ", "ROK", "MIESIAC", "NUMER",
       "WERSJA", "UC", "MIEJSCOWOSC", "DATA", "WYPELNIAJACY", "TELEFON", "FAKS", "EMAIL", "STATUS"});
  if (Status s = declarations.insert({1, 1, "PZ/2024/05", "P", "D", 2024, 5, 1, 1, "441000", "Warszawa",
                                      hostDay(2024, 6, 5), "Kowalski Jan", "22 555 01 00", "22 555 01 09",
                                      "jan.kowalski@zuraw.pl", "nowa"});
      !s) {
    return s;
  }
  if (Status s = declarations.insert({2, 1, "WZ/2024/05", "W", "D", 2024, 5, 1, 1, "441000", "Warszawa",
                                      hostDay(2024, 6, 6), "Kowalski Jan", "22 555 01 00", nullptr,
                                      "jan.kowalski@zuraw.pl", "nowa"});
      !s) {
    return s;
  }
  RowWriter goods(
      ctx.db(), "POZYCJA_DEKLARACJI_INTRASTAT",
      {"ID_POZYCJI_DEKLARACJI", "ID_DEKLARACJI_INTRASTAT", "POZ_ID", "OPIS_TOWARU", "KRAJ_WYSYLKI",
       "WARUNKI_DOSTAWY", "RODZAJ_TRANSAKCJI", "KOD_TOWAROWY", "RODZAJ_TRANSPORTU", "KRAJ_POCHODZENIA",
       "MASA_NETTO", "ILOSC_UZUPELNIAJACA", "WARTOSC_FAKTURY", "WARTOSC_STATYSTYCZNA", "ID_KONTRAHENTA_UE"});
  const std::vector<std::vector<DbValue>> rows = {
      {1, 1, 1, "Kawa palona, niebezkofeinowa", "DE", "EXW", "11", "09012100", "3", "BR", "1560.400", nullptr,
       nullptr, nullptr, nullptr},
      {2, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "60150.00",
       "61280.00", nullptr},
      {3, 1, 2, "Herbata czarna w saszetkach", "NL", "DAP", "11", "09024000", "3", "IN", "420.000", nullptr,
       "15600.00", "16020.00", nullptr},
      {4, 1, 3, "Czekolada mleczna z orzechami", "CZ", "FCA", "11", "18063100", "3", "CZ", "860.750", nullptr,
       "30110.50", "30990.00", nullptr},
      {5, 2, 1, "Miód wielokwiatowy", "SK", "DAP", "11", "04090000", "3", "PL", "540.000", nullptr,
       "21400.00", "21900.00", "SK2020123456"},
  };
  for (const auto& row : rows) {
    if (Status s = goods.insert(row); !s) return s;
  }
  return Status::ok();
}

}  // namespace travex::host::db
