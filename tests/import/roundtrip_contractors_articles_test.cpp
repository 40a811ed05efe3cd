// Contractors and articles without prices: the ARTYKULY module then carries
// only MAGAZYN, JEDNOSTKA, KATEGORIA_ARTYKULU and ARTYKUL before its six
// common tables, and leans on the CENA rows and company the KONTRAHENT
// module brought. The demo export of kontrahent,artykuly is imported into a
// plain `kronva db init` database; the rows that cross the two modules
// (article and category prices, group prices, articles' default prices) are
// compared by natural keys with their references followed, and a second
// import adds nothing.
#include <gtest/gtest.h>

#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

struct Check {
  const char* what;
  const char* sql;  // the same text on both databases (company 1, warehouse 1)
};

constexpr Check kChecks[] = {
    {"contractors",
     "SELECT C.NAZWA, COALESCE(C.NIP, ''), C.KOD_KONTRAHENTA, COALESCE(P.NAZWA, C.NAZWA), G.NAZWA, K.NAZWA "
     "FROM KONTRAHENT C LEFT JOIN KONTRAHENT P ON P.ID_KONTRAHENTA=C.ID_PLATNIKA LEFT JOIN "
     "GRUPA_KONTRAHENTA G ON G.ID_GRUPY=C.ID_GRUPY LEFT JOIN KLASYFIKACJA_KONTRAHENTA K ON "
     "K.ID_KLASYFIKACJI=C.ID_KLASYFIKACJI WHERE C.ID_FIRMY=1"},
    // CENA comes with KONTRAHENT here; the groups and the articles'
    // modules both point at it.
    {"prices",
     "SELECT C.NAZWA, Z.NAZWA, C.NARZUT FROM CENA C LEFT JOIN CENA Z ON Z.ID_CENY=C.ID_CENY_ZAL "
     "WHERE C.ID_FIRMY=1"},
    {"groups with their price",
     "SELECT G.NAZWA, C.NAZWA, G.RABAT FROM GRUPA_KONTRAHENTA G LEFT JOIN CENA C ON C.ID_CENY=G.ID_CENY "
     "WHERE G.ID_FIRMY=1"},
    {"categories with their default price",
     "SELECT K.NAZWA, C.NAZWA FROM KATEGORIA_ARTYKULU K LEFT JOIN CENA C ON C.ID_CENY=K.id_domyslnej_ceny "
     "WHERE K.ID_MAGAZYNU=1"},
    {"articles",
     "SELECT A.INDEKS_KATALOGOWY, A.NAZWA, K.NAZWA, J.SKROT, C.NAZWA, P.INDEKS_KATALOGOWY, A.CENA_ZAKUPU "
     "FROM ARTYKUL A LEFT JOIN KATEGORIA_ARTYKULU K ON K.ID_KATEGORII=A.ID_KATEGORII LEFT JOIN JEDNOSTKA J "
     "ON J.ID_JEDNOSTKI=A.ID_JEDNOSTKI LEFT JOIN CENA C ON C.ID_CENY=A.ID_CENY_DOM LEFT JOIN ARTYKUL P ON "
     "P.ID_ARTYKULU=A.ID_ARTYKULU_PROD WHERE A.ID_MAGAZYNU=1"},
    {"category prices",
     "SELECT K.NAZWA, C.NAZWA, P.DOMYSLNY_NARZUT FROM CENA_KATEGORII P JOIN KATEGORIA_ARTYKULU K ON "
     "K.ID_KATEGORII=P.ID_KATEGORII JOIN CENA C ON C.ID_CENY=P.ID_CENY WHERE K.ID_MAGAZYNU=1"},
    {"article prices",
     "SELECT A.INDEKS_KATALOGOWY, C.NAZWA, P.CENA_NETTO, P.CENA_BRUTTO FROM CENA_ARTYKULU P JOIN ARTYKUL A "
     "ON A.ID_ARTYKULU=P.ID_ARTYKULU JOIN CENA C ON C.ID_CENY=P.ID_CENY WHERE A.ID_MAGAZYNU=1"},
    {"definitions",
     "SELECT A.INDEKS_KATALOGOWY, S.INDEKS_KATALOGOWY, V.NAZWA, D.ILOSC FROM DEFINICJA_PRODUKTU D JOIN "
     "ARTYKUL A ON A.ID_ARTYKULU=D.ID_ARTYKULU JOIN ARTYKUL S ON S.ID_ARTYKULU=D.ID_SKLADNIKA LEFT JOIN "
     "PRODUKT_WARIANT V ON V.ID_WARIANTU=D.ID_WARIANTU WHERE A.ID_MAGAZYNU=1"},
    {"bar codes",
     "SELECT B.KOD_KRESKOWY, A.INDEKS_KATALOGOWY, J.SKROT FROM KOD_KRESKOWY B JOIN ARTYKUL A ON "
     "A.ID_ARTYKULU=B.ID_ARTYKULU LEFT JOIN JEDNOSTKA J ON J.ID_JEDNOSTKI=B.ID_JEDNOSTKI WHERE "
     "B.ID_MAGAZYNU=1"},
};

