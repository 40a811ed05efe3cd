// Demo data, third part: classifications, price groups, contractors with
// their contacts, bank accounts and related persons, and the price lists
// of contractors and groups and the category prices of groups.
#include <set>
#include <utility>

#include "host/db/demo_context.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

// The value is built by the caller before the percentage is rolled, so random draws inside it
// happen whether it is kept or replaced by an empty DbValue. Changing only the percentage
// therefore leaves the number of draws the same.
DbValue maybe(DemoContext& ctx, int percent, DbValue value) {
  return ctx.random().chance(percent) ? std::move(value) : DbValue();
}

// Stores the new ids in each company's classifications and groups, from which addContractors and
// addPriceLists pick later; it has to run before both.
Status addClassificationsAndGroups(DemoContext& ctx) {
  RowWriter classifications(ctx.db(), "KLASYFIKACJA_KONTRAHENTA",
                            {"ID_KLASYFIKACJI", "ID_FIRMY", "NAZWA", "OPIS"});
  RowWriter groups(ctx.db(), "GRUPA_KONTRAHENTA",
                   {"ID_GRUPY", "ID_FIRMY", "NAZWA", "ID_CENY", "RABAT", "OPIS"});
  static const char* kClassifications[] = {"Odbiorca krajowy",  "Odbiorca zagraniczny (WDT)",
                                           "Dostawca",          "Kontrahent strategiczny",
                                           "Klient detaliczny", "Podmiot powiązany"};
  for (DemoCompany& company : ctx.companies) {
    for (const char* name : kClassifications) {
      const int id = ctx.next(ctx.classificationIds);
      if (Status s = classifications.insert(
              {id, company.id, name, maybe(ctx, 50, "Klasyfikacja: " + std::string(name))});
          !s) {
        return s;
      }
      company.classifications.push_back(id);
    }
    // A null discount or text becomes an empty DbValue in the insert below. That differs from
    // "0.00", which states a discount of zero: the suppliers' group has none at all.
    struct Group {
      const char* name;
      int price;
      const char* discount;
      const char* text;
    };
    // Built anew for each company, unlike the static names above, because the price ids belong to
    // the company at hand.
    const Group kGroups[] = {
        {"Odbiorcy hurtowi", company.wholesalePrice, "3.00", "Hurtownie i sieci handlowe"},
        {"Sklepy detaliczne", company.retailPrice, "0.00", nullptr},
        {"Stali klienci", company.retailPrice, "5.00",
         "Rabat 5% po roku współpracy;\r\nweryfikacja co kwartał"},
        {"Klienci sklepu internetowego", company.onlinePrice, "0.00", nullptr},
        {"Dostawcy", company.purchasePrice, nullptr, "Ceny zakupu wg umów ramowych"}};
    for (const Group& g : kGroups) {
      const int id = ctx.next(ctx.groupIds);
      if (Status s =
              groups.insert({id, company.id, g.name, g.price, g.discount ? DbValue(g.discount) : DbValue(),
                             g.text ? DbValue(g.text) : DbValue()});
          !s) {
        return s;
      }
      company.groups.push_back(id);
    }
  }
  return Status::ok();
}

// An empty fullName is stored later as an empty DbValue. The person flag and the country decide
// which identifiers, address form and currency addContractors gives the row.
struct NameAndKind {
  std::string name;
  std::string fullName;
  bool person = false;
  std::string country = "PL";
};

