// The demo invoices, orders and XML profiles: every kind the XML export
// meets is there, the counts grow with the scale, references hold, and the
// stored invoice totals agree with what the procedures compute.
#include "tests/host/db/xml_fixture.hpp"

namespace travex::host::db::testing {
namespace {

// Runs count queries over the demo rows the fixture provides and judges them by the text of the
// count. One table of queries must not answer 0 and covers the kinds of rows wanted; another must
// answer 0, as its queries count the rows that break a rule. A third test puts the stored invoice
// totals beside the answer of a summary procedure. The scale test stands apart from the fixture:
// it builds databases of its own at scale 1 and 2 and compares their counts.
class DemoInvoices : public XmlDataTest {};

TEST_F(DemoInvoices, EveryKindTheXmlExportMeetsIsThere) {
  // Each query counts the rows of one kind, so a new kind needs one more entry here. The CAST
  // query looks for net prices with more than two decimals: 1.0625 gives 10625, which leaves 25
  // after % 100, while 1.25 gives 12500 and leaves 0.
  const char* present[] = {
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE KOD_VAT = '23'",
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE KOD_VAT = '8'",
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE KOD_VAT = '5'",
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE KOD_VAT = 'zw'",
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO WHERE CAST(CENA_NETTO * 10000 AS INTEGER) % 100 <> "
      "0",
      "SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE KOREKTA = 1 AND ID_DOK_KORYGOWANEGO IS NOT NULL",
      "SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE SYM_WAL = 'EUR'",
      "SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE ID_ZAMOWIENIA IS NOT NULL",
      "SELECT count(*) FROM DOKUMENT_HANDLOWY h WHERE ID_ZAMOWIENIA IS NULL AND NOT EXISTS (SELECT 1 FROM "
      "DOKUMENT_MAGAZYNOWY d WHERE d.ID_DOKUMENTU_HANDLOWEGO = h.ID_DOKUMENTU_HANDLOWEGO)",
      "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE RODZAJ_DOKUMENTU = 'WZ' AND ID_DOKUMENTU_HANDLOWEGO IS "
      "NOT NULL",
      "SELECT count(*) FROM ZAMOWIENIE WHERE RODZAJ = 2",
      "SELECT count(*) FROM ZAMOWIENIE WHERE RODZAJ = 2 AND SYM_WAL = 'EUR'",
      "SELECT count(*) FROM KONTRAHENT k JOIN DOKUMENT_HANDLOWY h ON h.ID_KONTRAHENTA = k.ID_KONTRAHENTA "
      "WHERE "
      "ifnull(k.ILN, '') <> ''",
      "SELECT count(*) FROM FIRMA WHERE ifnull(ILN, '') <> ''",
      "SELECT count(*) FROM MAG_PROFILE_USTAWIEN WHERE RODZAJ = 'XML'",
      "SELECT count(*) FROM PROFIL_XML_DOMYSLNY",
      "SELECT count(*) FROM KONTRAHENT_PROFIL_XML",
      "SELECT count(*) FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ = 'CodeByBuyerFak'",
  };
  // EXPECT rather than ASSERT, so a missing kind is reported with its query and the remaining ones
  // are still checked.
  for (const char* query : present) EXPECT_NE(value(query), "0") << query;
}

TEST_F(DemoInvoices, ReferencesHold) {
  // Each query counts the offenders against one rule, so 0 means that the rule holds. The first
  // LEFT JOIN matches the article together with the invoice's warehouse; a line whose article is
  // elsewhere finds no partner and is counted by IS NULL. In the order query coalesce prefers the
  // line's own order to the invoice's, and a line with neither drops out of the join.
  const char* broken[] = {
      // A line's article is in the invoice's warehouse.
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN DOKUMENT_HANDLOWY h ON "
      "h.ID_DOKUMENTU_HANDLOWEGO = "
      "p.ID_DOKUMENTU_HANDLOWEGO LEFT JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU AND a.ID_MAGAZYNU = "
      "h.ID_MAGAZYNU WHERE a.ID_ARTYKULU IS NULL",
      // A corrected line is a line of the corrected invoice.
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN DOKUMENT_HANDLOWY h ON "
      "h.ID_DOKUMENTU_HANDLOWEGO = "
      "p.ID_DOKUMENTU_HANDLOWEGO WHERE p.ID_POZ_KORYGOWANEJ IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
      "POZYCJA_DOKUMENTU_HANDLOWEGO s WHERE s.ID_POZ_DOK_HAN = p.ID_POZ_KORYGOWANEJ AND "
      "s.ID_DOKUMENTU_HANDLOWEGO = "
      "h.ID_DOK_KORYGOWANEGO)",
      "SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE KOREKTA = 1 AND ID_DOK_KORYGOWANEGO NOT IN (SELECT "
      "ID_DOKUMENTU_HANDLOWEGO FROM DOKUMENT_HANDLOWY WHERE KOREKTA = 0)",
      // A line's despatch document is one of its invoice.
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO p WHERE p.ID_DOK_MAGAZYNOWEGO IS NOT NULL AND NOT "
      "EXISTS "
      "(SELECT 1 FROM DOKUMENT_MAGAZYNOWY d WHERE d.ID_DOK_MAGAZYNOWEGO = p.ID_DOK_MAGAZYNOWEGO AND "
      "d.ID_DOKUMENTU_HANDLOWEGO = p.ID_DOKUMENTU_HANDLOWEGO)",
      // Orders of an invoice are the buyer's.
      "SELECT count(*) FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN DOKUMENT_HANDLOWY h ON "
      "h.ID_DOKUMENTU_HANDLOWEGO = "
      "p.ID_DOKUMENTU_HANDLOWEGO JOIN ZAMOWIENIE z ON z.ID_ZAMOWIENIA = coalesce(p.ID_ZAMOWIENIA, "
      "h.ID_ZAMOWIENIA) "
      "WHERE z.ID_KONTRAHENTA <> h.ID_KONTRAHENTA",
      "SELECT count(*) FROM DOKUMENT_HANDLOWY h WHERE NOT EXISTS (SELECT 1 FROM KONTRAHENT k WHERE "
      "k.ID_KONTRAHENTA "
      "= h.ID_KONTRAHENTA AND k.ID_FIRMY = h.ID_FIRMY)",
      // The purchase orders made beside the invoices (their id block; the
      // demo's transfer orders go to any contractor).
      "SELECT count(*) FROM ZAMOWIENIE z WHERE z.RODZAJ = 2 AND z.ID_ZAMOWIENIA > 100000 AND NOT EXISTS "
      "(SELECT "
      "1 FROM KONTRAHENT k WHERE "
      "k.ID_KONTRAHENTA = z.ID_KONTRAHENTA AND k.DOSTAWCA = 1)",
      "SELECT count(*) FROM PROFIL_XML_DOMYSLNY d WHERE NOT EXISTS (SELECT 1 FROM MAG_PROFILE_USTAWIEN p "
      "WHERE "
      "p.ID_PROFILU = d.ID_PROFILU AND p.ID_FIRMY = d.ID_FIRMY AND p.RODZAJ = 'XML')",
      "SELECT count(*) FROM KONTRAHENT_PROFIL_XML l JOIN KONTRAHENT k ON k.ID_KONTRAHENTA = l.ID_KONTRAHENTA "
      "WHERE "
      "NOT EXISTS (SELECT 1 FROM MAG_PROFILE_USTAWIEN p WHERE p.ID_PROFILU = l.ID_PROFILU AND p.ID_FIRMY = "
      "k.ID_FIRMY)",
  };
  for (const char* query : broken) EXPECT_EQ(value(query), "0") << query;
}

TEST_F(DemoInvoices, StoredTotalsAgreeWithTheProcedures) {
  // Reads the whole table, corrections included, and asks the procedure about one invoice at a
  // time.
  for (const auto& row :
       rows("SELECT ID_DOKUMENTU_HANDLOWEGO, WARTOSC_NETTO, WARTOSC_BRUTTO FROM DOKUMENT_HANDLOWY")) {
    const Table summary = call("call RM_XMLFakturaInvoiceSummaryExport(" + row[0] + ", '')");
    // The next lines index row 0, so an answer of any other size must end the test here.
    ASSERT_EQ(summary.size(), 1u);
    // Column 1 of the answer is held against the stored net total, column 3 against the gross one.
    // The stored values go through units and decimal with 2 first, because the comparison is
    // between texts.
    EXPECT_EQ(summary[0][1], decimal(units(row[1], 2), 2)) << "invoice " << row[0];
    EXPECT_EQ(summary[0][3], decimal(units(row[2], 2), 2)) << "invoice " << row[0];
  }
}

TEST(DemoInvoiceScale, DocumentsGrowWithTheScale) {
  TempDir dir;
  // Builds the database for one scale in a file named after it. The second option stays at 5, so
  // only the scale differs between the two runs.
  auto count = [&](int scale, const char* what) {
    RawDb db(dir.file("scale" + std::to_string(scale) + ".db"));
    EXPECT_TRUE(native::createHostDatabase(db.get()).isOk());
    EXPECT_TRUE(native::fillDemoData(db.get(), DemoOptions{scale, 5}).isOk());
    return std::stoi(db.value(what));
  };
  for (const char* what : {"SELECT count(*) FROM DOKUMENT_HANDLOWY WHERE KOREKTA = 0",
                           "SELECT count(*) FROM ZAMOWIENIE WHERE RODZAJ = 2 AND ID_ZAMOWIENIA > 100000"}) {
    // Without the check for more than 0, two empty databases would pass, since 0 equals 2 * 0.
    const int one = count(1, what);
    EXPECT_GT(one, 0) << what;
    EXPECT_EQ(count(2, what), 2 * one) << what;
    // The next query builds its databases under the same two names from nothing, so the files of
    // this round must go first.
    std::filesystem::remove(dir.file("scale1.db"));
    std::filesystem::remove(dir.file("scale2.db"));
  }
}

}  // namespace
}  // namespace travex::host::db::testing
