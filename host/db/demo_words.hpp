// Word lists of the demo generator: Polish names, places and goods, with
// the letters, apostrophes and lengths that exchange files must carry.
#pragma once

namespace travex::host::db::words {

// Where a list is drawn from with DemoRandom::pick, the position is a random number modulo the
// number of entries. Adding or removing an entry therefore changes nearly all draws for the same
// seed, and reordering changes which text a draw yields. Many entries hold letters that take two
// bytes in UTF-8: "Łukasz" has six characters but seven bytes, so lengths must not be measured in
// bytes where characters are meant.
inline constexpr const char* kFirstNames[] = {
    "Anna",     "Maria",    "Katarzyna",  "Małgorzata", "Agnieszka", "Barbara",  "Ewa",      "Krystyna",
    "Elżbieta", "Zofia",    "Joanna",     "Magdalena",  "Jadwiga",   "Łucja",    "Grażyna",  "Urszula",
    "Jan",      "Andrzej",  "Piotr",      "Krzysztof",  "Stanisław", "Tomasz",   "Paweł",    "Józef",
    "Marcin",   "Michał",   "Grzegorz",   "Jerzy",      "Łukasz",    "Zbigniew", "Mirosław", "Bartłomiej",
    "Sławomir", "Wojciech", "Przemysław", "Jarosław",   "Kazimierz", "Bożena",   "Wiesław",  "Ryszard"};

// Entries with an apostrophe would end a quoted SQL text early if they were pasted into a
// statement, and a few hold letters that are not Polish. The longest has 12 characters; with the
// longest first name, of 10, the PPHU pattern of contractorName reaches 5 + 12 + 1 + 10 = 28, well
// below its limit of 50.
inline constexpr const char* kSurnames[] = {
    "Nowak",       "Kowalski",    "Wiśniewski",  "Wójcik",      "Kowalczyk",  "Kamiński",   "Lewandowski",
    "Zieliński",   "Szymański",   "Woźniak",     "Dąbrowski",   "Kozłowski",  "Jankowski",  "Mazur",
    "Kwiatkowski", "Krawczyk",    "Piotrowski",  "Grabowski",   "Nowakowski", "Pawłowski",  "Michalski",
    "Król",        "Wieczorek",   "Jabłoński",   "Wróbel",      "Majewski",   "Olszewski",  "Jaworski",
    "Stępień",     "Malinowski",  "Górski",      "Rutkowski",   "Michalak",   "Sikora",     "Ostrowski",
    "Baran",       "Duda",        "Szewczyk",    "Tomaszewski", "Pietrzak",   "Marciniak",  "Wróblewski",
    "Zalewski",    "Jakubowski",  "Jasiński",    "Zawadzki",    "Sadowski",   "Bąk",        "Chmielewski",
    "Włodarczyk",  "Borkowski",   "Czarnecki",   "Sawicki",     "Sokołowski", "Urbański",   "Kubiak",
    "Maciejewski", "Szczepański", "Kucharski",   "Wilk",        "Kalinowski", "Lis",        "Mazurek",
    "Wysocki",     "Adamski",     "Kaźmierczak", "Wasilewski",  "Sobczak",    "Czerwiński", "Andrzejewski",
    "Cieślak",     "Głowacki",    "Zakrzewski",  "Kołodziej",   "Sikorski",   "Krajewski",  "Gajewski",
    "Szulc",       "Szymczak",    "Baranowski",  "Laskowski",   "Brzeziński", "Makowski",   "Ziółkowski",
    "Przybylski",  "O'Brien",     "D'Angelo",    "Müller",      "Nováková",   "Łęcki",      "Żak"};

// One row is meant to be used as a whole, so that the postal code and province belong to the city.
// addContractors takes the name and code from the same row for domestic contractors and replaces
// both for foreign ones.
struct City {
  const char* name;
  // Kept as text with its dash; as a number, "00-950" would lose its leading zeros.
  const char* postalCode;
  // Written in lower case. Several cities share a province, so it does not identify a row.
  const char* province;
};
// Includes names of two words and names that begin with a Polish letter, which is where sorting
// and changes of case by plain bytes go wrong. The longest name has 19 characters.
inline constexpr City kCities[] = {{"Warszawa", "00-950", "mazowieckie"},
                                   {"Kraków", "30-001", "małopolskie"},
                                   {"Łódź", "90-001", "łódzkie"},
                                   {"Wrocław", "50-001", "dolnośląskie"},
                                   {"Poznań", "60-001", "wielkopolskie"},
                                   {"Gdańsk", "80-001", "pomorskie"},
                                   {"Szczecin", "70-001", "zachodniopomorskie"},
                                   {"Bydgoszcz", "85-001", "kujawsko-pomorskie"},
                                   {"Lublin", "20-001", "lubelskie"},
                                   {"Białystok", "15-001", "podlaskie"},
                                   {"Katowice", "40-001", "śląskie"},
                                   {"Gdynia", "81-001", "pomorskie"},
                                   {"Częstochowa", "42-200", "śląskie"},
                                   {"Radom", "26-600", "mazowieckie"},
                                   {"Toruń", "87-100", "kujawsko-pomorskie"},
                                   {"Kielce", "25-001", "świętokrzyskie"},
                                   {"Rzeszów", "35-001", "podkarpackie"},
                                   {"Gliwice", "44-100", "śląskie"},
                                   {"Zielona Góra", "65-001", "lubuskie"},
                                   {"Olsztyn", "10-001", "warmińsko-mazurskie"},
                                   {"Opole", "45-001", "opolskie"},
                                   {"Gorzów Wielkopolski", "66-400", "lubuskie"},
                                   {"Nowy Sącz", "33-300", "małopolskie"},
                                   {"Łęczyca", "99-100", "łódzkie"},
                                   {"Żyrardów", "96-300", "mazowieckie"},
                                   {"Świdnica", "58-100", "dolnośląskie"},
                                   {"Ełk", "19-300", "warmińsko-mazurskie"},
                                   {"Słupsk", "76-200", "pomorskie"},
                                   {"Chełm", "22-100", "lubelskie"},
                                   {"Końskie", "26-200", "świętokrzyskie"}};

// The kind of street, such as "ul.", "al.", "pl." or "os.", is part of the entry, so code that
// uses it adds no prefix. The house number has a column of its own. One street name contains a
// digit, "ul. 3 Maja", so an address must not be split at its first digit. The longest entry has
// 33 characters.
inline constexpr const char* kStreets[] = {"ul. Marszałkowska",
                                           "ul. Piłsudskiego",
                                           "ul. Mickiewicza",
                                           "ul. Słowackiego",
                                           "ul. Kościuszki",
                                           "ul. Żeromskiego",
                                           "ul. Sienkiewicza",
                                           "ul. Długa",
                                           "ul. Polna",
                                           "ul. Leśna",
                                           "ul. Ogrodowa",
                                           "ul. Łąkowa",
                                           "ul. Źródlana",
                                           "ul. Wrzosowa",
                                           "ul. Kwiatowa",
                                           "ul. Przemysłowa",
                                           "ul. Składowa",
                                           "ul. Hurtowa",
                                           "al. Jerozolimskie",
                                           "al. Niepodległości",
                                           "ul. Grunwaldzka",
                                           "ul. Świętojańska",
                                           "ul. 3 Maja",
                                           "ul. Rynek",
                                           "pl. Wolności",
                                           "ul. Księcia Józefa Poniatowskiego",
                                           "ul. Bohaterów Westerplatte",
                                           "os. Słoneczne"};

// Contractor name parts (names stay within 50 characters).
inline constexpr const char* kTradeKinds[] = {"Hurtownia",
                                              "Sklep",
                                              "Przedsiębiorstwo Handlowe",
                                              "Zakład Usługowy",
                                              "Piekarnia",
                                              "Delikatesy",
                                              "Apteka",
                                              "Restauracja",
                                              "Hotel",
                                              "Kwiaciarnia",
                                              "Drogeria",
                                              "Stacja Paliw",
                                              "Zakład Mięsny",
                                              "Spółdzielnia",
                                              "Biuro Rachunkowe",
                                              "Firma Transportowa",
                                              "Market",
                                              "Cukiernia",
                                              "Pub",
                                              "Warsztat"};
// contractorName puts these in Polish quotes after a trade kind. The longest mix is 25 characters
// of kind, 2 for the space and opening quote, 10 of name, 1 closing quote and 11 for a space and
// "Sp. z o.o.", 49 in all. A kind or name longer by two characters could be cut by the limit of
// 50.
inline constexpr const char* kTradeNames[] = {
    "Żurawinka", "Pod Lipą", "Złoty Kłos", "Mazurek", "Świt",    "Łąka",    "Jagódka", "Bławatek",
    "Sezam",     "Arka",     "Perła",      "Źródło",  "Groszek", "Kasztan", "Ślimak",  "Bursztyn",
    "Polmarket", "Agro-Łan", "Energetyk",  "Hetman",  "Orzeł",   "Kłosek",  "Wisła",   "Tęcza"};
// The empty entry stands for a firm without a legal form, one draw in six; contractorName tests
// for it before adding a space. The 20 kinds, 24 names and 6 forms give 2880 different names, so
// repeats become likely as the scale grows, and addContractors numbers them.
inline constexpr const char* kLegalForms[] = {"Sp. z o.o.", "S.A.", "s.c.", "Sp. j.", "Sp. k.", ""};

// Categories with the goods they hold and the details that complete a
// name (names stay within 40 characters).
struct Category {
  const char* name;
  const char* prefix;  // of catalogue indexes
  // The size is fixed at six. A row with more goods does not compile, but one with fewer does and
  // leaves null pointers at the end, so each category has to list all six.
  const char* goods[6];
  // Always four, for the same reason as the goods. Six goods with four details give 24 different
  // pairs in a category; more articles than that cannot all have different names made from one
  // good and one detail.
  const char* details[4];
};
// The position of a row matters, because kServiceCategory refers to one of them by index. The
// prefixes are three plain ASCII letters and differ from each other, even where the name has
// Polish letters, as in "SLO" and "USL"; a new category should keep to that so that indexes stay
// distinguishable. Details use the decimal comma and also the sign "×", which is not the letter x.
inline constexpr Category kCategories[] = {
    {"Artykuły spożywcze",
     "SPO",
     {"Mąka pszenna", "Cukier biały", "Sól kuchenna", "Olej rzepakowy", "Kasza gryczana",
      "Ryż długoziarnisty"},
     {"1 kg", "500 g", "typ 650", "BIO"}},
    {"Napoje",
     "NAP",
     {"Woda mineralna", "Sok jabłkowy", "Napój gazowany", "Piwo jasne", "Whisky O'Connor's",
      "Kompot wiśniowy"},
     {"0,5 l", "1,5 l", "0,7 l", "zgrzewka 6 szt."}},
    {"Słodycze i przekąski",
     "SLO",
     {"Czekolada gorzka", "Krówki mleczne", "Paluszki słone", "Sękacz", "Pączek z różą",
      "Miód wielokwiatowy"},
     {"100 g", "250 g", "bez cukru", "ręcznie robione"}},
    {"Kawa i herbata",
     "KAW",
     {"Kawa ziarnista", "Kawa mielona", "Herbata czarna", "Herbata zielona", "Yerba mate", "Kakao"},
     {"250 g", "500 g", "1 kg", "premium"}},
    {"Nabiał",
     "NAB",
     {"Masło ekstra", "Ser żółty", "Jogurt naturalny", "Śmietana 18%", "Oscypek", "Twaróg półtłusty"},
     {"200 g", "400 g", "light", "regionalne"}},
    {"Pieczywo",
     "PIE",
     {"Chleb żytni", "Bułka kajzerka", "Chleb orkiszowy", "Bagietka", "Rogal świętomarciński", "Chałka"},
     {"500 g", "800 g", "krojony", "na zakwasie"}},
    {"Mrożonki",
     "MRO",
     {"Pierogi ruskie", "Lody śmietankowe", "Frytki karbowane", "Mieszanka warzywna", "Pyzy z mięsem",
      "Truskawki mrożone"},
     {"450 g", "1 kg", "2,5 kg", "rodzinne"}},
    {"Chemia gospodarcza",
     "CHE",
     {"Płyn do naczyń", "Proszek do prania", "Mydło w płynie", "Płyn do szyb", "Odkamieniacz",
      "Worki na śmieci"},
     {"0,5 l", "1 l", "5 kg", "35 l"}},
    {"Kosmetyki",
     "KOS",
     {"Szampon ziołowy", "Krem do rąk", "Pasta do zębów", "Żel pod prysznic", "Dezodorant",
      "Balsam do ciała"},
     {"100 ml", "250 ml", "400 ml", "dla skóry wrażliwej"}},
    {"Artykuły biurowe",
     "BIU",
     {"Długopis żelowy", "Zeszyt w kratkę", "Segregator", "Papier ksero", "Zszywacz",
      "Karteczki samoprzylepne"},
     {"niebieski", "A4", "A5", "500 ark."}},
    {"Narzędzia",
     "NAR",
     {"Młotek ślusarski", "Wkrętarka", "Śrubokręt płaski", "Klucz płaski", "Poziomica", "Piła do drewna"},
     {"300 g", "12 V", "6 mm", "60 cm"}},
    {"Elektronika",
     "ELE",
     {"Żarówka LED", "Przedłużacz", "Bateria alkaliczna", "Ładowarka USB", "Latarka", "Kabel HDMI"},
     {"E27 9 W", "3 m", "AA", "2 A"}},
    {"Opakowania",
     "OPA",
     {"Karton klapowy", "Folia stretch", "Taśma pakowa", "Worek strunowy", "Paleta EUR", "Folia bąbelkowa"},
     {"300×200×150", "50 m", "100 szt.", "1200×800"}},
    {"Usługi",
     "USL",
     {"Transport krajowy", "Montaż urządzeń", "Usługa pakowania", "Szkolenie stanowiskowe",
      "Serwis gwarancyjny", "Wynajem palet"},
     {"ryczałt", "za godzinę", "na terenie kraju", "w siedzibie klienta"}},
    {"Wyroby gotowe",
     "WYR",
     {"Żurek w butelce", "Kiełbasa śląska", "Ogórki kiszone", "Dżem truskawkowy", "Bigos staropolski",
      "Pasztet domowy"},
     {"0,5 l", "1 kg", "słoik 900 ml", "regionalne"}},
    {"Materiały do produkcji",
     "MAT",
     {"Mąka żytnia typ 720", "Drożdże piekarskie", "Słoik szklany", "Zakrętka fi 82",
      "Etykieta samoprzylepna", "Przyprawa do bigosu"},
     {"25 kg", "1 kg", "500 szt.", "10 kg"}}};
// Index of "Usługi" in kCategories, counted from 0. It has to be changed by hand whenever a
// category is inserted or removed before that row; nothing checks it, and a wrong value would
// point to goods instead.
inline constexpr int kServiceCategory = 13;

// Some entries contain Polish quotes or an apostrophe within the name. The last three repeat names
// from the foreign list in contractorName, so the same name can occur both as a producer and as a
// contractor.
inline constexpr const char* kProducers[] = {"Zakłady Zbożowe „Kłos” S.A.",
                                             "Mleczarnia Łowicz",
                                             "Fabryka Cukierków „Żabka”",
                                             "Browar Żywiec",
                                             "Polskie Młyny Sp. z o.o.",
                                             "Hortex",
                                             "Wedel",
                                             "Müller Lebensmittel GmbH",
                                             "Výrobní družstvo Brno",
                                             "O'Connor Distillers Ltd."};

// addContractors passes the number of a row to ctx.accountNumber, so an account belongs to the
// bank whose id is stored beside it only while ids and rows stay in step.
struct Bank {
  // Not limited to ASCII: two symbols end in a Polish letter and take four bytes in UTF-8 for
  // three characters.
  const char* symbol;
  const char* name;
  const char* number;  // NUMER_BANKU: the eight digits of the branch
  // Spelled as in kCities, where each of these cities has a row.
  const char* city;
  const char* swift;
};
// The order is part of the data: addContractors reads the row at bank id minus 1, so the first row
// belongs to id 1 and the sixteenth to id 16. A new bank belongs at the end; inserting one earlier
// would pair the later ids with the numbers of their neighbours unless the ids move as well.
inline constexpr Bank kBanks[] = {
    {"NBP", "Narodowy Bank Polski", "10100000", "Warszawa", "NBPLPLPW"},
    {"PKOBP", "PKO Bank Polski S.A.", "10201026", "Warszawa", "BPKOPLPW"},
    {"PEKAO", "Bank Polska Kasa Opieki S.A.", "12401037", "Warszawa", "PKOPPLPW"},
    {"MBANK", "mBank S.A.", "11402004", "Łódź", "BREXPLPW"},
    {"ING", "ING Bank Śląski S.A.", "10501214", "Katowice", "INGBPLPW"},
    {"SANT", "Santander Bank Polska S.A.", "10901014", "Wrocław", "WBKPPLPP"},
    {"MILL", "Bank Millennium S.A.", "11602202", "Warszawa", "BIGBPLPW"},
    {"ALIOR", "Alior Bank S.A.", "24901044", "Warszawa", "ALBPPLPW"},
    {"BNP", "BNP Paribas Bank Polska S.A.", "16001462", "Warszawa", "PPABPLPK"},
    {"CITI", "Bank Handlowy w Warszawie S.A.", "10301508", "Warszawa", "CITIPLPX"},
    {"BOS", "Bank Ochrony Środowiska S.A.", "15401014", "Warszawa", "EBOSPLPW"},
    {"CAIXA", "Credit Agricole Bank Polska S.A.", "19401076", "Wrocław", "AGRIPLPR"},
    {"BPS", "Bank Polskiej Spółdzielczości S.A.", "19301523", "Warszawa", "POLUPLPR"},
    {"BSŁ", "Bank Spółdzielczy w Łęczycy", "87921051", "Łęczyca", ""},
    {"BSŻ", "Bank Spółdzielczy w Żyrardowie", "92910000", "Żyrardów", ""},
    {"VELO", "VeloBank S.A.", "15600013", "Warszawa", "GBGCPLPK"}};

// A rate means something only together with its units, so the two have to be read and changed as a
// pair.
struct Currency {
  const char* symbol;
  const char* name;
  // Text with a decimal point and four places, so the digits are kept exactly and not rounded to a
  // binary fraction.
  const char* rate;
  // How many units of the currency the rate is for. JPY has 2.5412 for 100, which is 0.025412 for
  // one; taking the rate alone would make amounts a hundred times too large.
  int units;
  // Name of the smaller coin in the singular, in Polish or local spelling and not always plain
  // ASCII.
  const char* cents;
};
// PLN has no row here. addContractors writes "PLN" and "EUR" as literals and does not consult this
// table, so removing EUR would leave contractors and accounts with a currency that is no longer
// listed.
inline constexpr Currency kCurrencies[] = {{"EUR", "euro", "4.3125", 1, "cent"},
                                           {"USD", "dolar amerykański", "3.9874", 1, "cent"},
                                           {"GBP", "funt szterling", "5.0412", 1, "pens"},
                                           {"CHF", "frank szwajcarski", "4.4310", 1, "centym"},
                                           {"CZK", "korona czeska", "0.1716", 1, "halerz"},
                                           {"SEK", "korona szwedzka", "0.3755", 1, "öre"},
                                           {"NOK", "korona norweska", "0.3702", 1, "ore"},
                                           {"DKK", "korona duńska", "0.5782", 1, "ore"},
                                           {"JPY", "jen japoński", "2.5412", 100, "sen"},
                                           {"UAH", "hrywna ukraińska", "0.0981", 1, "kopiejka"},
                                           {"HUF", "forint węgierski", "1.0923", 100, "fillér"}};

// The symbol has the same two-letter form as NameAndKind::country, which addContractors also puts
// in front of the tax number of foreign firms.
struct Country {
  const char* symbol;
  const char* name;
  // A flag held as a number, 1 for a member of the EU and 0 otherwise, as for UA, GB, US and CN.
  int eu;
};
// PL has no row. The codes in the foreign list of contractorName, DE, CZ, IE, LT and HU, are all
// present; a firm from another country added there needs its row here as well.
inline constexpr Country kCountries[] = {
    {"DE", "Niemcy", 1},  {"CZ", "Czechy", 1},          {"SK", "Słowacja", 1},
    {"LT", "Litwa", 1},   {"LV", "Łotwa", 1},           {"EE", "Estonia", 1},
    {"UA", "Ukraina", 0}, {"GB", "Wielka Brytania", 0}, {"FR", "Francja", 1},
    {"IT", "Włochy", 1},  {"ES", "Hiszpania", 1},       {"NL", "Holandia", 1},
    {"AT", "Austria", 1}, {"HU", "Węgry", 1},           {"US", "Stany Zjednoczone Ameryki", 0},
    {"CN", "Chiny", 0},   {"SE", "Szwecja", 1},         {"IE", "Irlandia", 1}};

// Drawn separately for each contact, so two contacts of one contractor can hold the same position.
inline constexpr const char* kPositions[] = {
    "Prezes zarządu", "Główna księgowa",   "Kierownik zakupów",  "Specjalista ds. sprzedaży", "Magazynier",
    "Właściciel",     "Dyrektor handlowy", "Asystentka zarządu", "Kierownik sklepu",          "Logistyk"};
// addContractors reads this by position, with the number of the person as index. It writes at most
// two persons per contractor, so only the first two entries reach its rows and the first person
// always gets the first one. Their order therefore shows in the data, and raising the number of
// persons above six would run past the end.
inline constexpr const char* kFunctions[] = {"Prezes zarządu", "Prokurent",
                                             "Pełnomocnik",    "Osoba upoważniona do odbioru towaru",
                                             "Wspólnik",       "Członek zarządu"};

// Sentences of remarks; several make a long remark with line breaks.
inline constexpr const char* kRemarks[] = {
    "Dostawa wyłącznie w dni robocze w godzinach 7:00–15:00.",
    "Płatność przelewem w terminie 14 dni od daty wystawienia faktury.",
    "Towar należy przechowywać w suchym i chłodnym miejscu, z dala od źródeł ciepła.",
    "Klient zgłosił reklamację partii z zeszłego miesiąca – sprawa zamknięta, rabat 3%.",
    "Uwaga: rozładunek tylko z rampy od strony ul. Składowej, wjazd od godz. 6:30.",
    "Żądać potwierdzenia zamówienia faksem lub e-mailem przed wysyłką.",
    "Zgodnie z umową ramową z dnia 12.03.2021 obowiązuje cennik hurtowy „B”.",
    "Kontakt w sprawach płatności: dział księgowości, wewn. 214.",
    "Produkt sezonowy; zamówienia przyjmujemy od września do grudnia.",
    "Możliwa zmiana opakowania zbiorczego bez wcześniejszego powiadomienia.",
    "Ostatnia inwentaryzacja wykazała różnicę –2 szt.; wyjaśnione przez magazyn.",
    "Dostawca O'Connor's dostarcza towar w kartonach po 12 sztuk."};
// Complete sentences about goods. The warning of a contractor is a literal in addContractors and
// does not come from this list.
inline constexpr const char* kWarnings[] = {"Produkt zawiera alergeny: gluten, mleko, orzechy laskowe.",
                                            "Substancja drażniąca – przechowywać poza zasięgiem dzieci.",
                                            "Towar łatwo tłukący się, nie piętrzyć powyżej 3 warstw.",
                                            "Sprzedaż wyłącznie osobom pełnoletnim."};

}  // namespace travex::host::db::words
