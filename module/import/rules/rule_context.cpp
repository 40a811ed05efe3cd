/*
 * Turns the values of the current row into SQL literals, conditions and ids, runs the statements
 * built from them and reports what fails. A rule typically translates the row's old references
 * through mapping tables, looks for a target row, then builds an insert or update from the lists
 * the builder gives it. Lookups hand back an empty id when they find nothing, so callers test
 * results with isPositive. References that cannot be translated yet wait in `pending` until
 * resolvePending runs, which must be after their mapping rows are written.
 */
#include "module/import/rules/rule_context.hpp"

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {

// Works on the digits as text: "12" and "0.5" pass, while "0.00", "-5" and text that is no number
// do not.
bool isPositive(std::string_view id) {
  std::optional<std::string> n = plainNumber(id);
  return n && (*n)[0] != '-' && n->find_first_not_of("0.") != std::string::npos;
}

bool RuleContext::absent(std::string_view column) const {
  const std::string& v = row.value(column);
  return isAbsentValue(v) || text::trim(v).empty();
}

Sql RuleContext::number(std::string_view column) const {
  return literalOrNull(row.value(column), kNumberFlag);
}

SqlId RuleContext::idOf(std::string_view column) const { return plainId(row.value(column)); }

Sql RuleContext::text(std::string_view column) const { return literalOrNull(row.value(column), kTextFlag); }

// An absent value matches both NULL and the empty string, since plain equality would never find a
// NULL column.
Sql RuleContext::matches(const SqlName& targetColumn, std::string_view rowColumn) const {
  if (absent(rowColumn)) return "(" + targetColumn + " IS NULL OR " + targetColumn + "='')";
  return "(" + targetColumn + "=" + textLiteral(row.value(rowColumn)) + ")";
}

Status RuleContext::exec(const Sql& statement) {
  nothingSet_ = false;
  return sql::exec(statement);
}

std::string RuleContext::lookupText(const Sql& query) { return sql::funcSql(query); }

// A failed query and one without a result both come back as an id that is not positive; the error
// code has to be read before another statement runs.
SqlId RuleContext::lookupId(const Sql& query) {
  std::string v = text::trim(sql::funcSql(query));
  if (hostRuntime().errorCode() != 0) return SqlId();
  return idFromNumber(v);
}

// An answer given beforehand wins. When asking is off, the reply is no and just the first open
// question is kept.
bool RuleContext::ask(const std::optional<bool>& given, std::string_view question) {
  if (given) return *given;
  if (!options.askUnanswered) {
    if (unansweredQuestion.empty()) unansweredQuestion = std::string(question);
    return false;
  }
  return hostRuntime().messageBox("KRONVA: Pytanie", question, "&Tak|&Nie", 1) == 1;
}

SqlId RuleContext::translate(const SqlName& mappingTable, std::string_view oldId) {
  std::optional<Sql> n = numberLiteral(oldId);
  if (!n) return SqlId();
  // The number's value is its key (a number literal is one value).
  return rememberedId(mappingTable, "ID_NOWE " + n->params().front().value,
                      "SELECT ID_NOWE FROM " + mappingTable + " WHERE ID_STARE=" + *n);
}

SqlId RuleContext::rememberedId(const SqlName& ownTable, const std::string& key, const Sql& query) {
  std::optional<std::string> found = builder.answers().ask(ownTable.text(), true, key, query);
  if (!found) return SqlId();
  return idFromNumber(text::trim(*found));
}

std::string RuleContext::rememberedText(const SqlName& ownTable, const std::string& key, const Sql& query) {
  return builder.answers().ask(ownTable.text(), true, key, query).value_or(std::string());
}

std::string RuleContext::errorText() const { return hostRuntime().errorText(); }

// Nothing reserves the number, so the INSERT must follow before the next call for this table. An
// empty table gives 0+1=1.
SqlId RuleContext::nextId(const SqlName& table, const SqlName& column) {
  SqlId id = lookupId("SELECT isnull(max(" + column + "),0)+1 FROM " + table);
  return isPositive(id) ? id : SqlId::of(1);
}

Sql RuleContext::insertStatement(const SqlName& table, const Sql& ownColumns, const Sql& ownValues,
                                 const InsertLists& lists, const Sql& extraColumns, const Sql& extraValues) {
  SqlList columns;
  SqlList values;
  // Each part may hold several columns, such as a key pair, and empty parts are left out so that
  // no stray comma appears. Columns and values must agree in number and order.
  if (!ownColumns.empty()) {
    columns.add(ownColumns);
    values.add(ownValues);
  }
  if (!lists.columns.empty()) {
    columns.add(lists.columns.sql());
    values.add(lists.values.sql());
  }
  if (!extraColumns.empty()) {
    columns.add(extraColumns);
    values.add(extraValues);
  }
  return "INSERT INTO " + table + " (" + columns.sql() + ") VALUES (" + values.sql() + ")";
}

Status RuleContext::update(const SqlName& table, const SqlList& items, const Sql& where) {
  // SET with no items is invalid SQL, so nothing is sent and the call succeeds; nothingSet_ tells
  // this apart from an executed update.
  if (items.empty()) {
    nothingSet_ = true;
    return Status::ok();
  }
  return exec("UPDATE " + table + " SET " + items.sql() + " WHERE " + where);
}

bool RuleContext::sets(const SqlList& items, std::string_view column) {
  std::string_view t = items.markedText();
  std::string item = std::string(column) + "=";
  std::size_t at = 0;
  while ((at = t.find(item, at)) != std::string::npos) {
    // Only a match at the start of an item counts: "GRUPY=" inside "ID_GRUPY=3" is preceded by
    // "D_", not by ", ", and is passed over.
    if (at == 0 || (at >= 2 && t.compare(at - 2, 2, ", ") == 0)) return true;
    ++at;
  }
  return false;
}

void RuleContext::resolvePending() {
  for (const PendingReference& p : pending) {
    SqlId target = translate(p.mapping, p.oldId);
    const bool found = isPositive(target);
    // A missing target writes NULL, so the row does not keep an id that belongs to the file.
    if (!exec("UPDATE " + p.table + " SET " + p.column + "=" + (found ? Sql(target) : Sql::null()) +
              " WHERE " + p.key + "=" + p.id)) {
      updateFailure(p.table.text(), p.column.text(), p.oldId, p.id);
    } else if (!found) {
      log.line("  Brak odpowiednika " + std::string(p.column.text()) + "=" + std::string(p.oldId.text()) +
               " dla " + std::string(p.table.text()) + ", " + std::string(p.key.text()) + "=" +
               std::string(p.id.text()));
    }
  }
  pending.clear();
}

void RuleContext::skipped(std::string_view t, std::string_view key, std::string_view v,
                          std::string_view why) {
  log.line("  Pominieto rekord " + std::string(t) + ", " + std::string(key) + "=" + std::string(v) + ": " +
           std::string(why));
  failed();
}

void RuleContext::insertFailure(std::string_view t, std::string_view key, std::string_view v) {
  // The error text is read here, so report a failure before running another statement.
  log.insertFailure(t, key, v, errorText());
  failed();
}

void RuleContext::insertFailure(std::string_view t, std::string_view key1, std::string_view value1,
                                std::string_view key2, std::string_view value2) {
  log.insertFailure(t, key1, value1, key2, value2, errorText());
  failed();
}

void RuleContext::updateFailure(std::string_view t, std::string_view key, std::string_view v,
                                std::string_view id) {
  log.updateFailure(t, key, v, id, errorText());
  failed();
}

void RuleContext::updateFailure(std::string_view t, std::string_view key1, std::string_view value1,
                                std::string_view key2, std::string_view value2, std::string_view id1,
                                std::string_view id2) {
  log.updateFailure(t, key1, value1, key2, value2, id1, id2, errorText());
  failed();
}

}  // namespace travex::import