// One roll from 1 to 100 picks the form: 45 % trading companies, 20 % partnerships, 15 % PPHU
// firms, 15 % private persons and 5 % foreign firms. A roll of 66, for example, gives a PPHU firm.
NameAndKind contractorName(DemoContext& ctx) {
  DemoRandom& r = ctx.random();
  NameAndKind out;
  const int pattern = static_cast<int>(r.between(1, 100));
  // Taken before the branches, though only the first two use it. Moving it into them would change
  // the sequence of calls on the context for the other forms, and with it what a seed produces.
  const std::string city = ctx.city().name;
  if (pattern <= 45) {
    const std::string legal = r.pick(words::kLegalForms);
    out.name = std::string(r.pick(words::kTradeKinds)) + " „" + r.pick(words::kTradeNames) + "”" +
               (legal.empty() ? "" : " " + legal);
    out.fullName = out.name + " z siedzibą w miejscowości " + city + ", oddział handlowy nr " +
                   std::to_string(r.between(1, 12)) + " – obsługa klientów hurtowych i detalicznych";
  } else if (pattern <= 65) {
    out.name = ctx.personSurname() + std::string(r.oneOf({" i Syn", " i Wspólnicy", " i Córki"})) + " " +
               r.oneOf({"Sp. j.", "s.c.", "Sp. k."});
    out.fullName = out.name + ", " + city;
  } else if (pattern <= 80) {
    // The full name replaces the five characters "PPHU " by the words they stand for, so substr(5)
    // depends on that exact prefix: "PPHU Nowak Jan" ends in "Nowak Jan".
    out.name = "PPHU " + ctx.personSurname() + " " + ctx.personFirstName();
    out.fullName = "Przedsiębiorstwo Produkcyjno-Handlowo-Usługowe " + out.name.substr(5);
  } else if (pattern <= 95) {
    // A person gets no full name; the flag later leads to a PESEL instead of a REGON and to no
    // contacts or related persons.
    out.name = ctx.personName();
    out.person = true;
  } else {
    static const struct {
      const char* name;
      const char* country;
    } kForeign[] = {{"Müller Lebensmittel GmbH", "DE"}, {"Výrobní družstvo Brno", "CZ"},
                    {"O'Connor Distillers Ltd.", "IE"}, {"Bäckerei Schäfer KG", "DE"},
                    {"UAB Baltijos Prekyba", "LT"},     {"Kovács és Társa Kft.", "HU"}};
    const auto& f = r.pick(kForeign);
    out.name = f.name;
    out.country = f.country;
  }
  // Names are fitted last, so a full name built above still starts from the unfitted short name.
  // The limits are 50 for the name and 250 for the full name.
  out.name = DemoContext::fit(out.name, 50);
  if (!out.fullName.empty()) out.fullName = DemoContext::fit(out.fullName, 250);
  return out;
}

