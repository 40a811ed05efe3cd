// Demo data, last part: the accounting set-up of each company that the
// decrees module carries: financial and trade document types, fiscal years,
// journals, posting schemes, user document types, the links between
// schemes and document types, and decree definitions.
#include <map>
#include <utility>

#include "host/db/demo_context.hpp"

namespace travex::host::db {
namespace {

// The value is built before the chance is drawn, so random draws inside the argument happen even
// when the result is NULL.
DbValue maybe(DemoContext& ctx, int percent, DbValue value) {
  return ctx.random().chance(percent) ? std::move(value) : DbValue();
}

struct TypeDef {
  const char* signature;
  const char* name;
};

constexpr TypeDef kFinancialTypes[] = {{"KP", "Kasa przyjmie"},     {"KW", "Kasa wypłaci"},
                                       {"WB", "Wyciąg bankowy"},    {"PK", "Polecenie księgowania"},
                                       {"NO", "Nota obciążeniowa"}, {"NU", "Nota uznaniowa"}};
// Scheme definitions refer to these types by signature. A signature that is renamed here but not
// there is not found later, and its links and decrees are silently left out.
constexpr TypeDef kTradeTypes[] = {
    {"FV", "Faktura VAT"},        {"FK", "Faktura korygująca"},      {"PA", "Paragon"},
    {"FZ", "Faktura zakupu"},     {"KFZ", "Korekta faktury zakupu"}, {"FW", "Faktura wewnętrzna"},
    {"FE", "Faktura eksportowa"}, {"RR", "Faktura VAT RR"}};

// Which documents a scheme posts: its name, the kind (1 warehouse, 2 trade,
// 3 financial), the signatures of its document types, the journal code and
// the user document symbols linked with them.
struct SchemeDef {
  const char* name;
  const char* signature;
  // Also the index into typeIds and the value written to the DOKUMENT columns, so the three uses
  // must keep the same numbering.
  int kind;
  std::vector<const char*> types;
  const char* journal;
  // Runs parallel to types: the symbol at position t is linked with the type at position t, so
  // this list must be at least as long. For SPT, "FK" goes with "FKS".
  std::vector<const char*> userTypes;
};

const std::vector<SchemeDef>& schemeDefs() {
  static const std::vector<SchemeDef> kSchemes = {
      {"Sprzedaż towarów", "SPT", 2, {"FV", "FK", "PA"}, "SPRZ", {"FVS", "FKS", "PAR"}},
      {"Zakup towarów", "ZKT", 2, {"FZ", "KFZ"}, "ZAK", {"FVZ", "FKZ"}},
      {"Przesunięcia międzymagazynowe", "MM", 1, {"MW", "MP"}, "MAG", {"MMW", "MMP"}},
      {"Obrót magazynowy – przyjęcia i wydania zewnętrzne", "PZWZ", 1, {"PZ", "WZ"}, "MAG", {"PZ", "WZ"}},
      {"Raporty kasowe", "RK", 3, {"KP", "KW"}, "KASA", {"KP", "KW"}},
      {"Wyciągi bankowe", "WB", 3, {"WB"}, "BANK", {"WB"}},
      {"Sprzedaż usług – schemat z rozbiciem na stawki VAT i konta analityczne odbiorców krajowych",
       "SPU",
       2,
       {"FV", "FW"},
       "SPRZ",
       {"FVU", "FWU"}},
  };
  return kSchemes;
}

struct Journal {
  const char* code;
  const char* name;
};
// The codes must cover every journal named in schemeDefs(). The lookup there uses operator[],
// which would yield id 0 for an unknown code instead of failing.
constexpr Journal kJournals[] = {{"SPRZ", "Dziennik sprzedaży"}, {"ZAK", "Dziennik zakupów"},
                                 {"MAG", "Dziennik magazynowy"}, {"KASA", "Dziennik kasowy"},
                                 {"BANK", "Dziennik bankowy"},   {"PK", "Polecenia księgowania"}};

}  // namespace

// Works company by company: document types first, because their ids are collected in typeIds, then
// user types, then the years with their journals and schemes. Companies, warehouses, categories,
// groups and classifications must already be in the context. The first failed insert ends the
// whole run.
Status generateAccounting(DemoContext& ctx) {
  RowWriter financial(ctx.db(), "TYP_DOKUMENTU_FINANSOWEGO",
                      {"ID_TYPU", "ID_FIRMY", "SYGNATURA", "NAZWA", "PRZYCHOD", "FORMAT_NUMERACJI"});
  RowWriter trade(ctx.db(), "TYP_DOKUMENTU_HANDLOWEGO",
                  {"ID_TYPU", "ID_FIRMY", "SYGNATURA", "NAZWA", "SPRZEDAZ", "KOREKTA", "FORMAT_NUMERACJI"});
  RowWriter years(ctx.db(), "LATA_OBROTOWE",
                  {"ID_LATA_OBROT", "ID_FIRMY", "ROK_OBROTOWY", "DATA_OD", "DATA_DO", "ZAMKNIETY"});
  RowWriter journals(ctx.db(), "PACZKA",
                     {"ID_PACZKA", "ID_FIRMY", "ID_LATA_OBROT", "KOD_PACZKI", "NAZWA", "OPIS"});
  RowWriter schemes(ctx.db(), "SCHEMAT_KSIEGOWANIA",
                    {"ID_SCHEMATU", "ID_FIRMY", "ID_LATA_OBROT", "NAZWA", "SYGNATURA", "OPIS", "AKTYWNY"});
  RowWriter userTypes(ctx.db(), "TYP_DOK", {"ID_TYP_DOK", "ID_FIRMY", "SYM_TYP_DOK_UZ", "NAZWA", "DOKUMENT"});
  RowWriter links(ctx.db(), "INTER_SCHEMAT_TYPDOK",
                  {"ID_SCHEMATU", "ID_TYPU", "DOKUMENT", "ID_DZIENNIKA", "FK_KOD_DOKUMENTU"});
  RowWriter decrees(
      ctx.db(), "DEFINICJA_DEKRETU",
      {"ID_POZYCJI", "ID_SCHEMATU", "ID_TYPU", "DOKUMENT", "ID_GRUPY", "ID_KLASYFIKACJI", "ID_KATEGORII",
       "KOD_VAT", "RODZAJ_ARTYKULU", "KONTO_WN", "KONTO_MA", "KWOTA", "OPIS", "KOLEJNOSC"});
  DemoRandom& r = ctx.random();

  for (const DemoCompany& company : ctx.companies) {
    // Slot 0 stays empty, because kinds run from 1 to 3. The map is rebuilt for each company, so a
    // scheme can't pick up another company's type.
    std::map<std::string, int> typeIds[4];  // by kind, then signature
    for (const TypeDef& t : kFinancialTypes) {
      const int id = ctx.next(ctx.financialTypeIds);
      // Wrapping one side in std::string makes this compare the text; two plain char pointers
      // would be compared by address.
      const int receipt = t.signature == std::string("KP") || t.signature == std::string("NU") ? 1 : 0;
      if (Status s = financial.insert(
              {id, company.id, t.signature, t.name, receipt, std::string(t.signature) + "/{NR}/{RRRR}"});
          !s) {
        return s;
      }
      typeIds[3][t.signature] = id;
    }
    for (const TypeDef& t : kTradeTypes) {
      const int id = ctx.next(ctx.tradeTypeIds);
      const std::string sig = t.signature;
      // The purchase signatures FZ, KFZ and RR get SPRZEDAZ 0. KOREKTA is set by the letter K in
      // the signature, which holds for FK and KFZ only; a new type with a K in its signature would
      // become a correction too.
      if (Status s = trade.insert({id, company.id, t.signature, t.name,
                                   sig == "FZ" || sig == "KFZ" || sig == "RR" ? 0 : 1,
                                   sig.find('K') != std::string::npos ? 1 : 0, sig + "/{NR}/{MM}/{RRRR}"});
          !s) {
        return s;
      }
      typeIds[2][t.signature] = id;
    }
    // Warehouse types come from the base rows (or the companies part).
    {
      // These ids are read back because the rows were not made here. They must be in the database
      // before this point, or the warehouse schemes end up without links.
      auto stmt = ctx.native().prepare(
          "SELECT SYGNATURA, ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = ?1", "");
      if (!stmt) return stmt.status();
      (*stmt)->bindInteger(1, company.id);
      for (;;) {
        auto row = (*stmt)->step();
        if (!row) return row.status();
        if (!*row) break;
        typeIds[1][(*stmt)->text(0)] = static_cast<int>((*stmt)->integer(1));
      }
    }

    // User document types, once per symbol.
    std::map<std::string, int> userTypeIds;
    for (const SchemeDef& scheme : schemeDefs()) {
      for (const char* symbol : scheme.userTypes) {
        // A symbol shared by several schemes is inserted once and keeps the kind of the first
        // scheme that names it.
        if (userTypeIds.count(symbol)) continue;
        const int id = ctx.next(ctx.userDocTypeIds);
        if (Status s = userTypes.insert(
                {id, company.id, symbol, "Dokument użytkownika " + std::string(symbol), scheme.kind});
            !s) {
          return s;
        }
        userTypeIds[symbol] = id;
      }
    }
    // One not linked with any scheme: the export leaves it out.
    if (Status s =
            userTypes.insert({ctx.next(ctx.userDocTypeIds), company.id, "ARCH", "Dokument archiwalny", 3});
        !s) {
      return s;
    }

    // Pools the categories of all the company's warehouses for the decrees below. The entries of
    // company.warehouses are positions in ctx.warehouses, not database ids.
    std::vector<int> categories;
    for (int w : company.warehouses) {
      for (int c : ctx.warehouses[w].categories) categories.push_back(c);
    }
    const int lastYear = 2024;
    // The number of years grows with the scale: scale 1 gives 2022 to 2024, scale 3 gives 2020 to
    // 2024. All but the last are marked closed.
    const int firstYear = lastYear - 1 - ctx.scale();
    for (int year = firstYear; year <= lastYear; ++year) {
      const int yearId = ctx.next(ctx.yearIds);
      if (Status s = years.insert({yearId, company.id, std::to_string(year), dateTimeText(year, 1, 1),
                                   dateTimeText(year, 12, 31), year < lastYear ? 1 : 0});
          !s) {
        return s;
      }
      // Starts afresh each year, so a scheme is linked to the journal of its own year.
      std::map<std::string, int> journalIds;
      for (const Journal& j : kJournals) {
        const int id = ctx.next(ctx.journalIds);
        if (Status s =
                journals.insert({id, company.id, yearId, j.code, j.name,
                                 maybe(ctx, 30, std::string(j.name) + " roku " + std::to_string(year))});
            !s) {
          return s;
        }
        journalIds[j.code] = id;
      }
      // Schemes for the last two years; older years keep only journals.
      if (year < lastYear - 1) continue;
      // Reached for 2023 and 2024 only. With seven definitions that makes 14 schemes per company,
      // whatever the scale.
      for (const SchemeDef& scheme : schemeDefs()) {
        const int schemeId = ctx.next(ctx.schemeIds);
        if (Status s = schemes.insert({schemeId, company.id, yearId, scheme.name, scheme.signature,
                                       maybe(ctx, 50,
                                             "Schemat księgowania: " + std::string(scheme.name) +
                                                 "\r\nKonta wg planu kont " + std::to_string(year)),
                                       1});
            !s) {
          return s;
        }
        for (std::size_t t = 0; t < scheme.types.size(); ++t) {
          const auto found = typeIds[scheme.kind].find(scheme.types[t]);
          // Warehouse types depend on what the database held. If PZ is missing, PZWZ still gets
          // its scheme row and its WZ link, but nothing for PZ.
          if (found == typeIds[scheme.kind].end()) continue;
          const int typeId = found->second;
          if (Status s = links.insert(
                  {schemeId, typeId, scheme.kind, journalIds[scheme.journal], scheme.userTypes[t]});
              !s) {
            return s;
          }
          static const char* kAmounts[] = {"Netto", "VAT", "Brutto", "Wartość zakupu"};
          // The upper bound equals the number of names in kAmounts, which the line number indexes;
          // raising one means extending the other.
          const int lines = static_cast<int>(r.between(2, 4));
          for (int line = 0; line < lines; ++line) {
            const int wn = static_cast<int>(r.between(200, 799));
            const int ma = static_cast<int>(r.between(200, 799));
            // Each line takes the next amount name and a KOLEJNOSC counted from 1. KONTO_WN always
            // carries a suffix, as in "401-3", while KONTO_MA has one about half the time. The
            // check for empty categories keeps pick() from being called on an empty list, for a
            // company without any.
            if (Status s = decrees.insert(
                    {ctx.next(ctx.decreeIds), schemeId, typeId, scheme.kind,
                     maybe(ctx, 25, r.pick(company.groups)), maybe(ctx, 25, r.pick(company.classifications)),
                     categories.empty() ? DbValue() : maybe(ctx, 20, r.pick(categories)),
                     maybe(ctx, 60, std::string(r.oneOf({"23", "8", "5", "0", "zw"}))),
                     maybe(ctx, 50, std::string(r.oneOf({"Towar", "Usługa", "Produkt"}))),
                     std::to_string(wn) + "-" + std::to_string(r.between(1, 9)),
                     std::to_string(ma) +
                         (r.chance(50) ? "-" + std::to_string(r.between(1, 9)) : std::string()),
                     kAmounts[line],
                     maybe(ctx, 30, "Dekret: " + std::string(kAmounts[line]) + " – " + scheme.name),
                     line + 1});
                !s) {
              return s;
            }
          }
        }
      }
    }
  }
  return Status::ok();
}

}  // namespace travex::host::db
