/*
 * Checks the table layout of the four export kinds and the choice of a kind from the exchange
 * state. The first test walks the tables of each kind and compares their number, both ends and the
 * module name, then goes back from the module name to the kind. The second test changes the mode
 * fields of a single state object step by step, so each expectation rests on the assignments
 * before it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "module/documents/document_exchange.hpp"
#include "module/exchange/exchange_modules.hpp"

namespace travex::documents {
namespace {

using exchange::DocumentKind;

TEST(DocumentTables, EachKindHoldsItsSectionsOnceInOrder) {
  struct Case {
    DocumentKind kind;
    std::size_t sections;
    std::string_view first, last, module;
  };
  const Case cases[] = {
      {DocumentKind::DocumentPositions, 11, "CENA", "KOD_KRESKOWY", "POZYCJE_DOKUMENTU_MAGAZYNOWEGO"},
      {DocumentKind::Documents, 20, "KONTRAHENT", "KOD_KRESKOWY", "DOKUMENTY_MAGAZYNOWE"},
      {DocumentKind::OrderPositions, 8, "CENA", "DEFINICJA_PRODUKTU", "POZYCJE_ZAMOWIENIA"},
      {DocumentKind::Orders, 16, "KONTRAHENT", "OSOBA_POWIAZANA", "ZAMOWIENIA"},
  };
  for (const Case& c : cases) {
    const auto tables = exchange::documentTables(c.kind);
    ASSERT_EQ(tables.size(), c.sections) << c.module;
    std::set<std::string_view> names;
    for (const auto& t : tables) {
      EXPECT_FALSE(t.name.empty()) << c.module;
      EXPECT_FALSE(t.label.empty()) << t.name;
      names.insert(t.name);
    }
    // The set drops repeated names, so a size equal to the section count proves that no table
    // occurs twice.
    EXPECT_EQ(names.size(), c.sections) << c.module;
    EXPECT_EQ(tables.front().name, c.first);
    EXPECT_EQ(tables.back().name, c.last);
    EXPECT_EQ(exchange::documentModule(c.kind).name, c.module);
    EXPECT_EQ(exchange::documentKindByModule(c.module), c.kind);
  }
  // The articles come before the product definitions in every kind.
  for (DocumentKind kind : {DocumentKind::DocumentPositions, DocumentKind::Documents,
                            DocumentKind::OrderPositions, DocumentKind::Orders}) {
    const auto tables = exchange::documentTables(kind);
    // Both start at 0, so a kind without DEFINICJA_PRODUKTU fails the strict comparison below.
    std::size_t article = 0, definition = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      if (tables[i].name == "ARTYKUL") article = i;
      if (tables[i].name == "DEFINICJA_PRODUKTU") definition = i;
    }
    EXPECT_LT(article, definition);
  }
  // The trailing space is part of the label; the comparison is exact.
  EXPECT_EQ(exchange::documentTables(DocumentKind::Documents)[16].label, "Eksport pozycji dokumentów ");
  EXPECT_FALSE(exchange::documentKindByModule("KONTRAHENT"));
}

TEST(DocumentTables, DocumentModeComesBeforeOrderMode) {
  DocumentExchangeState s;
  EXPECT_FALSE(exportKind(s));
  s.orderMode = 1;
  EXPECT_EQ(exportKind(s), DocumentKind::Orders);
  s.orderMode = 2;
  EXPECT_EQ(exportKind(s), DocumentKind::OrderPositions);
  // orderMode is still 2 here, which shows that a set documentMode wins over it.
  s.documentMode = 1;
  EXPECT_EQ(exportKind(s), DocumentKind::Documents);
  s.documentMode = 2;
  EXPECT_EQ(exportKind(s), DocumentKind::DocumentPositions);
}

}  // namespace
}  // namespace travex::documents
