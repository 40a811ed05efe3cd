// The routines around the XML windows (default and contractor profiles,
// file names, window parameters), the profile-dependent values of the
// invoice procedures, and hostile texts in the data and in the profile
// text: each arrives exactly and changes nothing else.
#include "tests/host/db/xml_fixture.hpp"

namespace travex::host::db::testing {
namespace {

// Shared helpers for the tests below. exec changes the data in the database's own SQL through
// raw_, while call runs the routine under test and returns its rows as text, so a test can prepare
// a state and then look only at what the routine makes of it.
class XmlProfileProcedures : public XmlDataTest {
 protected:
  void exec(const std::string& sql) { raw_->exec(sql); }
  // The first cell of the result. A result without rows gives "<no row>", so it can't be mistaken
  // for a row that holds an empty text.
  std::string first(const std::string& tsql) {
    const Table r = call(tsql);
    return r.empty() || r[0].empty() ? std::string("<no row>") : r[0][0];
  }
  // Looks in company 1 only. The name is pasted into the literal as it stands, so it must not hold
  // an apostrophe.
  std::string profileOf(const std::string& name) {
    return value("SELECT ID_PROFILU FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = 1 AND NAZWA = '" + name + "'");
  }
};

TEST_F(XmlProfileProcedures, DefaultProfileIsTheUsersElseEveryUsersElseZero) {
  const std::string standard = profileOf("Profil ECOD – standardowy");
  const std::string chain = profileOf("Sieć handlowa – EDI");
  // Both ids serve as expected values below, so a missing profile has to stop the test here.
  ASSERT_FALSE(standard.empty());
  ASSERT_FALSE(chain.empty());
  struct Case {
    const char* what;
    const char* change;  // native SQL applied first ("" none)
    const char* company;
    const char* kind;
    const char* user;
    std::string expected;
  };
  // For kind 4, user 2 has a default of their own (chain) and user 1 has none, so the same call
  // gives chain for one and standard for the other. Once chain is deleted, user 2 gets standard as
  // well.
  const Case cases[] = {
      {"the user's own default", "", "1", "4", "2", chain},
      {"every user's default for a user without one", "", "1", "4", "1", standard},
      {"every user's default for orders", "", "1", "202", "2", standard},
      {"no default for the kind", "", "1", "15", "2", "0"},
      {"the other company's defaults do not count", "", "3", "4", "2", "0"},
      {"a deleted own profile falls back to every user's",
       "DELETE FROM MAG_PROFILE_USTAWIEN WHERE NAZWA = 'Sieć handlowa – EDI'", "1", "4", "2", standard},
      {"a profile of another kind does not count", "UPDATE MAG_PROFILE_USTAWIEN SET RODZAJ = 'WYDRUK'", "1",
       "4", "2", "0"},
  };
  for (const Case& c : cases) {
    // The changes of one case must not reach the next: without a new copy, the deleted profile
    // would still be gone in the last case. The ids read above are compared across copies, so
    // every copy has to keep them.
    freshCopy();
    if (*c.change) exec(c.change);
    const Table r = call(std::string("call RM_InicjujProfilXMLKontrahentow(") + c.company + ", " + c.kind +
                         ", " + c.user + ")");
    // Comparing the whole table also checks the shape: one row with one column, holding "0" when
    // there is no default.
    EXPECT_EQ(r, (Table{{c.expected}})) << c.what;
  }
}

TEST_F(XmlProfileProcedures, ContractorProfileIsTheLinkedOneOrNone) {
  const std::string linked = value("SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT_PROFIL_XML");
  const std::string unlinked = value(
      "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_KONTRAHENTA NOT IN (SELECT ID_KONTRAHENTA FROM "
      "KONTRAHENT_PROFIL_XML)");
  ASSERT_FALSE(linked.empty());
  // The function is read like a table, so "no profile" is a result without rows here, not a row
  // with 0.
  auto profile = [&](const std::string& who) {
    return call("select id_profilu from dbo.RM_Func_PodajProfilXMLKontrahenta(" + who + ")");
  };
  EXPECT_EQ(profile(linked), (Table{{profileOf("Sieć handlowa – EDI")}}));
  EXPECT_EQ(profile(unlinked), Table{});
  exec("DELETE FROM MAG_PROFILE_USTAWIEN WHERE NAZWA = 'Sieć handlowa – EDI'");
  EXPECT_EQ(profile(linked), Table{}) << "a link to a deleted profile";
}

TEST_F(XmlProfileProcedures, FileNamesStayInsideTheirFolder) {
  struct Case {
    const char* number;
    const char* kind;  // 2 invoice, 1 order
    const char* profile;
    const char* expected;
  };
  // Slashes, backslashes and tabs become "_" while dots stay, so "../../x" gives ".._.._x.xml".
  // The St element is put in front and cleaned the same way ("a/b_" gives "a_b_"). The Zm element
  // replaces the number: ID by the document's id, POZYCJA by the call's third argument, which is 3
  // below. An "@" in the expected name stands for the id, known only at run time.
  const Case cases[] = {
      {"FV/12/2015", "2", "", "FV_12_2015.xml"},
      {"../../x", "2", "", ".._.._x.xml"},
      {"A\\B\tC", "2", "", "A_B_C.xml"},
      {"FV/12/2015", "2", "<P><XMLNazwaFakSt>SIEC_</XMLNazwaFakSt></P>", "SIEC_FV_12_2015.xml"},
      {"FV/12/2015", "2", "<P><XMLNazwaFakSt>a/b_</XMLNazwaFakSt><XMLNazwaFakZm>ID</XMLNazwaFakZm></P>",
       "a_b_@.xml"},
      {"FV/12/2015", "2", "<P><XMLNazwaFakZm>POZYCJA</XMLNazwaFakZm></P>", "3.xml"},
      {"FV/12/2015", "2", "<P><XMLNazwaFakSt>O'Brien_</XMLNazwaFakSt></P>", "O'Brien_FV_12_2015.xml"},
      {"ZD/7/2024", "1", "", "ZD_7_2024.xml"},
      {"ZD/7/2024", "1", "<P><XMLNazwaZamSt>ZAM-</XMLNazwaZamSt></P>", "ZAM-ZD_7_2024.xml"},
  };
  const std::string invoice = value("SELECT min(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY");
  const std::string order = value("SELECT min(ID_ZAMOWIENIA) FROM ZAMOWIENIE");
  for (const Case& c : cases) {
    const bool isInvoice = std::string(c.kind) == "2";
    const std::string id = isInvoice ? invoice : order;
    // Each case overwrites the number of the same invoice or order. The number goes into the
    // literal unescaped, so apostrophes belong only in the profile column of the cases.
    exec(std::string(isInvoice ? "UPDATE DOKUMENT_HANDLOWY SET NUMER = '"
                               : "UPDATE ZAMOWIENIE SET NUMER = '") +
         c.number + "' WHERE " + (isInvoice ? "ID_DOKUMENTU_HANDLOWEGO = " : "ID_ZAMOWIENIA = ") + id);
    std::string profile = c.profile;
    // Doubles each apostrophe for the SQL literal. In the O'Brien profile the apostrophe is at
    // index 19; after the insert the pair fills 19 and 20, and the search goes on at 21. Going on
    // at 20 would find the second one again and never end.
    for (std::size_t at = profile.find('\''); at != std::string::npos; at = profile.find('\'', at + 2))
      profile.insert(at, "'");
    std::string expected = c.expected;
    if (const std::size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, id);
    EXPECT_EQ(first("CALL  AL_XMLObliczNazwePliku(" + id + ", 1, 3, " + c.kind + ", '" + profile + "')"),
              expected)
        << c.number << " " << c.profile;
  }
  // An unknown document and an unknown kind are reported as text starting with "error: ". rfind
  // from position 0 matches only at the start, so a file name or "<no row>" fails the check.
  EXPECT_EQ(first("CALL AL_XMLObliczNazwePliku(999999, 1, 1, 2, '')").rfind("error: ", 0), 0u);
  EXPECT_EQ(first("CALL AL_XMLObliczNazwePliku(" + invoice + ", 1, 1, 7, '')").rfind("error: ", 0), 0u);
}

TEST_F(XmlProfileProcedures, WindowParametersAreStoredPerUserAndOverwritten) {
  // Same window, parameter and user twice: the second value has to replace the first, leaving one
  // row and not two.
  EXPECT_EQ(call("call RM_ZapiszParamOkna('Zamowienie_Upd', 'sortowanie', 2, 'NUMER')"), Table{});
  EXPECT_EQ(call("call RM_ZapiszParamOkna('Zamowienie_Upd', 'sortowanie', 2, 'DATA DESC')"), Table{});
  EXPECT_EQ(rows("SELECT ID_UZYTKOWNIKA, WARTOSC FROM PARAMETRY_OKIEN WHERE OKNO = 'Zamowienie_Upd'"),
            (Table{{"2", "DATA DESC"}}));
  EXPECT_EQ(
      rows("SELECT WARTOSC FROM PARAMETRY_OKIEN WHERE OKNO = 'Dokument_Handlowy_Upd' AND ID_UZYTKOWNIKA = 1"),
      (Table{{"NUMER"}}))
      << "the other user's parameter stays";
}

TEST_F(XmlProfileProcedures, ProfileSettingsOrTheConfigurationShapeTheInvoice) {
  // The invoice's first item must have an article with a PKWiU, otherwise the empty and the filled
  // classification columns checked below would look the same.
  const std::string id = value(
      "SELECT min(p.ID_DOKUMENTU_HANDLOWEGO) FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN ARTYKUL a ON "
      "a.ID_ARTYKULU = "
      "p.ID_ARTYKULU WHERE ifnull(a.PKWIU, '') <> '' AND p.LP = 1");
  ASSERT_FALSE(id.empty());
  const std::string pkwiu = value(
      "SELECT a.PKWIU FROM POZYCJA_DOKUMENTU_HANDLOWEGO p JOIN ARTYKUL a ON a.ID_ARTYKULU = p.ID_ARTYKULU "
      "WHERE "
      "p.ID_DOKUMENTU_HANDLOWEGO = " +
      id + " ORDER BY p.LP LIMIT 1");
  // Finds a party by the role in column 1, whatever its place in the result. For a missing role it
  // returns an empty vector, on which at() throws, so the test fails instead of reading past the
  // end.
  auto role = [](const Table& parties, const std::string& name) {
    for (const auto& r : parties)
      if (r.at(1) == name) return r;
    return std::vector<std::string>{};
  };
  // Without a profile: the configuration parameters (and the company's ILN
  // where the parameter is empty).
  Table parties = call("call RM_XMLFakturaPartiesExport(1, " + id + ", 'ECOD', '')");
  EXPECT_EQ(role(parties, "Seller").at(2), value("SELECT ILN FROM FIRMA WHERE ID_FIRMY = 1"));
  EXPECT_EQ(role(parties, "Seller").at(4), "DOST-0042");
  EXPECT_EQ(role(parties, "OrderedBy").at(2), "");
  Table lines = call("call RM_XMLFakturaPozycjeExport(1, " + id + ", '')");
  // Columns 6 and 7 stay empty although the article has a PKWiU: without a profile nothing asks
  // for the classification.
  EXPECT_EQ(lines.at(0).at(6), "");
  EXPECT_EQ(lines.at(0).at(7), "");

  // With one: its elements, even when the configuration holds others.
  exec("UPDATE PARAMETRY_KONFIGURACJI SET WARTOSC = '5900000000001' WHERE KLUCZ = 'ILNOrderedBy'");
  // The text is pasted into a SQL literal, so K''1 is already doubled and arrives as K'1. The
  // three ILNs differ from each other and from the configured one, so a value taken from the wrong
  // element shows.
  const std::string profile =
      "<PROFIL><ILNfirmy>5901111111111</ILNfirmy><ILNDelPFak>5902222222222</ILNDelPFak><ILNOrderedBy>"
      "5903333333333</ILNOrderedBy><CodeByBuyerFak>K''1</CodeByBuyerFak><SWWPKWiU>Tak</SWWPKWiU></PROFIL>";
  parties = call("call RM_XMLFakturaPartiesExport(1, " + id + ", 'ECOD', '" + profile + "')");
  EXPECT_EQ(role(parties, "Seller").at(2), "5901111111111");
  EXPECT_EQ(role(parties, "Seller").at(4), "K'1");
  EXPECT_EQ(role(parties, "DeliveryPoint").at(2), "5902222222222");
  EXPECT_EQ(role(parties, "OrderedBy").at(2), "5903333333333");
  lines = call("call RM_XMLFakturaPozycjeExport(1, " + id + ", '" + profile + "')");
  // SWWPKWiU set to Tak fills both columns, the classification's name and the article's code.
  EXPECT_EQ(lines.at(0).at(6), "PKWiU");
  EXPECT_EQ(lines.at(0).at(7), pkwiu);
  // The delivery point's ILN from the profile is repeated in the invoice lines, not only among the
  // parties.
  EXPECT_EQ(lines.at(0).at(15), "5902222222222");
  // A profile without the key gives an empty value, not the configuration's.
  parties = call("call RM_XMLFakturaPartiesExport(1, " + id + ", 'ECOD', '<PROFIL><X>1</X></PROFIL>')");
  // The configuration still holds 5900000000001 at this point, so an empty value shows that it was
  // not consulted.
  EXPECT_EQ(role(parties, "OrderedBy").at(2), "");
  EXPECT_EQ(role(parties, "Seller").at(4), "");
}

TEST_F(XmlProfileProcedures, HostileTextsArriveExactlyAndChangeNothingElse) {
  const std::string id =
      value("SELECT min(ID_DOKUMENTU_HANDLOWEGO) FROM DOKUMENT_HANDLOWY WHERE KOREKTA = 0");
  const std::string buyer =
      value("SELECT ID_KONTRAHENTA FROM DOKUMENT_HANDLOWY WHERE ID_DOKUMENTU_HANDLOWEGO = " + id);
  // Written natively with bound values, the way a host program stores them.
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(
                raw_->get(),
                "UPDATE KONTRAHENT SET NAZWA_PELNA = ?1, ULICA = ?2, NR_DOMU = ?3, NR_LOKALU = NULL, "
                "MIEJSCOWOSC = ?4 WHERE ID_KONTRAHENTA = ?5",
                -1, &stmt, nullptr),
            SQLITE_OK);
  // In the order of ?1 to ?4: an apostrophe, a text that would close a literal and add a
  // statement, a double quote, and the end mark of an XML CDATA section.
  const char* hostile[] = {"O'Brien", "x'); DELETE FROM ARTYKUL;--", "a\"b", "]]>"};
  // SQLite numbers parameters from 1, hence i + 1. A length of -1 reads up to the terminating
  // zero, and SQLITE_TRANSIENT makes SQLite keep its own copy.
  for (int i = 0; i < 4; ++i) sqlite3_bind_text(stmt, i + 1, hostile[i], -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 5, buyer.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  // This text already looks escaped. It must come back as these five characters, neither decoded
  // to "&" nor escaped a second time.
  exec("UPDATE POZYCJA_DOKUMENTU_HANDLOWEGO SET NAZWA = '&amp;' WHERE ID_DOKUMENTU_HANDLOWEGO = " + id);
  exec("UPDATE DOKUMENT_HANDLOWY SET NUMER = '../../x' WHERE ID_DOKUMENTU_HANDLOWEGO = " + id);
  // Taken after the test's own updates, so that a difference at the end can only come from the
  // calls in between.
  const std::uint64_t before = contentHash(*raw_);
  const std::string articles = value("SELECT count(*) FROM ARTYKUL");

  const Table parties = call("call RM_XMLFakturaPartiesExport(1, " + id + ", 'ECOD', '')");
  ASSERT_FALSE(parties.empty());
  EXPECT_EQ(parties[0][1], "Buyer");
  // Columns 8, 9, 10 and 12 carry the name, street, house number and town bound above.
  EXPECT_EQ(parties[0][8], "O'Brien");
  EXPECT_EQ(parties[0][9], "x'); DELETE FROM ARTYKUL;--");
  EXPECT_EQ(parties[0][10], "a\"b");
  EXPECT_EQ(parties[0][12], "]]>");
  const Table lines = call("call RM_XMLFakturaPozycjeExport(1, " + id + ", '')");
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) EXPECT_EQ(l[1], "&amp;");
  // The header keeps the number exactly as stored; only the file name made from it has its slashes
  // replaced.
  EXPECT_EQ(first("call RM_XMLFakturaNaglowekExport(" + id + ", 0, '')"), "../../x");
  EXPECT_EQ(first("CALL  AL_XMLObliczNazwePliku(" + id + ", 1, 1, 2, '')"), ".._.._x.xml");
  // A profile text that tries to end its literal is one value to the
  // procedures.
  const std::string profile =
      "<P><ILNfirmy>x''); DELETE FROM ARTYKUL;--</ILNfirmy><ILNDelPFak>O''Brien</ILNDelPFak></P>";
  const Table withProfile = call("call RM_XMLFakturaPartiesExport(1, " + id + ", 'ECOD', '" + profile + "')");
  ASSERT_GE(withProfile.size(), 3u);
  // The checks in the loop run only for roles that occur. Without this flag a result lacking the
  // Seller row would pass unnoticed.
  bool seller = false;
  for (const auto& r : withProfile) {
    if (r[1] == "Seller") {
      seller = true;
      EXPECT_EQ(r[2], "x'); DELETE FROM ARTYKUL;--");
    }
    if (r[1] == "DeliveryPoint") {
      EXPECT_EQ(r[2], "O'Brien");
    }
  }
  EXPECT_TRUE(seller);
  for (const char* text :
       {"call RM_XMLFakturaInvoiceSummaryExport(", "call RM_XMLFakturaTaxSummaryExport("}) {
    // Only the presence of rows matters here: the apostrophes in the profile must not break these
    // calls.
    EXPECT_FALSE(call(std::string(text) + id + ", '" + profile + "')").empty());
  }
  // The count covers the table the planted DELETE names; the hash after it catches changes to
  // other contents too.
  EXPECT_EQ(value("SELECT count(*) FROM ARTYKUL"), articles);
  EXPECT_EQ(contentHash(*raw_), before) << "the export's procedures wrote to the database";
}

}  // namespace
}  // namespace travex::host::db::testing
