// Demo data, second part: price kinds, categories and their tree, units,
// articles (ARTYKUL is the wide table), variants, product definitions,
// substitutes, bar codes, category and article prices.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "host/db/demo_context.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

// Articles per unit of scale, by warehouse in the order of ctx.warehouses.
constexpr int kArticleShare[] = {500, 200, 150, 100, 50};

// Draws all six ids before the first insert, because a price kind names the one it is based on.
// The ids are then stored in the company, where the category, article and price steps read them.
Status addPriceKinds(DemoContext& ctx) {
  RowWriter prices(ctx.db(), "CENA",
                   {"ID_CENY", "ID_FIRMY", "NAZWA", "ID_CENY_ZAL", "NARZUT", "SPRZEDAZ_ZAKUP", "BRUTTO",
                    "EKSPORT_MM", "KOLEJNOSC"});
  for (DemoCompany& company : ctx.companies) {
    const int purchase = ctx.next(ctx.priceIds);
    const int record = ctx.next(ctx.priceIds);
    const int wholesale = ctx.next(ctx.priceIds);
    const int retail = ctx.next(ctx.priceIds);
    const int online = ctx.next(ctx.priceIds);
    const int loyal = ctx.next(ctx.priceIds);
    struct Row {
      int id;
      const char* name;
      DbValue base;
      DbValue markup;
      int saleOrPurchase;
      int gross;
      int transfer;
    };
    // A row comes after the one it is based on, so ID_CENY_ZAL points to a price kind already
    // inserted. The chain runs from purchase to wholesale to retail, and the last two kinds start
    // from retail with a negative NARZUT.
    const Row rows[] = {
        {purchase, "Cena zakupu", nullptr, nullptr, 2, 0, 1},
        {record, "Cena ewidencyjna", purchase, "0.00", 2, 0, 1},
        {wholesale, "Cena hurtowa", purchase, "15.00", 1, 0, 0},
        {retail, "Cena detaliczna", wholesale, "25.00", 1, 1, 1},
        {online, "Cena w sklepie internetowym", retail, "-5.00", 1, 1, 0},
        {loyal, "Cena dla stałych klientów – rabat 5% od ceny detalicznej przy zakupach powyżej 1000 zł",
         retail, "-5.00", 1, 1, 0},
    };
    int order = 0;
    for (const Row& r : rows) {
      if (Status s = prices.insert(
              {r.id, company.id, r.name, r.base, r.markup, r.saleOrPurchase, r.gross, r.transfer, ++order});
          !s) {
        return s;
      }
      // This list holds all six kinds. The loyal customers' price is reachable only through it,
      // since it gets no field of its own below.
      company.prices.push_back(r.id);
    }
    company.purchasePrice = purchase;
    company.recordPrice = record;
    company.wholesalePrice = wholesale;
    company.retailPrice = retail;
    company.onlinePrice = online;
  }
  return Status::ok();
}

// Gives every company the same ten units. ID_ARTYKULU stays NULL here, which sets these shared
// units apart from the ones addArticles() writes for a single article.
Status addUnits(DemoContext& ctx) {
  RowWriter units(
      ctx.db(), "JEDNOSTKA",
      {"ID_JEDNOSTKI", "ID_FIRMY", "ID_ARTYKULU", "NAZWA", "SKROT", "PRZELICZNIK", "PODZIELNA", "WAGA"});
  struct Unit {
    const char* name;
    const char* abbreviation;
    int divisible;
  };
  // unitFor() picks from this list by position (0, 1, 2, 4, 5 and 6), so reordering it or
  // inserting in the middle would give articles the wrong units. New units belong at the end.
  static const Unit kUnits[] = {
      {"sztuka", "szt.", 0},      {"kilogram", "kg", 1},       {"litr", "l", 1},        {"metr", "m", 1},
      {"opakowanie", "opak.", 0}, {"komplet", "kpl.", 0},      {"godzina", "godz.", 1}, {"tona", "t", 1},
      {"para", "para", 0},        {"metr kwadratowy", "m2", 1}};
  for (DemoCompany& company : ctx.companies) {
    for (const Unit& u : kUnits) {
      const int id = ctx.next(ctx.unitIds);
      if (Status s = units.insert(
              {id, company.id, nullptr, u.name, u.abbreviation, "1.000000", u.divisible, nullptr});
          !s) {
        return s;
      }
      company.units.push_back({id, u.abbreviation});
    }
  }
  return Status::ok();
}

