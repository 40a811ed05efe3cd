// The articles module end to end: the demo database exported with kronva
// export and imported into a new host database, on every route of the two
// engines (roundtrip_fixture.hpp). Every row arrives
// with references that point at the right target rows, compared by natural
// keys (never by identifiers, which differ), and a second import of the
// same file adds nothing.
#include <gtest/gtest.h>

#include "module/frame/text.hpp"
#include "roundtrip_fixture.hpp"

namespace travex::import::testing {
namespace {

struct Check {
  const char* what;
  std::string sql;  // {W}: the warehouse, {F}: the company
};

std::string bindScope(std::string sql, const std::string& warehouse, const std::string& company) {
  sql = text::replaceAll(sql, "{W}", warehouse);
  return text::replaceAll(sql, "{F}", company);
}

// Natural keys and referenced rows' keys; the warehouse and company are
// those of the export (source) or the import (target).
const std::vector<Check>& checks() {
  static const std::vector<Check> c = {
      {"articles",
       "SELECT A.INDEKS_KATALOGOWY, A.NAZWA, K.NAZWA, J.SKROT, JZ.SKROT, JS.SKROT, C.NAZWA, "
       "P.INDEKS_KATALOGOWY, "
       "A.CENA_ZAKUPU FROM ARTYKUL A LEFT JOIN KATEGORIA_ARTYKULU K ON K.ID_KATEGORII=A.ID_KATEGORII LEFT "
       "JOIN "
       "JEDNOSTKA J ON J.ID_JEDNOSTKI=A.ID_JEDNOSTKI LEFT JOIN JEDNOSTKA JZ ON "
       "JZ.ID_JEDNOSTKI=A.ID_JEDNOSTKI_ZAK "
       "LEFT JOIN JEDNOSTKA JS ON JS.ID_JEDNOSTKI=A.ID_JEDNOSTKI_SPRZ LEFT JOIN CENA C ON "
       "C.ID_CENY=A.ID_CENY_DOM "
       "LEFT JOIN ARTYKUL P ON P.ID_ARTYKULU=A.ID_ARTYKULU_PROD WHERE A.ID_MAGAZYNU={W} ORDER BY 1"},
      {"categories",
       "SELECT K.NAZWA, C.NAZWA FROM KATEGORIA_ARTYKULU K LEFT JOIN CENA C ON C.ID_CENY=K.id_domyslnej_ceny "
       "WHERE K.ID_MAGAZYNU={W} ORDER BY 1"},
      {"article units",
       "SELECT A.INDEKS_KATALOGOWY, J.SKROT, J.NAZWA, J.PRZELICZNIK, J.PODZIELNA FROM JEDNOSTKA J INNER JOIN "
       "ARTYKUL A ON A.ID_ARTYKULU=J.ID_ARTYKULU WHERE A.ID_MAGAZYNU={W} ORDER BY 1, 2"},
      {"prices",
       "SELECT C.NAZWA, Z.NAZWA, C.NARZUT FROM CENA C LEFT JOIN CENA Z ON Z.ID_CENY=C.ID_CENY_ZAL WHERE "
       "C.ID_FIRMY={F} ORDER BY 1"},
      {"variants",
       "SELECT A.INDEKS_KATALOGOWY, V.NAZWA FROM PRODUKT_WARIANT V INNER JOIN ARTYKUL A ON "
       "A.ID_ARTYKULU=V.ID_ARTYKULU WHERE A.ID_MAGAZYNU={W} ORDER BY 1, 2"},
      {"definitions",
       "SELECT A.INDEKS_KATALOGOWY, S.INDEKS_KATALOGOWY, V.NAZWA, D.ILOSC FROM DEFINICJA_PRODUKTU D INNER "
       "JOIN "
       "ARTYKUL A ON A.ID_ARTYKULU=D.ID_ARTYKULU INNER JOIN ARTYKUL S ON S.ID_ARTYKULU=D.ID_SKLADNIKA LEFT "
       "JOIN "
       "PRODUKT_WARIANT V ON V.ID_WARIANTU=D.ID_WARIANTU WHERE A.ID_MAGAZYNU={W} ORDER BY 1, 2"},
      {"substitutes",
       "SELECT A.INDEKS_KATALOGOWY, S.INDEKS_KATALOGOWY, Z.KOLEJNOSC FROM ZAMIENNIK Z INNER JOIN ARTYKUL A "
       "ON "
       "A.ID_ARTYKULU=Z.ID_ARTYKULU INNER JOIN ARTYKUL S ON S.ID_ARTYKULU=Z.ID_ZAMIENNIKA WHERE "
       "A.ID_MAGAZYNU={W} "
       "ORDER BY 1, 2"},
      {"category prices",
       "SELECT K.NAZWA, C.NAZWA, P.DOMYSLNY_NARZUT FROM CENA_KATEGORII P INNER JOIN KATEGORIA_ARTYKULU K ON "
       "K.ID_KATEGORII=P.ID_KATEGORII INNER JOIN CENA C ON C.ID_CENY=P.ID_CENY WHERE K.ID_MAGAZYNU={W} ORDER "
       "BY "
       "1, 2"},
      {"article prices",
       "SELECT A.INDEKS_KATALOGOWY, C.NAZWA, P.CENA_NETTO, P.CENA_BRUTTO FROM CENA_ARTYKULU P INNER JOIN "
       "ARTYKUL A ON A.ID_ARTYKULU=P.ID_ARTYKULU INNER JOIN CENA C ON C.ID_CENY=P.ID_CENY WHERE "
       "A.ID_MAGAZYNU={W} "
       "ORDER BY 1, 2"},
      {"bar codes",
       "SELECT B.KOD_KRESKOWY, A.INDEKS_KATALOGOWY, J.SKROT, B.OPIS FROM KOD_KRESKOWY B INNER JOIN ARTYKUL A "
       "ON "
       "A.ID_ARTYKULU=B.ID_ARTYKULU LEFT JOIN JEDNOSTKA J ON J.ID_JEDNOSTKI=B.ID_JEDNOSTKI WHERE "
       "B.ID_MAGAZYNU={W} ORDER BY 1"},
  };
  return c;
}

const char* const kTables[] = {"ARTYKUL",         "KATEGORIA_ARTYKULU", "JEDNOSTKA", "CENA",
                               "PRODUKT_WARIANT", "DEFINICJA_PRODUKTU", "ZAMIENNIK", "CENA_KATEGORII",
                               "CENA_ARTYKULU",   "KOD_KRESKOWY",       "MAGAZYN",   "KRAJE"};

// Source: the exported warehouse 1 of company 1; target: the logged-in
// warehouse 1 of company 1 that the single-warehouse file lands in.
class RoundTripTest : public EngineRoundTrip {
 protected:
  // The columns from the 55th on share one budget of text in the file and
  // the export cuts what exceeds it (a date among them would arrive cut and
  // its article be refused); the tail columns are emptied so that the whole
  // row fits.
  void prepareOrigin(TripDatabase& origin) override {
    ASSERT_TRUE(
        origin.execute("UPDATE ARTYKUL SET POLE1=NULL, POLE2=NULL, POLE3=NULL, POLE4=NULL, POLE5=NULL"));
  }

  void carry(TripDatabase& source, TripDatabase& target) override {
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    const auto tables = importedTables();
    EXPECT_EQ(tables.size(), 14u) << output();
    for (const TableLine& t : tables) EXPECT_EQ(t.failed, 0) << t.table;
  }

  void compare(TripDatabase& source, TripDatabase& target) override {
    for (const Check& c : checks()) {
      expectSame(c.what, source, target, bindScope(c.sql, "1", "1"));
    }
  }

  void again(TripDatabase& source, TripDatabase& target) override {
    std::vector<long> before;
    for (const char* t : kTables) before.push_back(count(target, std::string("SELECT COUNT(*) FROM ") + t));
    ASSERT_EQ(import(target, exported(source, modules_)), 0) << output();
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
      EXPECT_EQ(count(target, std::string("SELECT COUNT(*) FROM ") + kTables[i]), before[i]) << kTables[i];
    }
    SCOPED_TRACE("again");
    compare(source, target);
  }
};

TEST_F(RoundTripTest, ArticlesModuleArrivesWholeAndAgainAddsNothing) { everyRoute("artykuly"); }

}  // namespace
}  // namespace travex::import::testing
