// Demo data, after the master data: warehouse documents (MW transfers
// between the warehouses of a company, with a few PZ and WZ beside them),
// orders to and from contractors (ZO, ZD), their positions and serial
// codes, and the marks a user left in the document and order browsers.
//
// This part only adds rows to the document, order, serial-code and mark
// tables and reads what the earlier parts wrote; it runs last, so the
// master data of a seed stays what it was without it.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/db/demo_context.hpp"

namespace travex::host::db {
namespace {

// Per unit of scale, by warehouse in the order of ctx.warehouses.
constexpr int kTransferShare[] = {12, 5, 3, 4, 3};
// Indexed by the warehouse's index modulo 5, so a sixth warehouse would reuse the first share. At
// scale 2 the first warehouse gets 28 orders.
constexpr int kOrderShare[] = {14, 5, 3, 4, 3};
// PZ and WZ documents per warehouse and unit of scale.
constexpr int kOtherDocuments = 2;

// The user the marks belong to: the first user of the installation, whom
// `kronva gui` and the commands log in by default.
constexpr int kDemoUser = 1;
// Owns a single kind of mark, on the second transfer of the first warehouse, so the table holds
// marks of more than one user.
constexpr int kOtherUser = 2;

// Integer rows of a query with one integer parameter.
Result<std::vector<std::vector<long long>>> integerRows(NativeDb& db, const char* sql, long long parameter) {
  // Collects all rows before returning, so the statement is finished by the time the caller works
  // with the values.
  std::vector<std::vector<long long>> out;
  auto stmt = db.prepare(sql, "");
  if (!stmt) return stmt.status();
  (*stmt)->bindInteger(1, parameter);
  // A step has three outcomes: a failure, which ends the function with its status, a row, or false
  // at the end of the rows.
  for (;;) {
    auto row = (*stmt)->step();
    if (!row) return row.status();
    if (!*row) break;
    auto& values = out.emplace_back();
    for (int i = 0; i < (*stmt)->columnCount(); ++i) values.push_back((*stmt)->integer(i));
  }
  return out;
}

// Narrows the first column to int, which fits ids; the query has to select at least one column for
// row[0] to exist.
Result<std::vector<int>> firstColumn(NativeDb& db, const char* sql, long long parameter) {
  auto rows = integerRows(db, sql, parameter);
  if (!rows) return rows.status();
  std::vector<int> out;
  for (const auto& row : *rows) out.push_back(static_cast<int>(row[0]));
  return out;
}

// As the value is an argument, its own random draws come before the percentage roll and take place
// even when it is dropped.
DbValue maybe(DemoContext& ctx, int percent, DbValue value) {
  return ctx.random().chance(percent) ? std::move(value) : DbValue();
}

// The exempt code "zw" counts as 0 %. Any other code must begin with a number, as "23" does,
// because std::stoll throws on text without one.
long long vatPercent(const char* vat) { return std::string(vat) == "zw" ? 0 : std::stoll(vat); }

// Gross from net, both in 1/10000 of the currency, rounded half up.
long long grossOf(long long net, const char* vat) { return (net * (100 + vatPercent(vat)) + 50) / 100; }

// What a warehouse's documents draw their positions from.
struct ArticlePools {
  // Holds everything but services, which go to their own pool, so a document gets a service only
  // where it is asked for.
  std::vector<const DemoArticle*> all;
  std::vector<const DemoArticle*> products;      // with a product definition
  std::vector<const DemoArticle*> substituted;   // with substitutes
  std::vector<const DemoArticle*> barCoded;      // with bar codes
  std::vector<const DemoArticle*> services;      // RODZAJ 'Usługa'
  std::vector<const DemoArticle*> noProduct;     // ID_ARTYKULU_PROD empty
  std::vector<std::pair<int, int>> substitutes;  // (article, substitute) pairs
  // Includes services, unlike the pools of goods; code that looks an article up here has to test
  // the service flag itself.
  std::map<int, const DemoArticle*> byId;
};

// Sorts the articles in memory by kind first, then asks the database for what the structures in
// memory are not used for: product definitions, missing product links and substitutes. The pools
// keep pointers into warehouse.articles, so that vector must stay unchanged while they are in use.
Result<ArticlePools> poolsOf(DemoContext& ctx, const DemoWarehouse& warehouse) {
  ArticlePools p;
  for (const DemoArticle& a : warehouse.articles) {
    // Entered before the service test, so that services are found by id as well.
    p.byId[a.id] = &a;
    if (a.service) {
      p.services.push_back(&a);
      continue;
    }
    p.all.push_back(&a);
    if (!a.barCodes.empty()) p.barCoded.push_back(&a);
  }
  // Turns ids from a query into pointers, leaving out services and ids unknown to this warehouse.
  // It reads byId and so must not be called before the loop above is done.
  auto articlesOf = [&](const std::vector<int>& ids, std::vector<const DemoArticle*>& into) {
    for (int id : ids) {
      auto it = p.byId.find(id);
      if (it != p.byId.end() && !it->second->service) into.push_back(it->second);
    }
  };
  NativeDb& db = ctx.native();
  // DISTINCT because an article can have several definition rows. The ORDER BY matters: articles
  // are drawn by their place in the pool, and another row order would give other documents for the
  // same seed.
  auto products = firstColumn(db,
                              "SELECT DISTINCT d.ID_ARTYKULU FROM DEFINICJA_PRODUKTU d JOIN ARTYKUL a ON "
                              "a.ID_ARTYKULU = d.ID_ARTYKULU WHERE a.ID_MAGAZYNU = ?1 ORDER BY 1",
                              warehouse.id);
  if (!products) return products.status();
  articlesOf(*products, p.products);
  auto noProduct =
      firstColumn(db,
                  "SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_MAGAZYNU = ?1 AND ID_ARTYKULU_PROD IS "
                  "NULL ORDER BY 1",
                  warehouse.id);
  if (!noProduct) return noProduct.status();
  articlesOf(*noProduct, p.noProduct);
  auto substitutes = integerRows(db,
                                 "SELECT z.ID_ARTYKULU, z.ID_ZAMIENNIKA FROM ZAMIENNIK z JOIN ARTYKUL a ON "
                                 "a.ID_ARTYKULU = z.ID_ARTYKULU WHERE a.ID_MAGAZYNU = ?1 ORDER BY 1, 2",
                                 warehouse.id);
  if (!substitutes) return substitutes.status();
  // The pairs are kept as they are read, so a substitute may be a service or missing from byId.
  // The code that forces a pair into a transfer checks this.
  for (const auto& row : *substitutes) {
    p.substitutes.emplace_back(static_cast<int>(row[0]), static_cast<int>(row[1]));
  }
  // The rows are sorted by article, so equal articles are neighbours and comparing with the last
  // one is enough: the pairs (1,5), (1,7), (2,3) give 1 and 2.
  std::vector<int> substituted;
  for (const auto& [article, substitute] : p.substitutes) {
    if (substituted.empty() || substituted.back() != article) substituted.push_back(article);
  }
  articlesOf(substituted, p.substituted);
  return p;
}

// Positions of one document or order: distinct articles, the first ones
// taken from the pools in turn so that every kind of article occurs, a
// service now and then where services may go.
std::vector<const DemoArticle*> positionArticles(DemoContext& ctx, const ArticlePools& p, int count, int turn,
                                                 bool services) {
  DemoRandom& r = ctx.random();
  // The order of the pools decides which kind a given turn starts with; reordering them changes
  // all later documents of a seed.
  const std::vector<const DemoArticle*>* pools[] = {&p.products, &p.substituted, &p.barCoded, &p.noProduct,
                                                    &p.all};
  std::vector<const DemoArticle*> out;
  std::set<int> used;
  // Refuses an article already taken, which matters because the pools overlap: one with bar codes
  // is also in the pool of all.
  auto take = [&](const DemoArticle* a) {
    if (a && used.insert(a->id).second) out.push_back(a);
  };
  // Three tries per wanted position keep the loop finite when the pools are small or empty. The
  // result may then be shorter than count, or even empty.
  for (int k = 0; k < count * 3 && static_cast<int>(out.size()) < count; ++k) {
    // Turn 3, for example, starts at noProduct, goes on to all and wraps round to products. An
    // empty pool just costs a try.
    const auto& pool = *pools[(turn + k) % 5];
    if (!pool.empty()) take(r.pick(pool));
  }
  // Comes on top of count, on turns 3, 7, 11 and so on, so a list can be one longer than asked
  // for.
  if (services && !p.services.empty() && turn % 4 == 3) take(r.pick(p.services));
  return out;
}

// Quantities in 1/10000 of a unit: whole for indivisible units.
long long quantityOf(DemoContext& ctx, const DemoArticle& a) {
  DemoRandom& r = ctx.random();
  // These units may be split; any other abbreviation counts as indivisible and gets 1 to 24 whole
  // units below.
  const bool divisible = a.unitAbbreviation == "kg" || a.unitAbbreviation == "l" ||
                         a.unitAbbreviation == "m" || a.unitAbbreviation == "godz.";
  if (divisible) return r.between(5, 2000) * 100;  // 0.05 to 20.00
  return r.between(1, 24) * 10000;
}

// A position's note: one to three lines, now and then with apostrophes.
std::string positionNote(DemoContext& ctx, const DemoArticle& a) {
  DemoRandom& r = ctx.random();
  // Starts with the article's name, so a note is not empty unless the name is. The pieces added by
  // chance have varying lengths, and the final fit holds the whole to 500.
  std::string note = a.name;
  if (r.chance(50)) note += " – " + ctx.remarks(1);
  if (r.chance(40)) note += "\r\n" + ctx.remarks(static_cast<int>(r.between(1, 2)));
  if (r.chance(25)) note += "\r\nOdbiór: hurtownia 'Pod Dębem', rampa nr " + std::to_string(r.between(1, 4));
  return DemoContext::fit(note, 500);
}

// The free fields pole1..pole10: short, long (to the column's width), with
// apostrophes, empty or missing.
std::vector<DbValue> freeFields(DemoContext& ctx, int turn) {
  // Returns ten values on every path, one for each pole column that documentPositionColumns puts
  // last. One value more or less would no longer match the columns of the row.
  DemoRandom& r = ctx.random();
  std::vector<DbValue> out;
  for (int i = 1; i <= 10; ++i) {
    // Rolled before the test for the long field, so a forced field uses up a roll too. Otherwise
    // 45 % are missing, 10 % empty texts, 10 % shelves, 15 % labelled digits and 20 % remarks.
    const int roll = static_cast<int>(r.between(1, 100));
    // On every fifth turn pole1 is a long text whatever the roll says, so long values occur in
    // small data sets as well.
    if (turn % 5 == 0 && i == 1) {
      out.emplace_back(DemoContext::fit("Partia " + r.digits(6) + "; " + ctx.remarks(3), 100));
    } else if (roll <= 45) {
      out.emplace_back();
    } else if (roll <= 55) {
      out.emplace_back("");
    } else if (roll <= 65) {
      out.emplace_back("Regał '" + std::string(r.oneOf({"A", "B", "C"})) + "' półka " + r.digits(2));
    } else if (roll <= 80) {
      out.emplace_back("pole" + std::to_string(i) + ": " + r.digits(static_cast<int>(r.between(1, 8))));
    } else {
      out.emplace_back(DemoContext::fit(r.pick(words::kRemarks), 100));
    }
  }
  return out;
}

// One set of writers serves the whole run. Each column list fixes the order in which the insert
// calls must pass their values, so a column and its value have to be changed together.
struct Writers {
  explicit Writers(RowTarget db)
      : documents(db, "DOKUMENT_MAGAZYNOWY",
                  {"ID_DOK_MAGAZYNOWEGO",
                   "ID_FIRMY",
                   "ID_MAGAZYNU",
                   "ID_MAGAZYNU_DOCELOWEGO",
                   "ID_KONTRAHENTA",
                   "ID_TYPU",
                   "RODZAJ_DOKUMENTU",
                   "NUMER",
                   "DATA",
                   "DATA_OPERACJI",
                   "PRZYCHOD",
                   "ROZCHOD",
                   "ID_PRACOWNIKA",
                   "WARTOSC_NETTO",
                   "WARTOSC_BRUTTO",
                   "SYM_WAL",
                   "ID_KASY",
                   "ID_UZYTKOWNIKA",
                   "RODZAJ_CENY",
                   "TRYB_REJESTRACJI",
                   "ZATWIERDZONY",
                   "DOK_KOREKTY",
                   "OPIS",
                   "UWAGI"}),
        documentPositions(db, "POZYCJA_DOKUMENTU_MAGAZYNOWEGO", documentPositionColumns()),
        orders(db, "ZAMOWIENIE",
               {"ID_ZAMOWIENIA",
                "ID_FIRMY",
                "ID_MAGAZYNU",
                "ID_KONTRAHENTA",
                "ID_TYPU",
                "NUMER",
                "RODZAJ",
                "DATA",
                "DATA_REALIZACJI",
                "ID_PRACOWNIKA",
                "ID_PLATNIKA",
                "ID_ODBIORCY",
                "WARTOSC_NETTO",
                "TERMIN_PLATNOSCI",
                "FORMA_PLATNOSCI",
                "NR_ZAMOWIENIA_KLIENTA",
                "ID_UZYTKOWNIKA",
                "KURS_WALUTY",
                "PRZELICZNIK_KURSU",
                "SYM_WAL",
                "RODZAJ_CENY",
                "RABAT",
                "ZATWIERDZONE",
                "OPIS",
                "uwagi"}),
        orderPositions(db, "POZYCJA_ZAMOWIENIA",
                       {"ID_POZYCJI_ZAMOWIENIA", "ID_ZAMOWIENIA", "ID_ARTYKULU", "JEDNOSTKA", "KOD_VAT",
                        "ZAMOWIONO", "ZREALIZOWANO", "CENA_NETTO", "CENA_BRUTTO", "CENA_NETTO_WAL",
                        "CENA_BRUTTO_WAL", "PRZELICZNIK", "NARZUT", "OPIS", "TRYBREJESTRACJI"}),
        serialCodes(db, "KOD_EGZEMPLARZA",
                    {"ID_KODU", "KOD_EGZEMPLARZA", "ID_POZYCJI_DOK_MAG", "ID_POZYCJI_ZAMOWIENIA"}),
        marks(db, "ZAZNACZONE", {"ID", "UZYCIE", "ID_SESJI"}) {}

