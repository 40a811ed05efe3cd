// Turns the schema areas into PostgreSQL DDL. Names here are constants of
// the schema, never outside text, so writing them into statements is safe;
// they are quoted all the same, since some are reserved words there.
#include "host/db/schema_pg.hpp"

#include "host/sql/pg/pg_identity.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace travex::host::db {
namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool sameName(std::string_view a, std::string_view b) { return lowerAscii(a) == lowerAscii(b); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string quoteText(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// "varchar(50)" as base "varchar" and arguments {"50"}.
struct DeclaredType {
  std::string base;
  std::vector<std::string> args;
};

DeclaredType splitType(std::string_view declared) {
  DeclaredType t;
  const std::size_t open = declared.find('(');
  t.base = lowerAscii(trim(declared.substr(0, open)));
  if (open == std::string_view::npos) return t;
  const std::size_t close = declared.find(')', open);
  std::string_view inner =
      declared.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
  while (!inner.empty()) {
    const std::size_t comma = inner.find(',');
    t.args.push_back(lowerAscii(trim(inner.substr(0, comma))));
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return t;
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct ColumnParts {
  std::string_view name;
  std::string_view type;
  std::string_view constraints;
};

ColumnParts splitColumn(std::string_view column) {
  ColumnParts p;
  const std::size_t nameEnd = column.find(' ');
  p.name = column.substr(0, nameEnd);
  const std::string_view rest =
      nameEnd == std::string_view::npos ? std::string_view() : column.substr(nameEnd + 1);
  const std::size_t typeEnd = rest.find(' ');
  p.type = rest.substr(0, typeEnd);
  p.constraints = typeEnd == std::string_view::npos ? std::string_view() : trim(rest.substr(typeEnd + 1));
  return p;
}

std::string columnList(std::string_view columns) {
  std::string out;
  while (!columns.empty()) {
    const std::size_t comma = columns.find(',');
    if (!out.empty()) out += ", ";
    out += pgName(trim(columns.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    columns.remove_prefix(comma + 1);
  }
  return out;
}

const IdentityDef* identityOf(const std::vector<IdentityDef>& identities, std::string_view table,
                              std::string_view column) {
  for (const IdentityDef& id : identities) {
    if (sameName(id.table, table) && sameName(id.column, column)) return &id;
  }
  return nullptr;
}

// A sequence and the trigger that numbers the column from it, as the
// gateway numbers the identity columns of the tables it makes.
std::vector<std::string> sequenceNumbering(const IdentityDef& id, std::string_view declared) {
  const std::string base = std::string(id.table) + "_" + id.column;
  sql::PgNumbering numbering;
  numbering.table = pgName(id.table);
  numbering.column = pgName(id.column);
  numbering.sequence = pgName(base + "_seq");
  numbering.function = pgName(base + "_nowy");
  numbering.maxValue = sql::pgNumberingMaxValue(declared);
  return sql::pgNumberingStatements(numbering);
}

// max + 1 within the scope column's value, one session at a time per column.
std::vector<std::string> scopedNumbering(const IdentityDef& id) {
  const std::string table = pgName(id.table);
  const std::string column = pgName(id.column);
  const std::string scope = pgName(id.scope);
  const std::string base = std::string(id.table) + "_" + id.column;
  const std::string function = pgName(base + "_nowy");
  const std::string next =
      "SELECT coalesce(max(" + column + "), 0) + 1 INTO NEW." + column + " FROM " + table;
  return {
      "CREATE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql AS $body$\nBEGIN\n  IF NEW." +
          column + " IS NULL THEN\n    PERFORM pg_advisory_xact_lock(" + std::to_string(kIdentityLockKey) +
          ", hashtext(" + quoteText(lowerAscii(base)) + "));\n    IF NEW." + scope + " IS NULL THEN\n      " +
          next + " WHERE " + scope + " IS NULL;\n    ELSE\n      " + next + " WHERE " + scope + " = NEW." +
          scope + ";\n    END IF;\n  END IF;\n  RETURN NEW;\nEND\n$body$",
      "CREATE TRIGGER " + function + " BEFORE INSERT ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
          function + "()",
  };
}

}  // namespace

std::string pgName(std::string_view name) {
  std::string lower = lowerAscii(name);
  if (lower.size() > kPgMaxIdentifier) {
    std::uint32_t hash = 2166136261u;  // FNV-1a of the whole name
    for (unsigned char c : lower) hash = (hash ^ c) * 16777619u;
    char suffix[10];
    std::snprintf(suffix, sizeof suffix, "_%08x", hash);
    lower = lower.substr(0, kPgMaxIdentifier - 9) + suffix;
  }
  std::string out = "\"";
  for (char c : lower) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::optional<PgColumnType> pgColumnType(std::string_view declared, std::string_view column) {
  const DeclaredType t = splitType(declared);
  const std::string name = pgName(column);
  auto withArgs = [&](const char* type) {
    std::string out = type;
    if (t.args.empty()) return out;
    out += "(";
    for (std::size_t i = 0; i < t.args.size(); ++i) out += (i ? "," : "") + t.args[i];
    return out + ")";
  };
  const std::string& b = t.base;
  if (b == "numeric" || b == "decimal") return PgColumnType{withArgs("numeric"), false, ""};
  if (b == "int" || b == "integer") return PgColumnType{"integer", false, ""};
  if (b == "smallint") return PgColumnType{"smallint", false, ""};
  if (b == "bigint") return PgColumnType{"bigint", false, ""};
  if (b == "tinyint") return PgColumnType{"smallint", false, name + " BETWEEN 0 AND 255"};
  if (b == "bit") return PgColumnType{"smallint", false, name + " IN (0, 1)"};
  if (b == "real") return PgColumnType{"real", false, ""};
  if (b == "float") return PgColumnType{"double precision", false, ""};
  if (b == "money") return PgColumnType{"numeric(19,4)", false, ""};
  if (b == "smallmoney") return PgColumnType{"numeric(10,4)", false, ""};
  if (b == "datetime") return PgColumnType{"timestamp(3)", false, ""};
  if (b == "smalldatetime") return PgColumnType{"timestamp(0)", false, ""};
  if (b == "datetime2") return PgColumnType{"timestamp(6)", false, ""};
  if (b == "date") return PgColumnType{"date", false, ""};
  if (b == "time") return PgColumnType{"time(6)", false, ""};
  if (b == "uniqueidentifier") return PgColumnType{"uuid", false, ""};
  if (b == "binary" || b == "varbinary" || b == "image") return PgColumnType{"bytea", false, ""};
  const bool unbounded = t.args.size() == 1 && t.args[0] == "max";
  if (b == "varchar" || b == "nvarchar") {
    if (unbounded || t.args.empty()) return PgColumnType{unbounded ? "text" : "varchar(1)", true, ""};
    if (t.args.size() == 1 && allDigits(t.args[0])) return PgColumnType{withArgs("varchar"), true, ""};
    return std::nullopt;
  }
  if (b == "char" || b == "nchar") {
    if (t.args.empty()) return PgColumnType{"char(1)", true, ""};
    if (t.args.size() == 1 && allDigits(t.args[0])) return PgColumnType{withArgs("char"), true, ""};
    return std::nullopt;
  }
  if (b == "text" || b == "ntext") return PgColumnType{"text", true, ""};
  return std::nullopt;
}

std::string pgCollationStatement() {
  return std::string("CREATE COLLATION IF NOT EXISTS ") + kPgPolishCollation +
         " (provider = icu, locale = 'pl-u-ks-level2', deterministic = false)";
}

std::vector<std::string> pgTableStatements(const TableDef& table, const std::vector<IdentityDef>& identities,
                                           bool temporary) {
  const std::string tableName = pgName(table.name);
  std::string create =
      std::string(temporary ? "CREATE TEMPORARY TABLE " : "CREATE TABLE ") + tableName + " (";
  std::vector<std::string> comments = {"COMMENT ON TABLE " + tableName + " IS " + quoteText(table.name)};
  std::vector<std::string> numbering;
  bool first = true;
  for (const char* definition : table.columns) {
    const ColumnParts c = splitColumn(definition);
    const std::optional<PgColumnType> type = pgColumnType(c.type, c.name);
    // Every declared type is one of the schema's own; a new one needs a mapping.
    const std::string typeText = type ? type->type : std::string(c.type);
    if (!first) create += ", ";
    first = false;
    create += pgName(c.name) + " " + typeText;
    if (type && type->text) create += std::string(" COLLATE ") + kPgPolishCollation;
    if (!c.constraints.empty()) create += " " + std::string(c.constraints);
    if (type && !type->check.empty()) {
      create += " CONSTRAINT " + pgName(std::string("CK_") + table.name + "_" + std::string(c.name)) +
                " CHECK (" + type->check + ")";
    }
    comments.push_back("COMMENT ON COLUMN " + tableName + "." + pgName(c.name) + " IS " +
                       quoteText(std::string(c.name) + " " + std::string(c.type)));
    if (temporary) continue;  // a session's tables number nothing
    if (const IdentityDef* id = identityOf(identities, table.name, c.name)) {
      const std::vector<std::string> s = id->scope ? scopedNumbering(*id) : sequenceNumbering(*id, c.type);
      numbering.insert(numbering.end(), s.begin(), s.end());
    }
  }
  if (!table.primaryKey.empty()) {
    create += ", CONSTRAINT " + pgName(std::string("PK_") + table.name) + " PRIMARY KEY (";
    for (std::size_t i = 0; i < table.primaryKey.size(); ++i) {
      if (i) create += ", ";
      create += pgName(table.primaryKey[i]);
    }
    create += ")";
  }
  create += ")";
  std::vector<std::string> out = {create};
  out.insert(out.end(), comments.begin(), comments.end());
  out.insert(out.end(), numbering.begin(), numbering.end());
  return out;
}

std::vector<std::string> pgSchemaStatements() {
  const std::vector<SchemaArea> areas = allSchemaAreas();
  std::vector<IdentityDef> identities;
  for (const SchemaArea& area : areas) {
    identities.insert(identities.end(), area.identities.begin(), area.identities.end());
  }
  std::vector<std::string> out = {pgCollationStatement()};
  for (const SchemaArea& area : areas) {
    for (const TableDef& table : area.tables) {
      const std::vector<std::string> s = pgTableStatements(table, identities);
      out.insert(out.end(), s.begin(), s.end());
    }
  }
  // The same extra indexes of numbered columns as on SQLite, under the same
  // names: a scoped max() needs one, and the catalogue lists them alike.
  for (const SchemaArea& area : areas) {
    for (const TableDef& table : area.tables) {
      for (const IdentityDef& id : identities) {
        if (!sameName(table.name, id.table)) continue;
        if (!id.scope && !table.primaryKey.empty() && sameName(table.primaryKey[0], id.column)) continue;
        const std::string indexed =
            id.scope ? std::string(id.scope) + ", " + id.column : std::string(id.column);
        out.push_back("CREATE INDEX " + pgName(std::string("IX_") + id.table + "_" + id.column) + " ON " +
                      pgName(id.table) + " (" + columnList(indexed) + ")");
      }
    }
  }
  for (const SchemaArea& area : areas) {
    for (const IndexDef& index : area.indexes) {
      if (index.constraint) {
        out.push_back("ALTER TABLE " + pgName(index.table) + " ADD CONSTRAINT " + pgName(index.name) +
                      " UNIQUE (" + columnList(index.columns) + ")");
        continue;
      }
      out.push_back(std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                    pgName(index.name) + " ON " + pgName(index.table) + " (" + columnList(index.columns) +
                    ")");
    }
  }
  for (const SchemaArea& area : areas) {
    for (const ViewDef& view : area.views) {
      out.push_back("CREATE VIEW " + pgName(view.name) + " AS " + view.select);
      out.push_back("COMMENT ON VIEW " + pgName(view.name) + " IS " + quoteText(view.name));
    }
  }
  return out;
}

namespace {

// A numbered column with the names its numbering was made under.
struct Numbered {
  std::string table;
  std::string trigger;
  std::string column;
  std::string sequence;  // empty for a scoped column (max() + 1)
};

std::vector<Numbered> numberedColumns() {
  const std::vector<SchemaArea> areas = allSchemaAreas();
  std::vector<IdentityDef> identities;
  for (const SchemaArea& area : areas) {
    identities.insert(identities.end(), area.identities.begin(), area.identities.end());
  }
  std::vector<Numbered> out;
  for (const SchemaArea& area : areas) {
    for (const TableDef& table : area.tables) {
      for (const char* definition : table.columns) {
        const ColumnParts c = splitColumn(definition);
        const IdentityDef* id = identityOf(identities, table.name, c.name);
        if (id == nullptr) continue;
        const std::string base = std::string(id->table) + "_" + id->column;
        out.push_back({pgName(id->table), pgName(base + "_nowy"), pgName(id->column),
                       id->scope ? std::string() : pgName(base + "_seq")});
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> pgNumberingOffStatements() {
  std::vector<std::string> out;
  for (const Numbered& n : numberedColumns()) {
    out.push_back("ALTER TABLE " + n.table + " DISABLE TRIGGER " + n.trigger);
  }
  return out;
}

std::vector<std::string> pgNumberingOnStatements() {
  std::vector<std::string> out;
  for (const Numbered& n : numberedColumns()) {
    out.push_back("ALTER TABLE " + n.table + " ENABLE TRIGGER " + n.trigger);
    if (n.sequence.empty()) continue;
    out.push_back("SELECT setval(" + quoteText(n.sequence) + ", m::bigint) FROM (SELECT max(" + n.column +
                  ") AS m FROM " + n.table +
                  ") x WHERE m >= (SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM " +
                  n.sequence + ")");
  }
  return out;
}

}  // namespace travex::host::db
