// XMLDOGRUPY of the stand-in host: stored settings XML into a record.
#include <string>

#include "host/runtime/flat_xml_reader.hpp"
#include "host/runtime/host_services.hpp"
#include "module/frame/text.hpp"

namespace travex::host {
namespace {

// The record's field an element fills: its own name, or a prefixed field
// ("PXML:WERSJAXML") whose part after the prefix is the name.
const std::string* fieldFor(const HostRecord& record, const std::string& element) {
  for (const std::string& field : record.names()) {
    if (text::equalsIgnoreCase(field, element)) return &field;
  }
  for (const std::string& field : record.names()) {
    const std::size_t colon = field.rfind(':');
    if (colon != std::string::npos &&
        text::equalsIgnoreCase(std::string_view(field).substr(colon + 1), element))
      return &field;
  }
  return nullptr;
}

}  // namespace

Result<int> HostServices::xmlToGroup(std::string_view xml, HostRecord& record, int flag) {
  (void)flag;  // the host's profile loading has one mode only
  if (text::trim(xml).empty()) return 0;
  auto elements = readFlatXml(xml);
  if (!elements) {
    lastServiceError_ = elements.status().message();
    return elements.status();
  }
  int filled = 0;
  for (const FlatXmlElement& element : *elements) {
    if (const std::string* field = fieldFor(record, element.name)) {
      const std::string name = *field;  // set() may not invalidate, but stay safe
      record.set(name, element.value);
      ++filled;
    }
  }
  return filled;
}

}  // namespace travex::host