// Keeps ASCII letters and digits and stops at 16 of them; the bytes of other letters, spaces and
// punctuation drop out. "PPHU Nowak Jan" gives "pphunowakjan.pl".
std::string domainOf(const std::string& name) {
  std::string out;
  for (char c : text::lower(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
    if (out.size() >= 16) break;
  }
  // A name with no usable character would leave a bare ".pl", hence the fallback word.
  return (out.empty() ? std::string("firma") : out) + ".pl";
}

// Writes each contractor before its contacts, accounts and related persons, since these carry its
// id. The one reference the other way, the main account in ID_RACHUNKU, is worked out ahead of the
// account's insert.
Status addContractors(DemoContext& ctx) {
  RowWriter contractors(ctx.db(), "KONTRAHENT",
                        {"ID_KONTRAHENTA",
                         "ID_FIRMY",
                         "NAZWA",
                         "NAZWA_PELNA",
                         "NIP",
                         "REGON",
                         "PESEL",
                         "ULICA",
                         "NR_DOMU",
                         "NR_LOKALU",
                         "KOD_POCZTOWY",
                         "MIEJSCOWOSC",
                         "SYM_KRAJU",
                         "TELEFON",
                         "FAX",
                         "E_MAIL",
                         "WWW",
                         "ILN",
                         "ID_PLATNIKA",
                         "ID_TABELI_ODSETEK",
                         "ID_GRUPY",
                         "ID_KLASYFIKACJI",
                         "ID_RACHUNKU",
                         "ODBIORCA",
                         "DOSTAWCA",
                         "LIMIT_KREDYTU",
                         "TERMIN_PLATNOSCI",
                         "RABAT",
                         "SYM_WAL",
                         "DATA_DODANIA",
                         "UWAGI",
                         "OSTRZEZENIE",
                         "FLAGA_STANU",
                         "AKTYWNY",
                         "KOD_KONTRAHENTA"});
  RowWriter contacts(ctx.db(), "KONTAKT",
                     {"ID_KONTAKTU", "ID_KONTRAHENTA", "NAZWISKO", "IMIE", "STANOWISKO", "TEL",
                      "TEL_KOMORKOWY", "E_MAIL", "UWAGI"});
  RowWriter accounts(
      ctx.db(), "RACHUNEK_KONTRAHENTA",
      {"ID_RACHUNKU", "ID_KONTRAHENTA", "ID_BANKU", "NUMER_RACHUNKU", "SYM_WAL", "DOMYSLNY", "OPIS"});
  RowWriter related(ctx.db(), "OSOBA_POWIAZANA",
                    {"ID_OSOPOW", "ID_KONTRAHENTA", "NAZWA", "FUNKCJA", "DOKUMENT", "TELEFON", "UWAGI"});
  DemoRandom& r = ctx.random();
  for (DemoCompany& company : ctx.companies) {
    // Holds upper-cased names, so two that differ just in case count as the same. It starts empty
    // for each company, and a name may recur in another one.
    std::set<std::string> names;
    const int count = company.contractorShare * ctx.scale();
    for (int n = 0; n < count; ++n) {
      NameAndKind who = contractorName(ctx);
      // Names are unique within a company: the import matches by them.
      for (int k = 2; !names.insert(text::upper(who.name)).second; ++k) {
        // Cutting to 44 leaves six characters for the suffix, enough up to " (999)" within the 50
        // of the name. Suffixes build on the last attempt: when "ABC" and "ABC (2)" are taken, the
        // next "ABC" becomes "ABC (2) (3)".
        who.name = DemoContext::fit(who.name, 44) + " (" + std::to_string(k) + ")";
      }
      const int id = ctx.next(ctx.contractorIds);
      const auto& city = ctx.city();
      const bool foreign = who.country != "PL";
      // Three cases: a foreign firm gets its country code and nine digits, a person usually
      // nothing, a domestic firm a number from ctx.nip. The foreign test comes first.
      DbValue nip;
      if (foreign) {
        nip = who.country + r.digits(9);
      } else if (who.person) {
        // One person in ten has an empty text here and the others an empty DbValue, so readers of
        // the column meet both forms of "no number".
        nip = r.chance(10) ? DbValue("") : DbValue();
      } else {
        nip = ctx.nip(r.chance(50));
      }
      // The first roll has 101 outcomes, 60 of which give one account at once; the other 41 roll
      // again for 0, 1 or 2. About 73 % end up with one account, and the rest split evenly between
      // none and two.
      const int accountCount = static_cast<int>(r.between(0, 100) < 60 ? 1 : r.between(0, 2));
      // The id the first account will get, read without advancing the counter. It stays right only
      // if nothing takes an account id between here and the account loop below.
      const int firstAccount = ctx.accountIds + 1;
      // Picks among the company's contractors inserted so far, so a payer's row already exists and
      // nobody is their own payer. The empty test must come first, as the first contractor has
      // nobody to pick.
      const DbValue payer =
          !company.contractors.empty() && r.chance(10) ? DbValue(r.pick(company.contractors)) : DbValue();
      const std::string domain = domainOf(who.name);
      // A braced list is evaluated from left to right, so the order of the random draws is the
      // order of the columns. Adding, removing or moving a drawn value changes everything
      // generated after it for the same seed. The values must also match the column list of the
      // writer one for one.
      const std::vector<DbValue> row = {
          id,
          company.id,
          who.name,
          who.fullName.empty() ? DbValue() : DbValue(who.fullName),
          nip,
          who.person || foreign ? DbValue() : maybe(ctx, 70, r.digits(9)),
          who.person ? DbValue(r.digits(11)) : DbValue(),
          ctx.street(),
          ctx.houseNumber(),
          maybe(ctx, 30, std::to_string(r.between(1, 60))),
          foreign ? DbValue(r.digits(5)) : DbValue(city.postalCode),
          foreign
              ? DbValue(std::string(r.oneOf({"Berlin", "Brno", "Dublin", "Vilnius", "Budapest", "München"})))
              : DbValue(city.name),
          who.country,
          ctx.phone(),
          maybe(ctx, 20, ctx.phone()),
          maybe(ctx, 70, ctx.email(r.oneOf({"biuro", "zamowienia", "info", "ksiegowosc"}), domain)),
          maybe(ctx, 40, "www." + domain),
          maybe(ctx, 15, "590" + r.digits(10)),
          payer,
          maybe(ctx, 40, r.pick(ctx.interestTables)),
          maybe(ctx, 70, r.pick(company.groups)),
          maybe(ctx, 60, r.pick(company.classifications)),
          accountCount ? DbValue(firstAccount) : DbValue(),
          r.chance(85) ? 1 : 0,
          r.chance(25) ? 1 : 0,
          maybe(ctx, 40, decimalText(r.between(1, 500) * 100000, 2)),
          r.oneOf({0, 7, 14, 14, 21, 30, 60}),
          maybe(ctx, 30, decimalText(r.between(0, 1500), 2)),
          foreign ? "EUR" : "PLN",
          dateTimeText(static_cast<int>(r.between(2010, 2024)), static_cast<int>(r.between(1, 12)),
                       static_cast<int>(r.between(1, 28))),
          maybe(ctx, 30, ctx.remarks(static_cast<int>(r.between(1, 3)))),
          maybe(ctx, 5, "Klient zalega z płatnościami – sprzedaż wyłącznie za gotówkę!"),
          maybe(ctx, 50, 0),
          r.chance(96) ? 1 : 0,
          // What numbering would give (the company's n-th contractor), given
          // so that a server takes no max() per row.
          n + 1,
      };
      if (Status s = contractors.insert(row); !s) return s;
      // Added after the row is in, which makes the id available as a payer for later contractors
      // and as an owner of price lists.
      company.contractors.push_back(id);

      const int contactCount = who.person ? 0 : static_cast<int>(r.between(0, 3));
      for (int c = 0; c < contactCount; ++c) {
        // Drawn into variables because both the name columns and the e-mail address use them.
        const std::string first = ctx.personFirstName();
        const std::string last = ctx.personSurname();
        if (Status s = contacts.insert({ctx.next(ctx.contactIds), id, last, first, r.pick(words::kPositions),
                                        ctx.phone(), maybe(ctx, 60, ctx.phone()),
                                        maybe(ctx, 70, ctx.email(first + "." + last, domain)),
                                        maybe(ctx, 10, "Dzwonić po godz. 10:00;\r\nw piątki nieobecna/y")});
            !s) {
          return s;
        }
      }
      for (int a = 0; a < accountCount; ++a) {
        const int bank = r.pick(ctx.banks);
        // Bank ids count from 1 while kBanks counts from 0, hence the minus one; ctx.banks must
        // keep to that numbering.
        const std::string number = ctx.accountNumber(words::kBanks[bank - 1].number);
        // The first account is the default one in PLN and takes the id announced in firstAccount;
        // a second one is in EUR and not default.
        if (Status s = accounts.insert(
                {ctx.next(ctx.accountIds), id, bank, number, a == 0 ? "PLN" : "EUR", a == 0 ? 1 : 0,
                 a == 0 ? DbValue("Rachunek podstawowy") : DbValue("Rachunek walutowy")});
            !s) {
          return s;
        }
      }
      if (!who.person && r.chance(15)) {
        const int people = static_cast<int>(r.between(1, 2));
        for (int p = 0; p < people; ++p) {
          std::string document;
          for (int i = 0; i < 3; ++i) document.push_back(static_cast<char>('A' + r.between(0, 25)));
          document += r.digits(6);
          // Indexing the functions by p gives two persons of the same contractor different entries
          // of the list.
          if (Status s = related.insert({ctx.next(ctx.relatedIds), id, ctx.personName(), words::kFunctions[p],
                                         document, maybe(ctx, 50, ctx.phone()),
                                         maybe(ctx, 20, "Pełnomocnictwo ważne do 31.12.2025")});
              !s) {
            return s;
          }
        }
      }
    }
  }
  return Status::ok();
}

// Points into ctx.warehouses and its article vectors, so a reference is valid only while those
// vectors are not changed.
struct ArticleRef {
  const DemoWarehouse* warehouse;
  const DemoArticle* article;
};

// The company's warehouse numbers are indexes into ctx.warehouses, not database ids.
std::vector<ArticleRef> articlesOf(const DemoContext& ctx, const DemoCompany& company) {
  std::vector<ArticleRef> out;
  for (int w : company.warehouses) {
    for (const DemoArticle& a : ctx.warehouses[w].articles) out.push_back({&ctx.warehouses[w], &a});
  }
  return out;
}

Status addPriceLists(DemoContext& ctx) {
  RowWriter contractorLists(
      ctx.db(), "CENNIK_KONTRAHENTA",
      {"ID_ARTYKULU", "ID_KONTRAHENTA", "SPRZEDAZ_ZAKUP", "ID_CENY", "NAZWA_ARTYKULU", "INDEKS", "CENA_NETTO",
       "CENA_BRUTTO", "RABAT", "SYM_WAL", "DATA_OD", "DATA_DO", "ID_CENNIK_KONTRAHENTA"});
  RowWriter groupLists(ctx.db(), "CENNIK_INDYWIDUALNY",
                       {"ID_ARTYKULU", "ID_GRUPY", "SPRZEDAZ_ZAKUP", "ID_CENY", "NAZWA_ARTYKULU", "INDEKS",
                        "CENA_NETTO", "CENA_BRUTTO", "RABAT", "ID_CENNIK_INDYWIDUALNY"});
  RowWriter groupPrices(ctx.db(), "CENA_GRUPY", {"ID_KATEGORII", "ID_GRUPY", "ID_CENY", "NARZUT"});
  DemoRandom& r = ctx.random();
  for (const DemoCompany& company : ctx.companies) {
    const std::vector<ArticleRef> articles = articlesOf(ctx, company);
    // Without articles there is nothing for r.pick below to choose from. Passing this test also
    // means that the company has at least one warehouse, which the category prices need.
    if (articles.empty()) continue;
    for (int contractor : company.contractors) {
      if (!r.chance(15)) continue;
      std::set<int> used;
      const int count = static_cast<int>(r.between(1, 4));
      for (int k = 0; k < count; ++k) {
        const DemoArticle& a = *r.pick(articles).article;
        // A repeated article is dropped rather than drawn again, so count is an upper limit and an
        // owner has at most one entry per article.
        if (!used.insert(a.id).second) continue;
        // Whole cents, rounded down: 1999 at 85 % is 169915 / 100 = 1699.
        const long long net = a.netCents * r.between(80, 100) / 100;
        // Both prices are passed in 1/10000 of the currency. Net cents times 100 is the net price
        // and times 123 adds 23 % in the same step: 1699 gives 16.9900 and 20.8977.
        if (Status s = contractorLists.insert(
                {a.id, contractor, r.chance(85) ? 1 : 2, maybe(ctx, 70, r.pick(company.prices)),
                 maybe(ctx, 40, DemoContext::fit(a.name + " – nazwa u odbiorcy", 100)),
                 maybe(ctx, 50, "K" + r.digits(8)), decimalText(net * 100, 4), decimalText(net * 123, 4),
                 maybe(ctx, 30, decimalText(r.between(0, 2000), 2)), "PLN", dateTimeText(2024, 1, 1),
                 maybe(ctx, 50, dateTimeText(2024, 12, 31)), numbered(contractorLists)});
            !s) {
          return s;
        }
      }
    }
    for (int group : company.groups) {
      // Starts anew for each group, so several groups may price the same article. The 10 draws per
      // unit of scale are again an upper limit.
      std::set<int> used;
      const int count = 10 * ctx.scale();
      for (int k = 0; k < count; ++k) {
        const DemoArticle& a = *r.pick(articles).article;
        if (!used.insert(a.id).second) continue;
        const long long net = a.netCents * r.between(75, 100) / 100;
        if (Status s = groupLists.insert(
                {a.id, group, 1, maybe(ctx, 80, r.pick(company.prices)),
                 maybe(ctx, 30, DemoContext::fit(a.name + " (cennik grupy)", 100)),
                 maybe(ctx, 30, "G" + r.digits(6)), decimalText(net * 100, 4), decimalText(net * 123, 4),
                 maybe(ctx, 20, decimalText(r.between(0, 1500), 2)), numbered(groupLists)});
            !s) {
          return s;
        }
      }
      std::set<int> categories;
      const int categoryCount = static_cast<int>(r.between(3, 5));
      for (int k = 0; k < categoryCount; ++k) {
        const DemoWarehouse& w = ctx.warehouses[r.pick(company.warehouses)];
        const int category = r.pick(w.categories);
        // One price per category and group. Warehouses may share a category, and a repeated one
        // uses up its try, so a group can end with fewer than three.
        if (!categories.insert(category).second) continue;
        if (Status s = groupPrices.insert(
                {category, group, r.pick(company.prices), decimalText(r.between(-1000, 3000), 2)});
            !s) {
          return s;
        }
      }
    }
  }
  return Status::ok();
}

}  // namespace

// The order is fixed by the ids kept in each company: contractors pick from its groups and
// classifications, and the price lists go through its contractors and groups.
Status generateContractors(DemoContext& ctx) {
  if (Status s = addClassificationsAndGroups(ctx); !s) return s;
  if (Status s = addContractors(ctx); !s) return s;
  return addPriceLists(ctx);
}

}  // namespace travex::host::db
