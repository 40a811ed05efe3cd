// The order procedures of the XML export on the demo purchase orders: every
// header, party, line and summary value equals what the test computes from
// the tables.
#include "tests/host/db/xml_fixture.hpp"

namespace travex::host::db::testing {
namespace {

class OrderProcedures : public XmlDataTest {
 protected:
  // Null comes back as an empty string, which is how the test recognises an order without a
  // currency and expects PLN.
  std::string field(const std::string& order, const std::string& column) {
    return value("SELECT ifnull(" + column + ", '') FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA = " + order);
  }
  std::string config(const std::string& key) {
    return value("SELECT WARTOSC FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ = '" + key + "' AND ZAKRES = 's'");
  }
};

TEST_F(OrderProcedures, EveryPurchaseOrderIsComputedFromTheTables) {
  const auto orders = ids("SELECT ID_ZAMOWIENIA FROM ZAMOWIENIE WHERE RODZAJ = 2 ORDER BY ID_ZAMOWIENIA");
  ASSERT_GE(orders.size(), 4u);
  // Remembers whether some order was in euro. The check after the loop fails if the demo data no
  // longer has one, since the currency column would then be tested with other currencies only.
  bool euro = false;
  for (const std::string& id : orders) {
    SCOPED_TRACE("order " + id);
    const std::string company = field(id, "ID_FIRMY");
    const std::string currency = field(id, "SYM_WAL").empty() ? "PLN" : field(id, "SYM_WAL");
    euro = euro || currency == "EUR";
    // The expected table stands in parentheses because the preprocessor does not see braces as
    // grouping: the commas between the cells would split it into extra macro arguments.
    EXPECT_EQ(call("call RM_XMLZamowienieNaglowekExport(" + id + ", '')"),
              (Table{{field(id, "NUMER"), day(field(id, "DATA")), day(field(id, "DATA_REALIZACJI")), "", "",
                      "O", currency, "220", field(id, "NR_ZAMOWIENIA_KLIENTA"), "", ""}}));

    // The latest address of the company by DATA_OD, the higher id winning a tie. Cells 8 and 9 are
    // the phone and the e-mail, needed for the contact text.
    const Table f = rows(
        "SELECT f.ILN, replace(replace(f.NIP, '-', ''), ' ', ''), CASE WHEN ifnull(trim(f.NAZWA_PELNA), '') "
        "= '' "
        "THEN f.NAZWA ELSE f.NAZWA_PELNA END, a.ULICA, trim(ifnull(a.NR_DOMU, '')) || CASE WHEN "
        "trim(ifnull(a.NR_LOKALU, '')) = '' THEN '' ELSE '/' || trim(a.NR_LOKALU) END, a.KOD_POCZTOWY, "
        "a.MIEJSCOWOSC, "
        "ifnull(a.SYM_KRAJU, 'PL'), trim(ifnull(a.TELEFON, '')), trim(ifnull(a.E_MAIL, '')) FROM FIRMA f "
        "JOIN "
        "ADRESY_FIRMY a ON a.ID_FIRMY = f.ID_FIRMY WHERE f.ID_FIRMY = " +
        company + " ORDER BY a.DATA_OD DESC, a.ID_ADRESY_FIRMY DESC LIMIT 1");
    const Table k = rows(
        "SELECT ifnull(k.ILN, ''), replace(replace(ifnull(k.NIP, ''), '-', ''), ' ', ''), CASE WHEN "
        "ifnull(trim(k.NAZWA_PELNA), '') = '' THEN k.NAZWA ELSE k.NAZWA_PELNA END, ifnull(k.ULICA, ''), "
        "trim(ifnull(k.NR_DOMU, '')) || CASE WHEN trim(ifnull(k.NR_LOKALU, '')) = '' THEN '' ELSE '/' || "
        "trim(k.NR_LOKALU) END, ifnull(k.KOD_POCZTOWY, ''), ifnull(k.MIEJSCOWOSC, ''), CASE WHEN "
        "ifnull(trim(k.SYM_KRAJU), '') = '' THEN 'PL' ELSE k.SYM_KRAJU END, trim(ifnull(k.TELEFON, '')), "
        "trim(ifnull(k.E_MAIL, '')), ifnull(k.KOD_KONTRAHENTA, ''), ifnull(r.NUMER_RACHUNKU, '') FROM "
        "KONTRAHENT k "
        "LEFT JOIN RACHUNEK_KONTRAHENTA r ON r.ID_RACHUNKU = k.ID_RACHUNKU WHERE k.ID_KONTRAHENTA = " +
        field(id, "ID_KONTRAHENTA"));
    const Table m = rows(
        "SELECT NAZWA, ifnull(ULICA, ''), ifnull(KOD_POCZTOWY, ''), ifnull(MIEJSCOWOSC, ''), "
        "ifnull(TELEFON, '') FROM MAGAZYN WHERE ID_MAGAZYNU = " +
        field(id, "ID_MAGAZYNU"));
    // Everything below reads row 0 of these tables. A failed assertion leaves the test at once, so
    // an order without a contractor or warehouse stops here and not in an index out of range.
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(k.size(), 1u);
    ASSERT_EQ(m.size(), 1u);
    // The separator appears only between two values: a phone and an e-mail give "phone; e-mail",
    // one of them alone stands as it is, and none gives an empty text.
    auto contact = [](const std::string& a, const std::string& b) {
      return a.empty() ? b : b.empty() ? a : a + "; " + b;
    };
    const std::string companyIln = config("ILNfirmy").empty() ? f[0][0] : config("ILNfirmy");
    // The delivery point falls back in two steps, from its own setting to the company's and from
    // there to the ILN in FIRMA. The seller's code falls back from the setting to KOD_KONTRAHENTA.
    const std::string pointIln = config("ILNDelPFirmy").empty() ? companyIln : config("ILNDelPFirmy");
    const std::string code = config("CodeByBuyerZam").empty() ? k[0][10] : config("CodeByBuyerZam");
    const std::vector<std::string> buyer = {companyIln,
                                            "",
                                            f[0][1],
                                            "",
                                            f[0][2],
                                            f[0][3],
                                            f[0][4],
                                            f[0][5],
                                            f[0][6],
                                            f[0][7],
                                            contact(f[0][8], f[0][9])};
    // The cells are taken by value, so putting the number and role in front leaves buyer unchanged
    // and the same row can serve both Buyer and BuyerHeadquarters.
    auto numbered = [](const char* n, const char* role, std::vector<std::string> rest) {
      rest.insert(rest.begin(), {n, role});
      return rest;
    };
    // The delivery point is a mixed row: tax id and country are the company's, while name, street,
    // postal code, city and phone come from the warehouse. It has no house number cell to fill, so
    // that one stays blank.
    EXPECT_EQ(call("call RM_XMLZamowieniePartiesExport(" + company + ", " + id + ", '')"),
              (Table{numbered("1", "Buyer", buyer), numbered("2", "BuyerHeadquarters", buyer),
                     numbered("3", "Seller",
                              {k[0][0], code, k[0][1], k[0][11], k[0][2], k[0][3], k[0][4], k[0][5], k[0][6],
                               k[0][7], contact(k[0][8], k[0][9])}),
                     numbered("4", "DeliveryPoint",
                              {pointIln, "", f[0][1], "", m[0][0], m[0][1], "", m[0][2], m[0][3], f[0][7],
                               m[0][4]})}));

    // The sort by line id fixes the order of the expected rows, which are compared as a whole
    // table. The article's own EAN comes first, then the lowest of its other bar codes, then a
    // blank.
    const Table lines = rows(
        "SELECT CASE WHEN ifnull(trim(a.EAN), '') <> '' THEN a.EAN ELSE ifnull((SELECT min(KOD_KRESKOWY) "
        "FROM "
        "KOD_KRESKOWY b WHERE b.ID_ARTYKULU = p.ID_ARTYKULU), '') END, ifnull(a.INDEKS_KATALOGOWY, ''), "
        "ifnull(a.INDEKS_PRODUCENTA, ''), a.NAZWA, ifnull(p.JEDNOSTKA, ''), p.ZAMOWIONO, p.CENA_NETTO, "
        "ifnull(p.OPIS, '') FROM POZYCJA_ZAMOWIENIA p JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU WHERE "
        "p.ID_ZAMOWIENIA = " +
        id + " ORDER BY p.ID_POZYCJI_ZAMOWIENIA");
    ASSERT_FALSE(lines.empty());
    Table expected;
    long long quantity = 0, net = 0;
    for (const auto& l : lines) {
      const long long q = units(l[5], 3), p = units(l[6], 4);
      quantity += q;
      // Each line is rounded to hundredths before it is added. Three lines of 1 at 0.3333 give 33
      // hundredths each and a total of 0.99, where rounding the sum would give 1.00.
      net += roundedDivide(q * p, 100000);
      expected.push_back({l[0], l[1], l[2], l[3], "CU", decimal(q, 3), "", l[4], price(p), "", "", "", "", "",
                          "", "", "", l[7]});
    }
    EXPECT_EQ(call("call RM_XMLZamowieniePozycjeExport(" + company + ", " + id + ", '')"), expected);
    EXPECT_EQ(call("call RM_XMLZamowienieSummaryExport(" + id + ")"),
              (Table{{std::to_string(lines.size()), decimal(quantity, 3), decimal(net, 2)}}));
  }
  EXPECT_TRUE(euro) << "no purchase order in euro";
}

// A failing procedure is expected to come back from call() as a single row whose first cell starts
// with the error text, not as an empty table. Two invoice procedures are checked here along with
// the order ones.
TEST_F(OrderProcedures, AnOrderThatDoesNotExistFails) {
  for (const char* text :
       {"call RM_XMLZamowienieNaglowekExport(999999, '')",
        "call RM_XMLZamowieniePartiesExport(1, 999999, '')",
        "call RM_XMLZamowieniePozycjeExport(1, 999999, '')", "call RM_XMLZamowienieSummaryExport(999999)",
        "call RM_XMLFakturaNaglowekExport(999999, 0, '')",
        "call RM_XMLFakturaPozycjeExport(1, 999999, '')"}) {
    const Table r = call(text);
    ASSERT_EQ(r.size(), 1u) << text;
    // With a start position of 0, rfind can match only at the very beginning, so this tests for a
    // prefix. The same words further on in the cell would not pass.
    EXPECT_EQ(r[0][0].rfind("error: ", 0), 0u) << text;
  }
}

}  // namespace
}  // namespace travex::host::db::testing