// Fills each warehouse with categories, each with one tree node at level 1 under the warehouse's
// root. The price kinds of the company must exist already, because the default price refers to
// them.
Status addCategories(DemoContext& ctx) {
  RowWriter categories(
      ctx.db(), "KATEGORIA_ARTYKULU",
      {"ID_KATEGORII", "ID_MAGAZYNU", "NAZWA", "id_domyslnej_ceny", "NARZUT", "KOD_CN", "OPIS"});
  RowWriter tree(
      ctx.db(), "KATEGORIA_ARTYKULU_TREE",
      {"ID_KATEGORII_TREE", "ID_MAGAZYNU", "ID_KATEGORII", "ID_RODZICA", "POZIOM", "NAZWA", "KOLEJNOSC"});
  constexpr int kKinds = sizeof(words::kCategories) / sizeof(words::kCategories[0]);
  for (DemoWarehouse& warehouse : ctx.warehouses) {
    // warehouse.company counts from 1, the vector from 0.
    const DemoCompany& company = ctx.companies[warehouse.company - 1];
    // Ten categories at scale 1 and two more per further step, so 14 at scale 3.
    const int count = 10 + 2 * (ctx.scale() - 1);
    for (int i = 0; i < count; ++i) {
      // The kinds repeat when there are more categories than kinds. The first repeat is named
      // "grupa 2", which keeps names distinct within the warehouse.
      const auto& kind = words::kCategories[i % kKinds];
      std::string name = kind.name;
      if (i >= kKinds) name += " – grupa " + std::to_string(i / kKinds + 1);
      const int id = ctx.next(ctx.categoryIds);
      // Cycles through three cases: category 0 has no default price, 1 has the retail one, 2 the
      // wholesale one, and 3 has none again.
      const DbValue defaultPrice =
          i % 3 == 0 ? DbValue() : DbValue(i % 3 == 1 ? company.retailPrice : company.wholesalePrice);
      const DbValue text = i % 4 == 0 ? DbValue("Kategoria „" + name + "” magazynu " + warehouse.symbol +
                                                "; narzut domyślny ustala dział handlowy.")
                                      : DbValue();
      // decimalText() gets the number scaled by its decimals, so 500 to 4000 with two places is a
      // markup of 5.00 to 40.00.
      if (Status s = categories.insert(
              {id, warehouse.id, name, defaultPrice, decimalText(ctx.random().between(500, 4000), 2),
               ctx.random().chance(40) ? DbValue(ctx.random().digits(8)) : DbValue(), text});
          !s) {
        return s;
      }
      const int node = ctx.next(ctx.treeIds);
      if (Status s = tree.insert({node, warehouse.id, id, warehouse.treeRoot, 1, name, i + 1}); !s) return s;
      // Both lists grow together, so one position gives a category and its tree node.
      // addArticles() relies on this, and also on position modulo the number of kinds giving the
      // category's kind.
      warehouse.categories.push_back(id);
      warehouse.categoryNodes.push_back(node);
    }
  }
  return Status::ok();
}

// Services are always measured in hours. For goods the table of ten entries sets the odds: pieces
// in five of ten cases, kilograms in two, and litres, packages and sets in one each. The result
// refers to an element of company.units, so that vector must not change while it is in use.
const DemoUnit& unitFor(DemoContext& ctx, const DemoCompany& company, bool service) {
  if (service) return company.units[6];                          // godz.
  static const int kWeights[] = {0, 0, 0, 0, 0, 1, 1, 2, 4, 5};  // szt. most often
  return company.units[ctx.random().pick(kWeights)];
}

