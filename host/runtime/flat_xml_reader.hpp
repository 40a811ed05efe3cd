// A small reader for stored settings XML: a root element (or none) holding
// flat elements <Name>value</Name>. It yields every element without child
// elements as a name and its decoded text, in document order.
//
// Deliberately narrow: no DTD (a DOCTYPE fails), no entities beyond the five
// predefined ones and numeric character references (anything else fails),
// attributes read and dropped, comments, processing instructions and CDATA
// handled. Text must be UTF-8. Nesting deeper than kMaxDepth fails, so
// hostile input cannot exhaust the stack.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::host {

struct FlatXmlElement {
  std::string name;
  std::string value;
};

constexpr int kFlatXmlMaxDepth = 16;

// The leaf elements of the text; fails (with the offset of the fault in the
// message) when it is not well-formed.
Result<std::vector<FlatXmlElement>> readFlatXml(std::string_view xml);

}  // namespace travex::host