  // Static because the constructor's initializer list calls it while the members are still being
  // built.
  static std::vector<std::string> documentPositionColumns() {
    std::vector<std::string> columns = {"ID_POZ_DOK_MAG",
                                        "ID_DOK_MAGAZYNOWEGO",
                                        "ID_ARTYKULU",
                                        "JEDNOSTKA",
                                        "RODZAJ_POZYCJI",
                                        "RODZAJ_ARTYKULU",
                                        "PRZELICZNIK",
                                        "ILOSC",
                                        "KOD_VAT",
                                        "CENA_NETTO",
                                        "CENA_BRUTTO",
                                        "CENA_NETTO_WAL",
                                        "CENA_BRUTTO_WAL",
                                        "RABAT",
                                        "OPAKOWANIA_WYDANO",
                                        "OPAKOWANIA_PRZYJETO",
                                        "NR_PACZKI",
                                        "GUID_POZ_DOSTAWY_MM",
                                        "OPIS",
                                        "NR_SERII",
                                        "DATA_WAZNOSCI"};
    // The ten free columns follow the 21 fixed ones, just as addDocument appends the result of
    // freeFields to its 21 fixed values.
    for (int i = 1; i <= 10; ++i) columns.push_back("pole" + std::to_string(i));
    return columns;
  }