// The row in addArticles() matches these names by position alone. A column added, removed or moved
// here needs the same change there, or values land in the wrong columns.
std::vector<std::string> articleColumns() {
  return {"ID_ARTYKULU",
          "ID_MAGAZYNU",
          "ID_KATEGORII",
          "NAZWA",
          "INDEKS_KATALOGOWY",
          "INDEKS_HANDLOWY",
          "INDEKS_PRODUCENTA",
          "NAZWA_ORYGINALNA",
          "UWAGI",
          "OPIS",
          "OSTRZEZENIE",
          "ID_ARTYKULU_PROD",
          "ID_JEDNOSTKI",
          "ID_JEDNOSTKI_ZAK",
          "ID_JEDNOSTKI_SPRZ",
          "ID_CENY_DOM",
          "ID_KATEGORII_TREE",
          "RODZAJ",
          "KOD_VAT",
          "KOD_VAT_ZAK",
          "PKWIU",
          "KOD_CN",
          "EAN",
          "STAN",
          "ILOSC_EDYTOWANA",
          "ZAMOWIONO",
          "DO_REZERWACJI",
          "ZAREZERWOWANO",
          "OD_DOSTAWCOW",
          "DO_ODBIORCOW",
          "SEMAFOR",
          "STAN_MINIMALNY",
          "STAN_MAKSYMALNY",
          "CENA_ZAKUPU",
          "CENA_EWIDENCYJNA",
          "MARZA",
          "NARZUT",
          "WSPOLCZYNNIK_CENY",
          "WAGA",
          "OBJETOSC",
          "DLUGOSC",
          "SZEROKOSC",
          "WYSOKOSC",
          "KRAJ_POCHODZENIA",
          "PRODUCENT",
          "ID_DOSTAWCY",
          "TERMIN_WAZNOSCI",
          "DATA_DODANIA",
          "DATA_MODYFIKACJI",
          "DATA_ZM_CZ",
          "FLAGA_STANU",
          "AKTYWNY",
          "PODZIELNY",
          "SPRZEDAZ_INTERNETOWA",
          "ZBIORCZY",
          "PRIORYTET",
          "WYROZNIK_SYNCHRONIZACJI",
          "ILOSC_W_OPAKOWANIU",
          "OPAKOWAN_NA_PALECIE",
          "JM_OPAKOWANIA",
          "OPLATA_RECYKLINGOWA",
          "STAWKA_AKCYZY",
          "RABAT_MAKSYMALNY",
          "DATA_WPROWADZENIA",
          "ZNACZNIKI",
          "POLE1",
          "POLE2",
          "POLE3",
          "POLE4",
          "POLE5"};
}

// The value is evaluated first and dropped if the chance fails, so the draws made for it are used
// up either way.
DbValue maybe(DemoContext& ctx, int percent, DbValue value) {
  return ctx.random().chance(percent) ? std::move(value) : DbValue();
}

