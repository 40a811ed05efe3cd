// The host's XML parser on outside input: whatever it accepts, the
// serialiser writes back as a document the parser reads again; nothing it
// refuses leaves anything behind. Node text and names are read on the way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "host/xml/libxml_dom.hpp"

namespace {

using namespace travex;

void walk(const dom::Node& node, int depth) {
  (void)node.name();
  (void)node.value();
  if (depth > 300) return;
  std::unique_ptr<dom::Node> c;
  for (dom::StatusCode st = node.firstChild(c); st == dom::kOk && c;) {
    walk(*c, depth + 1);
    std::unique_ptr<dom::Node> next;
    st = c->nextSibling(next);
    c = std::move(next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = host::libxmlDom().createDocument();
  if (dom::failed(doc->loadXml(text))) {
    if (doc->hasChildNodes() || doc->parseError().code == 0) std::abort();
    return 0;
  }
  walk(*doc, 0);
  (void)doc->text();
  std::string once;
  if (doc->xml(once) != dom::kOk) std::abort();
  auto again = host::libxmlDom().createDocument();
  if (dom::failed(again->loadXml(once))) std::abort();  // the serialiser wrote a broken document
  return 0;
}
