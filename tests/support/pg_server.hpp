// The PostgreSQL server of a test run. The test command starts a throwaway
// server of its own (a CTest fixture) and writes its connection URI into the
// file named by TRAVEX_PG_URI_FILE; TRAVEX_PG_URI, when set, names a server
// directly. Tests of the server backend take the URI from here and skip when
// there is none, unless TRAVEX_REQUIRE_PG is set (the test command sets it),
// where a missing server fails them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace travex::testing {

inline std::optional<std::string> pgServerUri() {
  if (const char* uri = std::getenv("TRAVEX_PG_URI"); uri != nullptr && *uri != '\0') return std::string(uri);
  const char* file = std::getenv("TRAVEX_PG_URI_FILE");
  if (file == nullptr || *file == '\0') return std::nullopt;
  std::ifstream in(file);
  std::string uri;
  if (!std::getline(in, uri) || uri.empty()) return std::nullopt;
  return uri;
}

// The URI of another database on the same server: the path of the URI
// replaced, its parameters kept.
inline std::string pgDatabaseUri(const std::string& uri, const std::string& name) {
  const std::size_t authority = uri.find("://") + 3;
  const std::size_t query = uri.find('?', authority);
  const std::size_t slash = uri.find('/', authority);
  const std::size_t pathStart = slash == std::string::npos || slash > query ? query : slash;
  std::string out = uri.substr(0, pathStart == std::string::npos ? uri.size() : pathStart) + "/" + name;
  if (query != std::string::npos) out += uri.substr(query);
  return out;
}

inline bool pgServerRequired() {
  const char* v = std::getenv("TRAVEX_REQUIRE_PG");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

}  // namespace travex::testing

// In a test body: the server's URI into `var`, or skip (fail when required).
#define TRAVEX_PG_URI_OR_SKIP(var)                                                           \
  const std::optional<std::string> var##_opt = ::travex::testing::pgServerUri();             \
  if (!var##_opt) {                                                                          \
    if (::travex::testing::pgServerRequired()) FAIL() << "no PostgreSQL server for the run"; \
    GTEST_SKIP() << "no PostgreSQL server (TRAVEX_PG_URI / TRAVEX_PG_URI_FILE)";             \
  }                                                                                          \
  const std::string var = *var##_opt