// Creates the articles of each warehouse from its categories and the company's units and prices.
// What later steps need (id, unit, net price, VAT, bar codes, the product flag) is kept in
// warehouse.articles, so they work from memory and do not read the table again.
Status addArticles(DemoContext& ctx) {
  RowWriter articles(ctx.db(), "ARTYKUL", articleColumns());
  RowWriter ownUnits(
      ctx.db(), "JEDNOSTKA",
      {"ID_JEDNOSTKI", "ID_FIRMY", "ID_ARTYKULU", "NAZWA", "SKROT", "PRZELICZNIK", "PODZIELNA", "WAGA"});
  DemoRandom& r = ctx.random();
  constexpr int kKinds = sizeof(words::kCategories) / sizeof(words::kCategories[0]);
  for (std::size_t w = 0; w < ctx.warehouses.size(); ++w) {
    DemoWarehouse& warehouse = ctx.warehouses[w];
    const DemoCompany& company = ctx.companies[warehouse.company - 1];
    // The first warehouse gets 500 articles at scale 1 and 1000 at scale 2. From the sixth
    // warehouse on, the shares start over.
    const int count = kArticleShare[w % 5] * ctx.scale();
    // Bar codes: unique within the warehouse by construction.
    char codePrefix[8];
    // Warehouse 7 gives "590007". Six digits of prefix and six of sequence make the twelve that
    // ean13() completes, so code 1 has the body "590007000001". Codes stay unique up to 999999 per
    // warehouse, and between warehouses whose ids differ modulo 10000.
    std::snprintf(codePrefix, sizeof codePrefix, "59%04d", warehouse.id % 10000);
    int codeSequence = 0;
    for (int n = 1; n <= count; ++n) {
      DemoArticle a;
      a.id = ctx.next(ctx.articleIds);
      // One position serves for the category, its tree node and its kind, so the article's name
      // fits its category.
      const std::size_t c = r.index(warehouse.categories.size());
      a.category = warehouse.categories[c];
      const auto& kind = words::kCategories[c % kKinds];
      a.service = static_cast<int>(c % kKinds) == words::kServiceCategory;
      const DemoUnit& unit = unitFor(ctx, company, a.service);
      a.unit = unit.id;
      a.unitAbbreviation = unit.abbreviation;
      a.name = DemoContext::fit(std::string(r.pick(kind.goods)) + " " + r.pick(kind.details), 40);
      // Adding 100000 and cutting the first character pads with zeros: article 42 becomes 100042
      // and then "00042".
      a.index = std::string(kind.prefix) + "-" + std::to_string(100000 + n).substr(1);
      // Net retail price in cents, from 0.49 to 2500.00. The other prices of the article are
      // derived from it.
      a.netCents = r.between(49, 250000);
      a.vat = a.service ? "23" : r.oneOf({"23", "23", "8", "5"});
      const bool ownProduct = r.chance(85);
      if (!a.service) {
        const int roll = static_cast<int>(r.between(1, 100));
        // About 15 percent of goods have no bar code, 70 percent have one and 15 percent have two.
        // Services have none.
        const int codes = roll <= 15 ? 0 : (roll <= 85 ? 1 : 2);
        for (int k = 0; k < codes; ++k) {
          char body[16];
          std::snprintf(body, sizeof body, "%s%06d", codePrefix, ++codeSequence % 1000000);
          a.barCodes.push_back(ctx.ean13(body));
        }
      }
      // Only goods marked ownProduct can become products, and then about one in twenty. The
      // conditions short-circuit, so the last draw is not made for the others.
      a.product = ownProduct && !a.service && r.chance(5);

      // An article's own bulk unit, bought by the carton or pallet.
      DbValue purchaseUnit = a.unit;
      // About a tenth of the goods are bought in a bulk unit of their own. Its row is inserted
      // before the article's, so ID_ARTYKULU holds an id already drawn but not yet written, while
      // the article's stock and sales units stay the basic one.
      if (!a.service && r.chance(10)) {
        static const struct {
          const char* name;
          const char* abbreviation;
          const char* factor;
        } kBulk[] = {{"karton", "kart.", "12.000000"},
                     {"zgrzewka", "zgrz.", "6.000000"},
                     {"paleta", "pal.", "480.000000"},
                     {"worek 25 kg", "work.", "25.000000"}};
        const auto& bulk = r.pick(kBulk);
        const int unitId = ctx.next(ctx.unitIds);
        // The weight has four decimals, so this range is 0.1000 to 50.0000.
        if (Status s = ownUnits.insert({unitId, company.id, a.id, bulk.name, bulk.abbreviation, bulk.factor,
                                        0, decimalText(r.between(1000, 500000), 4)});
            !s) {
          return s;
        }
        purchaseUnit = unitId;
      }

      const std::string remarks =
          r.chance(40) ? ctx.remarks(static_cast<int>(r.between(1, 3))) : std::string();
      const DbValue description =
          r.chance(35) ? DbValue(DemoContext::fit(a.name + " – " + r.pick(words::kRemarks) + "\r\n" +
                                                      "Produkt dostępny w sprzedaży hurtowej i detalicznej.",
                                                  500))
                       : DbValue();
      const long long stock = a.service ? 0 : r.between(0, 500000);
      // At most a quarter of the stock is reserved, so reservations never exceed it. With no stock
      // the draw is skipped.
      const long long reserved = stock ? r.between(0, stock / 4) : 0;
      const int added = static_cast<int>(r.between(2016, 2024));
      // Picks the unusual cases of the free fields: 0 gives a long text in POLE1, 1 an empty
      // string in POLE2, each for about one article in ten. Other articles get an ordinary value
      // or NULL.
      const int wide = static_cast<int>(r.between(0, 9));
      std::string flags;
      if (r.chance(20)) {
        // Raw bytes, zero included, which is why they are stored as a blob and not as text.
        for (int i = 0; i < 4; ++i) flags.push_back(static_cast<char>(r.between(0, 255)));
      }
      // The order is that of articleColumns(). A braced list is evaluated from left to right, so
      // the random draws follow the columns too; adding a draw in the middle shifts the values of
      // everything generated after it. Prices are scaled to four decimals: 10000 cents times 70
      // gives "70.0000", or 70 percent of the net price.
      const std::vector<DbValue> row = {
          a.id,
          warehouse.id,
          a.category,
          a.name,
          a.index,
          maybe(ctx, 50, "H" + r.digits(7)),
          maybe(ctx, 30, std::string(r.oneOf({"PRD", "ZK", "MLK"})) + "/" + r.digits(5)),
          maybe(ctx, 20, a.name + " (" + r.pick(words::kProducers) + ")"),
          remarks.empty() ? DbValue() : DbValue(remarks),
          description,
          maybe(ctx, 8, r.pick(words::kWarnings)),
          ownProduct ? DbValue(a.id) : DbValue(),
          a.unit,
          purchaseUnit,
          a.unit,
          r.chance(70) ? company.retailPrice : company.wholesalePrice,
          warehouse.categoryNodes[c],
          a.service ? "Usługa" : (a.product ? "Produkt" : "Towar"),
          a.vat,
          a.vat,
          maybe(ctx, 50, r.digits(2) + "." + r.digits(2) + "." + r.digits(2) + "." + r.digits(1)),
          maybe(ctx, 40, r.digits(8)),
          a.barCodes.empty() ? DbValue() : DbValue(a.barCodes[0]),
          decimalText(stock, 4),
          "0.0000",
          decimalText(r.chance(20) ? r.between(0, 20000) : 0, 4),
          decimalText(reserved / 2, 4),
          decimalText(reserved, 4),
          decimalText(r.chance(10) ? r.between(0, 100000) : 0, 4),
          decimalText(r.chance(10) ? r.between(0, 100000) : 0, 4),
          nullptr,
          maybe(ctx, 60, decimalText(r.between(0, 10000) * 100, 4)),
          maybe(ctx, 30, decimalText(r.between(10000, 900000) * 100, 4)),
          decimalText(a.netCents * 70, 4),
          maybe(ctx, 60, decimalText(a.netCents * 75, 4)),
          maybe(ctx, 70, decimalText(r.between(500, 6000), 2)),
          maybe(ctx, 70, decimalText(r.between(500, 8000), 2)),
          maybe(ctx, 40, decimalText(r.between(80, 150), 2)),
          a.service ? DbValue() : DbValue(decimalText(r.between(10, 250000), 4)),
          maybe(ctx, 30, decimalText(r.between(10, 900000), 4)),
          maybe(ctx, 25, decimalText(r.between(100, 20000), 2)),
          maybe(ctx, 25, decimalText(r.between(100, 20000), 2)),
          maybe(ctx, 25, decimalText(r.between(100, 20000), 2)),
          a.service ? DbValue() : DbValue(r.chance(80) ? std::string("PL") : r.pick(ctx.countries)),
          maybe(ctx, 60, r.pick(words::kProducers)),
          nullptr,
          a.service ? DbValue() : maybe(ctx, 50, static_cast<int>(r.between(3, 720))),
          dateTimeText(added, static_cast<int>(r.between(1, 12)), static_cast<int>(r.between(1, 28))),
          maybe(ctx, 60,
                dateTimeText(2024, static_cast<int>(r.between(1, 5)), static_cast<int>(r.between(1, 28)))),
          r.chance(50) ? hostDay(2024, static_cast<int>(r.between(1, 5)), static_cast<int>(r.between(1, 28)))
                       : 0,
          maybe(ctx, 50, 0),
          r.chance(95) ? 1 : 0,
          a.unitAbbreviation == "kg" || a.unitAbbreviation == "l" ? 1 : 0,
          r.chance(30) ? 1 : 0,
          0,
          static_cast<int>(r.between(0, 5)),
          maybe(ctx, 70, ctx.guid()),
          maybe(ctx, 50, decimalText(r.oneOf({6, 10, 12, 24, 48}) * 10000LL, 4)),
          maybe(ctx, 40, static_cast<int>(r.between(20, 120))),
          maybe(ctx, 40, std::string(r.oneOf({"kart.", "zgrz.", "pal.", "opak."}))),
          maybe(ctx, 10, decimalText(r.between(1, 2500), 2)),
          std::string(a.name).find("Whisky") != std::string::npos ||
                  std::string(a.name).find("Piwo") != std::string::npos
              ? DbValue(decimalText(r.between(500, 9000), 2))
              : DbValue(),
          maybe(ctx, 30, decimalText(r.between(0, 300), 1)),
          maybe(ctx, 40, dateTimeText(added, static_cast<int>(r.between(1, 12)), 1)),
          flags.empty() ? DbValue() : DbValue::blob(flags),
          // The free fields: short, long, empty or missing.
          wide == 0
              ? DbValue(DemoContext::fit("Pole dodatkowe: " + ctx.remarks(2), 100))
              : maybe(ctx, 40, "Lokalizacja " + std::string(r.oneOf({"A", "B", "C"})) + "-" + r.digits(2)),
          wide == 1 ? DbValue("") : maybe(ctx, 20, "Dostawca: " + ctx.personName()),
          maybe(ctx, 15, std::string(r.oneOf({"promocja", "wyprzedaż", "nowość", "bestseller"}))),
          maybe(ctx, 10, r.digits(4)),
          maybe(ctx, 5, "O'Reilly & Syn – zamiennik"),
      };
      if (Status s = articles.insert(row); !s) return s;
      // The article is moved away last, after the row has been built from it and inserted.
      warehouse.articles.push_back(std::move(a));
    }
  }
  return Status::ok();
}

