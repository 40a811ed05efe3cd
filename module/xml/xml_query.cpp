/*
 * Runs one statement on the host's shared record VAX2 and hands back its first column trimmed, so
 * a failed statement and an empty result look alike to the caller.
 */
#include "module/xml/xml_query.hpp"

#include "module/frame/host_runtime.hpp"
#include "module/frame/passthrough.hpp"
#include "module/frame/text.hpp"

namespace travex::xml {

std::string singleValue(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  PassthroughRecord& vax2 = host.vax2();
  vax2.close();
  if (vax2.exec(host.gateway(), statement.markedText(), statement.params()) != 0 || vax2.next() != 0) {
    if (vax2.errorText().find("HSTM") != std::string::npos) vax2.clear();
    return {};
  }
  return text::trim(vax2.field(0));
}

}  // namespace travex::xml