  RowWriter documents;
  RowWriter documentPositions;
  RowWriter orders;
  RowWriter orderPositions;
  RowWriter serialCodes;
  RowWriter marks;
};

// Lives as long as generateDocuments runs, across all companies and warehouses, so ids do not
// start again within a table.
struct Counters {
  int documents = 0, documentPositions = 0, orders = 0, orderPositions = 0, serialCodes = 0;
};

std::string serialCode(int id) {
  std::string digits = std::to_string(id);
  // Pads to eight digits: 42 becomes SN-00000042. Longer numbers stay whole; the size test keeps
  // the unsigned subtraction from wrapping round.
  return "SN-" + std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
}

// Gives one position 1 to 3 codes. Callers pass the id of either a document position or an order
// position and null for the other, after the position's own row has been inserted.
Status addSerialCodes(DemoContext& ctx, Writers& w, Counters& n, const DbValue& documentPosition,
                      const DbValue& orderPosition) {
  const int count = static_cast<int>(ctx.random().between(1, 3));
  for (int k = 0; k < count; ++k) {
    // The code's text is made from its id, so codes are as unique as the ids.
    const int id = ctx.next(n.serialCodes);
    if (Status s = w.serialCodes.insert({id, serialCode(id), documentPosition, orderPosition}); !s) return s;
  }
  return Status::ok();
}

// Sequence 3 in May gives "MW/3/05/2024": the month has two digits, the sequence no padding.
std::string numberText(const char* signature, int sequence, int month) {
  return std::string(signature) + "/" + std::to_string(sequence) + "/" + (month < 10 ? "0" : "") +
         std::to_string(month) + "/2024";
}

// One document with its positions; returns the document's id.
struct DocumentPlan {
  // Also decides the direction of the goods, the price type and whether services may occur,
  // besides being part of the number.
  const char* signature;  // MW, PZ or WZ
  int company;
  // The database id, unlike the indexes that company.warehouses holds.
  int warehouse;
  DbValue target;  // MW: the receiving warehouse
  DbValue contractor;
  int type;
  int month;     // of 2024
  int sequence;  // within the month
  // Selects the pool that the positions start with and the rows that get a long free field.
  int turn;
};

// A day of the month that grows with the number of the document.
int dayOf(DemoContext& ctx, int sequence) {
  // Sequence 1 falls on day 1 or 2, sequence 2 on 3 or 4, and from 15 on it is day 28, which every
  // month has. Dates therefore never run backwards against the numbers.
  return std::min(28, 2 * sequence - 1 + static_cast<int>(ctx.random().between(0, 1)));
}

// Works out all positions first, because the header carries their totals, then inserts the header,
// and after it the positions and serial codes that refer to it. Forced articles come ahead of the
// drawn ones.
Result<int> addDocument(DemoContext& ctx, Writers& w, Counters& n, const ArticlePools& pools,
                        const DocumentPlan& plan, const std::vector<const DemoArticle*>& forced) {
  DemoRandom& r = ctx.random();
  // Only PZ brings goods in; MW and WZ are written as issues from the warehouse.
  const bool receipt = std::string(plan.signature) == "PZ";
  const int month = plan.month;
  const int date = hostDay(2024, month, dayOf(ctx, plan.sequence));
  const int id = ctx.next(n.documents);

  std::vector<const DemoArticle*> articles;
  // Compares by id, so an article that is both forced and drawn, or forced twice, makes one
  // position.
  auto add = [&](const DemoArticle* a) {
    if (std::none_of(articles.begin(), articles.end(), [&](const DemoArticle* b) { return b->id == a->id; }))
      articles.push_back(a);
  };
  for (const DemoArticle* a : forced) add(a);
  // The 1 to 8 positions asked for here come on top of the forced articles, and a transfer may get
  // a service as well.
  for (const DemoArticle* a : positionArticles(ctx, pools, static_cast<int>(r.between(1, 8)), plan.turn,
                                               std::string(plan.signature) == "MW")) {
    add(a);
  }
  long long net = 0, gross = 0;  // grosze
  // A finished row waiting for its header. The choice for serial codes is kept with it, since the
  // codes can be written only after the position.
  struct Position {
    int id;
    std::vector<DbValue> row;
    bool serials;
  };
  std::vector<Position> positions;
  int turn = plan.turn;
  for (const DemoArticle* a : articles) {
    const long long quantity = quantityOf(ctx, *a);
    // A discount (1/100 %) now and then, a mark-up (negative discount)
    // more rarely.
    const long long roll = r.between(1, 100);
    // In 1/100 %: a roll up to 25 gives a discount of 1 to 15 %, 26 to 35 a mark-up of 1 to 10 %
    // as a negative number, and the rest 0.
    const long long discount =
        roll <= 25 ? r.between(1, 15) * 100 : (roll <= 35 ? -r.between(1, 10) * 100 : 0);
    // Multiplies before dividing to keep the precision. 1999 grosze with a 5 % discount is 199900
    // * 9500 / 10000 = 189905, or 18.9905 zł; at 23 % VAT the gross price is 23.3583.
    const long long price = a->netCents * 100 * (10000 - discount) / 10000;  // 1/10000 zł
    const long long priceGross = grossOf(price, a->vat);
    // Price and quantity are both in 1/10000, so the first division restores the price's scale and
    // the second gives grosze. Each position is cut down to whole grosze before it is added:
    // 18.9905 zł times 2.5 adds 47.47.
    net += price * quantity / 10000 / 100;
    gross += priceGross * quantity / 10000 / 100;
    const bool service = a->service;
    const int positionId = ctx.next(n.documentPositions);
    // Follows documentPositionColumns value by value, and its left-to-right evaluation fixes the
    // order of the draws. The currency prices repeat the plain ones because these documents are in
    // PLN. Packages, series and expiry date stay empty for services.
    std::vector<DbValue> row = {
        positionId,
        id,
        a->id,
        a->unitAbbreviation,
        receipt ? "P" : "R",
        service ? "Usługa" : (a->product ? "Produkt" : "Towar"),
        "1.000000",
        decimalText(quantity, 4),
        a->vat,
        decimalText(price, 4),
        decimalText(priceGross, 4),
        decimalText(price, 4),
        decimalText(priceGross, 4),
        decimalText(discount, 2),
        service ? DbValue() : maybe(ctx, 15, decimalText(r.between(1, 10) * 10000, 4)),
        service ? DbValue() : maybe(ctx, 10, decimalText(r.between(1, 5) * 10000, 4)),
        maybe(ctx, 20, "P" + r.digits(6)),
        !service && !receipt && r.chance(60) ? DbValue(ctx.guid()) : DbValue(),
        r.chance(70) ? DbValue(positionNote(ctx, *a)) : DbValue(),
        service ? DbValue() : maybe(ctx, 35, "S/2024/" + r.digits(5)),
        service ? DbValue()
                : maybe(ctx, 30,
                        hostDay(static_cast<int>(r.between(2025, 2027)), static_cast<int>(r.between(1, 12)),
                                static_cast<int>(r.between(1, 28)))),
    };
    // The turn advances with each position, so the long free field moves through the rows of a
    // document instead of depending on the document alone.
    for (DbValue& v : freeFields(ctx, turn++)) row.push_back(std::move(v));
    positions.push_back({positionId, std::move(row), !service && r.chance(25)});
  }

  const std::string signature = plan.signature;
  const std::string remarks = r.chance(60) ? ctx.remarks(static_cast<int>(r.between(1, 3))) : std::string();
  // A transfer has a description every time; the other documents have one in about 40 % of cases.
  const DbValue description =
      signature == "MW"
          ? DbValue("Przesunięcie do magazynu docelowego – " + std::string(r.pick(words::kRemarks)))
          : maybe(ctx, 40, std::string(r.pick(words::kRemarks)));
  // Exactly one of PRZYCHOD and ROZCHOD is 1. The date is a day number, so adding 0 to 2 puts the
  // operation on the same day or up to two days later.
  if (Status s = w.documents.insert({id,
                                     plan.company,
                                     plan.warehouse,
                                     plan.target,
                                     plan.contractor,
                                     plan.type,
                                     plan.signature,
                                     numberText(plan.signature, plan.sequence, month),
                                     date,
                                     date + static_cast<int>(r.between(0, 2)),
                                     receipt ? 1 : 0,
                                     receipt ? 0 : 1,
                                     static_cast<int>(r.between(1, 3)),
                                     decimalText(net, 2),
                                     decimalText(gross, 2),
                                     "PLN",
                                     1,
                                     r.oneOf({1, 1, 2}),
                                     receipt ? "Z" : "N",
                                     0,
                                     r.chance(90) ? 1 : 0,
                                     0,
                                     description,
                                     remarks.empty() ? DbValue() : DbValue(remarks)});
      !s) {
    return s;
  }
  // Runs after the header's insert, and each position goes in before its serial codes, so no row
  // is written ahead of the one it refers to.
  for (Position& p : positions) {
    if (Status s = w.documentPositions.insert(p.row); !s) return s;
    if (p.serials) {
      if (Status s = addSerialCodes(ctx, w, n, p.id, nullptr); !s) return s;
    }
  }
  return id;
}

// Read back from the contractor table by generateDocuments, one list per company.
struct Contractor {
  int id;
  int payer;  // 0: none
  bool euro;
};

struct OrderPlan {
  int warehouse;
  int company;
  // Points into the company's contractor list, which must outlive the plan and not grow meanwhile.
  const Contractor* contractor;
  int type;
  int kind;  // 1 ZO, 2 ZD
  int month;
  int sequence;
  int turn;
};

// One order with its positions; returns the order's id and its positions.
struct AddedOrder {
  // The position ids are in row order; generateDocuments needs them to mark single positions.
  int id;
  std::vector<int> positions;
};

// Follows the pattern of addDocument: positions are prepared first, then the order, its positions
// and their serial codes are inserted. Prices are kept in zł and, for a contractor in EUR,
// converted as well.
Result<AddedOrder> addOrder(DemoContext& ctx, Writers& w, Counters& n, const ArticlePools& pools,
                            const OrderPlan& plan) {
  DemoRandom& r = ctx.random();
  const int month = plan.month;
  const int date = hostDay(2024, month, dayOf(ctx, plan.sequence));
  AddedOrder out{ctx.next(n.orders), {}};
  const bool euro = plan.contractor->euro;
  long long net = 0;
  int turn = plan.turn;
  std::vector<std::vector<DbValue>> rows;
  // The first order of a warehouse asks for 4 to 10 positions instead of 1 to 7, as
  // generateDocuments goes on to mark up to two of them. Services are allowed in every order.
  for (const DemoArticle* a : positionArticles(
           ctx, pools, static_cast<int>(r.between(1, 7)) + (plan.turn == 0 ? 3 : 0), turn, true)) {
    const long long quantity = quantityOf(ctx, *a);
    // Markups on the reference price both ways: odd turns give discounts.
    const long long markup = (turn++ % 2 ? -1 : 1) * r.between(50, 2500);  // 1/100 %
    // A markup of 12.5 % is 1250, so 2000 grosze give 200000 * 11250 / 10000 = 225000, or 22.5000
    // zł.
    const long long price = a->netCents * 100 * (10000 + markup) / 10000;
    const long long priceGross = grossOf(price, a->vat);
    // In 1/10000 zł per unit of currency; 10000 leaves PLN prices unchanged. 22.5000 zł become
    // 225000 * 10000 / 43125 = 52173, or 5.2173 EUR. The rate written to the order below repeats
    // this number as text, so both must change together.
    const long long rate = euro ? 43125 : 10000;  // 1 EUR = 4.3125 zł
    net += price * quantity / 10000 / 100;
    const int positionId = ctx.next(n.orderPositions);
    // About three positions in ten are partly or fully carried out. The divisor is at least 1, so
    // the amount done cannot exceed the amount ordered.
    const long long done = r.chance(30) ? quantity / static_cast<long long>(r.between(1, 4)) : 0;
    rows.push_back({positionId, out.id, a->id, a->unitAbbreviation, a->vat, decimalText(quantity, 4),
                    decimalText(done, 4), decimalText(price, 4), decimalText(priceGross, 4),
                    decimalText(price * 10000 / rate, 4), decimalText(priceGross * 10000 / rate, 4),
                    "1.000000", decimalText(markup, 2),
                    r.chance(60) ? DbValue(positionNote(ctx, *a)) : DbValue(), r.chance(80) ? 0 : 1});
    out.positions.push_back(positionId);
  }
  const std::string remarks = r.chance(50) ? ctx.remarks(static_cast<int>(r.between(1, 3))) : std::string();
  // Separates orders from customers and orders to suppliers: only the former can have a recipient
  // and the client's own order number, and the price type and the description differ too.
  const bool customer = plan.kind == 1;
  if (Status s = w.orders.insert(
          {out.id,
           plan.company,
           plan.warehouse,
           plan.contractor->id,
           plan.type,
           numberText(customer ? "ZO" : "ZD", plan.sequence, month),
           plan.kind,
           date,
           date + static_cast<int>(r.between(3, 30)),
           static_cast<int>(r.between(1, 3)),
           plan.contractor->payer ? DbValue(plan.contractor->payer) : DbValue(),
           customer ? maybe(ctx, 30, plan.contractor->id) : DbValue(),
           decimalText(net, 4),
           r.oneOf({0, 7, 14, 30}),
           r.oneOf({1, 2, 2, 3}),
           customer ? maybe(ctx, 60, "ZAM/" + r.digits(4) + "/2024") : DbValue(),
           r.oneOf({1, 1, 2}),
           euro ? "4.31250000" : "1.00000000",
           1,
           euro ? "EUR" : "PLN",
           customer ? 1 : 2,
           decimalText(r.chance(30) ? r.between(1, 10) * 100 : 0, 2),
           r.chance(85) ? 1 : 0,
           maybe(ctx, 50,
                 customer ? "Zamówienie klienta – " + std::string(r.pick(words::kRemarks))
                          : "Zamówienie u dostawcy; potwierdzić termin z działem zakupów 'na wczoraj'."),
           remarks.empty() ? DbValue() : DbValue(remarks)});
      !s) {
    return s;
  }
  // The first value of a row is the position's id, which is what the serial codes refer to. About
  // one position in eight gets codes.
  for (const auto& row : rows) {
    if (Status s = w.orderPositions.insert(row); !s) return s;
    if (r.chance(12)) {
      if (Status s = addSerialCodes(ctx, w, n, nullptr, row[0]); !s) return s;
    }
  }
  return out;
}

// The id alone does not tell what is marked; the usage does: 1 for warehouse documents, 202 for
// orders and 212 for order positions.
Status mark(Writers& w, int id, int usage, int user) { return w.marks.insert({id, usage, user}); }

}  // namespace

// Reads document types and contractors back from the database for each company, then goes through
// its warehouses and writes transfers, receipts and issues, and orders, in that order. The random
// generator is shared, so adding a draw in one step changes all the steps after it.
Status generateDocuments(DemoContext& ctx) {
  Writers w(ctx.db());
  Counters n;
  DemoRandom& r = ctx.random();
  for (const DemoCompany& company : ctx.companies) {
    std::map<std::string, int> types;
    {
      auto rows = ctx.native().prepare(
          "SELECT SYGNATURA, ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = ?1", "");
      if (!rows) return Status::error("demo data: " + rows.status().message());
      (*rows)->bindInteger(1, company.id);
      for (;;) {
        auto row = (*rows)->step();
        if (!row) return Status::error("demo data: " + row.status().message());
        if (!*row) break;
        types[(*rows)->text(0)] = static_cast<int>((*rows)->integer(1));
      }
    }
    for (const char* needed : {"MW", "PZ", "WZ", "ZO", "ZD"}) {
      // Checked up front because types[...] below would silently create an entry with id 0 for a
      // missing signature.
      if (!types.count(needed))
        return Status::error(std::string("demo data: no document type ") + needed + " in the company");
    }
    // Filled completely before pointers to its elements go into the two containers below; a later
    // push_back could move the elements and leave those pointers dangling.
    std::vector<Contractor> contractors;
    auto contractorRows =
        integerRows(ctx.native(),
                    "SELECT ID_KONTRAHENTA, ID_PLATNIKA, CASE WHEN SYM_WAL = 'EUR' THEN 1 ELSE 0 "
                    "END FROM KONTRAHENT WHERE ID_FIRMY = ?1 ORDER BY ID_KONTRAHENTA",
                    company.id);
    if (!contractorRows) return contractorRows.status();
    for (const auto& row : *contractorRows) {
      contractors.push_back({static_cast<int>(row[0]), static_cast<int>(row[1]), row[2] != 0});
    }
    std::vector<const Contractor*> withPayer;
    std::map<int, const Contractor*> contractorById;
    for (const Contractor& c : contractors) {
      contractorById[c.id] = &c;
      if (c.payer) withPayer.push_back(&c);
    }
    // Receipts, issues and orders each need a contractor, and drawing from an empty list must not
    // happen.
    if (contractors.empty()) continue;

    for (std::size_t slot = 0; slot < company.warehouses.size(); ++slot) {
      // The place in ctx.warehouses, which selects the shares and the current warehouse; slot is
      // just the place within the company.
      const auto index = static_cast<std::size_t>(company.warehouses[slot]);
      const DemoWarehouse& warehouse = ctx.warehouses[index];
      auto pooled = poolsOf(ctx, warehouse);
      if (!pooled) return pooled.status();
      const ArticlePools& pools = *pooled;
      // A warehouse that has nothing but services gets no documents or orders.
      if (pools.all.empty()) continue;
      const bool current = index == 0;  // the warehouse `kronva` logs into
      // The receiving warehouses: the company's others.
      std::vector<int> targets;
      for (int other : company.warehouses) {
        // Holds database ids. A company with a single warehouse has no targets, and the transfer
        // loop then does not run.
        if (other != company.warehouses[slot])
          targets.push_back(ctx.warehouses[static_cast<std::size_t>(other)].id);
      }

      // MW transfers, every third one (and the first) marked for export.
      // Numbers run within a month, as the types' numbering formats say.
      std::map<std::pair<std::string, int>, int> numbers;
      auto numbered = [&](const char* signature, int k, int count) {
        // Spreads the run over January to June: of 12 transfers the first two fall in month 1 and
        // the last two in month 6. The maximum guards against dividing by zero.
        const int month = 1 + k * 6 / std::max(1, count);
        // Counts for each signature and month, and the counts start again in each warehouse. As k
        // grows the month never goes back, so numbers follow the dates.
        return std::pair<int, int>(month, ++numbers[{signature, month}]);
      };
      const int transfers = kTransferShare[index % 5] * ctx.scale();
      for (int k = 0; k < transfers && !targets.empty(); ++k) {
        const auto [month, sequence] = numbered("MW", k, transfers);
        std::vector<const DemoArticle*> forced;
        if (k == 0 && !pools.substitutes.empty()) {
          // An article beside one of its own substitutes.
          for (int id : {pools.substitutes.front().first, pools.substitutes.front().second}) {
            // The pairs are unfiltered, so an article that is a service or not of this warehouse
            // is left out here.
            const auto it = pools.byId.find(id);
            if (it != pools.byId.end() && !it->second->service) forced.push_back(it->second);
          }
        }
        // May repeat an article of the pair above; addDocument drops the second one.
        if (k == 0 && !pools.products.empty()) forced.push_back(pools.products.front());
        // Targets take turns, so with two of them transfers alternate. Every second transfer names
        // a contractor, and k also serves as the turn that varies the positions.
        const DocumentPlan plan{"MW",
                                company.id,
                                warehouse.id,
                                targets[static_cast<std::size_t>(k) % targets.size()],
                                k % 2 == 1 ? DbValue(r.pick(contractors).id) : DbValue(),
                                types["MW"],
                                month,
                                sequence,
                                k};
        auto id = addDocument(ctx, w, n, pools, plan, forced);
        if (!id) return id.status();
        // In the current warehouse 12 transfers get marks at k = 0, 3, 6 and 9; in any other one
        // just the first is marked.
        if (k % 3 == 0 && (current || k == 0)) {
          if (Status s = mark(w, *id, 1, kDemoUser); !s) return s;
        }
        if (current && k == 1) {
          if (Status s = mark(w, *id, 1, kOtherUser); !s) return s;
        }
      }
      // A few receipts and issues beside them.
      const int others = kOtherDocuments * ctx.scale();
      for (int k = 0; k < others; ++k) {
        // Starts with a receipt and alternates. At scale 1 a warehouse gets PZ/1/01/2024 and
        // WZ/1/04/2024, because the months are spread over both kinds together.
        const char* signature = k % 2 ? "WZ" : "PZ";
        const auto [month, sequence] = numbered(signature, k, others);
        const DocumentPlan plan{signature,        company.id, warehouse.id, DbValue(), r.pick(contractors).id,
                                types[signature], month,      sequence,     k + 1};
        if (auto id = addDocument(ctx, w, n, pools, plan, {}); !id) return id.status();
      }

      // Orders: every third one goes to a contractor with a payer; in the
      // current warehouse the second goes to the payer of the first one's
      // contractor. Every third and the second are marked, and two
      // positions of the first.
      const int orders = kOrderShare[index % 5] * ctx.scale();
      const Contractor* previous = nullptr;
      for (int k = 0; k < orders; ++k) {
        // Drawn for every order, even if one of the next two lines replaces it, so the replacement
        // does not save a draw.
        const Contractor* contractor = &contractors[r.index(contractors.size())];
        if (k % 3 == 0 && !withPayer.empty()) contractor = r.pick(withPayer);
        // Looks the payer up among this company's contractors; if it is not there, the second
        // order keeps the contractor drawn above.
        if (k == 1 && previous && previous->payer && contractorById.count(previous->payer))
          contractor = contractorById[previous->payer];
        // Every fourth order, from k = 3 on, goes to a supplier (ZD); the others are customers'
        // orders (ZO).
        const int kind = k % 4 == 3 ? 2 : 1;
        const char* signature = kind == 1 ? "ZO" : "ZD";
        const auto [month, sequence] = numbered(signature, k, orders);
        const OrderPlan plan{warehouse.id, company.id, contractor, types[signature],
                             kind,         month,      sequence,   k};
        auto order = addOrder(ctx, w, n, pools, plan);
        if (!order) return order.status();
        previous = contractor;
        // Outside the current warehouse the second half leaves just the first order marked, as
        // with the transfers.
        if ((k % 3 == 0 || k == 1) && (current || k == 0)) {
          if (Status s = mark(w, order->id, 202, kDemoUser); !s) return s;
        }
        if (current && k == 0) {
          // An order may have fewer than two positions when the pools are small, hence the test
          // against the size.
          for (std::size_t p = 0; p < order->positions.size() && p < 2; ++p) {
            if (Status s = mark(w, order->positions[p], 212, kDemoUser); !s) return s;
          }
        }
      }
    }
  }
  return Status::ok();
}

}  // namespace travex::host::db
