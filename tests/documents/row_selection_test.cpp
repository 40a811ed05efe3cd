// The dependent rows of every table of every export kind, against an
// oracle: the closure computed here in C++ from the plain rows of the
// fixture's tables, by the definitions of each table's rows (the marked
// documents and orders of the warehouse, the anchor positions, the article
// set and so on). For every section of every kind the file holds exactly
// the oracle's rows, each once, its row-count line says as many, and the
// count statement counts exactly the rows its row statement returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "module/documents/row_selection.hpp"
#include "tests/documents/document_fixture.hpp"

namespace travex::documents::testing {
namespace {

using exchange::testing::readSections;
using exchange::testing::SectionRead;
using Keys = std::set<std::string>;

// The columns that tell one row of a table from another.
const std::map<std::string, std::vector<std::string>> kKeyColumns = {
    {"KONTRAHENT", {"ID_KONTRAHENTA"}},
    {"KONTAKT", {"ID_KONTAKTU"}},
    {"KLASYFIKACJA_KONTRAHENTA", {"ID_KLASYFIKACJI"}},
    {"BANKI", {"ID_BANKU"}},
    {"RACHUNEK_KONTRAHENTA", {"ID_RACHUNKU"}},
    {"CENA", {"ID_CENY"}},
    {"GRUPA_KONTRAHENTA", {"ID_GRUPY"}},
    {"KATEGORIA_ARTYKULU", {"ID_KATEGORII"}},
    {"CENA_KATEGORII", {"ID_KATEGORII", "ID_CENY"}},
    {"JEDNOSTKA", {"ID_JEDNOSTKI"}},
    {"ARTYKUL", {"ID_ARTYKULU"}},
    {"CENA_ARTYKULU", {"ID_ARTYKULU", "ID_CENY"}},
    {"POZYCJA_DOKUMENTU_MAGAZYNOWEGO", {"ID_POZ_DOK_MAG"}},
    {"ZAMIENNIK", {"ID_ARTYKULU", "ID_ZAMIENNIKA"}},
    {"DEFINICJA_PRODUKTU", {"ID_DEFINICJI"}},
    {"KOD_EGZEMPLARZA", {"ID_KODU"}},
    {"KOD_KRESKOWY", {"ID_MAGAZYNU", "KOD_KRESKOWY"}},
    {"MAGAZYN", {"ID_MAGAZYNU"}},
    {"DOKUMENT_MAGAZYNOWY", {"ID_DOK_MAGAZYNOWEGO"}},
    {"ZAMOWIENIE", {"ID_ZAMOWIENIA"}},
    {"POZYCJA_ZAMOWIENIA", {"ID_POZYCJI_ZAMOWIENIA"}},
    {"OSOBA_POWIAZANA", {"ID_OSOPOW"}},
};

// The fixture's rows, as plain values ("" for NULL).
struct World {
  // The references that one article row carries; an empty string means that it has none. The order
  // of the members matters, because load() fills them by position.
  struct Article {
    std::string category, price, unit, unitBuy, unitSell, product;
  };
  std::map<std::string, Article> articles;
  // Rows kept as lists of columns. The oracle reads them by index, so the order of columns in the
  // SELECT statements of load() is part of their meaning.
  std::vector<std::vector<std::string>> substitutes, definitions, units, categoryPrices, articlePrices,
      barCodes, serials, contacts, accounts, persons, documentPositions, orderPositions, marks;
  // Keyed by the id in column 0, which also stays in the row, so the indexes match the SELECT
  // lists here too.
  std::map<std::string, std::vector<std::string>> contractors, documents, orders, prices;
};

// Turns NULL into an empty string, which lets the oracle test for a missing reference with
// empty().
std::vector<std::vector<std::string>> plain(const std::vector<NativeRow>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const NativeRow& r : rows) {
    std::vector<std::string> v;
    for (const auto& value : r) v.push_back(value.value_or(""));
    out.push_back(std::move(v));
  }
  return out;
}

// Indexes the rows by their first column. That column has to be unique, since a later row with the
// same key replaces the earlier one.
std::map<std::string, std::vector<std::string>> byFirst(const std::vector<NativeRow>& rows) {
  std::map<std::string, std::vector<std::string>> out;
  for (auto& r : plain(rows)) out[r[0]] = r;
  return out;
}

// What an export of a kind takes from the world, by the rules of each table.
struct Case {
  const char* name;
  DocumentKind kind;
  // The owning document or order of a positions kind. The header kinds leave it empty and take
  // their owners from the marks.
  std::string givenId;
  double user = 1;
  // Position ids that narrow a positions kind; an empty list means all positions of the owner.
  std::vector<std::string> markedPositions{};  // usage 212
};

// Computes the expected row keys for each table. It goes outwards from the owners to their
// positions, from there to the articles, and then to the rows that hang on those articles;
// contractors and warehouses follow from the owners. A table without an entry in the result is
// expected to have no rows.
std::map<std::string, Keys> oracle(const World& w, const Case& c) {
  const std::string warehouse = "1";
  // Marks hold the session as text, while the case holds a double. to_string on the double itself
  // would give "3.000000" and match nothing, hence the cast to int.
  const std::string user = c.user == 1 ? "1" : std::to_string(static_cast<int>(c.user));
  // Collects the marked ids of one usage for this user; the columns of a mark are id, usage and
  // session.
  auto markedOf = [&](const std::string& usage) {
    Keys ids;
    for (const auto& m : w.marks) {
      if (m[1] == usage && m[2] == user) ids.insert(m[0]);
    }
    return ids;
  };
  // Two independent splits of the four kinds: documents against orders, and whole headers against
  // single positions. The branches below combine them.
  const bool documents = c.kind == DocumentKind::DocumentPositions || c.kind == DocumentKind::Documents;
  const bool headers = c.kind == DocumentKind::Documents || c.kind == DocumentKind::Orders;

  // The marked documents or orders of the warehouse.
  Keys owners;
  if (c.kind == DocumentKind::Documents) {
    for (const std::string& id : markedOf("1")) {
      auto d = w.documents.find(id);
      // A mark counts only if its row exists and lies in warehouse 1, so marks on other
      // warehouses' documents are passed over.
      if (d != w.documents.end() && d->second[1] == warehouse) owners.insert(id);
    }
  } else if (c.kind == DocumentKind::Orders) {
    for (const std::string& id : markedOf("202")) {
      auto o = w.orders.find(id);
      if (o != w.orders.end() && o->second[1] == warehouse) owners.insert(id);
    }
  } else {
    // The given id is taken as it stands, with no look at its warehouse. That is why document 3
    // can be exported by positions although a documents export leaves it out.
    owners.insert(c.givenId);
  }
  // Anchor positions: id and article.
  std::vector<std::pair<std::string, std::string>> anchor;
  // An empty filter lets all positions of the owners through; it does not mean that none was
  // chosen.
  const Keys filter(c.markedPositions.begin(), c.markedPositions.end());
  // Both position lists have the columns position, owner, article, so one loop serves documents
  // and orders.
  for (const auto& p : documents ? w.documentPositions : w.orderPositions) {
    if (!owners.count(p[1])) continue;
    if (!filter.empty() && !filter.count(p[0])) continue;
    anchor.emplace_back(p[0], p[2]);
  }
  Keys positionIds, positionArticles;
  for (const auto& [id, article] : anchor) {
    positionIds.insert(id);
    positionArticles.insert(article);
  }
  // Four sets reached from the position articles, kept apart because the tables below use
  // different combinations of them.
  Keys substitutes, components, productComponents, products;
  for (const auto& z : w.substitutes) {
    if (positionArticles.count(z[0])) substitutes.insert(z[1]);
  }
  // An article can name another article as its product. The definitions of that product are
  // followed, not just those of the position article itself.
  for (const std::string& a : positionArticles) {
    if (w.articles.count(a) && !w.articles.at(a).product.empty()) products.insert(w.articles.at(a).product);
  }
  // The same definitions are read from two starting points. In the fixture 103 is a direct
  // component of a position article, while 201 is a component reached through the product. 103
  // gets into the article table but 201 does not; for units it is the other way round.
  for (const auto& d : w.definitions) {
    if (positionArticles.count(d[1])) components.insert(d[2]);
    if (products.count(d[1])) productComponents.insert(d[2]);
  }
  // Components reached through the product are left out of this set on purpose. The lookup drops
  // ids that have no article row, and the set keeps an article once even if it is both a position
  // article and a substitute, as 101 is.
  Keys articleSet;
  for (const Keys* part : {&positionArticles, &substitutes, &components}) {
    for (const std::string& a : *part) {
      if (w.articles.count(a)) articleSet.insert(a);
    }
  }
  // Collects one reference column over a set of articles, leaving out unknown articles and empty
  // references.
  auto field = [&](const Keys& articles, std::string World::Article::*member) {
    Keys out;
    for (const std::string& a : articles) {
      if (w.articles.count(a) && !(w.articles.at(a).*member).empty()) out.insert(w.articles.at(a).*member);
    }
    return out;
  };

  std::map<std::string, Keys> e;
  e["ARTYKUL"] = articleSet;
  e["KATEGORIA_ARTYKULU"] = field(articleSet, &World::Article::category);
  Keys prices = field(articleSet, &World::Article::price);
  // Document kinds add the prices of the categories, but just those of the position articles.
  // Categories that come in through substitutes or components add none here.
  if (documents) {
    const Keys positionCategories = field(positionArticles, &World::Article::category);
    for (const auto& cp : w.categoryPrices) {
      if (positionCategories.count(cp[0])) prices.insert(cp[1]);
    }
  }
  if (c.kind == DocumentKind::Documents) {
    // Only the price kinds that travel with inter-warehouse moves.
    Keys travelling;
    // Columns 1 and 2 are ID_FIRMY and EKSPORT_MM; both must be 1. Price 2 of the fixture is
    // dropped by this. The condition holds for whole documents, not for document positions.
    for (const std::string& p : prices) {
      auto it = w.prices.find(p);
      if (it != w.prices.end() && it->second[1] == "1" && it->second[2] == "1") travelling.insert(p);
    }
    prices = travelling;
  }
  e["CENA"] = prices;
  // Taken from the full article set, unlike the narrower categories used for the prices above.
  const Keys categories = e["KATEGORIA_ARTYKULU"];
  for (const auto& cp : w.categoryPrices) {
    if (documents && categories.count(cp[0])) e["CENA_KATEGORII"].insert(cp[0] + "|" + cp[1]);
  }
  for (const auto& ap : w.articlePrices) {
    if (documents && articleSet.count(ap[0])) e["CENA_ARTYKULU"].insert(ap[0] + "|" + ap[1]);
  }
  // Orders take units from the position articles alone. Documents add the substitutes and the
  // components reached through the product, yet not the direct components: unit 3 of article 103
  // stays out.
  Keys unitArticles = positionArticles;
  if (documents) {
    unitArticles.insert(productComponents.begin(), productComponents.end());
    unitArticles.insert(substitutes.begin(), substitutes.end());
  }
  // An article can refer to three units: its main one and those for buying and selling. The set
  // merges them when they are the same.
  for (const Keys& part :
       {field(unitArticles, &World::Article::unit), field(unitArticles, &World::Article::unitBuy),
        field(unitArticles, &World::Article::unitSell)}) {
    e["JEDNOSTKA"].insert(part.begin(), part.end());
  }
  // Units that belong to a position article are added even when none of its three references names
  // them.
  for (const auto& u : w.units) {
    if (positionArticles.count(u[1])) e["JEDNOSTKA"].insert(u[0]);
  }
  for (const auto& z : w.substitutes) {
    if (positionArticles.count(z[0])) e["ZAMIENNIK"].insert(z[0] + "|" + z[1]);
  }
  // Follows the product and not the position article, so a definition hanging directly on a
  // position article counts only if that article is also a product in the set.
  for (const auto& d : w.definitions) {
    if (products.count(d[1])) e["DEFINICJA_PRODUKTU"].insert(d[0]);
  }
  for (const auto& b : w.barCodes) {
    if (documents && articleSet.count(b[2])) e["KOD_KRESKOWY"].insert(b[0] + "|" + b[1]);
  }
  // A serial code has a column for the document position and one for the order position. The kind
  // decides which is compared, since ids of the two position tables can be equal.
  for (const auto& s : w.serials) {
    if (positionIds.count(documents ? s[1] : s[2])) e["KOD_EGZEMPLARZA"].insert(s[0]);
  }
  if (documents) {
    e["POZYCJA_DOKUMENTU_MAGAZYNOWEGO"] = positionIds;
  } else {
    e["POZYCJA_ZAMOWIENIA"] = positionIds;
  }

  // Positions kinds have no contractor, warehouse or header tables, so their result ends before
  // this block.
  if (headers) {
    Keys contractors;
    for (const std::string& id : owners) {
      const auto& row = documents ? w.documents.at(id) : w.orders.at(id);
      if (!row[2].empty()) contractors.insert(row[2]);
    }
    // Only orders bring the payers along, and just one step: the payer of a payer is not followed.
    Keys withPayers = contractors;
    if (!documents) {
      for (const std::string& k : contractors) {
        if (w.contractors.count(k) && !w.contractors.at(k)[1].empty())
          withPayers.insert(w.contractors.at(k)[1]);
      }
    }
    for (const std::string& k : withPayers) {
      if (w.contractors.count(k)) e["KONTRAHENT"].insert(k);
    }
    // Groups and classifications come from the direct contractors; a payer that is added only as a
    // payer brings neither.
    for (const std::string& k : contractors) {
      if (!w.contractors.count(k)) continue;
      if (!w.contractors.at(k)[2].empty()) e["GRUPA_KONTRAHENTA"].insert(w.contractors.at(k)[2]);
      if (!w.contractors.at(k)[3].empty()) e["KLASYFIKACJA_KONTRAHENTA"].insert(w.contractors.at(k)[3]);
    }
    for (const auto& k : w.contacts) {
      if (withPayers.count(k[1])) e["KONTAKT"].insert(k[0]);
    }
    // The two lines use different sets. An account is taken for contractors and payers, its bank
    // for direct contractors alone.
    for (const auto& a : w.accounts) {
      if (withPayers.count(a[1])) e["RACHUNEK_KONTRAHENTA"].insert(a[0]);
      if (contractors.count(a[1])) e["BANKI"].insert(a[2]);
    }
    for (const auto& p : w.persons) {
      if (withPayers.count(p[1])) e["OSOBA_POWIAZANA"].insert(p[0]);
    }
    if (documents) {
      e["DOKUMENT_MAGAZYNOWY"] = owners;
      // The own warehouse is expected even when no document is marked, as in the case of user 3.
      // Target warehouses are added where a document names one.
      e["MAGAZYN"].insert(warehouse);
      for (const std::string& id : owners) {
        if (!w.documents.at(id)[3].empty()) e["MAGAZYN"].insert(w.documents.at(id)[3]);
      }
    } else {
      e["ZAMOWIENIE"] = owners;
    }
  }
  return e;
}

class RowSelectionTest : public DocumentFixture {
 protected:
  // Reads the tables with plain SELECT statements that have no conditions or joins, so the
  // selection rules under test have no part in building the expected result. A change to a column
  // list here needs the matching index changed in oracle().
  World load() const {
    World w;
    for (const auto& r :
         plain(native("SELECT ID_ARTYKULU, ID_KATEGORII, ID_CENY_DOM, ID_JEDNOSTKI, "
                      "ID_JEDNOSTKI_ZAK, ID_JEDNOSTKI_SPRZ, ID_ARTYKULU_PROD FROM ARTYKUL"))) {
      w.articles[r[0]] = {r[1], r[2], r[3], r[4], r[5], r[6]};
    }
    w.substitutes = plain(native("SELECT ID_ARTYKULU, ID_ZAMIENNIKA FROM ZAMIENNIK"));
    w.definitions = plain(native("SELECT ID_DEFINICJI, ID_ARTYKULU, ID_SKLADNIKA FROM DEFINICJA_PRODUKTU"));
    w.units = plain(native("SELECT ID_JEDNOSTKI, ID_ARTYKULU FROM JEDNOSTKA"));
    w.categoryPrices = plain(native("SELECT ID_KATEGORII, ID_CENY FROM CENA_KATEGORII"));
    w.articlePrices = plain(native("SELECT ID_ARTYKULU, ID_CENY FROM CENA_ARTYKULU"));
    w.barCodes = plain(native("SELECT ID_MAGAZYNU, KOD_KRESKOWY, ID_ARTYKULU FROM KOD_KRESKOWY"));
    w.serials =
        plain(native("SELECT ID_KODU, ID_POZYCJI_DOK_MAG, ID_POZYCJI_ZAMOWIENIA FROM KOD_EGZEMPLARZA"));
    w.contacts = plain(native("SELECT ID_KONTAKTU, ID_KONTRAHENTA FROM KONTAKT"));
    w.accounts = plain(native("SELECT ID_RACHUNKU, ID_KONTRAHENTA, ID_BANKU FROM RACHUNEK_KONTRAHENTA"));
    w.persons = plain(native("SELECT ID_OSOPOW, ID_KONTRAHENTA FROM OSOBA_POWIAZANA"));
    w.documentPositions = plain(native(
        "SELECT ID_POZ_DOK_MAG, ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"));
    w.orderPositions =
        plain(native("SELECT ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU FROM POZYCJA_ZAMOWIENIA"));
    w.marks = plain(native("SELECT ID, UZYCIE, ID_SESJI FROM ZAZNACZONE"));
    w.contractors =
        byFirst(native("SELECT ID_KONTRAHENTA, ID_PLATNIKA, ID_GRUPY, ID_KLASYFIKACJI FROM KONTRAHENT"));
    w.documents =
        byFirst(native("SELECT ID_DOK_MAGAZYNOWEGO, ID_MAGAZYNU, ID_KONTRAHENTA, ID_MAGAZYNU_DOCELOWEGO FROM "
                       "DOKUMENT_MAGAZYNOWY"));
    w.orders = byFirst(native("SELECT ID_ZAMOWIENIA, ID_MAGAZYNU, ID_KONTRAHENTA FROM ZAMOWIENIE"));
    w.prices = byFirst(native("SELECT ID_CENY, ID_FIRMY, EKSPORT_MM FROM CENA"));
    return w;
  }

