// The master tables of a document or order file: every row is found in the
// session's company and warehouse (by its natural key) or created there;
// a row found is reused and, but for the articles, not written. The
// mapping tables pair the file's identifiers with the target's for the
// sections after it.
//
// Column names of the file reach SQL only after the master builder's
// catalogue check; values only as literals. A reference of a new row is
// translated where the file carries its target and NULL otherwise (the
// tree node: the warehouse's root; a contractor's payer: itself); a
// reference of a reused row is never overwritten.
#include <string>
#include <string_view>
#include <vector>

#include "module/documents/document_builders.hpp"
#include "module/documents/document_import.hpp"
#include "module/documents/document_rules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/rules/rule_context.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::documents {
namespace {

using import::InsertLists;
using import::isPositive;
using import::RuleContext;

// The company is read from the session on each call rather than stored, so a rule works with
// whatever the session holds when its row is processed. Together with warehouse() it bounds the
// lookups by natural key below; a company identifier given in the file is at most recorded in a
// mapping table.
SqlId company() { return SqlId::ofHost(session().GLO_ID_FIRMY); }
SqlId warehouse() { return SqlId::ofHost(session().GLO_ID_MAGAZYNU); }

// The builders' lists of the current row without the columns the rule
// writes itself and without the row's warehouse: the target warehouse is
// the session's, the row's own never counts.
std::vector<std::string_view> withWarehouse(const std::vector<std::string_view>& own) {
  // The list is copied because a caller may pass one it uses again: importArticle hands the same
  // static kKept to both insertLists and setList.
  std::vector<std::string_view> columns = own;
  columns.push_back("ID_MAGAZYNU");
  return columns;
}

// `own` names the columns the caller puts into the statement itself, fills in later or leaves to
// the database. A column written explicitly has to be listed here too, or it could appear twice in
// one INSERT. ID_MAGAZYNU is always left out, so a rule whose table needs it (categories,
// articles, bar codes) adds it with warehouse().
InsertLists insertLists(RuleContext& c, const std::vector<std::string_view>& own) {
  return documentInsertLists(c, withWarehouse(own));
}

// The counterpart of insertLists for an UPDATE: here `own` names the columns whose target values
// must survive, and the warehouse is left out as well, so an update cannot move a row to another
// warehouse.
SqlList setList(RuleContext& c, const std::vector<std::string_view>& own) {
  return documentSetList(c, withWarehouse(own));
}

// Whether the file carried the row of the column's old identifier (its
// mapping table holds it), whether or not that row could be written.
bool inFile(RuleContext& c, const SqlName& mapping, std::string_view column) {
  // The mapping row is written before the target row is attempted, so its presence alone proves
  // the file carried the row. An article 40 whose insert failed still gives a count of 1 here
  // although it has no translation; an article the file never had gives 0.
  return isPositive(
      c.lookupId("SELECT count(*) FROM " + mapping + " WHERE ID_STARE=" + c.number(column)).text());
}

// A row not written because a row it refers to is missing in the target:
// the same log entry either way. A failure when the file carried that row
// (it could not be written); when the file does not carry it at all, a
// row skipped for the reason given in plain words.
void notArrived(RuleContext& c, DocumentImportContext& doc, std::string_view table, std::string_view key,
                std::string_view why, bool carried, std::string_view what) {
  c.log.insertFailure(table, key, c.value(key), why);
  // Suppose a price row refers to article 40, which was in the file but could not be inserted: the
  // price row counts as failed too. If it refers to article 41, which the file never carried, the
  // row is counted as skipped under the text in `what`, and the import is not charged with a
  // failure.
  if (carried) {
    c.failed();
  } else {
    doc.skip(table, what);
  }
}

// Runs the insert of a target row and does the counting and logging for both outcomes, so callers
// must not count again. A caller that goes on to fill ID_NOWE has to stop on a failed status,
// otherwise the mapping would point at a row that does not exist and dependent rows would be
// written against it.
Status execInsert(RuleContext& c, const Sql& statement, std::string_view table, std::string_view key) {
  Status s = c.exec(statement);
  if (!s) {
    c.insertFailure(table, key, c.value(key));
    c.failed();
  } else {
    c.inserted();
  }
  return s;
}

// Whether a given id translates to a positive one.
bool found(const SqlId& id) { return isPositive(id.text()); }

// The form in which optional references go into a statement: an untranslated identifier becomes
// NULL rather than 0, so that no row refers to an identifier 0.
Sql idOrNull(const SqlId& id) { return found(id) ? Sql(id) : Sql::null(); }

// The row's value of a reference the file gives as the target's own (the
// short internet order format, which carries no section to translate it):
// the id when the target holds such a row of the owner, else "0".
SqlId targetsOwn(RuleContext& c, std::string_view column, const SqlName& table, const SqlName& key,
                 const SqlName& owner, const SqlId& ownerId) {
  // An absent, zero or negative identifier cannot name a row, so no query is made. The empty SqlId
  // stands for "none" here as elsewhere in the rules: found() rejects it and idOrNull() writes it
  // as NULL.
  if (c.absent(column) || !isPositive(c.idOf(column).text())) return SqlId();
  // The identifier is accepted only together with its owner. A row with the same number that
  // belongs to another company or warehouse gives no match, so the new article never refers to it.
  return c.lookupId("SELECT min(" + key + ") FROM " + table + " WHERE " + key + "=" + c.number(column) +
                    " AND " + owner + "=" + Sql(ownerId));
}

// --- MAGAZYN ---------------------------------------------------------------

void importWarehouse(RuleContext& c, DocumentImportContext& /*doc*/) {
  // The pattern of most rules: record the row in its mapping table, look for it by natural key,
  // create it if it is missing, then set ID_NOWE. Only the last step makes the translation
  // available to later sections. The warehouse found or created here goes into the mapping alone;
  // the other rules keep writing to the session's warehouse.
  c.progress("Import magazynu " + c.value("NAZWA"));
  // Recording comes first so that a later failure leaves a mapping row without ID_NOWE. That state
  // is what lets inFile() tell a row that could not be written from one the file lacks. If even
  // the recording fails, the rule stops, since there would be nothing to attach the translation
  // to.
  if (!c.exec("INSERT INTO MAGAZYN_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA, SYMBOL) VALUES (" +
              c.number("ID_MAGAZYNU") + ", " + c.number("ID_FIRMY") + ", " + c.text("NAZWA") + ", " +
              c.text("SYMBOL") + ")")) {
    c.insertFailure("MAGAZYN_TYM", "ID_MAGAZYNU", c.value("ID_MAGAZYNU"));
    c.failed();
    return;
  }
  // A warehouse is recognised by its symbol within the session's company; its name takes no part
  // in the match. min() settles duplicates in favour of the lowest identifier, and the result is
  // not positive when nothing matches.
  SqlId id = c.lookupId("SELECT min(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY=" + Sql(company()) +
                        " AND SYMBOL=" + c.text("SYMBOL"));
  if (!found(id)) {
    // No explicit columns are passed to the statement: the key is left to the database, which is
    // why it is read back after the insert instead of being taken from nextId().
    const InsertLists lists = insertLists(c, {"ID_MAGAZYNU"});
    if (!execInsert(c, import::RuleContext::insertStatement("MAGAZYN", {}, {}, lists), "MAGAZYN",
                    "ID_MAGAZYNU")) {
      return;
    }
    id = c.lookupId("SELECT max(ID_MAGAZYNU) FROM MAGAZYN");
  } else {
    // An existing warehouse is reused as it is.
    if (c.stats) ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE MAGAZYN_TYM SET ID_NOWE=" + Sql(id) + ", ID_FIRMY_NOWE=" + Sql(company()) +
               " WHERE ID_STARE=" + c.number("ID_MAGAZYNU"));
}

// --- CENA ------------------------------------------------------------------

void importPrice(RuleContext& c, DocumentImportContext& doc) {
  // Price kinds are matched by name within the company. Categories, category prices, articles,
  // article prices and contractor groups translate their price through CENA_TYM, so they depend on
  // this rule having run for the price kind first.
  c.progress("Import ceny " + c.value("NAZWA"));
  // The internet order format records the price kind without the source company, so the two
  // formats fill different columns of the mapping table. The later steps rely only on ID_STARE,
  // which both fill.
  if (!c.exec(doc.state.internetOrderFormat
                  ? "INSERT INTO CENA_TYM (ID_STARE, NAZWA) VALUES (" + c.number("ID_CENY") + ", " +
                        c.text("NAZWA") + ")"
                  : "INSERT INTO CENA_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA) VALUES (" + c.number("ID_CENY") +
                        ", " + c.number("ID_FIRMY") + ", " + c.text("NAZWA") + ")")) {
    c.insertFailure("CENA_TYM", "ID_CENY", c.value("ID_CENY"));
    c.failed();
    return;
  }
  SqlId id = c.lookupId("SELECT min(ID_CENY) FROM CENA WHERE ID_FIRMY=" + Sql(company()) +
                        " AND NAZWA=" + c.text("NAZWA"));
  if (!found(id)) {
    // The key is drawn before the insert, so the same value serves the INSERT and the mapping
    // update and need not be read back.
    id = c.nextId("CENA", "ID_CENY");
    // The base price: its translation when it came first, else none.
    const SqlId base = c.absent("ID_CENY_ZAL") ? SqlId() : c.translate("CENA_TYM", c.value("ID_CENY_ZAL"));
    // ID_CENY_ZAL is kept out of the generated lists because the file's value is a source
    // identifier. The translated one, or NULL, is passed separately as the trailing column and
    // value of the statement.
    const InsertLists lists = insertLists(c, {"ID_CENY", "ID_CENY_ZAL"});
    if (!execInsert(
            c,
            import::RuleContext::insertStatement("CENA", "ID_CENY", id, lists, "ID_CENY_ZAL", idOrNull(base)),
            "CENA", "ID_CENY")) {
      return;
    }
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE CENA_TYM SET ID_NOWE=" + Sql(id) + ", ID_FIRMY_NOWE=" + Sql(company()) +
               " WHERE ID_STARE=" + c.number("ID_CENY"));
}

// --- KATEGORIA_ARTYKULU ------------------------------------------------------

void importCategory(RuleContext& c, DocumentImportContext& doc) {
  // Categories are matched by name within the session's warehouse, not within the company, so the
  // same category name in another warehouse does not count as a match and a new row is created
  // here.
  c.progress("Import kategorii " + c.value("NAZWA"));
  if (!c.exec(doc.state.internetOrderFormat
                  ? "INSERT INTO KATEGORIA_ARTYKULU_TYM (ID_STARE, NAZWA) VALUES (" +
                        c.number("ID_KATEGORII") + ", " + c.text("NAZWA") + ")"
                  : "INSERT INTO KATEGORIA_ARTYKULU_TYM (ID_STARE, ID_MAGAZYNU_STARE, NAZWA) VALUES (" +
                        c.number("ID_KATEGORII") + ", " + c.number("ID_MAGAZYNU") + ", " + c.text("NAZWA") +
                        ")")) {
    c.insertFailure("KATEGORIA_ARTYKULU_TYM", "ID_KATEGORII", c.value("ID_KATEGORII"));
    c.failed();
    return;
  }
  SqlId id =
      c.lookupId("SELECT min(ID_KATEGORII) FROM KATEGORIA_ARTYKULU WHERE ID_MAGAZYNU=" + Sql(warehouse()) +
                 " AND NAZWA=" + c.text("NAZWA"));
  if (!found(id)) {
    id = c.nextId("KATEGORIA_ARTYKULU", "ID_KATEGORII");
    // The default price only gets a value when its price kind has already been translated. An
    // absent or untranslated one gives NULL, and the category is created all the same.
    const SqlId price =
        c.absent("id_domyslnej_ceny") ? SqlId() : c.translate("CENA_TYM", c.value("id_domyslnej_ceny"));
    // The default price has to be withheld from the lists, since the source identifier could name
    // a quite different price kind in the target. The warehouse is withheld by insertLists itself
    // and written explicitly in the statement below.
    const InsertLists lists = insertLists(c, {"ID_KATEGORII", "id_domyslnej_ceny"});
    if (!execInsert(c,
                    import::RuleContext::insertStatement("KATEGORIA_ARTYKULU", "ID_KATEGORII, ID_MAGAZYNU",
                                                         Sql(id) + ", " + Sql(warehouse()), lists,
                                                         "id_domyslnej_ceny", idOrNull(price)),
                    "KATEGORIA_ARTYKULU", "ID_KATEGORII")) {
      return;
    }
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE KATEGORIA_ARTYKULU_TYM SET ID_NOWE=" + Sql(id) +
               ", ID_MAGAZYNU_NOWE=" + Sql(warehouse()) + " WHERE ID_STARE=" + c.number("ID_KATEGORII"));
}

// --- CENA_KATEGORII ----------------------------------------------------------

void importCategoryPrice(RuleContext& c, DocumentImportContext& doc) {
  // A category price is nothing but a link between two translated rows, so both ends are required,
  // unlike the optional references that fall back to NULL. The rule keeps no mapping row of its
  // own.
  const SqlId category = c.translate("KATEGORIA_ARTYKULU_TYM", c.value("ID_KATEGORII"));
  const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY"));
  constexpr std::string_view kWhy = "brak kategorii lub ceny w bazie docelowej";
  // The two ends are tested one after the other so that inFile() is asked about the one that is
  // missing. With both missing, the category decides whether the row counts as failed or skipped.
  if (!found(category)) {
    return notArrived(c, doc, "CENA_KATEGORII", "ID_KATEGORII", kWhy,
                      inFile(c, "KATEGORIA_ARTYKULU_TYM", "ID_KATEGORII"),
                      "category prices skipped: their categories are not in the file");
  }
  if (!found(price)) {
    return notArrived(c, doc, "CENA_KATEGORII", "ID_KATEGORII", kWhy, inFile(c, "CENA_TYM", "ID_CENY"),
                      "category prices skipped: their price kinds are not in the file");
  }
  // The lookup returns a count rather than an identifier; found() works on it because a positive
  // count means the pair exists. An existing pair is left with the price data the target has.
  if (found(c.lookupId("SELECT count(*) FROM CENA_KATEGORII WHERE ID_KATEGORII=" + Sql(category) +
                       " AND ID_CENY=" + Sql(price)))) {
    if (c.stats) ++c.stats->unchanged;
    return;
  }
  // Both identifiers are withheld from the lists since the file's values are source identifiers;
  // the translated pair is written explicitly.
  const InsertLists lists = insertLists(c, {"ID_KATEGORII", "ID_CENY"});
  (void)execInsert(c,
                   import::RuleContext::insertStatement("CENA_KATEGORII", "ID_KATEGORII, ID_CENY",
                                                        Sql(category) + ", " + Sql(price), lists),
                   "CENA_KATEGORII", "ID_KATEGORII");
}

// --- JEDNOSTKA ---------------------------------------------------------------

void importUnit(RuleContext& c, DocumentImportContext& doc) {
  // Units take two paths. One that belongs to an article is only recorded here and leaves with
  // ID_NOWE empty and no count; articleUnits() later creates it from the recorded columns. A
  // company-level unit is matched or created at once. Units therefore have to be read before the
  // articles that use them.
  c.progress("Import jednostki " + c.value("NAZWA"));
  // The full format also stores the conversion factor and the divisibility flag, because
  // articleUnits() builds the target unit from this mapping row alone, when the unit's own file
  // row is no longer the current one. ID_FIRMY already holds the session's company, not the
  // file's.
  if (!c.exec(doc.state.internetOrderFormat
                  ? "INSERT INTO JEDNOSTKA_TYM (ID_STARE, ID_ARTYKULU_STARE, NAZWA, SKROT) VALUES (" +
                        c.number("ID_JEDNOSTKI") + ", " + c.text("ID_ARTYKULU") + ", " + c.text("NAZWA") +
                        ", " + c.text("SKROT") + ")"
                  : "INSERT INTO JEDNOSTKA_TYM (ID_STARE, ID_ARTYKULU_STARE, ID_FIRMY, NAZWA, SKROT, "
                    "PRZELICZNIK, PODZIELNA) VALUES (" +
                        c.number("ID_JEDNOSTKI") + ", " + c.text("ID_ARTYKULU") + ", " + Sql(company()) +
                        ", " + c.text("NAZWA") + ", " + c.text("SKROT") + ", " + c.text("PRZELICZNIK") +
                        ", " + c.text("PODZIELNA") + ")")) {
    c.insertFailure("JEDNOSTKA_TYM", "ID_JEDNOSTKI", c.value("ID_JEDNOSTKI"));
    c.failed();
    return;
  }
  // A unit of an article comes with its article; a company-level unit is
  // matched by its abbreviation and reused as it is.
  if (!c.absent("ID_ARTYKULU") && isPositive(c.idOf("ID_ARTYKULU").text())) return;
  // The condition ID_ARTYKULU IS NULL keeps the match to company-level units. Without it a unit
  // with the same abbreviation that belongs to some article could be taken as the company's. The
  // abbreviation is trimmed so that padding in the file does not prevent a match.
  SqlId id = c.lookupId("SELECT min(ID_JEDNOSTKI) FROM JEDNOSTKA WHERE ID_FIRMY=" + Sql(company()) +
                        " AND ID_ARTYKULU IS NULL AND SKROT=" + Sql::quoted(text::trim(c.value("SKROT"))));
  if (!found(id)) {
    // At this point the article reference is absent or not positive; leaving it out keeps a 0 from
    // the file out of the new row, which the lookup above would otherwise never find again.
    const InsertLists lists = insertLists(c, {"ID_JEDNOSTKI", "ID_ARTYKULU"});
    if (!execInsert(c, import::RuleContext::insertStatement("JEDNOSTKA", {}, {}, lists), "JEDNOSTKA",
                    "ID_JEDNOSTKI")) {
      return;
    }
    // The insert left the key to the database, so the identifier for the mapping is read back as
    // the highest one in the table.
    id = c.lookupId("SELECT max(ID_JEDNOSTKI) FROM JEDNOSTKA");
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE JEDNOSTKA_TYM SET ID_NOWE=" + Sql(id) + " WHERE ID_STARE=" + c.number("ID_JEDNOSTKI"));
}

// --- ARTYKUL -----------------------------------------------------------------

void articleUnits(RuleContext& c, const SqlId& article) {
  // The article's own units of the file, as units of the new article.
  const Sql units =
      "SELECT ID_STARE, NAZWA, SKROT, PRZELICZNIK, PODZIELNA FROM JEDNOSTKA_TYM WHERE ID_ARTYKULU_STARE=" +
      Sql::quoted(text::trim(c.value("ID_ARTYKULU"))) + " AND ID_NOWE IS NULL";
  HostRuntime& host = hostRuntime();
  // All units are read into memory and the result set is closed before the first insert, because
  // the loop below runs statements and lookups of its own for each unit.
  std::vector<std::vector<std::string>> rows;
  if (sql::execSql(units) == 0) {
    while (host.vax().next() == 0) {
      std::vector<std::string> r;
      // The index follows the column order of the SELECT: 0 is the old identifier, 1 the name, 2
      // the abbreviation, 3 the factor and 4 the divisibility flag. Changing that SELECT means
      // changing the uses of r[] below.
      for (std::size_t i = 0; i < 5; ++i) r.push_back(text::trim(host.vax().field(i)));
      rows.push_back(std::move(r));
    }
  }
  host.closeSql();
  for (const auto& r : rows) {
    // A factor that does not read as a decimal number becomes 1, so the unit counts the same as
    // the base quantity. The flag is true only for exactly "1"; an empty or other value becomes 0.
    const Sql factor = Sql::decimal(r[3]).value_or(Sql("1"));
    const Sql divisible = r[4] == "1" ? Sql("1") : Sql("0");
    if (!c.exec(
            "INSERT INTO JEDNOSTKA (ID_FIRMY, ID_ARTYKULU, NAZWA, SKROT, PRZELICZNIK, PODZIELNA) VALUES (" +
            Sql(company()) + ", " + Sql(article) + ", " + Sql::quoted(r[1]) + ", " + Sql::quoted(r[2]) +
            ", " + factor + ", " + divisible + ")")) {
      c.log.insertFailure("JEDNOSTKA", "ID_JEDNOSTKI", r[0], c.errorText());
      // One unit that cannot be inserted does not stop the others. Its mapping row keeps an empty
      // ID_NOWE, so the article's unit references that point to it stay unset.
      continue;
    }
    // Read back straight after the insert, inside the loop, so that each unit gets its own
    // identifier before the next one is added.
    const SqlId unit = c.lookupId("SELECT max(ID_JEDNOSTKI) FROM JEDNOSTKA");
    // The old identifier comes back as text and has to parse before it may enter the WHERE clause.
    // If it does not, the unit exists in the target but stays untranslated.
    if (auto old = SqlId::parse(r[0])) {
      (void)c.exec("UPDATE JEDNOSTKA_TYM SET ID_NOWE=" + Sql(unit) +
                   ", ID_ARTYKULU_NOWE=" + Sql::quoted(article.str()) + " WHERE ID_STARE=" + Sql(*old));
    }
  }
}

// Matches an article by catalogue index in the session's warehouse and then takes one of two
// routes. A new article is inserted without units and default price, which are added by updates
// once their translations exist. A found article gets the file's values except for the columns in
// kKept. Both routes end by setting ID_NOWE, on which article prices, substitutes, product
// definitions and bar codes depend.
void importArticle(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import artykulu " + c.value("NAZWA"));
  const DocumentExchangeState& st = doc.state;
  Status recorded =
      st.internetOrderFormat
          ? c.exec("INSERT INTO ARTYKUL_TYM (ID_STARE, NAZWA, INDEKS_KATALOGOWY) VALUES (" +
                   c.number("ID_ARTYKULU") + ", " + c.text("NAZWA") + ", " + c.text("INDEKS_KATALOGOWY") +
                   ")")
          : c.exec(
                "INSERT INTO ARTYKUL_TYM (ID_STARE, ID_MAGAZYNU_STARE, ID_KATEGORII_STARE, NAZWA, "
                "INDEKS_KATALOGOWY, ID_ARTYKULU_PROD_STARE, ID_JEDNOSTKI_SPRZ_STARE, ID_JEDNOSTKI_ZAK_STARE, "
                "ID_JEDNOSTKI_STARE, ID_CENY_DOM) VALUES (" +
                c.number("ID_ARTYKULU") + ", " + c.number("ID_MAGAZYNU") + ", " + c.number("ID_KATEGORII") +
                ", " + c.text("NAZWA") + ", " + c.text("INDEKS_KATALOGOWY") + ", " +
                c.number("ID_ARTYKULU_PROD") + ", " + c.number("ID_JEDNOSTKI_SPRZ") + ", " +
                c.number("ID_JEDNOSTKI_ZAK") + ", " + c.number("ID_JEDNOSTKI") + ", " +
                c.number("ID_CENY_DOM") + ")");
  // Without the mapping row no later section could translate this article, so the target is not
  // touched at all.
  if (!recorded) {
    c.insertFailure("ARTYKUL_TYM", "ID_ARTYKULU", c.value("ID_ARTYKULU"));
    c.failed();
    return;
  }
  SqlId id = c.lookupId("SELECT min(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU=" + Sql(warehouse()) +
                        " AND INDEKS_KATALOGOWY=" + c.text("INDEKS_KATALOGOWY"));
  // Remembered in a variable because `id` receives a new value for a new article and would then
  // look like a found one.
  const bool fresh = !found(id);
  // What an existing article keeps: its category, units, default price,
  // product article and tree node, and every counter.
  static const std::vector<std::string_view> kKept = {"ID_ARTYKULU",      "ID_KATEGORII",      "ID_JEDNOSTKI",
                                                      "ID_JEDNOSTKI_ZAK", "ID_JEDNOSTKI_SPRZ", "ID_CENY_DOM",
                                                      "ID_ARTYKULU_PROD", "ID_KATEGORII_TREE", "SEMAFOR"};
  if (fresh) {
    id = c.nextId("ARTYKUL", "ID_ARTYKULU");
    // The short format gives the category as an identifier of the target, so it is checked there
    // against the warehouse; the other formats give a source identifier that goes through the
    // mapping table. Either way a missing category leaves the article without one and does not
    // reject it.
    const SqlId category =
        st.shortInternetOrderFormat
            ? targetsOwn(c, "ID_KATEGORII", "KATEGORIA_ARTYKULU", "ID_KATEGORII", "ID_MAGAZYNU", warehouse())
            : c.translate("KATEGORIA_ARTYKULU_TYM", c.value("ID_KATEGORII"));
    // The root is the node of level 0 in the session's warehouse. If the warehouse has no tree,
    // the lookup finds nothing and the article's node is NULL.
    const SqlId root = c.lookupId(
        "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU=" + Sql(warehouse()) +
        " AND POZIOM=0");
    // For a new article kKept serves a different purpose: it withholds the columns that the
    // statement writes explicitly, and also the units and default price, which are set by the
    // updates further down.
    const InsertLists lists = insertLists(c, kKept);
    // The article's own identifier is written twice, as its key and as ID_ARTYKULU_PROD, so a new
    // article refers to itself as product article whatever the file says. This is possible because
    // nextId() supplied the key beforehand.
    if (!execInsert(
            c,
            import::RuleContext::insertStatement(
                "ARTYKUL",
                "ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, ID_ARTYKULU_PROD, ID_KATEGORII_TREE, SEMAFOR",
                Sql(id) + ", " + Sql(warehouse()) + ", " + idOrNull(category) + ", " + Sql(id) + ", " +
                    idOrNull(root) + ", NULL",
                lists),
            "ARTYKUL", "ID_ARTYKULU")) {
      return;
    }
    (void)c.exec(
        "UPDATE ARTYKUL SET STAN=0, ILOSC_EDYTOWANA=0, ZAMOWIONO=0, DO_REZERWACJI=0, ZAREZERWOWANO=0, "
        "OD_DOSTAWCOW=0, DO_ODBIORCOW=0 WHERE ID_ARTYKULU=" +
        Sql(id));
    (void)c.exec("UPDATE ARTYKUL_TYM SET ID_NOWE=" + Sql(id) + ", ID_KATEGORII_NOWE=" + idOrNull(category) +
                 ", ID_ARTYKULU_PROD_NOWE=" + Sql(id) + " WHERE ID_STARE=" + c.number("ID_ARTYKULU"));
    // The procedure takes the category as an argument, so it is called only when the category is
    // known. This happens in order mode only.
    if (st.orderMode != 0 && found(category)) {
      // A failing call is logged as an update failure of the article, but the article stays
      // inserted and its remaining references are still filled in.
      if (!c.exec("call AP_WprowadzPrzeliczCenyDlaArt(" + Sql(id) + "," + Sql(category) + ")")) {
        c.log.updateFailure("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"), id.str(), c.errorText());
      }
    }
    if (!st.shortInternetOrderFormat && !c.absent("ID_CENY_DOM")) {
      // The default price is set by a separate update, and only when it translates; otherwise the
      // column stays as the insert left it. The short format is excluded because its identifier
      // already belongs to the target and is handled below.
      const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY_DOM"));
      if (found(price))
        (void)c.exec("UPDATE ARTYKUL SET ID_CENY_DOM=" + Sql(price) + " WHERE ID_ARTYKULU=" + Sql(id));
    }
    // Has to run before the unit references are set: it creates the article's own units and fills
    // their ID_NOWE, and the lambda below translates through exactly those rows. Called later,
    // references to the article's own units would find no translation.
    articleUnits(c, id);
    // Sets one unit reference of the new article. `column` names the field of the file and `set`
    // the matching assignment in SQL. An absent or untranslated unit causes no statement at all,
    // so one missing unit does not affect the other two.
    auto unit = [&](std::string_view column, const Sql& set) {
      if (c.absent(column)) return;
      const SqlId u = c.translate("JEDNOSTKA_TYM", c.value(column));
      if (found(u)) (void)c.exec("UPDATE ARTYKUL SET " + set + Sql(u) + " WHERE ID_ARTYKULU=" + Sql(id));
    };
    if (!st.shortInternetOrderFormat) {
      // The base unit applies to every format but the short one; the two further units follow
      // below, for the formats that are not internet orders.
      unit("ID_JEDNOSTKI", "ID_JEDNOSTKI=");
    } else {
      // The short format carries neither units nor prices: the article
      // keeps the file's own unit and default price, which name rows of
      // the target; one the target does not have stays empty.
      const SqlId own = targetsOwn(c, "ID_JEDNOSTKI", "JEDNOSTKA", "ID_JEDNOSTKI", "ID_FIRMY", company());
      // The column is called ID_CENY_DOM in the file's row but refers to the key ID_CENY of the
      // price table, hence the two different names in this call.
      const SqlId price = targetsOwn(c, "ID_CENY_DOM", "CENA", "ID_CENY", "ID_FIRMY", company());
      // One statement writes both columns. With unit 12 present in the target and the price
      // unknown there, it sets ID_JEDNOSTKI=12 and ID_CENY_DOM=NULL. With neither known, no update
      // is made.
      if (found(own) || found(price)) {
        (void)c.exec("UPDATE ARTYKUL SET ID_JEDNOSTKI=" + idOrNull(own) + ", ID_CENY_DOM=" + idOrNull(price) +
                     " WHERE ID_ARTYKULU=" + Sql(id));
      }
    }
    // The unit columns ending in ZAK and SPRZ are recorded and translated only for the full
    // format, in keeping with the shorter column list used for ARTYKUL_TYM above.
    if (!st.internetOrderFormat) {
      unit("ID_JEDNOSTKI_ZAK", "ID_JEDNOSTKI_ZAK=");
      unit("ID_JEDNOSTKI_SPRZ", "ID_JEDNOSTKI_SPRZ=");
    }
    // The new article was already counted by execInsert and its mapping set above, so it must not
    // fall into the update route, which would count it a second time.
    return;
  }
  // The kept columns hold references that are source identifiers in the file; writing them
  // unchanged would tie the article to unrelated rows of the target.
  SqlList items = setList(c, kKept);
  items.add("SEMAFOR=NULL");
  // When the update fails, the rule returns before ID_NOWE is set. Rows that refer to the article
  // then find it in the file but untranslated and are counted as failed, instead of being attached
  // to an article that was not brought up to date.
  if (Status s = c.update("ARTYKUL", items, "ID_ARTYKULU=" + Sql(id)); !s) {
    c.updateFailure("ARTYKUL", "ID_ARTYKULU", c.value("ID_ARTYKULU"), id.str());
    c.failed();
    return;
  }
  c.updated();
  (void)c.exec("UPDATE ARTYKUL_TYM SET ID_NOWE=" + Sql(id) + " WHERE ID_STARE=" + c.number("ID_ARTYKULU"));
}

// --- CENA_ARTYKULU -------------------------------------------------------------

void importArticlePrice(RuleContext& c, DocumentImportContext& doc) {
  // Writes the price of one article for one price kind. Both references are required. A missing
  // pair is created from the file; an existing one is updated only under the conditions built
  // below.
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  const SqlId price = c.translate("CENA_TYM", c.value("ID_CENY"));
  // The article and the price kind are tested separately, so the log names the one that is
  // missing; if both are, the article is reported.
  if (!found(article)) {
    return notArrived(c, doc, "CENA_ARTYKULU", "ID_ARTYKULU", "brak artykulu w bazie docelowej",
                      inFile(c, "ARTYKUL_TYM", "ID_ARTYKULU"),
                      "article prices skipped: their articles are not in the file");
  }
  if (!found(price)) {
    return notArrived(c, doc, "CENA_ARTYKULU", "ID_ARTYKULU", "brak ceny w bazie docelowej",
                      inFile(c, "CENA_TYM", "ID_CENY"),
                      "article prices skipped: their price kinds are not in the file");
  }
  // The same condition serves the existence check and the update, so that both concern the same
  // pair.
  const Sql pair = "ID_ARTYKULU=" + Sql(article) + " AND ID_CENY=" + Sql(price);
  if (!found(c.lookupId("SELECT count(*) FROM CENA_ARTYKULU WHERE " + pair))) {
    // ID_CENA_ARTYKULU, the source's own identifier of the row, is withheld and not replaced: the
    // statement gives no value for it.
    const InsertLists lists = insertLists(c, {"ID_ARTYKULU", "ID_CENY", "ID_CENA_ARTYKULU"});
    (void)execInsert(c,
                     import::RuleContext::insertStatement("CENA_ARTYKULU", "ID_ARTYKULU, ID_CENY",
                                                          Sql(article) + ", " + Sql(price), lists),
                     "CENA_ARTYKULU", "ID_ARTYKULU");
    return;
  }
  // An existing pair: only a price kept up to date on delivery, and, unless
  // the price-update setting says otherwise, only while it has no price.
  const std::uint8_t mode = doc.state.priceUpdate;
  // Mode 2 always lifts the restriction. Mode 0 lifts it only for a document receipt while the
  // setting PrzeliczajCeny has exactly the compared text; the setting is not even read in the
  // other cases. In any other mode, 1 for instance, the restriction holds.
  const bool unrestricted =
      mode == 2 || (mode == 0 && givenDocumentReceipt() &&
                    text::trim(hostRuntime().configValue("PrzeliczajCeny", "s")) == "Zakupu i sprzedaży");
  SqlList items;
  // An absent currency symbol is written as an empty string and not as NULL, so the update clears
  // the symbol the pair had.
  items.add("SYM_WAL=" + Sql::quoted(c.absent("SYM_WAL") ? std::string() : c.value("SYM_WAL")));
  items.add("PRZELICZNIK_WAL=" + c.number("PRZELICZNIK_WAL"));
  // An absent flag leaves the target's own.
  if (!c.absent("OBL_WG_CEN_ZAK")) items.add("OBL_WG_CEN_ZAK=" + c.number("OBL_WG_CEN_ZAK"));
  items.add("CENA_NETTO=" + c.number("CENA_NETTO"));
  items.add("CENA_BRUTTO=" + c.number("CENA_BRUTTO"));
  items.add("UWAGI=" + c.text("UWAGI"));
  // NULL and 0 both count as "no price" here. A pair with a net price of 12.50 is thus left alone
  // in the restricted case and overwritten in the unrestricted one, and in both cases only if its
  // akt_cen_przy_dostawie flag is 1.
  const Sql where = unrestricted ? pair + " AND akt_cen_przy_dostawie=1"
                                 : pair + " AND akt_cen_przy_dostawie=1 AND isnull(CENA_NETTO,0)=0";
  // A failure is shown to the user as a warning and also logged with the old and new identifiers
  // of both ends, because the article alone does not identify the row.
  if (Status s = c.update("CENA_ARTYKULU", items, where); !s) {
    hostRuntime().warning(s.message());
    c.updateFailure("CENA_ARTYKULU", "ID_ARTYKULU", c.value("ID_ARTYKULU"), "ID_CENY", c.value("ID_CENY"),
                    article.str(), price.str());
    c.failed();
    return;
  }
  c.updated();
}

// --- ZAMIENNIK, DEFINICJA_PRODUKTU, KOD_KRESKOWY ---------------------------------

void importSubstitute(RuleContext& c, DocumentImportContext& doc) {
  // The substitute is a second article, so both references go through ARTYKUL_TYM and both
  // articles must have been processed before. The mapping row is written even when one of them is
  // missing, with NULL for the new identifier.
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  const SqlId substitute = c.translate("ARTYKUL_TYM", c.value("ID_ZAMIENNIKA"));
  (void)c.exec(
      "INSERT INTO ZAMIENNIK_TYM (ID_ARTYKULU_STARE, ID_ARTYKULU_NOWE, ID_ZAMIENNIKA_STARE, "
      "ID_ZAMIENNIKA_NOWE) VALUES (" +
      c.number("ID_ARTYKULU") + ", " + idOrNull(article) + ", " + c.number("ID_ZAMIENNIKA") + ", " +
      idOrNull(substitute) + ")");
  if (!found(article) || !found(substitute)) {
    // True only if the file carried every end that is missing. With the article translated and the
    // substitute absent from the file, the result is false and the row is skipped. With both ends
    // in the file and one of them not written, the result is true and the row is a failure.
    const bool carried = (found(article) || inFile(c, "ARTYKUL_TYM", "ID_ARTYKULU")) &&
                         (found(substitute) || inFile(c, "ARTYKUL_TYM", "ID_ZAMIENNIKA"));
    return notArrived(c, doc, "ZAMIENNIK", "ID_ARTYKULU", "brak artykulu lub zamiennika w bazie docelowej",
                      carried, "substitutes skipped: their articles are not in the file");
  }
  // The pair has a direction: B as a substitute for A does not count as A being a substitute for
  // B, so each is checked and created separately.
  if (found(c.lookupId("SELECT count(*) FROM ZAMIENNIK WHERE ID_ARTYKULU=" + Sql(article) +
                       " AND ID_ZAMIENNIKA=" + Sql(substitute)))) {
    if (c.stats) ++c.stats->unchanged;
    return;
  }
  const InsertLists lists = insertLists(c, {"ID_ARTYKULU", "ID_ZAMIENNIKA"});
  (void)execInsert(c,
                   import::RuleContext::insertStatement("ZAMIENNIK", "ID_ARTYKULU, ID_ZAMIENNIKA",
                                                        Sql(article) + ", " + Sql(substitute), lists),
                   "ZAMIENNIK", "ID_ARTYKULU");
}

// Links a product to one of its components, both of them articles. A definition is recognised by
// that pair alone, so an existing one keeps the target's data even if the file gives different
// values.
void importProductDefinition(RuleContext& c, DocumentImportContext& doc) {
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  const SqlId component = c.translate("ARTYKUL_TYM", c.value("ID_SKLADNIKA"));
  (void)c.exec(
      "INSERT INTO DEFINICJA_PRODUKTU_TYM (ID_STARE, ID_ARTYKULU_STARE, ID_ARTYKULU_NOWE, "
      "ID_SKLADNIKA_STARE, "
      "ID_SKLADNIKA_NOWE, JEDNOSTKA_STARE) VALUES (" +
      c.number("ID_DEFINICJI") + ", " + c.number("ID_ARTYKULU") + ", " + idOrNull(article) + ", " +
      c.number("ID_SKLADNIKA") + ", " + idOrNull(component) + ", " + c.text("JEDNOSTKA") + ")");
  if (!found(article) || !found(component)) {
    // As for substitutes, one missing end that the file never carried is enough to make this a
    // skipped row instead of a failed one.
    const bool carried = (found(article) || inFile(c, "ARTYKUL_TYM", "ID_ARTYKULU")) &&
                         (found(component) || inFile(c, "ARTYKUL_TYM", "ID_SKLADNIKA"));
    return notArrived(c, doc, "DEFINICJA_PRODUKTU", "ID_DEFINICJI",
                      "brak produktu lub skladnika w bazie docelowej", carried,
                      "product definitions skipped: their products or components are not in the file");
  }
  if (found(c.lookupId("SELECT count(*) FROM DEFINICJA_PRODUKTU WHERE ID_ARTYKULU=" + Sql(article) +
                       " AND ID_SKLADNIKA=" + Sql(component)))) {
    if (c.stats) ++c.stats->unchanged;
    return;
  }
  // Drawn only after the checks above, so skipped and already existing definitions use up no
  // identifier.
  const SqlId id = c.nextId("DEFINICJA_PRODUKTU", "ID_DEFINICJI");
  // The variant belongs to the source: it is never carried over.
  const InsertLists lists = insertLists(c, {"ID_DEFINICJI", "ID_ARTYKULU", "ID_SKLADNIKA", "ID_WARIANTU"});
  // Only a definition created here gets its ID_NOWE. The update depends on the insert's status, so
  // a failed insert leaves the mapping row without a translation.
  if (execInsert(c,
                 import::RuleContext::insertStatement(
                     "DEFINICJA_PRODUKTU", "ID_DEFINICJI, ID_ARTYKULU, ID_SKLADNIKA",
                     Sql(id) + ", " + Sql(article) + ", " + Sql(component), lists),
                 "DEFINICJA_PRODUKTU", "ID_DEFINICJI")) {
    (void)c.exec("UPDATE DEFINICJA_PRODUKTU_TYM SET ID_NOWE=" + Sql(id) +
                 " WHERE ID_STARE=" + c.number("ID_DEFINICJI"));
  }
}

// Adds a bar code to the session's warehouse for a translated article. The source warehouse is
// recorded in the mapping table but plays no part in the lookup or the new row.
void importBarCode(RuleContext& c, DocumentImportContext& doc) {
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  (void)c.exec("INSERT INTO KOD_KRESKOWY_TYM (KOD_KRESKOWY, ID_ARTYKULU_STARE, ID_MAGAZYNU_STARE) VALUES (" +
               c.text("KOD_KRESKOWY") + ", " + c.number("ID_ARTYKULU") + ", " + c.number("ID_MAGAZYNU") +
               ")");
  if (!found(article)) {
    return notArrived(c, doc, "KOD_KRESKOWY", "KOD_KRESKOWY", "brak artykulu w bazie docelowej",
                      inFile(c, "ARTYKUL_TYM", "ID_ARTYKULU"),
                      "bar codes skipped: their articles are not in the file");
  }
  // The check is by warehouse and code, without the article: a code the warehouse already holds
  // stays with its present article, even if the file assigns it to another one.
  if (found(c.lookupId("SELECT count(*) FROM KOD_KRESKOWY WHERE ID_MAGAZYNU=" + Sql(warehouse()) +
                       " AND KOD_KRESKOWY=" + c.text("KOD_KRESKOWY")))) {
    if (c.stats) ++c.stats->unchanged;
    return;
  }
  // The unit is optional. Units of an article are translated only when articleUnits() created
  // them, that is for a new article; where no translation exists, the code is inserted with a NULL
  // unit.
  const SqlId unit =
      c.absent("ID_JEDNOSTKI") ? SqlId() : c.translate("JEDNOSTKA_TYM", c.value("ID_JEDNOSTKI"));
  const InsertLists lists = insertLists(c, {"KOD_KRESKOWY", "ID_ARTYKULU", "ID_JEDNOSTKI"});
  (void)execInsert(
      c,
      import::RuleContext::insertStatement(
          "KOD_KRESKOWY", "KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, ID_JEDNOSTKI",
          c.text("KOD_KRESKOWY") + ", " + Sql(article) + ", " + Sql(warehouse()) + ", " + idOrNull(unit),
          lists),
      "KOD_KRESKOWY", "KOD_KRESKOWY");
}

// --- KONTRAHENT and its dependants ------------------------------------------------

// The new name of a contractor whose name the company holds under another
// tax number: the name, the file's identifier and 0, then 1, 2, ... while
// the candidate is taken. A candidate held by a contractor with the row's
// tax number is the one an earlier import of this file renamed: it is
// returned in `earlier`.
std::string freeName(RuleContext& c, SqlId& earlier) {
  // For the name "ABC" and the identifier 17 the first candidate is "ABC170". Since the result
  // depends only on the file's row, importing the same file again arrives at the same names, which
  // is what makes an earlier renamed contractor recognisable.
  std::string candidate = text::trim(c.value("NAZWA")) + c.idOf("ID_KONTRAHENTA").str() + "0";
  const Sql where =
      "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY=" + Sql(company()) + " AND NAZWA=";
  for (int counter = 1;; ++counter) {
    const Sql name = Sql::quoted(candidate);
    // A name nobody in the company holds ends the search; `earlier` then stays empty, which tells
    // the caller that a new contractor is needed.
    if (!found(c.lookupId(where + name))) return candidate;
    // The name is taken, so the tax number decides. If the holder has the row's number, it is the
    // same contractor and its identifier is handed back; if not, the search goes on.
    const SqlId same = c.lookupId(where + name + " AND " + c.matches("NIP", "NIP"));
    if (found(same)) {
      earlier = same;
      return candidate;
    }
    // The counter is appended to the previous candidate and does not replace its last digit:
    // "ABC170" is followed by "ABC1701" and then "ABC17012". Each candidate is therefore longer
    // than the last and none is tried twice.
    candidate += std::to_string(counter);
  }
}

// Changes the name in the current row itself, so that the insert lists built afterwards carry the
// new name. The comparison ignores case and padding, as the column name comes from the file. The
// mapping row written earlier keeps the original name.
void renameRow(RuleContext& c, const std::string& name) {
  for (std::size_t i = 0; i < c.row.size(); ++i) {
    if (text::equalsIgnoreCase(text::trim(c.row.entry(i).name), "NAZWA")) c.row.setValue(i, name);
  }
}

// A contractor is the same only if both name and tax number agree within the company. If only the
// name agrees, the row is renamed before the insert. The mapping row also stores the old
// identifiers of group, classification and account, through which the later sections find the
// contractors they belong to; contractors therefore have to come before those sections.
void importContractor(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import kontrahenta " + c.value("NAZWA"));
  const DocumentExchangeState& st = doc.state;
  if (!c.exec("INSERT INTO KONTRAHENT_TYM (ID_STARE, NAZWA, NIP, ID_PLATNIKA_STARE) VALUES (" +
              c.number("ID_KONTRAHENTA") + ", " + c.text("NAZWA") + ", " + c.text("NIP") + ", " +
              c.number("ID_PLATNIKA") + ")")) {
    c.insertFailure("KONTRAHENT_TYM", "ID_KONTRAHENTA", c.value("ID_KONTRAHENTA"));
    c.failed();
    return;
  }
  const Sql inCompany =
      "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY=" + Sql(company()) + " AND ";
  // Both fields are compared by matches(), and min() picks the lowest identifier when several
  // contractors agree.
  SqlId id = c.lookupId(inCompany + c.matches("NAZWA", "NAZWA") + " AND " + c.matches("NIP", "NIP"));
  // Reached only if the exact match failed, so any contractor found by name alone has a different
  // tax number.
  if (!found(id) && found(c.lookupId(inCompany + c.matches("NAZWA", "NAZWA")))) {
    // The same name under another tax number: the imported one is renamed.
    const std::string original = text::trim(c.value("NAZWA"));
    // Stays empty unless freeName() meets the contractor that an earlier import created under a
    // changed name.
    SqlId earlier;
    const std::string renamed = freeName(c, earlier);
    renameRow(c, renamed);
    // On a repeated import the renamed contractor is reused without a message; the user is told
    // only when a rename leads to a new contractor.
    if (found(earlier)) {
      id = earlier;
    } else {
      hostRuntime().messageBox(
          "IMPORTER:UWAGA",
          "Wykryto w bazie kontrahenta o takiej samej nazwie jak importowany, ale o innym "
          "NIPie (" +
              original + "). Nazwę importowanego zmieniono na '" + renamed + "'",
          "&OK", 1);
    }
  }
  if (!found(id)) {
    // The key is needed before the insert because the new contractor names itself as payer in the
    // same statement.
    id = c.nextId("KONTRAHENT", "ID_KONTRAHENTA");
    // References the file does not carry the target of: the payer is the
    // contractor itself until the payers are translated, the rest NULL
    // until their sections translate them.
    const InsertLists lists = insertLists(c, {"ID_KONTRAHENTA", "ID_PLATNIKA", "ID_TABELI_ODSETEK",
                                              "ID_GRUPY", "ID_KLASYFIKACJI", "ID_RACHUNKU"});
    if (!execInsert(c,
                    import::RuleContext::insertStatement("KONTRAHENT", "ID_KONTRAHENTA, ID_PLATNIKA",
                                                         Sql(id) + ", " + Sql(id), lists),
                    "KONTRAHENT", "ID_KONTRAHENTA")) {
      return;
    }
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  // The short format records only the translation, without the old identifiers of group,
  // classification and account. A failure at this point is raised as a fatal error, whereas the
  // full update below ignores its status.
  if (st.shortInternetOrderFormat) {
    if (Status s = c.exec("UPDATE KONTRAHENT_TYM SET ID_NOWE=" + Sql(id) +
                          " WHERE ID_STARE=" + c.number("ID_KONTRAHENTA"));
        !s) {
      (void)hostRuntime().fatalError(s.message());
    }
    return;
  }
  // The internet format carries no interest tables.
  (void)c.exec(
      "UPDATE KONTRAHENT_TYM SET ID_NOWE=" + Sql(id) + ", ID_FIRMY_STARE=" + c.number("ID_FIRMY") +
      ", ID_FIRMY_NOWE=" + Sql(company()) +
      (st.internetOrderFormat ? Sql() : ", ID_TABELI_ODSETEK_STARE=" + c.number("ID_TABELI_ODSETEK")) +
      ", ID_GRUPY_STARE=" + c.number("ID_GRUPY") + ", ID_KLASYFIKACJI_STARE=" + c.number("ID_KLASYFIKACJI") +
      ", ID_RACHUNKU_STARE=" + c.number("ID_RACHUNKU") + " WHERE ID_STARE=" + c.number("ID_KONTRAHENTA"));
}

// Contacts have no natural key of their own; one is recognised by contractor, surname and first
// name together. The contractor has to be translated first, since both the lookup and the insert
// use its new identifier.
void importContact(RuleContext& c, DocumentImportContext& doc) {
  const SqlId contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
  (void)c.exec(
      "INSERT INTO KONTAKT_TYM (ID_STARE, ID_KONTRAHENTA_STARE, ID_KONTRAHENTA_NOWE, NAZWISKO, IMIE) VALUES "
      "(" +
      c.number("ID_KONTAKTU") + ", " + c.number("ID_KONTRAHENTA") + ", " + idOrNull(contractor) + ", " +
      c.text("NAZWISKO") + ", " + c.text("IMIE") + ")");
  if (!found(contractor)) {
    return notArrived(c, doc, "KONTAKT", "ID_KONTAKTU", "brak kontrahenta w bazie docelowej",
                      inFile(c, "KONTRAHENT_TYM", "ID_KONTRAHENTA"),
                      "contacts skipped: their contractors are not in the file");
  }
  // An absent name is turned into an empty string, and the lookup applies isnull(...,'') to the
  // target's side. Comparing with NULL would never be true in SQL, so a contact without a first
  // name would otherwise be created anew on every import.
  const Sql surname = Sql::quoted(c.absent("NAZWISKO") ? std::string() : c.value("NAZWISKO"));
  const Sql name = Sql::quoted(c.absent("IMIE") ? std::string() : c.value("IMIE"));
  SqlId id = c.lookupId("SELECT min(ID_KONTAKTU) FROM KONTAKT WHERE ID_KONTRAHENTA=" + Sql(contractor) +
                        " AND isnull(NAZWISKO,'')=" + surname + " AND isnull(IMIE,'')=" + name);
  if (!found(id)) {
    const InsertLists lists = insertLists(c, {"ID_KONTAKTU", "ID_KONTRAHENTA"});
    if (!execInsert(c,
                    import::RuleContext::insertStatement("KONTAKT", "ID_KONTRAHENTA", Sql(contractor), lists),
                    "KONTAKT", "ID_KONTAKTU")) {
      return;
    }
    // The insert gave no key, so the identifier for the mapping is read back from the table.
    id = c.lookupId("SELECT max(ID_KONTAKTU) FROM KONTAKT");
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE KONTAKT_TYM SET ID_NOWE=" + Sql(id) + " WHERE ID_STARE=" + c.number("ID_KONTAKTU"));
}

// Runs after the contractors, which were inserted without a classification while their old one was
// stored in KONTRAHENT_TYM. Once the classification has its target identifier, the last statement
// fills it in for the contractors recorded with this old identifier, but only where the column is
// still NULL.
void importClassification(RuleContext& c, DocumentImportContext& doc) {
  (void)c.exec(doc.state.internetOrderFormat
                   ? "INSERT INTO KLASYFIKACJA_KONTRAHENTA_TYM (ID_STARE, NAZWA) VALUES (" +
                         c.number("ID_KLASYFIKACJI") + ", " + c.text("NAZWA") + ")"
                   : "INSERT INTO KLASYFIKACJA_KONTRAHENTA_TYM (ID_STARE, ID_FIRMY_STARE, NAZWA) VALUES (" +
                         c.number("ID_KLASYFIKACJI") + ", " + c.number("ID_FIRMY") + ", " + c.text("NAZWA") +
                         ")");
  SqlId id = c.lookupId("SELECT min(ID_KLASYFIKACJI) FROM KLASYFIKACJA_KONTRAHENTA WHERE ID_FIRMY=" +
                        Sql(company()) + " AND NAZWA=" + c.text("NAZWA"));
  if (!found(id)) {
    id = c.nextId("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI");
    const InsertLists lists = insertLists(c, {"ID_KLASYFIKACJI"});
    if (!execInsert(
            c, import::RuleContext::insertStatement("KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI", id, lists),
            "KLASYFIKACJA_KONTRAHENTA", "ID_KLASYFIKACJI")) {
      // Returning here also leaves out the update of the contractors, which would otherwise
      // receive the identifier of a classification that was never created.
      return;
    }
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE KLASYFIKACJA_KONTRAHENTA_TYM SET ID_NOWE=" + Sql(id) +
               ", ID_FIRMY_NOWE=" + Sql(company()) + " WHERE ID_STARE=" + c.number("ID_KLASYFIKACJI"));
  // The contractors this import created take it; a reused one keeps its own.
  (void)c.exec(
      "UPDATE KONTRAHENT SET ID_KLASYFIKACJI=" + Sql(id) +
      " WHERE ID_KLASYFIKACJI IS NULL AND ID_KONTRAHENTA IN (SELECT ID_NOWE FROM KONTRAHENT_TYM WHERE "
      "ID_KLASYFIKACJI_STARE=" +
      c.number("ID_KLASYFIKACJI") + ")");
}

// Works like the classification: found by name within the company or created, then assigned
// afterwards to the contractors recorded with the old group and still without one. The mapping
// table's ID_FIRMY receives the session's company directly.
void importGroup(RuleContext& c, DocumentImportContext& doc) {
  (void)c.exec(doc.state.internetOrderFormat
                   ? "INSERT INTO GRUPA_KONTRAHENTA_TYM (ID_STARE, NAZWA) VALUES (" + c.number("ID_GRUPY") +
                         ", " + c.text("NAZWA") + ")"
                   : "INSERT INTO GRUPA_KONTRAHENTA_TYM (ID_STARE, ID_FIRMY, NAZWA) VALUES (" +
                         c.number("ID_GRUPY") + ", " + Sql(company()) + ", " + c.text("NAZWA") + ")");
  SqlId id = c.lookupId("SELECT min(ID_GRUPY) FROM GRUPA_KONTRAHENTA WHERE ID_FIRMY=" + Sql(company()) +
                        " AND NAZWA=" + c.text("NAZWA"));
  if (!found(id)) {
    id = c.nextId("GRUPA_KONTRAHENTA", "ID_GRUPY");
    // The group's price kind is optional; it is NULL if the file gives none or if it has no
    // translation yet.
    const SqlId price = c.absent("ID_CENY") ? SqlId() : c.translate("CENA_TYM", c.value("ID_CENY"));
    const InsertLists lists = insertLists(c, {"ID_GRUPY", "ID_CENY"});
    if (!execInsert(c,
                    import::RuleContext::insertStatement("GRUPA_KONTRAHENTA", "ID_GRUPY", id, lists,
                                                         "ID_CENY", idOrNull(price)),
                    "GRUPA_KONTRAHENTA", "ID_GRUPY")) {
      return;
    }
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE GRUPA_KONTRAHENTA_TYM SET ID_NOWE=" + Sql(id) +
               " WHERE ID_STARE=" + c.number("ID_GRUPY"));
  (void)c.exec("UPDATE KONTRAHENT SET ID_GRUPY=" + Sql(id) +
               " WHERE ID_GRUPY IS NULL AND ID_KONTRAHENTA IN (SELECT ID_NOWE FROM KONTRAHENT_TYM WHERE "
               "ID_GRUPY_STARE=" +
               c.number("ID_GRUPY") + ")");
}

// Banks belong to no company: the lookup has no company condition, so a bank with the same number
// and name is shared by all of them. The number and the name must both agree, otherwise a new bank
// is created.
void importBank(RuleContext& c, DocumentImportContext& /*doc*/) {
  (void)c.exec("INSERT INTO BANKI_TYM (ID_STARE, SYMBOL, NAZWA, NUMER_BANKU) VALUES (" +
               c.number("ID_BANKU") + ", " + c.text("SYMBOL") + ", " + c.text("NAZWA") + ", " +
               c.text("NUMER_BANKU") + ")");
  SqlId id = c.lookupId("SELECT min(ID_BANKU) FROM BANKI WHERE " + c.matches("NUMER_BANKU", "NUMER_BANKU") +
                        " AND " + c.matches("NAZWA", "NAZWA"));
  if (!found(id)) {
    id = c.nextId("BANKI", "ID_BANKU");
    const InsertLists lists = insertLists(c, {"ID_BANKU"});
    if (!execInsert(c, import::RuleContext::insertStatement("BANKI", "ID_BANKU", id, lists), "BANKI",
                    "ID_BANKU")) {
      return;
    }
  } else if (c.stats) {
    ++c.stats->unchanged;
  }
  (void)c.exec("UPDATE BANKI_TYM SET ID_NOWE=" + Sql(id) + " WHERE ID_STARE=" + c.number("ID_BANKU"));
}

// Needs the contractors and, for the bank reference, the banks to have been processed. An account
// is recognised by its contractor and number, so two contractors may hold the same number.
void importAccount(RuleContext& c, DocumentImportContext& doc) {
  (void)c.exec(
      "INSERT INTO RACHUNEK_KONTRAHENTA_TYM (ID_STARE, ID_KONTRAHENTA_STARE, NUMER_RACHUNKU) VALUES (" +
      c.number("ID_RACHUNKU") + ", " + c.number("ID_KONTRAHENTA") + ", " + c.text("NUMER_RACHUNKU") + ")");
  const SqlId contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
  if (!found(contractor)) {
    return notArrived(c, doc, "RACHUNEK_KONTRAHENTA", "ID_RACHUNKU", "brak kontrahenta w bazie docelowej",
                      inFile(c, "KONTRAHENT_TYM", "ID_KONTRAHENTA"),
                      "contractor accounts skipped: their contractors are not in the file");
  }
  if (found(c.lookupId("SELECT count(*) FROM RACHUNEK_KONTRAHENTA WHERE ID_KONTRAHENTA=" + Sql(contractor) +
                       " AND NUMER_RACHUNKU=" + c.text("NUMER_RACHUNKU")))) {
    if (c.stats) ++c.stats->unchanged;
    return;
  }
  // Unlike the contractor, the bank is not required: an account whose bank has no translation is
  // inserted with NULL.
  const SqlId bank = c.absent("ID_BANKU") ? SqlId() : c.translate("BANKI_TYM", c.value("ID_BANKU"));
  const InsertLists lists = insertLists(c, {"ID_RACHUNKU", "ID_KONTRAHENTA", "ID_BANKU"});
  (void)execInsert(c,
                   import::RuleContext::insertStatement("RACHUNEK_KONTRAHENTA", "ID_KONTRAHENTA, ID_BANKU",
                                                        Sql(contractor) + ", " + idOrNull(bank), lists),
                   "RACHUNEK_KONTRAHENTA", "ID_RACHUNKU");
}

// A related person is recognised by the contractor and the name, so the same name under another
// contractor becomes a separate row. An existing person is left unchanged.
void importRelatedPerson(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import osoby powiązanej " + c.value("NAZWA"));
  const SqlId contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
  (void)c.exec(
      "INSERT INTO OSOBA_POWIAZANA_TYM (ID_STARE, ID_KONTRAHENTA_STARE, ID_KONTRAHENTA_NOWE, NAZWA) VALUES "
      "(" +
      c.number("ID_OSOPOW") + ", " + c.number("ID_KONTRAHENTA") + ", " + idOrNull(contractor) + ", " +
      c.text("NAZWA") + ")");
  if (!found(contractor)) {
    return notArrived(c, doc, "OSOBA_POWIAZANA", "ID_OSOPOW", "brak kontrahenta w bazie docelowej",
                      inFile(c, "KONTRAHENT_TYM", "ID_KONTRAHENTA"),
                      "related persons skipped: their contractors are not in the file");
  }
  if (found(c.lookupId("SELECT count(*) FROM OSOBA_POWIAZANA WHERE ID_KONTRAHENTA=" + Sql(contractor) +
                       " AND NAZWA=" + c.text("NAZWA")))) {
    if (c.stats) ++c.stats->unchanged;
    return;
  }
  const InsertLists lists = insertLists(c, {"ID_OSOPOW", "ID_KONTRAHENTA"});
  (void)execInsert(
      c, import::RuleContext::insertStatement("OSOBA_POWIAZANA", "ID_KONTRAHENTA", Sql(contractor), lists),
      "OSOBA_POWIAZANA", "ID_OSOPOW");
}

// Ties a table name, as it is written in the file, to the rule that handles one row of that table.
struct Entry {
  std::string_view table;
  DocumentRule rule;
};

// Serves only the lookup by name in masterTableRule(), so the order of the entries has no meaning;
// in particular it is not the order in which sections must be processed. A new rule takes effect
// only once it is listed here.
constexpr Entry kRules[] = {
    {"KONTRAHENT", importContractor},
    {"KONTAKT", importContact},
    {"KLASYFIKACJA_KONTRAHENTA", importClassification},
    {"BANKI", importBank},
    {"RACHUNEK_KONTRAHENTA", importAccount},
    {"GRUPA_KONTRAHENTA", importGroup},
    {"OSOBA_POWIAZANA", importRelatedPerson},
    {"CENA", importPrice},
    {"KATEGORIA_ARTYKULU", importCategory},
    {"CENA_KATEGORII", importCategoryPrice},
    {"JEDNOSTKA", importUnit},
    {"ARTYKUL", importArticle},
    {"DEFINICJA_PRODUKTU", importProductDefinition},
    {"ZAMIENNIK", importSubstitute},
    {"MAGAZYN", importWarehouse},
    {"CENA_ARTYKULU", importArticlePrice},
    {"KOD_KRESKOWY", importBarCode},
};

}  // namespace

// The only way into these rules from outside. The result is a null pointer for a table that has no
// master rule, so the caller has to test it before calling.
DocumentRule masterTableRule(std::string_view table) {
  for (const Entry& e : kRules) {
    // The names are compared exactly, including case and any padding, so the caller has to pass
    // the table name in the upper-case form used in kRules.
    if (e.table == table) return e.rule;
  }
  return nullptr;
}

}  // namespace travex::documents
