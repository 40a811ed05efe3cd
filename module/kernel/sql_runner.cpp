#include "module/kernel/sql_runner.hpp"

#include <string>
#include <vector>

#include "module/frame/host_runtime.hpp"

namespace travex::sql {
namespace {

struct Watched {
  std::string name;  // upper case
  bool own = false;  // made by the module itself: no procedure of the host writes it
  std::uint64_t version = 1;
};

// Per thread, like the host runtime the statements go to.
thread_local std::vector<Watched> tWatched;
thread_local std::uint64_t tNextVersion = 1;

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '#' ||
         c == '$' || c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

// Whether the text starts with the word, in any case, after blanks.
bool startsWithWord(std::string_view text, std::string_view word) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  if (text.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (upperAscii(text[i + k]) != word[k]) return false;
  }
  return i + word.size() == text.size() || !isNameChar(text[i + word.size()]);
}

// Blanks from `at` on skipped.
std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
  return at;
}

// The table an INSERT, UPDATE or DELETE writes, upper case and without its
// owner ("[dbo].[X]", "dbo.X" and "X" give "X"); empty when it cannot tell.
std::string targetTable(std::string_view text) {
  std::size_t at = skipBlanks(text, 0);
  while (at < text.size() && isNameChar(text[at])) ++at;  // the verb
  at = skipBlanks(text, at);
  if (startsWithWord(text.substr(at), "INTO") || startsWithWord(text.substr(at), "FROM")) {
    at = skipBlanks(text, at + 4);
  }
  std::string name;
  for (;;) {
    name.clear();
    if (at < text.size() && text[at] == '[') {
      const std::size_t end = text.find(']', at);
      if (end == std::string_view::npos) return {};
      for (std::size_t k = at + 1; k < end; ++k) name.push_back(upperAscii(text[k]));
      at = end + 1;
    } else {
      while (at < text.size() && isNameChar(text[at])) name.push_back(upperAscii(text[at++]));
    }
    if (at < text.size() && text[at] == '.') {
      ++at;
      continue;
    }
    return name;
  }
}

void noteStatement(const Sql& statement) {
  if (tWatched.empty()) return;
  const std::string_view text = statement.markedText();
  if (startsWithWord(text, "SELECT")) return;
  const bool dml =
      startsWithWord(text, "INSERT") || startsWithWord(text, "UPDATE") || startsWithWord(text, "DELETE");
  const bool call =
      startsWithWord(text, "CALL") || startsWithWord(text, "EXEC") || startsWithWord(text, "EXECUTE");
  // The module's own tables have no triggers and the host's procedures do
  // not know them: only a statement that writes one by name changes it.
  // A host table may change with any statement that writes.
  const std::string target = dml ? targetTable(text) : std::string();
  for (Watched& w : tWatched) {
    const bool changed = !w.own || (dml ? target.empty() || target == w.name : !call);
    if (changed) w.version = ++tNextVersion;
  }
}

}  // namespace

std::uint64_t tableVersion(std::string_view table, bool own) {
  std::string name(table);
  for (char& c : name) c = upperAscii(c);
  for (const Watched& w : tWatched) {
    if (w.name == name) return w.version;
  }
  tWatched.push_back({std::move(name), own, ++tNextVersion});
  return tWatched.back().version;
}

void forgetTableVersions() {
  for (Watched& w : tWatched) w.version = ++tNextVersion;
}

// A statement without values goes as its text; one with values as its
// marked text and the values, which the gateway binds.

int execSql(const Sql& statement) {
  noteStatement(statement);
  HostRuntime& host = hostRuntime();
  if (statement.params().empty()) return host.execSql(statement.markedText());
  return host.execSql(statement.markedText(), statement.params());
}

std::string funcSql(const Sql& statement) {
  noteStatement(statement);
  HostRuntime& host = hostRuntime();
  if (statement.params().empty()) return host.funcSql(statement.markedText());
  return host.funcSql(statement.markedText(), statement.params());
}

Status exec(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  int rc = execSql(statement);
  host.closeSql();
  if (rc == 0) return Status::ok();
  return Status::error(host.errorText(), rc);
}

Result<std::unique_ptr<SqlCursor>> query(SqlGateway& gateway, const Sql& statement) {
  noteStatement(statement);
  if (statement.params().empty()) return gateway.query(statement.markedText());
  return gateway.queryBound(statement.markedText(), statement.params());
}

Result<SqlValue> firstValue(SqlGateway& gateway, const Sql& statement, std::size_t column) {
  auto cursor = query(gateway, statement);
  if (!cursor) return cursor.status();
  SqlRow row;
  if (!(*cursor)->next(row)) {
    if (!(*cursor)->status().isOk()) return (*cursor)->status();
    return SqlValue();
  }
  if (row.size() <= column) return SqlValue();
  return row[column];
}

Status execute(SqlGateway& gateway, const Sql& statement) {
  noteStatement(statement);
  if (statement.params().empty()) return gateway.execute(statement.markedText());
  return gateway.executeBound(statement.markedText(), statement.params());
}

}  // namespace travex::sql