  // The count statement's number and the rows of the row statement of each
  // section, from the statements the export sent: each section's count
  // follows its catalogue query, its row statement the count.
  void expectCountsMatchRows(const std::vector<std::string>& statements, const std::string& label) {
    // Works on the recorded order of statements: catalogue query, count, rows. An extra statement
    // between them would make the fixed offsets point at the wrong text.
    for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
      if (statements[i].rfind("SELECT * FROM INFORMACJE_KOLUMNY WHERE Expr1=", 0) != 0) continue;
      const std::string count = statements[i + 1];
      // The statements are run again after the export, so the marks they depend on must still be
      // in place when this is called.
      auto counted = db_->query(count);
      ASSERT_TRUE(counted.isOk()) << counted.status().message();
      SqlRow row;
      ASSERT_TRUE((*counted)->next(row));
      const std::string n = row[0].value_or("");
      // A count of 0 ends the check for this section; the statement two places on is taken for its
      // row statement only when there are rows to read.
      if (n == "0") continue;
      ASSERT_LT(i + 2, statements.size());
      auto rows = db_->query(statements[i + 2]);
      ASSERT_TRUE(rows.isOk()) << rows.status().message();
      std::size_t returned = 0;
      while ((*rows)->next(row)) ++returned;
      EXPECT_EQ(std::to_string(returned), n) << label << ":\n" << count << "\n" << statements[i + 2];
    }
  }
};

