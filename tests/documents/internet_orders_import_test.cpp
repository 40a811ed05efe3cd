// Orders from outside producers (a web shop) through kronva
// import-documents into a fresh installation: the internet format (12
// sections, narrower rows: no warehouse, company, interest table or the
// purchase and sales units) and the short internet format (4 sections:
// contractors, articles, orders and positions, whose articles name the
// target's own unit and default price). Both files are written by hand
// from the exchange grammar (tests/documents/data).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/documents/document_import_fixture.hpp"

namespace travex::documents::testing {
namespace {

using Lines = std::vector<std::string>;
using import::testing::readBytes;

class InternetOrders : public DocumentImportRun {
 protected:
  void SetUp() override { ASSERT_EQ(run("db init " + target()), 0) << output(); }

  void useFile(const std::string& name) {
    std::filesystem::copy_file(std::string(TRAVEX_TEST_DATA) + "/" + name, file(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  int importFile(const std::string& options) {
    return run("import-documents --db " + target() + " --file " + file() + temp() + options);
  }
  // The log's lines from "Plik importu poprawny" on.
  Lines logAfterCheck() {
    const Lines all = import::testing::readLines(log());
    const auto at = std::find(all.begin(), all.end(), "Plik importu poprawny");
    return Lines(at, all.end());
  }
};

TEST_F(InternetOrders, TheTwelveSectionsArriveTranslatedAndTheOrderIsApproved) {
  useFile("internet_orders.txt");
  ASSERT_EQ(importFile(" --answer-default-price nie"), 0) << output();

  EXPECT_EQ(
      logAfterCheck(),
      (Lines{"Plik importu poprawny", "Import zamówień", "Import tabeli KONTRAHENT", "Import tabeli KONTAKT",
             "Import tabeli KLASYFIKACJA_KONTRAHENTA", "Import tabeli CENA",
             "Import tabeli GRUPA_KONTRAHENTA", "Import tabeli KATEGORIA_ARTYKULU", "Import tabeli JEDNOSTKA",
             "Import tabeli ARTYKUL", "Import tabeli ZAMOWIENIE", "Import tabeli POZYCJA_ZAMOWIENIA",
             "Import tabeli KOD_EGZEMPLARZA", "Import tabeli OSOBA_POWIAZANA"}));
  EXPECT_TRUE(mappingTables().empty()) << mappingTables().front();

  // Contractors with the payer, group and classification of the file; the
  // group with its price.
  EXPECT_EQ(
      rows(target(),
           "SELECT k.NAZWA, p.NAZWA, g.NAZWA, c.NAZWA, k.ID_TABELI_ODSETEK, k.ID_FIRMY FROM KONTRAHENT k "
           "JOIN KONTRAHENT p ON p.ID_KONTRAHENTA=k.ID_PLATNIKA LEFT JOIN GRUPA_KONTRAHENTA g ON "
           "g.ID_GRUPY=k.ID_GRUPY LEFT JOIN KLASYFIKACJA_KONTRAHENTA c ON "
           "c.ID_KLASYFIKACJI=k.ID_KLASYFIKACJI"),
      (Lines{"Klient Drugi | Sklep Klient Jeden | Sklep internetowy | NULL | NULL | 1",
             "Sklep Klient Jeden | Sklep Klient Jeden | Sklep internetowy | Klienci sklepu | NULL | 1"}));
  EXPECT_EQ(rows(target(),
                 "SELECT g.NAZWA, c.NAZWA FROM GRUPA_KONTRAHENTA g LEFT JOIN CENA c ON c.ID_CENY=g.ID_CENY"),
            Lines{"Sklep internetowy | Cena sklepowa"});
  EXPECT_EQ(rows(target(),
                 "SELECT k.NAZWA, c.NAZWISKO, c.IMIE FROM KONTAKT c JOIN KONTRAHENT k ON "
                 "k.ID_KONTRAHENTA=c.ID_KONTRAHENTA UNION ALL SELECT k.NAZWA, o.NAZWA, o.FUNKCJA FROM "
                 "OSOBA_POWIAZANA o JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=o.ID_KONTRAHENTA"),
            (Lines{"Sklep Klient Jeden | Anna Nowak | Odbiorca", "Sklep Klient Jeden | Nowak | Jan"}));

  // New articles in the current warehouse: their category, their own
  // product article, the reused company unit "szt." or their own unit,
  // the file's default price, approved; no purchase or sales unit.
  EXPECT_EQ(
      rows(target(),
           "SELECT a.INDEKS_KATALOGOWY, k.NAZWA, a.ID_ARTYKULU_PROD=a.ID_ARTYKULU, j.SKROT, "
           "j.ID_ARTYKULU=a.ID_ARTYKULU, c.NAZWA, a.ID_JEDNOSTKI_ZAK, a.ID_JEDNOSTKI_SPRZ, a.SEMAFOR, "
           "a.ID_MAGAZYNU FROM ARTYKUL a JOIN KATEGORIA_ARTYKULU k ON k.ID_KATEGORII=a.ID_KATEGORII JOIN "
           "JEDNOSTKA j ON j.ID_JEDNOSTKI=a.ID_JEDNOSTKI JOIN CENA c ON c.ID_CENY=a.ID_CENY_DOM"),
      (Lines{"WEB-001 | Akcesoria | 1 | szt. | NULL | Cena sklepowa | NULL | NULL | 0 | 1",
             "WEB-002 | Akcesoria | 1 | pacz. | 1 | Cena sklepowa | NULL | NULL | 0 | 1"}));
  EXPECT_EQ(count(target(), "SELECT count(*) FROM JEDNOSTKA WHERE ID_ARTYKULU IS NULL AND SKROT='szt.'"), 1);

  // The order: approved, its contractor and payer translated, its
  // positions with their mark-ups, the counters, the serial code.
  EXPECT_EQ(rows(target(),
                 "SELECT z.NUMER LIKE 'ZO/%', z.FLAGA_STANU, k.NAZWA, p.NAZWA, z.RABAT, z.ID_MAGAZYNU, "
                 "z.NR_ZAMOWIENIA_KLIENTA FROM ZAMOWIENIE z JOIN KONTRAHENT k ON "
                 "k.ID_KONTRAHENTA=z.ID_KONTRAHENTA JOIN KONTRAHENT p ON p.ID_KONTRAHENTA=z.ID_PLATNIKA"),
            Lines{"1 | 1 | Klient Drugi | Sklep Klient Jeden | -5 | 1 | WWW-2027-1"});
  EXPECT_EQ(
      rows(target(),
           "SELECT a.INDEKS_KATALOGOWY, p.ZAMOWIONO, p.NARZUT, p.JEDNOSTKA, a.DO_ODBIORCOW, "
           "ifnull((SELECT group_concat(KOD_EGZEMPLARZA) FROM KOD_EGZEMPLARZA e WHERE "
           "e.ID_POZYCJI_ZAMOWIENIA=p.ID_POZYCJI_ZAMOWIENIA),'-') FROM POZYCJA_ZAMOWIENIA p JOIN ARTYKUL a "
           "ON a.ID_ARTYKULU=p.ID_ARTYKULU"),
      (Lines{"WEB-001 | 2 | -5 | szt. | 2 | SN-0001", "WEB-002 | 1 | 3 | pacz. | 1 | -"}));
}

// The short format's articles keep the unit and default price the file
// names when the target has them, and get none when it does not.
TEST_F(InternetOrders, TheShortFormatKeepsTheTargetsOwnUnitAndDefaultPrice) {
  useFile("internet_orders_short.txt");
  exec(target(), "INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA) VALUES (1, 1, 'Cena detaliczna')");
  const auto before = snapshot();
  // Its articles are approved at the module's end, after the question.
  EXPECT_EQ(importFile(""), 6) << output();
  EXPECT_NE(output().find("Czy dla importowanych artykułów ustawić domyślną cenę sprzedaży w kartotece?"),
            std::string::npos)
      << output();
  EXPECT_EQ(snapshot(), before);

  ASSERT_EQ(importFile(" --answer-default-price tak"), 0) << output();
  EXPECT_EQ(logAfterCheck(),
            (Lines{"Plik importu poprawny", "Import zamówień", "Import tabeli KONTRAHENT",
                   "Import tabeli ARTYKUL", "Import tabeli ZAMOWIENIE", "Import tabeli POZYCJA_ZAMOWIENIA"}));
  rewriteFile("<DT>WEB-101</DT>\r\n<DT>2</DT>\r\n<DT>1</DT>",
              "<DT>WEB-102</DT>\r\n<DT>77</DT>\r\n<DT>78</DT>");
  ASSERT_EQ(importFile(" --answer-default-price nie"), 0) << output();

  EXPECT_EQ(rows(target(),
                 "SELECT INDEKS_KATALOGOWY, ID_JEDNOSTKI, ID_CENY_DOM, ID_KATEGORII, SEMAFOR, "
                 "ID_ARTYKULU_PROD=ID_ARTYKULU FROM ARTYKUL"),
            (Lines{"WEB-101 | 2 | 1 | NULL | 0 | 1", "WEB-102 | NULL | NULL | NULL | 0 | 1"}));
  // The contractor is found again by its name; each import adds its order.
  EXPECT_EQ(rows(target(), "SELECT NAZWA, ID_PLATNIKA=ID_KONTRAHENTA FROM KONTRAHENT"),
            Lines{"Klient Szybki | 1"});
  EXPECT_EQ(
      rows(target(),
           "SELECT z.FLAGA_STANU, a.INDEKS_KATALOGOWY, p.ZAMOWIONO, p.NARZUT, p.JEDNOSTKA FROM ZAMOWIENIE z "
           "JOIN POZYCJA_ZAMOWIENIA p ON p.ID_ZAMOWIENIA=z.ID_ZAMOWIENIA JOIN ARTYKUL a ON "
           "a.ID_ARTYKULU=p.ID_ARTYKULU"),
      (Lines{"1 | WEB-101 | 3.5 | 0 | kg", "1 | WEB-102 | 3.5 | 0 | kg"}));
  EXPECT_TRUE(mappingTables().empty()) << mappingTables().front();
}

// The header decides the section count: a file of the other format is
// refused whole.
TEST_F(InternetOrders, AFileWhoseSectionsDoNotFitItsHeaderIsRefused) {
  const auto before = snapshot();
  struct Case {
    const char* file;
    const char* from;
    const char* to;
  };
  for (const Case& k : {Case{"internet_orders.txt", "modulu ZAMOWIENIA_INTERNETOWE",
                             "modulu ZAMOWIENIA_INTERNETOWE_SKROCONY"},
                        Case{"internet_orders_short.txt", "modulu ZAMOWIENIA_INTERNETOWE_SKROCONY",
                             "modulu ZAMOWIENIA_INTERNETOWE"}}) {
    SCOPED_TRACE(k.file);
    useFile(k.file);
    rewriteFile(k.from, k.to);
    EXPECT_EQ(importFile(" --answer-default-price nie"), 5) << output();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(readBytes(log()).find("Plik importu poprawny"), std::string::npos);
  }
}

}  // namespace
}  // namespace travex::documents::testing
