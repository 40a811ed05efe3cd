// The host's DOM (module/frame/xml_dom.hpp) on libxml2.
//
// Each document keeps its tree and the nodes made for it but not (or no
// longer) in it; a node handle shares ownership of that tree, so a handle
// stays valid after its document was reset or loaded again. Nodes leave
// memory with their tree, never one by one, so no handle can dangle.
//
// Parsing outside input: already-decoded text is read as UTF-8 whatever its
// declaration says; blank text between elements is dropped; no network
// access; a document type declaration (and with it every entity
// declaration, internal or external) is refused before anything of it is
// read; nesting deeper than libxml2's limit (256) and input over the
// document's byte limit are refused.
#pragma once

#include <cstddef>

#include "module/frame/xml_dom.hpp"

namespace travex::host {

// Input limit of a new document, in bytes.
constexpr std::size_t kDefaultXmlInputBytes = std::size_t{64} << 20;

// The one DOM implementation of the host (stateless, shared by threads).
dom::DomImplementation& libxmlDom();

}  // namespace travex::host