const std::vector<std::string> kTables = {"KONTRAHENT",
                                          "KONTAKT",
                                          "GRUPA_KONTRAHENTA",
                                          "RACHUNEK_KONTRAHENTA",
                                          "BANKI",
                                          "CENA",
                                          "MAGAZYN",
                                          "FIRMA",
                                          "KATEGORIA_ARTYKULU",
                                          "JEDNOSTKA",
                                          "ARTYKUL",
                                          "PRODUKT_WARIANT",
                                          "DEFINICJA_PRODUKTU",
                                          "ZAMIENNIK",
                                          "CENA_KATEGORII",
                                          "CENA_ARTYKULU",
                                          "KOD_KRESKOWY"};

// "MODULE" and "MODULE.TABLE" for every module and table line of the file.
std::vector<std::string> layout(const std::string& path) {
  std::vector<std::string> out;
  std::string module;
  for (const std::string& line : readLines(path)) {
    auto name = [&](std::size_t from) { return line.substr(from, line.find('>', from) - from); };
    if (line.rfind("<HM><", 0) == 0) {
      module = name(5);
      out.push_back(module);
    } else if (line.rfind("<HT><", 0) == 0) {
      out.push_back(module + "." + name(5));
    }
  }
  return out;
}

class ContractorsArticlesRoundTrip : public EngineRoundTrip {
 protected:
  void carry(TripDatabase& source, TripDatabase& target) override {
    const std::string file = exported(source, modules_);
    const std::vector<std::string> sections = layout(file);
    const std::vector<std::string> articles(std::find(sections.begin(), sections.end(), "ARTYKULY"),
                                            sections.end());
    EXPECT_EQ(articles, (std::vector<std::string>{"ARTYKULY", "ARTYKULY.MAGAZYN", "ARTYKULY.JEDNOSTKA",
                                                  "ARTYKULY.KATEGORIA_ARTYKULU", "ARTYKULY.ARTYKUL",
                                                  "ARTYKULY.PRODUKT_WARIANT", "ARTYKULY.DEFINICJA_PRODUKTU",
                                                  "ARTYKULY.ZAMIENNIK", "ARTYKULY.CENA_KATEGORII",
                                                  "ARTYKULY.CENA_ARTYKULU", "ARTYKULY.KOD_KRESKOWY"}));
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "CENY"), 0);
    ASSERT_EQ(import(target, file), 0) << output();
  }

  void compare(TripDatabase& source, TripDatabase& target) override {
    for (const Check& c : kChecks) expectSame(c.what, source, target, c.sql);
    // No CENY module: no price lists, and the mapping tables of both modules gone.
    EXPECT_EQ(count(target, "SELECT count(*) FROM CENNIK_KONTRAHENTA"), 0);
    const std::vector<std::string> tables = target.tables();
    EXPECT_EQ(
        std::count_if(tables.begin(), tables.end(),
                      [](const std::string& t) { return t.size() > 4 && t.substr(t.size() - 4) == "_TYM"; }),
        0);
    // The file's one warehouse lands in the logged-in one.
    EXPECT_EQ(count(target, "SELECT count(*) FROM MAGAZYN"), 1);
  }

  void again(TripDatabase& source, TripDatabase& target) override {
    const std::vector<long> before = counts(target, kTables);
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    EXPECT_EQ(counts(target, kTables), before);
    SCOPED_TRACE("again");
    compare(source, target);
  }
};

TEST_F(ContractorsArticlesRoundTrip, ArticlesLeanOnTheContractorsModuleAndASecondImportAddsNothing) {
  everyRoute("kontrahent,artykuly");
}

}  // namespace
}  // namespace travex::import::testing
