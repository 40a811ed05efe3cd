// The serialiser of the host's DOM: the text of a node as XML files of the
// module are written, byte for byte, without an XML declaration.
//
//   text       & < > escaped; CR, LF and TAB written as they are
//   attribute  name="value", & < " escaped, TAB CR LF as &#9; &#13; &#10;
//   element    <a x="1">...</a>, an empty one as <a/>
//   CDATA      <![CDATA[...]]>; a text holding "]]>" cannot stand in a
//              CDATA section and is written as escaped text instead
//   comment    <!--...-->; processing instruction <?target data?>
//   document   its children one after the other (a document type is left
//              out; the parser refuses documents that have one)
//
// libxml2's own serialiser writes CR in text as "&#xD;", which readers of
// the files do not expect; hence this one.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace travex::host {

void writeXml(const xmlNode* node, std::string& out);

// Whether the text is UTF-8 whose every character XML 1.0 allows.
bool isXmlText(std::string_view text);
// Whether the name is a qualified XML name ("a", "ns:a").
bool isXmlName(std::string_view name);

}  // namespace travex::host
