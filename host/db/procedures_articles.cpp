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
// Arguments are bound as values, never pasted into SQL.
#include <sqlite3.h>

#include <initializer_list>
#include <string>

#include "host/db/host_objects.hpp"

namespace travex::host::db {
namespace {

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::initializer_list<std::string> values) {
    int i = 1;
    for (const std::string& v : values) sqlite3_bind_text(stmt_, i++, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  // Runs to the end; the first column of the first row, if any.
  Result<SqlValue> run(const char* procedure) {
    if (!ok_) return fail(procedure);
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
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

Result<std::string> idArgument(ProcedureCall& call, const char* procedure) {
  if (call.args.empty() || !call.args[0]) {
    return Status::error(std::string("Procedure or function '") + procedure +
                         "' expects parameter '@id', which was not supplied.");
  }
  return *call.args[0];
}

Result<ProcedureResult> approveArticles(ProcedureCall& call) {
  Statement s(call.gateway->handle(), "UPDATE ARTYKUL SET SEMAFOR = 0 WHERE SEMAFOR IS NULL");
  if (auto r = s.run("AL_ZATWIERDZ_ARTYKUL"); !r) return r.status();
  return ProcedureResult{};
}

// The warehouse's root node, made when missing.
Result<SqlValue> rootNode(sqlite3* db, const std::string& warehouse, const char* procedure) {
  auto found = Statement(db,
                         "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_MAGAZYNU = ?1 "
                         "AND POZIOM = 0")
                   .bind({warehouse})
                   .run(procedure);
  if (!found || *found) return found;
  auto made =
      Statement(db,
                "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, POZIOM, NAZWA, "
                "KOLEJNOSC) SELECT coalesce(max(ID_KATEGORII_TREE), 0) + 1, ?1, 0, 'Wszystkie', 0 FROM "
                "KATEGORIA_ARTYKULU_TREE")
          .bind({warehouse})
          .run(procedure);
  if (!made) return made.status();
  return Statement(db, "SELECT max(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE").run(procedure);
}

Result<ProcedureResult> synchroCategories(ProcedureCall& call) {
  const char* name = "RM_SynchroKategorie";
  auto id = idArgument(call, name);
  if (!id) return id.status();
  sqlite3* db = call.gateway->handle();
  auto warehouse = Statement(db, "SELECT ID_MAGAZYNU FROM KATEGORIA_ARTYKULU WHERE ID_KATEGORII = ?1")
                       .bind({*id})
                       .run(name);
  if (!warehouse) return warehouse.status();
  if (!*warehouse) return ProcedureResult{};  // no such category: nothing to do
  auto root = rootNode(db, **warehouse, name);
  if (!root) return root.status();
  auto node =
      Statement(db, "SELECT min(ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE WHERE ID_KATEGORII = ?1")
          .bind({*id})
          .run(name);
  if (!node) return node.status();
  Result<SqlValue> done = SqlValue();
  if (*node) {
    done = Statement(db,
                     "UPDATE KATEGORIA_ARTYKULU_TREE SET NAZWA = (SELECT NAZWA FROM KATEGORIA_ARTYKULU WHERE "
                     "ID_KATEGORII = ?1) WHERE ID_KATEGORII = ?1")
               .bind({*id})
               .run(name);
  } else {
    done =
        Statement(
            db,
            "INSERT INTO KATEGORIA_ARTYKULU_TREE (ID_KATEGORII_TREE, ID_MAGAZYNU, ID_KATEGORII, ID_RODZICA, "
            "POZIOM, NAZWA, KOLEJNOSC) SELECT (SELECT coalesce(max(ID_KATEGORII_TREE), 0) + 1 FROM "
            "KATEGORIA_ARTYKULU_TREE), k.ID_MAGAZYNU, k.ID_KATEGORII, ?2, 1, k.NAZWA, 0 FROM "
            "KATEGORIA_ARTYKULU k WHERE k.ID_KATEGORII = ?1")
            .bind({*id, **root})
            .run(name);
  }
  if (!done) return done.status();
  return ProcedureResult{};
}

Result<ProcedureResult> synchroArticles(ProcedureCall& call) {
  const char* name = "RM_SynchroArtykuly";
  auto id = idArgument(call, name);
  if (!id) return id.status();
  auto done =
      Statement(call.gateway->handle(),
                "UPDATE ARTYKUL SET ID_KATEGORII_TREE = coalesce((SELECT min(t.ID_KATEGORII_TREE) FROM "
                "KATEGORIA_ARTYKULU_TREE t WHERE t.ID_KATEGORII = ARTYKUL.ID_KATEGORII), (SELECT "
                "min(t.ID_KATEGORII_TREE) FROM KATEGORIA_ARTYKULU_TREE t WHERE t.ID_MAGAZYNU = "
                "ARTYKUL.ID_MAGAZYNU AND t.POZIOM = 0), ID_KATEGORII_TREE) WHERE ID_ARTYKULU = ?1")
          .bind({*id})
          .run(name);
  if (!done) return done.status();
  return ProcedureResult{};
}

}  // namespace

void registerArticleProcedures(SqliteGateway& gateway) {
  gateway.registerProcedure("AL_ZATWIERDZ_ARTYKUL", approveArticles);
  gateway.registerProcedure("RM_SynchroKategorie", synchroCategories);
  gateway.registerProcedure("RM_SynchroArtykuly", synchroArticles);
}

}  // namespace travex::host::db
