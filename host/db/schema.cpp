// Turns the schema areas into SQLite DDL. Names here are constants of the
// schema, never outside text, so pasting them into statements is safe.
#include "host/db/schema.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace travex::host::db {
namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char above 0x7f can have, hence the
  // cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isTextType(std::string_view type) {
  // Cuts the length off, so "varchar(50)" compares as "varchar"; a type without a parenthesis is
  // compared whole.
  const std::string base = lowerAscii(type.substr(0, type.find('(')));
  return base == "varchar" || base == "char" || base == "text" || base == "nvarchar" || base == "nchar" ||
         base == "ntext";
}

bool sameName(std::string_view a, std::string_view b) { return lowerAscii(a) == lowerAscii(b); }

// The pointer leads into the caller's vector and lives only as long as that does; null means the
// column is not an identity.
const IdentityDef* identityOf(const std::vector<IdentityDef>& identities, std::string_view table,
                              std::string_view column) {
  for (const IdentityDef& id : identities) {
    if (sameName(id.table, table) && sameName(id.column, column)) return &id;
  }
  return nullptr;
}

// Splits at the first two blanks into name, type and constraints, so a blank inside the type would
// push its rest into the constraints. "NAZWA varchar(50) NOT NULL" becomes "NAZWA varchar(50)
// COLLATE POLISH_CI_AS NOT NULL".
std::string columnDefinition(const TableDef& table, std::string_view column,
                             const std::vector<IdentityDef>& identities) {
  const std::size_t nameEnd = column.find(' ');
  const std::string_view name = column.substr(0, nameEnd);
  std::string_view rest = nameEnd == std::string_view::npos ? std::string_view() : column.substr(nameEnd + 1);
  const std::size_t typeEnd = rest.find(' ');
  const std::string_view type = rest.substr(0, typeEnd);
  const std::string_view constraints =
      typeEnd == std::string_view::npos ? std::string_view() : rest.substr(typeEnd + 1);

  std::string out;
  out.append(name).append(" ").append(type);
  if (isTextType(type)) out.append(" COLLATE POLISH_CI_AS");
  const bool isKey = std::any_of(table.primaryKey.begin(), table.primaryKey.end(),
                                 [&](const char* k) { return sameName(k, name); });
  const bool notNullGiven = lowerAscii(constraints).find("not null") != std::string::npos;
  // SQLite lets NULL into a key that is not INTEGER PRIMARY KEY, so NOT NULL has to be spelled
  // out. An identity column must go without it: the row is stored with NULL first, and the trigger
  // fills the number afterwards.
  if (isKey && !notNullGiven && !identityOf(identities, table.name, name)) out.append(" NOT NULL");
  if (!constraints.empty()) out.append(" ").append(constraints);
  return out;
}

// The new row is found by rowid because its number is still NULL. max() skips NULLs, so an empty
// table starts at 1, and rows numbered 3 and 7 give 8.
std::string triggerStatement(const IdentityDef& id) {
  const std::string table = id.table;
  const std::string column = id.column;
  std::string next = "(SELECT ifnull(max(" + column + "), 0) + 1 FROM " + table;
  // IS, unlike =, also matches NULL with NULL, so rows without a scope value are numbered as a
  // group of their own.
  if (id.scope) next += std::string(" WHERE ") + id.scope + " IS NEW." + id.scope;
  next += ")";
  return "CREATE TRIGGER " + table + "_" + column + "_NOWY AFTER INSERT ON " + table + " WHEN NEW." + column +
         " IS NULL BEGIN UPDATE " + table + " SET " + column + " = " + next + " WHERE rowid = NEW.rowid; END";
}

}  // namespace

std::string createTableStatement(const TableDef& table, const std::vector<IdentityDef>& identities) {
  std::string sql = "CREATE TABLE ";
  sql += table.name;
  sql += " (";
  bool first = true;
  for (const char* column : table.columns) {
    if (!first) sql += ", ";
    first = false;
    sql += columnDefinition(table, column, identities);
  }
  // A table-level clause, since a key may span columns: ZAMIENNIK ends in ", PRIMARY KEY
  // (ID_ARTYKULU, ID_ZAMIENNIKA))".
  if (!table.primaryKey.empty()) {
    sql += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < table.primaryKey.size(); ++i) {
      if (i) sql += ", ";
      sql += table.primaryKey[i];
    }
    sql += ")";
  }
  sql += ")";
  return sql;
}

std::vector<SchemaArea> allSchemaAreas() {
  std::vector<SchemaArea> areas = {stateSchema(),   contractorSchema(), priceSchema(),
                                   articleSchema(), accountingSchema(), documentSchema(),
                                   xmlSchema(),     numberingSchema(),  invoiceSchema()};
  // Runs once all areas are built, so the owner is found wherever it stands in the list. Added
  // columns follow the owner's own, in area order.
  for (SchemaArea& area : areas) {
    for (const TableDef& addition : area.additions) {
      for (SchemaArea& owner : areas) {
        for (TableDef& table : owner.tables) {
          if (!sameName(table.name, addition.name)) continue;
          table.columns.insert(table.columns.end(), addition.columns.begin(), addition.columns.end());
        }
      }
    }
    // Emptied after merging, so the returned areas hold these columns only in their tables.
    area.additions.clear();
  }
  return areas;
}

std::vector<std::string> schemaStatements() {
  const std::vector<SchemaArea> areas = allSchemaAreas();
  // Collected from all areas before the first table is written, because columnDefinition needs
  // them to decide on NOT NULL, whichever area declares the identity.
  std::vector<IdentityDef> identities;
  for (const SchemaArea& area : areas) {
    identities.insert(identities.end(), area.identities.begin(), area.identities.end());
  }
  std::vector<std::string> out;
  for (const SchemaArea& area : areas) {
    for (const TableDef& table : area.tables) out.push_back(createTableStatement(table, identities));
  }
  // True when the key's own index already finds the table-wide maximum: MAGAZYN has ID_MAGAZYNU
  // first in its key and gets no extra index. A scoped identity does not qualify.
  auto leadsKey = [&](const IdentityDef& id) {
    for (const SchemaArea& area : areas) {
      for (const TableDef& table : area.tables) {
        if (sameName(table.name, id.table)) {
          return !id.scope && !table.primaryKey.empty() && sameName(table.primaryKey[0], id.column);
        }
      }
    }
    return false;
  };
  for (const IdentityDef& id : identities) {
    out.push_back(triggerStatement(id));
    // max() of a column that does not lead the key needs an index of its own.
    if (leadsKey(id)) continue;
    // With the scope column first, the rows of one scope value lie together in the index, their
    // highest number last.
    std::string indexed = id.scope ? std::string(id.scope) + ", " + id.column : std::string(id.column);
    out.push_back("CREATE INDEX IX_" + std::string(id.table) + "_" + id.column + " ON " + id.table + " (" +
                  indexed + ")");
  }
  // Indexes and views come after all tables, as they may name a table of any area.
  for (const SchemaArea& area : areas) {
    for (const IndexDef& index : area.indexes) {
      out.push_back(std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + index.name +
                    " ON " + index.table + " (" + index.columns + ")");
    }
  }
  for (const SchemaArea& area : areas) {
    for (const ViewDef& view : area.views) {
      out.push_back(std::string("CREATE VIEW ") + view.name + " AS " + view.select);
    }
  }
  return out;
}

}  // namespace travex::host::db
