// The host database's article procedures that the imports call, as a small
// native stand-in of the host's own:
//
//   AL_ZATWIERDZ_ARTYKUL [(prices)]  approves the articles an import brought
//                                   in: every article whose SEMAFOR is NULL
//                                   (new or just updated) gets SEMAFOR 0.
//                                   prices 1 (0 or left out: not) first gives
//                                   each of them that has no default price
//                                   (ID_CENY_DOM NULL or 0) its category's
//                                   default price (id_domyslnej_ceny), when
//                                   the category has one; a default price
//                                   already set is never replaced.
//   RM_SynchroKategorie(id, mode)   keeps the category tree in step with a
//                                   category: the warehouse's root node
//                                   (POZIOM 0) is made when missing, and the
//                                   category gets a node under it (or its
//                                   node takes the category's name).
//   RM_SynchroArtykuly(id, mode)    puts an article into the tree: its
//                                   ID_KATEGORII_TREE becomes its category's
//                                   node, else its warehouse's root node.
// The mode argument (2: called by an import) is accepted and not used.
// Arguments are bound as values, never pasted into SQL; each statement is
// prepared once per connection and kept.
#include <array>
#include <memory>
#include <string>

#include "host/db/host_objects.hpp"
#include "host/db/procedure_support.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace travex::host::db {
namespace {

// The statements of the procedures, kept per connection.
struct ArticleStatements {
  KeptStatement approve{"UPDATE ARTYKUL SET SEMAFOR = 0 WHERE SEMAFOR IS NULL"};
  KeptStatement defaultPrices{
      "UPDATE ARTYKUL SET ID_CENY_DOM = (SELECT k.id_domyslnej_ceny FROM KATEGORIA_ARTYKULU k WHERE "
      "k.ID_KATEGORII = ARTYKUL.ID_KATEGORII) WHERE SEMAFOR IS NULL AND coalesce(ID_CENY_DOM, 0) = 0 AND "
      "EXISTS (SELECT 1 FROM KATEGORIA_ARTYKULU k WHERE k.ID_KATEGORII = ARTYKUL.ID_KATEGORII AND "
      "coalesce(k.id_domyslnej_ceny, 0) <> 0)"};
  KeptStatement findRoot{
      "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU = ?1 AND POZIOM = 0"};
  KeptStatement makeRoot{
      "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, POZIOM, NAZWA, KOLEJNOSC) SELECT "
      "coalesce(max(ID_KATEGORII_TREE), 0) + 1, CAST(?1 AS numeric(18,0)), 0, 'Wszystkie', 0 FROM "
      "KATEGORIA_ARTYKULU_TREE"};
  KeptStatement lastNode{"SELECT max(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE"};
  KeptStatement categoryWarehouse{"SELECT ID_MAGAZYNU FROM KATEGORIA_ARTYKULU WHERE ID_KATEGORII = ?1"};
  KeptStatement categoryNode{
      "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_KATEGORII = ?1"};
  KeptStatement renameNode{
      "UPDATE KATEGORIA_ARTYKULU_TREE SET NAZWA = (SELECT NAZWA FROM KATEGORIA_ARTYKULU WHERE ID_KATEGORII = "
      "?1) WHERE ID_KATEGORII = ?1"};
  KeptStatement makeNode{
      "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, ID_KATEGORII, ID_RODZICA, "
      "POZIOM, "
      "NAZWA, KOLEJNOSC) SELECT (SELECT coalesce(max(ID_KATEGORII_TREE), 0) + 1 FROM "
      "KATEGORIA_ARTYKULU_TREE), k.ID_MAGAZYNU, k.ID_KATEGORII, CAST(?2 AS numeric(18,0)), 1, k.NAZWA, 0 "
      "FROM KATEGORIA_ARTYKULU k "
      "WHERE k.ID_KATEGORII = ?1"};
  KeptStatement placeArticle{
      "UPDATE ARTYKUL SET ID_KATEGORII_TREE = coalesce((SELECT min(t.ID_KATEGORII_TREE) FROM "
      "KATEGORIA_ARTYKULU_TREE t WHERE t.ID_KATEGORII = ARTYKUL.ID_KATEGORII), (SELECT "
      "min(t.ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE t WHERE t.ID_MAGAZYNU = ARTYKUL.ID_MAGAZYNU AND "
      "t.POZIOM = 0), ID_KATEGORII_TREE) WHERE ID_ARTYKULU = ?1"};
};

Result<std::string> idArgument(ProcedureCall& call, const char* procedure) {
  if (call.args.empty() || !call.args[0]) {
    return Status::error(std::string("Procedure or function '") + procedure +
                         "' expects parameter '@id', which was not supplied.");
  }
  return *call.args[0];
}

constexpr std::array<Param, 1> kApproveParams = {{{"@cena_domyslna", ParamKind::Whole}}};

Result<ProcedureResult> approveArticles(ArticleStatements& kept, ProcedureCall& call) {
  const char* name = "AL_ZATWIERDZ_ARTYKUL";
  auto checked = Arguments::check(name, call, kApproveParams, 0);
  if (!checked) return checked.status();
  const long long prices = checked->whole(1);
  if (prices != 0 && prices != 1) {
    return refusal(std::string(name) + ": parametr @cena_domyslna musi mieć wartość 0 lub 1 (podano " +
                   std::to_string(prices) + ").");
  }
  CallDb conn(call);
  NativeDb& db = conn.db();
  if (prices == 0) {
    if (auto r = Statement(db, kept.approve).run(name); !r) return r.status();
    return ProcedureResult{};
  }
  Status done = atomically(db, name, [&]() -> Status {
    if (auto r = Statement(db, kept.defaultPrices).run(name); !r) return r.status();
    if (auto r = Statement(db, kept.approve).run(name); !r) return r.status();
    return Status::ok();
  });
  if (!done) return done;
  return ProcedureResult{};
}

// The warehouse's root node, made when missing.
Result<SqlValue> rootNode(ArticleStatements& kept, NativeDb& db, const std::string& warehouse,
                          const char* procedure) {
  auto found = Statement(db, kept.findRoot).bind({warehouse}).run(procedure);
  if (!found || *found) return found;
  auto made = Statement(db, kept.makeRoot).bind({warehouse}).run(procedure);
  if (!made) return made.status();
  return Statement(db, kept.lastNode).run(procedure);
}

Result<ProcedureResult> synchroCategories(ArticleStatements& kept, ProcedureCall& call) {
  const char* name = "RM_SynchroKategorie";
  auto id = idArgument(call, name);
  if (!id) return id.status();
  CallDb conn(call);
  NativeDb& db = conn.db();
  auto warehouse = Statement(db, kept.categoryWarehouse).bind({*id}).run(name);
  if (!warehouse) return warehouse.status();
  if (!*warehouse) return ProcedureResult{};  // no such category: nothing to do
  auto root = rootNode(kept, db, **warehouse, name);
  if (!root) return root.status();
  auto node = Statement(db, kept.categoryNode).bind({*id}).run(name);
  if (!node) return node.status();
  Result<SqlValue> done = *node ? Statement(db, kept.renameNode).bind({*id}).run(name)
                                : Statement(db, kept.makeNode).bind({*id, **root}).run(name);
  if (!done) return done.status();
  return ProcedureResult{};
}

Result<ProcedureResult> synchroArticles(ArticleStatements& kept, ProcedureCall& call) {
  const char* name = "RM_SynchroArtykuly";
  auto id = idArgument(call, name);
  if (!id) return id.status();
  CallDb conn(call);
  auto done = Statement(conn.db(), kept.placeArticle).bind({*id}).run(name);
  if (!done) return done.status();
  return ProcedureResult{};
}

// Registers the procedures on a gateway of either engine.
template <class Gateway>
void registerArticles(Gateway& gateway) {
  // Owned by the gateway's procedures: finalized when the connection goes.
  auto kept = std::make_shared<ArticleStatements>();
  gateway.registerProcedure("AL_ZATWIERDZ_ARTYKUL",
                            [kept](ProcedureCall& call) { return approveArticles(*kept, call); });
  gateway.registerProcedure("RM_SynchroKategorie",
                            [kept](ProcedureCall& call) { return synchroCategories(*kept, call); });
  gateway.registerProcedure("RM_SynchroArtykuly",
                            [kept](ProcedureCall& call) { return synchroArticles(*kept, call); });
}

}  // namespace

void registerArticleProcedures(SqliteGateway& gateway) { registerArticles(gateway); }
void registerArticleProcedures(sql::PgGateway& gateway) { registerArticles(gateway); }

}  // namespace travex::host::db
