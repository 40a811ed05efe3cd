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

// Whether the upper-case name stands in the text as a whole name.
bool namesTable(std::string_view text, std::string_view name) {
  if (name.empty() || text.size() < name.size()) return false;
  for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
    if (upperAscii(text[i]) != name[0]) continue;
    if (i > 0 && isNameChar(text[i - 1])) continue;
    std::size_t k = 1;
    while (k < name.size() && upperAscii(text[i + k]) == name[k]) ++k;
    if (k == name.size() && (i + k == text.size() || !isNameChar(text[i + k]))) return true;
  }
  return false;
}

void noteStatement(const Sql& statement) {
  if (tWatched.empty()) return;
  const std::string_view text = statement.markedText();
  if (startsWithWord(text, "SELECT")) return;
  const bool dml =
      startsWithWord(text, "INSERT") || startsWithWord(text, "UPDATE") || startsWithWord(text, "DELETE");
  const bool call =
      startsWithWord(text, "CALL") || startsWithWord(text, "EXEC") || startsWithWord(text, "EXECUTE");
  for (Watched& w : tWatched) {
    if (dml ? namesTable(text, w.name) : !(call && w.own)) w.version = ++tNextVersion;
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

Status execute(SqlGateway& gateway, const Sql& statement) {
  noteStatement(statement);
  if (statement.params().empty()) return gateway.execute(statement.markedText());
  return gateway.executeBound(statement.markedText(), statement.params());
}

}  // namespace travex::sql