// Builds one key per exported row from the columns in kKeyColumns, joined by a bar in the same
// order as the oracle writes them. An article price of article 100 and price 2 would read 100|2 on
// both sides.
Keys keysOf(const SectionRead& s) {
  Keys keys;
  // at() throws for a table missing from the map, so a new section needs its key columns entered
  // there first.
  const std::vector<std::string>& names = kKeyColumns.at(s.table);
  for (const auto& row : s.rows) {
    std::string key;
    for (const std::string& name : names) {
      const auto at = std::find(s.columns.begin(), s.columns.end(), name);
      EXPECT_NE(at, s.columns.end()) << s.table << " " << name;
      if (at == s.columns.end()) continue;
      if (!key.empty()) key += "|";
      key += row[static_cast<std::size_t>(at - s.columns.begin())];
    }
    // The set alone would hide a repeated row. Checking the result of insert is what enforces that
    // each row is exported once.
    EXPECT_TRUE(keys.insert(key).second) << s.table << ": row " << key << " twice";
  }
  return keys;
}

TEST_F(RowSelectionTest, EverySectionOfEveryKindHoldsTheClosureOnce) {
  const Case cases[] = {
      {"documents", DocumentKind::Documents, ""},
      {"document positions", DocumentKind::DocumentPositions, "1"},
      // The positions kinds have no warehouse condition.
      {"positions of another warehouse's document", DocumentKind::DocumentPositions, "3"},
      {"orders", DocumentKind::Orders, ""},
      {"order positions", DocumentKind::OrderPositions, "1"},
      {"marked order positions", DocumentKind::OrderPositions, "1", 1, {"2"}},
      {"documents of a user without marks", DocumentKind::Documents, "", 3},
      {"orders of user 2, of another warehouse's mark", DocumentKind::Orders, "", 2},
  };
  // Read once, before the loop. Marks of usage 212 that a case adds later are therefore not in it;
  // the oracle takes them from markedPositions.
  const World world = load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach({}, c.user);
    // Removes the position marks of the case before, which would otherwise still narrow the next
    // positions export.
    exec("DELETE FROM ZAZNACZONE WHERE UZYCIE=212");
    for (const std::string& p : c.markedPositions) exec("INSERT INTO ZAZNACZONE VALUES (" + p + ", 212, 1)");
    World w = world;
    // Leaves just the statements of the coming export for the count check at the end of the loop.
    gateway_->statements.clear();
    const exchange::ExportResult r = exportKind(c.kind, c.givenId);
    ASSERT_EQ(r.outcome, exchange::ExportOutcome::Finished) << r.message;
    const auto sections = readSections(bytes_);
    const auto tables = exchange::documentTables(c.kind);
    ASSERT_EQ(sections.size(), tables.size());
    // Not const, because operator[] below gives an empty set for a table that the oracle did not
    // fill. Such a section must then be present and empty.
    std::map<std::string, Keys> expected = oracle(w, c);
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const SectionRead& s = sections[i];
      SCOPED_TRACE(s.table);
      EXPECT_EQ(s.table, tables[i].name);
      EXPECT_TRUE(s.closed);
      // The row count written in the file is compared with the rows actually read from it.
      EXPECT_EQ(s.declared, s.rows.size());
      EXPECT_EQ(keysOf(s), expected[s.table]);
    }
    expectCountsMatchRows(gateway_->statements, c.name);
  }
}

