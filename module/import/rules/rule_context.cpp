#include "module/import/rules/rule_context.hpp"

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/sql_literals.hpp"

namespace travex::import {

bool isPositive(std::string_view id) {
  std::optional<std::string> n = plainNumber(id);
  return n && (*n)[0] != '-' && n->find_first_not_of("0.") != std::string::npos;
}

bool RuleContext::absent(std::string_view column) const {
  const std::string& v = row.value(column);
  return isAbsentValue(v) || text::trim(v).empty();
}

std::string RuleContext::number(std::string_view column) const {
  return literalOrNull(row.value(column), kNumberFlag);
}

std::string RuleContext::idOf(std::string_view column) const {
  std::optional<std::string> n = plainNumber(row.value(column));
  return n ? *n : std::string("0");
}

std::string RuleContext::text(std::string_view column) const {
  return literalOrNull(row.value(column), kTextFlag);
}

std::string RuleContext::matches(std::string_view targetColumn, std::string_view rowColumn) const {
  std::string col(targetColumn);
  if (absent(rowColumn)) return "(" + col + " IS NULL OR " + col + "='')";
  return "(" + col + "=" + textLiteral(row.value(rowColumn)) + ")";
}

bool RuleContext::exec(std::string_view statement) {
  HostRuntime& host = hostRuntime();
  int rc = host.execSql(statement);
  host.closeSql();
  return rc == 0;
}

bool RuleContext::ask(const std::optional<bool>& given, std::string_view question) {
  if (given) return *given;
  if (!options.askUnanswered) {
    if (unansweredQuestion.empty()) unansweredQuestion = std::string(question);
    return false;
  }
  return hostRuntime().messageBox("KRONVA: Pytanie", question, "&Tak|&Nie", 1) == 1;
}

std::string RuleContext::lookupText(std::string_view query) { return hostRuntime().funcSql(query); }

std::string RuleContext::lookupId(std::string_view query) {
  HostRuntime& host = hostRuntime();
  std::string v = text::trim(host.funcSql(query));
  if (host.errorCode() != 0) return "0";
  std::optional<std::string> n = plainNumber(v);
  if (!n) return "0";
  // Identifiers are whole numbers; "12.0" from a numeric column is 12.
  std::string s = *n;
  if (std::size_t dot = s.find('.'); dot != std::string::npos) {
    if (s.find_first_not_of('0', dot + 1) == std::string::npos) s.erase(dot);
  }
  return s.empty() || s == "-0" ? std::string("0") : s;
}

std::string RuleContext::translate(std::string_view mappingTable, std::string_view oldId) {
  std::optional<std::string> n = plainNumber(oldId);
  if (!n) return "0";
  return lookupId("SELECT ID_NOWE FROM " + std::string(mappingTable) + " WHERE ID_STARE=" + *n);
}

std::string RuleContext::errorText() const { return hostRuntime().errorText(); }

std::string RuleContext::nextId(std::string_view table, std::string_view column) {
  std::string id = lookupId("SELECT isnull(max(" + std::string(column) + "),0)+1 FROM " + std::string(table));
  return isPositive(id) ? id : std::string("1");
}

std::string RuleContext::insertStatement(std::string_view table, std::string_view ownColumns,
                                         std::string_view ownValues, const InsertLists& lists,
                                         std::string_view extraColumns, std::string_view extraValues) {
  SqlList columns;
  SqlList values;
  if (!ownColumns.empty()) {
    columns.add(ownColumns);
    values.add(ownValues);
  }
  if (!lists.columns.empty()) {
    columns.add(lists.columns.text());
    values.add(lists.values.text());
  }
  if (!extraColumns.empty()) {
    columns.add(extraColumns);
    values.add(extraValues);
  }
  return "INSERT INTO " + std::string(table) + " (" + columns.text() + ") VALUES (" + values.text() + ")";
}

bool RuleContext::update(std::string_view table, const SqlList& items, std::string_view where) {
  if (items.empty()) return true;
  return exec("UPDATE " + std::string(table) + " SET " + items.text() + " WHERE " + std::string(where));
}

bool RuleContext::sets(const SqlList& items, std::string_view column) {
  const std::string& t = items.text();
  std::string item = std::string(column) + "=";
  std::size_t at = 0;
  while ((at = t.find(item, at)) != std::string::npos) {
    if (at == 0 || (at >= 2 && t.compare(at - 2, 2, ", ") == 0)) return true;
    ++at;
  }
  return false;
}

void RuleContext::resolvePending() {
  for (const PendingReference& p : pending) {
    std::string target = translate(p.mapping, p.oldId);
    std::string value = isPositive(target) ? target : std::string("NULL");
    if (!exec("UPDATE " + p.table + " SET " + p.column + "=" + value + " WHERE " + p.key + "=" + p.id)) {
      updateFailure(p.table, p.column, p.oldId, p.id);
    } else if (value == "NULL") {
      log.line("  Brak odpowiednika " + p.column + "=" + p.oldId + " dla " + p.table + ", " + p.key + "=" +
               p.id);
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
