#include "module/documents/row_selection.hpp"

#include <vector>

#include "module/kernel/sql_runner.hpp"

namespace travex::documents {
namespace {

using exchange::DocumentKind;
using exchange::SectionStatements;

// The tables and conditions of a join, each list joined when the statement
// is written: from with ", ", where with " and ".
struct Join {
  std::vector<Sql> from;
  std::vector<Sql> where;
};

Join operator+(Join a, const Join& b) {
  a.from.insert(a.from.end(), b.from.begin(), b.from.end());
  a.where.insert(a.where.end(), b.where.begin(), b.where.end());
  return a;
}

Sql joined(const std::vector<Sql>& items, const Sql& separator) {
  Sql out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

Sql branch(const Sql& head, const Join& join) {
  Sql out = head + " from " + joined(join.from, ", ");
  if (!join.where.empty()) out += " where " + joined(join.where, " and ");
  return out;
}

// Tables reached on several paths; one path is a union of one.
SectionStatements unionShape(const Sql& list, const std::vector<Join>& paths, const Sql& alias,
                             const Sql& order = {}) {
  std::vector<Sql> counted;
  std::vector<Sql> plain;
  for (const Join& path : paths) {
    counted.push_back(branch("select distinct " + list, path));
    plain.push_back(branch("select " + list, path));
  }
  return SectionStatements{
      .count = " select count(*) from (" + joined(counted, " UNION ") + ") " + alias,
      .rows = " select distinct * from (" + joined(plain, " UNION ") + ") " + alias + order,
  };
}

// One path; the table's own key counted.
SectionStatements keyShape(const Sql& list, const Join& path, const Sql& key) {
  return SectionStatements{
      .count = branch("select count(distinct " + key + ")", path),
      .rows = branch("select distinct " + list, path),
  };
}

// The exported documents, orders or positions themselves.
SectionStatements anchorShape(const Sql& list, const Sql& table, const Sql& condition,
                              const Sql& order = {}) {
  return SectionStatements{
      .count = " select count(*) from " + table + " where " + condition,
      .rows = " select " + list + " from " + table + " c where " + condition + order,
  };
}

Sql marked(int usage, const SqlId& user) {
  return "SELECT ID FROM ZAZNACZONE WHERE UZYCIE=" + Sql::integer(usage) + " AND ID_SESJI=" + user;
}

// Marked documents (alias dok) and marked orders (alias zam) of the warehouse.
std::vector<Sql> markedDocuments(const SelectionContext& c) {
  return {"dok.id_magazynu=" + c.warehouse,
          "dok.id_dok_magazynowego in (" + marked(kUsageDocuments, c.user) + ")"};
}

std::vector<Sql> markedOrders(const SelectionContext& c) {
  return {"zam.id_magazynu=" + c.warehouse, "zam.id_zamowienia in (" + marked(kUsageOrders, c.user) + ")"};
}

Sql positionFilter(const SqlId& user) {
  return "p.id_pozycji_zamowienia in (select id from zaznaczone with (nolock) where uzycie=212 and "
         "id_sesji=" +
         user + ") ";
}

// The anchor positions (alias p).
Join anchorPositions(const SelectionContext& c) {
  switch (c.kind) {
    case DocumentKind::DocumentPositions:
      return {{"pozycja_dokumentu_magazynowego p"}, {"p.id_dok_magazynowego=" + c.givenId}};
    case DocumentKind::Documents:
      return Join{{"pozycja_dokumentu_magazynowego p", "dokument_magazynowy dok"},
                  {"p.id_dok_magazynowego=dok.id_dok_magazynowego"}} +
             Join{{}, markedDocuments(c)};
    case DocumentKind::OrderPositions: {
      Join j{{"pozycja_zamowienia p"}, {"p.id_zamowienia=" + c.givenId}};
      if (c.positionFilter) j.where.push_back(positionFilter(c.user));
      return j;
    }
    case DocumentKind::Orders:
      return Join{{"pozycja_zamowienia p", "zamowienie zam"}, {"p.id_zamowienia=zam.id_zamowienia"}} +
             Join{{}, markedOrders(c)};
  }
  return {};
}

// A way from the anchor to an identifier: the join that reaches it and the
// expression that names it.
struct Reach {
  Join join;
  Sql id;
};

// The article set: position articles, substitute articles, direct components.
std::vector<Reach> articleSet(const SelectionContext& c) {
  const Join p = anchorPositions(c);
  return {
      {p, "p.id_artykulu"},
      {Join{{"zamiennik z"}, {"z.id_artykulu=p.id_artykulu"}} + p, "z.id_zamiennika"},
      {Join{{"definicja_produktu d"}, {"d.id_artykulu=p.id_artykulu"}} + p, "d.id_skladnika"},
  };
}

// The contractors of the marked documents or orders, and (orders) their payers.
std::vector<Reach> contractors(const SelectionContext& c, bool payers) {
  if (c.kind == DocumentKind::Documents)
    return {{Join{{"dokument_magazynowy dok"}, markedDocuments(c)}, "dok.id_kontrahenta"}};
  std::vector<Reach> out = {{Join{{"zamowienie zam"}, markedOrders(c)}, "zam.id_kontrahenta"}};
  if (payers) {
    out.push_back({Join{{"kontrahent pl", "zamowienie zam"}, {"pl.id_kontrahenta=zam.id_kontrahenta"}} +
                       Join{{}, markedOrders(c)},
                   "pl.id_platnika"});
  }
  return out;
}

// Rows of table (alias c) whose column names one of the reached identifiers.
std::vector<Join> pathsTo(const Sql& table, const Sql& column, const std::vector<Reach>& reaches) {
  std::vector<Join> paths;
  paths.reserve(reaches.size());
  for (const Reach& r : reaches) paths.push_back(Join{{table}, {column + "=" + r.id}} + r.join);
  return paths;
}

// Rows of table reached through the article row (alias a) of each member.
std::vector<Join> throughArticles(const Sql& table, const Sql& condition, const std::vector<Reach>& reaches) {
  std::vector<Join> paths;
  paths.reserve(reaches.size());
  for (const Reach& r : reaches) {
    paths.push_back(Join{{table, "artykul a"}, {"a.id_artykulu=" + r.id, condition}} + r.join);
  }
  return paths;
}

// Rows of a table hanging on the contractors: the key shape over one
// reach, the union shape over the contractors and their payers.
SectionStatements contractorRows(const Sql& list, const Sql& table, const Sql& column, const Sql& key,
                                 const std::vector<Reach>& reaches) {
  const std::vector<Join> paths = pathsTo(table, column, reaches);
  if (paths.size() == 1) return keyShape(list, paths.front(), key);
  return unionShape(list, paths, "b");
}

const Sql kUnitsOfArticle = "c.id_jednostki in (a.id_jednostki, a.id_jednostki_zak, a.id_jednostki_sprz)";

bool exports(DocumentKind kind, std::string_view table) {
  for (const exchange::ExchangeTable& t : exchange::documentTables(kind)) {
    if (t.name == table) return true;
  }
  return false;
}

bool documentSide(DocumentKind kind) {
  return kind == DocumentKind::DocumentPositions || kind == DocumentKind::Documents;
}

// Tables both sides select alike.
std::optional<SectionStatements> articleTables(const Sql& list, std::string_view table,
                                               const SelectionContext& c) {
  const bool documents = documentSide(c.kind);
  const std::vector<Reach> articles = articleSet(c);
  const Join p = anchorPositions(c);
  if (table == "ARTYKUL") return unionShape(list, pathsTo("artykul c", "c.id_artykulu", articles), "b");
  if (table == "KATEGORIA_ARTYKULU") {
    return unionShape(
        list, throughArticles("kategoria_artykulu c", "c.id_kategorii=a.id_kategorii", articles), "b");
  }
  if (table == "CENA") {
    std::vector<Join> paths = throughArticles("cena c", "c.id_ceny=a.id_ceny_dom", articles);
    if (documents) {
      paths.push_back(
          Join{{"cena c", "cena_kategorii ck", "artykul a"},
               {"a.id_artykulu=p.id_artykulu", "ck.id_kategorii=a.id_kategorii", "c.id_ceny=ck.id_ceny"}} +
          p);
    }
    const Sql order = c.kind == DocumentKind::DocumentPositions ? Sql(" order by id_ceny_zal") : Sql();
    return unionShape(list, paths, "mm", order);
  }
  if (table == "CENA_KATEGORII") {
    return unionShape(list, throughArticles("cena_kategorii c", "c.id_kategorii=a.id_kategorii", articles),
                      "b");
  }
  if (table == "CENA_ARTYKULU")
    return unionShape(list, pathsTo("cena_artykulu c", "c.id_artykulu", articles), "b");
  if (table == "JEDNOSTKA") {
    std::vector<Join> paths = {
        Join{{"jednostka c", "artykul a"}, {"a.id_artykulu=p.id_artykulu", kUnitsOfArticle}} + p};
    if (documents) {
      // The units of the product components and of the substitutes.
      paths.push_back(Join{{"jednostka c", "artykul pa", "definicja_produktu d", "artykul a"},
                           {"pa.id_artykulu=p.id_artykulu", "d.id_artykulu=pa.id_artykulu_prod",
                            "a.id_artykulu=d.id_skladnika", kUnitsOfArticle}} +
                      p);
      paths.push_back(
          Join{{"jednostka c", "zamiennik z", "artykul a"},
               {"z.id_artykulu=p.id_artykulu", "a.id_artykulu=z.id_zamiennika", kUnitsOfArticle}} +
          p);
    }
    paths.push_back(Join{{"jednostka c"}, {"c.id_artykulu=p.id_artykulu"}} + p);
    return unionShape(list, paths, "b");
  }
  if (table == "ZAMIENNIK") {
    // Its key has two columns: the union shape counts whole rows.
    return unionShape(list, {Join{{"zamiennik c"}, {"c.id_artykulu=p.id_artykulu"}} + p}, "b");
  }
  if (table == "DEFINICJA_PRODUKTU") {
    return keyShape(list,
                    Join{{"definicja_produktu c", "artykul a"},
                         {"a.id_artykulu=p.id_artykulu", "c.id_artykulu=a.id_artykulu_prod"}} +
                        p,
                    "c.id_definicji");
  }
  if (table == "KOD_KRESKOWY")
    return unionShape(list, pathsTo("kod_kreskowy c", "c.id_artykulu", articles), "b");
  if (table == "KOD_EGZEMPLARZA") {
    const Sql on = documents ? Sql("c.id_pozycji_dok_mag=p.id_poz_dok_mag")
                             : Sql("c.id_pozycji_zamowienia=p.id_pozycji_zamowienia");
    return keyShape(list, Join{{"kod_egzemplarza c"}, {on}} + p, "c.id_kodu");
  }
  return std::nullopt;
}

std::optional<SectionStatements> contractorTables(const Sql& list, std::string_view table,
                                                  const SelectionContext& c) {
  const std::vector<Reach> withPayers = contractors(c, true);
  const std::vector<Reach> alone = contractors(c, false);
  if (table == "KONTRAHENT") {
    return contractorRows(list, "kontrahent c", "c.id_kontrahenta", "c.id_kontrahenta", withPayers);
  }
  if (table == "KONTAKT")
    return contractorRows(list, "kontakt c", "c.id_kontrahenta", "c.id_kontaktu", withPayers);
  if (table == "RACHUNEK_KONTRAHENTA") {
    return contractorRows(list, "rachunek_kontrahenta c", "c.id_kontrahenta", "c.id_rachunku", withPayers);
  }
  if (table == "OSOBA_POWIAZANA") {
    return contractorRows(list, "osoba_powiazana c", "c.id_kontrahenta", "c.id_osopow", withPayers);
  }
  // Classifications, groups and banks of the contractors, not of the payers.
  const Reach& r = alone.front();
  if (table == "KLASYFIKACJA_KONTRAHENTA") {
    return keyShape(list,
                    Join{{"klasyfikacja_kontrahenta c", "kontrahent kon"},
                         {"kon.id_kontrahenta=" + r.id, "c.id_klasyfikacji=kon.id_klasyfikacji"}} +
                        r.join,
                    "c.id_klasyfikacji");
  }
  if (table == "GRUPA_KONTRAHENTA") {
    return keyShape(list,
                    Join{{"grupa_kontrahenta c", "kontrahent kon"},
                         {"kon.id_kontrahenta=" + r.id, "c.id_grupy=kon.id_grupy"}} +
                        r.join,
                    "c.id_grupy");
  }
  if (table == "BANKI") {
    return keyShape(
        list,
        Join{{"banki c", "rachunek_kontrahenta r"}, {"r.id_kontrahenta=" + r.id, "c.id_banku=r.id_banku"}} +
            r.join,
        "c.id_banku");
  }
  return std::nullopt;
}

std::optional<SectionStatements> headerTables(const Sql& list, std::string_view table,
                                              const SelectionContext& c) {
  switch (c.kind) {
    case DocumentKind::DocumentPositions:
      if (table == "POZYCJA_DOKUMENTU_MAGAZYNOWEGO") {
        return anchorShape(list, "pozycja_dokumentu_magazynowego", "id_dok_magazynowego=" + c.givenId,
                           " order by id_dok_magazynowego, id_poz_dok_mag");
      }
      break;
    case DocumentKind::Documents:
      if (table == "MAGAZYN") {
        return unionShape(
            list,
            {Join{{"magazyn c", "dokument_magazynowy dok"}, {"c.id_magazynu=dok.id_magazynu_docelowego"}} +
                 Join{{}, markedDocuments(c)},
             Join{{"magazyn c"}, {"c.id_magazynu=" + c.warehouse}}},
            "b");
      }
      if (table == "DOKUMENT_MAGAZYNOWY") {
        return anchorShape(list, "dokument_magazynowy",
                           "id_magazynu=" + c.warehouse + " and id_dok_magazynowego in (" +
                               marked(kUsageDocuments, c.user) + ")");
      }
      if (table == "POZYCJA_DOKUMENTU_MAGAZYNOWEGO") {
        return keyShape(list,
                        Join{{"pozycja_dokumentu_magazynowego c", "dokument_magazynowy dok"},
                             {"c.id_dok_magazynowego=dok.id_dok_magazynowego"}} +
                            Join{{}, markedDocuments(c)},
                        "c.id_poz_dok_mag");
      }
      break;
    case DocumentKind::OrderPositions:
      if (table == "POZYCJA_ZAMOWIENIA") {
        // The second copy p carries the position filter.
        Join j{{"pozycja_zamowienia c", "pozycja_zamowienia p"},
               {"c.id_pozycji_zamowienia=p.id_pozycji_zamowienia", "p.id_zamowienia=" + c.givenId}};
        if (c.positionFilter) j.where.push_back(positionFilter(c.user));
        return SectionStatements{
            .count = branch(" select count(*)", j),
            .rows = branch(" select " + list, j) + " order by c.id_zamowienia, c.id_pozycji_zamowienia",
        };
      }
      break;
    case DocumentKind::Orders:
      if (table == "ZAMOWIENIE") {
        return anchorShape(
            list, "zamowienie",
            "id_magazynu=" + c.warehouse + " and id_zamowienia in (" + marked(kUsageOrders, c.user) + ")");
      }
      if (table == "POZYCJA_ZAMOWIENIA") {
        return keyShape(
            list,
            Join{{"pozycja_zamowienia c", "zamowienie zam"}, {"c.id_zamowienia=zam.id_zamowienia"}} +
                Join{{}, markedOrders(c)},
            "c.id_pozycji_zamowienia");
      }
      break;
  }
  return std::nullopt;
}

std::optional<SectionStatements> selection(const Sql& list, std::string_view table,
                                           const SelectionContext& c) {
  if (!exports(c.kind, table)) return std::nullopt;
  if (auto s = articleTables(list, table, c)) return s;
  if (auto s = headerTables(list, table, c)) return s;
  if (c.kind == DocumentKind::Documents || c.kind == DocumentKind::Orders)
    return contractorTables(list, table, c);
  return std::nullopt;
}

}  // namespace

Result<bool> orderPositionsMarked(SqlGateway& gateway, const SqlId& user) {
  auto cursor = sql::query(gateway, "select count(1) from zaznaczone where uzycie=212 and id_sesji=" + user);
  if (!cursor) return cursor.status();
  SqlRow row;
  if (!(*cursor)->next(row)) {
    if (!(*cursor)->status().isOk()) return (*cursor)->status();
    return false;
  }
  return !row.empty() && row[0] && *row[0] != "0";
}

std::optional<SectionStatements> documentRowSelection(const Sql& selectList, std::string_view table,
                                                      const SelectionContext& context) {
  if (!documentSide(context.kind)) return std::nullopt;
  return selection(selectList, table, context);
}

std::optional<SectionStatements> orderRowSelection(const Sql& selectList, std::string_view table,
                                                   const SelectionContext& context) {
  if (documentSide(context.kind)) return std::nullopt;
  return selection(selectList, table, context);
}

std::optional<SectionStatements> rowSelection(const Sql& selectList, std::string_view table,
                                              const SelectionContext& context) {
  return documentSide(context.kind) ? documentRowSelection(selectList, table, context)
                                    : orderRowSelection(selectList, table, context);
}

Sql progressTotalStatement(const SelectionContext& context) {
  SelectionContext c = context;
  c.positionFilter = false;
  const Join p = anchorPositions(c);
  auto countOf = [&](std::string_view table, const Sql& key) {
    return "(" + selection("c." + key + " xxx ", table, c)->count + ")";
  };
  const Sql articles = countOf("ARTYKUL", "id_artykulu");
  if (documentSide(c.kind)) {
    const Sql categories = countOf("KATEGORIA_ARTYKULU", "id_kategorii");
    const Sql positions = countOf("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "id_poz_dok_mag");
    const Sql substitutes = "(" +
                            branch("select count(distinct z.id_zamiennika)",
                                   Join{{"zamiennik z"}, {"z.id_artykulu=p.id_artykulu"}} + p) +
                            ")";
    const Sql definitions = countOf("DEFINICJA_PRODUKTU", "id_definicji");
    const Sql positionWeight = c.kind == DocumentKind::DocumentPositions ? Sql("2*") : Sql("1*");
    return "select 2*" + categories + "+20*" + articles + "+" + positionWeight + positions + "+" +
           substitutes + "+" + definitions;
  }
  const Sql positions = countOf("POZYCJA_ZAMOWIENIA", "id_pozycji_zamowienia");
  Sql total = "select 2*" + articles + "+2*" + positions;
  if (c.kind == DocumentKind::Orders) total += "+2*" + countOf("ZAMOWIENIE", "id_zamowienia");
  return total;
}

}  // namespace travex::documents