// The fixture shows each path: named rows in, named rows out.
TEST_F(RowSelectionTest, TheFixtureShowsEachPath) {
  ASSERT_EQ(exportKind(DocumentKind::Documents).outcome, exchange::ExportOutcome::Finished);
  auto sections = readSections(bytes_);
  // Captures sections by reference, so the same lambda serves all three exports as long as
  // sections is read anew after each of them.
  auto keys = [&](std::string_view table) {
    return keysOf(*exchange::testing::findSection(sections, table));
  };
  // 101 is a position article and a substitute of 100: once.
  EXPECT_EQ(keys("ARTYKUL"), (Keys{"100", "101", "102", "103"}));
  // Units of the position articles, of the product component 201 and of
  // the substitute 102, and the own unit of 100; not those of the direct
  // component 103 (3).
  EXPECT_EQ(keys("JEDNOSTKA"), (Keys{"1", "2", "4", "5", "6"}));
  // The retail price (2) does not travel with moves.
  EXPECT_EQ(keys("CENA"), (Keys{"1", "3", "4"}));
  // Document 3 lies in warehouse 3: nothing of it; document 4 has no target.
  EXPECT_EQ(keys("DOKUMENT_MAGAZYNOWY"), (Keys{"1", "4"}));
  // 2 is the target warehouse of document 1, and 1 is the exporting warehouse itself.
  EXPECT_EQ(keys("MAGAZYN"), (Keys{"1", "2"}));
  // Contractor 1 has contractor 2 as payer, but a documents export does not take payers; the
  // orders export below does.
  EXPECT_EQ(keys("KONTRAHENT"), (Keys{"1"}));
  EXPECT_EQ(keys("KOD_EGZEMPLARZA"), (Keys{"1", "7"}));

  ASSERT_EQ(exportKind(DocumentKind::Orders).outcome, exchange::ExportOutcome::Finished);
  sections = readSections(bytes_);
  // Contractor 2 is the contractor of order 2 and the payer of contractor 1.
  EXPECT_EQ(keys("KONTRAHENT"), (Keys{"1", "2"}));
  EXPECT_EQ(keys("KONTAKT"), (Keys{"1", "2", "3"}));
  // Classifications and groups of the contractors only.
  EXPECT_EQ(keys("BANKI"), (Keys{"1", "2"}));

  // This mark narrows the export of order 1 to position 2. The article table shrinks with it to
  // 101, the article of that position, and the serial codes to the one on it.
  exec("INSERT INTO ZAZNACZONE VALUES (2, 212, 1)");
  ASSERT_EQ(exportKind(DocumentKind::OrderPositions, "1").outcome, exchange::ExportOutcome::Finished);
  sections = readSections(bytes_);
  EXPECT_EQ(keys("POZYCJA_ZAMOWIENIA"), (Keys{"2"}));
  EXPECT_EQ(keys("ARTYKUL"), (Keys{"101"}));
  EXPECT_EQ(keys("KOD_EGZEMPLARZA"), (Keys{"5"}));
}

