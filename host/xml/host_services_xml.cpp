// The host services' DOM: the libxml2 one of this folder.
#include "host/runtime/host_services.hpp"
#include "host/xml/libxml_dom.hpp"

namespace travex::host {

dom::DomImplementation* HostServices::xmlDom() { return &libxmlDom(); }

}  // namespace travex::host