// Writes the variants of a product before its components, because a component may name one of the
// variants. The substitutes come afterwards and do not depend on either.
Status addProductStructures(DemoContext& ctx) {
  RowWriter variants(ctx.db(), "PRODUKT_WARIANT",
                     {"ID_WARIANTU", "ID_ARTYKULU", "NAZWA", "OPIS", "DOMYSLNY"});
  RowWriter definitions(ctx.db(), "DEFINICJA_PRODUKTU",
                        {"ID_DEFINICJI", "ID_ARTYKULU", "ID_SKLADNIKA", "ID_WARIANTU", "JEDNOSTKA", "ILOSC",
                         "PRZELICZNIK", "KOLEJNOSC", "OPIS"});
  RowWriter substitutes(ctx.db(), "ZAMIENNIK", {"ID_ARTYKULU", "ID_ZAMIENNIKA", "KOLEJNOSC"});
  static const char* kVariants[] = {"Wariant standardowy", "Wersja świąteczna", "Opakowanie zbiorcze",
                                    "Edycja limitowana – 0,5 kg", "Bez cukru"};
  DemoRandom& r = ctx.random();
  for (DemoWarehouse& warehouse : ctx.warehouses) {
    // Positions of the goods that are neither products nor services. Since components come from
    // here only, a product never contains itself or another product.
    std::vector<std::size_t> components;
    for (std::size_t i = 0; i < warehouse.articles.size(); ++i) {
      if (!warehouse.articles[i].product && !warehouse.articles[i].service) components.push_back(i);
    }
    for (DemoArticle& product : warehouse.articles) {
      // With fewer than four candidates the product gets neither variants nor components.
      if (!product.product || components.size() < 4) continue;
      // The first variant is the standard one; the second and third take
      // names from disjoint pairs, so an article never has two variants of
      // one name (the import matches variants by article and name).
      const int variantCount = static_cast<int>(r.between(1, 3));
      for (int v = 0; v < variantCount; ++v) {
        const int id = ctx.next(ctx.variantIds);
        // For v = 1 the name index is 1 or 2, for v = 2 it is 3 or 4, and v = 0 takes the standard
        // name, which is also the default variant. More than three variants would run past the end
        // of kVariants.
        if (Status s = variants.insert({id, product.id, kVariants[v ? 2 * v - 1 + r.between(0, 1) : 0],
                                        v == 0 ? DbValue() : DbValue("Wariant produktu " + product.name),
                                        v == 0 ? 1 : 0});
            !s) {
          return s;
        }
        product.variants.push_back(id);
      }
      std::set<int> used;
      const int parts = static_cast<int>(r.between(2, 4));
      for (int p = 0; p < parts; ++p) {
        const DemoArticle& part = warehouse.articles[components[r.index(components.size())]];
        // A component drawn twice is skipped, not drawn again, so a product may end up with fewer
        // parts than planned. KOLEJNOSC then has a gap: if the second of three is a repeat, the
        // order is 1, 3.
        if (!used.insert(part.id).second) continue;
        // There is at least one variant at this point, so the pick never meets an empty list. NULL
        // leaves the component untied to a variant.
        const DbValue variant = r.chance(40) ? DbValue(r.pick(product.variants)) : DbValue();
        if (Status s = definitions.insert({ctx.next(ctx.definitionIds), product.id, part.id, variant,
                                           part.unitAbbreviation, decimalText(r.between(1, 50000), 4),
                                           "1.000000", p + 1, maybe(ctx, 20, "Składnik: " + part.name)});
            !s) {
          return s;
        }
      }
    }
    for (const DemoArticle& article : warehouse.articles) {
      if (article.service || !r.chance(10)) continue;
      // Starting with the article's own id rules out an article as its own substitute. Repeats and
      // services are skipped as well, so an article may get fewer than drawn, or none.
      std::set<int> used{article.id};
      const int count = static_cast<int>(r.between(1, 3));
      int order = 0;
      for (int k = 0; k < count; ++k) {
        const DemoArticle& other = r.pick(warehouse.articles);
        if (other.service || !used.insert(other.id).second) continue;
        // The order advances only on an actual insert, so unlike the components it has no gaps.
        // The link runs one way; no reverse row is written.
        if (Status s = substitutes.insert({article.id, other.id, ++order}); !s) return s;
      }
    }
  }
  return Status::ok();
}