// Shows that the choice of statements depends on both the table and the kind in the context: a
// table that the kind does not export gives an empty result.
TEST(RowSelectionStatements, OnlyTheRunningKindsTablesGetStatements) {
  SelectionContext c;
  c.kind = DocumentKind::DocumentPositions;
  EXPECT_TRUE(documentRowSelection("c.ID_CENY xxx ", "CENA", c));
  // Contractors belong to the whole-document export, so the positions kind gets no statement for
  // them.
  EXPECT_FALSE(documentRowSelection("c.ID_KONTRAHENTA xxx ", "KONTRAHENT", c));
  // CENA is a table of the order kinds too. It is the document kind in the context that makes the
  // order selection decline it.
  EXPECT_FALSE(orderRowSelection("c.ID_CENY xxx ", "CENA", c));
  c.kind = DocumentKind::Orders;
  EXPECT_TRUE(orderRowSelection("c.ID_KONTRAHENTA xxx ", "KONTRAHENT", c));
  EXPECT_FALSE(orderRowSelection("c.ID_KATEGORII xxx ", "CENA_KATEGORII", c));
  // The same table as two lines above, now refused by the document selection because the context
  // holds an order kind.
  EXPECT_FALSE(documentRowSelection("c.ID_KONTRAHENTA xxx ", "KONTRAHENT", c));
  // Every kind's tables, and the price statements end in the alias mm.
  for (DocumentKind kind : {DocumentKind::DocumentPositions, DocumentKind::Documents,
                            DocumentKind::OrderPositions, DocumentKind::Orders}) {
    c.kind = kind;
    for (const auto& t : exchange::documentTables(kind)) {
      // rowSelection has to find a statement for each table listed for the kind, so a table added
      // to documentTables without a selection fails here.
      auto s = rowSelection("c.X xxx ", t.name, c);
      ASSERT_TRUE(s) << t.name;
      if (t.name == "CENA") {
        // The closing alias shows that the price count reads from a derived table named mm.
        EXPECT_TRUE(std::string(s->count.markedText()).ends_with(") mm")) << s->count.literalText();
      }
    }
  }
}

}  // namespace
}  // namespace travex::documents::testing
