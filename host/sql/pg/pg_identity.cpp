#include "host/sql/pg/pg_identity.hpp"

#include <cstdint>
#include <cstdio>

#include "host/sql/engine/sql_type.hpp"
#include "host/sql/pg/pg_translator.hpp"

namespace travex::host::sql {

std::string pgBoundedName(std::string_view name) {
  std::string out(name);
  if (out.size() <= kPgIdentifierLength) return out;
  std::uint32_t hash = 2166136261u;  // FNV-1a of the whole name
  for (unsigned char c : out) hash = (hash ^ c) * 16777619u;
  char suffix[10];
  std::snprintf(suffix, sizeof suffix, "_%08x", hash);
  return out.substr(0, kPgIdentifierLength - 9) + suffix;
}

std::vector<std::string> pgNumberingStatements(const PgNumbering& n) {
  const std::string seqText = pgLiteral(n.sequence);
  // The value nextval gives next: a fresh sequence has not handed out its
  // last_value yet.
  const std::string nextValue =
      "(SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM " + n.sequence + ")";
  const long long floor = n.start < 1 ? n.start : 1;
  const std::string body = "\nBEGIN\n  IF NEW." + n.column + " IS NULL THEN\n    NEW." + n.column +
                           " := nextval(" + seqText + ");\n  ELSIF NEW." + n.column + " >= " + nextValue +
                           " THEN\n    PERFORM pg_advisory_xact_lock(" + std::to_string(kPgIdentityLockKey) +
                           ", " + seqText + "::regclass::oid::int);\n    IF NEW." + n.column +
                           " >= " + nextValue + " THEN\n      PERFORM setval(" + seqText + ", NEW." +
                           n.column + "::bigint);\n    END IF;\n  END IF;\n  RETURN NEW;\nEND\n";
  // The names are in the body: the quote's tag is one no name holds, or a
  // name would end the body early and the rest be read as statements.
  std::string tag = "$body$";
  for (int i = 1; body.find(tag) != std::string::npos; ++i) tag = "$body" + std::to_string(i) + "$";
  return {
      "CREATE SEQUENCE " + n.sequence + " AS bigint MINVALUE " + std::to_string(floor) + " MAXVALUE " +
          n.maxValue + " START WITH " + std::to_string(n.start) + " OWNED BY " + n.table + "." + n.column,
      "CREATE OR REPLACE FUNCTION " + n.function + "() RETURNS trigger LANGUAGE plpgsql AS " + tag + body +
          tag,
      "CREATE TRIGGER " + n.function + " BEFORE INSERT ON " + n.table + " FOR EACH ROW EXECUTE FUNCTION " +
          n.function + "()",
  };
}

std::string pgNumberingMaxValue(std::string_view declared) {
  const std::string base = baseTypeName(declared);
  const SqlType t = parseSqlType(declared);
  if (t.kind == SqlType::Kind::Decimal && t.precision > 0 && t.precision < 19) {
    return std::string(static_cast<std::size_t>(t.precision), '9');
  }
  if (base == "int" || base == "integer") return "2147483647";
  if (base == "smallint") return "32767";
  if (base == "tinyint") return "255";
  return "9223372036854775807";
}

}  // namespace travex::host::sql
