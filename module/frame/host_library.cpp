/*
 * Maps a host library id to its fixed name; a value outside the enumeration gives "HOST".
 */
#include "module/frame/host_library.hpp"

namespace travex {

const char* hostLibraryName(HostLibraryId id) {
  switch (id) {
    case HostLibraryId::Data:
      return "HOSTDATA";
    case HostLibraryId::Run:
      return "HOSTRUN";
    case HostLibraryId::Party:
      return "HOSTPARTY";
  }
  return "HOST";
}

}  // namespace travex
