#include "module/import/remembered_answers.hpp"

#include "module/frame/host_runtime.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

// Enough for the mapping tables of a large file; beyond it, memory stays
// bounded and answers are asked again.
constexpr std::size_t kAnswersKept = 200000;

}  // namespace

std::optional<std::string> RememberedAnswers::ask(std::string_view table, bool own, const std::string& key,
                                                  const Sql& query) {
  auto it = tables_.find(table);
  if (it == tables_.end()) it = tables_.emplace(std::string(table), Table{}).first;
  Table& t = it->second;
  const std::uint64_t version = sql::tableVersion(table, own);
  if (t.version != version) {
    t.answers.clear();
    t.version = version;
  }
  if (auto found = t.answers.find(key); found != t.answers.end()) return found->second;
  std::string answer = sql::funcSql(query);
  if (hostRuntime().errorCode() != 0) return std::nullopt;
  if (t.answers.size() >= kAnswersKept) t.answers.clear();
  t.answers.emplace(key, answer);
  return answer;
}

}  // namespace travex::import
