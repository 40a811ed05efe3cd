// The host database's article procedures that the imports call, as a small
// native stand-in of the host's own:
//
//   AL_ZATWIERDZ_ARTYKUL            approves the articles an import brought
//                                   in: every article whose SEMAFOR is NULL
//                                   (new or just updated) gets SEMAFOR 0.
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
#include <sqlite3.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "host/db/host_objects.hpp"

namespace travex::host::db {
namespace {

// A statement of a procedure, prepared on its first call and kept for the
// connection's life: the import calls these procedures for every row.
class KeptStatement {
 public:
  explicit KeptStatement(const char* sql) : sql_(sql) {}
  ~KeptStatement() { sqlite3_finalize(stmt_); }
  KeptStatement(const KeptStatement&) = delete;
  KeptStatement& operator=(const KeptStatement&) = delete;

  // Null when it cannot be prepared (tried again on the next call); the
  // engine's message is then the connection's.
  sqlite3_stmt* get(sqlite3* db) {
    if (stmt_ == nullptr) {
      sqlite3_prepare_v3(db, sql_, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    return stmt_;
  }

 private:
  const char* sql_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One run of a kept statement: bound, stepped to the end, then reset and
// unbound for the next call.
class Statement {
 public:
  Statement(sqlite3* db, KeptStatement& kept) : db_(db), stmt_(kept.get(db)) {}
  ~Statement() {
    if (stmt_ == nullptr) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::initializer_list<std::string> values) {
    if (stmt_ == nullptr) return *this;
    int i = 1;
    for (const std::string& v : values) sqlite3_bind_text(stmt_, i++, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  // Runs to the end; the first column of the first row, if any.
  Result<SqlValue> run(const char* procedure) {
    if (stmt_ == nullptr) return fail(procedure);
    SqlValue first;
    bool seen = false;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
      if (!seen && sqlite3_column_type(stmt_, 0) != SQLITE_NULL) {
        first = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 0)));
      }
      seen = true;
    }
    if (rc != SQLITE_DONE) return fail(procedure);
    return first;
  }

 private:
  Status fail(const char* procedure) const {
    return Status::error(std::string(procedure) + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// The statements of the procedures, kept per connection.
struct ArticleStatements {
  KeptStatement approve{"UPDATE ARTYKUL SET SEMAFOR = 0 WHERE SEMAFOR IS NULL"};
  KeptStatement findRoot{
      "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU = ?1 AND POZIOM = 0"};
  KeptStatement makeRoot{
      "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, POZIOM, NAZWA, KOLEJNOSC) SELECT "
      "coalesce(max(ID_KATEGORII_TREE), 0) + 1, ?1, 0, 'Wszystkie', 0 FROM KATEGORIA_ARTYKULU_TREE"};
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
      "KATEGORIA_ARTYKULU_TREE), k.ID_MAGAZYNU, k.ID_KATEGORII, ?2, 1, k.NAZWA, 0 FROM KATEGORIA_ARTYKULU k "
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

Result<ProcedureResult> approveArticles(ArticleStatements& kept, ProcedureCall& call) {
  if (auto r = Statement(call.gateway->handle(), kept.approve).run("AL_ZATWIERDZ_ARTYKUL"); !r) {
    return r.status();
  }
  return ProcedureResult{};
}

// The warehouse's root node, made when missing.
Result<SqlValue> rootNode(ArticleStatements& kept, sqlite3* db, const std::string& warehouse,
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
  sqlite3* db = call.gateway->handle();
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
  auto done = Statement(call.gateway->handle(), kept.placeArticle).bind({*id}).run(name);
  if (!done) return done.status();
  return ProcedureResult{};
}

}  // namespace

void registerArticleProcedures(SqliteGateway& gateway) {
  // Owned by the gateway's procedures: finalized when the connection goes.
  auto kept = std::make_shared<ArticleStatements>();
  gateway.registerProcedure("AL_ZATWIERDZ_ARTYKUL",
                            [kept](ProcedureCall& call) { return approveArticles(*kept, call); });
  gateway.registerProcedure("RM_SynchroKategorie",
                            [kept](ProcedureCall& call) { return synchroCategories(*kept, call); });
  gateway.registerProcedure("RM_SynchroArtykuly",
                            [kept](ProcedureCall& call) { return synchroArticles(*kept, call); });
}

}  // namespace travex::host::db
