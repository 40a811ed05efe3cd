/*
 * Chooses the session the calling thread works with and formats identifiers for SQL text.
 */
#include "module/frame/session.hpp"

#include <cmath>
#include <cstdio>

#include "module/frame/host_runtime.hpp"

namespace travex {

Session& ownSession() {
  thread_local Session s;
  return s;
}

Session& session() { return hostAttached() ? hostRuntime().sessionRecord() : ownSession(); }

std::string idText(double id) {
  char buf[64];
  // 12.0 gives "12" and 12.5 gives "12.5"; the bound keeps whole numbers to 18 digits, well within
  // buf.
  if (std::isfinite(id) && std::fabs(id) < 1e18 && id == std::floor(id)) {
    std::snprintf(buf, sizeof buf, "%.0f", id);
  } else {
    std::snprintf(buf, sizeof buf, "%.17g", id);
  }
  return buf;
}

}  // namespace travex
