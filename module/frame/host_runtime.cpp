/*
 * Runs the SQL helpers of a host runtime and keeps which runtime the calling thread uses. execSql
 * leaves its result open on VAX for nextRow, while funcSql reads one value through a cursor of its
 * own that ends with the call. Both overwrite the same error code and text; nextRow does not, so
 * its result must be taken from its return value.
 */
#include "module/frame/host_runtime.hpp"

#include <cassert>

#include "module/frame/session.hpp"
#include "module/frame/toolkit.hpp"

namespace travex {
namespace {
thread_local HostRuntime* tHost = nullptr;
}

// Takes ownSession() because session() would follow a runtime already attached to this thread.
HostRuntime::HostRuntime() : session_(&ownSession()) {}

void HostRuntime::openDocument(std::string_view target) { toolkit().openDocument(target); }

bool HostRuntime::startProgram(std::string_view program, const std::vector<std::string>& args) {
  return toolkit().startProgram(program, args);
}

std::uint8_t HostRuntime::browse(Browser, std::string_view) {
  sessionRecord().GLOBALRESPONSE = 0;
  return 0;
}

HostRecord& HostRuntime::record(std::string_view table) {
  auto it = records_.find(table);
  // Map entries never move, so references handed out earlier survive the adding of other tables.
  if (it == records_.end()) it = records_.emplace(std::string(table), HostRecord{}).first;
  return it->second;
}

int HostRuntime::execSql(std::string_view statement) {
  errorCode_ = vax_.exec(gateway(), statement);
  errorText_ = vax_.errorText();
  return errorCode_;
}

int HostRuntime::execSql(std::string_view statement, const SqlParams& params) {
  errorCode_ = vax_.exec(gateway(), statement, params);
  errorText_ = vax_.errorText();
  return errorCode_;
}

std::string HostRuntime::funcSql(std::string_view statement) {
  return firstValue(gateway().query(statement));
}

std::string HostRuntime::funcSql(std::string_view statement, const SqlParams& params) {
  return firstValue(gateway().queryBound(statement, params));
}

// No row, a NULL and a failure all return empty text; only a non-zero errorCode() marks the
// failure.
std::string HostRuntime::firstValue(Result<std::unique_ptr<SqlCursor>> result) {
  if (!result) {
    errorCode_ = result.status().code();
    errorText_ = result.status().message();
    return {};
  }
  errorCode_ = 0;
  errorText_.clear();
  SqlRow row;
  if (!(*result)->next(row)) {
    if (!(*result)->status().isOk()) {
      errorCode_ = (*result)->status().code();
      errorText_ = (*result)->status().message();
    }
    return {};
  }
  if (row.empty() || !row[0]) return {};
  return *row[0];
}

HostRuntime& hostRuntime() {
  assert(tHost && "attachHost() has not run on this thread");
  return *tHost;
}

bool hostAttached() { return tHost != nullptr; }

void attachHost(HostRuntime* runtime) { tHost = runtime; }

}  // namespace travex