Status addBarCodes(DemoContext& ctx) {
  RowWriter codes(
      ctx.db(), "KOD_KRESKOWY",
      {"KOD_KRESKOWY", "ID_ARTYKULU", "ID_MAGAZYNU", "ID_JEDNOSTKI", "OPIS", "PRZENOS_OPIS", "DOM_ILOSC"});
  for (const DemoWarehouse& warehouse : ctx.warehouses) {
    for (const DemoArticle& article : warehouse.articles) {
      for (std::size_t k = 0; k < article.barCodes.size(); ++k) {
        // The first code is the one also stored in the EAN column of the article. A second one
        // stands for a pack of 12: it names no unit and carries the quantity "12.0000".
        const bool main = k == 0;
        if (Status s = codes.insert({article.barCodes[k], article.id, warehouse.id,
                                     main ? DbValue(article.unit) : DbValue(),
                                     main ? "Kod podstawowy" : "Opakowanie zbiorcze – 12 szt.", main ? 0 : 1,
                                     main ? "1.0000" : "12.0000"});
            !s) {
          return s;
        }
      }
    }
  }
  return Status::ok();
}

// Gives every category a wholesale and a retail markup, then every article three or four prices.
// The amounts come from the article's net price, not from the markups stored with the price kinds
// or categories.
Status addPrices(DemoContext& ctx) {
  RowWriter categoryPrices(ctx.db(), "CENA_KATEGORII", {"ID_KATEGORII", "ID_CENY", "DOMYSLNY_NARZUT"});
  RowWriter articlePrices(ctx.db(), "CENA_ARTYKULU",
                          {"ID_ARTYKULU", "ID_CENY", "SYM_WAL", "PRZELICZNIK_WAL", "OBL_WG_CEN_ZAK", "NARZUT",
                           "CENA_NETTO", "CENA_BRUTTO", "CENA_NETTO_WAL", "CENA_BRUTTO_WAL", "UWAGI",
                           "akt_cen_przy_dostawie", "DATA_ZMIANY", "ID_CENA_ARTYKULU"});
  DemoRandom& r = ctx.random();
  for (DemoWarehouse& warehouse : ctx.warehouses) {
    const DemoCompany& company = ctx.companies[warehouse.company - 1];
    for (int category : warehouse.categories) {
      if (Status s =
              categoryPrices.insert({category, company.wholesalePrice, decimalText(r.between(500, 2500), 2)});
          !s) {
        return s;
      }
      if (Status s =
              categoryPrices.insert({category, company.retailPrice, decimalText(r.between(1500, 4500), 2)});
          !s) {
        return s;
      }
    }
    for (const DemoArticle& article : warehouse.articles) {
      // The rate is kept as text such as "23", and the gross calculation needs it as a number.
      const int vat = std::atoi(article.vat);
      struct Price {
        int id;
        long long cents;
      };
      // With a net price of 10000 cents these are 7000, 8500 and 10000, and the online price below
      // is 9500. Integer division drops fractions of a cent: 49 cents give a purchase price of 34.
      std::vector<Price> prices = {{company.purchasePrice, article.netCents * 70 / 100},
                                   {company.wholesalePrice, article.netCents * 85 / 100},
                                   {company.retailPrice, article.netCents}};
      if (r.chance(30)) prices.push_back({company.onlinePrice, article.netCents * 95 / 100});
      for (const Price& p : prices) {
        // 10000 cents at 23 percent give 12300, again rounded down to a whole cent.
        const long long gross = p.cents * (100 + vat) / 100;
        const bool euro = r.chance(5);
        // The amounts in PLN are written in either case, and a euro price adds the converted ones.
        // The divisor 43125 is the rate "4.3125" without its point, so both must change together.
        // Multiplying first keeps the precision: 10000 cents become 2318 euro cents, written as
        // "23.1800".
        if (Status s = articlePrices.insert(
                {article.id, p.id, euro ? "EUR" : "PLN", euro ? "4.3125" : "1.0000",
                 p.id == company.purchasePrice ? 0 : 1, decimalText(r.between(0, 4000), 2),
                 decimalText(p.cents * 100, 4), decimalText(gross * 100, 4),
                 euro ? DbValue(decimalText(p.cents * 10000 / 43125 * 100, 4)) : DbValue(),
                 euro ? DbValue(decimalText(gross * 10000 / 43125 * 100, 4)) : DbValue(),
                 maybe(ctx, 5, "Cena ustalona indywidualnie – " + std::string(r.pick(words::kRemarks))),
                 r.chance(50) ? 1 : 0,
                 dateTimeText(2024, static_cast<int>(r.between(1, 5)), static_cast<int>(r.between(1, 28))),
                 numbered(articlePrices)});
            !s) {
          return s;
        }
      }
    }
  }
  return Status::ok();
}

}  // namespace

// The order follows the data each step leaves in the context: categories need the price kinds,
// articles need prices, units and categories, and the last three steps need the articles.
// Companies and warehouses, with their tree roots, must be there beforehand. The first failure is
// returned and the remaining steps are not run.
Status generateArticles(DemoContext& ctx) {
  if (Status s = addPriceKinds(ctx); !s) return s;
  if (Status s = addUnits(ctx); !s) return s;
  if (Status s = addCategories(ctx); !s) return s;
  if (Status s = addArticles(ctx); !s) return s;
  if (Status s = addProductStructures(ctx); !s) return s;
  if (Status s = addBarCodes(ctx); !s) return s;
  return addPrices(ctx);
}

}  // namespace travex::host::db
