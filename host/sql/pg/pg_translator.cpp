/*
 * Quotes texts and names for PostgreSQL by doubling the quote character inside them, and gives the
 * Builder's three entry points a Result interface: a thrown Fail becomes the returned status,
 * while other exceptions pass through.
 */
#include "host/sql/pg/pg_translator.hpp"

#include "host/sql/pg/pg_builder.hpp"

namespace travex::host::sql {

// Backslashes are copied unchanged, which relies on standard_conforming_strings being on,
// PostgreSQL's default.
std::string pgLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\0') continue;  // the server refuses NUL in texts; SQL Server's texts never hold one here
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string pgIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '\0') continue;
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

Result<PgTranslation> PgTranslator::statement(const Statement& s) {
  try {
    // A new Builder for each call keeps row calls and half-done state out of the next one.
    return pgsql::Builder(schema_, state_, gateway_, evaluate_, text_).statement(s);
  } catch (const pgsql::Fail& f) {
    return f.status;
  }
}

Result<PgTranslation> PgTranslator::condition(const Expr& e) {
  try {
    return pgsql::Builder(schema_, state_, gateway_, evaluate_, text_).condition(e);
  } catch (const pgsql::Fail& f) {
    return f.status;
  }
}

Result<PgTranslation> PgTranslator::value(const Expr& e) {
  try {
    return pgsql::Builder(schema_, state_, gateway_, evaluate_, text_).value(e);
  } catch (const pgsql::Fail& f) {
    return f.status;
  }
}

}  // namespace travex::host::sql
