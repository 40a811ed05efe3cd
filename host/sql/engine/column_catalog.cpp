// The catalogue is a plain table filled from the engine's own column lists
// (pragma_table_info), keyed by (table, column) so that the module's
// per-column questions are index lookups. Table names are bound as values
// everywhere; none is ever pasted into SQL text.
#include "host/sql/engine/column_catalog.hpp"

#include <sqlite3.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace travex::host::sql {
namespace {

// expr2 is the column's position counted from the end (the last column is 1),
// so that the module's "order by expr2 desc" reads columns in declaration
// order. Names are ASCII, so NOCASE matches them as SQL Server's Polish_CI_AS
// would.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS TRAVEX_KOLUMNY ("
    " TABELA TEXT NOT NULL COLLATE NOCASE,"
    " KOLUMNA TEXT NOT NULL COLLATE NOCASE,"
    " KOLEJNOSC INTEGER NOT NULL,"
    " KLUCZ INTEGER NOT NULL,"
    " TYP TEXT NOT NULL,"
    " KOD_TYPU INTEGER NOT NULL,"
    " DOMYSLNA TEXT,"
    " NULLE INTEGER NOT NULL DEFAULT 1,"
    " PRIMARY KEY (TABELA, KOLUMNA)) WITHOUT ROWID";

constexpr const char* kCreateView =
    "CREATE VIEW IF NOT EXISTS INFORMACJE_KOLUMNY AS"
    " SELECT KOLUMNA AS name, TABELA AS Expr1, KLUCZ AS expr2, KOD_TYPU AS xtype,"
    " KOLEJNOSC AS colid, TYP AS typ FROM TRAVEX_KOLUMNY";

// INFORMATION_SCHEMA.COLUMNS as the server has it (the columns clients
// read), under the name the translator maps it to.
constexpr const char* kCreateInformationSchema =
    "CREATE VIEW IF NOT EXISTS TRAVEX_INFORMATION_SCHEMA_COLUMNS AS"
    " SELECT 'dbo' AS TABLE_SCHEMA, TABELA AS TABLE_NAME, KOLUMNA AS COLUMN_NAME,"
    " KOLEJNOSC AS ORDINAL_POSITION, DOMYSLNA AS COLUMN_DEFAULT,"
    " CASE WHEN NULLE = 0 THEN 'NO' ELSE 'YES' END AS IS_NULLABLE, TYP AS DATA_TYPE FROM TRAVEX_KOLUMNY";

class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }
  void bindText(int i, std::string_view s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void bindInt(int i, sqlite3_int64 v) { sqlite3_bind_int64(stmt_, i, v); }
  void bindNull(int i) { sqlite3_bind_null(stmt_, i); }
  bool isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
  sqlite3_int64 integer(int i) const { return sqlite3_column_int64(stmt_, i); }
  int step() { return sqlite3_step(stmt_); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::string text(int i) const {
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, i)) : std::string();
  }
  Status error(const char* what) const {
    return Status::error(std::string(what) + ": " + sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

Status exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return Status::ok();
  std::string text = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return Status::error("column catalogue: " + text);
}

// Tables the catalogue describes: user tables only, never the engine's own
// nor the host's internal ones (named TRAVEX_...).
bool isInternal(std::string_view table) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (table.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(table[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWithNoCase("SQLITE_") || startsWithNoCase("TRAVEX_");
}

struct Column {
  std::string name;
  std::string type;
  std::optional<std::string> defaultValue;
  bool nullable = true;
};

Result<std::vector<Column>> columnsOf(sqlite3* db, const std::string& table) {
  Stmt info(db, "SELECT name, type, dflt_value, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid");
  if (!info.ok()) return info.error("column catalogue");
  info.bindText(1, table);
  std::vector<Column> columns;
  int rc;
  while ((rc = info.step()) == SQLITE_ROW) {
    Column c{info.text(0), info.text(1), std::nullopt, info.integer(3) == 0};
    if (!info.isNull(2)) c.defaultValue = "(" + info.text(2) + ")";
    columns.push_back(std::move(c));
  }
  if (rc != SQLITE_DONE) return info.error("column catalogue");
  return columns;
}

Status fillTable(sqlite3* db, Stmt& insert, const std::string& table) {
  auto columns = columnsOf(db, table);
  if (!columns) return columns.status();
  const auto count = static_cast<sqlite3_int64>(columns->size());
  sqlite3_int64 ordinal = 0;
  for (const Column& c : *columns) {
    ++ordinal;
    insert.bindText(1, table);
    insert.bindText(2, c.name);
    insert.bindInt(3, ordinal);
    insert.bindInt(4, count - ordinal + 1);
    insert.bindText(5, c.type);
    insert.bindInt(6, sqlServerTypeCode(c.type));
    if (c.defaultValue) {
      insert.bindText(7, *c.defaultValue);
    } else {
      insert.bindNull(7);
    }
    insert.bindInt(8, c.nullable ? 1 : 0);
    const int rc = insert.step();
    insert.reset();
    if (rc != SQLITE_DONE) return insert.error("column catalogue");
  }
  return Status::ok();
}

Status refreshInside(sqlite3* db, std::string_view table) {
  Stmt insert(db,
              "INSERT INTO TRAVEX_KOLUMNY (TABELA, KOLUMNA, KOLEJNOSC, KLUCZ, TYP, KOD_TYPU, DOMYSLNA, NULLE)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (!insert.ok()) return insert.error("column catalogue");

  if (table.empty()) {
    if (Status s = exec(db, "DELETE FROM TRAVEX_KOLUMNY"); !s) return s;
    std::vector<std::string> tables;
    {
      Stmt list(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
      if (!list.ok()) return list.error("column catalogue");
      int rc;
      while ((rc = list.step()) == SQLITE_ROW) tables.push_back(list.text(0));
      if (rc != SQLITE_DONE) return list.error("column catalogue");
    }
    for (const std::string& t : tables) {
      if (isInternal(t)) continue;
      if (Status s = fillTable(db, insert, t); !s) return s;
    }
    return Status::ok();
  }

  Stmt remove(db, "DELETE FROM TRAVEX_KOLUMNY WHERE TABELA = ?1");
  if (!remove.ok()) return remove.error("column catalogue");
  remove.bindText(1, table);
  if (remove.step() != SQLITE_DONE) return remove.error("column catalogue");
  if (isInternal(table)) return Status::ok();

  // The engine's spelling of the name, whatever case the caller used.
  Stmt find(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  if (!find.ok()) return find.error("column catalogue");
  find.bindText(1, table);
  const int rc = find.step();
  if (rc == SQLITE_DONE) return Status::ok();  // dropped: its rows are gone
  if (rc != SQLITE_ROW) return find.error("column catalogue");
  return fillTable(db, insert, find.text(0));
}

}  // namespace

Status ensureColumnCatalog(sqlite3* db) {
  // Whether the catalogue table exists, and with the defaults it has had
  // since they were added.
  bool existed = false;
  bool current = false;
  {
    Stmt probe(db,
               "SELECT count(*) FROM pragma_table_info('TRAVEX_KOLUMNY') WHERE name IN ('KOLUMNA', 'NULLE')");
    if (!probe.ok()) return probe.error("column catalogue");
    if (probe.step() != SQLITE_ROW) return probe.error("column catalogue");
    existed = probe.integer(0) > 0;
    current = probe.integer(0) == 2;
  }
  if (current) {
    if (Status s = exec(db, kCreateView); !s) return s;
    return exec(db, kCreateInformationSchema);
  }
  // A database made before the catalogue (or its defaults) existed gets it
  // made and filled at once; it holds nothing but what the schema says.
  if (existed) {
    if (Status s = exec(db, "DROP VIEW IF EXISTS INFORMACJE_KOLUMNY; DROP TABLE TRAVEX_KOLUMNY"); !s)
      return s;
  }
  if (Status s = exec(db, kCreateTable); !s) return s;
  if (Status s = exec(db, kCreateView); !s) return s;
  if (Status s = exec(db, kCreateInformationSchema); !s) return s;
  return refreshColumnCatalog(db, {});
}

Status refreshColumnCatalog(sqlite3* db, std::string_view table) {
  // A savepoint nests inside the caller's transaction and makes a
  // stand-alone refresh atomic (and one journal write, not one per row).
  if (Status s = exec(db, "SAVEPOINT travex_catalog"); !s) return s;
  Status result = refreshInside(db, table);
  if (!result) {
    // The refresh's failure is the one to report; the savepoint goes either way.
    (void)exec(db, "ROLLBACK TO travex_catalog");
    (void)exec(db, "RELEASE travex_catalog");
    return result;
  }
  return exec(db, "RELEASE travex_catalog");
}

}  // namespace travex::host::sql
